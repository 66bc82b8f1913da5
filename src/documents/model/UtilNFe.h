// Document utilities of the NF-e writers: the access-key builder with its random numeric code,
// the field checks of states, municipalities, countries and registration numbers, the CSRT hash
// and the IBGE municipality look-ups.
#pragma once

#include "documents/dfe/FuncoesFiscais.h"

#include <QDateTime>
#include <QString>

namespace docfiscal {

// The 44-character key: cUF, YYMM of the issue, issuer document (14, letters of an alphanumeric
// CNPJ kept), model, series, number, emission type, then the numeric code (8 digits; with a site
// digit, that digit and 7). A code of 0 or -1
// is drawn at random (CodigoNumericoValido); a code below -1 becomes 0. A part that does not fit
// its width (series above 999, number above 999999999, an issuer document longer than 14
// characters, a negative number...) gives an empty key: cutting it would make the key of another
// document.
QString MontarChaveAcesso(int cUF, const QDateTime &dataEmissao, const QString &CNPJCPF, int modelo, int serie,
                          int numero, int tpEmis, int codigo, int digitoSite = -1);
int GerarCodigoAleatorioDFe(int numero, int tamanho = 8);
// False for the document number itself and for repeated or ascending digit runs (00000000,
// 11111111 ... 12345678 ...).
bool CodigoNumericoValido(int codigo, int numero, int tamanho = 8);

// The parts of a key, under the names the component code uses (one rule each, in FuncoesFiscais).
inline bool CalcularDigitoChave(const QString &chave, int &digito) { return dfe::GerarDigitoChaveNFe(digito, chave); }
inline bool ChaveAcessoValida(const QString &chave) { return dfe::ChaveAcessoValidaNFe(chave); }
inline int SerieChaveAcesso(const QString &chave) { return dfe::ExtrairSerieChaveNFe(chave); }
inline int TipoEmissaoChaveAcesso(const QString &chave) { return dfe::ExtrairTipoEmissaoChaveNFe(chave); }
inline QString CNPJCPFChaveAcesso(const QString &chave) { return dfe::ExtrairCNPJCPFChaveNFe(chave); }
// The key's characters in groups of four, one blank between groups.
QString FormatarChaveEmGrupos(const QString &chave);
// The first two digits; 0 when they are no number.
int UFChaveAcesso(const QString &chave);
// Characters 21-22 of the text as given (not reduced to the key's characters).
QString ModeloChaveAcesso(const QString &chave);
// The numeric code: model 59 positions 38-43, models 62, 66 and 99 37-43, others 36-43.
int CodigoChaveAcesso(const QString &chave);
// The last character of the key as a digit; 0 when none.
int DigitoChaveAcesso(const QString &chave);

// Field checks under the component's names.
inline bool CodigoUFValido(int codigo) { return dfe::ValidarCodigoUF(codigo); }
inline bool AnoMesAAMMValido(const QString &aamm) { return dfe::ValidarAAMM(aamm); }
inline bool SomenteDigitos(const QString &texto) { return dfe::ValidarNumeros(texto); }
inline bool CNPJValido(const QString &cnpj) { return dfe::ValidarCNPJ(cnpj); }
inline bool CPFValido(const QString &cpf) { return dfe::ValidarCPF(cpf); }
// A CPF when the text has 11 digits, otherwise a CNPJ.
bool CNPJCPFValido(const QString &documento);
bool IEValida(const QString &ie, const QString &uf);
bool GTINValido(const QString &gtin);
// The GS1 prefix of a GTIN-8, -12, -13 or -14 (the three digits after a GTIN-14's indicator, and
// before that the zero that makes a GTIN-12 thirteen digits long) is one GS1 gave to a member
// organisation, or the ISSN/ISBN ranges; restricted-circulation, coupon and unassigned prefixes
// are refused, as is a text that is no such GTIN.
bool PrefixoGTINValido(const QString &gtin);
// SUFRAMA registration: at least 9 digits, the ninth the check digit of weights 9..2 over the first eight.
bool SuframaValido(const QString &suframa);
// An item of the national service list written as x*100 + yy (1401 for 14.01).
bool ItemListaServicoValido(int item);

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
// Base64 of SHA-1 over the CSRT followed by the access key (28 characters).
QString HashDoCSRT(const QString &CSRT, const QString &chave);

enum TDFeSSLDigestAlg : int { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
// The enveloped-signature template on one line (C14N 1.0, the method and digest of `digest`),
// empty values for the signer to fill; `IdSignature` and `IdSignatureValue` are attribute texts
// placed as they are (" Id=\"...\"").
QString SignatureElement(const QString &URI, bool AddX509Data, const QString &IdSignature = {},
                         const QString &IdSignatureValue = {}, TDFeSSLDigestAlg digest = dgstSHA1);
// The value of the Id attribute (IdAttr, "Id" when empty) of the first `docElement`; empty when
// there is none. Throws base::Error when the value has no quotes around it.
QString EncontrarURI(const QString &xml, const QString &docElement = {}, const QString &IdAttr = {});
// The element with its own namespace, or its content wrapped in one declaring `namespaceURI`; the
// declaration of the text kept in front; empty when the element is absent.
QString ExtrairElementoComNamespace(const QString &xml, const QString &elemento, const QString &namespaceURI);
// The trimmed text left-padded with zeros to 9 and shown "ddd.ddd.ddd".
QString FormatarNumeroComPontos(const QString &numero);
// The trimmed code; with `completar` a 1- or 2-digit code gets zeros to three digits.
QString CompletarZerosEsquerda3(bool completar, const QString &codigo);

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
