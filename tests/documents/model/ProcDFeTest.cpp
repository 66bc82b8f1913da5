// The generic authorised-document wrapper: every published nfeProc rebuilt from its NFe and
// protNFe (as texts, from the document file with a receipt answer, and with a protocol-query
// answer) validates against procNFe_v4.00.xsd and holds the source's elements; the failures.
#include "documents/dfe/ElementosLidos.h"
#include "documents/dfe/FusoHorario.h"
#include "documents/dfe/ProcDFe.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include "support/Artifacts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace dfe;

using namespace Qt::StringLiterals;

namespace {

// The complete attribute and not just the address, because it is pasted as it stands into the
// opening tags built by the tests and handed to TProcDFe.
const QString kNsAttr = u"xmlns=\"http://www.portalfiscal.inf.br/nfe\""_s;

QString pastaNFe()
{
    return esquemas::pastaExemplos() + u"/nfe"_s;
}

QString ler(const QString &caminho)
{
    QFile f(caminho);
    // EXPECT and not ASSERT, since ASSERT needs a function that returns void. A file that cannot
    // be opened marks the test as failed and gives an empty text.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return QString::fromUtf8(f.readAll());
}

QString gravar(const QString &caminho, const QString &texto)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
    // Returns the path so that a call can be assigned straight to a Path field. The file is closed
    // when f goes out of scope, so its content is complete before anything reads it.
    return caminho;
}

// The first element `tag` (written with attributes) from its opening to its closing tag.
QString recorte(const QString &texto, const QString &tag)
{
    // The space after the name keeps a longer tag name from matching, and it also means that an
    // element written without attributes is not found.
    const qsizetype a = texto.indexOf(u'<' + tag + u' ');
    const QString fim = u"</"_s + tag + u'>';
    const qsizetype b = texto.indexOf(fim, a);
    // Both positions are tested before cutting, so a missing opening or closing tag gives an empty
    // string, not a wrong slice.
    return a < 0 || b < 0 ? QString() : texto.mid(a, b + fim.size() - a);
}

TProcDFe novoProc()
{
    // The braces describe how the key of this kind is named and labelled. The last value, false,
    // means that its protocol has no infFisco group; procComInfFisco passes true for the kinds
    // that do.
    return TProcDFe(u"4.00"_s, kNsAttr, u"nfeProc"_s, u"NFe"_s, {u"NFe"_s, u"NFE"_s, u"Numero da chave da NFe"_s, false});
}

// Valid against the published schema, and the same elements as the published file.
void conferir(const QString &gerado, const QString &fonte, const QString &nome)
{
    const esquemas::Validador validador(esquemas::pastaEsquemas() + u"/nfe-pl010/procNFe_v4.00.xsd"_s);
    EXPECT_EQ(validador.erros(gerado.toUtf8()), QStringList());
    // Keeps the generated text with the test artefacts; the callers put their own prefix in the
    // name so that results for the same sample do not overwrite each other.
    testsupport::guardaArtefato(u"procdfe/"_s + nome, gerado.toUtf8());
    const TElementosLidos a = TElementosLidos::DoTexto(gerado);
    const TElementosLidos b = TElementosLidos::DoTexto(fonte);
    EXPECT_FALSE(a.Vazio());
    // Compares whether each path is present in the two texts, not what it holds.
    for (const QString &caminho : {u"nfeProc/NFe/infNFe/ide/cNF"_s, u"nfeProc/NFe/Signature/SignatureValue"_s,
                                   u"nfeProc/protNFe/infProt/nProt"_s, u"nfeProc/protNFe/infProt/digVal"_s})
        EXPECT_EQ(a.Contem(caminho), b.Contem(caminho)) << caminho.toStdString();
    // Every element of the source is there, and nothing else.
    EXPECT_EQ(TElementosLidos::DoTexto(gerado).Contem(u"nfeProc"_s), true);
    // Matches opening tags alone: a closing tag and the XML declaration have no letter after the
    // <. A self-closed element without attributes is skipped too, as the name must be followed by
    // a space or >.
    QRegularExpression abre(u"<([A-Za-z][A-Za-z0-9]*)[ >]"_s);
    QStringList nomesGerado, nomesFonte;
    for (auto it = abre.globalMatch(gerado); it.hasNext();)
        nomesGerado << it.next().captured(1);
    for (auto it = abre.globalMatch(fonte); it.hasNext();)
        nomesFonte << it.next().captured(1);
    // Compares names, order and repetition but no values. That is why the tests below can use
    // invented protocol numbers and dates and still be checked against the published file.
    EXPECT_EQ(nomesGerado, nomesFonte);
}

