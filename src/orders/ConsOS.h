// TfrmConsOS, "Ordem de Serviço": the service-order list: new, reopen, view, cancel, and the
// order's print on A4 (RelOS) or on the receipt roll (RelOS80).
#pragma once

#include "orders/ListaOS.h"

namespace orders {

class TfrmCadOS;

class TfrmConsOS : public TListaOS {
public:
    TfrmConsOS(core::TDados &dados, core::TDMEstoque &estoque);
    ~TfrmConsOS() override;

    static QString caption() { return QStringLiteral("Ordem de Serviço"); }

    bool pnlImpressaoVisivel = false;
    // The lines of the order being printed, and the attendants and technicians.
    db::Query qryDetalhe, qryAtendentes, qryTecnicos;

    // Shows the editor modally; the program installs it (tests drive the editor themselves).
    std::function<void(TfrmCadOS &)> mostraEditor;

    void FormShow();
    // F2 "Novo", F3 "Alterar" (reopen), F6 "Visualizar".
    void Novo() override;
    void Alterar() override;
    void Visualizar() override;
    // F7 opens the print panel; "Visualizar" prints RelOS, "Bobina" RelOS80.
    void Imprimir() override;
    void ImprimeOS(bool bobina);
    void preparaRelatorio(report::Report &relatorio, bool bobina);

protected:
    QString sqlLista() const override;

private:
    void mostra(TfrmCadOS &editor);
};

} // namespace orders
