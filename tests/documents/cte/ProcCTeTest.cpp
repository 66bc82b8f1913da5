// The authorised-CT-e wrapper: the wrapper element by model and root, the protocol from the fields,
// a receipt answer or a situation answer, and the alerts of every case in which none is written.
// The fixture documents are no whole CT-e, so the wrappers are kept under invalid/.
#include "documents/cte/ProcCTe.h"
#include "support/Artifacts.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace cte;
using namespace Qt::StringLiterals;

namespace {

// This text stands in the fixture documents and again in the wrapper each test expects, so one
// spelling serves both sides of the comparison.
const QString kNs = u"http://www.portalfiscal.inf.br/cte"_s;

// Builds a 44-digit key in which only the model varies: 20 leading digits, the two of the model,
// then 21 digits and a final 0. For model 57 it reads 35240312345678000195 57
// 001000000001100000001 0, which puts the model in places 21 and 22. The last digit is a constant
// and is not computed from the others, so a test that checks it needs another key.
QString chave(const QString &modelo)
{
    return u"35240312345678000195"_s + modelo + u"001000000001100000001"_s + u"0"_s;
}

// The namespace comes straight after the element's name because the cut of the document depends on
// that order. The root carries no versao and the text has no XML declaration. A test that needs
// either adds it itself.
QString documento(const QString &raiz, const QString &chaveDoc)
{
    return u"<"_s + raiz + u" xmlns=\""_s + kNs + u"\"><infCte Id=\"CTe"_s + chaveDoc +
           u"\" versao=\"4.00\"><ide/></infCte></"_s + raiz + u'>';
}

// Key and number are the only parts that vary, since the tests tell protocols apart by them. The
// element has no namespace of its own and takes the one of whatever it is placed in. An empty key
// still writes an empty chCTe.
QString protCTe(const QString &chaveProt, const QString &numero)
{
    return u"<protCTe versao=\"4.00\"><infProt><chCTe>"_s + chaveProt + u"</chCTe><nProt>"_s + numero +
           u"</nProt><cStat>100</cStat></infProt></protCTe>"_s;
}

// Returns the path so that a test can hand it straight to one of the Path fields. The folder
// belongs to the caller and must outlive each use of the path, because QTemporaryDir removes its
// files when it is destroyed.
QString gravar(const QTemporaryDir &pasta, const QString &nome, const QString &texto)
{
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns a QString.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes are surely in the file only once f is closed, which its destructor does on return,
    // before GerarXML opens the path.
    f.write(texto.toUtf8());
    return caminho;
}

// Reduces the alerts to their codes in the order they were raised, so "TAG: ID:XR04/CTe(CTe) -
// ..." becomes "XR04". An alert without such a code adds an empty string and is not dropped, so an
// unexpected one still breaks the comparison.
QStringList codigos(const TProcCTe &proc)
{
    static const QRegularExpression id(u"ID:(XR\\d\\d)"_s);
    QStringList r;
    for (const QString &a : proc.Gerador.ListaDeAlertas)
        r << id.match(a).captured(1);
    return r;
}

// Joined with a bare line feed. The exact text compared at the end of the missing-pieces test
// relies on that separator.
QString alertas(const TProcCTe &proc)
{
    return proc.Gerador.ListaDeAlertas.join(u'\n');
}

// Tells whether the text parses as XML, without looking at any schema. The reader also reports its
// end when it meets an error, so leaving the loop proves nothing and hasError gives the result. An
// empty text counts as malformed.
bool bemFormado(const QString &xml)
{
    QXmlStreamReader leitor(xml);
    while (!leitor.atEnd())
        leitor.readNext();
    return !leitor.hasError();
}

// The wrapper kept for outside tools, under invalid/: its document is no whole CT-e.
void guardar(const TProcCTe &proc)
{
    testsupport::guardaArtefato(u"invalid/procCTe/"_s + testsupport::nomeDoCaso() + u".xml"_s,
                                proc.Gerador.ArquivoFormatoXML.toUtf8());
}

// Both texts are handed over directly, so no file is read and the test covers the choice of the
// wrapper element alone. The model does not settle it: 57 gives cteProc for the root CTe and
// cteSimpProc for the root CTeSimp.
TEST(ProcCTe, WrapperByModelAndRoot)
{
    struct Caso {
        const char *nome;
        QString modelo, raiz, grupo;
    } casos[] = {
        {"CT-e", u"57"_s, u"CTe"_s, u"cteProc"_s},
        {"CT-e OS", u"67"_s, u"CTeOS"_s, u"cteOSProc"_s},
        {"GTV-e", u"64"_s, u"GTVe"_s, u"GTVeProc"_s},
        {"simplified CT-e: model 57, root CTeSimp", u"57"_s, u"CTeSimp"_s, u"cteSimpProc"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TProcCTe proc;
        proc.Versao = u"4.00"_s;
        // The document comes with its own XML declaration on purpose. The expected result has a
        // single declaration, at the very start, because one inside the wrapper would make the XML
        // malformed.
        proc.XML_CTe = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + documento(c.raiz, chave(c.modelo));
        proc.XML_prot = protCTe(chave(c.modelo), u"135240000000001"_s);
        ASSERT_TRUE(proc.GerarXML()) << alertas(proc).toStdString();
        // The whole text is compared, which fixes the order of the wrapper's attributes, versao
        // before xmlns, and that document and protocol follow each other with nothing between
        // them.
        EXPECT_EQ(proc.Gerador.ArquivoFormatoXML,
                  u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><"_s + c.grupo + u" versao=\"4.00\" xmlns=\""_s + kNs +
                      u"\">"_s + documento(c.raiz, chave(c.modelo)) + proc.XML_prot + u"</"_s + c.grupo + u'>');
        // The test does not set chCTe. GerarXML fills it from the Id of infCte, without the "CTe"
        // prefix.
        EXPECT_EQ(proc.chCTe, chave(c.modelo));
        EXPECT_TRUE(proc.Gerador.ListaDeAlertas.isEmpty());
        guardar(proc);
    }
}

// Document and protocol texts are both present, so the single XR01 can only come from the document
// that could not be cut out.
TEST(ProcCTe, DocumentWhoseRootDoesNotMatchItsModel_NoWrapperAndAnAlert)
{
    struct Caso {
        const char *nome;
        QString xml;
    } casos[] = {
        // A model-67 key in a CTe root: the CTeOS element the wrapper needs is not there.
        {"model 67 in a CTe root", documento(u"CTe"_s, chave(u"67"_s))},
        // The namespace must follow the element's name for the element to be found.
        {"versao before xmlns", u"<CTe versao=\"4.00\" xmlns=\""_s + kNs + u"\"><infCte Id=\"CTe"_s + chave(u"57"_s) +
                                     u"\"/></CTe>"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TProcCTe proc;
        proc.Versao = u"4.00"_s;
        proc.XML_CTe = c.xml;
        proc.XML_prot = protCTe(chave(u"57"_s), u"1"_s);
        EXPECT_FALSE(proc.GerarXML());
        EXPECT_EQ(codigos(proc), QStringList{u"XR01"_s}) << alertas(proc).toStdString();
        // A failed run leaves the output empty, so a caller finds no half-built wrapper there.
        EXPECT_TRUE(proc.Gerador.ArquivoFormatoXML.isEmpty());
    }
}

// Each row leaves out one or more inputs and lists the alerts in the order they are raised:
// document file, key, then protocol source. One missing input does not stop the later checks,
// which is why the first row gives three alerts.
TEST(ProcCTe, NoWrapperWritten_FalseWithTheAlertsOfEachMissingPiece)
{
    QTemporaryDir pasta;
    const QString doc = gravar(pasta, u"cte.xml"_s, documento(u"CTe"_s, chave(u"57"_s)));
    // An infCte without an Id: the file is found but yields no key, so XR01 comes without XR04.
    const QString semChave = gravar(pasta, u"semchave.xml"_s, u"<CTe xmlns=\""_s + kNs + u"\"><infCte/></CTe>"_s);
    // This path is only named, no file is written there. It differs from an empty path, which
    // means that no source was given at all.
    const QString nada = pasta.filePath(u"nada.xml"_s);
    struct Caso {
        const char *nome;
        QString cte, recibo, situacao, xmlCTe;
        QStringList esperados;
        // The tag shows which protocol source was tried: PROTOCOLO for a receipt path, SITUAÇÃO
        // for a situation path, and RECIBO/SITUAÇÃO when neither was given. All three share the
        // code XR06, so the codes alone would not tell them apart.
        QStringList tags;
    } casos[] = {
        {"nothing given", {}, {}, {}, {}, {u"XR04"_s, u"XR01"_s, u"XR06"_s},
         {u"CTe"_s, u"ID/CTe"_s, u"RECIBO/SITUAÇÃO"_s}},
        {"a document without a key and no answer", semChave, {}, {}, {}, {u"XR01"_s, u"XR06"_s},
         {u"ID/CTe"_s, u"RECIBO/SITUAÇÃO"_s}},
        {"receipt answer missing", doc, nada, {}, {}, {u"XR06"_s}, {u"PROTOCOLO"_s}},
        {"situation answer missing", doc, {}, nada, {}, {u"XR06"_s}, {u"SITUAÇÃO"_s}},
        {"document file missing, receipt missing", nada, nada, {}, {}, {u"XR04"_s, u"XR01"_s, u"XR06"_s},
         {u"CTe"_s, u"ID/CTe"_s, u"PROTOCOLO"_s}},
        // Given texts are not gathered again: the missing protocol text is what is told.
        {"document text without protocol text", {}, {}, {}, documento(u"CTe"_s, chave(u"57"_s)), {u"XR01"_s},
         {u"protCTe"_s}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TProcCTe proc;
        proc.Versao = u"4.00"_s;
        proc.PathCTe = c.cte;
        proc.PathRetConsReciCTe = c.recibo;
        proc.PathRetConsSitCTe = c.situacao;
        // Empty in every row but the last, so the other rows make GerarXML gather its texts from
        // the paths.
        proc.XML_CTe = c.xmlCTe;
        EXPECT_FALSE(proc.GerarXML());
        EXPECT_EQ(codigos(proc), c.esperados) << alertas(proc).toStdString();
        // Fatal, because the loop below indexes the alerts by the number of tags.
        ASSERT_EQ(proc.Gerador.ListaDeAlertas.size(), c.tags.size());
        // The slash and the parenthesis hold the tag's end in place, but the match stays loose:
        // "/CTe(" is also found in "ID:XR01/ID/CTe(". The comparison of codes above is what
        // separates those two alerts.
        for (int i = 0; i < c.tags.size(); ++i)
            EXPECT_TRUE(proc.Gerador.ListaDeAlertas[i].contains(u"/"_s + c.tags[i] + u'('))
                << proc.Gerador.ListaDeAlertas[i].toStdString();
        EXPECT_TRUE(proc.Gerador.ArquivoFormatoXML.isEmpty());
    }
    // The messages as the alert template writes them.
    TProcCTe proc;
    // The result is not looked at here because the first row of the table already covers the same
    // empty input.
    proc.GerarXML();
    EXPECT_EQ(alertas(proc), u"TAG: ID:XR04/CTe(CTe) - Arquivo não encontrado.\n"
                             u"TAG: ID:XR01/ID/CTe(Numero da chave do CTe) - Nenhum valor informado.\n"
                             u"TAG: ID:XR06/RECIBO/SITUAÇÃO(RECIBO/SITUAÇÃO) - Arquivo não encontrado."_s);
}

// The protocols of a receipt are tried in turn against the key of the document. One that belongs
// to another document raises an alert, and a later match takes that alert back. The three parts
// cover a match after a miss, a match without a document, and no match.
TEST(ProcCTe, ReceiptWithTwoProtocols_TheSecondClearsTheFirstsAlert)
{
    QTemporaryDir pasta;
    TProcCTe proc;
    proc.Versao = u"4.00"_s;
    proc.PathCTe = gravar(pasta, u"cte.xml"_s, documento(u"CTe"_s, chave(u"57"_s)));
    // The other document's protocol comes first on purpose; in the opposite order the match would
    // be found before any alert had to be withdrawn. Its number ends in 9 and the right one in 1,
    // which lets the checks below tell which was taken.
    proc.PathRetConsReciCTe =
        gravar(pasta, u"recibo.xml"_s,
               u"<retConsReciCTe xmlns=\""_s + kNs + u"\" versao=\"3.00\"><cStat>104</cStat>"_s +
                   protCTe(chave(u"67"_s), u"135240000000009"_s) + protCTe(chave(u"57"_s), u"135240000000001"_s) +
                   u"</retConsReciCTe>"_s);
    ASSERT_TRUE(proc.GerarXML()) << alertas(proc).toStdString();
    EXPECT_TRUE(proc.Gerador.ListaDeAlertas.isEmpty());
    EXPECT_EQ(proc.nProt, u"135240000000001"_s);
    EXPECT_TRUE(proc.XML_prot.startsWith(u"<protCTe"_s));
    EXPECT_TRUE(proc.XML_prot.contains(u"<chCTe>"_s + chave(u"57"_s) + u"</chCTe><nProt>135240000000001</nProt>"_s));
    EXPECT_FALSE(proc.XML_prot.contains(u"135240000000009"_s));
    // The blank after cteProc makes the match cover the whole element name.
    EXPECT_TRUE(proc.Gerador.ArquivoFormatoXML.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc "_s));
    EXPECT_TRUE(bemFormado(proc.Gerador.ArquivoFormatoXML));
    guardar(proc);

    // Only the other documents' protocols are taken back: a missing document file stays told.
    TProcCTe semArquivo;
    semArquivo.PathCTe = pasta.filePath(u"nada.xml"_s);
    // Without a document the key is empty, and the chCTe of this protocol is empty too, so the two
    // agree. The expected list shows that such a match still leaves the alerts about the file and
    // its key in place and writes no wrapper.
    semArquivo.PathRetConsReciCTe =
        gravar(pasta, u"recibo2.xml"_s, u"<retConsReciCTe>"_s + protCTe({}, u"135240000000002"_s) + u"</retConsReciCTe>"_s);
    EXPECT_FALSE(semArquivo.GerarXML());
    EXPECT_EQ(codigos(semArquivo), (QStringList{u"XR04"_s, u"XR01"_s}));
    EXPECT_TRUE(semArquivo.Gerador.ArquivoFormatoXML.isEmpty());

    // A receipt with no protocol of this key: one alert per protocol, no wrapper.
    TProcCTe outra;
    // Uses the file written for the first part again, which is still there because pasta lives
    // until the end of the test.
    outra.PathCTe = proc.PathCTe;
    outra.PathRetConsReciCTe =
        gravar(pasta, u"recibo3.xml"_s, u"<retConsReciCTe>"_s + protCTe(chave(u"67"_s), u"9"_s) + u"</retConsReciCTe>"_s);
    EXPECT_FALSE(outra.GerarXML());
    EXPECT_EQ(codigos(outra), QStringList{u"XR01"_s});
    // A foreign protocol and a missing key both give XR01, so the tag has to show which of the two
    // was told.
    EXPECT_TRUE(outra.Gerador.ListaDeAlertas[0].contains(u"PROTOCOLO/CTe(Numero do protocolo)"_s));
}

// With status 101 the number, the date and the key come from infCanc, while tpAmb and verAplic
// come from the head of the answer. The answer also holds the original protocol, so taking the
// wrong group would show at once.
TEST(ProcCTe, SituationAnswer_Status101TakesTheProtocolFromInfCanc)
{
    QTemporaryDir pasta;
    const QString chave67 = chave(u"67"_s);
    // The blanks around 101 are deliberate: the status must be recognised although the text is not
    // exactly "101". The two groups differ in number, ending in 77 and in 01, and in date, 6 and 5
    // March.
    const QString resposta =
        u"<retConsSitCTe xmlns=\""_s + kNs + u"\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP-CTe</verAplic>"
        u"<cStat> 101 </cStat><xMotivo>Cancelamento de CT-e homologado</xMotivo>"
        u"<protCTe versao=\"4.00\"><infProt Id=\"CTe135240000000001\"><chCTe>"_s + chave67 +
        u"</chCTe><dhRecbto>2024-03-05T14:07:09-03:00</dhRecbto><nProt>135240000000001</nProt>"
        u"<digVal>abc=</digVal></infProt></protCTe>"
        u"<procEventoCTe><retEventoCTe><infCanc Id=\"ID135240000000077\"><chCTe>"_s + chave67 +
        u"</chCTe><dhRecbto>2024-03-06T10:00:00-03:00</dhRecbto><nProt>135240000000077</nProt></infCanc>"
        u"</retEventoCTe></procEventoCTe></retConsSitCTe>"_s;
    TProcCTe proc;
    proc.Versao = u"4.00"_s;
    proc.PathCTe = gravar(pasta, u"cteos.xml"_s, documento(u"CTeOS"_s, chave67));
    proc.PathRetConsSitCTe = gravar(pasta, u"sit.xml"_s, resposta);
    ASSERT_TRUE(proc.GerarXML()) << alertas(proc).toStdString();
    // The protocol is written anew and not copied: its Id is "ID" followed by the number from
    // infCanc, whereas the infProt of the answer has an Id that begins with "CTe".
    EXPECT_TRUE(proc.XML_prot.startsWith(u"<protCTe versao=\"4.00\"><infProt Id=\"ID135240000000077\"><tpAmb>2</tpAmb>"
                                         u"<verAplic>SP-CTe</verAplic><chCTe>"_s +
                                         chave67 + u"</chCTe><dhRecbto>2024-03-06T10:00:00-03:00</dhRecbto>"
                                                   u"<nProt>135240000000077</nProt>"_s))
        << proc.XML_prot.toStdString();
    EXPECT_FALSE(proc.XML_prot.contains(u"infFisco"_s)); // the answer has no cMsg
    // A CT-e OS: its own wrapper, the protocol still protCTe with chCTe.
    EXPECT_TRUE(proc.Gerador.ArquivoFormatoXML.contains(u"<cteOSProc versao=\"4.00\""_s));
    EXPECT_TRUE(bemFormado(proc.Gerador.ArquivoFormatoXML));
    guardar(proc);
}

// With neither a protocol text nor an answer path, the protocol is built from the fields. Either a
// code other than 0 or a text is enough for infFisco, and then both of its elements are written,
// even when one is 0 or empty.
TEST(ProcCTe, ProtocolFromTheFields_InfFiscoOnlyWithAMessageAndValuesEscaped)
{
    QTemporaryDir pasta;
    struct Caso {
        const char *nome;
        int cMsg;
        QString xMsg;
        // Compared against the very end of the protocol, so each row also shows whether infFisco
        // is there and that it comes after infProt.
        QString fim; // what follows xMotivo
    } casos[] = {
        {"cMsg 0 and no text", 0, {}, u"</infProt></protCTe>"_s},
        {"a code without text", 7, {}, u"</infProt><infFisco><cMsg>7</cMsg><xMsg></xMsg></infFisco></protCTe>"_s},
        {"a text with an ampersand", 0, u"Aviso & <nota>"_s,
         u"</infProt><infFisco><cMsg>0</cMsg><xMsg>Aviso &amp; &lt;nota&gt;</xMsg></infFisco></protCTe>"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TProcCTe proc;
        proc.Versao = u"4.00"_s;
        proc.PathCTe = gravar(pasta, u"gtve.xml"_s, documento(u"GTVe"_s, chave(u"64"_s)));
        proc.tpAmb = dfe::taHomologacao;
        proc.verAplic = u"RS20240305"_s;
        // A local time, whose offset depends on the machine. The checks below therefore stop at
        // the seconds and resume at nProt, leaving the offset between them uncompared.
        proc.dhRecbto = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        proc.nProt = u"143240000000001"_s;
        proc.digVal = u"abc="_s;
        proc.cStat = 100;
        // The ampersand must come out as &amp;, otherwise the wrapper would fail the parse at the
        // end of the loop.
        proc.xMotivo = u"Autorizado o uso do CT-e & cia"_s;
        proc.cMsg = c.cMsg;
        proc.xMsg = c.xMsg;
        ASSERT_TRUE(proc.GerarXML()) << alertas(proc).toStdString();
        EXPECT_TRUE(proc.XML_prot.startsWith(u"<protCTe versao=\"4.00\"><infProt Id=\"ID143240000000001\"><tpAmb>2</tpAmb>"
                                             u"<verAplic>RS20240305</verAplic><chCTe>"_s +
                                             chave(u"64"_s) + u"</chCTe><dhRecbto>2024-03-05T14:07:09"_s))
            << proc.XML_prot.toStdString();
        EXPECT_TRUE(proc.XML_prot.endsWith(u"<nProt>143240000000001</nProt><digVal>abc=</digVal><cStat>100</cStat>"
                                           u"<xMotivo>Autorizado o uso do CT-e &amp; cia</xMotivo>"_s +
                                           c.fim))
            << proc.XML_prot.toStdString();
        // chCTe is left unset above, so the key in the built protocol comes from the document
        // file.
        EXPECT_EQ(proc.chCTe, chave(u"64"_s));
        EXPECT_TRUE(proc.Gerador.ArquivoFormatoXML.contains(u"<GTVeProc versao=\"4.00\""_s));
        EXPECT_TRUE(bemFormado(proc.Gerador.ArquivoFormatoXML)) << proc.Gerador.ArquivoFormatoXML.toStdString();
        guardar(proc);
    }
}

// A published CT-e read from its file: the whole document goes into the wrapper as it stands. Its
// layout is 3.00, for which no schema ships, so the wrapper is kept with the invalid ones.
TEST(ProcCTe, PublishedDocumentFromItsFile)
{
    const QString pasta = esquemas::pastaExemplos() + u"/cte/"_s;
    TProcCTe proc;
    proc.Versao = u"3.00"_s;
    proc.PathCTe = pasta + u"35190602427026001207570040000522031000522035-cte-multimodal.xml"_s;
    proc.nProt = u"135190000000001"_s;
    proc.cStat = 100;
    proc.dhRecbto = QDateTime(QDate(2019, 6, 14), QTime(12, 5, 0));
    ASSERT_TRUE(proc.GerarXML()) << alertas(proc).toStdString();
    // The key in the file's name is a different one. What counts is the Id inside the document.
    EXPECT_EQ(proc.chCTe, u"35190611111111111111570040000222221000222222"_s);
    EXPECT_TRUE(bemFormado(proc.Gerador.ArquivoFormatoXML));
    EXPECT_TRUE(proc.Gerador.ArquivoFormatoXML.contains(u"<cteProc versao=\"3.00\""_s));
    // An element from deep within the document, to show that its body reached the wrapper and not
    // just the root.
    EXPECT_TRUE(proc.Gerador.ArquivoFormatoXML.contains(u"<natOp>Transporte Multimodal</natOp>"_s));
    guardar(proc);

    // The published CT-e OS writes versao before xmlns on its root: it cannot be cut out as the
    // wrapper needs it, and no broken wrapper is written.
    TProcCTe os;
    os.Versao = u"3.00"_s;
    os.PathCTe = pasta + u"35170799999999999999670000000000261309301440-cte-of.xml"_s;
    // The number alone is enough for a protocol source to count as given, so no XR06 joins the
    // XR01 expected below.
    os.nProt = u"135170000000001"_s;
    EXPECT_FALSE(os.GerarXML());
    EXPECT_EQ(codigos(os), QStringList{u"XR01"_s});
    EXPECT_TRUE(os.Gerador.ArquivoFormatoXML.isEmpty());
}

} // namespace
