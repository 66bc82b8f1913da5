// Codes of the CF-e that the shared converters do not carry: the ICMS situations that exist only
// in the CF-e layout.
#pragma once

#include "documents/dfe/Tipos.h"

#include <QString>

namespace docfiscal {

// The ICMS situation code as the CF-e writes it: the shared table, plus the situations of the
// CF-e alone (01, 12, 13, 14, 21, 72, 73, 74) that the shared table leaves without a code.
QString CSTIcmsCFeToStr(dfe::TpcnCSTIcms v);
// The reverse; an unknown code gives the shared converter's fallback with ok false.
dfe::TpcnCSTIcms StrToCSTIcmsCFe(bool &ok, const QString &s);

} // namespace docfiscal
