// TFrmAniversariante: the persons whose birthday (day and month, any year) falls in a window,
// the window taken as one stretch of the calendar that may run over New Year; and its print.
#pragma once

#include "platform/db/Query.h"

#include <QString>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace registry {

class TFrmAniversariante {
public:
    enum Ordem { Nome = 0, Codigo = 1, Nascimento = 2 };

    explicit TFrmAniversariante(core::TDados &dados);

    db::Query QryCons;
    // The filter group as the user left it: the two fields hold "dd/mm/yyyy".
    bool informarPeriodo = false;
    QString dataInicial;
    QString dataFinal;
    int ordem = Nome;

    // "Filtrar Período": lists the window; without "Informar Período" the window is the last
    // 180 days up to today. Raises base::Error for a date that cannot be read or an empty list.
    void btnFiltrarClick();
    // "F4 | Imprimir": the template with the list and the company; an empty list prints nothing.
    void btnImpClick();
    void preparaRelatorio(report::Report &relatorio);

    // (month, day) as one ordinal of the calendar: 0315 for 15 March.
    static int ordinal(int mes, int dia);

private:
    core::TDados &m_dados;
    db::Query m_empresa;
};

} // namespace registry
