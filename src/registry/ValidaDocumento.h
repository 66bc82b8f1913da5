// The document checks of the registration screens: CPF, CNPJ and state registration, with the
// messages the user sees. Punctuation (".", "/", "-") and outer blanks are ignored; an empty
// document is invalid.
#pragma once

#include <QString>

namespace registry {

enum class Documento { CPF, CNPJ, IE };

// Empty when `valor` is a valid document of that kind (the IE of the state `uf`); otherwise the
// message: "<documento> não pode ser vazio." or "<documento> inválido: <valor>".
QString validaDocumento(Documento tipo, const QString &valor, const QString &uf = {});

} // namespace registry
