// Text routine of the data module that is not a method: accent and cedilla removal.
#pragma once

#include <QString>

namespace core {

// The database's accent removal (base::removeAccents) plus Å, å, Ñ and ñ; every other character
// stays (Ø, Ý, ý and ÿ among them).
QString RemoverAcentosECedilhasOtimizada(const QString &texto);

} // namespace core
