// TfrmProdutos ("Produtos"): the back office's product list on the shared product query: search
// by nine fields, the active/inactive tabs, duplicate, guarded delete; its editor is the product
// screen (TFrmCadProduto).
#pragma once

#include "registry/Cadastro.h"

namespace registry {

class TfrmProdutos : public Cadastro {
public:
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

    // The search field of each list column, as the drop-down names it.
    static QStringList camposPesquisa();

protected:
    db::Clause filtro(int c, const QString &t) const override;
    bool podeExcluir(db::Dataset &linha) override;
};

} // namespace registry
