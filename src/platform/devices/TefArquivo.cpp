// Writing and reading the TEF managers' field files.
#include "platform/devices/TefArquivo.h"

#include "platform/base/Encoding.h"

#include <QRegularExpression>

namespace devices {

namespace {

// Field number reserved for the end of the file; it must not carry data, since conteudo leaves it
// out.
constexpr int kFim = 999;

// Field 29, occurrence 3 becomes 29003, so the map's key order is the file's order. An occurrence
// must stay within 0 to 999 or it would run into the next field.
qint64 chave(int campo, int sequencia)
{
    return qint64(campo) * 1000 + sequencia;
}

} // namespace

void TefArquivo::gravar(int campo, int sequencia, const QString &valor)
{
    m_campos[chave(campo, sequencia)] = valor;
}

// A missing field and an empty one both read as empty; contem tells them apart.
QString TefArquivo::ler(int campo, int sequencia) const
{
    return m_campos.value(chave(campo, sequencia));
}

bool TefArquivo::contem(int campo, int sequencia) const
{
    return m_campos.contains(chave(campo, sequencia));
}

int TefArquivo::ultimaSequencia(int campo) const
{
    // Finds the first key past the field and steps back one. For field 29 it looks from 30000:
    // landing on 29003 gives 3, landing on 28000 means that field 29 is absent.
    auto it = m_campos.lowerBound(chave(campo + 1, 0));
    if (it == m_campos.cbegin())
        return 0;
    --it;
    return it.key() / 1000 == campo ? int(it.key() % 1000) : 0;
}

QByteArray TefArquivo::conteudo() const
{
    QString texto;
    for (auto it = m_campos.cbegin(); it != m_campos.cend(); ++it) {
        // An end field that was read in is skipped, so the one added below stays the only one.
        if (it.key() / 1000 == kFim)
            continue;
        // The value goes in last, so a percent sign in it is not taken for a placeholder. Field 3
        // gives "003-000 = 1050".
        texto += QStringLiteral("%1-%2 = %3\r\n")
                     .arg(it.key() / 1000, 3, 10, QChar(u'0'))
                     .arg(it.key() % 1000, 3, 10, QChar(u'0'))
                     .arg(it.value());
    }
    texto += QStringLiteral("999-999 = 0\r\n");
    return base::toWindows1252(texto, '?');
}

TefArquivo TefArquivo::interpretar(const QByteArray &bytes, bool *completo)
{
    static const QRegularExpression linha(QStringLiteral("^(\\d{3})-(\\d{3}) ?= ?(.*)$"));
    TefArquivo arquivo;
    bool fim = false;
    for (const QString &texto : base::fromUnicodeOrWindows1252(bytes).split(u'\n')) {
        // Trimming removes the CR left by the split, and also outer blanks of a value that is not
        // quoted.
        const auto m = linha.match(texto.trimmed());
        if (!m.hasMatch())
            continue;
        const int campo = m.captured(1).toInt();
        if (campo == kFim)
            fim = true;
        // A field that occurs twice keeps its last value.
        arquivo.gravar(campo, m.captured(2).toInt(), m.captured(3));
    }
    if (completo)
        *completo = fim;
    return arquivo;
}

} // namespace devices
