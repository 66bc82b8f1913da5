// The quick product entry "Dados do produto" of the NF-e screen: a code, barcode, reference or
// part of a description (an optional quantity and "*" before it) searched as it is typed, the
// price for the quantity, and the item added to the note being edited with one keystroke. It
// acts only while the screen's "Itens" tab is the current page.
#pragma once

#include "sale/ItensVenda.h"

#include "platform/base/Currency.h"
#include "platform/db/SqlTemplate.h"

#include <QString>

#include <functional>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace fiscal {
class TfrmCadNFe;
}

namespace legacy {

class TPainelProdutoNFe {
public:
    TPainelProdutoNFe(core::TDados &dados, core::TDMEstoque &estoque, fiscal::TfrmCadNFe &nota);
    TPainelProdutoNFe(const TPainelProdutoNFe &) = delete;
    TPainelProdutoNFe &operator=(const TPainelProdutoNFe &) = delete;

    static constexpr int kTamanhoProduto = 40;
    static constexpr int kLinhasBusca = 20; // rows fetched at a time
    enum class Foco { Produto, Quantidade, Preco };

    // EdtProdutoP, edtQtdP, edtPrecoP, lblTotalP and whether DBGridBuscaP is shown.
    sale::CamposPagina campos;
    bool abaItens = true;           // the screen's "Itens" tab is the current page
    bool produtoSomenteLeitura = false;
    bool PesquisaProduto = true;    // false while the panel itself writes the product text
    QString vPesquisa;
    int vPosicao = 0;
    bool finalizar = false, finalizarQtd = false;
    base::Currency FQtdLancada;
    Foco foco = Foco::Produto;
    int ultimoItem = 0;             // NFE_DETALHE.CODIGO of the last item added

    // The product-not-found notice (TFormMensagem in the program); the screen's refresh of its
    // item grid on the new item; the screen's typed header into the note before an item is added.
    std::function<void(const QString &)> produtoNaoEncontrado;
    std::function<void(int codigoItem)> itemIncluido;
    std::function<void()> leCabecalho;

    // The search list: the product columns with VIRTUAL_PRECO, the price for the entry's quantity.
    db::Query &qryPesqProd() { return m_itens.qryPesqProd; }

    void EdtProdutoPChange(const QString &texto);
    // Enter on the product text.
    void ConfirmaProduto();
    // Up and Down: in the list when it is shown (price and total follow).
    void MoveBusca(int passo);
    // Double click or Enter in the list.
    void DBGridBuscaPDblClick();
    void edtQtdPKeyDown();   // Enter
    void edtQtdPExit();
    void edtPrecoPKeyDown(); // Enter
    void edtPrecoPExit();

    bool BuscaProdutoCodigo(const QString &S, const QString &T);
    void PesquisaDescricao(const QString &S);
    void MostraPreco();
    base::Currency CalculaPreco();
    bool ValidaItem(const base::Currency &P, const base::Currency &Q);
    // Adds the search list's current product as an item of the note; true when it was added.
    bool InsereItemNFe(const QString &T, const base::Currency &Q, const base::Currency &P);
    void LimpaPainel();

private:
    bool produtoAtual();
    QString campoEmpresa(const char *coluna) const;
    QString prefixoBalanca() const;
    bool emPromocao();
    void abreBusca(const db::Clause &condicao, const QString &ordem, int linhas);
    void escreveProduto(const QString &texto);
    void naoEncontrado();
    bool incluiItem(const base::Currency &Q, const base::Currency &P);

    core::TDados &m_dados;
    fiscal::TfrmCadNFe &m_nota;
    sale::TItensVenda m_itens;
    // The description search as last run, to fetch its next rows.
    db::Clause m_condicao;
    QString m_ordem;
    int m_linhas = kLinhasBusca;
};

} // namespace legacy
