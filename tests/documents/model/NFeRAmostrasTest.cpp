// TNFeR on the published authorised NF-e: every value the reader fills is checked against the
// same document parsed by libxml2 (key, identification, parties, every item's product and tax
// values, totals, transport, billing, payment, protocol).
#include "NFeRTestes.h"

#include "support/esquemas/EsquemasFiscais.h"
#include "ImpressaoQt.h"
#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <memory>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;
using base::Currency;

namespace {

// Checks the NF-e reader against a second, independent reading of the same XML. Each sample file
// goes both to nfer::ler and to Consulta, which parses it with libxml2 and answers XPath
// questions. conferirDocumento then compares the two field by field, calling conferirItem for each
// det and walking the tables that pair tag names with model fields. Files whose root is neither
// NFe nor nfeProc have to be refused instead. The folder comes from FISCAL_SAMPLES_DIR or, when
// that is unset or empty, from the repository's examples.
QString pastaAmostras()
{
    const QString env = qEnvironmentVariable("FISCAL_SAMPLES_DIR");
    return env.isEmpty() ? esquemas::pastaExemplos() + u"/nfe"_s : env;
}

QString lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    // A file that can't be opened gives an empty text. Consulta then holds no document, and the
    // samples test stops at its valido() check.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The document parsed by libxml2, asked with XPath over local names (namespaces ignored).
class Consulta {
public:
    // The UTF-8 buffers are temporaries that last until xmlReadMemory has returned, by which time
    // the tree is built. XML_PARSE_NONET keeps the parser off the network. Text that isn't well
    // formed leaves m_doc null, so ask valido() before any query.
    explicit Consulta(const QString &texto)
        : m_doc(xmlReadMemory(texto.toUtf8().constData(), int(texto.toUtf8().size()), nullptr, nullptr, XML_PARSE_NONET),
                xmlFreeDoc)
    {
    }
    bool valido() const { return m_doc != nullptr; }
    // Texts of the nodes of `caminho`, written as /a/b/c (each step a local name, // allowed).
    QStringList textos(const QString &caminho) const
    {
        QString expr = caminho;
        static const QRegularExpression passo(u"/([A-Za-z0-9]+)"_s);
        expr.replace(passo, u"/*[local-name()='\\1']"_s);
        QStringList out;
        // Declared before the result, so it is destroyed after it.
        std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(xmlXPathNewContext(m_doc.get()),
                                                                             xmlXPathFreeContext);
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> res(
            xmlXPathEvalExpression(BAD_CAST expr.toUtf8().constData(), ctx.get()), xmlXPathFreeObject);
        // libxml2 may give no node set at all when nothing matches, so that case returns the empty
        // list as well.
        if (!res || !res->nodesetval)
            return out;
        for (int i = 0; i < res->nodesetval->nodeNr; ++i) {
            // Works for elements and attributes alike. The string is allocated by libxml2 and has
            // to go back through xmlFree.
            xmlChar *v = xmlNodeGetContent(res->nodesetval->nodeTab[i]);
            out << QString::fromUtf8(reinterpret_cast<const char *>(v)).trimmed();
            xmlFree(v);
        }
        return out;
    }
    QString texto(const QString &caminho) const
    {
        const QStringList t = textos(caminho);
        return t.isEmpty() ? QString() : t.first();
    }
    // An absent tag gives a default Currency. Comparing through this method therefore also checks
    // that the reader leaves the field at that value when the document doesn't carry the tag.
    Currency moeda(const QString &caminho) const
    {
        const QString t = texto(caminho);
        return t.isEmpty() ? Currency() : Currency::fromString(t);
    }
    // Absent or non-numeric text gives 0, which is what toInt returns when it fails.
    int numero(const QString &caminho) const { return texto(caminho).toInt(); }

private:
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> m_doc;
};

// Pairs each tag under ICMSTot with the member that must hold it. A new total needs just one more
// entry here, as the loop in conferirDocumento applies the member pointer.
const std::pair<const char *, Currency TICMSTot::*> kTotais[] = {
    {"vBC", &TICMSTot::vBC}, {"vICMS", &TICMSTot::vICMS}, {"vICMSDeson", &TICMSTot::vICMSDeson},
    {"vFCPUFDest", &TICMSTot::vFCPUFDest}, {"vICMSUFDest", &TICMSTot::vICMSUFDest},
    {"vICMSUFRemet", &TICMSTot::vICMSUFRemet}, {"vFCP", &TICMSTot::vFCP}, {"vBCST", &TICMSTot::vBCST},
    {"vST", &TICMSTot::vST}, {"vFCPST", &TICMSTot::vFCPST}, {"vFCPSTRet", &TICMSTot::vFCPSTRet},
    {"vProd", &TICMSTot::vProd}, {"vFrete", &TICMSTot::vFrete}, {"vSeg", &TICMSTot::vSeg},
    {"vDesc", &TICMSTot::vDesc}, {"vII", &TICMSTot::vII}, {"vIPI", &TICMSTot::vIPI},
    {"vIPIDevol", &TICMSTot::vIPIDevol}, {"vPIS", &TICMSTot::vPIS}, {"vCOFINS", &TICMSTot::vCOFINS},
    {"vOutro", &TICMSTot::vOutro}, {"vNF", &TICMSTot::vNF}, {"vTotTrib", &TICMSTot::vTotTrib},
};

// The same pairing for the ICMS values of an item. Tags that the item's tax form lacks are checked
// too, and must read as a default Currency.
const std::pair<const char *, Currency TICMS::*> kICMS[] = {
    {"vBC", &TICMS::vBC}, {"pICMS", &TICMS::pICMS}, {"vICMS", &TICMS::vICMS}, {"pMVAST", &TICMS::pMVAST},
    {"vBCST", &TICMS::vBCST}, {"pICMSST", &TICMS::pICMSST}, {"vICMSST", &TICMS::vICMSST},
    {"pRedBC", &TICMS::pRedBC}, {"vBCSTRet", &TICMS::vBCSTRet}, {"vICMSSTRet", &TICMS::vICMSSTRet},
    {"pST", &TICMS::pST}, {"vICMSSubstituto", &TICMS::vICMSSubstituto}, {"pFCPST", &TICMS::pFCPST},
    {"vFCPST", &TICMS::vFCPST}, {"vBCFCPST", &TICMS::vBCFCPST}, {"pCredSN", &TICMS::pCredSN},
    {"vCredICMSSN", &TICMS::vCredICMSSN},
};

void conferirItem(const Consulta &x, int i, const TDetCollectionItem &item)
{
    SCOPED_TRACE(i + 1);
    // XPath counts from 1 and the model's list from 0, so item 0 is compared with det[1].
    const QString det = u"//det[%1]"_s.arg(i + 1);
    EXPECT_EQ(item.Prod.nItem, x.numero(det + u"/@nItem"_s));
    EXPECT_EQ(item.Prod.cProd, x.texto(det + u"/prod/cProd"_s));
    EXPECT_EQ(item.Prod.xProd, x.texto(det + u"/prod/xProd"_s));
    EXPECT_EQ(item.Prod.NCM, x.texto(det + u"/prod/NCM"_s));
    EXPECT_EQ(item.Prod.CFOP, x.texto(det + u"/prod/CFOP"_s));
    EXPECT_EQ(item.Prod.qCom, x.moeda(det + u"/prod/qCom"_s));
    // Unit prices are doubles in the model, so they are compared with floating-point tolerance
    // instead of as Currency.
    EXPECT_DOUBLE_EQ(item.Prod.vUnCom, x.texto(det + u"/prod/vUnCom"_s).toDouble());
    EXPECT_EQ(item.Prod.vProd, x.moeda(det + u"/prod/vProd"_s));
    EXPECT_EQ(item.Prod.vDesc, x.moeda(det + u"/prod/vDesc"_s));
    EXPECT_EQ(item.infAdProd, x.texto(det + u"/infAdProd"_s));
    // The wildcard steps over the element named after the tax form, so one path serves whichever
    // form the item uses.
    const QString icms = det + u"/imposto/ICMS/*/"_s;
    const QString cst = x.texto(icms + u"CST"_s);
    // An item carries either CST or CSOSN, and the one present decides which field is compared.
    // Only the first two characters of the converted CST count, as the tag holds two digits. With
    // neither tag, the CSOSN must convert to an empty text.
    if (!cst.isEmpty())
        EXPECT_EQ(CSTIcmsToStr(item.Imposto.ICMS.CST).left(2), cst);
    else
        EXPECT_EQ(CSOSNIcmsToStr(item.Imposto.ICMS.CSOSN), x.texto(icms + u"CSOSN"_s));
    for (const auto &[tag, campo] : kICMS) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(item.Imposto.ICMS.*campo, x.moeda(icms + QString::fromLatin1(tag)));
    }
    EXPECT_EQ(item.Imposto.IPI.vIPI, x.moeda(det + u"/imposto/IPI/IPITrib/vIPI"_s));
    EXPECT_EQ(item.Imposto.PIS.vPIS, x.moeda(det + u"/imposto/PIS/*/vPIS"_s));
    EXPECT_EQ(item.Imposto.COFINS.vCOFINS, x.moeda(det + u"/imposto/COFINS/*/vCOFINS"_s));
    EXPECT_EQ(CSTPisToStr(item.Imposto.PIS.CST), x.texto(det + u"/imposto/PIS/*/CST"_s));
}

