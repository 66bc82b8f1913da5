// The CT-e OS list's logic apart from its widgets: the select with its period, search and order,
// the rules of its buttons by status, and the actions on a row: cancellation confirmed by a
// consultation, correction letter, number voiding under model 67, recovery, PDF, print and the
// WhatsApp message with the DACTE. Every action is one unit of work of its own.
#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace core {
class TDados;
}

namespace transport {

class TdmCTe;

// "ABERTA", "TRANSMITIDA", "CANCELADA", "DUPLICIDADE", "INUTILIZADA", "DENEGADA" for "1" to "6";
// empty for any other.
QString TextoDaSituacaoOS(const QString &situacao);

// What the list enables for a row of status `situacao`.
struct HabilitacaoCTeOS {
    bool transmite = false; // "F4 | Transmitir" and "F3 | Alterar": an open row
    bool autorizado = false; // "F9 | Gerar PDF", "F6 | Cancelar", "F10 | Imprimir": a transmitted row
};
HabilitacaoCTeOS HabilitacaoPorSituacaoOS(const QString &situacao);

struct FiltroCTeOS {
    QDate de, ate;
    int coluna = 0; // 0 Número, 1 Data, 2 Chave, 3 Protocolo, 4 Total, 5 Situação
    bool decrescente = false;
    QString busca;
    bool porParte = false; // EMPRESA.PESQUISA_POR_PARTE = "S"
};

struct SelectCTeOS {
    QString sql;
    QVariantMap parametros;
};

// The list's select: the company's rows of the period with the statuses "1" to "5", the search on
// the ordering column (number and key or protocol by prefix, the last two anywhere under
// `porParte`; total at least the amount typed with a decimal comma), every value bound.
SelectCTeOS SelectDaListaOS(const FiltroCTeOS &filtro, int empresa);

class TConsCTe {
public:
    TConsCTe(TdmCTe &dm, core::TDados &dados) : m_dm(dm), m_dados(dados) {}

    // Cancels a transmitted CT-e OS: the event sent, then the key asked; only a consultation that
    // answers 101 stores "3", in one unit of work. Returns "Status:" with the event's status and
    // reason; raises "Justificativa de cancelamento deve ter mais de 15 caracteres!" for a short
    // justification and "Cancelamento não foi realizado!" when the consultation does not confirm.
    QString Cancelar(int codigo, const QString &justificativa);

    // A correction of the CT-e OS under the next sequence of its letters (1 for the first); its CODIGO.
    int NovaCorrecao(int codigo, const QString &grupo, const QString &campo, const QString &valor);
    // Sends the letter of the newest sequence carrying every correction so far; refused for a row
    // that is not transmitted or has no stored XML. Returns the event's protocol.
    QString EnviarCCe(int codigo);
    // The page's "Enviar": the new correction and the letter that carries it as one unit of work,
    // so that a letter refused or not sent leaves no correction behind. The event's protocol.
    QString EnviarCorrecao(int codigo, const QString &grupo, const QString &campo, const QString &valor);

    // Voids the numbers `inicial` to `final` of the series under model 67 (the model of the CT-e
    // OS rows). Checks first: justification of 15 characters or more, first ≤ last, both above 0.
    // The component refuses from layout 4.00. On success the open or duplicate CT-e OS rows of
    // those numbers become "5" and a number without a row gets a placeholder "5"; any other row
    // is left as it is and named in the result.
    QString Inutilizar(int ano, int serie, int inicial, int final, const QString &justificativa);

    // Asks the authority for the stored XML's key; authorised: stored "2" with protocol, XML and
    // the dhEmi date, "CTe Recuperado com sucesso!"; else raises "Status:" with status and reason.
    QString Recuperar(int codigo);

    // The DACTE PDF of a stored CT-e OS (its XML saved again first); the file's path.
    QString GerarPDF(int codigo);
    // Prints the DACTE, the component configured for the current company first.
    void Imprimir(int codigo);

    // Queues the DACTE in the WhatsApp outbox for `celular` (11 digits, punctuation allowed),
    // making the PDF first when it is missing; "Numero de Celular Inválido!" otherwise. The PDF's path.
    QString Whats(int codigo, const QString &celular);

private:
    QVariantMap linha(int codigo);
    QString cnpjDaEmpresa();

    TdmCTe &m_dm;
    core::TDados &m_dados;
};

} // namespace transport
