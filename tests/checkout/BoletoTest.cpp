// The generator's bank slips: the rows become slips with their numbers, the slips of the sale go
// to the preview as one document, render as one PDF that pdftotext reads back, and reach the
// payer by mail on the local SMTP server; the booklet reports get the rows and the company.
#include "CheckoutFixture.h"

#include "checkout/CRParcela.h"
#include "finance/DtmCBR.h"

#include "core/CamposDataset.h"

#include "platform/report/DbSource.h"
#include "platform/report/Engine.h"
#include "support/Artifacts.h"
#include "support/PreviewInterceptado.h"
#include "support/RecordingReport.h"
#include "support/SmtpTestServer.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace checkouttest;
using base::Currency;
using core::campo;

namespace {

// The Subject header as the reader sees it: its RFC 2047 encoded-words decoded and joined.
QString assunto(const QByteArray &mensagem)
{
    // The line break in front makes the match start at a header line. It is part of the 11
    // characters skipped below: two for the break and nine for "Subject: ".
    const qsizetype inicio = mensagem.indexOf("\r\nSubject: ");
    if (inicio < 0)
        return {};
    QByteArray cabecalho;
    qsizetype i = inicio + 11;
    // A long header is folded over several lines, the later ones beginning with a blank or a tab.
    // The loop joins these and stops at the first line that begins otherwise, which is the next
    // header.
    do {
        const qsizetype fim = mensagem.indexOf("\r\n", i);
        cabecalho += mensagem.mid(i, fim - i);
        i = fim + 2;
    } while (i < mensagem.size() && (mensagem.at(i) == ' ' || mensagem.at(i) == '\t'));
    QByteArray texto;
    qsizetype p = 0;
    bool codificado = false;
    while ((p = cabecalho.indexOf("=?UTF-8?B?", p)) >= 0) {
        // The search for the end starts after the 10 characters of the opening mark, so it can't
        // stop inside the mark itself.
        const qsizetype fim = cabecalho.indexOf("?=", p + 10);
        // The bytes are joined first and read as UTF-8 at the end, so an accented letter split
        // between two words still comes out whole. Blanks between the words are dropped, as the
        // decoding requires.
        texto += QByteArray::fromBase64(cabecalho.mid(p + 10, fim - p - 10));
        p = fim + 2;
        codificado = true;
    }
    return codificado ? QString::fromUtf8(texto) : QString::fromUtf8(cabecalho.trimmed());
}

// Fixture with a slip configuration, a local mail server and a report factory that notes each
// preview in vistos instead of opening it. geradas() gives a form whose instalments already exist,
// ready for the slip and booklet buttons.
class Boletos : public CheckoutTest {
protected:
    void SetUp() override
    {
        // The base comes first: the inserts below and the module both work on the data it sets up.
        CheckoutTest::SetUp();
        QDir().mkpath(pastas.file(QStringLiteral("remessa")));
        QDir().mkpath(pastas.file(QStringLiteral("retorno")));
        // NUMERO_BOLETO 500 is the start of the slip numbering, and the two folders are the ones
        // created above.
        executa(QStringLiteral("insert into CBR_CONFIG (ID_EMPRESA, TIPOCOBRANCA, CODBANCO, AGENCIA, AGENCIAD, CONTA, CONTADIG, "
                               "CODCEDENTE, CARTEIRA, ESPECIEDOC, COBMOEDA, LOCALPAGTO, INSTRUCAO1, CNAB, DIRENVIA, DIRRECEBE, "
                               "NUMERO_BOLETO) values (1, 'cobBradesco', 237, 1172, '0', '0403005', '2', '4815162', '09', 'DM', "
                               "'R$', 'PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO', 'NÃO RECEBER APÓS 30 DIAS', 'CNAB 400', "
                               ":ENVIA, :RECEBE, 500)"),
                {{"ENVIA", pastas.file(QStringLiteral("remessa"))}, {"RECEBE", pastas.file(QStringLiteral("retorno"))}});
        // Mail goes to the test server on whatever port it got, without encryption. The user is
        // written in mixed case so that the test can see it arrive in lower case as the sender.
        executa(QStringLiteral("update or insert into VENDAS_PARAMETROS (EMPRESA, EMAILHOST, EMAILPORTA, EMAILUSER, EMAILSSL, EMAILTLS) "
                               "values (1, '127.0.0.1', :P, 'Loja@BoaVista.com.br', 'N', 'N') matching (EMPRESA)"),
                {{"P", QString::number(smtp.port())}});
        // The settings are not fixed at this point: a test that deletes CBR_CONFIG after SetUp
        // still gets the error about missing settings on the click.
        modulo = std::make_unique<finance::TdtmCBR>(*dados);
        // The call hands back the factory in force until now, which TearDown needs. The new one
        // captures this fixture and adds an entry such as "Boleto.fr3 2", template name and page
        // count, for each preview.
        anterior = report::setReportFactory([this] {
            return std::make_unique<testsupport::PreviewInterceptado>(
                [this](report::Engine &r) { vistos << QStringLiteral("%1 %2").arg(r.templateName()).arg(r.pageCount()); });
        });
    }
    void TearDown() override
    {
        // The factory goes back first because the installed one points into this fixture. The
        // module goes before the base is torn down, as it was built on the base's data.
        report::setReportFactory(anterior);
        modulo.reset();
        CheckoutTest::TearDown();
    }
    // A form with 100,00 split into the given number of instalments, 30 days apart. The
    // instalments are generated within FormShow, so the fields and the answer to its question must
    // be in place before that call.
    std::unique_ptr<checkout::TfrmCRParcela> geradas(int parcelas)
    {
        auto g = std::make_unique<checkout::TfrmCRParcela>(*dados);
        g->idVenda = kVenda;
        g->idForma = 8;
        g->idCliente = 5;
        g->idvendedor = 2;
        g->vValor = dinheiro("100");
        g->edtTotal = QStringLiteral("100,00");
        g->eOpcao = QStringLiteral("F");
        g->edtParcela = QString::number(parcelas);
        g->edtIntervalo = QStringLiteral("30");
        // The form borrows the module; the fixture stays its owner and keeps it until TearDown,
        // after the test's form is gone.
        g->cbr = modulo.get();
        dialogos->expectQuestion(true, QStringLiteral("Deseja Gerar Parcelas?"));
        g->FormShow();
        return g;
    }

