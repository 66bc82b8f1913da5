// Fixed-width field writing and reading for the CNAB lines.
#include "platform/boleto/Registro.h"

#include "platform/base/Error.h"
#include "platform/base/Text.h"

namespace boleto {

void Registro::put(int posicao, int tamanho, const QString &texto)
{
    Q_ASSERT(posicao >= 1 && posicao - 1 + tamanho <= m_linha.size() && texto.size() == tamanho);
    m_linha.replace(posicao - 1, tamanho, texto);
}

Registro &Registro::alfa(int posicao, int tamanho, const QString &texto)
{
    QString t = base::upperCase(base::removeAccents(texto.simplified()));
    // The files are plain ASCII: anything else the banks' readers would refuse becomes a blank.
    for (QChar &c : t) {
        if (c.unicode() < 32 || c.unicode() > 126)
            c = u' ';
    }
    put(posicao, tamanho, base::padRight(t, tamanho));
    return *this;
}

Registro &Registro::fixo(int posicao, int tamanho, const QString &texto)
{
    put(posicao, tamanho, base::padRight(texto, tamanho));
    return *this;
}

Registro &Registro::num(int posicao, int tamanho, const QString &digitos, const QString &campo)
{
    const QString d = base::onlyDigits(digitos);
    if (d.size() > tamanho)
        throw base::Error(QStringLiteral("Campo %1 excede %2 dígitos: %3")
                              .arg(campo.isEmpty() ? QString::number(posicao) : campo).arg(tamanho).arg(digitos));
    put(posicao, tamanho, d.rightJustified(tamanho, u'0'));
    return *this;
}

Registro &Registro::num(int posicao, int tamanho, qint64 valor, const QString &campo)
{
    return num(posicao, tamanho, QString::number(valor), campo);
}

Registro &Registro::valor(int posicao, int tamanho, const base::Currency &v, int decimais)
{
    qint64 raw = v.abs().round(decimais).raw();
    for (int i = decimais; i < base::Currency::kDecimals; ++i)
        raw /= 10;
    return num(posicao, tamanho, raw, QStringLiteral("valor na posição %1").arg(posicao));
}

Registro &Registro::data(int posicao, int tamanho, const QDate &d)
{
    const QString f = tamanho == 6 ? QStringLiteral("ddMMyy") : QStringLiteral("ddMMyyyy");
    put(posicao, tamanho, d.isValid() ? d.toString(f) : QString(tamanho, u'0'));
    return *this;
}

QString Campos::texto(int posicao, int tamanho) const
{
    return m_linha.mid(posicao - 1, tamanho).trimmed();
}

qint64 Campos::num(int posicao, int tamanho) const
{
    return texto(posicao, tamanho).toLongLong();
}

base::Currency Campos::valor(int posicao, int tamanho, int decimais) const
{
    qint64 raw = num(posicao, tamanho);
    for (int i = decimais; i < base::Currency::kDecimals; ++i)
        raw *= 10;
    return base::Currency::fromRaw(raw);
}

QDate Campos::data(int posicao, int tamanho) const
{
    const QString t = texto(posicao, tamanho);
    if (t.isEmpty() || t.toLongLong() == 0)
        return {};
    if (tamanho == 6) {
        const QDate d = QDate::fromString(t, QStringLiteral("ddMMyy"));
        // Two-digit years are of this century: the files are recent by nature.
        return d.isValid() ? d.addYears(d.year() < 2000 ? 100 : 0) : d;
    }
    return QDate::fromString(t, QStringLiteral("ddMMyyyy"));
}

} // namespace boleto
