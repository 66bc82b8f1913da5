// The document list of the CT-e component: each kind (a CT-e of every modal, the CT-e OS with and
// without its modal group, the GTV-e and the simplified CT-e) generated, signed with its QR code
// and validated through the list, the signature checked by xmlsec1; texts split into documents
// whatever their kinds; an older layout refused naming its missing schema; the e-mail at the
// local SMTP server with the XML and the PDF of a recording printer.
#include "CTeWConteudoTestes.h"

#include "documents/cte/component/DAZuCTe.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/TrechosXml.h"
#include "platform/net/Mail.h"
#include "support/Artifacts.h"
#include "support/SmtpTestServer.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"
#include "support/VerificacaoXmlsec.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>

using namespace cte;
using namespace ctetestes;
using namespace Qt::StringLiterals;

namespace {

// Writes a small PDF naming the document's key where the printer's PathPDF says; remembers calls.
class ImpressoraGravadora : public TDAZuCTeDACTEClass {
public:
    QStringList Chamadas;
    void ImprimirDACTE(const TCTe *CTe) override { Chamadas << u"ImprimirDACTE "_s + chave(CTe); }
    void ImprimirDACTEPDF(const TCTe *CTe) override
    {
        // Recorded ahead of the null check, so a call for the whole list leaves its trace even
        // though it writes no file.
        Chamadas << u"ImprimirDACTEPDF "_s + chave(CTe);
        if (!CTe)
            return;
        QFile f(ArquivoPDF(*CTe));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write("%PDF-1.4\n% DACTE " + chave(CTe).toLatin1() + "\n%%EOF\n");
    }
    void ImprimirDACTEPDF(QIODevice &AStream, const TCTe *CTe) override
    {
        Chamadas << u"ImprimirDACTEPDF-fluxo "_s + chave(CTe);
        AStream.write("%PDF-1.4\n%%EOF\n");
    }

private:
    // Keeps just the digits of the Id, which drops its letter prefix and gives the same text as
    // the item's NumID(). A null document stands for the whole list.
    static QString chave(const TCTe *CTe) { return CTe ? dfe::SomenteNumeros(CTe->infCTe.Id) : u"todos"_s; }
};

// Fixture with a component ready to sign offline: homologation in SP, the 4.00 schemas, a service
// file of its own and a test certificate. Tests that need other settings change them before adding
// items.
class ListaConhecimentos : public CTeWConteudo {
protected:
    // Declared before the component, so it is destroyed after it and the configured paths stay
    // valid for as long as the component lives.
    testsupport::TempDir pasta;
    TDAZuCTe c;
    const QString senha = u"a1-emitente-cte"_s;

    void SetUp() override
    {
        CTeWConteudo::SetUp();
        c.Configuracoes().Arquivos().SetPathSalvar(pasta.file(u"salvar"_s));
        c.Configuracoes().Arquivos().SetPathSchemas(esquemas::pastaEsquemas() + u"/cte/schemas/v4_0"_s);
        c.Configuracoes().Arquivos().Salvar = false;
        // Environment and state together select the [CTe_SP_H] section written below, and the
        // environment also appears as tpAmb=2 in the QR code address.
        c.Configuracoes().WebServices().Ambiente = dfe::taHomologacao;
        c.Configuracoes().WebServices().SetUF(u"SP"_s);
        const QString arquivo = pasta.file(u"servicos.ini"_s);
        QFile f(arquivo);
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // without its service addresses.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[CTe_SP_H]\nURL-QRCode=https://sp.teste/cte/qrCode\n");
        // Closed before the path is handed over, because QFile buffers its writes and a reader
        // could otherwise find the file empty.
        f.close();
        c.Configuracoes().Arquivos().SetIniServicos(arquivo);
        testsupport::A1Options o;
        // The certificate is issued to the CNPJ of the documents' issuer, and the password used to
        // issue it has to be the one given to SetSenha, or the key cannot be opened.
        o.cnpj = kCNPJEmitente;
        c.Configuracoes().Certificados().SetDadosPFX(testsupport::TestCertificateAuthority::instance().issueA1(o, senha));
        c.Configuracoes().Certificados().SetSenha(senha);
    }

