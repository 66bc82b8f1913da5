// Fixed-width field writing and reading for the CNAB lines.
#include "platform/boleto/Registro.h"

#include "platform/base/Error.h"
#include "platform/base/Text.h"

#include <algorithm>

namespace boleto {

void Registro::put(int posicao, int tamanho, const QString &texto)
{
    Q_ASSERT(posicao >= 1 && posicao - 1 + tamanho <= m_linha.size() && texto.size() == tamanho);
    std::copy(texto.cbegin(), texto.cend(), m_linha.data() + posicao - 1);
}

Registro &Registro::alfa(int posicao, int tamanho, const QString &texto)
{
    Q_ASSERT(posicao >= 1 && posicao - 1 + tamanho <= m_linha.size());
    // Accents are taken off the texts that have them; plain ASCII (most of a file) goes straight in.
    const bool ascii = std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.unicode() < 128; });
    const QString limpo = ascii ? texto : base::removeAccents(texto);
    QChar *destino = m_linha.data() + posicao - 1;
    int escritos = 0;
    bool espaco = false;
    for (const QChar c : limpo) {
        if (escritos == tamanho)
            break;
        if (c.isSpace()) {
            espaco = escritos > 0;  // runs of blanks become one, leading ones none
            continue;
        }
        if (espaco) {
            destino[escritos++] = u' ';
            espaco = false;
            if (escritos == tamanho)
                break;
        }
        const QChar maiuscula = c.unicode() < 128 ? QChar(c.unicode() >= u'a' && c.unicode() <= u'z' ? c.unicode() - 32 : c.unicode())
                                                 : base::upperCase(QString(c)).at(0);
        // The files are plain ASCII: anything else the banks' readers would refuse becomes a blank.
        destino[escritos++] = (maiuscula.unicode() < 32 || maiuscula.unicode() > 126) ? u' ' : maiuscula;
    }
    for (int i = escritos; i < tamanho; ++i)
        destino[i] = u' ';
    return *this;
}

Registro &Registro::fixo(int posicao, int tamanho, const QString &texto)
{
    put(posicao, tamanho, base::padRight(texto, tamanho));
    return *this;
}

// The fields are written in place: a remittance has a hundred of them per title, and building a
// string for each one was most of the file's cost.
Registro &Registro::num(int posicao, int tamanho, const QString &digitos, const QString &campo)
{
    Q_ASSERT(posicao >= 1 && posicao - 1 + tamanho <= m_linha.size());
    QChar *destino = m_linha.data() + posicao - 1;
    int escritos = 0;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const QChar c = digitos.at(i);
        if (c < u'0' || c > u'9')
            continue;
        if (escritos == tamanho && c == u'0')
            continue;  // a zero on the left beyond the field
        if (escritos == tamanho)
            throw base::Error(QStringLiteral("Campo %1 excede %2 dígitos: %3")
                                  .arg(campo.isEmpty() ? QString::number(posicao) : campo).arg(tamanho).arg(digitos));
        destino[tamanho - 1 - escritos++] = c;
    }
    for (int i = 0; i < tamanho - escritos; ++i)
        destino[i] = u'0';
    return *this;
}

Registro &Registro::num(int posicao, int tamanho, qint64 valor, const QString &campo)
{
    Q_ASSERT(posicao >= 1 && posicao - 1 + tamanho <= m_linha.size() && valor >= 0);
    QChar *destino = m_linha.data() + posicao - 1;
    for (int i = tamanho - 1; i >= 0; --i, valor /= 10)
        destino[i] = QChar(u'0' + int(valor % 10));
    if (valor > 0)
        throw base::Error(QStringLiteral("Campo %1 excede %2 dígitos")
                              .arg(campo.isEmpty() ? QStringLiteral("na posição %1").arg(posicao) : campo).arg(tamanho));
    return *this;
}

QString caracteresInscricao(const QString &documento)
{
    QString out;
    for (const QChar c : documento) {
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
            out += c;
        else if (c >= u'a' && c <= u'z')
            out += c.toUpper();
    }
    return out;
}

Registro &Registro::inscricao(int posicao, int tamanho, const QString &documento, const QString &campo)
{
    const QString d = caracteresInscricao(documento);
    if (d.size() > tamanho)
        throw base::Error(QStringLiteral("Campo %1 excede %2 posições: %3").arg(campo).arg(tamanho).arg(documento));
    put(posicao, tamanho, d.rightJustified(tamanho, u'0'));
    return *this;
}

Registro &Registro::valor(int posicao, int tamanho, const base::Currency &v, int decimais)
{
    qint64 raw = v.abs().round(decimais).raw();
    for (int i = decimais; i < base::Currency::kDecimals; ++i)
        raw /= 10;
    return num(posicao, tamanho, raw);
}

Registro &Registro::data(int posicao, int tamanho, const QDate &d)
{
    if (!d.isValid())
        return num(posicao, tamanho, 0);
    num(posicao, 2, d.day()).num(posicao + 2, 2, d.month());
    return tamanho == 6 ? num(posicao + 4, 2, d.year() % 100) : num(posicao + 4, 4, d.year());
}

QString Campos::texto(int posicao, int tamanho) const
{
    return m_linha.mid(posicao - 1, tamanho).trimmed();
}

qint64 Campos::num(int posicao, int tamanho) const
{
    // Digits read in place, without a string per field: blanks count for nothing, anything else
    // makes the field 0 (not a number).
    qint64 v = 0;
    const qsizetype fim = std::min<qsizetype>(m_linha.size(), posicao - 1 + tamanho);
    for (qsizetype i = posicao - 1; i < fim; ++i) {
        const QChar c = m_linha.at(i);
        if (c == u' ')
            continue;
        if (c < u'0' || c > u'9')
            return 0;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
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
    if (num(posicao, tamanho) == 0)
        return {};
    const int dia = int(num(posicao, 2));
    const int mes = int(num(posicao + 2, 2));
    // Two-digit years are of this century: the files are recent by nature.
    const int ano = tamanho == 6 ? 2000 + int(num(posicao + 4, 2)) : int(num(posicao + 4, 4));
    return QDate(ano, mes, dia);  // invalid for a day or month out of range
}

} // namespace boleto
