// TItensVenda: the items of one open sale or order, the one way an item enters VENDAS_DETALHE:
// the product search with its computed price, the checks of an item (price, quantity, stock,
// discount, kit), its row with the wholesale re-pricing, the kit rows, the sale totals and the
// stock moves, and the item dataset whose post and delete move the stock. The sale screen, the
// order-entry form and the order screens each hold one and keep only their screen's part.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core

namespace sale {

// The entry row of a screen that takes items, as its window shows it.
struct CamposPagina {
    QString produto;                     // EdtProdutoP, edtProdutoR, edtProdutoD
    QString qtd = QStringLiteral("1");   // edtQtdP, edtQtdR, EdtQtdD
    QString preco = QStringLiteral("0,00"); // edtPrecoP, edtPrecoR, EdtPrecoD
    QString total = QStringLiteral("0,00"); // lblTotalP, lblTotalR, lblTotalD
    QString obs;                         // edtOBSR, edtObsD (the counter has none)
    QString fone;                        // edtFone (delivery)
    bool precoSomenteLeitura = false;
    bool qtdSomenteLeitura = false;
    bool buscaVisivel = false;           // DBGridBuscaP, DBGridBuscaR, DBGridBuscaD
    bool painelHabilitado = true;        // PanelPDV, pnRestaurante, pnDelivery
    bool abaVisivel = false;             // TabPDV, tabRestaurante, tabDelivery

    // The quantity and price typed, exact (1 and 0 when the text is no number).
    base::Currency quantidade() const;
    base::Currency valorUnitario() const;
    // Ready for the next item: product and notes empty, quantity 1, price and total zero.
    void limpa();
};

class TItensVenda {
public:
    TItensVenda(core::TDados &dados, core::TDMEstoque &estoque);
    TItensVenda(const TItensVenda &) = delete;
    TItensVenda &operator=(const TItensVenda &) = delete;

    // The sale header (its statement set by the screen), its items and the product search.
    db::Query qryVenda, qryItem, qryPesqProd;
    // The product search's statement, with the /*where*/ the lookups fill.
    QString vSql;
    // The variant (PRODUTO_GRADE.CODIGO) and serial (PRODUTO_SERIAL.CODIGO) of the entry.
    int FGrade = 0;
    QString vSerie = QStringLiteral("0");
    // The entry row whose product text and quantity price the search rows (VIRTUAL_PRECO).
    std::function<const CamposPagina &()> entrada;
    // The table (MESAS.CODIGO) a new item belongs to; none outside the tables page.
    std::function<QVariant()> mesa;

    int vendaAtual() const;
    // The seller of a new sale or order: the user's own (USUARIOS.FK_VENDEDOR), or `padrao`
    // when the user has none.
    QVariant vendedorDoUsuario(const QVariant &padrao);
    // The product search's statement for the company's stock rule.
    void montaSqlPesquisa();

    // --- The entry text. ---
    // pt-BR number text of the entry fields ("1,5"); `padrao` when it is not a number.
    static base::Currency numero(const QString &texto, const base::Currency &padrao);
    // The quantity typed before the first "*" of the product field (empty without one).
    static QString prefixoQtd(const QString &T);

    // --- The current search row. ---
    bool produtoAtual() const;
    QString campoProduto(const char *coluna) const;
    bool emPromocao() const;
    // VIRTUAL_PRECO of the current search row for the entry text and quantity.
    base::Currency CalculaPrecoProduto(const QString &T, const base::Currency &qtdCampo);

    // --- The item insert. ---
    // What became of an item, so the screen knows what its entry row does next.
    enum class Lancamento {
        Nenhum,        // nothing to insert, or it failed and was told: the entry stays
        Lancado,       // in: the entry is cleared for the next item
        NFCeEmitida,   // the sale has its NFC-e: the entry is cleared
        QtdExcessiva,  // above 9999: product and notes cleared, quantity 1
        SemEstoque,    // refused for stock: the entry is cleared
        Recusado,      // refused by a check: the product field takes the focus again
    };
    // Checks and inserts the item of the search row for entry text `T`, as one unit of work with
    // its re-pricing, totals, kit rows and stock moves; tells the user what was refused or failed.
    Lancamento LancaItem(const QString &T, const QString &obs, const base::Currency &preco, const base::Currency &qtd);
    // The entry row after `r` (the focus to the product field reported by the return value).
    static bool aplicaLancamento(Lancamento r, CamposPagina &campos);
    bool ValidaItem(const base::Currency &p, const base::Currency &q);
    bool ValidaComposicao(int produto);
    void GravaComposicao(int produto, int item, const base::Currency &qtd);
    int ProximoItem(int venda);
    void AplicaAtacado(int produto, int venda);
    void TotalizaVenda(int venda);
    // The item row being appended or edited posted, and the current one deleted, each as one unit
    // of work with its stock moves, kit rows and totals; false when it was refused (and told).
    bool postaItem();
    bool excluiItem();
    // The item's product, variant and kit components moved by qtd - anterior in `movimento`.
    void moveEstoqueItem(int produto, int grade, const base::Currency &qtd, const base::Currency &anterior, const QString &movimento);

private:
    void insereItem(const QString &obs, const base::Currency &preco, const base::Currency &qtd);
    bool guardaNFCe(const QString &mensagem);
    void itemBeforePost();
    void itemAfterPost();
    void itemBeforeDelete();
    QString campoEmpresa(const char *coluna) const;

    core::TDados &m_dados;
    core::TDMEstoque &m_estoque;
    base::Currency m_qtdAnterior;
};

} // namespace sale
