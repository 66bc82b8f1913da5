// The earlier build's features in the back office's windows: installs the product panel into the
// NF-e screen, "Duplicar" into the NF-e list, the sale items tab into the receivables list and
// the fiscal-document checks into the sales list's cancel. Called once at the program's start.
#pragma once

class QHBoxLayout;

namespace fiscalui {
class ConsNFeForm;
}

namespace legacyui {

void instalaLegado();

// "Duplicar" of the NF-e list: the selected note copied and opened in the NF-e screen; the list
// is filtered again when the screen closes.
void cxDuplicarClick(fiscalui::ConsNFeForm &lista);

} // namespace legacyui
