// TfrmCadCompra's logic ("Lançamento de Compras"): one purchase and its items typed, changed,
// viewed or finalised. Items move the real stock (and the variant's) as they are written; a
// purchase typed by hand recomputes its item taxes and header totals, one read from a supplier's
// note (LEUXML 'S') keeps the note's. "F3 | Finalizar" runs the payables dialog and closes.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>

#include <functional>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace registry {
class TFrmCadProduto;
}

namespace purchase {

class TfrmCadCompra {
public:
    enum class Modo { Novo, Alterar, Visualizar };

    TfrmCadCompra(core::TDados &dados, core::TDMEstoque &estoque);

    static QString Caption() { return QStringLiteral("Lançamento de Compras"); }

    // The header as the editor holds it; stored (COMPRA) when the first item is written and
    // whenever the totals are recomputed.
    struct Cabecalho {
        int ID = -1;
        int EMPRESA = 0;
        QDate DTENTRADA, DTEMISSAO;
        int FORNECEDOR = 0;
        QString MODELO, SERIE, NR_NOTA, CHAVE;
        QString STATUS = QStringLiteral("A");
        bool GERA_CP = true, GERA_ES = true, AJUSTA_PV = false, AJUSTA_PC = true, LEUXML = false, EHFISCAL = false;
        base::Currency SUBTOTAL, FRETE, DESPESAS, SEGURO, DESCONTO, BASE_ICM, TOTAL_ICM, BASE_ST, TOTAL_ST, BASE_IPI, TOTAL_IPI,
            BASE_PIS, TOTAL_PIS, BASE_COF, TOTAL_COF, TOTAL;
    };
    // One item as typed (COMPRA_ITENS).
    struct Item {
        int ID = 0; // 0 while not stored
        int ITEM = 0;
        int FK_PRODUTO = 0;
        int FK_GRADE_PRODUTO = 0;
        QString CFOP = QStringLiteral("...."), CST_ICM = QStringLiteral("..."), CST_PIS, CST_COF, CST_IPI;
        base::Currency QTD = base::Currency(1), VL_UNITARIO, VL_ITEM, BASE_ICMS, ALIQ_ICMS, VL_ICMS, BASE_ST, VL_ST, BASE_IPI, ALIQ_IPI,
            VL_IPI, BASE_PIS, ALIQ_PIS, VL_PIS, BASE_COF, ALIQ_COF, VL_COF, FRETE1, DESPESA, SEGURO, DESCONTO, PR_VENDA;
        base::Currency ALIQ_ST; // empty counts as 0
    };

    Cabecalho compra;
    bool gravada = false; // the purchase row is stored
    Modo modo = Modo::Novo;
    bool btnFinalizarHabilitado = true;
    db::Query qryItens; // the stored items with the product's DESCRICAO and REFERENCIA, by ITEM

    // The payables dialog on closing: purchase, total; true when it was concluded. The window
    // installs TfrmCPParcela's dialog; tests drive that dialog's logic.
    std::function<bool(int idCompra, const base::Currency &total)> mostraParcelas;

    // The product registration, modally; the window installs it.
    std::function<void(registry::TFrmCadProduto &)> mostraCadastro;
    // A double-click on item `id`: its product in the registration, for a user who may change products.
    void DBGridEh1DblClick(int id);
    // "F4 | Produtos" (shown for a user who may change products): the registration on a new product.
    void btnProdutosClick();

    // A new purchase: nothing stored until its first item.
    void Novo();
    // Purchase `id` in mode `m`; a change re-opens it ("A", stored at its next write). False when missing.
    bool Abre(int id, Modo m);
    bool editavel() const { return modo != Modo::Visualizar; }
    // The header and totals may be typed: not viewing and not read from a note.
    bool cabecalhoEditavel() const { return editavel() && !compra.LEUXML; }
    QString TextoStatus() const;
    QString NomeFornecedor() const;
    // The supplier's "UF" and "CNPJ" as the header shows them, and the company's trade name.
    QString UfCnpjFornecedor() const;
    QString NomeEmpresa() const;

    // "Chave" validated: a valid key fills MODELO, SERIE and NR_NOTA; an invalid one raises
    // "Chave da NFe é Inválida". A blank key, or a purchase read from a note, changes nothing.
    void ValidaChave(const QString &chave);
    // The header formula: the items' value, IPI and ST (the invoice's total, which the payables
    // follow), freight, insurance and expenses, less the discount.
    static base::Currency CalculaTotal(const Cabecalho &c);
    // Leaving one of "Valor de IPI", "Frete", "Seguro", "Outras", "Desconto": the total again,
    // stored when the purchase is.
    void AlteraTotais();

    // A new item with the defaults of a typed line.
    Item NovoItem() const;
    Item LeItem(int id) const;
    // The product chosen on a typed item: its cost, entry codes and PIS/COFINS rates.
    void EscolheProduto(Item &item, int produto) const;
    // The checks of a typed quantity or price, on the line value they give; false after the message.
    bool ValidaQtdPreco(const Item &item) const;
    // The item written (taxes of a typed purchase recomputed, the stock moved by the quantity's
    // change, the totals recomputed) as one unit of work; false when refused.
    bool GravaItem(Item &item);
    // Ctrl+Delete: the item's stock taken back, the item removed, the totals recomputed.
    void ExcluiItem(int id);

    // Margin tool: "Valor Compra", "Valor Margem", "Valor Venda" of item `id` (0,0000 without one).
    struct Margem {
        base::Currency compra, margem, venda;
    };
    Margem ValoresMargem(int id, const QString &margem) const;
    // "Aplicar Margem": aplicar 0 none chosen, 1 "Item Selecionado" (item `id`), 2 "Todos".
    void AplicarMargem(int aplicar, int id, const QString &margem);

    // The cost adjustment of one line, four decimals: the net unit price (the header's discount
    // spread over the line's quantity) and the full unit cost (ST, IPI, freight, expenses and
    // insurance per unit added). The quantity must be above 0.
    struct Custo {
        base::Currency compra, custo;
    };
    static Custo CalculaCusto(const base::Currency &vlUnitario, const base::Currency &desconto, const base::Currency &qtd,
                              const base::Currency &extras);

    // "F3 | Finalizar": true when the purchase was closed (the editor then closes).
    bool cxFinalizarClick();

private:
    void abreItens();
    void gravaCabecalho();
    void AtualizaTotais();
    void calculaImpostos(Item &item) const;
    void gravaLinha(Item &item);
    void AjustaPreco_Estoque();
    void AjustaCusto();
    bool quantidadesValidas();
    void fecha();
    core::TDados &m_dados;
    core::TDMEstoque &m_estoque;
};

} // namespace purchase
