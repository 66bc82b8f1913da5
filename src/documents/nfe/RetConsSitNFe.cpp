// Reader of the NF-e protocol-query answer.
#include "documents/nfe/RetConsSitNFe.h"

#include "documents/model/RetEnvDFe.h"
#include "platform/base/Error.h"

using namespace dfe;

namespace nfe {

using namespace Qt::StringLiterals;
using namespace docfiscal;

namespace {

// Fills TRetConsSitNFe from the answer about one note, working from the root element down. LerXml
// loads XmlRetorno, copies the root's fields, and then lets the root's cStat decide whether the
// protocol and the old-style cancellation are read. Events are read whatever the status: each goes
// as its own XML text to TRetEventoNFe::LerXml, and one failure makes the whole result false.
bool autorizada(int cStat)
{
    return cStat == 100 || cStat == 101 || cStat == 104 || cStat == 150 || cStat == 151 || cStat == 155;
}

// These codes are all accepted by autorizada too, so a cancelled note can give both records: 101
// with protNFe and infCanc present fills the protocol and the cancellation, while 100 fills only
// the protocol.
bool cancelada(int cStat)
{
    return cStat == 101 || cStat == 151 || cStat == 155;
}

void lerProtocolo(const TDAZuXmlNode *inf, TProcDFe &prot)
{
    bool ok = false;
    prot.tpAmb = StrToDAZuTipoAmbiente(ok, LerTexto(inf, u"tpAmb"_s));
    prot.verAplic = LerTexto(inf, u"verAplic"_s);
    prot.chDFe = LerTexto(inf, u"chNFe"_s);
    prot.dhRecbto = LerDataHora(inf, u"dhRecbto"_s);
    prot.nProt = LerTexto(inf, u"nProt"_s);
    prot.digVal = LerTexto(inf, u"digVal"_s);
    prot.cStat = LerInteiro(inf, u"cStat"_s);
    prot.xMotivo = LerTexto(inf, u"xMotivo"_s);
    prot.cMsg = LerInteiro(inf, u"cMsg"_s);
    prot.xMsg = LerTexto(inf, u"xMsg"_s);
}

void lerCancelamento(const TDAZuXmlNode *inf, TRetCancNFe &canc)
{
    canc.tpAmb = LerTipoAmbiente(inf);
    canc.verAplic = LerTexto(inf, u"verAplic"_s);
    canc.cStat = LerInteiro(inf, u"cStat"_s);
    canc.xMotivo = LerTexto(inf, u"xMotivo"_s);
    canc.cUF = LerInteiro(inf, u"cUF"_s);
    canc.chNFE = LerTexto(inf, u"chNFe"_s);
    canc.dhRecbto = LerDataHora(inf, u"dhRecbto"_s);
    canc.nProt = LerTexto(inf, u"nProt"_s);
}

} // namespace

TRetConsSitNFe::TRetConsSitNFe(const QString &versaoLayout)
    : protNFe(versaoLayout, u"xmlns=\"http://www.portalfiscal.inf.br/nfe\""_s, u"nfeProc"_s, u"NFe"_s,
               {u"NFe"_s, u"NFE"_s, u"Numero da chave da NFe"_s, false})
{
}

bool TRetConsSitNFe::LerXml()
{
    TDAZuXmlDocument doc;
    if (!CarregarRetorno(doc, XmlRetorno))
        return false;
    const TDAZuXmlNode *raiz = doc.Root();
    try {
        versao = LerConteudoAtributo(raiz, u"versao"_s);
        verAplic = LerTexto(raiz, u"verAplic"_s);
        tpAmb = LerTipoAmbiente(raiz);
        cUF = LerInteiro(raiz, u"cUF"_s);
        nRec = LerTexto(raiz, u"nRec"_s);
        cStat = LerInteiro(raiz, u"cStat"_s);
        xMotivo = LerTexto(raiz, u"xMotivo"_s);
        dhRecbto = LerDataHora(raiz, u"dhRecbto"_s);
        chNfe = LerTexto(raiz, u"chNFe"_s);

        const TDAZuXmlNode *prot = FilhoPorNome(raiz, u"protNFe"_s);
        if (autorizada(cStat) && prot) {
            XMLprotNFe = QString::fromUtf8(XmlDoNo(prot));
            if (const TDAZuXmlNode *inf = FilhoPorNome(prot, u"infProt"_s))
                lerProtocolo(inf, protNFe);
        }
        // Zero stands for no cancellation read. Without the reset, a reader used twice would still
        // show the status of an earlier cancellation.
        retCancNFe.cStat = 0;
        // The root's own infCanc, or the one of its retCancNFe (where the 4.00 answer puts it); never
        // one deeper down, such as a cancellation event's.
        const TDAZuXmlNode *canc = FilhoPorNome(raiz, u"infCanc"_s);
        if (!canc)
            canc = FilhoPorNome(FilhoPorNome(raiz, u"retCancNFe"_s), u"infCanc"_s);
        if (canc && cancelada(cStat))
            lerCancelamento(canc, retCancNFe);

        procEventoNFe = std::make_unique<TRetEventoNFeCollection>();
        bool eventosLidos = true;
        for (const TDAZuXmlNode *proc : FilhosPorNome(raiz, u"procEventoNFe"_s)) {
            TRetEventoNFe &evento = procEventoNFe->New()->RetEventoNFe;
            // The node is turned back into text because the event's reader parses XmlRetorno
            // itself, so this must be set before its LerXml. The entry is already in the
            // collection and stays there if that read fails.
            evento.XmlRetorno = QString::fromUtf8(XmlDoNo(proc));
            evento.XML = evento.XmlRetorno;
            // LerXml stands to the left of && so that it runs even after a failure: with a bad
            // first event and a good second one, both are attempted and the result is false.
            eventosLidos = evento.LerXml() && eventosLidos;
        }
        return eventosLidos;
    } catch (const base::Error &) {
        return false;
    }
}

} // namespace nfe
