// The cleanups and checks that the NF-e field tables share, and the layout versions they name.
#pragma once

#include "documents/dfe/CamposXML.h"

#include <QString>

namespace docfiscal::camposnfe {

QString digitos(const QString &texto);
bool municipioValido(const QString &codigo);
bool ufVaziaOuValida(const QString &uf);

constexpr double v200 = 2.0, v300 = 3.0, v310 = 3.1, v400 = 4.0;
// Rates got four decimals with layout 3.10.
constexpr dfe::TFormatoDesde kAliquota{v310, dfe::tcDe4, 7};

} // namespace docfiscal::camposnfe
