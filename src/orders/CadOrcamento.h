// TfrmCadOrcamento, "Lançamento de Orçamento": the quote editor's logic: the header with its
// customer search, seller, terms and discount, the lines priced by the product rule (typed, picked
// by incremental search or scanned), the totals, the spread of the header discount, save,
// finalize and leaving without an empty quote behind. Each user action that writes is one unit
// of work.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QVariantMap>

namespace core {
class TDados;
}

namespace orders {

// The line being entered or changed, as the grid's columns hold it.
struct LinhaOrcamento {
    int codigo = 0; // 0: a new line
    int produto = 0;
    int grade = 0;
    QString descricao;
    base::Currency qtd = base::Currency::fromUnits(1);
    base::Currency preco;
};

class TfrmCadOrcamento {
public:
    explicit TfrmCadOrcamento(core::TDados &dados);
    ~TfrmCadOrcamento();
    TfrmCadOrcamento(const TfrmCadOrcamento &) = delete;
    TfrmCadOrcamento &operator=(const TfrmCadOrcamento &) = delete;

    static QString caption() { return QStringLiteral("Lançamento de Orçamento"); }
    static QStringList colunasCabecalho();

    // --- Form state. ---
    QString vpessoa;      // the customer name the quote had when the editor opened
    QString vPesquisa;    // barcode part of the scan field
    base::Currency vQtd;  // quantity part
    int vPosicao = 0;
    bool FPodeAlterar = false;
    QString vletras;      // the incremental search text (at most 100 characters)
    bool editavel = true; // false: view mode (Save, Finalize, registers and panels disabled)
    bool fechar = false;

    QVariantMap orc;        // the header's columns by name
    bool gravado = false;   // the row exists in ORCAMENTO
    bool modificado = false;
    LinhaOrcamento linha;   // the line in edit

    // The lines (ORCAMENTO_ITEM of the quote with the product's unit, stock, reference and
    // location and the variant's description, by ITEM), the customer search and the product list.
    db::Query qryItens, qryClientes, qryProdutos;
    db::Query qryVendedores; // CODIGO, NOME of the active sellers

    // Opening (the list): a new quote numbered `codigo` with the list's defaults, or the stored one.
    void novo(int codigo);
    bool abre(int codigo);
    int codigo() const { return orc.value(QStringLiteral("CODIGO")).toInt(); }
    QVariant valor(const QString &coluna) const { return orc.value(coluna); }
    base::Currency moedaDe(const QString &coluna) const;
    void altera(const QString &coluna, const QVariant &v);
    void FormShow();

    core::TDados &dados() { return m_dados; }
    bool btnProdutosVisivel() const;
    bool btnPessoasVisivel() const;

    // The customer field's search and leaving its panel.
    void PesquisaCliente(const QString &texto);
    void aplicaCliente();

    // The scan field: each change splits it; Enter adds the line. False when the field was empty
    // (the focus goes to the discount percentage).
    void mudaCodigo(const QString &texto);
    bool InsereItemCodBarra(const QString &texto);

    // Lines typed in the grid.
    void novaLinha();
    bool editaLinha(int codigoLinha);
    void escolheProduto(int produto);      // the rule prices the line
    void escolheGrade(int grade);          // a price > 0 replaces the line's
    void alteraQtd(const base::Currency &qtd);
    void alteraPreco(const base::Currency &preco);
    // The incremental search: a key typed in the description column (Backspace is '\b').
    int teclaPesquisa(QChar tecla);
    int filtraProdutos(const QString &texto);
    void limpaPesquisa();
    void GravaLinha();
    bool ExcluiItem(int codigoLinha); // "Deseja Excluir Produto?"
    int quantasLinhas();

    // Totals and discount.
    void CalculaTotais();
    void saiPercentual();
    void saiDesconto();
    void RateiaDesconto();

    // F2, F3 and leaving; Sair answers whether the editor closes.
    void Gravar();
    void Finalizar();
    bool Sair();

private:
    void gravaCabecalho();
    void gravaSeModificado();
    void reabreItens(int posicionaEm = 0);
    void aplicaTotal();
    static void verificaQtd(const base::Currency &qtd);
    static void verificaPreco(const base::Currency &preco);

    core::TDados &m_dados;
};

} // namespace orders
