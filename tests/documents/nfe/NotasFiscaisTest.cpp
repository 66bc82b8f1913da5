// The component's document list on published NF-e: loading files and texts (several documents,
// authorised ones, a byte-order mark, a file that holds none), the access-key check, file names
// and saving, and signing with a throw-away A1 certificate checked by the command-line tools of
// the XML signature and schema libraries.
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/nfe/DAZuNFe.h"
#include "documents/print/DANFeComponenteNFe.h"
#include "documents/print/DAZuNFeDANFeRL.h"
#include "support/sefazlocal/ProgramaTeste.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/net/Mail.h"
#include "support/Artifacts.h"
#include "support/SmtpTestServer.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace nfe;
using namespace Qt::StringLiterals;

namespace {

// Drives a component's note list through its working life on sample documents: texts are loaded,
// compared with their access key, named, saved, signed, mailed and printed. The usual flow starts
// with a text from amostra() or nfeDe(), goes through LoadFromString into lista(), and then works
// on a reference to the note at index 0. The fixture gives each test a fresh component and a
// folder of its own, so nothing is carried from one test to the next. Order matters in two places:
// a matching certificate is set before Assinar can succeed, and a DANFE is linked before printing
// can.
const QString kAmostras = QStringLiteral(RIDA_AMOSTRAS_NFE);

// The function returns a value, so the open check is the kind that records a failure and goes on;
// an unopened file then reads as empty bytes.
QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

QStringList amostras()
{
    // Sorted by name, so that first(), at(0) and at(1) mean the same documents on each run. The
    // tests also rely on the naming: the first 44 characters of a file name are the document's
    // key.
    return QDir(kAmostras).entryList({u"*-nfe.xml"_s}, QDir::Files, QDir::Name);
}

QString amostra(const QString &nome)
{
    QString texto = QString::fromUtf8(lerArquivo(kAmostras + u'/' + nome));
    // The tests join and search these texts, so a byte-order mark left at the front would end up
    // in the middle of a joined text.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

// The bare NFe element of an authorised document.
QString nfeDe(const QString &proc)
{
    // The text must hold both tags. The closing tag has 6 characters, so fim lands one past it:
    // with the opening at 10 and the closing at 50, fim is 56 and 46 characters are taken. The
    // search is case-sensitive, so <nfeProc is not mistaken for <NFe.
    const qsizetype ini = proc.indexOf(u"<NFe"_s);
    const qsizetype fim = proc.indexOf(u"</NFe>"_s) + 6;
    return proc.mid(ini, fim - ini);
}

using testenfe::Correio;

// The base with the program folder is built before the member c and destroyed after it, so the
// component lives wholly inside that folder's lifetime.
class NotasFiscais : public ::testing::Test, protected testenfe::ProgramaComSchemas {
protected:
    TDAZuNFe c;

    void SetUp() override
    {
        // Signing writes the document to disk by itself, so the save folder has to lie inside the
        // test's own folder before a test runs.
        c.Configuracoes().Arquivos().SetPathSalvar(pasta.file(u"salvar"_s));
    }

    TNotasFiscais &lista() { return c.NotasFiscais(); }

    void usaCertificado(const QString &cnpj)
    {
        testsupport::A1Options o;
        o.cnpj = cnpj;
        // The certificate is issued under the same password that SetSenha gives next; the two
        // texts must stay equal or the certificate cannot be opened.
        c.Configuracoes().Certificados().SetDadosPFX(testsupport::TestCertificateAuthority::instance().issueA1(o, u"a1"_s));
        c.Configuracoes().Certificados().SetSenha(u"a1"_s);
    }
};

TEST_F(NotasFiscais, EveryPublishedDocumentLoadsAsOneAuthorisedNote)
{
    // Without this the loop would pass on an empty sample folder, having checked nothing.
    ASSERT_FALSE(amostras().isEmpty());
    for (const QString &nome : amostras()) {
        SCOPED_TRACE(nome.toStdString());
        const QByteArray bytes = lerArquivo(kAmostras + u'/' + nome);
        const QByteArray semBom = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        // Both forms are built from the bytes without the mark, so the second holds it exactly
        // once even when the sample on disk already starts with it.
        for (const QByteArray &conteudo : {semBom, QByteArray("\xEF\xBB\xBF") + semBom}) {
            // Loading adds to the list, so without the clearing the second pass would count two
            // notes.
            lista().Clear();
            const QString arquivo = pasta.file(u"carga.xml"_s);
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(conteudo);
            // Closed before the load, so that the bytes are flushed and LoadFromFile reads the
            // whole document.
            f.close();
            EXPECT_TRUE(lista().LoadFromFile(arquivo));
            ASSERT_EQ(lista().Count(), 1);
            NotaFiscal &n = lista()[0];
            EXPECT_TRUE(n.Confirmada());
            EXPECT_EQ(n.cStat(), 100);
            EXPECT_EQ(n.NumID(), nome.left(44));
            EXPECT_EQ(n.NomeArq(), arquivo);
            EXPECT_FALSE(n.XMLAssinado().isEmpty());
            EXPECT_TRUE(n.ChaveCorrespondeAosDados());
        }
    }
}

TEST_F(NotasFiscais, AFileWithoutDocumentsAddsNothingAndSaysSo)
{
    // One note is loaded first, so that the counts below show that refused input leaves existing
    // notes in place and does not merely add none.
    ASSERT_TRUE(lista().LoadFromString(amostra(amostras().first())));
    ASSERT_EQ(lista().Count(), 1);
    // A voiding request is no NF-e: the list keeps what it had and the call says nothing came.
    EXPECT_FALSE(lista().LoadFromFile(kAmostras + u"/41080676472349000430550010000001041671821888-ped-inu.xml"_s));
    // The tags are never closed, which counts as no document: the call answers false and does not
    // throw, unlike the malformed number further down.
    EXPECT_FALSE(lista().LoadFromString(u"<NFe><infNFe>"_s));
    EXPECT_EQ(lista().Count(), 1);
    // A document the reader refuses raises its message and adds nothing.
    EXPECT_ANY_THROW(lista().LoadFromString(u"<NFe><infNFe><ide><nNF>x</nNF></ide></infNFe></NFe>"_s));
    EXPECT_EQ(lista().Count(), 1);
}

TEST_F(NotasFiscais, SeveralDocumentsInOneTextEachEndAtTheirOwnClosingTag)
{
    const QString a = amostra(amostras().at(0));
    const QString b = amostra(amostras().at(1));
    // The second text is cut at <nfeProc where it is joined, which drops whatever precedes its
    // root. A bare NFe has no protocol, so segundaConfirmada is false just for the case whose
    // second document is bare.
    struct Caso {
        const char *nome;
        QString texto;
        bool segundaConfirmada;
    } casos[] = {
        {"duas NFe", nfeDe(a) + u"\r\n"_s + nfeDe(b), false},
        {"NFe seguida de nfeProc", nfeDe(a) + b.mid(b.indexOf(u"<nfeProc"_s)), true},
        {"dois nfeProc", a + b.mid(b.indexOf(u"<nfeProc"_s)), true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        lista().Clear();
        EXPECT_TRUE(lista().LoadFromString(caso.texto));
        ASSERT_EQ(lista().Count(), 2);
        EXPECT_EQ(lista()[0].NumID(), amostras().at(0).left(44));
        EXPECT_EQ(lista()[1].NumID(), amostras().at(1).left(44));
        EXPECT_TRUE(lista()[0].XMLOriginal().trimmed().endsWith(u"</NFe>"_s) ||
                    lista()[0].XMLOriginal().trimmed().endsWith(u"</nfeProc>"_s));
        // If the first document ran on to a later closing tag, for instance to </nfeProc> in the
        // mixed case, the second key would turn up in the first text.
        EXPECT_FALSE(lista()[0].XMLOriginal().contains(amostras().at(1).left(44)));
        EXPECT_EQ(lista()[1].Confirmada(), caso.segundaConfirmada);
    }
}

TEST_F(NotasFiscais, KeyCheckTakesANegativeCodeAsZero)
{
    ASSERT_TRUE(lista().LoadFromString(amostra(amostras().first())));
    NotaFiscal &n = lista()[0];
    ASSERT_TRUE(n.ChaveCorrespondeAosDados());
    docfiscal::TNFe &m = n.NFe();
    // A key with a code of zeros, which the reader keeps as a negative number.
    m.infNFe.ID = u"NFe"_s + n.NumID().left(35) + u"00000000"_s + n.NumID().right(1);
    // The key was rebuilt as 35 kept characters, 8 zeros and the old last digit, 44 in total. The
    // code -2 has to compare as those 8 zeros, while the number raised by one below must still
    // break the match.
    m.Ide.cNF = -2;
    EXPECT_TRUE(n.ChaveCorrespondeAosDados());
    m.Ide.nNF += 1;
    EXPECT_FALSE(n.ChaveCorrespondeAosDados());
}

TEST_F(NotasFiscais, FileNames)
{
    ASSERT_TRUE(lista().LoadFromString(amostra(amostras().first())));
    NotaFiscal &n = lista()[0];
    const QString chave = n.NumID();
    // A name that has a path wins over the folder argument. An empty name becomes the key plus
    // -nfe.xml, and a bare name is joined to the folder without doubling its final slash.
    EXPECT_EQ(n.CalcularNomeArquivoCompleto(u"/x/y/nota.xml"_s, u"/ignorada"_s), u"/x/y/nota.xml"_s);
    EXPECT_EQ(n.CalcularNomeArquivoCompleto({}, u"/x"_s), u"/x/"_s + chave + u"-nfe.xml"_s);
    EXPECT_EQ(n.CalcularNomeArquivoCompleto(u"a.xml"_s, u"/x/"_s), u"/x/a.xml"_s);
    EXPECT_EQ(n.CalcularNomeArquivoCompleto(),
              base::pathJoin(c.Configuracoes().Arquivos().GetPathNFe(base::Clock::today(), n.NFe().Emit.CNPJCPF,
                                                                     n.NFe().Emit.IE, 55),
                             chave + u"-nfe.xml"_s));

    // A new key renames the file in the same folder.
    n.SetNomeArq(pasta.file(u"notas/antiga.xml"_s));
    n.NFe().ElementosLidos = {};
    // The number is part of the key, so GerarXML yields a new NumID. The file name follows it
    // although the old one, antiga.xml, was not built from a key; the folder notas stays.
    n.NFe().Ide.nNF += 1;
    n.GerarXML();
    ASSERT_NE(n.NumID(), chave);
    EXPECT_EQ(n.NomeArq(), pasta.file(u"notas/"_s + n.NumID() + u"-nfe.xml"_s));

    // A second list on the same component starts empty, which gives the case with no notes; the
    // note added to it below has no ID to take a name from.
    TNotasFiscais vazia(c);
    QString erros;
    EXPECT_FALSE(vazia.VerificarAssinatura(erros));
    EXPECT_EQ(erros, u"Nenhuma NFe carregada"_s);
    NotaFiscal &semChave = vazia.Add();
    try {
        semChave.CalcularNomeArquivoCompleto();
        FAIL();
    } catch (const EDAZuNFeException &e) {
        EXPECT_EQ(e.message(), u"ID Inválido. Impossível Salvar XML"_s);
    }
}

TEST_F(NotasFiscais, SavingSeveralUnderOneFileNameIsRefused)
{
    ASSERT_TRUE(lista().LoadFromString(amostra(amostras().at(0)) + amostra(amostras().at(1))));
    ASSERT_EQ(lista().Count(), 2);
    // With two notes the second would overwrite the first. The refusal comes before any writing,
    // which is why the folder must not exist afterwards.
    EXPECT_THROW(lista().GravarXML(pasta.file(u"saida/nota.xml"_s)), EDAZuNFeException);
    EXPECT_FALSE(QDir(pasta.file(u"saida"_s)).exists());
    // The final slash marks the argument as a folder, and the two notes are then saved under their
    // own keys.
    EXPECT_TRUE(lista().GravarXML(pasta.file(u"saida"_s) + u'/'));
    EXPECT_EQ(QDir(pasta.file(u"saida"_s)).entryList(QDir::Files).size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(QFile::exists(pasta.file(u"saida/"_s + lista()[i].NumID() + u"-nfe.xml"_s)));
    // The buffer is handed over unopened, and its data can be read straight after the call.
    QBuffer buffer;
    ASSERT_TRUE(lista()[0].GravarStream(buffer));
    EXPECT_TRUE(buffer.data().contains(lista()[0].NumID().toUtf8()));
}

using testenfe::executa;

TEST_F(NotasFiscais, SignedDocumentVerifiesAndValidatesWithTheLibrariesTools)
{
    ASSERT_TRUE(lista().LoadFromString(nfeDe(amostra(amostras().first()))));
    NotaFiscal &n = lista()[0];
    const QString cnpj = n.NFe().Emit.CNPJCPF;

    // A certificate of another company is refused before anything is signed.
    usaCertificado(u"12345678000195"_s);
    // FAIL leaves the test by returning, not by throwing, so the catch below cannot hide a
    // signature that was wrongly accepted.
    try {
        n.Assinar();
        FAIL() << "certificado de outro CNPJ aceito";
    } catch (const std::exception &) {
    }
    // The check is skipped only when the component is told so.
    c.OnAntesDeAssinar() = [](QString &, const QString &, const QString &, const QString &, const QString &,
                              const QString &) {};
    // An installed handler that does nothing is not permission: the other company's certificate is
    // still refused.
    EXPECT_ANY_THROW(n.Assinar());
    // Removed again, so that the signing below runs without a handler.
    c.OnAntesDeAssinar() = nullptr;

    usaCertificado(cnpj);
    n.Assinar();
    ASSERT_FALSE(n.XMLAssinado().isEmpty());
    EXPECT_EQ(n.XML(), n.XMLAssinado());
    EXPECT_TRUE(n.VerificarAssinatura()) << n.ErroValidacao().toStdString();
    EXPECT_NO_THROW(n.Validar());
    EXPECT_FALSE(n.NFe().signature.DigestValue.isEmpty());
    EXPECT_EQ(n.NFe().signature.URI, u"#NFe"_s + n.NumID());
    // Saved on signing, under its key.
    EXPECT_TRUE(QFile::exists(n.CalcularNomeArquivoCompleto()));

    const QString assinado = pasta.file(u"assinado.xml"_s);
    QFile f(assinado);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(n.XMLAssinado().toUtf8());
    f.close();
    testsupport::guardaArquivoArtefato(u"nfe/"_s + n.NumID() + u"-assinada.xml"_s, assinado);
    const QString crt = pasta.file(u"test.crt"_s);
    QFile fc(crt);
    ASSERT_TRUE(fc.open(QIODevice::WriteOnly));
    // The signing certificate and its chain go into one PEM file, which xmlsec1 receives beside
    // the authority's own certificate.
    fc.write(c.SSL().Certificado().certificatePem() + c.SSL().Certificado().chainPem());
    fc.close();

    const QString ac = testsupport::TestCertificateAuthority::instance().writeCaPem(pasta.path());
    QString saida;
    // The signature refers to its content as #NFe plus the key. The id-attr option tells xmlsec1
    // that Id on infNFe is an identifier; without it the reference could not be resolved.
    EXPECT_EQ(executa(u"xmlsec1"_s, {u"--verify"_s, u"--id-attr:Id"_s, u"infNFe"_s, u"--trusted-pem"_s, crt,
                                      u"--trusted-pem"_s, ac, assinado},
                      saida),
              0)
        << saida.toStdString();
    EXPECT_EQ(executa(u"xmllint"_s,
                      {u"--noout"_s, u"--schema"_s, pasta.file(u"Schemas/nfe-pl010/nfe_v4.00.xsd"_s), assinado},
                      saida),
              0)
        << saida.toStdString();

    // A change inside infNFe after signing is caught.
    NotaFiscal &alterada = lista().Add();
    // A copy is changed, because replace works in place. A number 123 becomes 9123 while the
    // digest in the signature stays as it was, so the two no longer agree.
    alterada.LerXML(QString(n.XMLAssinado()).replace(u"<nNF>"_s, u"<nNF>9"_s));
    EXPECT_FALSE(alterada.VerificarAssinatura());
    EXPECT_TRUE(alterada.ErroValidacao().startsWith(u"Falha na validação da assinatura da nota: "_s));
}

TEST_F(NotasFiscais, EMailCarriesTheXmlUnderItsKey)
{
    ASSERT_TRUE(lista().LoadFromString(amostra(amostras().first())));
    NotaFiscal &n = lista()[0];
    // Tried before the mail set-up exists, so the refusal comes from the component itself.
    EXPECT_THROW(n.EnviarEmail(u"cliente@teste.com.br"_s, u"Nota"_s), EDAZuNFeException);

    Correio correio(c);
    testsupport::SmtpTestServer &servidor = correio.servidor;
    n.EnviarEmail(u"cliente@teste.com.br"_s, u"Sua nota fiscal"_s, {u"Segue a nota."_s}, false,
                  {u"copia@teste.com.br"_s});
    const auto recebidas = servidor.messages();
    ASSERT_EQ(recebidas.size(), 1);
    const QByteArray &dados = recebidas.first().data;
    EXPECT_EQ(recebidas.first().rcptTo, (QList<QByteArray>{"cliente@teste.com.br", "copia@teste.com.br"}));
    // The name comes in RFC 2231 pieces and the content in Base64 lines: both joined again.
    const QString corrido = QString::fromUtf8(dados).remove(u"\r\n"_s);
    // Captures the value of each numbered piece, without the UTF-8'' that opens the first. Pieces
    // such as filename*0*=UTF-8''3518 and filename*1*=0834 are joined in order of appearance to
    // 35180834.
    static const QRegularExpression pedaco(u"filename\\*\\d+\\*?=(?:UTF-8'')?([^;\\s\"]+)"_s);
    QString nome;
    for (const QRegularExpressionMatch &m : pedaco.globalMatch(QString::fromUtf8(dados)))
        nome += m.captured(1);
    EXPECT_EQ(nome.toStdString(), (n.NumID() + u"-nfe.xml"_s).toStdString());
    // 300 bytes are a multiple of 3, so they encode to 400 Base64 characters without padding and
    // form an exact prefix of the encoded attachment.
    EXPECT_TRUE(corrido.contains(QString::fromLatin1(n.XMLOriginal().toUtf8().left(300).toBase64())));
    testsupport::guardaArtefato(u"nfe/email-nota.eml"_s, dados);
}

TEST_F(NotasFiscais, PrintingGoesThroughTheLinkedDANFE)
{
    ASSERT_TRUE(lista().LoadFromString(amostra(amostras().first())));
    NotaFiscal &n = lista()[0];
    try {
        n.ImprimirPDF();
        FAIL();
    } catch (const EDAZuNFeException &e) {
        EXPECT_EQ(e.message(), u"Componente DANFe não associado."_s);
    }
    // The list has its own message, spelled DANFE where the note's says DANFe, so the two are
    // checked apart.
    try {
        lista().ImprimirPDF();
        FAIL();
    } catch (const EDAZuNFeException &e) {
        EXPECT_EQ(e.message(), u"Componente DANFE não associado."_s);
    }

    docprint::TDAZuNFeDANFeRL layout;
    layout.PathPDF = pasta.file(u"pdf"_s);
    docprint::TDANFeComponenteNFe danfe(layout);
    c.SetDANFE(&danfe);
    ASSERT_TRUE(n.ImprimirPDF());
    const QString pdf = danfe.ArquivoPDF();
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    testsupport::guardaArquivoArtefato(u"nfe/"_s + n.NumID() + u"-nfe.pdf"_s, pdf);
    QString texto;
    ASSERT_EQ(executa(u"pdftotext"_s, {pdf, u"-"_s}, texto), 0);
    // Spaces are removed so that a key printed in groups still matches NumID.
    EXPECT_TRUE(texto.remove(u' ').contains(n.NumID())) << texto.left(800).toStdString();

    // E-mailed with the PDF beside the XML.
    Correio correio(c);
    testsupport::SmtpTestServer &servidor = correio.servidor;
    n.EnviarEmail(u"cliente@teste.com.br"_s, u"Sua nota fiscal"_s, {}, true);
    ASSERT_EQ(servidor.messages().size(), 1);
    const QByteArray dados = servidor.messages().first().data;
    EXPECT_TRUE(dados.contains("application/pdf")) << dados.left(1500).toStdString();
    EXPECT_TRUE(QString::fromUtf8(dados).remove(u"\r\n"_s).contains(u"-nfe.pdf"_s) ||
                dados.contains(QFileInfo(pdf).fileName().left(30).toUtf8()));

    // Printed as cancelled, in a program without printers: the spool PDF carries the mark, and the
    // layout's own setting is as it was.
    lista().ImprimirCancelado();
    // Asked again after printing, because the linked DANFE now names the spool file and no longer
    // the first PDF.
    const QString spool = danfe.ArquivoPDF();
    ASSERT_TRUE(QFile::exists(spool)) << spool.toStdString();
    ASSERT_EQ(executa(u"pdftotext"_s, {spool, u"-"_s}, texto), 0);
    EXPECT_TRUE(texto.contains(u"NF-e CANCELADA"_s)) << texto.left(400).toStdString();
    EXPECT_FALSE(layout.NFeCancelada);
    testsupport::guardaArquivoArtefato(u"nfe/"_s + n.NumID() + u"-cancelada.pdf"_s, spool);
    // The component is a fixture member and outlives the local danfe, so the link is dropped
    // before danfe is destroyed.
    c.SetDANFE(nullptr);
}

// An NFC-e signed: its QR code follows the version 2 rule of the QR-code manual (computed here
// from the rule; the manual's published examples cannot be read on this machine), the query
// address comes from the endpoint table, and infNFeSupl, written after signing outside infNFe,
// leaves the signature valid.
TEST_F(NotasFiscais, SignedNFCeCarriesItsQRCodeAndKeepsAValidSignature)
{
    ASSERT_TRUE(lista().LoadFromString(nfeDe(amostra(u"35180834128745000152550010000474491454651420-nfe.xml"_s))));
    NotaFiscal &n = lista()[0];
    docfiscal::TNFe &m = n.NFe();
    m.ElementosLidos = {};
    // The edits below change the signed content, so the signature read with the sample no longer
    // belongs to it.
    m.signature.Clear();
    m.Ide.modelo = 65;
    m.Ide.tpAmb = dfe::taHomologacao;
    m.Ide.tpImp = dfe::tiNFCe;
    c.Configuracoes().Geral().SetModeloDF(docfiscal::moNFCe);
    usaCertificado(m.Emit.CNPJCPF);

    // Without CSC nothing is signed.
    EXPECT_THROW(n.Assinar(), EDAZuNFeException);
    EXPECT_TRUE(m.infNFeSupl.qrCode.isEmpty());

    const QString csc = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;
    c.Configuracoes().Geral().SetIdCSC(u"2"_s);
    c.Configuracoes().Geral().SetCSC(csc);
    n.Assinar();
    const QString chave = n.NumID();
    // The key opens with state (2), year and month (4) and CNPJ (14), so the model sits at
    // position 20. It reads 65 here although the sample was a 55, which shows that signing rebuilt
    // the key.
    ASSERT_EQ(chave.mid(20, 2), u"65"_s);
    const QString parametros = chave + u"|2|2|"_s;
    // The hashed text joins the identifier 2 and the CSC with no bar between them, while the
    // address below writes the identifier, a bar and then the hash.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash((parametros + u"2"_s + csc).toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
    EXPECT_EQ(m.infNFeSupl.qrCode,
              u"https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx?p="_s +
                  parametros + u"2|"_s + hash);
    EXPECT_EQ(m.infNFeSupl.urlChave, u"https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"_s);
    EXPECT_TRUE(n.XMLAssinado().contains(u"<infNFeSupl>"_s));
    EXPECT_TRUE(n.XMLAssinado().contains(m.infNFeSupl.qrCode.toHtmlEscaped()) ||
                n.XMLAssinado().contains(m.infNFeSupl.qrCode));
    EXPECT_TRUE(n.VerificarAssinatura()) << n.ErroValidacao().toStdString();
    testsupport::guardaArtefato(u"nfce/"_s + chave + u"-nfe.xml"_s, n.XMLAssinado().toUtf8());
}

} // namespace
