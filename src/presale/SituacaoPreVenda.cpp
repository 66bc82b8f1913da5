// Ticket status texts and colours.
#include "presale/SituacaoPreVenda.h"

namespace presale {

// Translates a ticket's SITUACAO letter into display text, once as an SQL expression and once in
// C++, and picks its row colour. The two text mappings are separate copies, so a new letter must
// go into both; without its own colour test it falls through to black, as X does.
QString statusSql()
{
    return QStringLiteral("case M.SITUACAO when 'X' then 'ABERTA' when 'F' then 'FINALIZADA' when 'C' then 'CANCELADA' "
                          "when 'I' then 'IMPORTADA' else 'NÃO IDENTIFICADO' end STATUS");
}

QString statusTexto(const QString &situacao)
{
    if (situacao == QLatin1String("X"))
        return QStringLiteral("ABERTA");
    if (situacao == QLatin1String("F"))
        return QStringLiteral("FINALIZADA");
    if (situacao == QLatin1String("C"))
        return QStringLiteral("CANCELADA");
    if (situacao == QLatin1String("I"))
        return QStringLiteral("IMPORTADA");
    return QStringLiteral("NÃO IDENTIFICADO");
}

Qt::GlobalColor corSituacao(const QString &situacao)
{
    if (situacao == QLatin1String("F"))
        return Qt::darkGreen;
    if (situacao == QLatin1String("C"))
        return Qt::red;
    if (situacao == QLatin1String("I"))
        return Qt::darkRed;
    return Qt::black;
}

} // namespace presale
