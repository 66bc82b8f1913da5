// Reading the INI exchange texts of the fiscal documents (CF-e, NF-e): one section's keys as the
// models' types, numbered section names, and the date forms such texts hold.
#pragma once

#include "platform/base/Currency.h"
#include "platform/base/IniFile.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace docfiscal {

// The keys of one section, each read as the model's types: a pair of names reads the second first
// as the default of the first, so the first wins whenever present, even empty.
class SecaoIni {
public:
    SecaoIni(const base::IniFile &ini, QString nome) : m_ini(&ini), m_nome(std::move(nome)) {}

    const QString &nome() const { return m_nome; }
    bool existe() const { return m_ini->sectionExists(m_nome); }
    bool tem(const QString &chave) const { return m_ini->valueExists(m_nome, chave); }

    QString texto(const QString &chave, const QString &padrao = {}) const
    {
        return m_ini->readString(m_nome, chave, padrao);
    }
    QString texto(const QString &chave, const QString &alternativa, const QString &padrao) const
    {
        return texto(chave, texto(alternativa, padrao));
    }
    int inteiro(const QString &chave, int padrao) const { return m_ini->readInteger(m_nome, chave, padrao); }
    int inteiro(const QString &chave, const QString &alternativa, int padrao) const
    {
        return inteiro(chave, inteiro(alternativa, padrao));
    }
    // Blank or unconvertible text keeps the default; "1.234,56" is 1234.56.
    base::Currency moeda(const QString &chave, const QString &alternativa = {},
                         const base::Currency &padrao = {}) const;
    // As moeda, kept as read (no rounding to four places).
    double real(const QString &chave, const QString &alternativa = {}, double padrao = 0) const;
    // A coded key: an unknown code gives the converter's first member.
    template <typename E>
    E codigo(E (*conversor)(bool &, const QString &), const QString &chave, const QString &padrao) const
    {
        bool ok = false;
        return conversor(ok, texto(chave, padrao));
    }

private:
    QString bruto(const QString &chave, const QString &alternativa) const
    {
        return alternativa.isEmpty() ? texto(chave) : texto(chave, alternativa, QString());
    }

    const base::IniFile *m_ini;
    QString m_nome;
};

// The INI text itself when it holds "[", "]" and "=", else the file it names (UTF-8, or
// Windows-1252 when not valid UTF-8). With `escapes`, a "\x" and two hexadecimal digits stand for
// that Windows-1252 character, in the text or the file. Throws
// base::Error with "String INI informada não é válida." or "Arquivo: <name> não encontrado.".
base::IniFile AbrirIni(const QString &argumento, bool escapes = false);

// A value whose backslash would read as an escape ("\x41"), with that backslash escaped itself
// (AbrirIni with `escapes` gives the text back). Line breaks are the caller's: escaped, they would
// split the line when read.
QString EscaparValorIni(const QString &valor);

// `nome` followed by `n` zero-padded to `largura` digits ("Produto001").
QString SecaoNumerada(const QString &nome, int n, int largura = 3);

// A date, or a date with its time, in the forms INI files hold: "dd/mm/yyyy" (also with "-" or "."
// between the parts), "yyyy-mm-dd", each optionally followed (after a blank or "T") by "hh:mm" or
// "hh:mm:ss" and a time-zone part, which is ignored.
std::optional<QDateTime> DataHoraIni(const QString &texto);

} // namespace docfiscal
