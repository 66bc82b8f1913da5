// TfrmCadvenda ("Lançamento de Pedido de Venda"): the back office's desk form for keying a sale
// order on screen "PVENDA": the user's open order resumed or created, the product search (code,
// barcode and reference, or description and reference), the items through the sale-item service
// (row values, stock moves, wholesale re-pricing, totals), save as 'G' and the hand-off to the
// sale-closing screen as an order.
#pragma once

#include "sale/ItensVenda.h"
#include "sale/PDV.h"

#include <QString>

#include <functional>

namespace sale {

class TfrmCadvenda {
public:
    TfrmCadvenda(core::TDados &dados, core::TDMEstoque &estoque);

    // Set by the orders list before showing: 0 new order (resume or create), 1 change the order
    // it opened with AbreVenda; `vpessoa` the order's customer name.
    int Tag = 0;
    QString vpessoa;
    bool fechar = false;       // the form is to close
    QString edtObservacoes;    // the "Observações" tab, stored in OBSERVACOES
    // The order's items, its product search and its header, and the items tab's entry row.
    TItensVenda itens;
    CamposPagina entrada;
    CamposPagina &campos() { return entrada; }
    db::Query &qryVenda() { return itens.qryVenda; }
    int vendaAtual() const { return itens.vendaAtual(); }
    QString foco;                                      // the control that gets the focus
    std::function<void(const QString &)> FormMensagem; // the "Aviso Importante" notice

    std::function<void()> abreCaixa; // TfrmAbreCaixa with iTipo 1
    std::function<void()> cadastraProduto; // the product form, empty, in insert mode
    std::function<void()> cadastroPessoa;  // the people form on the shared people list, in insert mode
    TelaFechamento fechamento;       // TfrmFechaVenda

    void FormCreate();
    void FormShow();
    void AbreVenda(int codigo, const QString &tela);
    void VendaExiste();
    void inserevenda();
    // The customer list under the name field: typing filters it (shown only when the text
    // differs from `vpessoa`); Enter needs a row; leaving the field makes its row the customer.
    db::Query qryCliente;
    bool clientesVisiveis = false;
    void edtNomeChange(const QString &texto);
    bool edtNomeEnter();
    void SaiCliente(const QString &texto);
    // Typing in the product field: the description (and reference) search.
    void BuscaDescricao(const QString &termo);
    // Enter with an all-digit term: barcode, reference or code, each by the whole term.
    void BuscaCodigo(const QString &termo);
    // Up/Down in the product field while the search list shows: its next or previous row, priced.
    void MoveBusca(bool desce);
    // Double click or Enter in the search list: the field keeps its "n*" and takes the row's
    // description (on the notes tab the user is sent to the items first).
    bool EscolheBusca(bool abaItens);
    // Leaving the quantity field: the wholesale price from the wholesale quantity on.
    void edtQtdExit();
    // Leaving the price field: the item goes in.
    void LancaItem();
    // Del on the current item (after the question).
    void ExcluiItem();
    // Leaving one of the header's discount and surcharge fields with the typed text; a discount
    // and a surcharge never stand together unless the order came from a service order or quote.
    enum class CampoTotal { PercentualDesconto, Desconto, PercentualAcrescimo, Acrescimo };
    void SaiCampoTotal(CampoTotal campo, const QString &texto);
    void Gravar();      // F2
    void Finalizar();   // F3
    bool FormCloseQuery();
    void PreparaProximaVenda();
    // F6 and F7: the registrations; on return the shared product (or supplier) list and this
    // form's search list show what was registered.
    void CadastroProduto();
    void CadastroPessoa();
    bool cadastrandoPessoa = false; // the people button is disabled meanwhile
    // The price is read-only unless the company's quick-cashier mode is off, or its price is not
    // locked; the quantity only follows the quick-cashier mode.
    bool precoSomenteLeitura = true;
    bool qtdSomenteLeitura = false;
    bool estoqueFiscalVisivel = false; // the search list's fiscal-stock column
    // The seller box: the company's sellers; leaving it makes the chosen one the order's seller.
    db::Query qryVendedor;
    void SaiVendedor(int codigo);

private:
    bool GravaPedido();
    void mostraPreco();
    int pedidoAberto();
    void carimba();
    QString parametro(const char *coluna);

    core::TDados &m_dados;
    int m_criada = 0; // the order this showing created (deleted when left empty)
};

} // namespace sale
