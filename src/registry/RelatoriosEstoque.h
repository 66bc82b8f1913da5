// The listings the back office's main window prints straight from its own datasets: the customers
// with a credit restriction ("Lista SPC/CCF") and the five stock listings (negative, below the
// minimum, stock check, variants and kits with their components).
#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace registry {

class RelatoriosEstoque {
public:
    explicit RelatoriosEstoque(core::TDados &dados);

    // The menu items, each with its template in the Relatorio folder.
    static QStringList itens();
    static QString modelo(const QString &item);
    // What the templates' "PARAMETRO" receives.
    static QString parametro();

    db::Query qryClientesRestricoes, qryEstoqueReal, qryEstoqueMinimo, qryConferencia, qryEstoqueGrade;
    // The kits, and the components of the kit the master stands on.
    db::Query qryComposicao_M, qryComposicao_D;
    db::Query qryEmpresa;

    // Opens the item's dataset and loads its template with the datasets and the parameter.
    void prepara(report::Report &relatorio, const QString &item);
    // The menu command: the preview of the item's listing.
    void imprime(const QString &item);

private:
    core::TDados &m_dados;
};

} // namespace registry
