// The authorised-document file: nfeProc built from texts, from a receipt answer, from a situation
// answer and from the protocol fields, checked against the published documents and procNFe_v4.00.xsd.
#include "documents/dfe/FusoHorario.h"
#include "documents/model/NFe.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;

namespace {

QString pastaNFe()
{
    return esquemas::pastaExemplos() + u"/nfe"_s;
}

QString esquemaProc()
{
    return esquemas::pastaEsquemas() + u"/nfe-pl010/procNFe_v4.00.xsd"_s;
}

// A file that cannot be opened marks the test as failed but does not stop it: ASSERT_TRUE needs a
// void function, and this one returns a value. The caller then goes on with an empty text.
QString ler(const QString &caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return QString::fromUtf8(f.readAll());
}

// The ASSERT_TRUE leaves only this helper, so the calling test still runs on after a failed open.
// The QFile destructor flushes and closes on return, which is why a test can hand the path to
// GerarXML straight away.
void gravar(const QString &caminho, const QString &texto)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
}

// The first element `tag` of the text, from its opening to its closing tag.
QString recorte(const QString &texto, const QString &tag)
{
    // The trailing space keeps a longer name with the same start from matching, so "NFe" does not
    // stop at "<NFeX ". It also means that an element without attributes, such as "<NFe>", is not
    // found.
    const qsizetype a = texto.indexOf(u'<' + tag + u' ');
    const QString fim = u"</"_s + tag + u'>';
    const qsizetype b = texto.indexOf(fim, a);
    // The length runs from the opening "<" through the closing tag. In "x<A b></A>", a is 1, b is
    // 6 and the closing tag has 4 characters, so 9 characters are taken. A missing opening or
    // closing tag gives an empty text.
    return a < 0 || b < 0 ? QString() : texto.mid(a, b + fim.size() - a);
}

// Gives bare file names in name order, so callers must put the folder in front of each one.
QStringList amostras()
{
    return QDir(pastaNFe()).entryList({u"*-nfe.xml"_s}, QDir::Files, QDir::Name);
}

// Sets the state rule for the offsets while a test runs.
class ComFusoDaUF {
public:
    // The initialiser list copies the shared settings before the body changes ModoDeteccao, so
    // m_anterior holds the state from before the test.
    ComFusoDaUF() : m_anterior(TimeZoneConfNFe()) { TimeZoneConfNFe().ModoDeteccao = tzPCN; }
    // Runs on every exit from the test's scope, including the early return of a failed ASSERT, so
    // the changed rule does not reach later tests.
    ~ComFusoDaUF() { TimeZoneConfNFe() = m_anterior; }

private:
    TTimeZoneConf m_anterior;
};

TEST(ProcNFe, FromTexts_WrapsThePublishedDocumentsIntoValidFiles)
{
    // Without this check an empty samples folder would let the loop run zero times and the test
    // pass.
    ASSERT_FALSE(amostras().isEmpty());
    for (const QString &arquivo : amostras()) {
        SCOPED_TRACE(arquivo.toStdString());
        const QString fonte = ler(pastaNFe() + u'/' + arquivo);
        TProcNFe proc;
        // Each sample is taken apart into its two inner elements, and GerarXML has to put them
        // into a new nfeProc. Nothing from the sample's own wrapper is passed on.
        proc.XML_NFe = recorte(fonte, u"NFe"_s);
        proc.XML_prot = recorte(fonte, u"protNFe"_s);
        proc.Versao = u"4.00"_s;
        proc.PathNFe = u"/nao/existe.xml"_s; // never looked at when the texts are given
        ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        const QString xml = proc.Gerador.ArquivoFormatoXML;
        // Fixes the attribute order, versao before xmlns, and the absence of line breaks between
        // the declaration, the wrapper and the NFe.
        EXPECT_TRUE(xml.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                                   u"xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns"_s));
        EXPECT_TRUE(xml.contains(proc.XML_NFe)) << "NFe copied unchanged";
        EXPECT_TRUE(xml.endsWith(proc.XML_prot + u"</nfeProc>"_s));
        // The outcome of validar is compared with an empty list, so a failure prints the entries
        // it returned.
        EXPECT_EQ(esquemas::validar(xml.toUtf8(), esquemaProc()), QStringList());
    }
}

