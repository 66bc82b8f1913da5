// TfrmConsOS_Roupa, "Ordem de Serviços": the clothing-order list, in place of the service-order
// list for a clothing shop: new, change, view, cancel and the order's print with two pictures
// (RelOS_Roupas).
#pragma once

#include "orders/ListaOS.h"

namespace orders {

class TfrmCadOS_Roupa;

class TfrmConsOS_Roupa : public TListaOS {
public:
    TfrmConsOS_Roupa(core::TDados &dados, core::TDMEstoque &estoque);
    ~TfrmConsOS_Roupa() override;

    static QString caption() { return QStringLiteral("Ordem de Serviços"); }

    QString lblEmpresa; // "Empresa:" and the company's FANTASIA
    // The lines (with the product's description as PRODUTO) and pictures of the order printed.
    db::Query qryDetalhe, qryImagem;

    std::function<void(TfrmCadOS_Roupa &)> mostraEditor;

    void FormShow();
    void Novo() override;
    void Alterar() override;
    void Visualizar() override;
    // F7: the preview of RelOS_Roupas with the order's first two pictures as "Logo1" and "Logo2".
    void Imprimir() override;
    void preparaRelatorio(report::Report &relatorio);
    // In the search field: what a key typed is let through, by the selected column.
    bool aceitaTecla(QChar c) const;

protected:
    QString sqlLista() const override;

private:
    void mostra(TfrmCadOS_Roupa &editor);
};

} // namespace orders
