// TRetConsSitNFe: the reader of the answer to the protocol query of one NF-e or NFC-e
// (retConsSitNFe): its state, authorisation protocol, old-style cancellation and events.
#pragma once

#include "documents/model/ListaNFe.h"
#include "documents/dfe/ProcDFe.h"
#include "documents/nfe/RetEventoNFe.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace nfe {

// The cancellation of a document cancelled the old way (infCanc).
class TRetCancNFe {
public:
    // Never filled by the reader.
    QString versao;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString chNFE;
    QDateTime dhRecbto;
    QString nProt;
};

class TRetEventoNFeCollectionItem {
public:
    TRetEventoNFe RetEventoNFe;
};
using TRetEventoNFeCollection = docfiscal::TListaNFe<TRetEventoNFeCollectionItem>;

class TRetConsSitNFe {
public:
    // The layout version, kept as the version of protNFe.
    explicit TRetConsSitNFe(const QString &versaoLayout = QStringLiteral("4.00"));

    QString versao;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    QString chNfe;
    // The authorisation protocol (wrapper of an authorised NF-e).
    dfe::TProcDFe protNFe;
    TRetCancNFe retCancNFe;
    QString nRec;
    // The whole protNFe element of the answer.
    QString XMLprotNFe;
    // The events; null until the first read, made anew by every read.
    std::unique_ptr<TRetEventoNFeCollection> procEventoNFe;
    // The answer, set before LerXml.
    QString XmlRetorno;

    // False for an empty, unparsable or rootless answer, or when an event could not be read
    // (the fields read so far stay); never throws.
    bool LerXml();
};

} // namespace nfe