QStringList amostras()
{
    // Sorted by name so that amostras().first() is the same sample on each run. The tests also
    // take the first 44 characters of the file name as the document's key.
    return QDir(pastaNFe()).entryList({u"*-nfe.xml"_s}, QDir::Files, QDir::Name);
}

} // namespace

TEST(ProcDFe, RebuildsEachPublishedFileFromItsTexts)
{
    // Without samples the loop would check nothing and the test would pass.
    ASSERT_FALSE(amostras().isEmpty());
    for (const QString &arquivo : amostras()) {
        SCOPED_TRACE(arquivo.toStdString());
        const QString fonte = ler(pastaNFe() + u'/' + arquivo);
        TProcDFe proc = novoProc();
        proc.XML_DFe = recorte(fonte, u"NFe"_s);
        proc.XML_prot = recorte(fonte, u"protNFe"_s);
        proc.PathDFe = u"/nao/existe.xml"_s; // with both texts given no file is read
        ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        conferir(proc.Gerador.ArquivoFormatoXML, fonte, u"textos-"_s + arquivo);
    }
}

// Gives the document and the authority's answer as files, not as texts, so the wrapper has to read
// the key from the document and find the matching protocol by itself.
TEST(ProcDFe, RebuildsEachPublishedFileFromDocumentFileAndReceiptAnswer)
{
    QTemporaryDir pasta;
    const QStringList arquivos = amostras();
    // One receipt answer holding every sample's protocol: each document finds its own, wherever.
    QString protocolos;
    for (const QString &arquivo : arquivos)
        protocolos += recorte(ler(pastaNFe() + u'/' + arquivo), u"protNFe"_s);
    // All documents share this single answer, so taking simply the first protocol would fail for
    // every sample but one.
    const QString recibo = gravar(pasta.filePath(u"recibo.xml"_s),
                                  u"<retConsReciNFe "_s + kNsAttr + u" versao=\"4.00\"><cStat>104</cStat>"_s +
                                      protocolos + u"</retConsReciNFe>"_s);
    for (const QString &arquivo : arquivos) {
        SCOPED_TRACE(arquivo.toStdString());
        const QString fonte = ler(pastaNFe() + u'/' + arquivo);
        TProcDFe proc = novoProc();
        // Only the NFe part is written to disk; the protocol of the published file must come from
        // the receipt.
        proc.PathDFe = gravar(pasta.filePath(arquivo), recorte(fonte, u"NFe"_s));
        proc.PathRetConsReciDFe = recibo;
        ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        // Nothing set chDFe beforehand: GerarXML fills it from the document, and the file name
        // provides the expected key.
        EXPECT_EQ(proc.chDFe, arquivo.left(44));
        EXPECT_FALSE(proc.nProt.isEmpty());
        conferir(proc.Gerador.ArquivoFormatoXML, fonte, u"recibo-"_s + arquivo);
        // The texts are kept: a second call reads no file.
        QFile::remove(proc.PathDFe);
        // Passes with the document file gone because the first call left its text in the object.
        EXPECT_TRUE(proc.GerarXML());
    }
}

