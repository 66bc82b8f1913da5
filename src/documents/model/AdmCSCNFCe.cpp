// The CSC administration request and the reader of its answer.
#include "documents/model/AdmCSCNFCe.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/RetEnvDFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"

#include <QRegularExpression>

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

// Builds the CSC request as a tree in Document, and reads the answer back into plain fields.
// GerarXml empties the alert list and Document before it starts, so one object can build several
// requests, and it adds the dadosCsc group only for a revocation. LerXml works on the text already
// placed in XmlRetorno, resets the earlier results first, and adds one collection item for each
// dadosCsc group it finds.
bool TAdmCSCNFCe::GerarXml()
{
    ListaDeAlertas.clear();
    Document.Clear();
    TDAZuXmlNode *raiz = CriarElemento(u"admCscNFCe"_s, u"http://www.portalfiscal.inf.br/nfe"_s);
    SetAtributo(raiz, u"versao"_s, Versao);
    Document.SetRoot(raiz);
    AdicionarFilho(raiz, AddCampo(xcStr, u"AP03"_s, u"tpAmb"_s, 1, 1, 1, TipoAmbienteToStr(tpAmb)));
    AdicionarFilho(raiz, AddCampo(xcStr, u"AP04"_s, u"indOp"_s, 1, 1, 1, IndOperacaoToStr(indOP)));
    AdicionarFilho(raiz, AddCampo(xcStr, u"AP05"_s, u"raizCNPJ"_s, 0, 14, 1, raizCNPJ, {}, false));
    if (indOP == ioRevogaCSC) {
        TDAZuXmlNode *dados = AdicionarFilho(raiz, CriarElemento(u"dadosCsc"_s));
        AdicionarFilho(dados, AddCampo(xcNumStr, u"AP07"_s, u"idCsc"_s, 6, 6, 1, QString::number(idCsc)));
        AdicionarFilho(dados, AddCampo(xcStr, u"AP08"_s, u"codigoCsc"_s, 0, 36, 1, codigoCsc, {}, false));
    }
    return ListaDeAlertas.isEmpty();
}

QString OcultarCSC(const QString &xml)
{
    // Group 1 keeps the opening tag with its optional prefix and attributes, group 4 keeps the
    // "</" that ends the value. So <codigoCsc>ABC</codigoCsc> becomes
    // <codigoCsc>********</codigoCsc>, and the fixed eight asterisks hide the code's length too.
    static const QRegularExpression codigo(u"(<([A-Za-z0-9_]+:)?codigoCsc(\\s[^>]*)?>)[^<]*(</)"_s);
    QString s = xml;
    return s.replace(codigo, u"\\1********\\4"_s);
}

QString TAdmCSCNFCe::ObterNomeArquivo() const
{
    return base::Clock::now().toString(u"yyyyMMddHHmmss"_s) + u"-ped-csc.xml"_s;
}

bool TRetAdmCSCNFCe::LerXml()
{
    dadosCsc.Clear();
    versao.clear();
    xMotivo.clear();
    cStat = 0;
    tpAmb = taProducao;
    indOP = ioConsultaCSC;
    TDAZuXmlDocument doc;
    if (!CarregarRetorno(doc, XmlRetorno))
        return false;
    try {
        const TDAZuXmlNode *raiz = doc.Root();
        versao = LerConteudoAtributo(raiz, u"versao"_s);
        bool ok = false;
        tpAmb = StrToTipoAmbiente(ok, LerTexto(raiz, u"tpAmb"_s));
        indOP = StrToIndOperacao(ok, LerTexto(raiz, u"indOp"_s));
        cStat = LerInteiro(raiz, u"cStat"_s);
        xMotivo = LerTexto(raiz, u"xMotivo"_s);
        for (const TDAZuXmlNode *no : FilhosPorNome(raiz, u"dadosCsc"_s)) {
            TRetdadosCscCollectionItem *item = dadosCsc.New();
            item->idCsc = LerInteiro(no, u"idCsc"_s);
            item->codigoCsc = LerTexto(no, u"codigoCsc"_s);
        }
    } catch (const base::Error &) {
        // What was read before the error stays in the fields, so they may be used only after a
        // true result.
        return false;
    }
    return true;
}

} // namespace docfiscal
