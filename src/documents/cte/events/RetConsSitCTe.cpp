// Reader of the CT-e protocol-query answer.
#include "documents/cte/events/RetConsSitCTe.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/RetEnvDFe.h"

#include <exception>

using namespace dfe;

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// Judged on the answer's own cStat, not on the protocol's: with 101, 151 or 155 LerXml takes
// infCanc, with 100 it leaves that group unread even when the answer carries one.
bool cancelada(int cStat)
{
    return cStat == 101 || cStat == 151 || cStat == 155;
}

void lerProtocolo(const TDAZuXmlNode *inf, TProcDFe &prot)
{
    bool ok = false;
    prot.tpAmb = StrToDAZuTipoAmbiente(ok, LerTexto(inf, u"tpAmb"_s));
    prot.verAplic = LerTexto(inf, u"verAplic"_s);
    prot.chDFe = LerTexto(inf, u"chCTe"_s);
    prot.dhRecbto = LerDataHora(inf, u"dhRecbto"_s);
    prot.nProt = LerTexto(inf, u"nProt"_s);
    prot.digVal = LerTexto(inf, u"digVal"_s);
    prot.cStat = LerInteiro(inf, u"cStat"_s);
    prot.xMotivo = LerTexto(inf, u"xMotivo"_s);
}

void lerCancelamento(const TDAZuXmlNode *inf, TRetCancCTe &canc)
{
    canc.tpAmb = LerTipoAmbiente(inf);
    canc.verAplic = LerTexto(inf, u"verAplic"_s);
    canc.cStat = LerInteiro(inf, u"cStat"_s);
    canc.xMotivo = LerTexto(inf, u"xMotivo"_s);
    canc.cUF = LerInteiro(inf, u"cUF"_s);
    canc.chCTe = LerTexto(inf, u"chCTe"_s);
    canc.dhRecbto = LerDataHora(inf, u"dhRecbto"_s);
    canc.nProt = LerTexto(inf, u"nProt"_s);
}

} // namespace

// Versao goes to protCTe alone; the member versao stays empty until LerXml takes it from the
// root's attribute.
TRetConsSitCTe::TRetConsSitCTe(const QString &Versao)
    : protCTe(Versao, u"xmlns=\"http://www.portalfiscal.inf.br/cte\""_s, u"cteProc"_s, u"CTe"_s,
              {u"CTe"_s, u"CTe"_s, u"Numero da chave do CTe"_s, true})
{
}

bool TRetConsSitCTe::LerXml()
{
    TDAZuXmlDocument doc;
    if (!docfiscal::CarregarRetorno(doc, XmlRetorno))
        return false;
    try {
        const TDAZuXmlNode *raiz = doc.Root();
        versao = LerConteudoAtributo(raiz, u"versao"_s);
        verAplic = LerTexto(raiz, u"verAplic"_s);
        tpAmb = LerTipoAmbiente(raiz);
        cUF = LerInteiro(raiz, u"cUF"_s);
        nRec = LerTexto(raiz, u"nRec"_s);
        cStat = LerInteiro(raiz, u"cStat"_s);
        xMotivo = LerTexto(raiz, u"xMotivo"_s);
        dhRecbto = LerDataHora(raiz, u"dhRecbto"_s);
        chCTe = LerTexto(raiz, u"chCTe"_s);

        if (const TDAZuXmlNode *prot = FilhoPorNome(raiz, u"protCTe"_s)) {
            // Kept before infProt is looked for, so the element's text is there even when it has
            // no infProt to read.
            XMLprotCTe = QString::fromUtf8(XmlDoNo(prot));
            if (const TDAZuXmlNode *inf = FilhoPorNome(prot, u"infProt"_s)) {
                lerProtocolo(inf, protCTe);
                // The layout puts the authority's message beside infProt; older answers inside it.
                const TDAZuXmlNode *fisco = FilhoPorNome(inf, u"infFisco"_s);
                if (!fisco)
                    fisco = FilhoPorNome(prot, u"infFisco"_s);
                if (fisco) {
                    protCTe.cMsg = LerInteiro(fisco, u"cMsg"_s);
                    protCTe.xMsg = LerTexto(fisco, u"xMsg"_s);
                }
            }
        }
        // Cleared ahead of the test because a cStat above 0 is the mark of a cancellation: an
        // object read twice would otherwise still report the first answer's. The group's other
        // fields are not cleared here and count only together with that mark.
        retCancCTe.cStat = 0;
        const TDAZuXmlNode *canc = FilhoPorNome(raiz, u"infCanc"_s);
        if (canc && cancelada(cStat))
            lerCancelamento(canc, retCancCTe);

        // Replaced only once the text has parsed, so the events of an earlier read survive an
        // unusable answer and do not mix with the new ones.
        procEventoCTe = std::make_unique<TRetEventoCTeCollection>();
        bool eventosLidos = true;
        for (const TDAZuXmlNode *proc : FilhosPorNome(raiz, u"procEventoCTe"_s)) {
            TRetEventoCTe &evento = procEventoCTe->New()->RetEventoCTe;
            // The event reader works on text, so each element is turned back into text and parsed
            // again as a document of its own.
            evento.XmlRetorno = QString::fromUtf8(XmlDoNo(proc));
            evento.XML = evento.XmlRetorno;
            // LerXml stands left of the && so that it runs even after a failure: of three events
            // with a bad second one, the third is still read and the result is false.
            eventosLidos = evento.LerXml() && eventosLidos;
        }
        return eventosLidos;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace cte