// Checks which group of a protocol-query answer supplies the protocol: infProt when the status is
// 135, infCanc when it is 101.
TEST(ProcDFe, ProtocolQueryAnswerTakesInfProtOrInfCanc)
{
    QTemporaryDir pasta;
    const QString arquivo = amostras().first();
    const QString fonte = ler(pastaNFe() + u'/' + arquivo);
    const QString chave = arquivo.left(44);
    struct Caso {
        const char *nome;
        QString situacao;
        QString protocolo;
    } casos[] = {
        {"authorised event answer 135 takes infProt", u"135"_s, u"135180000000135"_s},
        {"cancelled 101 takes infCanc", u"101"_s, u"135180000000101"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The answer carries both groups in either case, with numbers ending in 135 and 101. The
        // number found in the result therefore shows which group was used, and the status is the
        // only thing that differs between the cases.
        const QString resposta =
            u"<retConsSitNFe "_s + kNsAttr + u" versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL_008i2</verAplic>"
            u"<cStat>"_s + c.situacao + u"</cStat><xMotivo>Motivo</xMotivo><cUF>35</cUF><chNFe>"_s + chave +
            u"</chNFe><protNFe versao=\"4.00\"><infProt><dhRecbto>2018-08-01T10:00:00-03:00</dhRecbto>"
            u"<nProt>135180000000135</nProt><digVal>ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk=</digVal></infProt></protNFe>"
            u"<infCanc><dhRecbto>2018-08-02T11:00:00-03:00</dhRecbto><nProt>135180000000101</nProt></infCanc>"
            u"</retConsSitNFe>"_s;
        TProcDFe proc = novoProc();
        proc.PathDFe = gravar(pasta.filePath(arquivo), recorte(fonte, u"NFe"_s));
        proc.PathRetConsSitDFe = gravar(pasta.filePath(u"sit.xml"_s), resposta);
        ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        // The infProt in the answer has no Id; the one expected here is ID followed by the chosen
        // protocol number.
        EXPECT_TRUE(proc.XML_prot.contains(u"<infProt Id=\"ID"_s + c.protocolo + u"\">"_s)) << proc.XML_prot.toStdString();
        EXPECT_TRUE(proc.XML_prot.contains(u"<chNFe>"_s + chave + u"</chNFe>"_s));
        conferir(proc.Gerador.ArquivoFormatoXML, fonte, u"situacao-"_s + c.situacao + u'-' + arquivo);
    }
}

// Names no answer file, so the protocol is built from the fields of the object, with the offset
// worked out from the state.
TEST(ProcDFe, ProtocolFromFieldsWithTheStatesOffset)
{
    QTemporaryDir pasta;
    const QString arquivo = u"35180834128745000152550010000476861118934859-nfe.xml"_s;
    const QString fonte = ler(pastaNFe() + u'/' + arquivo);
    // Changes a setting shared by the whole test program, so it has to be put back below.
    TimeZoneConfNFe().ModoDeteccao = tzPCN;
    TProcDFe proc = novoProc();
    proc.PathDFe = gravar(pasta.filePath(arquivo), recorte(fonte, u"NFe"_s));
    proc.tpAmb = TDAZuTipoAmbiente::taProducao;
    proc.verAplic = u"SVRS201808"_s; // "SV": the state of the key's first two digits (35, SP)
    proc.dhRecbto = QDateTime(QDate(2018, 8, 1), QTime(10, 0));
    proc.nProt = u"135-180000123456"_s; // digits alone
    proc.digVal = u"ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk="_s;
    proc.cStat = 100;
    proc.xMotivo = u"Autorizado o uso da NF-e"_s;
    // The result is kept and asserted only after the setting is restored. A failing ASSERT leaves
    // the function at once and would otherwise leave tzPCN in force for the tests that follow.
    const bool ok = proc.GerarXML();
    TimeZoneConfNFe().ModoDeteccao = tzSistema;
    ASSERT_TRUE(ok) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    // The number was given as 135-180000123456; the hyphen is dropped before the Id is formed.
    EXPECT_TRUE(proc.XML_prot.contains(u"<infProt Id=\"ID135180000123456\">"_s));
    EXPECT_TRUE(proc.XML_prot.contains(u"<dhRecbto>2018-08-01T10:00:00-03:00</dhRecbto>"_s)) << proc.XML_prot.toStdString();
    conferir(proc.Gerador.ArquivoFormatoXML, fonte, u"campos-"_s + arquivo);
}

// Each case takes away or spoils one input and expects the same outcome: false, no output and an
// alert that names the cause.
TEST(ProcDFe, NoWrapperIsAFailureWithAnAlert)
{
    QTemporaryDir pasta;
    const QString arquivo = amostras().first();
    const QString fonte = ler(pastaNFe() + u'/' + arquivo);
    const QString doc = gravar(pasta.filePath(arquivo), recorte(fonte, u"NFe"_s));
    // Well formed, but its only protocol belongs to another key, so there is nothing to match the
    // document with. The case that names both answers uses it twice, because there the conflict is
    // refused whatever the files hold.
    const QString outroRecibo = gravar(pasta.filePath(u"outro.xml"_s),
                                       u"<retConsReciNFe "_s + kNsAttr + u"><protNFe><infProt><chNFe>"
                                       u"35180834128745000152550010000000000000000000</chNFe><nProt>1</nProt>"
                                       u"</infProt></protNFe></retConsReciNFe>"_s);
    struct Caso {
        const char *nome;
        QString pathDFe, recibo, situacao;
        QString mensagem;
    } casos[] = {
        {"document file missing", pasta.filePath(u"nada.xml"_s), {}, {}, u"Arquivo não encontrado"_s},
        {"receipt file missing", doc, pasta.filePath(u"nada.xml"_s), {}, u"Arquivo não encontrado"_s},
        {"receipt without this key", doc, outroRecibo, {}, u"Nenhum valor informado"_s},
        {"both answers named", doc, outroRecibo, outroRecibo, u"Conteúdo inválido"_s},
        {"document without key", gravar(pasta.filePath(u"semchave.xml"_s), u"<NFe xmlns=\"x\"></NFe>"_s), {}, {},
         u"Nenhum valor informado"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TProcDFe proc = novoProc();
        // Leftover text from an earlier use. The check below proves that a failed call empties it,
        // so a caller cannot take an old wrapper for the new result.
        proc.Gerador.ArquivoFormatoXML = u"<velho/>"_s;
        proc.PathDFe = c.pathDFe;
        proc.PathRetConsReciDFe = c.recibo;
        proc.PathRetConsSitDFe = c.situacao;
        EXPECT_FALSE(proc.GerarXML());
        EXPECT_TRUE(proc.Gerador.ArquivoFormatoXML.isEmpty());
        ASSERT_FALSE(proc.Gerador.ListaDeAlertas.isEmpty());
        // Looks at the first alert, which must be the one that explains the failure.
        EXPECT_TRUE(proc.Gerador.ListaDeAlertas.first().contains(c.mensagem))
            << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    }
}

TEST(ProcDFe, AnyKindOfDocumentAndARootWithoutNamespaceRefused)
{
    // Leaves out the key description: with both texts supplied below, the root, the document tag
    // and the namespace are enough to build the wrapper.
    TProcDFe proc(u"3.00"_s, u"xmlns=\"http://www.portalfiscal.inf.br/mdfe\""_s, u"mdfeProc"_s, u"MDFe"_s);
    proc.XML_DFe = u"<?xml version=\"1.0\"?><MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe/></MDFe>"_s;
    proc.XML_prot = u"<protMDFe/>"_s;
    ASSERT_TRUE(proc.GerarXML());
    // The declaration in front of the document has been removed and a single one opens the result,
    // since XML allows it only at the very start.
    EXPECT_EQ(proc.Gerador.ArquivoFormatoXML,
              u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><mdfeProc versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><MDFe "
              u"xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe/></MDFe><protMDFe/></mdfeProc>"_s);
    // Not written as the tag followed by xmlns: the body cannot be found, and no broken wrapper
    // is handed out.
    proc.XML_DFe = u"<MDFe versao=\"3.00\"><infMDFe/></MDFe>"_s;
    EXPECT_FALSE(proc.GerarXML());
    EXPECT_TRUE(proc.Gerador.ArquivoFormatoXML.isEmpty());
    EXPECT_EQ(proc.Gerador.ListaDeAlertas.size(), 1);
}

namespace {

// The alerts' identifiers and tags, in order: what a caller sees of why no wrapper came.
QStringList codigos(const TProcDFe &proc)
{
    QStringList r;
    static const QRegularExpression id(u"ID:(XR\\d\\d)"_s);
    // An alert without such a code adds an empty entry instead of vanishing, so an unexpected
    // alert still makes the comparison fail.
    for (const QString &a : proc.Gerador.ListaDeAlertas)
        r << id.match(a).captured(1);
    return r;
}

// A kind whose protocol carries the authority's message in infFisco, as the CT-e and MDF-e do.
TProcDFe procComInfFisco()
{
    // The same construction as novoProc for another kind of document, with the last value true so
    // that infFisco may be written.
    return TProcDFe(u"3.00"_s, u"xmlns=\"http://www.portalfiscal.inf.br/mdfe\""_s, u"mdfeProc"_s, u"MDFe"_s,
                    {u"MDFe"_s, u"MDFe"_s, u"Numero da chave do MDFe"_s, true});
}

const QString kChaveMDFe = u"35240312345678000195580010000000011000000012"_s;

QString manifesto()
{
    // As little as the wrapper needs to find the key: the Id holds the prefix MDFe followed by the
    // 44 digits.
    return u"<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe Id=\"MDFe"_s + kChaveMDFe +
           u"\" versao=\"3.00\"/></MDFe>"_s;
}

QString protMDFe(const QString &chave, const QString &nProt)
{
    // An empty chave still gives a chMDFe element, only without content. The test of a document
    // with an unreadable key depends on that.
    return u"<protMDFe versao=\"3.00\"><infProt><chMDFe>"_s + chave + u"</chMDFe><nProt>"_s + nProt +
           u"</nProt></infProt></protMDFe>"_s;
}

} // namespace

TEST(ProcDFe, EveryMissingPieceIsReportedWithItsCode)
{
    QTemporaryDir pasta;
    const QString nada = pasta.filePath(u"nada.xml"_s);
    const QString doc = gravar(pasta.filePath(u"doc.xml"_s), manifesto());
    const QString semProt = gravar(pasta.filePath(u"vazio.xml"_s), u"<retConsReciMDFe><cStat>104</cStat></retConsReciMDFe>"_s);
    // In these cases XR04 goes with a document that cannot be loaded, XR01 with a missing key or
    // protocol, and XR06 with an answer that cannot be loaded.
    struct Caso {
        const char *nome;
        QString pathDFe, recibo, situacao;
        QStringList esperados;
    } casos[] = {
        {"nothing named: file, key and answer", {}, {}, {}, {u"XR04"_s, u"XR01"_s, u"XR06"_s}},
        {"receipt file missing", doc, nada, {}, {u"XR06"_s}},
        {"situation file missing", doc, {}, nada, {u"XR06"_s}},
        {"document missing, receipt missing", nada, nada, {}, {u"XR04"_s, u"XR01"_s, u"XR06"_s}},
        {"a receipt without any protocol", doc, semProt, {}, {u"XR01"_s}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TProcDFe proc = procComInfFisco();
        proc.PathDFe = c.pathDFe;
        proc.PathRetConsReciDFe = c.recibo;
        proc.PathRetConsSitDFe = c.situacao;
        EXPECT_FALSE(proc.GerarXML());
        // Compares the entire list, so an extra alert, a missing one or a different order fails. A
        // missing document brings XR01 as well, because no key could be read from it.
        EXPECT_EQ(codigos(proc), c.esperados) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        EXPECT_TRUE(proc.Gerador.ArquivoFormatoXML.isEmpty());
    }
}

TEST(ProcDFe, ReceiptProtocolFoundThirdClearsOnlyTheOthersAlerts)
{
    QTemporaryDir pasta;
    // Differs from kChaveMDFe in the document number and the check digit, so nothing short of
    // comparing the full key tells the two apart.
    const QString outra = u"35240312345678000195580010000000021000000029"_s;
    // Two protocols of the other key come first. Each is a mismatch, yet the call must succeed
    // once the third one fits.
    const QString recibo = gravar(pasta.filePath(u"recibo.xml"_s),
                                  u"<retConsReciMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\">"_s +
                                      protMDFe(outra, u"1"_s) + protMDFe(outra, u"2"_s) +
                                      protMDFe(kChaveMDFe, u"935240000000003"_s) + u"</retConsReciMDFe>"_s);
    TProcDFe proc = procComInfFisco();
    proc.PathDFe = gravar(pasta.filePath(u"doc.xml"_s), manifesto());
    proc.PathRetConsReciDFe = recibo;
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    // The third group as the answer holds it (its namespace written on it, as it is inherited there).
    EXPECT_TRUE(proc.XML_prot.startsWith(u"<protMDFe "_s)) << proc.XML_prot.toStdString();
    EXPECT_TRUE(proc.XML_prot.contains(u"<chMDFe>"_s + kChaveMDFe + u"</chMDFe><nProt>935240000000003</nProt>"_s));
    // The number is also copied from the group into the field, so a caller need not search the
    // text for it.
    EXPECT_EQ(proc.nProt, u"935240000000003"_s);

    // A protocol with no key matches a document whose key could not be read: the missing file
    // is still what the caller hears of, and nothing is wrapped.
    const QString semChave = gravar(pasta.filePath(u"semchave.xml"_s),
                                    u"<retConsReciMDFe>"_s + protMDFe({}, u"9"_s) + u"</retConsReciMDFe>"_s);
    TProcDFe semArquivo = procComInfFisco();
    semArquivo.PathDFe = pasta.filePath(u"nada.xml"_s);
    semArquivo.PathRetConsReciDFe = semChave;
    EXPECT_FALSE(semArquivo.GerarXML());
    // The empty key equals the empty chMDFe, so a protocol is found and XR06 does not appear. The
    // alerts about the document must survive that match, otherwise the caller would be told
    // nothing.
    EXPECT_EQ(codigos(semArquivo), (QStringList{u"XR04"_s, u"XR01"_s}));
}

// Builds the protocol from the fields and checks the end of it, where infFisco follows infProt
// when there is a message.
TEST(ProcDFe, AuthoritysMessageInInfFiscoOnlyWhenThereIsOne)
{
    QTemporaryDir pasta;
    struct Caso {
        const char *nome;
        int cMsg;
        QString xMsg;
        QString esperado; // what follows xMotivo
    } casos[] = {
        {"no message", 0, {}, u"</infProt></protMDFe>"_s},
        {"code 0 with a text", 0, u"Aviso & <nota>"_s,
         u"</infProt><infFisco><cMsg>0</cMsg><xMsg>Aviso &amp; &lt;nota&gt;</xMsg></infFisco></protMDFe>"_s},
        {"a code and its text", 123, u"Mensagem"_s,
         u"</infProt><infFisco><cMsg>123</cMsg><xMsg>Mensagem</xMsg></infFisco></protMDFe>"_s},
    };
    // A text is enough to bring the group in, even with code 0, which is then written as 0. Code 0
    // with no text leaves the group out.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TProcDFe proc = procComInfFisco();
        proc.PathDFe = gravar(pasta.filePath(u"doc.xml"_s), manifesto());
        proc.dhRecbto = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        proc.nProt = u"935240000000003"_s;
        proc.cStat = 100;
        proc.xMotivo = u"Autorizado o uso do MDF-e & cia"_s;
        proc.cMsg = c.cMsg;
        proc.xMsg = c.xMsg;
        ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        // Checking the end of the text also proves that nothing stands between xMotivo and the
        // closing of infProt, or after the group. The & in the reason has to come out as an
        // entity.
        EXPECT_TRUE(proc.XML_prot.endsWith(u"<xMotivo>Autorizado o uso do MDF-e &amp; cia</xMotivo>"_s + c.esperado))
            << proc.XML_prot.toStdString();
        // No key was set among the fields; it comes from the Id of the document file.
        EXPECT_TRUE(proc.XML_prot.contains(u"<chMDFe>"_s + kChaveMDFe + u"</chMDFe>"_s));
    }
}

TEST(ProcDFe, SituationAnswerOfACancelledDocumentWithoutInfCancTakesInfProt)
{
    QTemporaryDir pasta;
    // Status 101 would normally lead to infCanc, which this answer lacks, so the protocol has to
    // fall back on infProt. The tpAmb stands at the top of the answer and not inside that group.
    const QString resposta = u"<retConsSitMDFe><tpAmb>2</tpAmb><verAplic>SVRS</verAplic><cStat>101</cStat>"
                             u"<xMotivo>Cancelado</xMotivo><protMDFe versao=\"3.00\"><infProt Id=\"MDFe935\">"
                             u"<chMDFe>"_s + kChaveMDFe + u"</chMDFe><dhRecbto>2024-03-05T14:07:09-03:00</dhRecbto>"
                             u"<nProt>935240000000003</nProt></infProt></protMDFe></retConsSitMDFe>"_s;
    TProcDFe proc = procComInfFisco();
    proc.PathDFe = gravar(pasta.filePath(u"doc.xml"_s), manifesto());
    proc.PathRetConsSitDFe = gravar(pasta.filePath(u"sit.xml"_s), resposta);
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    // The Id already in the answer is kept and not rebuilt from the protocol number, and tpAmb has
    // been brought from the top of the answer into the group.
    EXPECT_TRUE(proc.XML_prot.startsWith(u"<protMDFe versao=\"3.00\"><infProt Id=\"MDFe935\"><tpAmb>2</tpAmb>"_s))
        << proc.XML_prot.toStdString();
    EXPECT_TRUE(proc.XML_prot.contains(u"<nProt>935240000000003</nProt>"_s));
    EXPECT_FALSE(proc.XML_prot.contains(u"infFisco"_s)); // the answer has no cMsg
}
