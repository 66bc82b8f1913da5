// TfrmDevolucaoCompra's logic: the company's purchase returns of a period, by status tab and
// search column, with the rights on new and change, and the print of a closed return.
#pragma once

#include "purchase/CadDevolucaoCompra.h"

#include "platform/db/Query.h"

#include <QDate>
#include <QStringList>

#include <functional>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace purchase {

class TfrmDevolucaoCompra {
public:
    explicit TfrmDevolucaoCompra(core::TDados &dados);

    static QString Caption() { return QStringLiteral("Devolução de Compra"); }
    QDate dtInicio, dtFim;
    QString edtLoc;
    int aba = 0;    // 0 "Todas", 1 "Aberta", 2 "Fechada"
    int coluna = 0; // 0 "Código", 1 "NºCompra", 2 "Data", 3 "Forncedor", 4 "Total"
    bool crescente = true;
    QStringList titulos;
    QString lblLocalizar, lblTotal;
    bool btnNovoVisivel = false, btnAlterarVisivel = false, btnImpHabilitado = true;
    db::Query qryLista;
    db::Query qryItens; // the printed return's rows

    // Opens the editor modally in the mode on the return (0 for a new one); the window installs it.
    std::function<void(TfrmCadDevolucaoCompra::Modo, int codigo)> abreEditor;

    void FormCreate();
    // On show: a title click on "Código".
    void FormShow() { coluna = -1; TitleClick(0); }
    void TitleClick(int i);
    void Localiza();
    bool AceitaTecla(QChar c) const { return coluna > 1 || c.isDigit(); }
    int codigoAtual();
    void bbNovoClick();
    void bbAlterarClick();
    void bbViewClick();
    void btnImpClick();
    // The template with its three data sets, on the current return; false when it may not print.
    bool preparaRelatorio(report::Report &relatorio);

private:
    core::TDados &m_dados;
};

} // namespace purchase
