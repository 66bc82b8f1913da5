// TretEnvDFe: the answer to the submission of a batch of documents (retEnviNFe and its CT-e and
// MDF-e kin): status and, for an asynchronous batch, the receipt.
#pragma once

#include "documents/dfe/DAZuXmlWriter.h"

#include <QDateTime>
#include <QString>

namespace docfiscal {

class TInfRec {
public:
    QString nRec;
    QDateTime dhRecbto;
    int tMed = 0;
};

class TretEnvDFe {
public:
    QString versao;
    dfe::TDAZuTipoAmbiente tpAmb = dfe::TDAZuTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TInfRec infRec;
    // The answer, set by the caller before LerXml.
    QString XmlRetorno;

    // False for an empty or malformed answer or one without a root element; every field is read
    // anew, so nothing of an earlier answer remains.
    bool LerXml();
};

// Parses an answer into `doc`; false (nothing thrown) for an empty or malformed text or one
// without a root element.
bool CarregarRetorno(dfe::TDAZuXmlDocument &doc, const QString &xml);

} // namespace docfiscal
