// TfrmSat: the back office's CF-e screen of a company that issues its consumer receipts through a
// SAT device or MF-e, without its widgets: the stored receipts by period and status, sending one
// or all of them to the device, cancelling the last one, reprinting extracts, the period report
// and the month export for the accountant.
#pragma once

#include "fiscal/ListaDocumentos.h"
#include "platform/db/Query.h"
#include "platform/net/Mail.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace core {
class TDados;
class TFrmEmail;
} // namespace core

namespace fiscal {

class TDMSat;

class TfrmSat : public ListaDocumentos {
public:
    TfrmSat(core::TDados &dados, TDMSat &sat);
    ~TfrmSat() override;

    // --- The list (Sat.cpp) ---
    // The status letter of each tab, in tab order: T, G, O, C.
    static const QStringList &LetrasDasAbas();
    static const QStringList &TitulosDasAbas();
    static const QStringList &TitulosDasColunas();
    // The list's label of a status: "TRANSMITIDO", "GRAVADO", "CONTINGÊNCIA", "CANCELADO", else empty.
    static QString TextoSituacao(const QString &situacao);
    const QStringList &titulos() const override { return TitulosDasColunas(); }
    db::Query &lista() override { return qrySat; }
    static QString caption() { return QStringLiteral("SAT -  Cupom Fiscal Eletrônico"); }

    // The user's rights on the current menu: F2, F3 and F4 need EDITAR.
    void FormCreate();
    bool podeEditar = false;
    // "Terminal não cadastrado!" when this computer has no terminal row (the screen opens all the
    // same), the accountants' addresses, then the list by column 0 descending.
    void FormShow();
    // Re-queries the list with the company, period, search text, tab and order, every value bound.
    // A request numbered below the last one served is dropped: the latest filter always wins.
    void localiza(quint64 pedido = 0) override;

    db::Query qrySat;   // the list
    db::Query qryItens; // the items of the list's current row
    void AbreItens();
    // Double click on an item: the product registration on that product, for a user who may
    // change products; the items are read again after it closes.
    void EditaProdutoDoItem();
    std::function<void(int produto)> AbreCadastroProduto;

    // --- Sending and cancelling (SatAcoes.cpp) ---
    // F4: the current receipt, when it is "G" or "O".
    void Enviar();
    // F3: every listed receipt from the first, the device's status checked before each; the
    // first failure stops the run, the receipts accepted before it stay accepted.
    void EnviarTodos();
    // F2: the current "T" receipt cancelled at the device after confirmation and, for a user who
    // is no supervisor, a supervisor's approval. The cancellation is stored before its extract prints.
    void Cancelar() override;
    // F5: the extract of the current receipt (the cancellation's for a "C" one), after confirmation.
    void Imprimir() override;
    // F6: the period's transmitted and cancelled receipts in "RelSat.fr3", previewed.
    void Relatorio() override;
    // F4's button while a receipt is being sent (false), and after (true); the window repaints.
    std::function<void(bool habilitado)> HabilitaEnvio;
    // Asks for the supervisor's approval; sets TDados::vAutorizar. The program installs it.
    std::function<void()> aprovaSupervisor;

    // --- Month export (SatExportacao.cpp) ---
    // F10: the SAT set up and the month folders made; the panel's boxes, or nothing for an empty list.
    std::optional<FechamentoMes> FechaMes();
    // "Gerar": every transmitted or cancelled receipt's XML into the month folder, "Lista SAT.pdf",
    // and the month's zip.
    void Gerar(const FechamentoMes &f) override;
    // "Enviar E-mail": the zip and "Lista SAT.pdf" to the accountant.
    void EnviarEmail(const FechamentoMes &f) override;
    QStringList EmailsContadores();
    // The company folder "CFe/Remessa/<cnpj>" under the program folder, and its month folder of
    // the period's start (yyyymm).
    QString PastaEmpresa();
    QString PastaMes();
    // The steps of "Gerar": the XML files of the period's transmitted and cancelled receipts in
    // the month folder; "Lista SAT.pdf" in the report folder; the month's zip of the folder's
    // "*.*xml" files beside it.
    void ExportaXmls();
    void ExportaRelatorioPDF(const FechamentoMes &f);
    void Compacta();
    // Called after each receipt exported and each step of the mail: the window repaints.
    std::function<void()> Progride;
    QString StatusEmail;
    net::Mail Mail;

    // What the SAT screen does not offer.
    void Recuperar() override {}
    void PreparaEmail(core::TFrmEmail &) override {}
    void EnviaWhatsApp() override {}
    Inutilizacao PreparaInutilizacao() override { return {}; }
    void Inutilizar(const Inutilizacao &) override {}

private:
    QString sqlDoNumero() const override;
    bool documentoProprio(const QString &situacao) const override;
    void marcaInutilizada(int) override {}

    // The SAT set up and the device in operation ("8000"); otherwise its answer is raised.
    void verificaSat();
    // Sends the receipt of the list's current row and stores the acceptance; false when it
    // has no items (the message was shown).
    bool transmite();
    void abreTerminal();
    QString empresa(const char *coluna);
    // The report's datasets over the period's "T" and "C" receipts; false when there are none.
    // The company (E) and the period (I, F) into the query's parameters.
    void periodo(db::Query &q);
    struct RelatorioSat;
    bool preparaRelatorio(RelatorioSat &r);
    // Writes one receipt's stored XML files into `pasta`: its CF-e as CHAVE + ".xml" and, for a
    // cancelled one, the cancellation under its own file name, each byte for byte as stored.
    void exportaXml(db::Query &q, const QString &pasta);

    core::TDados &m_dados;
    TDMSat &m_sat;
    db::Query m_terminal, m_empresa;
};

} // namespace fiscal
