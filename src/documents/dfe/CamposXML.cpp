// Typed reads of the fields that the document readers and their field tables share.
#include "documents/dfe/CamposXML.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/ValorCampo.h"

namespace dfe {

QString LerTexto(TLeitor &leitor, const QString &tag)
{
    return leitor.rCampo(tcStr, tag).toString();
}

QString LerBruto(TLeitor &leitor, const QString &tag)
{
    return leitor.rCampo(tcEsp, tag).toString();
}

int LerInteiro(TLeitor &leitor, const QString &tag)
{
    // Lenient like every numeric tag: what is not a digit is dropped, and a number too large for
    // the field reads as 0 instead of wrapping around.
    int direto = 0;
    if (leitor.rInteiroDigitos(tag, direto))
        return direto;
    bool ok = false;
    const int valor = SomenteNumeros(LerBruto(leitor, tag)).toInt(&ok);
    return ok ? valor : 0;
}

base::Currency LerMoeda(TLeitor &leitor, const QString &tag)
{
    // From the text straight to fixed point: a double in between could change the last decimal.
    QString canonico;
    base::Currency valor;
    if (leitor.rMoeda(tag, valor))
        return valor;
    if (NumeroDeTexto(LerBruto(leitor, tag), canonico))
        base::Currency::tryParse(ArredondarDecimal(canonico, base::Currency::kDecimals), valor);
    return valor;
}

double LerReal(TLeitor &leitor, const QString &tag)
{
    double direto = 0;
    if (leitor.rReal(tag, direto))
        return direto;
    QString canonico;
    return NumeroDeTexto(LerBruto(leitor, tag), canonico) ? canonico.toDouble() : 0.0;
}

QDateTime LerData(TLeitor &leitor, const QString &tag)
{
    const QDate dia = leitor.rCampo(tcDat, tag).toDate();
    return dia.isValid() ? QDateTime(dia, QTime(0, 0)) : QDateTime();
}

QDateTime LerDataHora(TLeitor &leitor, const QString &tag)
{
    return leitor.rCampo(tcDatHor, tag).toDateTime();
}

QDateTime LerHora(TLeitor &leitor, const QString &tag)
{
    // A time alone is that time on the day the fiscal layer counts as empty.
    const QTime t = leitor.rCampo(tcHor, tag).toTime();
    return QDateTime(DataNula(), t.isValid() ? t : QTime(0, 0));
}

} // namespace dfe
