// TDMImpressao: the receipt-printer service: sets the computer's ESC/POS printer up from its
// terminal row, prints the company logo and prints texts written in the printer's tag markup.
#pragma once

#include "platform/devices/PosPrinter.h"

#include <QString>

namespace core {

class TDados;

class TDMImpressao {
public:
    explicit TDMImpressao(TDados &dados);

    // For a terminal whose printer kind is ESC/POS ("2"): model, port (`Tipo` when given, else
    // the terminal's PORTA in lower case), speed, columns, feed before the cut, line spacing and
    // the stored logo's codes, then activates the printer (opening its port). Any other kind
    // leaves the printer as it was. Port errors reach the caller.
    void ConfiguraImpressora(const QString &Tipo);
    // The company's logo file, centred, when the printer is ESC/POS and the file exists.
    void ImprimeLogo();
    // The text, line by line, with its tags decoded; raises when the printer is not active.
    void ImprimeTexto(const QString &sl);

    devices::PosPrinter DAZuPosPrinter1;

private:
    bool escPos();
    TDados &m_dados;
};

// The program's one receipt-printer service, created at start-up.
extern TDMImpressao *DMImpressao;

} // namespace core
