// A signed-in back office with an MDF-e carrier: the company and its parameters row pointing at
// folders of the test's program folder, its certificate in a file, the local tax authority's
// endpoint table and schemas beside the program, a carrier with a driver, a tractor with two
// trailers, recipients in two cities, and builders of stored manifests.
#pragma once

#include "support/dados/SigninFixture.h"

#include "documents/mdfe/component/DAMDFeMDFe.h"
#include "fiscal/DmNFe.h"
#include "platform/base/Clock.h"
#include "support/SimuladorSefaz.h"
#include "support/SimuladorSefazMDFe.h"
#include "transport/DmMDFe.h"

#include <memory>

namespace transporttest {

using namespace Qt::StringLiterals;

inline const QString kCnpjEmpresa = u"11222333000181"_s;
inline const QString kPlaca = u"ABC1D23"_s;

class MDFeTest : public signintest::SigninTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void executa(const QString &sql, const QVariantMap &params = {});
    void parametros(const QString &atribuicoes, const QVariantMap &valores = {});
    // A new manifest of the company (series 1 unless told), with the carrier, driver, tractor,
    // route SP -> RJ and the given header columns; its CODIGO.
    int manifesto(const QVariantMap &colunas = {});
    // A document of the manifest for recipient `destinatario` (1 and 2 in Rio, 3 in Belo
    // Horizonte, 4 without a city); its key (an NF-e key for "NFE", a CT-e key for "CTE").
    QString documento(int mdfe, int destinatario, int numero, const QString &modelo = u"55"_s);
    void seguradora(int mdfe, int codigo, const QString &responsavel, const QStringList &averbacoes);
    // One column of the manifest, read on a query of its own.
    QVariant coluna(int mdfe, const QString &nome);

    base::ClockOverride relogio{QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12))};
    std::unique_ptr<testsupport::SimuladorSefaz> sefaz;
    std::unique_ptr<testsupport::SimuladorMDFe> autoridade;
    std::unique_ptr<fiscal::TdmNFe> nfe;
    std::unique_ptr<transport::TDmMDFe> dm;
};

} // namespace transporttest
