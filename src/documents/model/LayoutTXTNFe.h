// The NF-e TXT layout: the record templates that the field writer fills while the XML is written.
#pragma once

#include <QString>

namespace docfiscal {

// The template of the layout version "1.10", "2.00", "3.10" or "4.00" (as the writer formats it,
// two decimals), each line upper case and ended by CR LF; empty for any other text, and then the
// writer produces no TXT.
QString LayoutTXTNFe(const QString &Versao);

} // namespace docfiscal
