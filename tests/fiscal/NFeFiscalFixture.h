// The NF-e data module of a signed-in back office against the local tax authority: the company's
// parameters row pointing at folders of the test's program folder, its certificate in a file,
// the endpoint table beside the program, this computer's terminal row, and builders of stored
// notes and receipts authorised by the simulator.
#pragma once

#include "support/config/ConfigFixture.h"

#include "core/Dados.h"
#include "fiscal/DmNFe.h"
#include "platform/base/Clock.h"
#include "support/SimuladorSefaz.h"

#include <memory>

namespace fiscaltest {

using namespace Qt::StringLiterals;

// The issuer of the published sample note the tests send anew.
inline const QString kCnpjEmitente = u"34128745000152"_s;

class NFeFiscal : public configtest::ConfigTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void parametros(const QString &atribuicoes, const QVariantMap &valores = {});
    void terminal(const QString &atribuicoes, const QVariantMap &valores = {});
    // A folder of the program folder ("nfe/pdf"), made when missing.
    QString pastaDe(const QString &nome) const;

    // The published sample made ready for homologation (number, model 55 or 65), signed, sent
    // and authorised by the simulator; the authorised document's XML.
    QString autoriza(int numero, int modelo = 55);
    // A master row holding the document: NFE_MASTER (status digit) or NFCE_MASTER (letter).
    int gravaNFe(const QString &xml, const QString &situacao, int numero);
    int gravaNFCe(const QString &xml, const QString &situacao, int numero);
    int gravaMaster(const QString &tabela, const QString &modelo, const QString &xml, const QString &situacao,
                    int numero);
    // "SITUACAO|PROTOCOLO|CHAVE" of a master row, read by isql-fb as another program would.
    QString linhaPorIsql(const QString &tabela, int codigo);

    // Validation and signature checks with the libraries' own tools; empty when fine.
    QString erroDeSchema(const QString &arquivo, const QString &schema) const;
    QString erroDeAssinatura(const QString &arquivo, const QString &elementoId) const;
    QString gravaTemporario(const QString &nome, const QString &conteudo) const;
    // Every file under the program folder (schemas aside) whose name ends so, sorted.
    QStringList arquivos(const QString &fim) const;
    // Every request and answer of the traffic with the authority that the component saved under
    // `pasta` ("nfe/salvar"), against its schema. The number of files checked. Events are checked as
    // cancellations unless other schemas are given (the NF-e list also sends correction letters:
    // the generic event schemas).
    int confereTrafego(const QString &pasta, const QString &pedidoEvento = QStringLiteral("envEventoCancNFe_v1.00.xsd"),
                       const QString &retornoEvento = QStringLiteral("retEnvEventoCancNFe_v1.00.xsd"));
    // The authorisation service answering every note with `cStat`; answers that register the
    // number (authorised, denied) carry a protocol signed by the authority.
    void autorizacaoResponde(const QString &cStat, const QString &motivo);

    base::ClockOverride relogio{QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12))};
    std::unique_ptr<testsupport::SimuladorSefaz> sefaz;
    std::unique_ptr<fiscal::TdmNFe> nfe;
};

} // namespace fiscaltest
