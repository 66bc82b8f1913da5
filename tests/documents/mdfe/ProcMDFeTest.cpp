// The authorised MDF-e: mdfeProc built from the manifest file and a receipt answer or the record's
// own fields. The published manifests, signed with the tests' certificate and wrapped with a
// protocol made as the local tax authority makes one, validate against procMDFe_v3.00.xsd and
// their signature verifies with xmlsec1.
#include "ManifestosTeste.h"
#include "documents/mdfe/model/MDFe.h"
#include "documents/model/ImpressaoQt.h"
#include "platform/security/Certificate.h"
#include "platform/security/XmlSignature.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefaz.h"
#include "support/SimuladorSefazXml.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace mdfe;
using namespace Qt::StringLiterals;
using namespace testsupport::sefaz;

namespace {

QString esquema(const QString &nome)
{
    return esquemas::pastaEsquemas() + u"/mdfe/schemas/v3_0/"_s + nome;
}

// The alerts' identifiers, in order.
QStringList codigos(const TProcMDFe &proc)
{
    static const QRegularExpression id(u"ID:(XR\\d\\d)"_s);
    QStringList r;
    for (const QString &a : proc.Gerador.ListaDeAlertas)
        r << id.match(a).captured(1);
    return r;
}

QString alertas(const TProcMDFe &proc)
{
    return proc.Gerador.ListaDeAlertas.join(u'\n');
}

// The tests' taxpayer, its certificate and the local authority that answers for the manifests.
class MdfeProc : public ::testing::Test {
protected:
    testsupport::TempDir pasta;
    testsupport::SimuladorSefaz autoridade;
    const QString senha = u"senha-do-emitente"_s;
    const QByteArray pfx = testsupport::TestCertificateAuthority::instance().issueA1({}, senha);

