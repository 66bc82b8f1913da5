// The small service messages: fixed element order, no blanks between elements.
#include "documents/nfe/MensagensServico.h"

#include "documents/dfe/DAZuXmlDocument.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/RetEnvDFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"

namespace nfe {

using namespace Qt::StringLiterals;

namespace {

const QString kNamespaceNFe = u"xmlns=\"http://www.portalfiscal.inf.br/nfe\""_s;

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
    return u"<consStatServ"_s + FtagGrupoMsg + u' ' + FNameSpace + u" versao=\""_s + FVersao + u"\">"_s +
           u"<tpAmb>"_s + codigoAmbiente(tpAmb) + u"</tpAmb>"_s +
           (FGerarcUF ? u"<cUF>"_s + QString::number(cUF) + u"</cUF>"_s : QString()) +
           u"<xServ>STATUS</xServ>"_s + u"</consStatServ"_s + FtagGrupoMsg + u'>';
}

QString TConsStatServ::ObterNomeArquivo() const
{
    return base::Clock::now().toString(u"yyyyMMddHHmmss"_s) + u"-ped-sta.xml"_s;
}

bool TRetConsStatServ::LerXml()
{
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
        return false;
    }
    return true;
}

QString TConsSitNFe::GerarXML() const
{
    return u"<consSitNFe "_s + kNamespaceNFe + u" versao=\""_s + Versao + u"\">"_s + u"<tpAmb>"_s +
           codigoAmbiente(tpAmb) + u"</tpAmb>"_s + u"<xServ>CONSULTAR</xServ>"_s + u"<chNFe>"_s + chNFe +
           u"</chNFe>"_s + u"</consSitNFe>"_s;
}

QString TConsSitNFe::ObterNomeArquivo() const
{
    return dfe::ChaveAcessoSemFormatacao(chNFe) + u"-ped-sit.xml"_s;
}

TConsReciDFe::TConsReciDFe(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg)
    : FVersao(AVersao), FNameSpace(ANameSpace), FtagGrupoMsg(AtagGrupoMsg)
{
}

bool TConsReciDFe::GerarXML()
{
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.ReiniciarCaminho();
    Gerador.wGrupo(u"consReci"_s + FtagGrupoMsg + u' ' + FNameSpace + u" versao=\""_s + FVersao + u'"');
    Gerador.wCampo(dfe::tcStr, u"BP03"_s, u"tpAmb"_s, 1, 1, 1, codigoAmbiente(tpAmb),
                   u"Identificação do Ambiente"_s);
    Gerador.wCampo(dfe::tcEsp, u"BP04"_s, u"nRec"_s, 15, 15, 1, nRec, u"Numero do recibo"_s);
    Gerador.wGrupo(u"/consReci"_s + FtagGrupoMsg);
    return Gerador.ListaDeAlertas.isEmpty();
}

QString TConsReciDFe::ObterNomeArquivo() const
{
    return dfe::SomenteNumeros(nRec) + u"-ped-rec.xml"_s;
}

QString TConsCad::GerarXML() const
{
    // The document typed by the user goes into the text escaped, so that it can never add
    // elements of its own to the request.
    const auto texto = [](const QString &valor) { return valor.toHtmlEscaped(); };
    QString documento;
    if (!IE.isEmpty())
        documento = u"<IE>"_s + texto(IE) + u"</IE>"_s;
    else if (!CNPJ.isEmpty())
        documento = u"<CNPJ>"_s + texto(CNPJ) + u"</CNPJ>"_s;
    else
        documento = u"<CPF>"_s + texto(CPF) + u"</CPF>"_s;
    return u"<ConsCad "_s + kNamespaceNFe + u" versao=\""_s + texto(Versao) + u"\">"_s + u"<infCons>"_s +
           u"<xServ>CONS-CAD</xServ>"_s + u"<UF>"_s + texto(UF) + u"</UF>"_s + documento + u"</infCons>"_s +
           u"</ConsCad>"_s;
}

} // namespace nfe