// With IdentarXML on, a line break follows the declaration, the nfeProc opening tag and its
// closing tag. The two given texts are joined with nothing between them, since any whitespace put
// inside the NFe would change the signed content.
TEST(ProcNFe, Indented_OnlyItsOwnLinesAreIndented)
{
    TProcNFe proc;
    proc.XML_NFe = u"<NFe xmlns=\"x\"><infNFe/></NFe>"_s;
    proc.XML_prot = u"<protNFe/>"_s;
    proc.Versao = u"4.00"_s;
    proc.Gerador.Opcoes.IdentarXML = true;
    ASSERT_TRUE(proc.GerarXML());
    EXPECT_EQ(proc.Gerador.ArquivoFormatoXML,
              u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<nfeProc versao=\"4.00\" "
              u"xmlns=\"http://www.portalfiscal.inf.br/nfe\">\r\n<NFe xmlns=\"x\"><infNFe/></NFe><protNFe/></nfeProc>\r\n"_s);
}

// A receipt answer with three protocols, of which the second is the document's.
TEST(ProcNFe, ReceiptAnswer_TakesTheProtocolOfTheDocumentsKey)
{
    QTemporaryDir pasta;
    const QString fonte = ler(pastaNFe() + u"/35180834128745000152550010000474491454651420-nfe.xml"_s);
    const QString prot = recorte(fonte, u"protNFe"_s);
    // Both neighbours start as copies of the right protocol, so they differ from it only in what
    // is replaced below.
    QString outro1 = prot, outro3 = prot;
    // This copy gets another key and another protocol number, so taking the first protocol by
    // position would also show in the nProt check.
    outro1.replace(u"35180834128745000152550010000474491454651420"_s, u"35180834128745000152550010000474641681223493"_s)
        .replace(u"135180531287041"_s, u"135180531287000"_s);
    // Here only the key changes and the protocol number stays the same, which leaves the key as
    // the one thing that tells this protocol from the right one.
    outro3.replace(u"35180834128745000152550010000474491454651420"_s, u"35180834128745000152550010000476121675985748"_s);
    gravar(pasta.filePath(u"nfe.xml"_s), fonte);
    // The matching protocol sits in the middle, so neither "take the first" nor "take the last"
    // can pass.
    gravar(pasta.filePath(u"rec.xml"_s),
           u"<?xml version=\"1.0\"?><retConsReciNFe versao=\"4.00\"><cStat>104</cStat>"_s + outro1 + prot + outro3 +
               u"</retConsReciNFe>"_s);
    TProcNFe proc;
    proc.PathNFe = pasta.filePath(u"nfe.xml"_s);
    proc.PathRetConsReciNFe = pasta.filePath(u"rec.xml"_s);
    proc.Versao = u"4.00"_s;
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    // The first protocol in the answer does not match, yet a run that finds its key must end
    // without alerts. The alert per protocol belongs to the case where none matches.
    EXPECT_TRUE(proc.Gerador.ListaDeAlertas.isEmpty());
    EXPECT_EQ(proc.chNFe, u"35180834128745000152550010000474491454651420"_s);
    EXPECT_EQ(proc.nProt, u"135180531287041"_s);
    // simplified() collapses runs of whitespace on both sides, so a difference in layout alone
    // does not fail the comparison.
    EXPECT_EQ(proc.XML_prot.simplified(), prot.simplified());
    EXPECT_EQ(esquemas::validar(proc.Gerador.ArquivoFormatoXML.toUtf8(), esquemaProc()), QStringList());
}

TEST(ProcNFe, ReceiptAnswerWithoutTheKey_AlertsOncePerProtocolAndBuildsNothing)
{
    QTemporaryDir pasta;
    const QString fonte = ler(pastaNFe() + u"/35180834128745000152550010000474491454651420-nfe.xml"_s);
    QString outro = recorte(fonte, u"protNFe"_s);
    // The key changes but the protocol number stays 135180531287041, the same value given in nProt
    // below. The number therefore matches while the key does not.
    outro.replace(u"35180834128745000152550010000474491454651420"_s, u"35180834128745000152550010000474641681223493"_s);
    gravar(pasta.filePath(u"nfe.xml"_s), fonte);
    gravar(pasta.filePath(u"rec.xml"_s), u"<retConsReciNFe>"_s + outro + outro + u"</retConsReciNFe>"_s);
    TProcNFe proc;
    proc.PathNFe = pasta.filePath(u"nfe.xml"_s);
    proc.PathRetConsReciNFe = pasta.filePath(u"rec.xml"_s);
    proc.nProt = u"135180531287041"_s; // a number alone never attaches another document's protocol
    EXPECT_FALSE(proc.GerarXML());
    // count() compares whole entries, so the two identical protocols in the answer must leave two
    // separate, identical alerts.
    EXPECT_EQ(proc.Gerador.ListaDeAlertas.count(u"TAG: ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado."_s), 2);
    EXPECT_TRUE(proc.Gerador.ArquivoFormatoXML.isEmpty());
}

