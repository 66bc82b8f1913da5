// The MDF-e list against the local tax authority: its tabs, period, order and search; an open
// manifest cancelled here only after its stored key was asked, a transmitted one by a valid,
// signed event; recovery storing the authorisation with the day of dhEmi; the print and the
// WhatsApp outbox row; the list report with its own template.
#include "MDFeFixture.h"

#include "platform/base/Error.h"
#include "platform/report/Engine.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/VerificacaoXmlsec.h"
#include "transport/ConsMDFe.h"
#include "transport/TransmissaoMDFe.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace transporttest {
namespace {

namespace xml = testsupport::sefaz;
using transport::TConsMDFe;

// The tests use the list object as its window would: choose a tab with Aba, reload with localiza,
// move to a row with posiciona, then run an action on that row. The actions work on the current
// record of qryMDFe, so positioning comes first and a reload calls for positioning again. Results
// are checked in three places: the text the action returns, the row in the database, and the
// requests the simulated authority received. The helpers create manifests that are properly
// transmitted, or authorised without the program knowing it.
class ConsMDFe : public MDFeTest {
protected:
    // The document number is derived from the manifest number, so manifest 7 carries document 107.
    // The expected text starts with a space, which is part of the message.
    int transmitido(int numero)
    {
        const int m = manifesto({{u"NUMERO_MDFE"_s, numero}});
        documento(m, 1, 100 + numero);
        EXPECT_EQ(transport::TransmiteMDFe(*dm, m), u" MDFe transmitido com sucesso!"_s);
        return m;
    }
    // An open manifest whose send the authority authorised but whose answer was lost.
    int autorizadoSemResposta(int numero)
    {
        const int m = manifesto({{u"NUMERO_MDFE"_s, numero}});
        documento(m, 3, 100 + numero);
        // The fault is set just before the send. The authority then holds the authorisation while
        // the row stays at "A", and the later query about the key is answered normally.
        sefaz->setFalha(testsupport::SimuladorSefaz::Falha::PerderUmaResposta);
        EXPECT_THROW(transport::TransmiteMDFe(*dm, m), base::Error);
        EXPECT_EQ(coluna(m, u"SITUACAO"_s).toString(), u"A"_s);
        return m;
    }
    QList<int> numeros(TConsMDFe &l)
    {
        QList<int> r;
        // Walks the cursor to the end, so after this call posiciona is needed before any action on
        // a row.
        for (l.qryMDFe.first(); !l.qryMDFe.eof(); l.qryMDFe.next())
            r << l.qryMDFe.fieldByName(u"NUMERO_MDFE"_s).asInteger();
        return r;
    }
    bool posiciona(TConsMDFe &l, int codigo)
    {
        // False when the row is not in the loaded list, so asserting on it also proves that the
        // manifest belongs to the chosen tab and period.
        return l.qryMDFe.locate(u"CODIGO"_s, codigo);
    }
    int eventos()
    {
        int n = 0;
        // Counts the event requests of the whole test by their content type. Consultations are not
        // counted, so 0 can still mean that the authority was asked about a key.
        for (const auto &r : sefaz->servidor().requests())
            n += r.header("Content-Type").contains("MDFeRecepcaoEvento") ? 1 : 0;
        return n;
    }
};

TEST_F(ConsMDFe, TabsPeriodOrderAndSearchOfTheCurrentCompany)
{
    const int a = manifesto({{u"NUMERO_MDFE"_s, 3}, {u"VALOR_CARGA"_s, u"100"_s}});
    // Numbered on from the first one: 4 and 5.
    manifesto({{u"VALOR_CARGA"_s, u"2500.75"_s}});
    // Dated in February, this one is hidden by the opening period and appears only when the start
    // date is moved back.
    manifesto({{u"DATA"_s, QDate(2026, 2, 27)}});
    manifesto({{u"NUMERO_MDFE"_s, 30}, {u"FK_EMPRESA"_s, 2}});
    // Only the first manifest gets a key, 44 times the digit 3, so the search for "333" can find
    // just that one.
    executa(u"update MDFE_MASTER set CHAVE = :C where CODIGO = :M"_s, {{u"C"_s, QString(44, u'3')}, {u"M"_s, a}});

    TConsMDFe l(*dados, *dm);
    EXPECT_EQ(l.DataInicial, QDate(2026, 3, 1));
    EXPECT_EQ(l.DataFinal, QDate(2026, 3, 4));
    l.Aba = 1; // Aberto
    // The first click orders the column descending, and a second click on the same column turns it
    // ascending.
    l.ClicaColuna(0);
    EXPECT_EQ(numeros(l), (QList<int>{4, 3})) << "first display: by number descending, this company, this month";
    EXPECT_EQ(l.TituloDaColuna(0), u">>Número"_s);
    EXPECT_EQ(l.lblLocalizar(), u"Localizar <<Número>>"_s);
    l.ClicaColuna(0);
    EXPECT_EQ(numeros(l), (QList<int>{3, 4}));
    // A changed date, search or tab takes effect on the rows when localiza reads the list again.
    l.DataInicial = QDate(2026, 2, 1);
    l.localiza();
    EXPECT_EQ(numeros(l), (QList<int>{3, 4, 5}));

    // The cargo value searched with a decimal comma; the key order lists unbuilt manifests too.
    l.ClicaColuna(4);
    l.Pesquisa = u"2500,5"_s;
    l.localiza();
    // The value acts as a lower limit: 2500.75 is above 2500.5 and stays, while the manifest of
    // 100 drops out.
    EXPECT_EQ(numeros(l), (QList<int>{4, 5})) << "2500,5 read as 2500.5";
    l.ClicaColuna(2);
    l.Pesquisa.clear();
    l.localiza();
    EXPECT_EQ(numeros(l).size(), 3);
    l.Pesquisa = u"333"_s;
    l.localiza();
    EXPECT_EQ(numeros(l), QList<int>{3});
    l.Pesquisa = u"'; delete from MDFE_MASTER; --"_s;
    l.localiza();
    EXPECT_TRUE(numeros(l).isEmpty());
    // The search text was bound as a value and not run. The four rows are the three of this
    // company and the one of company 2.
    EXPECT_EQ(valor(u"select count(*) from MDFE_MASTER"_s).toInt(), 4);

    l.Pesquisa.clear();
    l.Aba = 0; // Transmitido
    l.localiza();
    EXPECT_TRUE(numeros(l).isEmpty());
    EXPECT_TRUE(l.ImprimirVisivel());
    // No reload follows, so the visibility of printing depends on the tab alone and not on the
    // rows.
    l.Aba = 1;
    EXPECT_FALSE(l.ImprimirVisivel());
}

TEST_F(ConsMDFe, AnOpenManifestIsCancelledHereOnlyWhenTheAuthorityDoesNotHaveIt)
{
    const int aberto = manifesto({{u"NUMERO_MDFE"_s, 1}});
    const int perdido = autorizadoSemResposta(2);
    TConsMDFe l(*dados, *dm);
    l.Aba = 1;
    l.localiza();
    ASSERT_TRUE(posiciona(l, aberto));
    // An empty text from RecusaAlterar means that the manifest may be changed.
    EXPECT_EQ(l.RecusaAlterar(), QString());
    // An open manifest needs no justification, since no event is sent that would carry it.
    EXPECT_EQ(l.Cancelar(QString()), QString());
    EXPECT_EQ(coluna(aberto, u"SITUACAO"_s).toString(), u"C"_s);
    EXPECT_EQ(eventos(), 0) << "no event for a manifest the authority never had";

    // The other one's key was authorised after a lost answer: it is recorded, not cancelled.
    relogio.set(QDateTime(QDate(2026, 3, 6), QTime(9, 0)));
    ASSERT_TRUE(posiciona(l, perdido));
    // Asking about the key reveals the authorisation, so the row becomes transmitted, with its
    // protocol, and the caller receives a text instead of a cancellation.
    EXPECT_EQ(l.Cancelar(QString()), u"MDFe já transmitido!"_s);
    EXPECT_EQ(coluna(perdido, u"SITUACAO"_s).toString(), u"T"_s);
    EXPECT_EQ(coluna(perdido, u"PROTOCOLO"_s).toString(), autoridade->protocolo(coluna(perdido, u"CHAVE"_s).toString()));
    // The clock was moved to 6 March before this call. Storing the 4th shows that the date comes
    // from the authorised document.
    EXPECT_EQ(coluna(perdido, u"DATA_EMISSAO"_s).toDate(), QDate(2026, 3, 4));
    EXPECT_EQ(eventos(), 0);
    EXPECT_TRUE(numeros(l).isEmpty()) << "the list was read again";

    // Cancelled, closed or duplicate manifests: nothing happens.
    l.Aba = 3;
    l.localiza();
    ASSERT_TRUE(posiciona(l, aberto));
    EXPECT_EQ(l.RecusaAlterar(), u"Não é possivel alterar MDFe!"_s);
    // The justification is long enough, so its length cannot be why nothing happens. The returned
    // text is empty here as well as after a successful cancellation, so only the row's status
    // tells the two apart.
    EXPECT_EQ(l.Cancelar(u"JUSTIFICATIVA LONGA O BASTANTE"_s), QString());
    EXPECT_EQ(coluna(aberto, u"SITUACAO"_s).toString(), u"C"_s);
}

TEST_F(ConsMDFe, ATransmittedManifestIsCancelledByASignedValidEvent)
{
    const int m = transmitido(1);
    const QString chave = coluna(m, u"CHAVE"_s).toString();
    TConsMDFe l(*dados, *dm);
    l.localiza();
    ASSERT_TRUE(posiciona(l, m));
    // A refusal for length comes before any request, so neither the event count nor the status
    // changes.
    EXPECT_EQ(l.Cancelar(u"CARGA DESFEITA"_s), u"A Justificativa deve ter no minímo 15 caracteres!"_s) << "14 characters";
    EXPECT_EQ(eventos(), 0);
    EXPECT_EQ(coluna(m, u"SITUACAO"_s).toString(), u"T"_s);
    // The text has 17 characters with its outer spaces and 15 once trimmed. The event carries the
    // trimmed form, as the xJust check below shows.
    EXPECT_EQ(l.Cancelar(u" CARGA DESFEITA1 "_s), QString()) << "15 characters";
    EXPECT_EQ(coluna(m, u"SITUACAO"_s).toString(), u"C"_s);
    ASSERT_EQ(eventos(), 1);

    const QByteArray pedido = sefaz->servidor().requests().last().body;
    // Takes the event out of the request envelope, because the schema and the signature are
    // checked on that element. With no event found the result is empty and the next line stops the
    // test.
    const QByteArray evento = xml::elementos(pedido, "eventoMDFe").value(0);
    ASSERT_FALSE(evento.isEmpty());
    EXPECT_EQ(xml::valor(evento, u"chMDFe"_s), chave);
    EXPECT_EQ(xml::valor(evento, u"tpEvento"_s), u"110111"_s);
    // The event must quote the protocol of this manifest's own authorisation, which ties the
    // cancellation to it.
    EXPECT_EQ(xml::valor(evento, u"nProt"_s), autoridade->protocolo(chave));
    EXPECT_EQ(xml::valor(evento, u"xJust"_s), u"CARGA DESFEITA1"_s);
    EXPECT_EQ(xml::valor(evento, u"CNPJ"_s), kCnpjEmpresa);
    EXPECT_EQ(xml::erroDeSchema(evento, u"mdfe/schemas/v3_0/eventoMDFe_v3.00.xsd"_s).toStdString(), "");
    QString saida;
    EXPECT_EQ(testsupport::verificaComXmlsec(evento, u"infEvento"_s, saida), 0) << saida.toStdString();
    testsupport::guardaArtefato(u"transport/mdfe/cancelamento-"_s + chave + u".xml"_s, evento);
}

TEST_F(ConsMDFe, RecoveryStoresTheAuthorisationWithTheDayOfItsIssue)
{
    const int m = autorizadoSemResposta(5);
    // Moves the clock five days past the issue, so a date taken from today would be the 9th and
    // fail the check below.
    relogio.set(QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
    TConsMDFe l(*dados, *dm);
    l.Aba = 1;
    l.localiza();
    ASSERT_TRUE(posiciona(l, m));
    l.Recuperar();
    EXPECT_EQ(coluna(m, u"SITUACAO"_s).toString(), u"T"_s);
    EXPECT_EQ(coluna(m, u"DATA_EMISSAO"_s).toDate(), QDate(2026, 3, 4)) << "dhEmi's day, not today";
    const QByteArray proc = coluna(m, u"XML"_s).toString().toUtf8();
    // The stored XML must be the complete processed document, valid against its schema and with
    // the manifest's signature still verifying after the trip through the database.
    EXPECT_EQ(xml::erroDeSchema(proc, u"mdfe/schemas/v3_0/procMDFe_v3.00.xsd"_s).toStdString(), "");
    QString saida;
    EXPECT_EQ(testsupport::verificaComXmlsec(proc, u"infMDFe"_s, saida), 0) << saida.toStdString();
    EXPECT_TRUE(numeros(l).isEmpty()) << "moved to the Transmitido tab";
    l.Aba = 0;
    l.localiza();
    EXPECT_EQ(numeros(l), QList<int>{5});
}

TEST_F(ConsMDFe, PrintWhatsAppAndReportOfATransmittedManifest)
{
    int previas = 0;
    const auto anterior = report::setPreviewHandler([&](std::shared_ptr<const report::PreparedReport>) { ++previas; });
    // With this setting on, Imprimir opens a preview, which the handler above counts instead of
    // showing a window.
    parametros(u"VISUALIZAR = 'S'"_s);
    const int m = transmitido(7);
    const QString chave = coluna(m, u"CHAVE"_s).toString();
    const QString pdf = pasta.file(u"pdf/"_s + chave + u"-mdfe.pdf"_s);
    TConsMDFe l(*dados, *dm);
    l.localiza();
    ASSERT_TRUE(posiciona(l, m));

    // The WhatsApp action prints the missing PDF into the PDF folder and queues it.
    EXPECT_FALSE(QFile::exists(pdf));
    // Both numbers have 10 digits. The second has 12 characters with its space and hyphen, so the
    // digits are counted after the punctuation is removed.
    EXPECT_EQ(l.EnviaWhatsApp(u"1198765432"_s), u"Numero de Celular Inválido!"_s);
    EXPECT_EQ(l.EnviaWhatsApp(u"11 9876-5432"_s), u"Numero de Celular Inválido!"_s);
    EXPECT_EQ(valor(u"select count(*) from MENSAGEM_ZAP"_s).toInt(), 0);
    // The file is there although both numbers were refused: the PDF is made before the number is
    // checked, and no message is queued.
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(l.EnviaWhatsApp(u"11987654321"_s), QString());
    const QVariantMap zap = core::linha(dados->Conexao, u"select FONE, ORIGEM, ANEXO, MENSAGEM, EMPRESA from MENSAGEM_ZAP"_s, {});
    EXPECT_EQ(zap.value(u"FONE"_s).toString(), u"5511987654321@c.us"_s);
    EXPECT_EQ(zap.value(u"ORIGEM"_s).toString(), u"MDFE"_s);
    // Canonical paths make two spellings of the same file equal. They are empty for a missing
    // file, so the existence check above is what gives this comparison its meaning.
    EXPECT_EQ(QFileInfo(zap.value(u"ANEXO"_s).toString()).canonicalFilePath(), QFileInfo(pdf).canonicalFilePath());
    EXPECT_EQ(zap.value(u"MENSAGEM"_s).toString(), u"Conforme solicitado, segue MDFe Número:7"_s);
    EXPECT_EQ(zap.value(u"EMPRESA"_s).toString(), u"TRANSPORTES BOA VIAGEM LTDA"_s);

    // Print: status T only; the company's settings come first, whatever the component served.
    QFile::remove(pdf);
    // Points the component at another folder on purpose. The earlier file was deleted, so finding
    // it again in the pdf folder proves that Imprimir restored the company's path and printed
    // anew.
    dm->DAZuMDFeDAMDFeRL1.PathPDF = pasta.file(u"mdfe"_s);
    l.Imprimir();
    EXPECT_EQ(previas, 1);
    EXPECT_TRUE(QFile::exists(pdf));
    // Status "E" moves the manifest to tab 2, so the list has to be reloaded there before it can
    // be positioned.
    executa(u"update MDFE_MASTER set SITUACAO = 'E' where CODIGO = :M"_s, {{u"M"_s, m}});
    l.Aba = 2;
    l.localiza();
    ASSERT_TRUE(posiciona(l, m));
    l.Imprimir();
    EXPECT_EQ(previas, 1) << "a closed manifest does not print";

    // The report: its own template, the list and the company.
    ASSERT_TRUE(QFile::link(QStringLiteral(RIDA_RELATORIO_DIR), pasta.file(u"Relatorio"_s)));
    report::Engine engine;
    // Loads the template and hands over the data. The engine must prepare the report after this
    // and before its pages are counted or exported.
    l.PreparaRelatorio(engine);
    EXPECT_TRUE(engine.templateName().contains(u"ListadeMDFe"_s));
    engine.prepare();
    EXPECT_GE(engine.pageCount(), 1);
    engine.exportPdf(pasta.file(u"ListadeMDFe.pdf"_s));
    testsupport::guardaArquivoArtefato(u"transport/mdfe/ListadeMDFe.pdf"_s, pasta.file(u"ListadeMDFe.pdf"_s));
    // Puts the earlier handler back, because this one refers to a counter that ends with the test.
    report::setPreviewHandler(anterior);
}

} // namespace
} // namespace transporttest
