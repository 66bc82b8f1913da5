// TRetInfEvento: the tax authority's answer to one NF-e/NFC-e event, and the list that owns them.
#pragma once

#include "documents/model/ListaNFe.h"
#include "documents/dfe/Tipos.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace docfiscal {

class TRetInfEvento {
public:
    QString Id;
    // Path of the authorised-event file, set when the event service saves one.
    QString NomeArquivo;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    int cOrgao = 0;
    // 135, 136 and 155 mean registered.
    int cStat = 0;
    QString xMotivo;
    QString chNFe;
    dfe::TpcnTpEvento tpEvento = dfe::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    // The recipient's CNPJ, or its CPF when the answer has no CNPJ.
    QString CNPJDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    QDateTime dhRegEvento;
    QString nProt;
    // The pending access keys (ChavePend) the answer lists.
    QStringList chNFePend;
    // The answer's infEvento element; the event service replaces it with the authorised-event text.
    QString XML;

    void Assign(const TRetInfEvento &Source) { *this = Source; }
};

class TRetInfEventoCollectionItem {
public:
    TRetInfEvento RetInfEvento;
    void Assign(const TRetInfEventoCollectionItem &Source) { *this = Source; }
};

using TRetInfEventoCollection = TListaNFe<TRetInfEventoCollectionItem>;

} // namespace docfiscal
