// Document utilities of the NF-e writers: the access-key builder with its random numeric code,
// the field checks of states, municipalities, countries and registration numbers, the CSRT hash
// and the IBGE municipality look-ups.
#pragma once

#include <QDateTime>
#include <QString>

namespace docfiscal {

// The 44-character key: cUF, YYMM of the issue, issuer document (14, letters of an alphanumeric
// CNPJ kept), model, series, number, emission type, then the numeric code (8 digits; with a site
// digit, that digit and 7). A code of 0 or -1
// is drawn at random (CodigoNumericoValido); a code below -1 becomes 0.
QString MontarChaveAcesso(int cUF, const QDateTime &dataEmissao, const QString &CNPJCPF, int modelo, int serie,
                          int numero, int tpEmis, int codigo, int digitoSite = -1);
int GerarCodigoAleatorioDFe(int numero, int tamanho = 8);
// False for the document number itself and for repeated or ascending digit runs (00000000,
// 11111111 ... 12345678 ...).
bool CodigoNumericoValido(int codigo, int numero, int tamanho = 8);

// The 27 abbreviations or "EX", exact case.
bool UFValida(const QString &uf);
// 9999999 (abroad); one of the municipalities whose code breaks the check-digit rule (any other
// code sharing their first six digits is refused); or 7 digits with a state code in front, digits
// 3-6 not all zeros and the check digit of weights 1, 2, 1, 2, 1, 2.
bool CodigoMunicipioValido(int codigo);
// 1 when the code is in the BACEN country table (listed codes are taken as they are, whatever their
// last digit); 0 when it is not listed but its check digit (weights 4, 3, 2) is right; -1
// otherwise, and for a code below 0 or above 9999. The writers accept only 1.
int CodigoPaisValido(int codigo);
bool CodigoNVEValido(const QString &nve);
bool NumeroREValido(const QString &nre);
bool NumeroDrawbackValido(const QString &nDraw);
bool NumeroRECOPIValido(const QString &recopi);
// The paper models a referenced note may have: 1 below 4.00, 1 or 2 from 4.00.
bool CodigoPermitidoNaVersao(int codigo, double versao);
// A value for an attribute in double quotes: & < > and " as entity references.
QString EscaparAtributoXML(const QString &valor);
// <tag>text</tag> with the text escaped (accents and blanks kept): for the protocol texts, which
// come decoded from the authority's answers.
QString ElementoTextoXML(const QString &tag, const QString &valor);
// Base64 of SHA-1 over the CSRT followed by the access key (28 characters).
QString HashDoCSRT(const QString &CSRT, const QString &chave);

// IBGE look-ups on the national municipality list that the program carries built in; the folder
// argument (the writer's PathArquivoMunicipios, where a downloaded table would be kept) is
// therefore accepted and ignored.
// The state and name of the municipality `codigo`; both are cleared first and stay empty when the
// first two digits are not a state code or the list has no such municipality. `gerarErro` asks
// for a failing look-up to be raised rather than ignored; the built-in list has no failing
// look-up, so there is nothing to raise.
void MunicipioEUFPorCodigoIBGE(int codigo, const QString &pasta, bool gerarErro, QString &UF, QString &municipio);
// The code of the municipality named `cidade` in the state `UF` (case and accents aside); 0 when
// none.
int CodigoIBGEPorMunicipio(const QString &cidade, const QString &UF, const QString &pasta);

} // namespace docfiscal
