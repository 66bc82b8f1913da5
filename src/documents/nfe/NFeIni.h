// The NF-e/NFC-e INI exchange text: one document as sections of key=value lines, for programs
// that do not speak the XML layout. Numbers and dates are written in one form whatever the
// machine (decimal comma, "DD/MM/YYYY", "DD/MM/YYYY HH:MM:SS") and read with "." or ",".
#pragma once

#include "documents/model/NFe.h"
#include "platform/base/IniFile.h"

#include <QString>

namespace nfe {

// What the reader takes where the text says nothing: the component's layout version ("4.00"),
// emission form ("1") and environment ("2").
struct TPadroesNFeIni {
    QString versao;
    QString tpEmis;
    QString tpAmb;
};

// Fills `nfe` from the INI (appending to its lists; fields whose keys are absent keep their value
// or take the format's default). Throws base::Error on a key read strictly that holds no integer
// and on an unknown transit-guide kind; what was read before stays in `nfe`.
void LerNFeIni(const base::IniFile &ini, docfiscal::TNFe &nfe, const TPadroesNFeIni &padroes);

// The INI text of `nfe`, every line ending in CR LF and no empty line. Every key the reader takes
// is written, and the numbered sections of each list are numbered without gaps.
QString GerarTextoNFeIni(const docfiscal::TNFe &nfe);

} // namespace nfe
