// TRetConsReciDFe: the answer to the query of a batch receipt (retConsReciNFe and its CT-e and
// MDF-e kin): the batch status and, once processed, one protocol per document.
#pragma once

#include "documents/dfe/Leitor.h"
#include "documents/model/ListaNFe.h"
#include "documents/dfe/Tipos.h"

#include <QDateTime>
#include <QString>

namespace docfiscal {

class TProtDFeCollectionItem {
public:
    QString Id;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    QString chDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    // The whole protocol element as the answer holds it.
    QString XMLprotDFe;
    int cMSg = 0;
    QString xMsg;
};

using TProtDFeCollection = TListaNFe<TProtDFeCollectionItem>;

class TRetConsReciDFe {
public:
    // "NFe", "CTe" or "MDFe": names the root ("retConsReci" + tag), the protocols ("prot" + tag)
    // and the key ("ch" + tag).
    explicit TRetConsReciDFe(const QString &tagDocumento);

    // The caller puts the answer in Leitor.Arquivo.
    dfe::TLeitor Leitor;
    QString versao;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    QString nRec;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    int cMsg = 0;
    QString xMsg;
    TProtDFeCollection ProtDFe;

    // False when the answer is malformed or has no "retConsReci" + tag element. The protocols are
    // read only for cStat 104; the list is emptied first, so one object may read answer after answer.
    bool LerXML();

private:
    QString m_tag;
};

} // namespace docfiscal