// The answer carries two events for one key: the authorisation 135180531287041 of 8 August and the
// cancellation 135180531299999 of 9 August. The protocol that is built must describe the second
// while keeping the digest of the first.
TEST(ProcNFe, SituationAnswerOfACancelledDocument_TakesNumberAndTimeFromTheCancellation)
{
    QTemporaryDir pasta;
    const QString fonte = ler(pastaNFe() + u"/35180834128745000152550010000474491454651420-nfe.xml"_s);
    gravar(pasta.filePath(u"nfe.xml"_s), fonte);
    // The infProt here holds only time, number and digest. Environment, application version, key,
    // status and reason appear only at the top level of the answer, so that is where the result
    // has to get them.
    gravar(pasta.filePath(u"sit.xml"_s),
           u"<retConsSitNFe versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>101</cStat>"
           u"<xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF>"
           u"<chNFe>35180834128745000152550010000474491454651420</chNFe>"
           u"<protNFe versao=\"4.00\"><infProt><dhRecbto>2018-08-08T10:26:58-03:00</dhRecbto>"
           u"<nProt>135180531287041</nProt><digVal>mtUbXNIGEhdxdsGQncKQz7/Op40=</digVal></infProt></protNFe>"
           u"<retCancNFe><infCanc><dhRecbto>2018-08-09T09:00:00-03:00</dhRecbto><nProt>135180531299999</nProt>"
           u"</infCanc></retCancNFe></retConsSitNFe>"_s);
    TProcNFe proc;
    proc.PathNFe = pasta.filePath(u"nfe.xml"_s);
    proc.PathRetConsSitNFe = pasta.filePath(u"sit.xml"_s);
    proc.Versao = u"4.00"_s;
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    // Id, dhRecbto and nProt come from infCanc, digVal from infProt, and the other values from the
    // top level of the answer. The elements are in the order the schema check below requires.
    EXPECT_EQ(proc.XML_prot,
              u"<protNFe versao=\"4.00\"><infProt Id=\"ID135180531299999\"><tpAmb>1</tpAmb>"
              u"<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>35180834128745000152550010000474491454651420</chNFe>"
              u"<dhRecbto>2018-08-09T09:00:00-03:00</dhRecbto><nProt>135180531299999</nProt>"
              u"<digVal>mtUbXNIGEhdxdsGQncKQz7/Op40=</digVal><cStat>101</cStat>"
              u"<xMotivo>Cancelamento de NF-e homologado</xMotivo></infProt></protNFe>"_s);
    EXPECT_EQ(esquemas::validar(proc.Gerador.ArquivoFormatoXML.toUtf8(), esquemaProc()), QStringList());
}