    QString grava(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = pasta.file(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        return caminho;
    }

    // A published manifest as its issuer sends it: signed (the published files were re-laid out
    // after signing, so their own signatures are gone).
    QByteArray manifestoAssinado(const QString &amostra)
    {
        QFile f(esquemas::pastaExemplos() + u"/mdfe/"_s + amostra);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << amostra.toStdString();
        QByteArray xml = f.readAll();
        if (xml.startsWith("\xEF\xBB\xBF"))
            xml.remove(0, 3);
        return assinaDocumento(xml, pfx, senha);
    }

    // The protocol of a manifest, made as the local authority makes its protocols: its time, its
    // protocol numbers, the document's digest, signed with its own certificate.
    QByteArray protocolo(const QString &chave, const QString &digVal)
    {
        const QString nProt = autoridade.novoProtocolo();
        const QByteArray infProt = "<infProt Id=\"ID" + nProt.toUtf8() + "\">" + campo("tpAmb", autoridade.tpAmb()) +
                                   campo("verAplic", autoridade.verAplic()) + campo("chMDFe", chave) +
                                   campo("dhRecbto", autoridade.dataHora()) + campo("nProt", nProt) +
                                   campo("digVal", digVal) + campo("cStat", u"100"_s) +
                                   campo("xMotivo", u"Autorizado o uso do MDF-e"_s) + "</infProt>";
        return autoridade.assina(raiz("protMDFe", "3.00", infProt, kNamespaceMDFe));
    }

    // A receipt answer holding these protocols, in order.
    QString recibo(const QList<QByteArray> &protocolos)
    {
        const QByteArray resposta =
            raiz("retConsReciMDFe", "3.00",
                 campo("tpAmb", autoridade.tpAmb()) + campo("verAplic", autoridade.verAplic()) +
                     campo("nRec", u"351000000012345"_s) + campo("cStat", u"104"_s) +
                     campo("xMotivo", u"Arquivo processado"_s) + campo("cUF", autoridade.cUF()) + protocolos.join(),
                 kNamespaceMDFe);
        // The schema lets an MDF-e answer hold one protocol; the wrapper still walks any number.
        if (protocolos.size() == 1) {
            EXPECT_EQ(esquemas::validar(resposta, esquema(u"retConsReciMDFe_v3.00.xsd"_s)), QStringList());
        }
        return grava(u"recibo.xml"_s, resposta);
    }

    // What xmlsec1 says of the first signature of a file (the manifest's); 0 when it verifies.
    int verificaComXmlsec(const QString &arquivo, QString &saida)
    {
        return manifestos::verificaArquivoComXmlsec(arquivo, pasta.path(), saida);
    }
};

const QString kOutraChave = u"35240312345678000195580010000000021000000029"_s;

TEST_F(MdfeProc, ReceiptWithThisManifestsProtocolThirdOfThree_WrapsTheThird)
{
    const QByteArray manifesto = manifestoAssinado(u"41190876676436000167580010000500001000437558-mdfe.xml"_s);
    const QString chave = u"41190876676436000167580010000500001000437558"_s;
    const QByteArray nosso = protocolo(chave, valor(manifesto, u"DigestValue"_s));
    TProcMDFe proc;
    proc.PathDFe = grava(u"manifesto.xml"_s, manifesto);
    proc.PathRetConsReciDFe = recibo({protocolo(kOutraChave, u"AAAA"_s), protocolo(kOutraChave, u"BBBB"_s), nosso});
    ASSERT_TRUE(proc.GerarXML()) << alertas(proc).toStdString();
    EXPECT_TRUE(proc.Gerador.ListaDeAlertas.isEmpty()); // the other two protocols' alerts taken back
    EXPECT_EQ(proc.chDFe, chave);
    EXPECT_EQ(proc.nProt, valor(nosso, u"nProt"_s));
    EXPECT_EQ(valor(proc.XML_prot.toUtf8(), u"chMDFe"_s), chave);
    const QByteArray wrapper = proc.Gerador.ArquivoFormatoXML.toUtf8();
    EXPECT_TRUE(wrapper.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><mdfeProc versao=\"3.00\" "));
    EXPECT_EQ(esquemas::validar(wrapper, esquema(u"procMDFe_v3.00.xsd"_s)), QStringList());
    // The protocol still carries the authority's verifiable signature.
    EXPECT_EQ(elementos(wrapper, "protMDFe").size(), 1);
    EXPECT_EQ(erroDeAssinatura(elementos(wrapper, "protMDFe").value(0)), QString());
}

TEST_F(MdfeProc, MissingManifestFile_GivesXR04AndNoWrapper)
{
    TProcMDFe proc;
    proc.Gerador.ArquivoFormatoXML = u"<anterior/>"_s;
    proc.PathDFe = pasta.file(u"nao-existe-mdfe.xml"_s);
    proc.PathRetConsReciDFe = recibo({protocolo(kOutraChave, u"AAAA"_s)});
    EXPECT_FALSE(proc.GerarXML());
    ASSERT_FALSE(codigos(proc).isEmpty());
    EXPECT_EQ(codigos(proc).first(), u"XR04"_s);
    EXPECT_TRUE(proc.Gerador.ListaDeAlertas.first().contains(u"Arquivo não encontrado"_s))
        << alertas(proc).toStdString();
    EXPECT_TRUE(proc.Gerador.ArquivoFormatoXML.isEmpty());
    EXPECT_TRUE(proc.XML_DFe.isEmpty());
}

// Whenever no wrapper is written the answer is false, with the reason among the alerts.
TEST_F(MdfeProc, NoWrapperWritten_IsNeverTrue)
{
    const QByteArray assinado = manifestoAssinado(u"50170876063965000276580010000011311421039568-mdfe.xml"_s);
    const QString manifesto = grava(u"manifesto.xml"_s, assinado);
    const QString semProtocolo = grava(u"vazio.xml"_s, raiz("retConsReciMDFe", "3.00", campo("cStat", u"104"_s), kNamespaceMDFe));
    const QString situacao = grava(u"sit.xml"_s, "<retConsSitMDFe/>");
    struct Caso {
        const char *nome;
        QString recibo, situacao, xmlDocumento, xmlProtocolo;
    } casos[] = {
        {"both answers named", semProtocolo, situacao, {}, {}},
        {"a receipt without any protocol", semProtocolo, {}, {}, {}},
        {"only the manifest's text given", {}, {}, QString::fromUtf8(assinado), {}},
        {"only the protocol's text given", {}, {}, {}, u"<protMDFe versao=\"3.00\"/>"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TProcMDFe proc;
        proc.PathDFe = manifesto;
        proc.PathRetConsReciDFe = c.recibo;
        proc.PathRetConsSitDFe = c.situacao;
        proc.XML_DFe = c.xmlDocumento;
        proc.XML_prot = c.xmlProtocolo;
        EXPECT_FALSE(proc.GerarXML());
        EXPECT_FALSE(proc.Gerador.ListaDeAlertas.isEmpty());
        EXPECT_TRUE(proc.Gerador.ArquivoFormatoXML.isEmpty());
    }
}

TEST_F(MdfeProc, RecordFields_InfFiscoOnlyWithAMessageCodeOrText_ValuesEscaped)
{
    const QString manifesto = grava(u"manifesto.xml"_s,
                                    manifestoAssinado(u"50170876063965000276580010000011311421039568-mdfe.xml"_s));
    struct Caso {
        const char *nome;
        int cMsg;
        QString xMsg;
        QString fisco; // the infFisco group expected; empty: none
        bool validoNoEsquema; // the schema wants a code of three or four digits
    } casos[] = {
        {"neither", 0, {}, {}, true},
        {"a text with code 0", 0, u"Consulte o <portal> & regularize"_s,
         u"<infFisco><cMsg>0</cMsg><xMsg>Consulte o &lt;portal&gt; &amp; regularize</xMsg></infFisco>"_s, false},
        {"a code and a text", 214, u"Aviso & <b>"_s,
         u"<infFisco><cMsg>214</cMsg><xMsg>Aviso &amp; &lt;b&gt;</xMsg></infFisco>"_s, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TProcMDFe proc;
        proc.PathDFe = manifesto;
        proc.tpAmb = dfe::TDAZuTipoAmbiente::taHomologacao;
        proc.verAplic = u"SVRS202401"_s;
        proc.dhRecbto = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        proc.nProt = u"950240000000003"_s; // set by the caller: written as given
        proc.digVal = u"abc="_s;
        proc.cStat = 100;
        proc.xMotivo = u"Autorizado o uso do MDF-e & cia"_s;
        proc.cMsg = c.cMsg;
        proc.xMsg = c.xMsg;
        ASSERT_TRUE(proc.GerarXML()) << alertas(proc).toStdString();
        EXPECT_TRUE(proc.XML_prot.contains(u"<nProt>950240000000003</nProt>"_s));
        EXPECT_TRUE(proc.XML_prot.contains(u"<xMotivo>Autorizado o uso do MDF-e &amp; cia</xMotivo></infProt>"_s))
            << proc.XML_prot.toStdString();
        EXPECT_EQ(proc.XML_prot.contains(u"infFisco"_s), !c.fisco.isEmpty());
        if (!c.fisco.isEmpty()) {
            EXPECT_TRUE(proc.XML_prot.endsWith(c.fisco + u"</protMDFe>"_s)) << proc.XML_prot.toStdString();
        }
        // The wrapper is well formed whatever the authority's texts hold, and its own schema takes it.
        if (c.validoNoEsquema) {
            EXPECT_EQ(esquemas::validar(proc.Gerador.ArquivoFormatoXML.toUtf8(), esquema(u"procMDFe_v3.00.xsd"_s)),
                      QStringList());
        }
    }
}

// Every published MDF-e of the repository, as its issuer signs it and the authority authorises it.
TEST_F(MdfeProc, EveryPublishedManifest_WrappedWithItsProtocol_ValidatesAndVerifies)
{
    const QStringList amostras =
        QDir(esquemas::pastaExemplos() + u"/mdfe"_s).entryList({u"*-mdfe.xml"_s}, QDir::Files, QDir::Name);
    ASSERT_EQ(amostras.size(), 3);
    for (const QString &amostra : amostras) {
        SCOPED_TRACE(amostra.toStdString());
        const QByteArray manifesto = manifestoAssinado(amostra);
        ASSERT_EQ(esquemas::validar(manifesto, esquema(u"mdfe_v3.00.xsd"_s)), QStringList());
        const QString chave = atributo(manifesto, u"infMDFe"_s, u"Id"_s).mid(4);
        TProcMDFe proc;
        proc.PathDFe = grava(chave + u"-mdfe.xml"_s, manifesto);
        proc.PathRetConsReciDFe = recibo({protocolo(chave, valor(manifesto, u"DigestValue"_s))});
        ASSERT_TRUE(proc.GerarXML()) << alertas(proc).toStdString();
        const QByteArray wrapper = proc.Gerador.ArquivoFormatoXML.toUtf8();
        EXPECT_EQ(esquemas::validar(wrapper, esquema(u"procMDFe_v3.00.xsd"_s)), QStringList());
        const QString arquivo = grava(chave + u"-procMDFe.xml"_s, wrapper);
        QString saida;
        EXPECT_EQ(verificaComXmlsec(arquivo, saida), 0) << saida.toStdString();
        testsupport::guardaArquivoArtefato(u"mdfe/procMDFe/"_s + chave + u"-procMDFe.xml"_s, arquivo);
    }
}

} // namespace
