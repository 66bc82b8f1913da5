// PreencheCTe: the stored road CT-e (header, document lines, insurers, tractor and trailers,
// carrier, sender, recipient, company) turned into one CT-e of the component's list, ready to be
// signed, validated and sent.
#pragma once

#include "documents/cte/component/Conhecimentos.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace core {
class TDados;
}

namespace transport {

// The ICMS situation a CST_ICMS text stands for in a CT-e: "00", "20", "40", "41", "51", "60" and
// "90"; none for any other text (a CST that the CT-e layout lacks).
std::optional<dfe::TpcnCSTIcms> CSTDoCTe(const QString &cst);

// The issuer of a CT-e of either model from its EMPRESA row: CNPJ, IE and phone in digits, the
// address with its postal code as a number (0 when it is none), the tax regime from CRT.
void PreencheEmitenteCTe(const QVariantMap &empresa, cte::TEmit &e);

// Appends one CT-e to `lista` and fills it from CTE_MASTER row `codigo` and the rows it names.
// What would make an invalid document is refused before the CT-e is appended, so a refusal leaves
// the list as it was: NF-e lines without a 44-digit key, a tractor that is not registered or has
// no RNTRC. The driver is sent only when the carrier's document is a CPF (11 digits); the
// predominant product is the description of the line of the largest total.
void PreencheCTe(core::TDados &dados, int codigo, cte::TConhecimentos &lista);

} // namespace transport