void conferirDocumento(const Consulta &x, const TNFe &doc)
{
    EXPECT_EQ(doc.infNFe.ID, x.texto(u"//infNFe/@Id"_s));
    EXPECT_EQ(doc.Ide.nNF, x.numero(u"//ide/nNF"_s));
    EXPECT_EQ(doc.Ide.cNF, x.numero(u"//ide/cNF"_s));
    EXPECT_EQ(doc.Ide.natOp, x.texto(u"//ide/natOp"_s));
    // The first 19 characters are the date and time without the offset: 2024-03-15T10:20:30-03:00
    // is compared as 2024-03-15T10:20:30. The reader must keep the written clock time, not shift
    // it.
    EXPECT_EQ(doc.Ide.dEmi.toString(u"yyyy-MM-ddTHH:mm:ss"_s), x.texto(u"//ide/dhEmi"_s).left(19));
    // The model has one field for both kinds of number. The absent tag gives an empty text, so
    // joining the two yields the one that is present.
    EXPECT_EQ(doc.Emit.CNPJCPF, x.texto(u"//emit/CNPJ"_s) + x.texto(u"//emit/CPF"_s));
    EXPECT_EQ(doc.Emit.xNome, x.texto(u"//emit/xNome"_s));
    EXPECT_EQ(doc.Emit.EnderEmit.cMun, x.numero(u"//enderEmit/cMun"_s));
    EXPECT_EQ(doc.Dest.CNPJCPF, x.texto(u"//dest/CNPJ"_s) + x.texto(u"//dest/CPF"_s));
    EXPECT_EQ(doc.Dest.xNome, x.texto(u"//dest/xNome"_s));
    EXPECT_EQ(IndIEDestToStr(doc.Dest.indIEDest), x.texto(u"//dest/indIEDest"_s));
    // Fatal, because the loop below indexes both sides by the same position. The failure leaves
    // this function only, and the caller goes on to the next file.
    ASSERT_EQ(doc.Det.Count(), x.textos(u"//det"_s).size());
    for (int i = 0; i < doc.Det.Count(); ++i)
        conferirItem(x, i, doc.Det[i]);
    for (const auto &[tag, campo] : kTotais) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(doc.Total.ICMSTot.*campo, x.moeda(u"//ICMSTot/"_s + QString::fromLatin1(tag)));
    }
    EXPECT_EQ(ModalidadeFreteToStr(doc.Transp.modFrete), x.texto(u"//transp/modFrete"_s));
    EXPECT_EQ(doc.Transp.Vol.Count(), x.textos(u"//transp/vol"_s).size());
    EXPECT_EQ(doc.Cobr.Dup.Count(), x.textos(u"//cobr/dup"_s).size());
    for (int i = 0; i < doc.Cobr.Dup.Count(); ++i)
        EXPECT_EQ(doc.Cobr.Dup[i].vDup, x.moeda(u"//cobr/dup[%1]/vDup"_s.arg(i + 1)));
    ASSERT_EQ(doc.pag.Count(), x.textos(u"//pag/detPag"_s).size());
    for (int i = 0; i < doc.pag.Count(); ++i)
        EXPECT_EQ(doc.pag[i].vPag, x.moeda(u"//pag/detPag[%1]/vPag"_s.arg(i + 1)));
    EXPECT_EQ(doc.InfAdic.infCpl, x.texto(u"//infAdic/infCpl"_s));
    EXPECT_EQ(doc.signature.DigestValue, x.texto(u"//Signature//DigestValue"_s));
    EXPECT_EQ(doc.signature.URI, x.texto(u"//Signature//Reference/@URI"_s));
    EXPECT_EQ(doc.procNFe.chNFe, x.texto(u"//protNFe/infProt/chNFe"_s));
    EXPECT_EQ(doc.procNFe.nProt, x.texto(u"//protNFe/infProt/nProt"_s));
    EXPECT_EQ(doc.procNFe.cStat, x.numero(u"//protNFe/infProt/cStat"_s));
    EXPECT_EQ(doc.procNFe.digVal, x.texto(u"//protNFe/infProt/digVal"_s));
    EXPECT_EQ(doc.procNFe.xMotivo, x.texto(u"//protNFe/infProt/xMotivo"_s));
    EXPECT_EQ(doc.procNFe.dhRecbto.toString(u"yyyy-MM-ddTHH:mm:ss"_s), x.texto(u"//protNFe//dhRecbto"_s).left(19));
}

