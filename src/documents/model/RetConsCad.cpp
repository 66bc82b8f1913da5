// Reader of the taxpayer-query answer.
#include "documents/model/RetConsCad.h"

#include "documents/model/RetEnvDFe.h"
#include "platform/base/Error.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

// The authorities drop leading zeros of the numbers; they are put back to the document's size.
QString cnpj(const TDAZuXmlNode *pai)
{
    const QString s = LerTexto(pai, u"CNPJ"_s);
    // An empty text stays empty, so a missing CNPJ does not turn into fourteen zeros. The
    // 13-character "1234567000195" becomes "01234567000195".
    return !s.isEmpty() && s.size() < 14 ? s.rightJustified(14, u'0') : s;
}

QString cpf(const TDAZuXmlNode *pai)
{
    const QString s = LerTexto(pai, u"CPF"_s);
    // The same padding to eleven: "123456789" becomes "00123456789".
    return !s.isEmpty() && s.size() <= 10 ? s.rightJustified(11, u'0') : s;
}

QDate data(const TDAZuXmlNode *pai, const QString &nome)
{
    return LerConteudoNo(FilhoPorNome(pai, nome), xcDat).toDate();
}

void lerCadastro(const TDAZuXmlNode *no, TInfCadCollectionItem &item)
{
    item.CNPJ = cnpj(no);
    item.CPF = cpf(no);
    item.IE = LerTexto(no, u"IE"_s);
    item.UF = LerTexto(no, u"UF"_s);
    item.cSit = LerInteiro(no, u"cSit"_s);
    item.indCredNFe = LerInteiro(no, u"indCredNFe"_s);
    item.indCredCTe = LerInteiro(no, u"indCredCTe"_s);
    item.xNome = LerTexto(no, u"xNome"_s);
    item.xFant = LerTexto(no, u"xFant"_s);
    item.xRegApur = LerTexto(no, u"xRegApur"_s);
    item.CNAE = LerInteiro(no, u"CNAE"_s);
    item.dIniAtiv = data(no, u"dIniAtiv"_s);
    item.dUltSit = data(no, u"dUltSit"_s);
    item.dBaixa = data(no, u"dBaixa"_s);
    item.IEUnica = LerTexto(no, u"IEUnica"_s);
    item.IEAtual = LerTexto(no, u"IEAtual"_s);
    // The address sits in a child element but is kept flat in the item. Without ender these fields
    // keep the empty texts and zeros of a new item.
    if (const TDAZuXmlNode *ender = FilhoPorNome(no, u"ender"_s)) {
        item.xLgr = LerTexto(ender, u"xLgr"_s);
        item.nro = LerTexto(ender, u"nro"_s);
        item.xCpl = LerTexto(ender, u"xCpl"_s);
        item.xBairro = LerTexto(ender, u"xBairro"_s);
        item.cMun = LerInteiro(ender, u"cMun"_s);
        item.xMun = LerTexto(ender, u"xMun"_s);
        // An int holds no leading zeros: "01001000" is kept as 1001000, so code that shows it must
        // pad it to eight digits.
        item.CEP = LerInteiro(ender, u"CEP"_s);
    }
}

} // namespace

bool TRetConsCad::LerXML()
{
    // The reset on the next line also wipes XmlRetorno, so the answer is copied first and put
    // back; otherwise there would be nothing left to parse.
    const QString xml = XmlRetorno;
    *this = TRetConsCad{};
    XmlRetorno = xml;
    TDAZuXmlDocument doc;
    if (!CarregarRetorno(doc, XmlRetorno))
        return false;
    const TDAZuXmlNode *raiz = doc.Root();
    versao = LerConteudoAtributo(raiz, u"versao"_s);
    // infCons is looked for directly under the root, so the caller must hand over the answer
    // without any envelope around it. versao is already filled when this fails.
    const TDAZuXmlNode *cons = FilhoPorNome(raiz, u"infCons"_s);
    if (!cons)
        return false;
    try {
        CNPJ = cnpj(cons);
        CPF = cpf(cons);
        verAplic = LerTexto(cons, u"verAplic"_s);
        cStat = LerInteiro(cons, u"cStat"_s);
        xMotivo = LerTexto(cons, u"xMotivo"_s);
        UF = LerTexto(cons, u"UF"_s);
        IE = LerTexto(cons, u"IE"_s);
        dhCons = LerDataHora(cons, u"dhCons"_s);
        cUF = LerInteiro(cons, u"cUF"_s);
        for (const TDAZuXmlNode *cad : FilhosPorNome(cons, u"infCad"_s))
            lerCadastro(cad, *InfCad.New());
    } catch (const base::Error &) {
        // Fields and registrations read before the error stay in the object, so callers must go by
        // the result and not by whether InfCad has items.
        return false;
    }
    return true;
}

} // namespace docfiscal
