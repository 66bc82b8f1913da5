// State registration (inscrição estadual) check digits, by the rule each state publishes.
#pragma once

#include <QString>

namespace fiscalutil {

// True when `ie` is a valid registration of the state `uf` ("SP", "MG" ...). Punctuation
// (".", "-", "/", blanks) is ignored; "ISENTO" (any case) is accepted for every state, as
// exempt taxpayers write it; an empty text, an unknown state or any other letter is refused.
// São Paulo's rural producers ("P-01100424.3/002") are accepted with their leading "P".
bool ieValida(const QString &ie, const QString &uf);

} // namespace fiscalutil
