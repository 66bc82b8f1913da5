// TfrmRecibo, "Recibo": the company's free receipts: new, change, refresh, and the print on A4
// (RelRecibo) or on the receipt printer (Recibo.txt).
#pragma once

#include "orders/BuscaLista.h"

#include "platform/db/Query.h"

#include <functional>

namespace core {
class TDados;
class TDMImpressao;
} // namespace core
namespace report {
class Report;
}

namespace orders {

class TfrmCadRecibo;

class TfrmRecibo {
public:
    explicit TfrmRecibo(core::TDados &dados);

    static QString caption() { return QStringLiteral("Recibo"); }
    static QString telaDireitos() { return QStringLiteral("frmRecibo"); }

    TBuscaLista busca;
    QString lblTotal;
    bool btnNovoVisivel = false, btnAlterarVisivel = false;
    bool btnNovoHabilitado = true, btnImprimirHabilitado = true;
    bool pnlImpressaoVisivel = false;
    // The listed receipts with EXTENSO (calculated) and TTOTAL.
    db::Query qryRecibo;

    std::function<void()> aprovaSupervisor;            // TFrmSupervisor (sets TDados::vAutorizar)
    std::function<void(TfrmCadRecibo &)> mostraEditor; // the editor, modally
    core::TDMImpressao *impressao = nullptr;           // the receipt printer (DMImpressao when null)

    // Creation: the menu key "MnRecibo" and the rights; showing: the month, sorted by number.
    void FormCreate();
    void FormShow();
    void TitleClick(int i);
    void AtualizaLista();
    int codigoAtual();
    // F2, F3 (and a double click), F5.
    void Novo();
    void Alterar();
    void Atualizar();
    // F4 shows the print panel; "Visualizar" and "Bobina".
    void Imprimir();
    void Visualizar();
    void preparaRelatorio(report::Report &relatorio);
    void Bobina();
    QStringList linhasBobina();

private:
    void mostra(TfrmCadRecibo &editor);
    core::TDados &m_dados;
};

} // namespace orders
