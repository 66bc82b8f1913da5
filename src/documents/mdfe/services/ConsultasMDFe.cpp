// The MDF-e protocol and open-manifest queries and their answers.
#include "documents/mdfe/services/ConsultasMDFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/DAZuXmlWriter.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/RetEnvDFe.h"

using namespace dfe;

namespace mdfe {

using namespace Qt::StringLiterals;

namespace {

// The values go in as given; escaping only keeps a stray "<" or "&" from breaking the message.
QString texto(const QString &valor)
{
    return valor.toHtmlEscaped();
}

// Leaves the root element open on purpose: each caller appends its own fields and must write the
// closing tag itself. versao goes through texto because the caller sets it freely; raiz is a
// literal of this unit and goes in as it is.
QString abertura(const QString &raiz, const QString &versao, dfe::TpcnTipoAmbiente tpAmb)
{
    return u"<"_s + raiz + u" xmlns=\""_s + NamespaceMDFe() + u"\" versao=\""_s + texto(versao) + u"\"><tpAmb>"_s +
           TipoAmbienteToStr(tpAmb) + u"</tpAmb>"_s;
}

TpcnTipoAmbiente ambiente(const TDAZuXmlNode *pai)
{
    // The success flag is dropped, so whatever the conversion returns for an absent or unknown
    // tpAmb is what the answer object shows.
    bool ok = false;
    return StrToTipoAmbiente(ok, LerTexto(pai, u"tpAmb"_s));
}

// The status fields every answer's root holds.
template <typename R>
void lerCabecalho(const TDAZuXmlNode *raiz, R &r)
{
    // versao is an attribute of the root, while the other fields are child elements. R needs no
    // common base, only members with these names, which both answer classes declare.
    r.versao = LerConteudoAtributo(raiz, u"versao"_s);
    r.verAplic = LerTexto(raiz, u"verAplic"_s);
    r.tpAmb = ambiente(raiz);
    r.cUF = LerInteiro(raiz, u"cUF"_s);
    r.cStat = LerInteiro(raiz, u"cStat"_s);
    r.xMotivo = LerTexto(raiz, u"xMotivo"_s);
}

// The published answer schema lets protMDFe and procEventoMDFe wrap the group of the document's
// own version under the same name: the inner one is the group, when there is one.
const TDAZuXmlNode *grupoDaVersao(const TDAZuXmlNode *no)
{
    // For protMDFe > protMDFe > infProt the inner element is returned; for protMDFe > infProt the
    // node itself is.
    const TDAZuXmlNode *dentro = FilhoPorNome(no, NomeLocal(no));
    return dentro ? dentro : no;
}

void lerProtocolo(const TDAZuXmlNode *prot, TRetConsSitMDFe &r)
{
    // The unwrapping comes first so that XMLprotMDFe holds the document's own group. The services
    // later place that text beside the signed manifest, where a doubled wrapper would be wrong.
    prot = grupoDaVersao(prot);
    r.XMLprotMDFe = QString::fromUtf8(XmlDoNo(prot));
    // Without infProt the protocol keeps the values it was constructed with, and the callers judge
    // it by its own cStat and nProt.
    if (const TDAZuXmlNode *inf = FilhoPorNome(prot, u"infProt"_s)) {
        bool ok = false;
        TProcMDFe &p = r.protMDFe;
        p.tpAmb = StrToDAZuTipoAmbiente(ok, LerTexto(inf, u"tpAmb"_s));
        p.verAplic = LerTexto(inf, u"verAplic"_s);
        p.chDFe = LerTexto(inf, u"chMDFe"_s);
        p.dhRecbto = LerDataHora(inf, u"dhRecbto"_s);
        p.nProt = LerTexto(inf, u"nProt"_s);
        p.digVal = LerTexto(inf, u"digVal"_s);
        p.cStat = LerInteiro(inf, u"cStat"_s);
        p.xMotivo = LerTexto(inf, u"xMotivo"_s);
        if (const TDAZuXmlNode *fisco = FilhoPorNome(inf, u"infFisco"_s)) {
            p.cMsg = LerInteiro(fisco, u"cMsg"_s);
            p.xMsg = LerTexto(fisco, u"xMsg"_s);
        }
    }
    // procInfraSA is looked up beside infProt, not inside it, and is optional.
    if (const TDAZuXmlNode *infra = FilhoPorNome(prot, u"procInfraSA"_s)) {
        r.procInfraSA.nProtDTe = LerTexto(infra, u"nProtDTe"_s);
        r.procInfraSA.dhProt = LerDataHora(infra, u"dhProt"_s);
    }
}

} // namespace

QString TConsSitMDFe::GerarXML() const
{
    // The key is escaped but not reduced to digits, so a caller that may hold a formatted key must
    // strip it first, as TMDFeConsulta::SetMDFeChave does.
    return abertura(u"consSitMDFe"_s, Versao, tpAmb) + u"<xServ>CONSULTAR</xServ><chMDFe>"_s + texto(chMDFe) +
           u"</chMDFe></consSitMDFe>"_s;
}

QString TConsSitMDFe::ObterNomeArquivo() const
{
    return SomenteNumeros(chMDFe) + u"-ped-sit.xml"_s;
}

QString TConsMDFeNaoEnc::GerarXML() const
{
    // The tag follows the number of digits left after the formatting is removed: 14 give CNPJ, 11
    // give CPF, and so does any other count. As doc holds digits only, it needs no escaping.
    const QString doc = SomenteNumeros(CNPJCPF);
    const QString tag = doc.size() == 14 ? u"CNPJ"_s : u"CPF"_s;
    return abertura(u"consMDFeNaoEnc"_s, Versao, tpAmb) + u"<xServ>CONSULTAR NÃO ENCERRADOS</xServ><"_s + tag + u">"_s +
           doc + u"</"_s + tag + u"></consMDFeNaoEnc>"_s;
}

TRetConsSitMDFe::TRetConsSitMDFe(const QString &AVersao) : protMDFe(AVersao) {}

bool TRetConsSitMDFe::LerXml()
{
    TDAZuXmlDocument doc;
    if (!docfiscal::CarregarRetorno(doc, XmlRetorno))
        return false;
    try {
        const TDAZuXmlNode *raiz = doc.Root();
        lerCabecalho(raiz, *this);
        chMDFe = LerTexto(raiz, u"chMDFe"_s);
        // Also a cancelled or refused manifest's answer (110, 150, 301, 302) may carry the
        // protocol; reading it only for some statuses would lose it.
        if (const TDAZuXmlNode *prot = FilhoPorNome(raiz, u"protMDFe"_s))
            lerProtocolo(prot, *this);
        // A new list replaces the events of an earlier read. An answer without events leaves an
        // empty list, not a null one.
        procEventoMDFe = std::make_unique<TRetEventoMDFeCollection>();
        for (const TDAZuXmlNode *proc : FilhosPorNome(raiz, u"procEventoMDFe"_s)) {
            TRetEventoMDFe &evento = procEventoMDFe->New()->RetEventoMDFe;
            // Each event is turned back into text and read by its own reader, whose result is not
            // looked at: an event that cannot be read still occupies an item and does not fail the
            // whole answer.
            evento.XmlRetorno = QString::fromUtf8(XmlDoNo(grupoDaVersao(proc)));
            evento.XML = evento.XmlRetorno;
            evento.LerXml();
        }
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

bool TRetConsMDFeNaoEnc::LerXml()
{
    TDAZuXmlDocument doc;
    if (!docfiscal::CarregarRetorno(doc, XmlRetorno))
        return false;
    try {
        const TDAZuXmlNode *raiz = doc.Root();
        lerCabecalho(raiz, *this);
        // Filled aside and moved in after the last item, so an exception midway cannot leave half
        // a list in InfMDFe. The status fields have already been overwritten by then.
        auto lista = std::make_unique<TRetInfMDFeCollection>();
        for (const TDAZuXmlNode *inf : FilhosPorNome(raiz, u"infMDFe"_s)) {
            TRetInfMDFeCollectionItem *item = lista->New();
            item->chMDFe = LerTexto(inf, u"chMDFe"_s);
            item->nProt = LerTexto(inf, u"nProt"_s);
        }
        InfMDFe = std::move(lista);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

} // namespace mdfe
