// TNFeR: reads the XML of one NF-e or NFC-e, bare or inside nfeProc, back into a TNFe.
#pragma once

#include "documents/model/Leitor.h"
#include "documents/model/NFe.h"

class TNFeR {
public:
    // The model is filled in place and is not owned.
    explicit TNFeR(TNFe &AOwner);

    // The caller puts the XML text here before LerXml.
    TLeitor Leitor;
    TNFe &NFe;

    // Reads Leitor.Arquivo into NFe. Throws base::Error (Portuguese text) on a document it cannot
    // read; returns true otherwise.
    bool LerXml();

private:
    void lerIde();
    void lerNFref();
    void lerEmit();
    void lerAvulsa();
    void lerDest();
    void lerLocais();
    void lerAutXML();
    void lerItens();
    void lerItem(TDetCollectionItem &item);
    void lerProd(TDetCollectionItem &item);
    void lerImposto(TDetCollectionItem &item);
    void lerICMS(TDetCollectionItem &item);
    void lerIPI(TDetCollectionItem &item);
    void lerPISCOFINS(TDetCollectionItem &item);
    void lerISSQN(TDetCollectionItem &item);
    void lerTotal();
    void lerTransp();
    void lerCobr();
    void lerPag();
    void lerInfAdic();
    void lerFechamento();
    void lerSignature();
    void lerAgropecuario();
    void lerProtNFe();

    QChar m_aspas = QLatin1Char('"');
    double m_versao = 0;
};
