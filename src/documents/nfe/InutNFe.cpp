// The number-voiding request and its answer.
#include "documents/nfe/InutNFe.h"

#include "documents/dfe/DAZuXmlDocument.h"
#include "documents/dfe/DAZuXmlWriter.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/RetEnvDFe.h"
#include "documents/nfe/RetEventoNFe.h"
#include "platform/base/Error.h"
#include "platform/fiscalutil/Documento.h"

#include <QFile>

using namespace dfe;

namespace nfe {

using namespace Qt::StringLiterals;
using namespace docfiscal;

namespace {

QString zeros(qint64 valor, int digitos)
{
    // Pads but never cuts: zeros(7, 3) is "007", while zeros(2024, 2) stays "2024".
    return QString::number(valor).rightJustified(digitos, u'0');
}

void lerInfInut(const TDAZuXmlNode *inf, TRetInutNFe &r)
{
    r.Id = AtributoNo(inf, u"Id"_s);
    r.tpAmb = LerTipoAmbiente(inf);
    r.verAplic = LerTexto(inf, u"verAplic"_s);
    r.cStat = LerInteiro(inf, u"cStat"_s);
    r.xMotivo = LerTexto(inf, u"xMotivo"_s);
    r.cUF = LerInteiro(inf, u"cUF"_s);
    r.ano = LerInteiro(inf, u"ano"_s);
    r.CNPJ = LerTexto(inf, u"CNPJ"_s);
    // A CPF takes the place of the missing CNPJ in the same field, so code using r.CNPJ must tell
    // them apart by length, 11 or 14.
    if (r.CNPJ.isEmpty())
        r.CNPJ = LerTexto(inf, u"CPF"_s);
    r.Modelo = LerInteiro(inf, u"mod"_s);
    r.Serie = LerInteiro(inf, u"serie"_s);
    r.nNFIni = LerInteiro(inf, u"nNFIni"_s);
    r.nNFFin = LerInteiro(inf, u"nNFFin"_s);
    r.dhRecbto = LerDataHora(inf, u"dhRecbto"_s);
    r.nProt = LerTexto(inf, u"nProt"_s);
    r.xJust = LerTexto(inf, u"xJust"_s);
}

} // namespace

bool TRetInutNFe::LerXml()
{
    if (XmlRetorno.trimmed().isEmpty())
        return false;
    TDAZuXmlDocument doc;
    if (!CarregarRetorno(doc, XmlRetorno))
        return false;
    try {
        const TDAZuXmlNode *raiz = doc.Root();
        versao = LerConteudoAtributo(raiz, u"versao"_s);
        const TDAZuXmlNode *ret = FilhoPorNome(raiz, u"retInutNFe"_s);
        // Accepts both the answer alone, where the root itself is searched, and one wrapped with
        // its request. Without an infInut the result is still true and the fields keep their
        // former values.
        const TDAZuXmlNode *inf = FilhoPorNome(ret ? ret : raiz, u"infInut"_s);
        if (inf)
            lerInfInut(inf, *this);
        return true;
    } catch (const base::Error &) {
        return false;
    }
}

QString TinutNFe::GerarXML()
{
    // The Id carries the CNPJ as the element does, letters of an alphanumeric one included.
    const QString documento = fiscalutil::documentoSemPontuacao(CNPJ);
    // Only state 51, Mato Grosso, voids by CPF; an 11-character document of any other state is
    // written as a CNPJ.
    const bool cpf = cUF == 51 && documento.size() == 11;
    const QString documentoId = cpf ? u"000"_s + documento : documento;
    // Takes the year in either form: 2024 and 24 both become 24.
    const int anoCurto = ano > 2000 ? ano - 2000 : ano;
    // 43 characters when each number fits its width: "ID", then 2 for the state, 2 year, 14
    // document, 2 model, 3 series and 9 for each end of the range. A CPF gets "000" in front to
    // fill its 14.
    ID = u"ID"_s + zeros(cUF, 2) + zeros(anoCurto, 2).right(2) + documentoId.rightJustified(14, u'0') + zeros(modelo, 2) +
         zeros(serie, 3) + zeros(nNFIni, 9) + zeros(nNFFin, 9);
    const QString elemento = cpf ? u"<CPF>"_s + documento + u"</CPF>"_s : u"<CNPJ>"_s + documento + u"</CNPJ>"_s;
    // Elements carry plain numbers where the Id has padded ones: series 1 is "1" here and "001"
    // there. The justification is free text, so it is escaped; a raw "&" or "<" would break the
    // XML.
    return u"<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\""_s + Versao + u"\"><infInut Id=\""_s + ID +
           u"\"><tpAmb>"_s + (tpAmb == taProducao ? u"1"_s : u"2"_s) + u"</tpAmb><xServ>INUTILIZAR</xServ><cUF>"_s +
           QString::number(cUF) + u"</cUF><ano>"_s + zeros(anoCurto, 2) + u"</ano>"_s + elemento + u"<mod>"_s +
           QString::number(modelo) + u"</mod><serie>"_s + QString::number(serie) + u"</serie><nNFIni>"_s +
           QString::number(nNFIni) + u"</nNFIni><nNFFin>"_s + QString::number(nNFFin) + u"</nNFFin><xJust>"_s +
           xJust.toHtmlEscaped() + u"</xJust></infInut></inutNFe>"_s;
}

bool TinutNFe::LerXML(const QString &CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return LerXMLFromString(QString::fromUtf8(f.readAll()));
}

bool TinutNFe::LerXMLFromString(const QString &AXML)
{
    TDAZuXmlDocument doc;
    if (!CarregarRetorno(doc, AXML))
        return false;
    try {
        XML = AXML;
        const TDAZuXmlNode *raiz = doc.Root();
        const TDAZuXmlNode *pedido = raiz;
        // A stored file wraps request and answer in procInutNFe; then the request is one level
        // down. Otherwise the root is the request.
        if (NomeLocal(raiz).toLower() == u"procinutnfe"_s) {
            Versao = AtributoNo(raiz, u"versao"_s);
            pedido = FilhoPorNome(raiz, u"inutNFe"_s);
        }
        if (const TDAZuXmlNode *inf = FilhoPorNome(pedido, u"infInut"_s)) {
            TRetInutNFe lido; // the request's infInut has the answer's fields it shares
            lerInfInut(inf, lido);
            ID = lido.Id;
            tpAmb = lido.tpAmb;
            cUF = lido.cUF;
            ano = lido.ano;
            CNPJ = lido.CNPJ;
            modelo = lido.Modelo;
            serie = lido.Serie;
            nNFIni = lido.nNFIni;
            nNFFin = lido.nNFFin;
            xJust = lido.xJust;
        }
        if (const TDAZuXmlNode *assinatura = FilhoPorNome(pedido, u"Signature"_s)) {
            signature.DigestValue = ConteudoNo(DescendentePorNome(assinatura, u"DigestValue"_s)).trimmed();
            signature.SignatureValue = ConteudoNo(DescendentePorNome(assinatura, u"SignatureValue"_s)).trimmed();
            signature.X509Certificate = ConteudoNo(DescendentePorNome(assinatura, u"X509Certificate"_s)).trimmed();
        }
        TRetInutNFe ret;
        ret.XmlRetorno = AXML;
        // The answer reader also succeeds on a bare request, because it finds infInut directly
        // under the root. The name check keeps such a request from being stored as its own answer.
        if (ret.LerXml() && NomeLocal(raiz).toLower() == u"procinutnfe"_s) {
            // No Id came from the request part, so the Id and environment are taken from the
            // answer.
            if (ID.isEmpty()) {
                ID = ret.Id;
                tpAmb = ret.tpAmb;
            }
            // Picked before RetInutNFe is replaced: an answer without its own justification takes
            // over the request's.
            const QString justificativa = ret.xJust.isEmpty() ? xJust : ret.xJust;
            RetInutNFe = ret;
            RetInutNFe.xJust = justificativa;
        }
        return true;
    } catch (const base::Error &) {
        return false;
    }
}

QString TinutNFe::ObterNomeArquivo() const
{
    // The name is built from ID, so GerarXML or one of the readers has to fill it first.
    return ChaveAcessoSemFormatacao(ID) + u"-ped-inu.xml"_s;
}

} // namespace nfe