// With no protocol text and no answer path set, GerarXML writes the protocol from the fields.
// chNFe is never set here, so the key in the result comes from the NF-e file.
TEST(ProcNFe, FromFields_WritesTheProtocolWithTheStatesOffsetFrom310)
{
    ComFusoDaUF fuso;
    struct Caso { QString versao; QString verAplic; QString dhRecbto; };
    // All rows share one clock time and one document, whose key starts with 35, the code of São
    // Paulo. "AM3.10" gives -04:00 despite that key, so the state in verAplic goes first;
    // "SVRS201808" names no single state and falls back to the key, giving -03:00. Version 2.00
    // gets no offset at all.
    for (const Caso &c : {Caso{u"4.00"_s, u"SP_NFE_PL009_V4"_s, u"2018-08-08T10:26:58-03:00"_s},
                          Caso{u"3.10"_s, u"AM3.10"_s, u"2018-08-08T10:26:58-04:00"_s},
                          Caso{u"4.00"_s, u"SVRS201808"_s, u"2018-08-08T10:26:58-03:00"_s}, // SV: state of the key
                          Caso{u"2.00"_s, u"SP_NFE"_s, u"2018-08-08T10:26:58"_s}}) {
        SCOPED_TRACE(c.versao.toStdString() + " " + c.verAplic.toStdString());
        TProcNFe proc;
        proc.PathNFe = pastaNFe() + u"/35180834128745000152550010000474491454651420-nfe.xml"_s;
        proc.Versao = c.versao;
        proc.verAplic = c.verAplic;
        // No offset is given with the time. The expected texts keep 10:26:58 in each row, so the
        // offset is appended to the clock time and the time is not converted.
        proc.dhRecbto = QDateTime(QDate(2018, 8, 8), QTime(10, 26, 58));
        proc.nProt = u"135180531287041"_s;
        proc.digVal = u"mtUbXNIGEhdxdsGQncKQz7/Op40="_s;
        proc.cStat = 100;
        proc.xMotivo = u"Autorizado o uso da NF-e"_s;
        ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        EXPECT_EQ(proc.XML_prot,
                  u"<protNFe versao=\""_s + c.versao + u"\"><infProt Id=\"ID135180531287041\"><tpAmb>1</tpAmb><verAplic>"_s +
                      c.verAplic + u"</verAplic><chNFe>35180834128745000152550010000474491454651420</chNFe><dhRecbto>"_s +
                      c.dhRecbto + u"</dhRecbto><nProt>135180531287041</nProt><digVal>mtUbXNIGEhdxdsGQncKQz7/Op40=</digVal>"
                      u"<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"_s);
        // The schema used is the one for layout 4.00, so the 3.10 and 2.00 rows are checked by
        // their text alone.
        if (c.versao == u"4.00") {
            EXPECT_EQ(esquemas::validar(proc.Gerador.ArquivoFormatoXML.toUtf8(), esquemaProc()), QStringList());
        }
    }
}

TEST(ProcNFe, FromFields_IdAndMessageAndEscapedTexts)
{
    ComFusoDaUF fuso;
    TProcNFe proc;
    proc.XML_NFe.clear();
    proc.PathNFe = pastaNFe() + u"/35180834128745000152550010000474491454651420-nfe.xml"_s;
    proc.Versao = u"4.00"_s;
    proc.verAplic = u"SP"_s;
    proc.dhRecbto = QDateTime(QDate(2018, 1, 8), QTime(10, 0)); // summer time before 2019
    // The number already starts with "ID", and the Id attribute must come out as "ID135" and not
    // "IDID135".
    proc.nProt = u"ID135"_s;
    // Setting the message fields adds cMsg and xMsg after xMotivo; the test above leaves them
    // unset and gets neither element.
    proc.cMsg = 7;
    proc.xMsg = u"Frete & <seguro>"_s;
    proc.xMotivo = u"A&B"_s;
    ASSERT_TRUE(proc.GerarXML());
    EXPECT_TRUE(proc.XML_prot.contains(u"<infProt Id=\"ID135\">"_s));
    // The same state that gives -03:00 in August 2018 gives -02:00 on this January date, so the
    // offset depends on the date as well as on the state.
    EXPECT_TRUE(proc.XML_prot.contains(u"<dhRecbto>2018-01-08T10:00:00-02:00</dhRecbto>"_s));
    EXPECT_TRUE(proc.XML_prot.contains(u"<xMotivo>A&amp;B</xMotivo><cMsg>7</cMsg><xMsg>Frete &amp; &lt;seguro&gt;</xMsg>"_s));
}

