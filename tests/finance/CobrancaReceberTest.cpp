// The receivables list's collection commands on the real engine: F7 numbers the chosen
// customer's flagged instalments as bank slips and prints them (the PDF's barcode read back by
// zbarimg), F6 prints the booklet of the flagged ones, F10 queues one WhatsApp message per
// customer with its overdue instalments.
#include "CobrancaFixture.h"

#include "finance/ConsReceber.h"
#include "finance/ui/ConsReceberForm.h"

#include "platform/base/Paths.h"
#include "platform/db/RowReader.h"
#include "platform/report/Engine.h"
#include "support/Artifacts.h"
#include "support/LeituraPdf.h"
#include "support/PreviewInterceptado.h"
#include "support/Modal.h"
#include "support/RecordingReport.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QProcess>

#include <gtest/gtest.h>

namespace financetest {
namespace {

using finance::TfrmConsReceber;

// Runs the list's commands with report previews intercepted, so that no window waits for the user.
// Each preview leaves one line in vistos and, if pdf names a file, an export of the pages. Tests
// insert instalments first and then call abre, which chooses the customer, flags and filters in
// that order.
class CobrancaReceber : public CobrancaTest {
protected:
    void SetUp() override
    {
        CobrancaTest::SetUp();
        // The factory keeps a pointer to this fixture, so the previous one is stored here and must
        // be put back before the fixture is destroyed.
        anterior = report::setReportFactory([this] {
            return std::make_unique<testsupport::PreviewInterceptado>([this](report::Engine &r) {
                vistos << QStringLiteral("%1 %2").arg(r.templateName()).arg(r.pageCount());
                // pdf is looked at when the preview runs, so a test can still set it after SetUp,
                // as long as it does so before the command that prints.
                if (!pdf.isEmpty())
                    r.exportPdf(pdf);
            });
        });
    }
    void TearDown() override
    {
        // The list holds a plain pointer to the data module, which the base TearDown destroys, so
        // the list has to go first.
        lista.reset();
        report::setReportFactory(anterior);
        CobrancaTest::TearDown();
    }
    // Choosing a customer clears its flags, as the list does: `marcadas` are flagged after it.
    TfrmConsReceber &abre(int cliente = 0, std::initializer_list<int> marcadas = {})
    {
        lista = std::make_unique<TfrmConsReceber>(*dados);
        lista->cbr = dtm.get();
        lista->FormCreate();
        lista->FormShow();
        lista->informarPeriodo = false;
        if (cliente)
            lista->ClienteEscolhido(cliente);
        for (int c : marcadas)
            marca(c);
        // The flags were written straight to the table, so the list must be read again to show
        // them.
        lista->Filtrar();
        return *lista;
    }
    void marca(int codigo)
    {
        executa(QStringLiteral("update CRECEBER set FLAG = 'S', FK_USUARIO = 1 where CODIGO = :C"), {{"C", codigo}});
    }
    // An open instalment of customer `cliente`, not a slip yet.
    void parcelaDe(int codigo, int cliente, const QDate &vencimento, const char *valor)
    {
        // VALOR and VL_RESTANTE take the same parameter, so nothing is paid yet. NBOLETO is left
        // out and stays null, which is how the tests tell that no slip number was given.
        executa(QStringLiteral("insert into CRECEBER (CODIGO, FKEMPRESA, FKCLIENTE, TIPO, SITUACAO, VALOR, VL_RESTANTE, VRECEBIDO, "
                               "DATA, DTVENCIMENTO) values (:C, 1, :F, 'T', 'A', :V, :V, 0, '2026-01-10', :D)"),
                {{"C", codigo}, {"F", cliente}, {"V", QString::fromLatin1(valor)}, {"D", vencimento}});
    }