    testsupport::TempDir pastas;
    testsupport::SmtpTestServer smtp;
    std::unique_ptr<finance::TdtmCBR> modulo;
    report::ReportFactory anterior;
    QStringList vistos;
};

TEST_F(Boletos, Boleto_TwoSlipsPreviewedAsOneDocumentAndMailedToThePayer)
{
    auto g = geradas(2);
    dialogos->expectQuestion(true, QStringLiteral("Deseja enviar boleto(s) para o email do cliente?"));
    // The address is answered in mixed case, and the server must receive it in lower case.
    dialogos->expect(Kind::Input, QStringLiteral("Jose@Exemplo.com.br"), QStringLiteral("Email:"));
    g->btnBoletoClick();

    // The rows are slips now, numbered from the collection settings' first number.
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from CRECEBER where TIPO = 'B' and NBOLETO is not null")), 2);
    ASSERT_EQ(modulo->DAZuBoleto1.ListadeBoletos().size(), 2u);
    const boleto::Titulo &t = modulo->DAZuBoleto1.ListadeBoletos().front();
    // The first instalment falls due one interval of 30 days from today, and 100,00 over two
    // instalments gives the 50 checked next.
    EXPECT_EQ(t.Vencimento, kHoje.addDays(30));
    EXPECT_EQ(t.ValorDocumento, dinheiro("50"));
    EXPECT_EQ(t.Sacado.NomeSacado, QStringLiteral("JOSÉ DOS SANTOS"));
    EXPECT_EQ(t.Carteira, QStringLiteral("09"));
    EXPECT_EQ(t.NossoNumero, t.NumeroDocumento); // not Banco do Brasil: the slip number alone
    // A single entry for two slips shows that they went to the preview as one document.
    ASSERT_EQ(vistos.size(), 1);
    // Only the start is compared, since the page count follows the name.
    EXPECT_TRUE(vistos.at(0).startsWith(QStringLiteral("Boleto.fr3")));

    const QList<testsupport::ReceivedMail> mails = smtp.messages();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].rcptTo, (QList<QByteArray>{"jose@exemplo.com.br"}));
    EXPECT_EQ(mails[0].mailFrom, QByteArray("loja@boavista.com.br"));
    EXPECT_EQ(assunto(mails[0].data), QStringLiteral("Boleto -JOSÉ DOS SANTOS"));
    EXPECT_TRUE(mails[0].data.contains("Disposition-Notification-To"));
    EXPECT_TRUE(mails[0].data.contains("Boleto.pdf"));

    // The same slips as one PDF, read back.
    const QString pdf = pastas.file(QStringLiteral("boletos.pdf"));
    // The module still holds the list filled by the click, so the PDF is made from those same
    // slips.
    modulo->DAZuBoleto1.GerarPDF(pdf);
    testsupport::guardaArquivoArtefato(QStringLiteral("checkout/") + testsupport::nomeDoCaso() + QStringLiteral(".pdf"), pdf);
    const QString texto = textoPdf(pdf);
    // Each slip names the payer at least once, so two slips give two or more.
    EXPECT_EQ(texto.count(QStringLiteral("JOSÉ DOS SANTOS")) >= 2, true) << texto.toStdString();
    // The settings hold only the bank code 237; the 2 is the check digit printed with it.
    EXPECT_TRUE(texto.contains(QStringLiteral("237-2")));
    EXPECT_TRUE(texto.contains(QStringLiteral("PAGÁVEL EM QUALQUER BANCO")));
}

