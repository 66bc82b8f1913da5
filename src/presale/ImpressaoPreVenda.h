// TfrmImpressaoPreVenda: the logic of the print chooser ("Impressão Pré Venda"): one ticket
// printed through a report template, thermal or A4, with the program's print settings.
#pragma once

#include "platform/db/Query.h"

#include <QString>

#include <functional>

namespace core {
class TDados;
}

namespace presale {

class TfrmImpressaoPreVenda {
public:
    explicit TfrmImpressaoPreVenda(core::TDados &dados);

    // The templates of the two types, in the program's Relatorio folder.
    static QString modelo(int tipo);
    // The system's default printer, used while no printer is set; installed by the program.
    static inline std::function<QString()> impressoraPadrao;

    int iCodPreVenda = 0;
    // The report's data sets "frxDBPreM" (header with client, seller and STATUS) and "frxDBPreD"
    // (lines in ITEM order with the product's current description).
    db::Query qryPreVendaM, qryPreVendaD;

    // Type 0 thermal, 1 A4; another type prints the window's own layout. Errors are shown as
    // "Falha na impressão:" and change nothing.
    void Imprimir(int tipo);

private:
    core::TDados &m_dados;
};

} // namespace presale
