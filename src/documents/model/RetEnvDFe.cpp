// Reader of the batch-submission answer.
#include "documents/model/RetEnvDFe.h"

#include "platform/base/Error.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

bool CarregarRetorno(TDAZuXmlDocument &doc, const QString &xml)
{
    if (xml.trimmed().isEmpty())
        return false;
    try {
        doc.CarregarDeTexto(xml.toUtf8());
    } catch (const base::Error &) {
        return false; // a malformed answer is reported by the result, as for any reader
    }
    return doc.Root() != nullptr;
}

bool TretEnvDFe::LerXml()
{
    const QString xml = XmlRetorno;
    *this = TretEnvDFe{};
    XmlRetorno = xml;
    TDAZuXmlDocument doc;
    if (!CarregarRetorno(doc, XmlRetorno))
        return false;
    try {
        const TDAZuXmlNode *raiz = doc.Root();
        versao = LerConteudoAtributo(raiz, u"versao"_s);
        bool ok = false;
        tpAmb = StrToDAZuTipoAmbiente(ok, LerTexto(raiz, u"tpAmb"_s));
        cUF = LerInteiro(raiz, u"cUF"_s);
        verAplic = LerTexto(raiz, u"verAplic"_s);
        cStat = LerInteiro(raiz, u"cStat"_s);
        xMotivo = LerTexto(raiz, u"xMotivo"_s);
        if (const TDAZuXmlNode *rec = FilhoPorNome(raiz, u"infRec"_s)) {
            infRec.nRec = LerTexto(rec, u"nRec"_s);
            infRec.dhRecbto = LerDataHora(rec, u"dhRecbto"_s);
            infRec.tMed = LerInteiro(rec, u"tMed"_s);
        }
        // The NF-e 4.00 answer carries the receipt time beside infRec rather than inside it;
        // without this the batch's receipt time would always be empty.
        if (infRec.dhRecbto.isNull())
            infRec.dhRecbto = LerDataHora(raiz, u"dhRecbto"_s);
    } catch (const base::Error &) {
        return false;
    }
    return true;
}

} // namespace docfiscal