TEST(NFeReaderSamples, EveryPublishedDocumentIsReadAsWritten)
{
    const QDir pasta(pastaAmostras());
    const QStringList arquivos = pasta.entryList({u"*.xml"_s}, QDir::Files, QDir::Name);
    int lidos = 0;
    for (const QString &nome : arquivos) {
        SCOPED_TRACE(nome.toStdString());
        const QString texto = lerArquivo(pasta.filePath(nome));
        const Consulta x(texto);
        ASSERT_TRUE(x.valido());
        // Looks at the root element alone: a bare NFe or one wrapped in nfeProc with its protocol.
        if (x.textos(u"/NFe|/nfeProc"_s).isEmpty()) {
            // Any other fiscal document (a number voiding, an event) is refused with the reader's message.
            try {
                nfer::ler(texto);
                // Reached only if the reader accepted the document. The failure is recorded and
                // the loop goes on.
                ADD_FAILURE() << "não recusado";
            } catch (const base::Error &e) {
                EXPECT_EQ(e.message(), u"Não encontrei o atributo: Id"_s);
            }
            continue;
        }
        const auto doc = nfer::ler(texto);
        conferirDocumento(x, *doc);
        ++lidos;
    }
    // An empty or wrong folder would otherwise pass without checking anything, so at least one
    // document must have been read. The failure prints the folder used.
    EXPECT_GE(lidos, 1) << pastaAmostras().toStdString();
}

TEST(NFeReaderSamples, NamespaceDeclarationsRemovedByTheCallerChangeNothing)
{
    const QDir pasta(pastaAmostras());
    for (const QString &nome : pasta.entryList({u"*-nfe.xml"_s}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(nome.toStdString());
        const QString texto = lerArquivo(pasta.filePath(nome));
        const auto comNs = nfer::ler(texto);
        // Removes every copy of that exact declaration from a copy of the text, since remove edits
        // in place. Other namespaces, such as the signature's, stay, and the certificate check
        // below covers that group.
        const auto semNs = nfer::ler(QString(texto).remove(u" xmlns=\"http://www.portalfiscal.inf.br/nfe\""_s));
        EXPECT_EQ(comNs->Det.Count(), semNs->Det.Count());
        EXPECT_EQ(comNs->Total.ICMSTot.vNF, semNs->Total.ICMSTot.vNF);
        EXPECT_EQ(comNs->procNFe.nProt, semNs->procNFe.nProt);
        EXPECT_EQ(comNs->signature.X509Certificate, semNs->signature.X509Certificate);
    }
}

} // namespace
