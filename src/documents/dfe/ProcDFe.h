// TProcDFe: the authorised-document wrapper of any document kind (nfeProc, cteProc, mdfeProc):
// the signed document followed by the authority's protocol, from two texts, from the document
// file with a receipt-query or protocol-query answer, or from the protocol fields held here.
#pragma once

#include "documents/dfe/DAZuXmlWriter.h"
#include "documents/dfe/Gerador.h"

#include <QDateTime>
#include <QString>

namespace dfe {

class TProcDFe {
public:
    // For NF-e: the layout version, "xmlns=\"http://www.portalfiscal.inf.br/nfe\"", "nfeProc", "NFe".
    TProcDFe(const QString &versao, const QString &atributoNamespace, const QString &tagGrupo,
             const QString &tagDocumento);

    // Holds the built wrapper (ArquivoFormatoXML) and the alerts.
    TGerador Gerador;
    QString PathDFe;
    QString PathRetConsReciDFe;
    QString PathRetConsSitDFe;
    QString Id;
    TDAZuTipoAmbiente tpAmb = TDAZuTipoAmbiente::taProducao;
    QString verAplic;
    QString chDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    QString XML_DFe;
    QString XML_prot;

    // Copies everything but the construction values and Gerador.
    void Assign(const TProcDFe &Source);
    // Builds the wrapper into Gerador.ArquivoFormatoXML (emptied first). With both texts empty it
    // first gathers them (and keeps them for the next call). True only when a wrapper was built;
    // otherwise false with the reason among the alerts, never an exception.
    bool GerarXML();

private:
    void reunirPartes();
    QString protocoloDosCampos() const;
    QString protocoloDoRecibo();
    QString protocoloDaSituacao();
    void alerta(const QString &tag, const QString &descricao, const QString &mensagem);

    QString m_versao, m_namespace, m_grupo, m_tag;
};

} // namespace dfe
