// Field checks of the SPED registers; each answers true or false for a Check message.
#pragma once

#include <QString>

namespace sped {

bool UfValida(const QString &uf);
// Consumption class of utility bills: models "06"/"28" and "29" have their own code lists.
bool ClasseConsumoValida(const QString &codMod, const QString &codCons);
// One of the two-digit genre codes "00" to "99".
bool GeneroValido(const QString &codGen);
bool CepValido(const QString &cep, const QString &uf);
// An empty CNPJ or CPF passes: the registers carry one or the other.
bool CnpjValido(const QString &cnpj);
bool CpfValido(const QString &cpf);
bool IeValida(const QString &ie, const QString &uf);
// A municipality of the national IBGE list, or 9999999, the code of participants abroad.
bool MunicipioValido(int codigo);
// `text` left-padded with "0" to `width`; a longer text stays whole.
QString CompletaZerosEsquerda(const QString &text, int width);

} // namespace sped