    // Signed and validated through the list; the text kept as an artefact.
    Conhecimento &assinado(const std::function<void(TCTe &)> &preparar, const QString &nome)
    {
        // The reference points at an item owned by the list. Some tests hold several of these at
        // once, so a later Add() must leave earlier items where they are, and Clear() ends the use
        // of them all.
        Conhecimento &item = c.Conhecimentos().Add();
        preparar(item.CTe());
        item.Assinar();
        testsupport::guardaArtefato(u"cte/lista/"_s + nome + u".xml"_s, item.XMLOriginal().toUtf8());
        return item;
    }
};

TEST_F(ListaConhecimentos, ANewItemTakesTheSettingsAndThePrinter)
{
    ImpressoraGravadora impressora;
    impressora.TipoDACTE = dfe::tiPaisagem;
    c.SetDACTE(&impressora);
    // SetUp chose homologation, so finding production in the new item shows that the value was
    // read from the settings when Add() ran. The printer's landscape layout is set before Add()
    // for the same reason.
    c.Configuracoes().WebServices().Ambiente = dfe::taProducao;
    const Conhecimento &item = c.Conhecimentos().Add();
    EXPECT_EQ(item.CTe().ide.modelo, 57);
    EXPECT_EQ(item.CTe().ide.verProc, u"DAZuCTe"_s);
    EXPECT_EQ(item.CTe().ide.tpCTe, tcNormal);
    EXPECT_EQ(item.CTe().infCTe.versao, 4.0);
    EXPECT_EQ(item.CTe().ide.tpImp, dfe::tiPaisagem);
    EXPECT_EQ(item.CTe().ide.tpAmb, dfe::taProducao);
    // Changing the model affects the items added from here on: the first was created as 57, the
    // next comes out as 67.
    c.Configuracoes().Geral().SetModeloDF(moCTeOS);
    EXPECT_EQ(c.Conhecimentos().Add().CTe().ide.modelo, 67);
}

TEST_F(ListaConhecimentos, EachKindIsSignedAndValidatedThroughTheList)
{
    // Each row gives a name for the trace and the artefact, a function that fills the document,
    // and the root element expected. The modal rows start from a normal CT-e and then swap its
    // modal group, so normal() has to run first.
    const struct {
        const char *nome;
        std::function<void(TCTe &)> preparar;
        QString raiz;
    } casos[] = {
        {"rodo", [](TCTe &t) { normal(t); }, u"CTe"_s},
        {"aereo", [](TCTe &t) { normal(t); modal(t, Modal::Aereo); }, u"CTe"_s},
        {"aquav", [](TCTe &t) { normal(t); modal(t, Modal::Aquav); }, u"CTe"_s},
        {"ferrov", [](TCTe &t) { normal(t); modal(t, Modal::Ferrov); }, u"CTe"_s},
        {"duto", [](TCTe &t) { normal(t); modal(t, Modal::Duto); }, u"CTe"_s},
        {"multimodal", [](TCTe &t) { normal(t); modal(t, Modal::Multimodal); t.ide.tpServ = tsMultimodal; }, u"CTe"_s},
        {"complemento", [](TCTe &t) { complemento(t); }, u"CTe"_s},
        {"os-rodo", [](TCTe &t) { cteOS(t, false); }, u"CTeOS"_s},
        {"os-valores", [](TCTe &t) { cteOS(t, true); }, u"CTeOS"_s},
        {"gtve", [](TCTe &t) { gtve(t); }, u"GTVe"_s},
        {"simplificado", [](TCTe &t) { simplificado(t); }, u"CTeSimp"_s},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The list is emptied for each row because Validar() and VerificarAssinatura() below work
        // on the whole list, and a leftover document would be judged along with the new one.
        c.Conhecimentos().Clear();
        Conhecimento &item = assinado(caso.preparar, QString::fromLatin1(caso.nome));
        EXPECT_EQ(ElementoRaizCTe(item.CTe()), caso.raiz);
        // Reading XMLAssinado signs a document that is still unsigned. This one is signed already,
        // so the text must come back unchanged.
        EXPECT_EQ(item.XMLOriginal(), item.XMLAssinado());
        EXPECT_NO_THROW(c.Conhecimentos().Validar());
        QString erros;
        EXPECT_TRUE(c.Conhecimentos().VerificarAssinatura(erros)) << erros.toStdString();
        QString saida;
        // A second opinion from a separate program, so an error shared by the component's own
        // signing and checking code would still show. It is told that infCte is the signed
        // element, and 0 means that the signature was accepted.
        EXPECT_EQ(testsupport::verificaComXmlsec(item.XMLOriginal().toUtf8(), u"infCte"_s, saida), 0)
            << saida.toStdString();
        const QString qr = item.CTe().infCTeSupl.qrCodCTe;
        // The configured address has no question mark of its own, so exactly one shows that the
        // parameters were appended once.
        EXPECT_EQ(qr.count(u'?'), 1) << qr.toStdString();
        EXPECT_TRUE(qr.startsWith(u"https://sp.teste/cte/qrCode?chCTe="_s + item.NumID() + u"&tpAmb=2"_s))
            << qr.toStdString();
        EXPECT_FALSE(qr.contains(u"&sign="_s));
        // The address must be in the text that was signed, not just in the object's field.
        EXPECT_TRUE(item.XMLOriginal().contains(u"<qrCodCTe>"_s));
    }
}

TEST_F(ListaConhecimentos, ACteOsUnderCteSettingsIsSignedOnItsOwnRoot)
{
    // Guards the premise: the settings say CT-e while the document is a CT-e OS. The root and the
    // schema must therefore follow the document, not the configured model.
    ASSERT_EQ(c.Configuracoes().Geral().ModeloDF(), moCTe);
    Conhecimento &os = assinado([](TCTe &t) { cteOS(t, false); }, u"os-em-configuracao-cte"_s);
    EXPECT_TRUE(os.XMLOriginal().contains(u"<CTeOS"_s));
    EXPECT_TRUE(os.VerificarAssinatura()) << os.ErroValidacao().toStdString();
    EXPECT_NO_THROW(os.Validar());
}

TEST_F(ListaConhecimentos, AnUnsignedOrAlteredDocumentDoesNotVerify)
{
    QString erros;
    // An empty list counts as a failure with its own message, instead of passing because there was
    // nothing to check.
    EXPECT_FALSE(c.Conhecimentos().VerificarAssinatura(erros));
    EXPECT_EQ(erros, u"Nenhum CTe carregado"_s);

    Conhecimento &item = c.Conhecimentos().Add();
    normal(item.CTe());
    item.GerarXML();
    EXPECT_FALSE(item.VerificarAssinatura());
    // The message joins a fixed prefix to the cause, so its two ends are checked separately and
    // whatever lies between them is left free.
    EXPECT_TRUE(item.ErroValidacao().startsWith(u"Falha na validação da assinatura do Conhecimento: "_s));
    EXPECT_TRUE(item.ErroValidacao().endsWith(u"Documento não assinado"_s)) << item.ErroValidacao().toStdString();
    EXPECT_TRUE(item.XMLAssinado().contains(u"<Signature"_s)); // the property signs; the check did not
    QString alterado = item.XMLOriginal();
    // Puts a 9 before the number, so 5 would become 95. The XML stays well formed, but its content
    // no longer matches any digest made before the change.
    alterado.replace(u"<nCT>"_s, u"<nCT>9"_s);
    item.SetXMLOriginal(alterado);
    EXPECT_FALSE(item.VerificarAssinatura());
    testsupport::guardaArtefato(u"invalid/cte/lista/alterado.xml"_s, alterado.toUtf8());
}

TEST_F(ListaConhecimentos, AnOlderLayoutIsRefusedNamingTheMissingSchema)
{
    Conhecimento &item = c.Conhecimentos().Add();
    // The 3 asks for layout 3.00, while the schema folder set in SetUp is the one for 4.00.
    normal(item.CTe(), 3);
    item.GerarXML();
    testsupport::guardaArtefato(u"invalid/cte/lista/layout-3.xml"_s, item.XMLOriginal().toUtf8());
    try {
        item.Validar();
        FAIL() << "a 3.00 document passed without its schema";
    } catch (const EDAZuCTeException &e) {
        EXPECT_TRUE(e.message().startsWith(u"Falha na validação"_s)) << e.message().toStdString();
        // The exception's message starts with the general failure, while the complete text has to
        // name the schema file, which tells the user which layout is not installed.
        EXPECT_TRUE(item.ErroValidacaoCompleto().contains(u"_v3.00.xsd"_s)) << item.ErroValidacaoCompleto().toStdString();
    }
}

TEST_F(ListaConhecimentos, TextsAreSplitIntoEveryDocumentWhateverItsKind)
{
    Conhecimento &a = assinado([](TCTe &t) { normal(t); }, u"proc-a"_s);
    Conhecimento &o = assinado([](TCTe &t) { cteOS(t, false); }, u"proc-os"_s);
    Conhecimento &g = assinado([](TCTe &t) { gtve(t); }, u"gtve"_s);
    const auto semDeclaracao = [](const QString &x) { return dfe::SemDeclaracaoXML(x); };
    // The XML declaration is removed first because it may stand only at the very start of a text,
    // never inside a wrapper or between joined documents.
    const QString proc = u"<cteProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\">"_s +
                         semDeclaracao(a.XMLOriginal()) + u"</cteProc>"_s;
    const QString textoOS = semDeclaracao(o.XMLOriginal());
    const QString textoGTVe = semDeclaracao(g.XMLOriginal());
    const QString textoCTe = semDeclaracao(a.XMLOriginal());
    // The three texts were copied out above because this destroys the items that a, o and g refer
    // to.
    c.Conhecimentos().Clear();

    struct Caso {
        const char *nome;
        QString texto;
        QStringList fins;
    };
    // The endings are listed in the expected order, and their number is also the expected count.
    // The mixtures matter because "<CTe" is also how "<CTeOS" begins, and because a cteProc
    // contains a </CTe> that must not end the document before its wrapper closes.
    const Caso casos[] = {
        {"dois cteProc", proc + u"\r\n"_s + proc, {u"</cteProc>"_s, u"</cteProc>"_s}},
        {"GTVe sem envoltorio", textoGTVe, {u"</GTVe>"_s}},
        {"CTeOS e CTe", textoOS + proc, {u"</CTeOS>"_s, u"</cteProc>"_s}},
        {"CTe solto e cteProc", textoCTe + proc, {u"</CTe>"_s, u"</cteProc>"_s}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        TConhecimentos &lista = c.Conhecimentos();
        lista.Clear();
        EXPECT_TRUE(lista.LoadFromString(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + k.texto));
        ASSERT_EQ(lista.Count(), k.fins.size());
        for (int i = 0; i < lista.Count(); ++i) {
            EXPECT_TRUE(lista[i].XMLOriginal().endsWith(k.fins[i])) << lista[i].XMLOriginal().right(40).toStdString();
            // One infCte in each piece shows that no two documents were left joined.
            EXPECT_EQ(lista[i].XMLOriginal().count(u"<infCte "_s), 1);
            EXPECT_EQ(lista[i].NumID().size(), 44);
        }
    }
    // A text with no document adds nothing, and says so, to a list that holds some.
    EXPECT_FALSE(c.Conhecimentos().LoadFromString(u"<nada/>"_s));
    // The two still present come from the last row of the table, the loose CT-e and the cteProc.
    EXPECT_EQ(c.Conhecimentos().Count(), 2);
}

TEST_F(ListaConhecimentos, SavesUnderTheDefaultNameAndLoadsTheFileBack)
{
    Conhecimento &item = assinado([](TCTe &t) { normal(t); }, u"gravado"_s);
    // The empty name makes the item build its own from the key, with "-cte.xml" added. The key is
    // copied below before Clear() removes the item.
    ASSERT_TRUE(item.GravarXML({}, pasta.file(u"xml"_s)));
    EXPECT_EQ(item.NomeArq(), pasta.file(u"xml/"_s + item.NumID() + u"-cte.xml"_s));
    const QString chave = item.NumID();
    c.Conhecimentos().Clear();
    ASSERT_TRUE(c.Conhecimentos().LoadFromFile(pasta.file(u"xml/"_s + chave + u"-cte.xml"_s)));
    ASSERT_EQ(c.Conhecimentos().Count(), 1);
    EXPECT_EQ(c.Conhecimentos()[0].NumID(), chave);
    EXPECT_TRUE(c.Conhecimentos()[0].VerificarAssinatura());
    // A new item has no Id yet, so no file name can be derived and the call must throw rather than
    // produce a name without a key.
    Conhecimento &vazio = c.Conhecimentos().Add();
    try {
        vazio.CalcularNomeArquivoCompleto();
        FAIL();
    } catch (const EDAZuCTeException &e) {
        EXPECT_EQ(e.message(), u"ID Inválido. Impossível Salvar XML"_s);
    }
}

TEST_F(ListaConhecimentos, PrintingNeedsAPrinterAndEmailReachesTheServerWithXmlAndPdf)
{
    Conhecimento &item = assinado([](TCTe &t) { normal(t); }, u"email"_s);
    // Both refusals are tried before a printer or a mail component is attached, since each depends
    // on one of them being absent.
    try {
        item.Imprimir();
        FAIL();
    } catch (const EDAZuCTeException &e) {
        EXPECT_EQ(e.message(), u"Componente DACTE não associado."_s);
    }
    try {
        item.EnviarEmail(u"cliente@teste.com.br"_s, u"CT-e"_s);
        FAIL();
    } catch (const EDAZuCTeException &e) {
        EXPECT_EQ(e.message(), u"Componente DAZuMail não associado"_s);
    }

    ImpressoraGravadora impressora;
    impressora.PathPDF = pasta.path();
    c.SetDACTE(&impressora);
    c.Conhecimentos().Imprimir();
    item.Imprimir();
    // Printing the list makes one call with a null document, not one per item, while printing an
    // item passes that item. Compared before the e-mail is sent, because producing its PDF may add
    // calls.
    EXPECT_EQ(impressora.Chamadas, (QStringList{u"ImprimirDACTE todos"_s, u"ImprimirDACTE "_s + item.NumID()}));

    testsupport::SmtpTestServer servidor;
    // The server is created first because its port is needed for the settings.
    net::Mail mail;
    mail.settings().host = u"127.0.0.1"_s;
    mail.settings().port = servidor.port();
    dfe::TDAZuMail componenteMail{.Mail = &mail, .From = u"loja@teste.com.br"_s, .FromName = u"Loja"_s};
    c.MAIL = &componenteMail;
    item.EnviarEmail(u"cliente@teste.com.br"_s, u"Seu CT-e"_s, {u"Segue o conhecimento."_s}, true);
    // The component belongs to the fixture and outlives these local objects, so its pointer to the
    // mail component is cleared before they go.
    c.MAIL = nullptr;
    ASSERT_EQ(servidor.messages().size(), 1);
    const QByteArray recebida = servidor.messages().first().data;
    testsupport::guardaArtefato(u"cte/lista/email.eml"_s, recebida);
    // Long attachment names come in RFC 2231 pieces; joined, they are the names.
    const QByteArray mensagem =
        QString::fromLatin1(recebida).remove(QRegularExpression(u";\\r\\n\\s*filename\\*[1-9]\\d*\\*="_s)).toLatin1();
    // The expression above removes the separators from piece 1 onwards and leaves piece 0 with its
    // header, so a name split across lines becomes one run of characters. Latin-1 maps every byte
    // to one character and back, so nothing else changes.
    EXPECT_TRUE(mensagem.contains((item.NumID() + u"-cte.xml"_s).toLatin1()));
    EXPECT_TRUE(mensagem.contains((item.NumID() + u"-cte.pdf"_s).toLatin1()));
    EXPECT_EQ(c.Status(), stCTeIdle);
}

} // namespace
