// The component's manifest list: signing (checked by xmlsec1), schema validation against the
// published schemas, the signature check, reading and splitting texts and files (the published
// manifests among them), file names and saving, printing through a printer of the tests' own,
// and e-mailing through the local SMTP server.
#include "ComponenteMDFeTeste.h"

#include "documents/dfe/TrechosXml.h"
#include "support/Artifacts.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace mdfe;
using namespace manifestos;
using namespace Qt::StringLiterals;

namespace {

QString amostras()
{
    return esquemas::raizRepositorio() + u"/tests/data/fiscal-samples/mdfe"_s;
}

QString lerTexto(const QString &caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return QString::fromUtf8(f.readAll());
}

void escreve(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

// Fixture of the list tests. c, the component under test, comes from the base class, and
// rodoviario puts a filled manifest numbered 42 into its list, so the references the tests hold
// end with lista().Clear().
class ListaManifestos : public TesteComponenteMDFe {
protected:
    TManifestos &lista() { return c.Manifestos(); }

    // A signed road manifest, authorised: wrapped in mdfeProc with a protocol.
    QString autorizado(int numero)
    {
        TManifesto &m = rodoviario();
        m.MDFe().Ide.nMDF = numero;
        m.GerarXML();
        m.Assinar();
        // Padded to three digits: 42 gives 935240000000042, 15 digits in all.
        m.MDFe().procMDFe.nProt = u"935240000000%1"_s.arg(numero, 3, 10, QChar(u'0'));
        m.MDFe().procMDFe.cStat = 100;
        m.MDFe().procMDFe.xMotivo = u"Autorizado o uso do MDF-e"_s;
        m.MDFe().procMDFe.chDFe = m.NumID();
        m.MDFe().procMDFe.dhRecbto = QDateTime(QDate(2024, 3, 5), QTime(10, 30));
                m.MDFe().procMDFe.verAplic = u"SVRS"_s;
        // The signature has to exist by now, as its digest is copied into the protocol. The
        // callers load a certificate first.
        m.MDFe().procMDFe.digVal = m.MDFe().signature.DigestValue;
        // This second generation adds the protocol around the signed manifest. The declaration
        // goes so that texts can be joined one after another, and the text is taken before Clear
        // drops m.
        const QString texto = dfe::SemDeclaracaoXML(m.GerarXML());
        lista().Clear();
        return texto;
    }
};

TEST_F(ListaManifestos, ANewItemTakesTheSettings)
{
    c.Configuracoes().WebServices().Ambiente = dfe::taProducao;
    c.Configuracoes().Geral().FormaEmissao = dfe::teContingencia;
    TManifesto &m = lista().Add();
    EXPECT_EQ(m.MDFe().Ide.modelo, u"58"_s);
    EXPECT_EQ(m.MDFe().Ide.verProc, u"DAZuMDFe"_s);
    EXPECT_EQ(m.MDFe().infMDFe.versao, 3.0);
    EXPECT_EQ(m.MDFe().Ide.tpAmb, dfe::taProducao);
    EXPECT_EQ(m.MDFe().Ide.tpEmis, dfe::teContingencia);
    c.Configuracoes().Geral().SetVersaoDF(ve100);
    EXPECT_EQ(lista().Insert(0).MDFe().infMDFe.versao, 1.0);
    // The insertion moves m from index 0 to 1 but keeps its address. Tests that hold a reference
    // while adding further items depend on it.
    EXPECT_EQ(&lista()[1], &m);
    EXPECT_TRUE(m.XMLOriginal().isEmpty());
    EXPECT_TRUE(m.NomeArq().isEmpty());
}

TEST_F(ListaManifestos, TheXmlOriginalRule)
{
    TManifesto &m = lista().Add();
    m.SetXMLOriginal(u"<MDFe/>"_s);
    EXPECT_EQ(m.XMLOriginal(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><MDFe/>"_s);
    // A UTF-8 declaration in lower case and with a line break after it is accepted as it stands,
    // so the text is kept character by character.
    const QString declarado = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MDFe/>"_s;
    m.SetXMLOriginal(declarado);
    EXPECT_EQ(m.XMLOriginal(), declarado);
    // Another declaration is replaced, never doubled.
    m.SetXMLOriginal(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><MDFe/>"_s);
    EXPECT_EQ(m.XMLOriginal(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><MDFe/>"_s);
    // A signed text is the signed one as well, and reading it signs nothing.
    const QString assinado = u"<MDFe><infMDFe/><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></MDFe>"_s;
    m.SetXMLOriginal(assinado);
    EXPECT_EQ(m.XMLAssinado(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + assinado);
}

TEST_F(ListaManifestos, SignedManifestVerifiesWithXmlsecAndCarriesItsQRCode)
{
    usaCertificado();
    TManifesto &m = rodoviario();
    m.Assinar();
    const QString chave = m.NumID();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(m.XMLOriginal(), m.XMLAssinado());
    // In normal emission the address ends after the environment, 2 for homologation, and carries
    // no sign parameter; the contingency test below shows the other form.
    EXPECT_EQ(m.MDFe().infMDFeSupl.qrCodMDFe,
              u"https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe="_s + chave + u"&tpAmb=2"_s);
    EXPECT_TRUE(m.XMLOriginal().contains(u"<infMDFeSupl><qrCodMDFe><![CDATA["_s + m.MDFe().infMDFeSupl.qrCodMDFe +
                                         u"]]></qrCodMDFe></infMDFeSupl>"_s));
    EXPECT_FALSE(m.XMLOriginal().contains(u"&sign="_s));
    EXPECT_FALSE(m.MDFe().signature.DigestValue.isEmpty());
    EXPECT_EQ(m.MDFe().signature.URI, u"#MDFe"_s + chave);

    QString saida;
    EXPECT_EQ(verificaComXmlsec(m.XMLOriginal().toUtf8(), pasta.path(), saida), 0) << saida.toStdString();
    EXPECT_TRUE(m.VerificarAssinatura()) << m.ErroValidacao().toStdString();
    EXPECT_NO_THROW(m.Validar());
    // Saved on signing, in the settings' folder.
    EXPECT_TRUE(QFile::exists(m.CalcularNomeArquivoCompleto()));
    testsupport::guardaArtefato(u"mdfe/"_s + chave + u"-mdfe.xml"_s, m.XMLAssinado().toUtf8());

    // A change inside infMDFe after signing is caught.
    TManifesto &alterado = lista().Add();
    // Only the text is changed, after signing, so the digest in the signature still belongs to
    // number 42. The message names 43 because the number is taken from the manifest as read.
    alterado.LerXML(QString(m.XMLAssinado()).replace(u"<nMDF>42</nMDF>"_s, u"<nMDF>43</nMDF>"_s));
    EXPECT_FALSE(alterado.VerificarAssinatura());
    EXPECT_TRUE(alterado.ErroValidacao().startsWith(u"Falha na validação da assinatura do Manifesto: 43\r\n"_s))
        << alterado.ErroValidacao().toStdString();
    testsupport::guardaArtefato(u"invalid/mdfe/"_s + chave + u"-alterado-mdfe.xml"_s, alterado.XMLOriginal().toUtf8());
}

TEST_F(ListaManifestos, InContingencyTheQRCodeIsSigned)
{
    usaCertificado();
    TManifesto &m = lista().Add();
    road(m.MDFe());
    m.MDFe().Ide.cMDF = 20242025;
    m.MDFe().Ide.tpEmis = dfe::teContingencia;
    m.Assinar();
    const QString qr = m.MDFe().infMDFeSupl.qrCodMDFe;
    // The sign parameter is what CalcHash gives for the 44-digit key alone, not for the whole
    // address. The comparison works because a second call for the same key gives the same value.
    EXPECT_EQ(qr, u"https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe="_s + m.NumID() + u"&tpAmb=2&sign="_s +
                      c.SSL().CalcHash(m.NumID()));
    QString saida;
    EXPECT_EQ(verificaComXmlsec(m.XMLOriginal().toUtf8(), pasta.path(), saida), 0) << saida.toStdString();
    EXPECT_NO_THROW(m.Validar());
    testsupport::guardaArtefato(u"mdfe/contingencia-"_s + m.NumID() + u"-mdfe.xml"_s, m.XMLOriginal().toUtf8());
}

TEST_F(ListaManifestos, ReadingXmlAssinadoSignsOnce)
{
    usaCertificado();
    TManifesto &m = rodoviario();
    // Assinar is not called here: the first read of XMLAssinado does the signing and fills the
    // model's signature. The second read has to return the same text and leave the signature value
    // alone.
    const QString assinado = m.XMLAssinado();
    EXPECT_TRUE(dfe::XMLContemAssinatura(assinado));
    const QString valor = m.MDFe().signature.SignatureValue;
    EXPECT_EQ(m.XMLAssinado(), assinado);
    EXPECT_EQ(m.MDFe().signature.SignatureValue, valor);
}

TEST_F(ListaManifestos, TheCertificateMustBeTheIssuers)
{
    usaCertificado(u"99888777000166"_s);
    TManifesto &m = rodoviario();
    // A handler that changes the text before signing does not skip the check.
    bool chamado = false;
    // The handler captures a local variable by reference, so it is removed before the test ends.
    // It also shows the order of steps: the CNPJ check throws before the handler runs.
    c.OnAntesDeAssinar() = [&](QString &, const QString &, const QString &, const QString &, const QString &,
                               const QString &) { chamado = true; };
    try {
        m.Assinar();
        FAIL() << "signed with another company's certificate";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"O CNPJ do Documento é diferente do CNPJ do Certificado Digital"_s);
    }
    EXPECT_FALSE(chamado);
    EXPECT_FALSE(dfe::XMLContemAssinatura(m.XMLOriginal()));
    // Only the explicit option skips it.
    c.VerificarCNPJCertificado = false;
    m.Assinar();
    EXPECT_TRUE(chamado);
    EXPECT_TRUE(dfe::XMLContemAssinatura(m.XMLOriginal()));
    c.OnAntesDeAssinar() = nullptr;
    c.VerificarCNPJCertificado = true;

    // An issuer CNPJ that is no CNPJ is refused; an issuer identified by a CPF is not compared.
    usaCertificado();
    // For the base 112223330001 the check digits come out as 81, so 00 makes the number invalid.
    // It also differs from the certificate's CNPJ, and the expected message shows that the invalid
    // number is what gets reported.
    m.MDFe().Emit.CNPJCPF = u"11222333000100"_s;
    try {
        m.Assinar();
        FAIL() << "signed for an invalid CNPJ";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().startsWith(u"Erro CNPJ Documento: "_s)) << e.message().toStdString();
    }
    // An 11-digit document is a CPF, which could not match a certificate's CNPJ, so signing goes
    // ahead with the company certificate.
    m.MDFe().Emit.CNPJCPF = u"12345678909"_s;
    EXPECT_NO_THROW(m.Assinar());
}

TEST_F(ListaManifestos, ValidationAgainstThePublishedSchemas)
{
    usaCertificado();
    TManifesto &m = rodoviario();
    m.Assinar();
    ASSERT_NO_THROW(m.Validar());

    // One way to break the signed text: de is replaced by para, and titulo is how the error has to
    // begin.
    struct Caso {
        QString nome, de, para, titulo;
    };
    // RNTRC belongs to the modal group, whose errors come under a title of their own; the main
    // document check lets this one through. In the last case de is the whole text, so what remains
    // holds no manifest at all.
    const Caso casos[] = {
        {u"documento"_s, u"<nMDF>42</nMDF>"_s, u"<nMDF>A42</nMDF>"_s, u"Falha na validação dos dados do Manifesto: "_s},
        {u"modal"_s, u"<RNTRC>12345678</RNTRC>"_s, u"<RNTRC>X</RNTRC>"_s,
         u"Falha na validação do Modal do Manifesto: "_s},
        {u"sem-mdfe"_s, m.XMLOriginal(), u"<outro/>"_s, u"Falha na validação dos dados do Manifesto: "_s},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome.toStdString());
        TManifesto &quebrado = lista().Add();
        // Two of the three broken texts no longer carry the plain number 42, so the 42 expected at
        // the end of the title has to come from the model.
        quebrado.MDFe().Ide.nMDF = 42;
        const QString texto = QString(m.XMLOriginal()).replace(k.de, k.para);
        ASSERT_NE(texto, m.XMLOriginal());
        quebrado.SetXMLOriginal(texto);
        testsupport::guardaArtefato(u"invalid/mdfe/validacao-"_s + k.nome + u".xml"_s, texto.toUtf8());
        // ExibirErroSchema picks which text the exception carries; the short and the full error
        // are both filled either way.
        for (bool exibir : {true, false}) {
            c.Configuracoes().Geral().ExibirErroSchema = exibir;
            try {
                quebrado.Validar();
                ADD_FAILURE() << "a broken manifest passed";
            } catch (const EDAZuMDFeException &e) {
                EXPECT_TRUE(e.message().startsWith(k.titulo + u"42\r\n"_s)) << e.message().toStdString();
                // This says that the full error starts with the short one and a line break: mid
                // skips both, the short size plus 2 characters, and the rest is joined back. The
                // next check needs at least one character of detail after them.
                EXPECT_EQ(quebrado.ErroValidacaoCompleto(),
                          quebrado.ErroValidacao() + u"\r\n"_s +
                              quebrado.ErroValidacaoCompleto().mid(quebrado.ErroValidacao().size() + 2));
                EXPECT_GT(quebrado.ErroValidacaoCompleto().size(), quebrado.ErroValidacao().size() + 2);
                EXPECT_EQ(e.message(), exibir ? quebrado.ErroValidacaoCompleto() : quebrado.ErroValidacao());
                if (k.nome == u"sem-mdfe"_s) {
                    EXPECT_TRUE(quebrado.ErroValidacaoCompleto().endsWith(u"MDFe não encontrada no XML"_s));
                }
            }
        }
    }
    c.Configuracoes().Geral().ExibirErroSchema = true;
}

TEST_F(ListaManifestos, AManifestOfTheOldLayoutNamesTheMissingSchema)
{
    TManifesto &m = lista().Add();
    road(m.MDFe());
    // The version goes into the schema's file name with two decimals, 1 giving _v1.00.xsd. With no
    // such schema in the folder validation has to throw, since a skipped check would look like a
    // pass.
    m.MDFe().infMDFe.versao = 1;
    m.GerarXML();
    try {
        m.Validar();
        FAIL() << "a 1.00 manifest passed without its schema";
    } catch (const EDAZuMDFeException &e) {
        EXPECT_TRUE(e.message().contains(u"_v1.00.xsd"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"não encontrado"_s)) << e.message().toStdString();
    }
}

TEST_F(ListaManifestos, AnUnsignedManifestIsReportedUnsignedAndNotSigned)
{
    TManifesto &m = rodoviario();
    // Checking takes the manifest as it is, unlike XMLAssinado, which signs on reading; the checks
    // after the message make sure no signature appeared.
    EXPECT_FALSE(m.VerificarAssinatura());
    EXPECT_EQ(m.ErroValidacao(), u"Falha na validação da assinatura do Manifesto: 42\r\nDocumento não assinado"_s);
    EXPECT_FALSE(dfe::XMLContemAssinatura(m.XMLOriginal()));
    EXPECT_TRUE(m.MDFe().signature.SignatureValue.isEmpty());

    QString erros;
    EXPECT_FALSE(lista().VerificarAssinatura(erros));
    EXPECT_EQ(erros, m.ErroValidacao() + u"\r\n"_s);
    lista().Clear();
    // An empty list fails the signature check with a message but passes the business rules, and
    // that second call also empties the text left in erros.
    EXPECT_FALSE(lista().VerificarAssinatura(erros));
    EXPECT_EQ(erros, u"Nenhum MDFe carregado"_s);
    EXPECT_TRUE(lista().ValidarRegrasdeNegocios(erros));
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(ListaManifestos, TextsAreSplitAtEachDocumentsOwnEnd)
{
    usaCertificado();
    const QString primeiro = autorizado(42), segundo = autorizado(43);
    ASSERT_TRUE(primeiro.startsWith(u"<mdfeProc"_s));
    // nu is the first manifest without its envelope: the text up to and including the 7 characters
    // of the closing MDFe tag, then from the opening tag on. Cutting the end first does not shift
    // the start.
    const QString nu = primeiro.left(primeiro.indexOf(u"</MDFe>"_s) + 7).mid(primeiro.indexOf(u"<MDFe "_s));

    struct Caso {
        QString nome, texto;
        QStringList pecas;
    };
    // The order of the pieces matters. An authorised text also contains a closing MDFe tag, so
    // cutting at the first one would lose its protocol, while cutting at the next closing mdfeProc
    // would swallow a bare manifest in front of it.
    const Caso casos[] = {
        {u"dois autorizados"_s, primeiro + u"\r\n"_s + segundo, {primeiro, segundo}},
        {u"com declaração"_s, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + primeiro + segundo, {primeiro, segundo}},
        {u"nu e autorizado"_s, nu + u"\n"_s + segundo, {nu, segundo}},
        {u"autorizado e nu"_s, primeiro + nu, {primeiro, nu}},
        {u"só o nu"_s, nu, {nu}},
        {u"nenhum"_s, u"<outro/>"_s, {}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome.toStdString());
        lista().Clear();
        EXPECT_EQ(lista().LoadFromString(k.texto), !k.pecas.isEmpty());
        ASSERT_EQ(lista().Count(), k.pecas.size());
        for (int i = 0; i < lista().Count(); ++i) {
            EXPECT_EQ(lista()[i].XMLOriginal(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + k.pecas[i]);
            EXPECT_EQ(lista()[i].MDFe().Ide.nMDF, k.pecas[i] == segundo ? 43 : 42);
        }
    }
    // Read authorised: the protocol is the model's, and the signature still holds.
    lista().Clear();
    ASSERT_TRUE(lista().LoadFromString(primeiro));
    EXPECT_TRUE(lista()[0].Confirmado());
    EXPECT_TRUE(lista()[0].Processado());
    EXPECT_FALSE(lista()[0].Cancelado());
    EXPECT_EQ(lista()[0].cStat(), 100);
    EXPECT_EQ(lista()[0].Msg(), u"Autorizado o uso do MDF-e"_s);
    // The signature covers infMDFe, so the envelope and the protocol around it do not disturb it.
    EXPECT_TRUE(lista()[0].VerificarAssinatura()) << lista()[0].ErroValidacao().toStdString();
    testsupport::guardaArtefato(u"mdfe/"_s + lista()[0].NumID() + u"-procMDFe.xml"_s,
                                lista()[0].XMLOriginal().toUtf8());
    // A text with no manifest adds none, and says so, whatever the list held.
    EXPECT_FALSE(lista().LoadFromString(u"<outro/>"_s));
    EXPECT_EQ(lista().Count(), 1);
}

TEST_F(ListaManifestos, AValueHoldingMarkupTextStaysAValue)
{
    TManifesto &m = rodoviario();
    m.MDFe().Emit.xNome = u"TRANSPORTES </xNome><xFant>X</xFant> & CIA"_s;
    // This text already holds the five characters of an escaped ampersand. Writing has to escape
    // that ampersand again, or reading back would give a single character.
    m.MDFe().infAdic.infCpl = u"<b>FRAGIL</b> &amp; &lt;"_s;
    const QString xml = m.GerarXML();
    TManifesto &lido = lista().Add();
    EXPECT_TRUE(lido.LerXML(xml));
    EXPECT_EQ(lido.MDFe().Emit.xNome, m.MDFe().Emit.xNome);
    // If the name were written unescaped, its closing tag would end the field and X would be read
    // as xFant.
    EXPECT_TRUE(lido.MDFe().Emit.xFant.isEmpty());
    EXPECT_EQ(lido.MDFe().infAdic.infCpl, m.MDFe().infAdic.infCpl);
    EXPECT_EQ(lido.MDFe().Ide.nMDF, 42);
}

TEST_F(ListaManifestos, EveryPublishedManifestLoadsAsOne)
{
    const QStringList nomes = QDir(amostras()).entryList({u"*-mdfe.xml"_s}, QDir::Files, QDir::Name);
    ASSERT_FALSE(nomes.isEmpty());
    for (const QString &nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        lista().Clear();
        const QString caminho = amostras() + u'/' + nome;
        ASSERT_TRUE(lista().LoadFromFile(caminho));
        ASSERT_EQ(lista().Count(), 1);
        EXPECT_EQ(lista()[0].NomeArq(), caminho);
        EXPECT_EQ(lista()[0].NumID().size(), 44);
        EXPECT_EQ(lista()[0].XMLOriginal().count(u"</MDFe>"_s), 1);
    }
}

TEST_F(ListaManifestos, LoadingAFileNamesOnlyTheItemsItAdded)
{
    usaCertificado();
    const QString primeiro = autorizado(42), segundo = autorizado(43);
    // An item is already present, so the two from the file land at 1 and 2, and the name at 0 must
    // stay.
    TManifesto &anterior = lista().Add();
    anterior.SetNomeArq(u"anterior.xml"_s);
    const QString arquivo = pasta.file(u"dois.xml"_s);
    escreve(arquivo, (primeiro + u'\n' + segundo).toUtf8());
    ASSERT_TRUE(lista().LoadFromFile(arquivo));
    ASSERT_EQ(lista().Count(), 3);
    EXPECT_EQ(lista()[0].NomeArq(), u"anterior.xml"_s);
    EXPECT_EQ(lista()[1].NomeArq(), arquivo);
    EXPECT_EQ(lista()[2].NomeArq(), arquivo);

    QBuffer fluxo;
    fluxo.setData(segundo.toUtf8());
    // A stream has no path, so the new item stays unnamed although the items before it have names.
    ASSERT_TRUE(lista().LoadFromStream(fluxo, true));
    ASSERT_EQ(lista().Count(), 4);
    EXPECT_TRUE(lista()[3].NomeArq().isEmpty());
    EXPECT_EQ(lista()[3].MDFe().Ide.nMDF, 43);
}

TEST_F(ListaManifestos, FileNamesAndSaving)
{
    TManifesto &m = rodoviario();
    const QString chave = m.NumID();
    const QString padrao = c.Configuracoes().Arquivos().GetPathMDFe(kCNPJEmitente, m.MDFe().Emit.IE,
                                                                    QDate::currentDate());
    const QString outra = pasta.file(u"x"_s), terceira = pasta.file(u"y"_s);
    // Three rules in turn: with no arguments the name is built from the key in the settings'
    // folder; a bare name goes into the folder given; a name with its own path wins over that
    // folder.
    EXPECT_EQ(m.CalcularNomeArquivoCompleto(), QDir(padrao).filePath(chave + u"-mdfe.xml"_s));
    EXPECT_EQ(m.CalcularNomeArquivoCompleto(u"a.xml"_s, outra), outra + u"/a.xml"_s);
    EXPECT_EQ(m.CalcularNomeArquivoCompleto(terceira + u"/a.xml"_s, outra), terceira + u"/a.xml"_s);

    TManifesto &semChave = lista().Add();
    try {
        semChave.CalcularNomeArquivoCompleto();
        FAIL();
    } catch (const EDAZuMDFeException &e) {
        EXPECT_EQ(e.message(), u"ID Inválido. Impossível Salvar XML"_s);
    }
    lista().Clear();

    // Saved in a folder; a new number moves the name to the new key in the same folder.
    TManifesto &n = rodoviario();
    ASSERT_TRUE(n.GravarXML({}, outra));
    EXPECT_EQ(n.NomeArq(), outra + u'/' + n.NumID() + u"-mdfe.xml"_s);
    EXPECT_EQ(lerTexto(n.NomeArq()), n.XMLOriginal());
    n.GerarXML();
    EXPECT_EQ(n.NomeArq(), outra + u'/' + n.NumID() + u"-mdfe.xml"_s);
    // The number is part of the key, nine digits wide, so 77 appears there as 000000077 and
    // NomeArq follows the new key.
    n.MDFe().Ide.nMDF = 77;
    n.GerarXML();
    EXPECT_EQ(n.NomeArq(), outra + u'/' + n.NumID() + u"-mdfe.xml"_s);
    EXPECT_TRUE(n.NumID().contains(u"000000077"_s));

    QBuffer fluxo;
    fluxo.open(QIODevice::ReadWrite);
    // Old content is put in first: a write that did not cut the buffer would leave x characters
    // after a shorter XML.
    fluxo.write(QByteArray(20000, 'x'));
    EXPECT_TRUE(n.GravarStream(fluxo));
    EXPECT_EQ(fluxo.data(), n.XMLOriginal().toUtf8());

    // The list writes each manifest under its own name; one file name for several is refused.
    TManifesto &o = rodoviario();
    o.MDFe().Ide.nMDF = 78;
    o.GerarXML();
    // The closing slash marks the path as a folder. The .xml path below names a single file, and
    // with n and o in the list it is refused before that file is created.
    ASSERT_TRUE(lista().GravarXML(terceira + u'/'));
    EXPECT_TRUE(QFile::exists(terceira + u'/' + n.NumID() + u"-mdfe.xml"_s));
    EXPECT_TRUE(QFile::exists(terceira + u'/' + o.NumID() + u"-mdfe.xml"_s));
    EXPECT_THROW(lista().GravarXML(terceira + u"/unico.xml"_s), EDAZuMDFeException);
    EXPECT_FALSE(QFile::exists(terceira + u"/unico.xml"_s));
}

TEST_F(ListaManifestos, PrintingGoesThroughTheLinkedDAMDFE)
{
    TManifesto &m = rodoviario();
    QBuffer fluxo;
    // Lambdas have a type each, so std::function gives the list one common type. All five ways to
    // print throw while no printer is linked.
    for (const auto &acao : {std::function<void()>([&] { m.Imprimir(); }), std::function<void()>([&] { m.ImprimirPDF(); }),
                             std::function<void()>([&] { m.ImprimirPDF(fluxo); }),
                             std::function<void()>([&] { lista().Imprimir(); }),
                             std::function<void()>([&] { lista().ImprimirPDF(); })}) {
        try {
            acao();
            ADD_FAILURE() << "printed without a printer";
        } catch (const EDAZuMDFeException &e) {
            EXPECT_EQ(e.message(), u"Componente DAMDFE não associado."_s);
        }
    }
    ImpressoraGravadora impressora;
    impressora.PathPDF = pasta.path();
    c.SetDAMDFE(&impressora);
    m.Imprimir();
    m.ImprimirPDF();
    fluxo.open(QIODevice::ReadWrite);
    fluxo.write("resto antigo");
    EXPECT_TRUE(m.ImprimirPDF(fluxo));
    EXPECT_EQ(fluxo.data(), ImpressoraGravadora::Pdf(m.NumID()));
    lista().Imprimir();
    lista().ImprimirPDF();
    // The recorder notes the calls in order. A manifest's own methods print it by its key, while
    // the list's methods make one call for all.
    EXPECT_EQ(impressora.Chamadas, (QStringList{u"ImprimirDAMDFe "_s + m.NumID(), u"ImprimirDAMDFePDF "_s + m.NumID(),
                                                u"ImprimirDAMDFePDF-fluxo "_s + m.NumID(), u"ImprimirDAMDFe todos"_s,
                                                u"ImprimirDAMDFePDF todos"_s}));
}

TEST_F(ListaManifestos, EMailCarriesTheXmlAndWithAPrinterThePdf)
{
    TManifesto &m = rodoviario();
    const QString chave = m.NumID();
    try {
        m.EnviarEmail(u"cliente@teste.com.br"_s, u"Manifesto"_s);
        FAIL();
    } catch (const EDAZuMDFeException &e) {
        EXPECT_EQ(e.message(), u"Componente DAZuMail não associado"_s);
    }

    CorreioMDFe correio(c);
    // Asked for the PDF without a printer: the XML alone.
    m.EnviarEmail(u"cliente@teste.com.br"_s, u"Seu manifesto"_s, {u"Segue o manifesto."_s}, true,
                  {u"copia@teste.com.br"_s});
    ASSERT_EQ(correio.servidor.messages().size(), 1);
    const testsupport::ReceivedMail sem = correio.servidor.messages().first();
    EXPECT_EQ(sem.rcptTo, (QList<QByteArray>{"cliente@teste.com.br", "copia@teste.com.br"}));
    EXPECT_EQ(CorreioMDFe::Anexos(sem.data), QStringList{chave + u"-mdfe.xml"_s});
    // 300 bytes divide by 3, so their base64 is 400 characters with no padding and equals the
    // start of the whole attachment's encoding. Line breaks are removed first because MIME wraps
    // the encoded text.
    EXPECT_TRUE(QString::fromUtf8(sem.data)
                    .remove(u"\r\n"_s)
                    .contains(QString::fromLatin1(m.XMLOriginal().toUtf8().left(300).toBase64())));
    testsupport::guardaArtefato(u"mdfe/email-sem-pdf.eml"_s, sem.data);

    ImpressoraGravadora impressora;
    // The spaces after the folder name have to be ignored: the PDF is picked up at the end of this
    // test from the folder without them.
    impressora.PathPDF = pasta.path() + u"  "_s;
    c.SetDAMDFE(&impressora);
    m.EnviarEmail(u"cliente@teste.com.br"_s, u"Seu manifesto"_s, {}, true);
    ASSERT_EQ(correio.servidor.messages().size(), 2);
    const QByteArray com = correio.servidor.messages().at(1).data;
    EXPECT_EQ(CorreioMDFe::Anexos(com), (QStringList{chave + u"-mdfe.xml"_s, chave + u"-mdfe.pdf"_s}));
    EXPECT_TRUE(com.contains("application/pdf")) << com.left(1500).toStdString();
    // 40 bytes encode to 56 characters, the last ones padding. The first 40 characters stand for
    // 30 whole bytes, so they also occur in the full encoding, and they fit in one MIME line.
    EXPECT_TRUE(com.contains(ImpressoraGravadora::Pdf(chave).left(40).toBase64().left(40)));
    testsupport::guardaArtefato(u"mdfe/email-com-pdf.eml"_s, com);
    testsupport::guardaArquivoArtefato(u"mdfe/"_s + chave + u"-mdfe.pdf"_s,
                                       pasta.file(chave + u"-mdfe.pdf"_s));
}

} // namespace

namespace {

// The list's ini door: a manifest's text comes back as a new manifest with its XML generated; a
// text that fails leaves no half-filled manifest behind for a later send.
TEST_F(ListaManifestos, LoadFromIni_AddsTheManifestOrNothing)
{
    TManifesto &origem = rodoviario();
    origem.GerarXML();
    const QString ini = origem.GerarMDFeIni();
    lista().Clear();
    ASSERT_TRUE(lista().LoadFromIni(ini));
    ASSERT_EQ(lista().Count(), 1);
    // Writing the loaded manifest back must give the same ini, which compares the fields it
    // carries without naming them one by one.
    EXPECT_EQ(lista()[0].GerarMDFeIni(), ini);
    EXPECT_TRUE(lista()[0].XMLOriginal().contains(u"<infMDFe"_s));
    // The list still holds the first manifest, so a count of 1 afterwards shows that the failed
    // load left no item of its own and removed none.
    EXPECT_THROW(lista().LoadFromIni(u"não é ini"_s), std::exception);
    EXPECT_EQ(lista().Count(), 1);
}

} // namespace
