// The protocol query, the number-voiding request and its answer.
#include "documents/cte/component/MensagensCTe.h"

#include "documents/dfe/DAZuXmlDocument.h"
#include "documents/dfe/DAZuXmlWriter.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/RetEnvDFe.h"
#include "platform/base/Error.h"

#include <QFile>

namespace cte {

using namespace Qt::StringLiterals;
using namespace dfe;

namespace {

const QString kNamespace = u"http://www.portalfiscal.inf.br/cte"_s;

// Fixed-width number for the voiding ID: 7 in three digits gives "007". A wider number is cut on
// the right, so 1234 in three digits gives "123", and the parts after it keep their positions.
QString digitos(qint64 valor, int largura)
{
    return QString::number(valor).rightJustified(largura, u'0').left(largura);
}

// Just the text "1" means production. Any other content reads as homologation.
TpcnTipoAmbiente ambienteLido(const TDAZuXmlNode *grupo)
{
    return LerTexto(grupo, u"tpAmb"_s).trimmed() == u"1"_s ? taProducao : taHomologacao;
}

} // namespace

// Joined by hand and not through the field generator, so a wrong key raises no alert here. Any
// environment other than production is written as "2".
QString TConsSitCTe::GerarXML() const
{
    return u"<consSitCTe xmlns=\""_s + kNamespace + u"\" versao=\""_s + Versao + u"\"><tpAmb>"_s +
           (tpAmb == taProducao ? u"1"_s : u"2"_s) + u"</tpAmb><xServ>CONSULTAR</xServ><chCTe>"_s + chCTe +
           u"</chCTe></consSitCTe>"_s;
}

QString TConsSitCTe::ObterNomeArquivo() const
{
    return SomenteNumeros(chCTe) + u"-ped-sit.xml"_s;
}

// Writes the group in the layout's order while the generator collects the alerts. An alert does
// not stop the writing, so the caller must look at the result before using the text.
bool TinutCTe::GerarXML()
{
    const QString documento = SomenteNumeros(CNPJ);
    // For state 35, model 57, series 1 and numbers 10 to 20 the ID is "ID35", the CNPJ, "57",
    // "001", "000000010" and "000000020".
    ID = u"ID"_s + digitos(cUF, 2) + documento + digitos(modelo, 2) + digitos(serie, 3) + digitos(nCTIni, 9) +
         digitos(nCTFin, 9);
    // The generator is kept between calls. Without this reset a second call would append to the
    // old text, and old alerts would make it return false.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.wGrupo(u"inutCTe xmlns=\""_s + kNamespace + u"\" versao=\""_s + Versao + u'"');
    Gerador.wGrupo(u"infInut Id=\""_s + ID + u'"');
    // A 14-digit CNPJ gives 2+2+14+2+3+9+9 = 41 characters. A number of 11 digits gives 38 and
    // raises the alert.
    if (ID.size() < 39)
        Gerador.wAlerta(u"DP04"_s, u"ID"_s, {}, u"ID de inutilização inválido"_s);
    Gerador.wCampo(tcStr, u"DP05"_s, u"tpAmb"_s, 1, 1, 1, tpAmb == taProducao ? u"1"_s : u"2"_s,
                   u"Identificação do Ambiente"_s);
    Gerador.wCampo(tcStr, u"DP06"_s, u"xServ"_s, 10, 10, 1, u"INUTILIZAR"_s);
    Gerador.wCampo(tcInt, u"DP07"_s, u"cUF"_s, 2, 2, 1, cUF, u"Código IBGE da UF"_s);
    if (!ValidarCodigoUF(cUF))
        Gerador.wAlerta(u"DP07"_s, u"cUF"_s, u"Código IBGE da UF"_s, u"Conteúdo inválido"_s);
    // The element takes two digits; the field keeps what the caller gave, and 2000 itself is
    // reduced like any other year of the century.
    const int anoCurto = ano >= 2000 ? ano - 2000 : ano;
    // 2024 is written from 24 and a given 24 stays 24.
    Gerador.wCampo(tcInt, u"DP08"_s, u"ano"_s, 2, 2, 1, anoCurto, u"Ano"_s);
    Gerador.wCampo(tcStr, u"DP09"_s, u"CNPJ"_s, 14, 14, 1, documento, u"CNPJ(MF)"_s);
    if (!ValidarCNPJ(documento))
        Gerador.wAlerta(u"DP09"_s, u"CNPJ"_s, u"CNPJ(MF)"_s, u"Conteúdo inválido"_s);
    Gerador.wCampo(tcInt, u"DP10"_s, u"mod"_s, 2, 2, 1, modelo, u"Modelo do Documento Fiscal"_s);
    Gerador.wCampo(tcInt, u"DP11"_s, u"serie"_s, 1, 3, 1, serie, u"Série do Documento Fiscal"_s);
    Gerador.wCampo(tcInt, u"DP12"_s, u"nCTIni"_s, 1, 9, 1, nCTIni, u"Numero inicial"_s);
    Gerador.wCampo(tcInt, u"DP13"_s, u"nCTFin"_s, 1, 9, 1, nCTFin, u"Numero final"_s);
    // Equal numbers are accepted and void a single number.
    if (nCTFin < nCTIni)
        Gerador.wAlerta(u"DP13"_s, u"nCTFin"_s, u"Numero final"_s, u"O numero final não pode ser menor que o inicial"_s);
    // Line breaks become ";"; the field filter removes the accents, joins the blanks and
    // escapes the XML characters, once.
    QString justificativa = xJust;
    // The pair CR LF must be replaced first: "a\r\nb" becomes "a;b", while replacing the single
    // characters first would give "a;;b".
    justificativa.replace(u"\r\n"_s, u";"_s).replace(u'\n', u';').replace(u'\r', u';');
    Gerador.wCampo(tcStr, u"CP14"_s, u"xJust"_s, 15, 255, 1, justificativa, u"Justificativa"_s);
    Gerador.wGrupo(u"/infInut"_s);
    // The signature goes after infInut is closed and before inutCTe is, which makes it a sibling
    // of the group. An empty URI means that there is no signature to write.
    if (!signature.URI.isEmpty()) {
        signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
        signature.GerarXML();
        Gerador.ArquivoFormatoXML += signature.Gerador.ArquivoFormatoXML;
    }
    Gerador.wGrupo(u"/inutCTe"_s);
    return Gerador.ListaDeAlertas.isEmpty();
}

// Accepts the bare answer as well as a text that wraps request and answer together. Fields are
// filled one by one, so those read before a failure keep their new values.
bool TRetInutCTe::LerXml()
{
    TDAZuXmlDocument doc;
    if (!docfiscal::CarregarRetorno(doc, XmlRetorno))
        return false;
    try {
        const TDAZuXmlNode *raiz = doc.Root();
        // Finds the group whether it is the root itself or lies somewhere below it.
        const auto grupo = [raiz](const QString &nome) -> const TDAZuXmlNode * {
            return NomeLocal(raiz) == nome ? raiz : DescendentePorNome(raiz, nome);
        };
        if (const TDAZuXmlNode *pedido = grupo(u"inutCTe"_s))
            if (const TDAZuXmlNode *inf = DescendentePorNome(pedido, u"infInut"_s))
                Id = AtributoNo(inf, u"Id"_s);
        const TDAZuXmlNode *ret = grupo(u"retInutCTe"_s);
        // Request and answer both contain a group named infInut, so it is searched inside
        // retInutCTe first. Without a retInutCTe the first infInut of the text is taken.
        const TDAZuXmlNode *inf = ret ? DescendentePorNome(ret, u"infInut"_s) : grupo(u"infInut"_s);
        if (!inf)
            return false;
        if (ret)
            versao = AtributoNo(ret, u"versao"_s);
        tpAmb = ambienteLido(inf);
        verAplic = LerTexto(inf, u"verAplic"_s);
        cStat = LerInteiro(inf, u"cStat"_s);
        xMotivo = LerTexto(inf, u"xMotivo"_s);
        cUF = LerInteiro(inf, u"cUF"_s);
        // With any other status the fields of this block keep the values they had before the call.
        if (cStat == 102) {
            ano = LerInteiro(inf, u"ano"_s);
            CNPJ = LerTexto(inf, u"CNPJ"_s);
            Modelo = LerInteiro(inf, u"mod"_s);
            Serie = LerInteiro(inf, u"serie"_s);
            nCTIni = LerInteiro(inf, u"nCTIni"_s);
            nCTFin = LerInteiro(inf, u"nCTFin"_s);
            dhRecbto = LerDataHora(inf, u"dhRecbto"_s);
            nProt = LerTexto(inf, u"nProt"_s);
        }
        // The justification is taken from the first infInut of the whole text, which is the
        // request's when the request comes before the answer.
        if (const TDAZuXmlNode *primeiro = grupo(u"infInut"_s))
            xJust = LerTexto(primeiro, u"xJust"_s);
        return true;
    } catch (const base::Error &) {
        return false;
    }
}

bool TinutCTe::LerXML(const QString &CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return LerXMLFromString(QString::fromUtf8(f.readAll()));
}

// Goes through the same text twice: here for the request and its signature, then through
// TRetInutCTe for the answer. A text without a request leaves the request's fields as they were,
// apart from the fallback for an empty ID.
bool TinutCTe::LerXMLFromString(const QString &AXML)
{
    TDAZuXmlDocument doc;
    if (!docfiscal::CarregarRetorno(doc, AXML))
        return false;
    try {
        const TDAZuXmlNode *raiz = doc.Root();
        const TDAZuXmlNode *pedido = NomeLocal(raiz) == u"inutCTe"_s ? raiz : DescendentePorNome(raiz, u"inutCTe"_s);
        if (pedido) {
            Versao = AtributoNo(pedido, u"versao"_s);
            if (const TDAZuXmlNode *inf = FilhoPorNome(pedido, u"infInut"_s)) {
                ID = AtributoNo(inf, u"Id"_s);
                tpAmb = ambienteLido(inf);
                cUF = LerInteiro(inf, u"cUF"_s);
                ano = LerInteiro(inf, u"ano"_s);
                CNPJ = LerTexto(inf, u"CNPJ"_s);
                modelo = LerInteiro(inf, u"mod"_s);
                serie = LerInteiro(inf, u"serie"_s);
                nCTIni = LerInteiro(inf, u"nCTIni"_s);
                nCTFin = LerInteiro(inf, u"nCTFin"_s);
                xJust = LerTexto(inf, u"xJust"_s);
            }
            if (const TDAZuXmlNode *assinatura = FilhoPorNome(pedido, u"Signature"_s))
                LerSignature(assinatura, signature);
        }
        // The answer is read into a fresh object, so nothing from an earlier answer survives in
        // the fields that this text does not fill.
        TRetInutCTe lido;
        lido.XmlRetorno = AXML;
        const bool ok = lido.LerXml();
        if (ID.isEmpty()) {
            ID = lido.Id;
            tpAmb = lido.tpAmb;
        }
        // versao is the one field that outlives the replacement: if RetInutCTe held "4.00" before,
        // it still does afterwards, whatever the text says. The source text is not kept either.
        const QString versaoAnterior = RetInutCTe.versao;
        RetInutCTe = lido;
        RetInutCTe.versao = versaoAnterior;
        RetInutCTe.XmlRetorno.clear();
        return ok;
    } catch (const base::Error &) {
        return false;
    }
}

} // namespace cte
