// TfrmNFCe: the back office's consumer-receipt (NFC-e) screen without its widgets: the list of
// the company's receipts by period and status, the document built from a stored receipt, its
// re-taxing and sending with the authority's answer stored, cancellation with the sale's reversal,
// number voiding, recovery of lost answers and the rebuilding of items from the stored XML.
#pragma once

#include "fiscal/ListaDocumentos.h"
#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace core {
class TDados;
class TDMEstoque;
class TFrmEmail;
} // namespace core

namespace nfe {
class NotaFiscal;
}

namespace report {
class Engine;
}

namespace fiscal {

class TdmNFe;

class TfrmNFCe : public ListaDocumentos {
public:
    TfrmNFCe(core::TDados &dados, TdmNFe &dmNFe, core::TDMEstoque &estoque);
    ~TfrmNFCe() override;
    TfrmNFCe(const TfrmNFCe &) = delete;
    TfrmNFCe &operator=(const TfrmNFCe &) = delete;

    // --- The list (NFCe.cpp) ---
    // The status letter of each tab, in tab order: T, D, I, G, O, C, X.
    static const QStringList &LetrasDasAbas();
    static const QStringList &TitulosDasColunas();
    const QStringList &titulos() const override { return TitulosDasColunas(); }
    db::Query &lista() override { return qryNFCe; }
    static QString caption() { return QStringLiteral("NFC-e"); }
    // The user's rights: cancel, void, transmit and recover need EDITAR.
    void FormCreate();
    bool podeEditar = false;
    // The list ordered by column 0 descending (newest first), this computer's terminal looked up:
    // "Terminal não cadastrado!" when it is missing, the screen opening all the same.
    void FormShow();
    // Re-queries the list with the company, period, search text, tab and order, every value bound.
    // A request numbered below the last one served is dropped: the latest filter always wins.
    void localiza(quint64 pedido = 0) override;

    db::Query qryNFCe;     // the list
    db::Query qryItens;    // the items of the list's current row
    void AbreItens();
    // Double click on an item: the product registration on that product in edit mode, for a user
    // who may change products; the items are read again after it closes.
    void EditaProdutoDoItem();
    std::function<void(int produto)> AbreCadastroProduto;

    // --- Filling the document (NFCePreenche.cpp) ---
    // The receipt of the list's current row into a new document of the fiscal module's component,
    // its XML generated. Raises "Erro:" + the reason.
    void PreencheNFCe(const QString &Numero);

    // --- Re-taxing and sending (NFCeTransmissao.cpp) ---
    // Re-taxes the receipt's items from the products and the IBPT table and recomputes the header,
    // all in one transaction.
    void RecalculaImpostos(int codigo);
    // F5: only for receipts in D, O or G; "Deseja Enviar Todos?" sends from the current row on.
    void Transmitir();
    // Sends the receipt of the list's current row and stores the outcome.
    void TransmiteNFCe();
    bool FTodos = false;

    // --- Cancellation, voiding, recovery (NFCeAcoes.cpp) ---
    void Cancelar() override;
    // Puts back what the receipt's sale moved: money, serial numbers, stock, variants; the caller's
    // transaction holds it. Returns the remittance files to remove once committed.
    QStringList EstornaVenda(int fkVenda);
    // "Enviar" of the voiding page.
    Inutilizacao PreparaInutilizacao() override; // F3: the page filled from the current row
    void Inutilizar(const Inutilizacao &dados) override;
    void Recuperar() override;
    void RecuperaItensXML(int codigo, const QString &xml);

    // --- Outputs (NFCeSaidas.cpp) ---
    // "Visualizar" and "Imprimir" of the print button's menu.
    void Visualizar();
    void Imprimir() override;
    // F7: the receipts of the period on the active tab, previewed.
    void Relatorio() override;
    // F8: the e-mail dialog set up for the receipt (customer's address, subject, text, the
    // document with its XML and DANFE); the caller shows it.
    void PreparaEmail(core::TFrmEmail &email) override;
    // Ctrl+E: the receipt's PDF queued for the WhatsApp sender to the number the user confirms.
    void EnviaWhatsApp() override;
    // Rebuilds from their XML the receipts of the period whose items disagree with the header.
    void CorrigeTotais();
    // The numbers of this company's authorised receipts that still disagree, one per line.
    QString ListaTotaisDivergentes();
    QStringList EmailsContadores();
    // F11: repairs the period and fills the page, or tells which receipts to recover first.
    std::optional<FechamentoMes> FechaMes();
    // "Gerar": every authorised or cancelled receipt's XML and PDF, the list report, the archive.
    void Gerar(const FechamentoMes &f) override;
    QString ExportaRelatorioPDF(const FechamentoMes &f);
    // "Enviar E-mail": the archive and the list report to the accountant.
    void EnviarEmail(const FechamentoMes &f) override;

private:
    // The current company's rows, read anew for each operation.
    void abreEmpresa();
    QString empresa(const char *coluna);
    QString parametro(const char *coluna);
    QString terminalCampo(const char *coluna);
    void preparaImpressora();
    QString sqlDoNumero() const override;
    bool documentoProprio(const QString &situacao) const override;
    void marcaInutilizada(int codigo) override;

    // The list report's datasets: the summary per status and date, one row per receipt, the
    // totals per tax code, and the company.
    struct Relatorios;
    void preparaRelatorio(Relatorios &r, const QStringList &situacoes);
    // The company (E) and the period (I, F) of this screen into the query's parameters.
    void periodo(db::Query &q);

    // Storing answers (NFCeTransmissao.cpp).
    bool enviaDocumento();
    void gravaAutorizada(int codigo, nfe::NotaFiscal &nota);
    void gravaResultado(int codigo, const QString &situacao, const QString &chave, const QString &protocolo,
                        const QString &xml, bool datas, nfe::NotaFiscal &nota);
    void trataDuplicidade(int codigo, nfe::NotaFiscal &nota, int cStat, const QString &motivo);
    void baixaFiscal(int codigo, const QString &movimento);

    core::TDados &m_dados;
    TdmNFe &m_nfe;
    core::TDMEstoque &m_estoque;
    db::Query m_empresa, m_parametros, m_terminal;
};

} // namespace fiscal