TEST_F(Boletos, Boleto_KeepsTheNumbersOfRowsThatAreSlipsAlready)
{
    auto g = geradas(2);
    // Each click asks about the mail again, so each needs its own answer; with no both times, the
    // server must stay empty.
    dialogos->expectQuestion(false);
    g->btnBoletoClick();
    const int antes = valor(QStringLiteral("select max(NBOLETO) from CRECEBER")).toInt();
    dialogos->expectQuestion(false);
    g->btnBoletoClick();
    // New numbers would be higher than those given before, so an unchanged maximum means that the
    // second click kept them.
    EXPECT_EQ(valor(QStringLiteral("select max(NBOLETO) from CRECEBER")).toInt(), antes);
    EXPECT_TRUE(smtp.messages().isEmpty());
}

TEST_F(Boletos, Boleto_WithoutSettingsSaysSoAndNothingIsPrinted)
{
    executa(QStringLiteral("delete from CBR_CONFIG"));
    auto g = geradas(1);
    try {
        g->btnBoletoClick();
        // Reached only when the click raises nothing, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Configuração da cobrança não foi efetuada, favor corrigir."));
    }
    EXPECT_TRUE(vistos.isEmpty());
}

TEST_F(Boletos, Carne_BothBookletsGetTheRowsAndTheCompany)
{
    auto g = geradas(3);
    ASSERT_TRUE(g->btnCarneClick());
    // The record is shared because each button makes a report object of its own, and what it
    // received is read after that object has done its work.
    auto registro = std::make_shared<testsupport::ReportRecord>();
    // This replaces the factory from SetUp without keeping it; TearDown restores the one saved
    // before both.
    report::setReportFactory([registro] { return std::make_unique<testsupport::RecordingReport>(registro); });
    // The parent of the report folder stands in for the program folder, so that the real templates
    // are found by name.
    base::ProgramFolderOverride relatorios(QString::fromUtf8(RIDA_RELATORIO_DIR "/.."));
    for (const char *modelo : {"Carne.fr3", "CarneBobina.fr3"}) {
        SCOPED_TRACE(modelo);
        QString::fromLatin1(modelo) == QLatin1String("Carne.fr3") ? g->btnVisualizarClick() : g->btnBobinaClick();
        EXPECT_EQ(registro->templateName, QString::fromLatin1(modelo));
        EXPECT_TRUE(registro->actions.contains(QStringLiteral("preview")));
        const testsupport::ReportRecord::Preparation &p = registro->last();
        EXPECT_TRUE(p.templateFound);
        ASSERT_NE(p.dataset(QStringLiteral("frxDBCarne")), nullptr);
        EXPECT_EQ(p.dataset(QStringLiteral("frxDBCarne"))->rowCount(), 3);
        ASSERT_NE(p.dataset(QStringLiteral("frxDBEmpresa")), nullptr);
    }
}

TEST_F(Boletos, Carne_RendersEveryInstalmentOnTheA4BookletAndTheRoll)
{
    auto g = geradas(3);
    base::ProgramFolderOverride relatorios(QString::fromUtf8(RIDA_RELATORIO_DIR "/.."));
    // The engine renders; only the preview is kept (PreviewInterceptado), then each layout goes to a PDF.
    for (const char *modelo : {"Carne.fr3", "CarneBobina.fr3"}) {
        SCOPED_TRACE(modelo);
        db::Query parcelas(dados->Conexao);
        // Left joins keep an instalment in the booklet even when its client or seller has no row,
        // and the order by code puts the instalments in sequence.
        parcelas.setSql(QStringLiteral("select R.*, P.RAZAO, V.NOME as VENDEDOR from CRECEBER R left join PESSOA P on "
                                       "P.CODIGO = R.FKCLIENTE left join VENDEDORES V on V.CODIGO = R.ID_VENDEDOR "
                                       "where R.FK_VENDA = 1234 order by R.CODIGO"));
        parcelas.open();
        // The engine is made directly, not through the factory, so nothing is previewed and vistos
        // stays out of it.
        report::Engine r;
        ASSERT_TRUE(r.loadFromFile(QString::fromLatin1(modelo)));
        r.setDataset(QStringLiteral("frxDBCarne"), report::fromDataset(parcelas));
        r.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(dados->qryEmpresa));
        const QString pdf = pastas.file(QString::fromLatin1(modelo) + QStringLiteral(".pdf"));
        r.exportPdf(pdf);
        // A notice from the engine would mean that a layout rendered with something amiss, so its
        // text is printed on failure.
        EXPECT_TRUE(r.notice().isEmpty()) << r.notice().toStdString();
        testsupport::guardaArquivoArtefato(QStringLiteral("checkout/") + QString::fromLatin1(modelo) + QStringLiteral(".pdf"), pdf);
        const QString texto = textoPdf(pdf);
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE(texto.contains(QStringLiteral("1234/%1").arg(i))) << texto.toStdString();
        // 100,00 over three is 33,33, which leaves a cent over; one instalment takes it, and 33,33
        // + 33,33 + 33,34 adds up again.
        EXPECT_TRUE(texto.contains(QStringLiteral("33,34")));
        EXPECT_TRUE(texto.contains(QStringLiteral("JOSÉ DOS SANTOS")));
        EXPECT_TRUE(texto.contains(QStringLiteral("MERCADINHO BOA VISTA")));
    }
}

} // namespace
