// The shared status and receipt messages: fixed element order, no blanks between elements.
#include "documents/model/MensagensStatus.h"

#include "documents/dfe/DAZuXmlDocument.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/RetEnvDFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

// Builds the service status request and the receipt query, and reads the status answer into
// fields. The status request is joined as plain text, while the receipt query goes through
// Gerador, whose alerts decide its result. For the answer, the caller fills XmlRetorno and then
// calls LerXml. Both requests share one environment code: 1 for taProducao, 2 for any other value.
QString codigoAmbiente(dfe::TpcnTipoAmbiente tpAmb)
{
    return tpAmb == dfe::taProducao ? u"1"_s : u"2"_s;
}

} // namespace

TConsStatServ::TConsStatServ(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg,
                             bool AGerarcUF)
    : FVersao(AVersao), FNameSpace(ANameSpace), FtagGrupoMsg(AtagGrupoMsg), FGerarcUF(AGerarcUF)
{
}

QString TConsStatServ::GerarXML() const
{
    // Nothing is escaped here, so the texts given to the constructor must already be fit for XML.
    // With FGerarcUF set, a cUF of 35 gives <cUF>35</cUF>; without it the element is left out
    // altogether, not written as 0.
    return u"<consStatServ"_s + FtagGrupoMsg + u' ' + FNameSpace + u" versao=\""_s + FVersao + u"\">"_s +
           u"<tpAmb>"_s + codigoAmbiente(tpAmb) + u"</tpAmb>"_s +
           (FGerarcUF ? u"<cUF>"_s + QString::number(cUF) + u"</cUF>"_s : QString()) +
           u"<xServ>STATUS</xServ>"_s + u"</consStatServ"_s + FtagGrupoMsg + u'>';
}

QString TConsStatServ::ObterNomeArquivo() const
{
    // The name comes from the clock to the second, so two calls within the same second return the
    // same name.
    return base::Clock::now().toString(u"yyyyMMddHHmmss"_s) + u"-ped-sta.xml"_s;
}

bool TRetConsStatServ::LerXml()
{
    // The raw answer and the group tag are saved first because the reset below replaces the whole
    // object, both included. The reset keeps values of an earlier answer from surviving in a
    // reused object, even when this read fails.
    const QString xml = XmlRetorno;
    const QString grupo = FtagGrupoMsg;
    *this = TRetConsStatServ(grupo);
    XmlRetorno = xml;
    dfe::TDAZuXmlDocument doc;
    if (xml.trimmed().isEmpty())
        return false;
    try {
        doc.CarregarDeTexto(xml.toUtf8());
    } catch (const base::Error &) {
        return false;
    }
    const dfe::TDAZuXmlNode *raiz = doc.Root();
    if (!raiz)
        return true;
    try {
        versao = dfe::LerConteudoAtributo(raiz, u"versao"_s);
        bool ok = false;
        tpAmb = dfe::StrToDAZuTipoAmbiente(ok, dfe::LerTexto(raiz, u"tpAmb"_s));
        verAplic = dfe::LerTexto(raiz, u"verAplic"_s);
        cStat = dfe::LerInteiro(raiz, u"cStat"_s);
        xMotivo = dfe::LerTexto(raiz, u"xMotivo"_s);
        cUF = dfe::LerInteiro(raiz, u"cUF"_s);
        dhRecbto = dfe::LerDataHora(raiz, u"dhRecbto"_s);
        tMed = dfe::LerInteiro(raiz, u"tMed"_s);
        dhRetorno = dfe::LerDataHora(raiz, u"dhRetorno"_s);
        xObs = dfe::LerTexto(raiz, u"xObs"_s);
    } catch (const base::Error &) {
        // Fields are filled in order, so those read before the exception keep their new values
        // although the result is false.
        return false;
    }
    return true;
}

TConsReciDFe::TConsReciDFe(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg)
    : FVersao(AVersao), FNameSpace(ANameSpace), FtagGrupoMsg(AtagGrupoMsg)
{
}

bool TConsReciDFe::GerarXML()
{
    // Text, alerts and path start afresh, so a second call neither appends to the first request
    // nor fails on its alerts.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.ReiniciarCaminho();
    Gerador.wGrupo(u"consReci"_s + FtagGrupoMsg + u' ' + FNameSpace + u" versao=\""_s + FVersao + u'"');
    Gerador.wCampo(dfe::tcStr, u"BP03"_s, u"tpAmb"_s, 1, 1, 1, codigoAmbiente(tpAmb),
                   u"Identificação do Ambiente"_s);
    Gerador.wCampo(dfe::tcEsp, u"BP04"_s, u"nRec"_s, 15, 15, 1, nRec, u"Numero do recibo"_s);
    // The leading slash closes the group: same name and group tag as the opening, without the
    // attributes.
    Gerador.wGrupo(u"/consReci"_s + FtagGrupoMsg);
    return Gerador.ListaDeAlertas.isEmpty();
}

QString TConsReciDFe::ObterNomeArquivo() const
{
    // Depends on nRec alone, so the same receipt gives the same name each time.
    return dfe::SomenteNumeros(nRec) + u"-ped-rec.xml"_s;
}

} // namespace docfiscal
