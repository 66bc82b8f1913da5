// Reading and writing the INI exchange texts of the fiscal documents (CF-e, NF-e, CT-e, MDF-e): one
// section's keys as the models' types, numbered section names, the date forms such texts hold, and
// the text itself in one form on every machine.
#pragma once

#include "platform/base/Currency.h"
#include "platform/base/IniFile.h"

#include <QDateTime>
#include <QString>

#include <initializer_list>
#include <optional>

namespace docfiscal {

// The keys of one section, each read as the model's types: a pair of names reads the second first
// as the default of the first, so the first wins whenever present, even empty.
class SecaoIni {
public:
    // With `escapes`, every text read has its "\x" and two hexadecimal digits replaced by that
    // Windows-1252 character: decoded after the lines were split, an escaped line break stays inside
    // its value (AbrirIni with `escapes` decodes before, where it would split the line).
    SecaoIni(const base::IniFile &ini, QString nome, bool escapes = false)
        : m_ini(&ini), m_nome(std::move(nome)), m_escapes(escapes)
    {
    }

    const QString &nome() const { return m_nome; }
    bool existe() const { return m_ini->sectionExists(m_nome); }
    bool tem(const QString &chave) const { return m_ini->valueExists(m_nome, chave); }

    // The default as it is given: only what the text holds is decoded.
    QString texto(const QString &chave, const QString &padrao = {}) const;
    // The value as the text holds it, its escapes not decoded (for a list's end marker).
    QString textoBruto(const QString &chave, const QString &padrao = {}) const
    {
        return m_ini->readString(m_nome, chave, padrao);
    }
    QString texto(const QString &chave, const QString &alternativa, const QString &padrao) const
    {
        return tem(chave) ? texto(chave) : texto(alternativa, padrao);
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
    // A date, or a date and time: "0", empty or absent text and the zero day (30/12/1899) are no
    // date (an invalid QDateTime); a text that is no date throws base::Error naming the key.
    QDateTime dataHora(const QString &chave) const;
    // A time of day ("hh:mm" or "hh:mm:ss") on the zero day, as the XML readers keep one; "0",
    // empty or absent text is no time (an invalid QDateTime); a text that is no time throws
    // base::Error naming the key.
    QDateTime hora(const QString &chave) const;

private:
    QString bruto(const QString &chave, const QString &alternativa) const
    {
        return alternativa.isEmpty() ? texto(chave) : texto(chave, alternativa, QString());
    }

    const base::IniFile *m_ini;
    QString m_nome;
    bool m_escapes = false;
};

// The INI text itself when it holds "[", "]" and "=", else the file it names (UTF-8, or
// Windows-1252 when not valid UTF-8). With `escapes`, a "\x" and two hexadecimal digits stand for
// that Windows-1252 character, in the text or the file. Throws
// base::Error with "String INI informada não é válida." or "Arquivo: <name> não encontrado.".
base::IniFile AbrirIni(const QString &argumento, bool escapes = false);
// Only INI text (with "[", "]" and "="): anything else, a file name included, is refused with
// "String INI informada não é válida.". For texts from outside, which must never name a file.
base::IniFile AbrirTextoIni(const QString &texto, bool escapes = false);
// Only a file: the name's checks and messages of AbrirIni.
base::IniFile AbrirArquivoIni(const QString &caminho, bool escapes = false);

// A value whose backslash would read as an escape ("\x41"), with that backslash escaped itself
// (AbrirIni with `escapes` gives the text back). Line breaks are the caller's: escaped, they would
// split the line when read.
QString EscaparValorIni(const QString &valor);
// The same, and the value kept one whole line: line breaks and other control characters, blanks at
// its ends and a quote that would pair with its last character are written as "\x" escapes, so
// that SecaoIni with `escapes` gives the value back as it was; so is the text "FIM", which as it
// stands ends a list.
QString EscaparValorIniInteiro(const QString &valor);

// `nome` followed by `n` zero-padded to `largura` digits ("Produto001").
QString SecaoNumerada(const QString &nome, int n, int largura = 3);
// Nested lists: `nome` followed by each position, outermost first, each zero-padded to 3 digits.
QString SecaoNumerada(const QString &nome, std::initializer_list<int> posicoes);
// How many items a list numbered with `largura` digits can name (9, 99, 999).
int MaximoItensIni(int largura);
// A list of `itens` that its `largura` digits cannot number is refused (base::Error), never cut.
void ConferirItensIni(const QString &lista, qsizetype itens, int largura);

// The refusal of a list's item beyond its numbering: "the section was not read".
[[noreturn]] void RecusarItemIni(const QString &descricao, int largura, const QString &secao);
// A numbered list read from position 1 upwards while `nome(n)`'s section holds an item by
// `temPosicao(secao, n)`; `ler(secao, n)` reads that section. A position the list's `largura`
// digits cannot name is refused (base::Error), never read.
template <class Nome, class Tem, class Ler>
void PercorrerListaIni(const base::IniFile &ini, bool escapes, const QString &descricao, int largura, Nome &&nome,
                       Tem &&temPosicao, Ler &&ler)
{
    for (int n = 1;; ++n) {
        const SecaoIni s(ini, nome(n), escapes);
        if (!temPosicao(s, n))
            return;
        if (n > MaximoItensIni(largura))
            RecusarItemIni(descricao, largura, s.nome());
        ler(s, n);
    }
}

// The text of an INI exchange file, built section by section: every line ends with CR LF, no empty
// line, and numbers and dates in one form whatever the machine's language (decimal comma, no
// thousands separator, "dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss"). Values are kept one line.
class EscritaIni {
public:
    void secao(const QString &nome) { m_texto += u'[' + nome + QStringLiteral("]\r\n"); }
    void texto(const QString &chave, const QString &valor);
    void inteiro(const QString &chave, int valor) { texto(chave, QString::number(valor)); }
    // No trailing zeros, no decimal part for a whole number.
    void decimal(const QString &chave, const base::Currency &valor);
    // At most 15 significant digits, never an exponent.
    void real(const QString &chave, double valor);
    // No date is the zero day, 30/12/1899, which reads back as no date.
    void data(const QString &chave, const QDate &valor);
    void dataHora(const QString &chave, const QDateTime &valor);
    // Only the time of day, "hh:mm:ss"; no time is "0".
    void hora(const QString &chave, const QDateTime &valor);
    const QString &resultado() const { return m_texto; }

private:
    QString m_texto;
};

// A date, or a date with its time, in the forms INI files hold: "dd/mm/yyyy" (also with "-" or "."
// between the parts), "yyyy-mm-dd", each optionally followed (after a blank or "T") by "hh:mm" or
// "hh:mm:ss" and a time-zone part, which is ignored.
std::optional<QDateTime> DataHoraIni(const QString &texto);

} // namespace docfiscal
