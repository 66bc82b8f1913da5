// An order-preserving JSON text writer.
#include "indicators/JsonTexto.h"

#include "platform/base/Error.h"

namespace indicators {

// Builds one JSON text by appending to m_texto, while m_niveis holds an entry for each container
// still open. A value or container first goes through membro, which writes the comma and, inside
// an object, the quoted key. Containers must close in the reverse order of their opening, and
// resultado gives the text out only once none is open.
QString JsonTexto::aspas(const QString &valor)
{
    QString s;
    s.reserve(valor.size() + 2);
    s += u'"';
    for (const QChar c : valor) {
        switch (c.unicode()) {
        case u'"': s += QStringLiteral("\\\""); break;
        case u'\\': s += QStringLiteral("\\\\"); break;
        case u'\n': s += QStringLiteral("\\n"); break;
        case u'\r': s += QStringLiteral("\\r"); break;
        case u'\t': s += QStringLiteral("\\t"); break;
        case u'\b': s += QStringLiteral("\\b"); break;
        case u'\f': s += QStringLiteral("\\f"); break;
        default:
            if (c.unicode() < 0x20)
                s += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                s += c;
        }
    }
    s += u'"';
    return s;
}

void JsonTexto::membro(const QString &chave)
{
    // No open container means the root, which takes one value without comma or key.
    if (m_niveis.isEmpty()) {
        if (!m_texto.isEmpty())
            throw base::Error(QStringLiteral("Texto JSON com mais de um valor na raiz."));
        return;
    }
    // After abreObjeto(), numero("a", "1") and numero("b", "2") give {"a":1,"b":2 because only the
    // second finds temMembro set.
    Nivel &n = m_niveis.last();
    if (n.temMembro)
        m_texto += u',';
    n.temMembro = true;
    if (n.objeto)
        m_texto += aspas(chave) + u':';
}

void JsonTexto::abreObjeto(const QString &chave)
{
    membro(chave);
    m_texto += u'{';
    // Pushed after membro, which must mark the parent level, not this new one.
    m_niveis.append({true, false});
}

void JsonTexto::abreLista(const QString &chave)
{
    membro(chave);
    m_texto += u'[';
    m_niveis.append({false, false});
}

void JsonTexto::fecha(QChar fim, bool objeto)
{
    if (m_niveis.isEmpty() || m_niveis.last().objeto != objeto)
        throw base::Error(QStringLiteral("Texto JSON fechado fora de ordem."));
    m_niveis.removeLast();
    m_texto += fim;
}

void JsonTexto::fechaObjeto() { fecha(u'}', true); }
void JsonTexto::fechaLista() { fecha(u']', false); }

void JsonTexto::numero(const QString &chave, const QString &texto)
{
    membro(chave);
    m_texto += texto;
}

void JsonTexto::texto(const QString &chave, const QString &valor)
{
    membro(chave);
    m_texto += aspas(valor);
}

QString JsonTexto::resultado() const
{
    if (!m_niveis.isEmpty())
        throw base::Error(QStringLiteral("Texto JSON incompleto."));
    return m_texto;
}

} // namespace indicators
