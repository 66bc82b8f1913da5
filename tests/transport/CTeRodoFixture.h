// A signed-in back office issuing road CT-e: the company and its CT-e parameters pointing at
// folders of the test's program folder, its certificate in a file, the local tax authority's
// CT-e endpoint table and schemas, a CFOP, two cities, senders, recipients, carriers, a tractor
// with trailers, and builders of stored CT-e with their lines and insurers.
#pragma once

#include "support/dados/SigninFixture.h"

#include "fiscal/DmNFe.h"
#include "platform/base/Clock.h"
#include "support/SimuladorSefaz.h"
#include "support/SimuladorSefazCTe.h"
#include "transport/DmCTe.h"

#include <memory>

namespace transporttest {

using namespace Qt::StringLiterals;

inline const QString kPlacaCTe = u"CTE1A23"_s;

class CTeRodoTest : public signintest::SigninTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void executa(const QString &sql, const QVariantMap &params = {});
    void parametros(const QString &atribuicoes, const QVariantMap &valores = {});
    // A new open road CT-e of company 1, series 1, numbered by the shared sequence, with the
    // sender 1, recipient 1, carrier 1, the tractor, SP -> RJ and the given header columns.
    int conhecimento(const QVariantMap &colunas = {});
    // A document line: an NF-e key of number `numero` unless `chave` is given.
    QString linha(int cte, int numero, const QString &descricao, const QString &total, const QString &chave = {});
    void seguradora(int cte, const QString &responsavel, const QString &nome);
    QVariant coluna(int cte, const QString &nome);
    // An NF-e key of the sender's, by its number.
    static QString chaveNFe(int numero);

    base::ClockOverride relogio{QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12))};
    std::unique_ptr<testsupport::SimuladorSefaz> sefaz;
    std::unique_ptr<testsupport::SimuladorCTe> autoridade;
    std::unique_ptr<fiscal::TdmNFe> nfe;
    std::unique_ptr<transport::TdmCTe> dm;
};

} // namespace transporttest
