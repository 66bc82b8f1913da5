// Reader of the receipt-query answer.
#include "documents/model/RetConsReciDFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/RetEnvDFe.h"
#include "platform/base/Error.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

TpcnTipoAmbiente ambiente(const TDAZuXmlNode *pai)
{
    // The converter needs the flag, but nothing looks at it: an unknown tpAmb does not make the
    // reading fail.
    bool ok = false;
    return StrToTipoAmbiente(ok, LerTexto(pai, u"tpAmb"_s));
}

} // namespace

TRetConsReciDFe::TRetConsReciDFe(const QString &tagDocumento) : m_tag(tagDocumento) {}

bool TRetConsReciDFe::LerXML()
{
    // The fields are reset one by one because Leitor holds the answer about to be read and m_tag
    // the document kind, and both must survive. A field added to the class needs its own reset
    // here, or it would carry over from the previous answer.
    ProtDFe.Clear();
    versao.clear();
    verAplic.clear();
    nRec.clear();
    xMotivo.clear();
    xMsg.clear();
    tpAmb = taProducao;
    cStat = cUF = cMsg = 0;
    TDAZuXmlDocument doc;
    if (!CarregarRetorno(doc, Leitor.Arquivo))
        return false;
    // The answer may come inside the service's envelope: the first such element counts.
    const TDAZuXmlNode *ret = DescendentePorNome(doc.Root(), u"retConsReci"_s + m_tag);
    if (!ret)
        return false;
    try {
        versao = LerConteudoAtributo(ret, u"versao"_s);
        tpAmb = ambiente(ret);
        verAplic = LerTexto(ret, u"verAplic"_s);
        nRec = LerTexto(ret, u"nRec"_s);
        cStat = LerInteiro(ret, u"cStat"_s);
        xMotivo = LerTexto(ret, u"xMotivo"_s);
        cUF = LerInteiro(ret, u"cUF"_s);
        cMsg = LerInteiro(ret, u"cMsg"_s);
        xMsg = LerTexto(ret, u"xMsg"_s);
        // True here means only that the answer was read. With a cStat of 105, for example, the
        // header fields are filled and ProtDFe is empty, so callers must check cStat before they
        // look for protocols.
        if (cStat != 104)
            return true;
        for (const TDAZuXmlNode *prot : FilhosPorNome(ret, u"prot"_s + m_tag)) {
            TProtDFeCollectionItem *item = ProtDFe.New();
            // The text is kept before infProt is looked for, so a protocol without it still yields
            // an item, with its XML and a cStat of 0.
            item->XMLprotDFe = QString::fromUtf8(XmlDoNo(prot));
            const TDAZuXmlNode *inf = FilhoPorNome(prot, u"infProt"_s);
            if (!inf)
                continue;
            item->Id = LerConteudoAtributo(inf, u"Id"_s);
            item->tpAmb = ambiente(inf);
            item->verAplic = LerTexto(inf, u"verAplic"_s);
            item->chDFe = LerTexto(inf, u"ch"_s + m_tag);
            item->dhRecbto = LerDataHora(inf, u"dhRecbto"_s);
            item->nProt = LerTexto(inf, u"nProt"_s);
            item->digVal = LerTexto(inf, u"digVal"_s);
            item->cStat = LerInteiro(inf, u"cStat"_s);
            item->xMotivo = LerTexto(inf, u"xMotivo"_s);
            item->cMSg = LerInteiro(inf, u"cMsg"_s);
            item->xMsg = LerTexto(inf, u"xMsg"_s);
        }
    } catch (const base::Error &) {
        // Protocols added before the failing one remain in ProtDFe; the false result is what marks
        // them as incomplete.
        return false;
    }
    return true;
}

} // namespace docfiscal
