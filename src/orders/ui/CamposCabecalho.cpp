// The header fields' showing and reading, in the shop's own formats (dd/mm/yyyy, 0,00).
#include "orders/ui/CamposCabecalho.h"

#include "orders/OrdemServico.h"

#include "platform/base/Format.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace ordersui {

using base::Currency;

QLineEdit *CamposCabecalho::linha(QWidget *pai, const QString &coluna, Tipo tipo, int maximo)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QStringLiteral("edt") + coluna);
    if (tipo == Tipo::Data)
        e->setInputMask(QStringLiteral("99/99/9999;_"));
    else if (tipo == Tipo::Hora)
        e->setInputMask(QStringLiteral("99:99;_"));
    // A maximo of 0 or less sets no limit.
    if (maximo > 0)
        e->setMaxLength(maximo);
    // Each entry has either a line or a memo, the other pointer being null, so the methods below
    // test memo first. The widgets belong to pai.
    m_campos.append({coluna, tipo, e, nullptr});
    return e;
}

QPlainTextEdit *CamposCabecalho::memo(QWidget *pai, const QString &coluna)
{
    auto *m = new QPlainTextEdit(pai);
    m->setObjectName(QStringLiteral("mm") + coluna);
    m_campos.append({coluna, Tipo::Texto, nullptr, m});
    return m;
}

QString CamposCabecalho::texto(const Campo &c) const
{
    return textoDe(m_editor.valor(c.coluna), c.tipo);
}

// Gives the text form shared by mostra and le. Invalid dates and times become empty, but a null
// number still goes through formatFloat.
QString CamposCabecalho::textoDe(const QVariant &v, Tipo tipo)
{
    switch (tipo) {
    case Tipo::Data:
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    case Tipo::Hora:
        return v.toTime().isValid() ? v.toTime().toString(QStringLiteral("HH:mm")) : QString();
    case Tipo::Numero:
        return base::formatFloat(QStringLiteral("0.00"), orders::moeda(v));
    case Tipo::Inteiro:
        return v.isNull() ? QString() : QString::number(v.toInt());
    case Tipo::Texto:
        break;
    }
    return v.toString();
}

// The reverse of textoDe. A half-filled date or time does not parse and yields null.
QVariant CamposCabecalho::valor(const Campo &c) const
{
    const QString t = c.memo ? c.memo->toPlainText() : c.linha->text();
    switch (c.tipo) {
    case Tipo::Data: {
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case Tipo::Hora: {
        const QTime h = QTime::fromString(t, QStringLiteral("HH:mm"));
        return h.isValid() ? QVariant(h) : QVariant();
    }
    case Tipo::Numero: {
        Currency c;
        // Unlike the other types, a number that cannot be parsed becomes zero, not null.
        return QVariant::fromValue(Currency::tryParse(t, c) ? c : Currency());
    }
    case Tipo::Inteiro: {
        bool ok = false;
        const int n = t.trimmed().toInt(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    case Tipo::Texto:
        break;
    }
    return t;
}

void CamposCabecalho::mostra()
{
    for (const Campo &c : m_campos) {
        const QString t = texto(c);
        if (c.memo) {
            // Rewriting equal text would move the cursor for nothing.
            if (c.memo->toPlainText() != t)
                c.memo->setPlainText(t);
        } else if (c.linha->text() != t) {
            c.linha->setText(t);
        }
    }
}

// Both sides are compared as formatted text, so typing "5" over a stored 5.00 is no change, since
// both format alike. Comparing the raw text would report one.
void CamposCabecalho::le()
{
    // Only what the user changed: a field showing what the header holds is no change.
    for (const Campo &c : m_campos)
        if (textoDe(valor(c), c.tipo) != texto(c))
            m_editor.altera(c.coluna, valor(c));
}

// Read-only rather than disabled, so the text can still be selected and copied.
void CamposCabecalho::habilita(bool on)
{
    for (const Campo &c : m_campos)
        c.memo ? c.memo->setReadOnly(!on) : c.linha->setReadOnly(!on);
}

} // namespace ordersui
