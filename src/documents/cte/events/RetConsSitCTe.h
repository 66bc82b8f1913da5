// TRetConsSitCTe: the reader of the answer to the protocol query of one CT-e (retConsSitCTe): its
// state, authorisation protocol, cancellation data and events.
#pragma once

#include "documents/cte/events/RetEventoCTe.h"
#include "documents/dfe/ProcDFe.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace cte {

// The cancellation data of a document cancelled the old way (infCanc).
class TRetCancCTe {
public:
    // Never filled by the reader.
    QString versao;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString chCTe;
    QDateTime dhRecbto;
    QString nProt;
};

class TRetEventoCTeCollectionItem {
public:
    TRetEventoCTe RetEventoCTe;
};
using TRetEventoCTeCollection = TDAZuObjectList<TRetEventoCTeCollectionItem>;

class TRetConsSitCTe {
public:
    // The layout version, kept as the version of protCTe.
    explicit TRetConsSitCTe(const QString &Versao = QStringLiteral("4.00"));

    QString versao;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    QString chCTe;
    // The authorisation protocol, read whenever the answer has one (a denial carries its own).
    dfe::TProcDFe protCTe;
    // cStat above 0 tells that cancellation data were found.
    TRetCancCTe retCancCTe;
    QString nRec;
    // The whole protCTe element of the answer.
    QString XMLprotCTe;
    // The events; null until a read gets past the parsing, made anew by every read.
    std::unique_ptr<TRetEventoCTeCollection> procEventoCTe;
    // The answer, set before LerXml.
    QString XmlRetorno;

    // False for an empty, unparsable or rootless answer, or when an event could not be read
    // (the fields read so far stay); never throws.
    bool LerXml();
};

} // namespace cte
