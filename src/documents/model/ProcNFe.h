// TProcNFe: the authorisation protocol of one NF-e/NFC-e and the builder of its authorised-document
// file (nfeProc: the signed NFe followed by its protNFe).
#pragma once

#include "documents/dfe/Gerador.h"
#include "documents/dfe/Tipos.h"

#include <QDateTime>
#include <QString>

namespace docfiscal {

class TProcNFe {
public:
    // Holds the built file and the alert list.
    dfe::TGerador Gerador;
    QString PathNFe;
    QString PathRetConsReciNFe;
    QString PathRetConsSitNFe;
    QString Id; // of infProt, as the authority wrote it
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    QString chNFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString Versao; // "4.00"
    int cMsg = 0;
    QString xMsg;
    QString XML_NFe;
    QString XML_prot;

    // Copies everything but Gerador.
    void Assign(const TProcNFe &Source);
    // Builds the file into Gerador.ArquivoFormatoXML (emptied first). With both texts empty it first
    // gathers them from PathNFe and a receipt or situation answer, or writes the protocol from the
    // fields. True only when the file was built; every problem is an alert, never an exception.
    bool GerarXML();

private:
    void reunirPartes();
    QString lerArquivoNFe();
    void protocoloDoRecibo();
    void protocoloDaSituacao();
    QString protocoloDosCampos() const;
    bool montarArquivo();
};

} // namespace docfiscal
