// UTC offsets of the Brazilian states for the NF-e date-times.
#include "documents/dfe/FusoHorario.h"

#include <QTimeZone>

namespace dfe {

using namespace Qt::StringLiterals;

namespace {

QString textoDoDeslocamento(int segundos)
{
    const QChar sinal = segundos < 0 ? u'-' : u'+';
    const int minutos = qAbs(segundos) / 60;
    return QStringLiteral("%1%2:%3").arg(sinal).arg(minutos / 60, 2, 10, QChar(u'0')).arg(minutos % 60, 2, 10, QChar(u'0'));
}

// Whether the summer time of the south, south-east and centre-west was in force at that local
// moment; the last period ended in February 2019. The time-zone database holds the periods.
bool horarioDeVerao(const QDateTime &dataHora)
{
    if (dataHora.date().year() > 2019)
        return false;
    static const QTimeZone saoPaulo(QByteArrayLiteral("America/Sao_Paulo"));
    if (!saoPaulo.isValid())
        return false;
    return QDateTime(dataHora.date(), dataHora.time(), saoPaulo).isDaylightTime();
}

} // namespace

TTimeZoneConf &TimeZoneConfNFe()
{
    static TTimeZoneConf conf;
    return conf;
}

QString GetUTCDaUF(const QString &UF, const QDateTime &dataHora)
{
    static const QStringList menos4 = {u"AM"_s, u"RR"_s, u"RO"_s, u"MT"_s, u"MS"_s};
    static const QStringList comVerao = {u"MT"_s, u"MS"_s, u"GO"_s, u"MG"_s, u"ES"_s, u"RJ"_s,
                                         u"SP"_s, u"PR"_s, u"SC"_s, u"RS"_s, u"DF"_s};
    const QString uf = UF.trimmed().toUpper();
    int horas = uf == u"AC" ? -5 : menos4.contains(uf) ? -4 : -3;
    if (comVerao.contains(uf) && horarioDeVerao(dataHora))
        ++horas;
    return textoDoDeslocamento(horas * 3600);
}

QString GetUTC(const QString &UF, const QDateTime &dataHora)
{
    const TTimeZoneConf &conf = TimeZoneConfNFe();
    switch (conf.ModoDeteccao) {
    case tzManual:
        return conf.TimeZoneStr;
    case tzPCN:
        return GetUTCDaUF(UF, dataHora);
    case tzSistema:
        break;
    }
    return textoDoDeslocamento(QDateTime(dataHora.date(), dataHora.time()).offsetFromUtc());
}

QString DataHoraComFuso(const QDateTime &dataHora, const QString &UF)
{
    return dataHora.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")) + GetUTC(UF, dataHora);
}

} // namespace dfe
