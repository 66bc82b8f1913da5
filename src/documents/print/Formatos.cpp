// pt-BR presentation of the fields the printed fiscal documents show.
#include "documents/print/Formatos.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "platform/base/Format.h"

namespace docprint {

// Turns raw document fields into the text shown on paper, with no state and no validation: the
// CNPJ/CPF and phone formatters go by length alone and return an unexpected length trimmed but
// otherwise untouched. Numbers and dates are delegated to the base formatting functions through
// masks built here. For example, 12345678000195 becomes 12.345.678/0001-95.
QString formatarCNPJCPF(const QString &documento)
{
    const QString d = documento.trimmed();
    if (d.size() == 14)
        return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12);
    if (d.size() == 11)
        return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9);
    return d;
}

QString formatarCEP(int cep)
{
    // Zero or less counts as no postcode and prints as nothing.
    if (cep <= 0)
        return {};
    // The integer has lost its leading zeros, so they are restored before the split: 1310100
    // becomes 01310-100.
    const QString d = QStringLiteral("%1").arg(cep, 8, 10, QLatin1Char('0'));
    return d.left(5) + u'-' + d.mid(5);
}

QString logradouro(const QString &xLgr, const QString &nro, const QString &xCpl)
{
    QString texto = xLgr;
    if (!nro.isEmpty())
        texto += QStringLiteral(", ") + nro;
    if (!xCpl.isEmpty())
        texto += u' ' + xCpl;
    return texto;
}

// The first two digits are the area code; the eleventh digit lengthens the group before the hyphen
// from four to five.
QString formatarFone(const QString &fone)
{
    const QString d = fone.trimmed();
    if (d.size() == 10)
        return QStringLiteral("(%1) %2-%3").arg(d.left(2), d.mid(2, 4), d.mid(6));
    if (d.size() == 11)
        return QStringLiteral("(%1) %2-%3").arg(d.left(2), d.mid(2, 5), d.mid(7));
    return d;
}

QString valor(const base::Currency &v, int casas)
{
    return base::formatFloat(QStringLiteral("#,##0.") + QString(casas, u'0'), v);
}

QString valor(double v, int casas)
{
    return base::formatFloat(QStringLiteral("#,##0.") + QString(casas, u'0'), v);
}

QString quantidade(double v, const QString &mascara, int casas)
{
    if (!mascara.isEmpty())
        return base::formatFloat(mascara, v);
    // '#' makes the decimals optional, unlike the '0' of valor(), which prints a fixed number of
    // them.
    return base::formatFloat(QStringLiteral("#,##0.") + QString(casas, u'#'), v);
}

QString dataHora(const QDateTime &d)
{
    // In these masks mm is the month and nn the minutes, unlike in Qt's own date formats.
    return base::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), d);
}

QString data(const QDateTime &d)
{
    return base::formatDateTime(QStringLiteral("dd/mm/yyyy"), d);
}

QString hora(const QDateTime &d)
{
    return base::formatDateTime(QStringLiteral("hh:nn:ss"), d);
}

QString numeroDocumento(int numero)
{
    return dfe::FormatarNumeroComPontos(QString::number(numero));
}

QString serieDocumento(int serie)
{
    // Three is a minimum width: 1 becomes 001, while 1234 stays whole.
    return QStringLiteral("%1").arg(serie, 3, 10, QLatin1Char('0'));
}

} // namespace docprint
