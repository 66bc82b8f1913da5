// The rules of the road CT-e entry form that hold without a screen: the ICMS value, the checks of
// "Gravar", the rules by status and the saving of a new header under the shared numbering.
#pragma once

#include "platform/base/Currency.h"

#include <QString>
#include <QVariantMap>

namespace core {
class TDados;
}

namespace transport {

// VALOR_ICMS of a header: base × rate / 100 by the ABNT rounding for the CSTs that carry ICMS
// ("00", "20" with the reduced base keyed, "90"), 0 for every other CST or when base or rate is 0.
base::Currency CalcularICMS(const QString &cst, const base::Currency &base, const base::Currency &aliquota);

// What the form enables for a header of status `situacao`.
struct HabilitacaoCTe {
    bool edita = false;     // Gravar, Transmitir, Importar, the header panel, the tabs, the lines
    bool imprime = false;   // Imprimir
};
HabilitacaoCTe HabilitacaoPorSituacao(const QString &situacao);

// The checks of "Gravar" on a saved header, in the form's order; the first failing message or
// empty. A CST that the CT-e layout lacks and a tractor without RNTRC are refused here too, so
// the authority never receives them.
QString ConfereGravacao(core::TDados &dados, int codigo);

// Stores a new CTE_MASTER row of the current company from `colunas`, numbered inside the one unit
// of work of the save (road CT-e, CT-e OS and voiding placeholders share the sequence); its
// CODIGO and NUMERO are written into `colunas`. Nothing is committed here.
int InsereCTe(core::TDados &dados, QVariantMap &colunas);

// Inserts one CTE_MASTER row of exactly these columns (names of this program, checked).
void InsereColunasCTe(core::TDados &dados, const QVariantMap &colunas);

// TOTAL of a line: QTD × PRECO rounded to 2 decimals, halves away from zero.
base::Currency TotalDaLinha(const base::Currency &qtd, const base::Currency &preco);

} // namespace transport