TEST(ProcNFe, Failures_KeepTheirAlertsReturnFalseAndLeaveNoStaleFile)
{
    QTemporaryDir pasta;
    // An infNFe without an Id attribute, so no key can be read from a file that does exist.
    gravar(pasta.filePath(u"semid.xml"_s), u"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe/></NFe>"_s);
    const QString fonte = ler(pastaNFe() + u"/35180834128745000152550010000474491454651420-nfe.xml"_s);
    gravar(pasta.filePath(u"nfe.xml"_s), fonte);
    const QString xr04 = u"TAG: ID:XR04/NFE(NFE) - Arquivo não encontrado."_s;
    const QString xr01 = u"TAG: ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado."_s;
    const QString xr06 = u"TAG: ID:XR06/RECIBO/SITUAÇÃO(RECIBO/SITUAÇÃO) - Arquivo não encontrado."_s;
    struct Caso {
        const char *nome;
        std::function<void(TProcNFe &)> preparar;
        // An empty list still requires some alert, because the loop also checks that
        // ListaDeAlertas is not empty.
        QStringList alertas; // at least these
    };
    // The lambdas capture pasta and fonte by reference, which holds because they run within this
    // same test. Each one changes a fresh TProcNFe, so no case sees the fields of another.
    const QList<Caso> casos = {
        {"missing NF-e file, receipt matching",
         [&](TProcNFe &p) { p.PathNFe = pasta.filePath(u"falta.xml"_s); p.nProt = u"1"_s; }, {xr04, xr01}},
        {"no Id", [&](TProcNFe &p) { p.PathNFe = pasta.filePath(u"semid.xml"_s); }, {xr01, xr06}},
        {"only the NF-e text", [&](TProcNFe &p) { p.XML_NFe = fonte; }, {}},
        {"only the protocol text", [&](TProcNFe &p) { p.XML_prot = u"<protNFe/>"_s; }, {}},
        {"both answer paths", [&](TProcNFe &p) {
             // All three paths lead to a file that exists, so the failure cannot come from a
             // missing file.
             p.PathNFe = pasta.filePath(u"nfe.xml"_s);
             p.PathRetConsReciNFe = pasta.filePath(u"nfe.xml"_s);
             p.PathRetConsSitNFe = pasta.filePath(u"nfe.xml"_s);
         }, {}},
        {"missing receipt answer", [&](TProcNFe &p) {
             p.PathNFe = pasta.filePath(u"nfe.xml"_s);
             p.PathRetConsReciNFe = pasta.filePath(u"falta.xml"_s);
         }, {u"TAG: ID:XR06/PROTOCOLO(PROTOCOLO) - Arquivo não encontrado."_s}},
        {"missing situation answer", [&](TProcNFe &p) {
             p.PathNFe = pasta.filePath(u"nfe.xml"_s);
             p.PathRetConsSitNFe = pasta.filePath(u"falta.xml"_s);
         }, {u"TAG: ID:XR06/SITUAÇÃO(SITUAÇÃO) - Arquivo não encontrado."_s}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TProcNFe proc;
        proc.Versao = u"4.00"_s;
        // Stands for the result of an earlier run. It must be gone after the failure, or a caller
        // that ignores the return value could save the old document as if it were new.
        proc.Gerador.ArquivoFormatoXML = u"<nfeProc>anterior</nfeProc>"_s;
        c.preparar(proc);
        EXPECT_FALSE(proc.GerarXML());
        EXPECT_FALSE(proc.Gerador.ListaDeAlertas.isEmpty());
        // contains() on a QStringList matches whole entries, so the alert texts above must be
        // exact, accents and final full stop included.
        for (const QString &alerta : c.alertas)
            EXPECT_TRUE(proc.Gerador.ListaDeAlertas.contains(alerta)) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        EXPECT_TRUE(proc.Gerador.ArquivoFormatoXML.isEmpty());
    }
}

TEST(ProcNFe, SecondRun_WrapsTheGatheredTextsWithoutReadingFilesAgain)
{
    QTemporaryDir pasta;
    const QString fonte = ler(pastaNFe() + u"/35180834128745000152550010000474491454651420-nfe.xml"_s);
    gravar(pasta.filePath(u"nfe.xml"_s), recorte(fonte, u"NFe"_s));
    TProcNFe proc;
    proc.PathNFe = pasta.filePath(u"nfe.xml"_s);
    proc.Versao = u"4.00"_s;
    proc.nProt = u"135180531287041"_s;
    proc.verAplic = u"SP_NFE_PL009_V4"_s;
    proc.dhRecbto = QDateTime(QDate(2018, 8, 8), QTime(10, 26, 58));
    proc.cStat = 100;
    proc.xMotivo = u"Autorizado"_s;
    ASSERT_TRUE(proc.GerarXML());
    const QString primeiro = proc.Gerador.ArquivoFormatoXML;
    // With the file gone, a second run that went back to PathNFe would fail as in the missing-file
    // case above. It can succeed only from the texts the first run left in XML_NFe and XML_prot.
    QFile::remove(pasta.filePath(u"nfe.xml"_s));
    ASSERT_TRUE(proc.GerarXML());
    EXPECT_EQ(proc.Gerador.ArquivoFormatoXML, primeiro);

    // Assign carries over the gathered protocol and the fields but not the generated output, so a
    // copy has to call GerarXML itself to get a file.
    TProcNFe copia;
    copia.Assign(proc);
    EXPECT_EQ(copia.XML_prot, proc.XML_prot);
    EXPECT_EQ(copia.nProt, proc.nProt);
    EXPECT_TRUE(copia.Gerador.ArquivoFormatoXML.isEmpty());
}

} // namespace
