// Helpers of every fiscal XML writer and reader: the text filter and its reverse, the access-key
// check digit and check, zero-filled numbers and the CNPJ/CPF/digit checks.
#pragma once

#include <QString>

namespace dfe {

// The filter every text value goes through before it is written: accents removed (optional),
// XML special characters escaped, runs of spaces collapsed (optional), line breaks replaced by
// `QuebraLinha` (optional), surrounding blanks removed.
QString FiltrarTextoXML(bool RetirarEspacos, const QString &texto, bool RetirarAcentos = true,
                        bool SubstituirQuebrasLinha = true, const QString &QuebraLinha = QString());
// Undoes the escaping of a value read: the predefined entities and decimal or hexadecimal
// character references are decoded in one pass (so "&amp;lt;" gives "&lt;"); a CDATA section
// only loses its markers.
QString ReverterFiltroTextoXML(const QString &texto);

// The value left-padded with zeros and cut to its rightmost `largura` characters.
QString IntToStrZero(qint64 valor, int largura);
// The trimmed text left-padded with zeros to 9 and shown "ddd.ddd.ddd".
QString FormatarNumeroComPontos(const QString &numero);

// The access key without formatting: its ASCII digits and letters, in order, after the letters
// of an Id's prefix ("NFe", "CTe"). Letters stay: the issuer's alphanumeric CNPJ is part of the
// key ("3526 0112ABC34501DE35 55..." -> "352601" "12ABC34501DE35" "55...").
QString ChaveAcessoSemFormatacao(const QString &chave);
// Modulo-11 check digit of the first 43 characters of an access key, each worth its character
// code minus 48 (a digit its value, a CNPJ letter 17 to 42); false unless the key has exactly 43
// characters (the digit is still set when it has more).
bool GerarDigitoChaveNFe(int &digito, const QString &chave);
// 44 characters, digits everywhere but in the first twelve of the issuer's CNPJ (positions 7 to
// 18: digits or upper-case letters; its two check digits are digits), right check digit, a known
// state code, month 01-12 and a valid issuer CNPJ/CPF.
bool ChaveAcessoValidaNFe(const QString &chave);
// The layout's shape of a key as it is written, check digit aside: 44 characters, letters
// (upper case) only in the twelve of positions 7 to 18.
bool ChaveAcessoNoFormato(QStringView chave);
// Why the key (formatting and an Id's prefix aside) is no valid access key, in a sentence that
// names it: its size, a lower-case letter, a letter out of the CNPJ's first twelve positions, the
// check digit it should have, the state, month or issuer; empty when it is valid.
QString MotivoChaveAcessoInvalida(const QString &chave);
bool ValidarCodigoUF(int codigo);
bool ValidarAAMM(const QString &aamm);
QString ExtrairModeloChaveNFe(const QString &chave);
int ExtrairSerieChaveNFe(const QString &chave);
int ExtrairTipoEmissaoChaveNFe(const QString &chave);
// The issuer's CPF (11 digits) or CNPJ (14) by the rules of each document model.
QString ExtrairCNPJCPFChaveNFe(const QString &chave);

// Check digits of the platform's validator (a CNPJ of digits or the alphanumeric one); an empty
// text is invalid.
bool ValidarCNPJ(const QString &cnpj);
bool ValidarCPF(const QString &cpf);
// Not empty and only the digits 0-9.
bool ValidarNumeros(const QString &texto);
// The state code of an access key's first two digits, 0 when they are not both digits: the
// authority an event goes to when none is named.
int CodigoUFDaChave(const QString &chave);
// Position (from 1) of `SubStr` in `S` at or after `offset`; 0 when absent.
int RetornarPosEx(const QString &SubStr, const QString &S, int offset = 1);

// Surrounding blanks as the layouts count them: every character up to the space.
QString TrimFiscal(QStringView texto);
// The same, as a view of the text (no copy).
QStringView TrimFiscalView(QStringView texto);
// The digits of the text, in order.
QString SomenteNumeros(QStringView texto);
// The characters an access key can hold, in order: ASCII digits and the upper-case letters A-Z
// of an alphanumeric CNPJ, after the letters of an Id's prefix ("ID", "NFe"). A file named
// after a key read from a document keeps only these: no slash, dot or blank of the document
// can choose the folder or the name.
QString CaracteresDaChave(QStringView texto);

} // namespace dfe
