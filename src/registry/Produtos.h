// TfrmProdutos ("Produtos"): the back office's product list on the shared product query: search
// by nine fields, the active/inactive tabs, duplicate, guarded delete; its editor is the product
// screen (TFrmCadProduto).
#pragma once

#include "registry/Cadastro.h"

namespace registry {

namespace detail {
// The stock listing's query, made before the pattern that prints it.
struct ConsultaEstoque {
    explicit ConsultaEstoque(db::Connection &conexao) : qryRelatorio(conexao) {}
    db::Query qryRelatorio;
};
} // namespace detail

class TfrmProdutos : private detail::ConsultaEstoque, public Cadastro {
public:
    using detail::ConsultaEstoque::qryRelatorio;

    explicit TfrmProdutos(core::TDados &dados);

    // The tab set over the list.
    enum Situacao { Ativos = 0, Inativos = 1, Todos = 2 };
    int situacao = Ativos;

    // Rights as the pattern; the list starts on "DESCRIÇÃO", ascending.
    void FormCreate();
    void FormShow();
    void localiza() override;
    // The code of the current product, 0 when the list is empty.
    int codigoAtual();
    // F5: runs the search and puts the list back on the product that was current.
    void atualiza();
    // F8: a copy of the current product under a new code, prices and stock 0, without barcode or
    // reference; the list is put on it. Returns its code, 0 when it failed (the error was shown).
    int duplica();

    // F4: the stock listing ("LISTAGEM DE PRODUTOS") of the products the last search found, with
    // their stock valued at cost and at price; "Informações não encontradas!" when none.
    void imprime();
    // The listing's template, datasets and the "PARAMETRO" line (status tab, filter, order).
    void preparaRelatorioEstoque(report::Report &relatorio);
    QString parametroRelatorio() const;

    // The search field of each list column, as the drop-down names it.
    static QStringList camposPesquisa();

protected:
    // The search, status and order clauses of the last search, for the list and its print.
    db::Clause clausulaBusca() const;
    db::Clause filtro(int c, const QString &t) const override;
    bool podeExcluir(db::Dataset &linha) override;
};

} // namespace registry
