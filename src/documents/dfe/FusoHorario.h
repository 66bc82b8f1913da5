// The UTC offset that the fiscal documents' date-times carry ("-03:00"): the computer's own, a
// fixed text from the settings, or the offset of the issuer's state at that moment.
#pragma once

#include <QDateTime>
#include <QString>

namespace dfe {

enum TTimeZoneModoDeteccao : int { tzSistema, tzPCN, tzManual };

class TTimeZoneConf {
public:
    TTimeZoneModoDeteccao ModoDeteccao = tzSistema;
    // The fixed offset of tzManual, such as "-03:00".
    QString TimeZoneStr;
};

// The process-wide setting the document list copies from its settings before it writes.
TTimeZoneConf &TimeZoneConfNFe();

// The offset by the setting: tzSistema the computer's offset at that moment, tzManual the fixed
// text, tzPCN the state's own (-05:00 AC; -04:00 AM, RR, RO, MT, MS; -03:00 elsewhere; one hour
// less in the summer-time periods before 2019 for MT, MS, GO, MG, ES, RJ, SP, PR, SC, RS, DF).
QString GetUTC(const QString &UF, const QDateTime &dataHora);
// The offset of the state by the rule of tzPCN, whatever the setting.
QString GetUTCDaUF(const QString &UF, const QDateTime &dataHora);
// "yyyy-MM-ddThh:mm:ss" followed by the offset of GetUTC.
QString DataHoraComFuso(const QDateTime &dataHora, const QString &UF);

} // namespace dfe
