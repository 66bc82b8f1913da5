// One fixed-width line of a CNAB file: written field by field at the manual's positions, and read back.
#pragma once

#include "platform/base/Currency.h"

#include <QDate>
#include <QString>

namespace boleto {

class Registro {
public:
    explicit Registro(int tamanho) : m_linha(tamanho, u' ') {}

    // Positions are 1-based and inclusive of `tamanho` characters, as the layout manuals number them.
    // Text: upper case without accents, left-aligned, blanks to the right, cut to the field.
    Registro &alfa(int posicao, int tamanho, const QString &texto);
    // A field a bank composes itself (digits and blanks at set places): as it is, padded or cut.
    Registro &fixo(int posicao, int tamanho, const QString &texto);
    // Digits right-aligned with zeros; base::Error naming `campo` when they do not fit (zeros on
    // the left beyond the field are dropped).
    Registro &num(int posicao, int tamanho, const QString &digitos, const QString &campo = {});
    Registro &num(int posicao, int tamanho, qint64 valor, const QString &campo = {});
    // A CPF or CNPJ: its digits and, for the CNPJ with letters, its upper-case letters, punctuation
    // left out, right-aligned with zeros; base::Error naming `campo` when it does not fit.
    Registro &inscricao(int posicao, int tamanho, const QString &documento, const QString &campo);
    // An amount with `decimais` implied decimals (no separator).
    Registro &valor(int posicao, int tamanho, const base::Currency &valor, int decimais = 2);
    // A date as "ddMMyyyy" or "ddMMyy" by the field's size; no date gives zeros.
    Registro &data(int posicao, int tamanho, const QDate &data);

    const QString &linha() const { return m_linha; }

private:
    void put(int posicao, int tamanho, const QString &texto);
    QString m_linha;
};

// The characters of a CPF or CNPJ that go into a file: digits and upper-case letters (a CNPJ may
// carry letters in its first twelve places), punctuation and blanks left out.
QString caracteresInscricao(const QString &documento);

// Reading a line of a return file at the manual's positions (1-based).
class Campos {
public:
    explicit Campos(const QString &linha) : m_linha(linha) {}
    QString texto(int posicao, int tamanho) const;  // trimmed
    qint64 num(int posicao, int tamanho) const;     // 0 when blank or not a number
    base::Currency valor(int posicao, int tamanho, int decimais = 2) const;
    // "ddMMyyyy" or "ddMMyy" by the size; blank or zeros give an invalid date.
    QDate data(int posicao, int tamanho) const;

private:
    QString m_linha;
};

} // namespace boleto
