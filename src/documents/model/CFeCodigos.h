// Codes and field checks of the CF-e that the shared converters and document utilities do not
// carry: the ICMS situations that exist only in the CF-e layout, the street-number padding and the
// service-list check.
#pragma once

#include "documents/model/Tipos.h"

#include <QString>

namespace docfiscal {

// The ICMS situation code as the CF-e writes it: the shared table, plus the situations of the
// CF-e alone (01, 12, 13, 14, 21, 72, 73, 74) that the shared table leaves without a code.
QString CSTIcmsCFeToStr(TpcnCSTIcms v);
// The reverse; an unknown code gives the shared converter's fallback with ok false.
TpcnCSTIcms StrToCSTIcmsCFe(bool &ok, const QString &s);
// The street number trimmed and, when `ajustar` is on and it is made of digits, left-padded with
// zeros to three digits.
QString CompletarZerosEsquerdaCFe(bool ajustar, const QString &nro);
// Whether the number (group × 100 + item, "1.01" is 101) is an item of the national service list.
bool ItemListaServicoCFe(int item);

} // namespace docfiscal
