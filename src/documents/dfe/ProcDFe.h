// TProcDFe: the authorised-document wrapper of any document kind (nfeProc, cteProc, mdfeProc):
// the signed document followed by the authority's protocol, from two texts, from the document
// file with a receipt-query or protocol-query answer, or from the protocol fields held here.
#pragma once

#include "documents/dfe/DAZuXmlWriter.h"
#include "documents/dfe/Gerador.h"

#include <QDateTime>
#include <QString>

namespace dfe {

// What the kinds' protocols and alerts differ in; the rest of the wrapper is shared.
struct TFormaProtocolo {
    // prot<tag>, ch<tag> and the key's Id prefix: "NFe", "CTe", "MDFe" (a CT-e keeps "CTe"
    // whatever its root).
    QString tag;
    // The document's tag and description in the alerts: "NFE", "CTe", "MDFe".
    QString tagAlerta;
    // The missing key's description: "Numero da chave da NFe", "Numero da chave do CTe", ...
    QString descricaoChave;
    // CT-e and MDF-e carry the authority's message in infFisco after infProt; the NF-e inside it.
    bool mensagemEmInfFisco = false;
};

class TProcDFe {
public:
    // For NF-e: the layout version, "xmlns=\"http://www.portalfiscal.inf.br/nfe\"", "nfeProc",
    // "NFe" and the NF-e's form of protocol.
    TProcDFe(const QString &versao, const QString &atributoNamespace, const QString &tagGrupo,
             const QString &tagDocumento, const TFormaProtocolo &forma);
    // The form named after the document's tag ("prot" + tag, "Numero da chave do " + tag).
    TProcDFe(const QString &versao, const QString &atributoNamespace, const QString &tagGrupo,
             const QString &tagDocumento);
    virtual ~TProcDFe() = default;
    TProcDFe(const TProcDFe &) = default;
    TProcDFe &operator=(const TProcDFe &) = default;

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

protected:
    // The wrapper's element and the document's root it holds: fixed for most kinds; a CT-e
    // chooses them by the key's model and the root found in XML_DFe.
    struct TRaiz {
        QString grupo, tag;
    };
    virtual TRaiz raizDoDocumento() const;
    const TFormaProtocolo &forma() const { return m_forma; }

private:
    void reunirPartes();
    QString protocoloDosCampos() const;
    QString protocoloDoRecibo();
    QString protocoloDaSituacao();
    QString mensagemDoFisco(const QString &cMsgXml, const QString &xMsgXml) const;
    QString chaveDoTexto(const QString &documento) const;
    void alerta(const QString &id, const QString &tag, const QString &descricao, const QString &mensagem);

    QString m_versao, m_namespace, m_grupo, m_tag;
    TFormaProtocolo m_forma;
};

} // namespace dfe
