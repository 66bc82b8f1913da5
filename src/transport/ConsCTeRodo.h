// The road CT-e list's logic apart from its widgets: the select of a tab with its filter and sort,
// and the actions on a row: cancellation, correction letter, number voiding, recovery and the
// WhatsApp message with the DACTE. Every action is one unit of work of its own.
#pragma once

#include "documents/cte/events/EventoCTe.h"
#include "documents/dfe/DAZuDFe.h"
#include "platform/base/Currency.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace core {
class TDados;
class TFrmEmail;
}
namespace db {
class Query;
}
namespace report {
class Engine;
}

namespace transport {

class TdmCTe;

// The tabs "Transmitido", "Aberto", "Cancelado", "Duplicidade", "Inutilizado" and their status.
QString SituacaoDaAba(int aba);
// "ABERTA", "TRANSMITIDA", "CANCELADA", "DUPLICIDADE", "INUTILIZADA"; empty for any other.
QString TextoDaSituacao(const QString &situacao);

struct FiltroCTeRodo {
    int aba = 0;
    QDate de, ate;
    int coluna = 0; // 0 Número, 1 Data, 2 Chave, 3 Protocolo, 4 Total
    bool decrescente = false;
    QString busca;
    bool porParte = false; // EMPRESA.PESQUISA_POR_PARTE = "S"
};

struct SelectCTeRodo {
    QString sql;
    QVariantMap parametros;
};

// The list's select: every CTE_MASTER column and the status text, of the company, the period and
// the tab's status, the search on the sort column, every value bound. "Total" is VALOR_SERVICO,
// the value of a road CT-e (its TOTAL stays 0).
SelectCTeRodo SelectDaLista(const FiltroCTeRodo &filtro, int empresa);
// The sum of VALOR_SERVICO over the rows the same filter lists.
base::Currency TotalDaLista(core::TDados &dados, const FiltroCTeRodo &filtro);

// "F10 | Relatório": `lista` opened on the rows the filter lists (every CTE_MASTER column and
// SITUACAO_TEXTO) and `empresa` on the current company, given to the engine as "frxDBDataset1"
// and "frxDBEmpresa" with the template "ListadeCTE.fr3", or the built-in design when the file
// is missing. The caller previews or exports it.
void PreparaRelatorioCTe(core::TDados &dados, const FiltroCTeRodo &filtro, report::Engine &engine, db::Query &lista,
                         db::Query &empresa);

class TConsCTeRodo {
public:
    TConsCTeRodo(TdmCTe &dm, core::TDados &dados) : m_dm(dm), m_dados(dados) {}

    // Cancels a transmitted CT-e: "A Justificativa deve ter no minímo 15 caracteres!" for a short
    // justification; a row that is not "T" is refused before anything is asked. Returns
    // "Cancelamento realizado com sucesso!" once the row is "C".
    QString Cancelar(int codigo, const QString &justificativa);

    // A correction line of the CT-e, under the next sequence of its lines; its CODIGO. Refused
    // with "Informe o Grupo, o Campo e o Valor da correção!" when one of them is blank.
    int NovaCorrecao(int codigo, const QString &grupo, const QString &campo, const QString &valor,
                     const QString &correcao = {});
    // A correction line changed as keyed: the next letter carries it so. Refused like a new one
    // when the group, field or value is blank.
    void AlteraCorrecao(int linha, const QString &grupo, const QString &campo, const QString &valor);
    // Sends the letter of the CT-e: the sequence after the highest letter registered and every
    // correction so far, from the highest line to the lowest. The registered letter is kept in
    // CTE_EVENTO (sequence, protocol, processed event), the event in the event folder by the
    // component, and its print written. Returns the event's protocol.
    QString EnviarCCe(int codigo);
    // The row of a CT-e that can receive a correction letter; raises for one not transmitted.
    QVariantMap ConfereCCe(int codigo);
    // The sequence the next correction letter of the CT-e takes: the highest kept plus one.
    int SequenciaDaProximaCCe(int codigo);

    // Voids the numbers `inicial` to `final` of the model and series shown. Checks first: the
    // justification (more than 14 characters), the range (first ≤ last, both above 0). The
    // component refuses under layout 4.00. On success every number's open, duplicate or voided
    // row becomes "I" and a number without a row gets a placeholder; authorised and cancelled
    // rows are left as they are and named in the result.
    QString Inutilizar(int ano, int modelo, int serie, int inicial, int final, const QString &justificativa);

    // Brings a row to what the authority knows: "D" without key back to "A"; a stored key
    // answered authorised to "T" with its protocol, XML and dhEmi date. True when it changed.
    bool Recuperar(int codigo);

    // "F9 | Email": the dialog filled for the CT-e, which is loaded into the component; the
    // dialog's send mails it through the dialog's own channel with its XML and DACTE; this object
    // must outlive the dialog's send.
    void PreparaEmail(int codigo, core::TFrmEmail &email);

    // Queues the DACTE of a transmitted CT-e in the WhatsApp outbox for `celular` (11 digits),
    // writing the PDF first when it is missing; the PDF's path.
    QString Whats(int codigo, const QString &celular);

private:
    static void confereCorrecao(const QString &grupo, const QString &campo, const QString &valor);
    QVariantMap linha(int codigo);
    // The company's CNPJ in digits, as the authority takes it.
    QString cnpjDaEmpresa();
    // The one event of the component's emptied event list, for the row's key.
    cte::TInfEvento &novoEvento(const QVariantMap &linha, dfe::TpcnTpEvento tipo);

    TdmCTe &m_dm;
    core::TDados &m_dados;
    dfe::TDAZuMail m_mail;
};

} // namespace transport