    std::unique_ptr<TfrmConsReceber> lista;
    report::ReportFactory anterior;
    QStringList vistos;
    QString pdf;
};

TEST_F(CobrancaReceber, Boleto_KeepsANumberedSlipAndNumbersTheNextOne)
{
    boleto(1, 41, {{"VALOR", "100.00"}, {"VL_RESTANTE", "100.00"}});
    // Numbers run across customers: with 57 in use here, instalment 3 gets 58 and not 42, the
    // number after the customer's own slip.
    boleto(2, 57, {{"FKCLIENTE", 10}});  // the highest number in use, another customer's
    parcelaDe(3, 20, kHoje.addDays(30), "80.00");
    TfrmConsReceber &l = abre(20, {1, 3});
    ASSERT_TRUE(l.carneVisivel);
    pdf = pastas.file(QStringLiteral("boletos.pdf"));
    // The answers are used in the order the questions come: yes to generating, then no to the
    // e-mail, so nothing is sent.
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que deseja gerar boleto?"));
    dialogos->expectQuestion(false, QStringLiteral("Deseja enviar boleto(s) para o email do cliente?"));
    l.Boleto();
    EXPECT_EQ(valor(QStringLiteral("select NBOLETO from CRECEBER where CODIGO = 1")).toInt(), 41);
    EXPECT_EQ(valor(QStringLiteral("select NBOLETO from CRECEBER where CODIGO = 3")).toInt(), 58);
    EXPECT_EQ(valor(QStringLiteral("select TIPO from CRECEBER where CODIGO = 3")).toString(), QStringLiteral("B"));
    const auto &titulos = dtm->DAZuBoleto1.ListadeBoletos();
    ASSERT_EQ(titulos.size(), 2u);
    EXPECT_EQ(titulos[0].NossoNumero, QStringLiteral("1741")) << "bank 1: the wallet, then the slip number";
    EXPECT_EQ(titulos[1].NossoNumero, QStringLiteral("1758"));
    EXPECT_EQ(titulos[1].Sacado.NomeSacado, QStringLiteral("ANA PAGADORA DA SILVA"));
    EXPECT_EQ(titulos[0].LocalPagamento, QStringLiteral("PAGAVEL EM QUALQUER BANCO"));
    ASSERT_EQ(vistos.size(), 1);
    // The recorded line is the template name and the page count, and two slips make two pages.
    EXPECT_TRUE(vistos[0].startsWith(QStringLiteral("Boleto.fr3 2"))) << vistos[0].toStdString();

    // The printed barcode is the stored slip's.
    testsupport::guardaArquivoArtefato(QStringLiteral("boleto/receber-f7.pdf"), pdf);
    // Only page 2 is read, where the slip numbered in this run stands.
    const QStringList lidos = testsupport::codigosDaPagina(pdf, 2, pastas.path());
    ASSERT_EQ(lidos.size(), 1) << lidos.join(u' ').toStdString();
    // zbarimg puts the symbology before the data, I2/5 for Interleaved 2 of 5, so the same prefix
    // is added to the digits computed from the slip in memory.
    EXPECT_EQ(lidos[0], QStringLiteral("I2/5:") + dtm->DAZuBoleto1.MontarCodigoBarras(titulos[1])) << "the second page, slip 58";
}

TEST_F(CobrancaReceber, Boleto_RefusesWithoutCustomerOrFlaggedInstalments)
{
    parcelaDe(3, 20, kHoje.addDays(30), "80.00");
    TfrmConsReceber &l = abre();
    // The confirmation comes before the checks, so each refusal here needs a yes first. The last
    // call answers no and ends without any message.
    dialogos->expectQuestion(true);
    dialogos->expectInformation(QStringLiteral("Selecione o Cliente!"));
    l.Boleto();
    EXPECT_EQ(l.foco, QStringLiteral("cbCliente"));
    // Choosing the customer flags nothing, so the next refusal is about the instalments and no
    // longer about the customer.
    l.ClienteEscolhido(20);
    dialogos->expectQuestion(true);
    dialogos->expectInformation(QStringLiteral("Clique na aba Receber e selecione as Parcelas!"));
    l.Boleto();
    dialogos->expectQuestion(false);
    l.Boleto();
    EXPECT_TRUE(valor(QStringLiteral("select NBOLETO from CRECEBER where CODIGO = 3")).isNull());
    EXPECT_TRUE(vistos.isEmpty());
}

TEST_F(CobrancaReceber, Carne_PrintsTheFlaggedInstalmentsOfAnOpenOne)
{
    parcelaDe(3, 20, kHoje.addDays(30), "80.00");
    parcelaDe(4, 20, kHoje.addDays(60), "80.00");
    parcelaDe(5, 20, kHoje.addDays(90), "80.00");
    auto registro = std::make_shared<testsupport::ReportRecord>();
    // Replaces the preview factory of SetUp for this test. The record is shared because it must
    // outlive the report objects, each handed over to the code that prints. TearDown still
    // restores the factory saved earlier.
    report::setReportFactory([registro] { return std::make_unique<testsupport::RecordingReport>(registro); });
    // The program folder is set to the parent of the template folder, so that the templates are
    // found there. The override has to live until the last print.
    base::ProgramFolderOverride relatorios(QString::fromUtf8(RIDA_RELATORIO_DIR "/.."));
    TfrmConsReceber &l = abre(20, {3, 5});
    ASSERT_TRUE(l.Carne());
    // Both layouts must receive the same data: the flagged 3 and 5 in order, without 4, which
    // belongs to the same customer but is not flagged.
    for (bool bobina : {false, true}) {
        l.CarneImprime(bobina);
        EXPECT_EQ(registro->templateName, bobina ? QStringLiteral("CarneBobina.fr3") : QStringLiteral("Carne.fr3"));
        const report::Table *carne = registro->last().dataset(QStringLiteral("frxDBCarne"));
        ASSERT_TRUE(carne);
        ASSERT_EQ(carne->rowCount(), 2);
        EXPECT_EQ(carne->value(0, QStringLiteral("CODIGO")).toInt(), 3);
        EXPECT_EQ(carne->value(1, QStringLiteral("CODIGO")).toInt(), 5);
        EXPECT_EQ(carne->value(0, QStringLiteral("RAZAO")).toString(), QStringLiteral("ANA PAGADORA DA SILVA"));
        EXPECT_TRUE(registro->last().dataset(QStringLiteral("frxDBEmpresa")));
    }
    // On an instalment partly paid it does nothing.
    executa(QStringLiteral("update CRECEBER set SITUACAO = 'P' where CODIGO in (3, 4, 5)"));
    // The status was changed behind the list's back. Without this the current row would still look
    // open and Carne would return true.
    l.Filtrar();
    EXPECT_FALSE(l.Carne());
}

TEST_F(CobrancaReceber, Cobranca_OneMessagePerCustomerWithItsOverdueLines)
{
    testsupport::makePessoa(dados->Conexao, {.codigo = 21, .razao = QStringLiteral("BRUNO SEM CELULAR"),
                                             .outras = {{"FANTASIA", "BRUNO"}, {"WHATSAPP", "8699998888"}}});
    executa(QStringLiteral("update PESSOA set FANTASIA = 'ANA', WHATSAPP = '86999887766' where CODIGO = 20"));
    executa(QStringLiteral("update EMPRESA set FANTASIA = 'BOA VISTA', MENSAGEM_COBRANCA = 'Olá, constam em aberto:' where CODIGO = 1"));
    parcelaDe(3, 20, QDate(2025, 1, 15), "1250.00");
    parcelaDe(4, 20, QDate(2025, 2, 15), "99.90");
    parcelaDe(5, 20, kHoje, "10.00");          // due today: not overdue
    parcelaDe(6, 21, QDate(2025, 1, 15), "10.00"); // a 10-character phone
    // No customer is chosen, so the instalments of both customers are listed and the command
    // itself has to group them. All four are flagged, which means the two left out are dropped by
    // rule and not for lack of a flag.
    TfrmConsReceber &l = abre(0, {3, 4, 5, 6});
    l.AbaSituacaoChange(TfrmConsReceber::Atrasadas);
    ASSERT_TRUE(l.cobrancaVisivel);
    dialogos->expectInformation(QStringLiteral("Contas enviadas para lista de cobrança!"));
    l.Cobranca();
    // Only customer 20 gets a message, with instalments 3 and 4 in it. Instalment 5 is due today
    // and customer 21 has a phone one digit short.
    ASSERT_EQ(contaLinhas(QStringLiteral("select CODIGO from MENSAGEM_ZAP")), 1);
    // The separator is a backslash followed by the letter n, two characters in the stored text,
    // and not a line break.
    EXPECT_EQ(valor(QStringLiteral("select MENSAGEM from MENSAGEM_ZAP")).toString(),
              QStringLiteral("15/01/2025  R$ 1.250,00\\n15/02/2025  R$ 99,90"));
    // The stored 86999887766 has eleven characters. The country code 55 goes before it and @c.us
    // after it.
    EXPECT_EQ(valor(QStringLiteral("select FONE from MENSAGEM_ZAP")).toString(), QStringLiteral("5586999887766@c.us"));
    EXPECT_EQ(valor(QStringLiteral("select ORIGEM from MENSAGEM_ZAP")).toString(), QStringLiteral("PARCELAS EM ATRASO"));
    EXPECT_EQ(valor(QStringLiteral("select NOME from MENSAGEM_ZAP")).toString(), QStringLiteral("ANA"));
    EXPECT_EQ(valor(QStringLiteral("select EMPRESA from MENSAGEM_ZAP")).toString(), QStringLiteral("BOA VISTA"));
}

TEST_F(CobrancaReceber, Cobranca_ALongListGoesInWholeLinesAndNothingFlaggedIsAnError)
{
    executa(QStringLiteral("update PESSOA set FANTASIA = 'ANA', WHATSAPP = '86999887766' where CODIGO = 20"));
    TfrmConsReceber &l = abre(20);
    l.AbaSituacaoChange(TfrmConsReceber::Atrasadas);
    EXPECT_EQ(erro([&] { l.Cobranca(); }),
              QStringLiteral("Erro:\r\nSelecione as parcelas!\r\nEntre em contato com o suporte e peça atualização para o whatsapp!"));
    // Fifteen lines of 23 characters do not fit in one message of 300.
    for (int i = 0; i < 15; ++i) {
        parcelaDe(100 + i, 20, QDate(2025, 1, 1).addDays(i), "1250.00");
        // Filtrar is not called after these marks, so the command has to find the flagged rows in
        // the table and not in the list read before they existed.
        marca(100 + i);
    }
    dialogos->expectInformation(QStringLiteral("Contas enviadas para lista de cobrança!"));
    l.Cobranca();
    // Twelve lines with eleven two-character separators take 12 x 23 + 22 = 298 characters, and a
    // thirteenth would make 323. Fifteen lines therefore need a second message.
    EXPECT_EQ(contaLinhas(QStringLiteral("select CODIGO from MENSAGEM_ZAP")), 2);
    QStringList juntas;
    dados->Conexao.forEachRow(QStringLiteral("select MENSAGEM from MENSAGEM_ZAP order by CODIGO"), {},
                              [&](const db::RowReader &r) { juntas << r.asString(0); });
    // Joined with the same separator the messages must split into 15 pieces again. A line cut
    // between two messages would count twice and give 16.
    EXPECT_EQ(juntas.join(QStringLiteral("\\n")).split(QStringLiteral("\\n")).size(), 15) << "every line, none cut";
    for (const QString &m : juntas)
        EXPECT_LE(m.size(), 300);
}

TEST_F(CobrancaReceber, Window_F6OpensTheBookletPanelAndTheOverdueTabShowsF10)
{
    // One instalment is due ahead and one is three days late, so the overdue tab has a row of its
    // own to show.
    parcelaDe(3, 20, kHoje.addDays(30), "80.00");
    parcelaDe(4, 20, kHoje.addDays(-3), "80.00");
    financeui::ConsReceberForm f(*dados);
    f.logica().cbr = dtm.get();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // The window filters without holding up the caller, so the test waits for the rows before it
    // looks at the buttons or presses F6, which needs a current instalment.
    f.aguardaFiltragem();
    EXPECT_TRUE(f.btnCarne->isVisible());
    EXPECT_TRUE(f.btnBoleto->isVisible());
    EXPECT_FALSE(f.btnCobranca->isVisible());
    EXPECT_FALSE(f.pnlCarne->isVisible());
    testsupport::tecla(f, Qt::Key_F6);
    EXPECT_TRUE(f.pnlCarne->isVisible()) << "an open instalment is current";
    testsupport::screenshot(&f, QStringLiteral("finance-receber-carne"));
    f.btnSairCarne->click();
    EXPECT_FALSE(f.pnlCarne->isVisible());
    // The enum value doubles as the tab's index, so the order of the tabs must match the order of
    // the enum.
    f.abasSituacao->setCurrentIndex(TfrmConsReceber::Atrasadas);
    f.aguardaFiltragem();
    QApplication::processEvents();
    EXPECT_TRUE(f.btnCobranca->isVisible());
    EXPECT_FALSE(f.btnCarne->isVisible());
    EXPECT_FALSE(f.btnBoleto->isVisible());
    testsupport::screenshot(&f, QStringLiteral("finance-receber-atrasadas"));
}

} // namespace
} // namespace financetest
