// The payables list: tabs, searches by column (code, text with the company's search by part,
// amounts typed with a comma, periods), supplier box, the batch selection and its clearing, the
// refusals of edit and delete, the reversal (back to 'A' with no cash row left, or to 'P'), the
// commands' rights, and RelPagar rendered to PDF.
#include "PagarFixture.h"

#include "finance/BaixaPagar.h"
#include "finance/ConsPagar.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/report/Engine.h"
#include "support/Artifacts.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using base::Currency;
using core::campo;
using finance::TfrmConsPagar;

namespace financetest {
namespace {

// A fixture that drives the payables form without a window. Tests set the form's public fields
// (tab, search text, supplier, dates) as a user would, call its commands, then compare qryCP or
// the CPAGAR table. Dialogs are queued in `dialogos` before the call that raises them, and the
// other screens are replaced by callbacks such as abreLote.
class ConsPagar : public PagarTest {
protected:
    void SetUp() override
    {
        PagarTest::SetUp();
        direitoTela(QStringLiteral("MnContasPagar"), QStringLiteral("SSSS"));
        // The dates are relative to kHoje so that each tab gets a different set: 70 fell due
        // yesterday, 71 falls due today, 72 in three days. 72 also belongs to a purchase, and 73
        // belongs to company 2, so it must stay out of the list.
        aPagar(70, kHoje.addDays(-1), QStringLiteral("150.50"));
        aPagar(71, kHoje, QStringLiteral("99.00"));
        aPagar(72, kHoje.addDays(3), QStringLiteral("200.00"), 1, 1);
        aPagar(73, kHoje.addDays(-10), QStringLiteral("40.00"), 2);
        executa(QStringLiteral("update CPAGAR set FKFORNECE = 21, HISTORICO = 'ENERGIA' where CODIGO = 71"));
        // Situation, paid and remaining amounts change together, because the totals are checked
        // too: 150.50 + 99.00 gives 249,50 to pay, and this row gives 200,00 paid.
        executa(QStringLiteral("update CPAGAR set SITUACAO = 'T', VLPAGO = 200, VL_RESTANTE = 0 where CODIGO = 72"));
        // The form opens after the rows are seeded, since some tests read the list without
        // refreshing it first.
        lista = std::make_unique<TfrmConsPagar>(*dados);
        lista->FormCreate();
        lista->FormShow();
    }
    void TearDown() override
    {
        lista.reset(); // it holds the data module's lists
        PagarTest::TearDown();
    }
    QList<int> codigos()
    {
        QList<int> c;
        // Reads by row index, so the cursor stays on the row a test has located, and the codes
        // come back in list order, which lets the comparisons check the sorting as well.
        for (int r = 0; r < lista->qryCP.recordCount(); ++r)
            c << lista->qryCP.value(r, lista->qryCP.fieldIndex("CODIGO")).toInt();
        return c;
    }
    // The click chooses the column that the text is searched in. A click on the column already in
    // use turns the order, so a second search on the same column comes out reversed.
    void busca(int coluna, const QString &texto)
    {
        lista->TitleClick(coluna);
        lista->edtLoc = texto;
        lista->AtualizaLista();
    }
    // A payment of `valor` on instalment `codigo` through the settlement form.
    void paga(int codigo, const char *valor)
    {
        // The payment goes through a separate form with its own queries, so a test must call
        // Atualizar before the list shows it. A failed ASSERT here leaves this helper only, and
        // the test goes on.
        finance::TfrmBaixaPagar b(*dados);
        ASSERT_TRUE(b.Abre(codigo));
        campo(b.qryPagamento, "FKPLANO").setAsInteger(7);
        campo(b.qryPagamento, "VALOR_RECEBIDO").setAsCurrency(dinheiro(valor));
        dialogos->expectInformation(QStringLiteral("Baixa de título efetuada com sucesso!"));
        ASSERT_TRUE(b.btnSalvarClick());
    }
    std::unique_ptr<TfrmConsPagar> lista;
};

TEST_F(ConsPagar, ThisCompanyByNumberWithTheTabs)
{
    EXPECT_EQ(dados->aMenu, "MnContasPagar");
    EXPECT_EQ(codigos(), (QList<int>{70, 71, 72}));
    EXPECT_EQ(lista->titulos.value(1), ">>Número");
    EXPECT_EQ(lista->lblLocalizar, "Localizar <<Número>>");
    EXPECT_EQ(lista->lblTotalPagar, "249,50");
    EXPECT_EQ(lista->lblTotalPago, "200,00");
    // Expected codes by tab index: everything, open, overdue, paid. 71 falls due today and is
    // therefore open but not overdue.
    const QList<QList<int>> porAba{{70, 71, 72}, {70, 71}, {70}, {72}};
    for (int a = 0; a < 4; ++a) {
        lista->aba = a;
        lista->AtualizaLista();
        EXPECT_EQ(codigos(), porAba[a]) << TfrmConsPagar::abas()[a].toStdString();
    }
    EXPECT_FALSE(lista->selecaoVisivel());
    // The visibility follows `aba` at once, with no refresh between the assignment and the check.
    lista->aba = 1;
    EXPECT_TRUE(lista->selecaoVisivel());
    // The same title again turns the order.
    lista->aba = 0;
    // Column 1 is already the sort column when the form opens, so this click turns the order
    // instead of choosing a column.
    lista->TitleClick(1);
    EXPECT_FALSE(lista->crescente);
    EXPECT_EQ(codigos(), (QList<int>{72, 71, 70}));
}

TEST_F(ConsPagar, SearchesByTheSortColumn)
{
    // The amount is a lower bound: 150,5 keeps 150.50 and 200.00 and drops 99.00, sorted by value.
    busca(7, QStringLiteral("150,5"));
    EXPECT_EQ(codigos(), (QList<int>{70, 72}));
    // The characters accepted depend on the sort column: a comma passes in the amount column and
    // is refused in the number column below.
    EXPECT_TRUE(lista->aceitaNaBusca(u','));
    EXPECT_FALSE(lista->aceitaNaBusca(u'A'));
    busca(1, QStringLiteral("7"));
    EXPECT_EQ(codigos().size(), 3);
    EXPECT_FALSE(lista->aceitaNaBusca(u','));
    // The supplier of 71 is CIA DE LUZ DO PIAUI, which holds LUZ but does not begin with it.
    // Without search by part nothing matches.
    busca(5, QStringLiteral("LUZ"));
    EXPECT_TRUE(codigos().isEmpty());
    pesquisaPorParte(true);
    // The setting is read from the open company dataset, so it has no effect until that dataset is
    // reopened.
    core::reabre(dados->qryEmpresa);
    busca(5, QStringLiteral("LUZ"));
    EXPECT_EQ(codigos(), (QList<int>{71}));
    EXPECT_EQ(lista->titulos.value(5), ">>Fornecedor");
    EXPECT_EQ(lista->titulos.value(4), "Doc");
    // The period columns take the two dates, not the search box.
    lista->TitleClick(6);
    EXPECT_EQ(lista->foco, "maskInicio");
    // Both ends of the period count: 70 is due on the first date and 71 on the second, while 72
    // falls three days later.
    lista->maskInicio = QStringLiteral("09/03/2026");
    lista->maskFim = QStringLiteral("10/03/2026");
    lista->AtualizaLista();
    EXPECT_EQ(codigos(), (QList<int>{70, 71}));
    // The supplier narrows the period search further, as the dates are still in force.
    lista->fornecedor = 21;
    lista->AtualizaLista();
    EXPECT_EQ(codigos(), (QList<int>{71}));
}

TEST_F(ConsPagar, SelectionTogglesAndTheSupplierBoxClearsIt)
{
    lista->aba = 1;
    lista->AtualizaLista();
    // MarcaLinha acts on the current row, so the row has to be located first.
    ASSERT_TRUE(lista->qryCP.locate("CODIGO", 70));
    lista->MarcaLinha();
    // Joining both columns checks the flag and its owner together, here user 1. A null owner would
    // make the whole text null and fail the comparison.
    EXPECT_EQ(textoDe("select FLAG || FK_USUARIO from CPAGAR where CODIGO = 70"), "S1");
    // The list must stay on 70 after the toggle, otherwise the second MarcaLinha would flag
    // another row instead of undoing this one.
    EXPECT_EQ(lista->codigoAtual(), 70);
    lista->MarcaLinha();
    EXPECT_EQ(textoDe("select FLAG from CPAGAR where CODIGO = 70"), "N");
    EXPECT_TRUE(valor("select FK_USUARIO from CPAGAR where CODIGO = 70").isNull());
    // Two rows are marked in the whole table, 70 and 71: the paid one is not on this tab and 73 is
    // another company's.
    lista->MarcaTodos(true);
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR where FLAG = 'S'"), 2);
    // A flag set directly on company 2's row shows that choosing a supplier clears within the
    // current company.
    executa(QStringLiteral("update CPAGAR set FLAG = 'S' where CODIGO = 73"));
    lista->EscolheFornecedor(20);
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR where FLAG = 'S' and FKFORNECE = 20 and FKEMPRESA = 1"), 0);
    EXPECT_EQ(textoDe("select FLAG from CPAGAR where CODIGO = 73"), "S");
}

TEST_F(ConsPagar, BatchNeedsASupplierAndOpensForIt)
{
    int aberto = 0;
    // Stands in for the batch screen and records the supplier it is opened with.
    lista->abreLote = [&](int f) {
        aberto = f;
        return true;
    };
    lista->aba = 1;
    lista->AtualizaLista();
    dialogos->expectInformation(QStringLiteral("Selecione o fornecedor!"));
    lista->BaixarLote();
    EXPECT_EQ(lista->foco, "cbFornecedor");
    lista->EscolheFornecedor(20);
    lista->BaixarLote();
    EXPECT_EQ(aberto, 20);
}

TEST_F(ConsPagar, EditAndDeleteRefusals)
{
    // No instalment has code -1, so this value still standing means that the edit screen was not
    // opened.
    int aberto = -1;
    lista->abreCadastro = [&](int c) {
        aberto = c;
        return true;
    };
    // 72 is both settled and a purchase's. Alterar answers for the first and Excluir for the
    // second.
    ASSERT_TRUE(lista->qryCP.locate("CODIGO", 72));
    dialogos->expectInformation(QStringLiteral("Não é permitido alterar contas baixadas Parcialmente ou Totalmente!"));
    lista->Alterar();
    EXPECT_EQ(aberto, -1);
    // A purchase's instalment cannot be deleted here.
    dialogos->expectError(QStringLiteral("Lançamento do Contas a Pagar foi feito pela compra!\r\nNão pode ser excluido por aqui!"));
    lista->Excluir();
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR where CODIGO = 72"), 1);
    // One with a payment neither; after the reversal, with a supervisor's approval, it goes.
    paga(70, "50.00");
    lista->Atualizar();
    ASSERT_TRUE(lista->qryCP.locate("CODIGO", 70));
    dialogos->expectInformation(QStringLiteral("Existe parcela paga!\rNão é possivel excluir título!"));
    lista->Excluir();
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que deseja ESTORNAR parcela paga?"));
    dialogos->expectInformation(QStringLiteral("Estorno de título efetuado com sucesso!"));
    lista->Estornar();
    bool pediu = false;
    // The approval reports its answer through dados->vAutorizar, not through a return value, so
    // the replacement must set that field.
    lista->aprovaSupervisor = [&] {
        pediu = true;
        dados->vAutorizar = true;
    };
    dados->eSupervisor = false;
    ASSERT_TRUE(lista->qryCP.locate("CODIGO", 70));
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que deseja excluir Lançamento?"));
    lista->Excluir();
    EXPECT_TRUE(pediu);
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR where CODIGO = 70"), 0);
    // Without approval nothing opens.
    lista->aprovaSupervisor = [&] { dados->vAutorizar = false; };
    // 71 is open, so its situation does not stop the edit; the refused approval does.
    ASSERT_TRUE(lista->qryCP.locate("CODIGO", 71));
    lista->Alterar();
    EXPECT_EQ(aberto, -1);
}

TEST_F(ConsPagar, ReversingTheOnlyPaymentBringsItBackOpenWithNoCashRow)
{
    paga(70, "100.00");
    lista->Atualizar();
    ASSERT_TRUE(lista->qryCP.locate("CODIGO", 70));
    EXPECT_EQ(lista->qryCPPagamento.recordCount(), 1);
    EXPECT_EQ(contaLinhas("select 1 from CAIXA"), 1);
    dialogos->expectQuestion(true);
    dialogos->expectInformation(QStringLiteral("Estorno de título efetuado com sucesso!"));
    lista->Estornar();
    // One text covers every amount the reversal must restore: paid, interest and discount at zero,
    // and the remainder back to the full 150.50.
    EXPECT_EQ(textoDe("select SITUACAO || '/' || VLPAGO || '/' || JUROS || '/' || DESCONTO || '/' || VL_RESTANTE from CPAGAR "
                      "where CODIGO = 70"),
              "A/0.00/0.00/0.00/150.50");
    EXPECT_EQ(contaLinhas("select 1 from CAIXA"), 0);
    EXPECT_EQ(contaLinhas("select 1 from CPPAGAMENTO"), 0);
}

TEST_F(ConsPagar, ReversingOneOfTwoPaymentsLeavesItPartlyPaid)
{
    // 100.00 + 50.50 equals the instalment's 150.50, which is what makes it 'T'.
    paga(70, "100.00");
    paga(70, "50.50");
    EXPECT_EQ(textoDe("select SITUACAO from CPAGAR where CODIGO = 70"), "T");
    lista->Atualizar();
    ASSERT_TRUE(lista->qryCP.locate("CODIGO", 70));
    ASSERT_EQ(lista->qryCPPagamento.recordCount(), 2);
    // Estornar undoes the payment under the cursor. With the 50.50 one undone, 150.50 - 100.00
    // leaves 50.50; undoing the other would leave 100.00.
    lista->qryCPPagamento.last();
    dialogos->expectQuestion(true);
    dialogos->expectInformation();
    lista->Estornar();
    EXPECT_EQ(textoDe("select SITUACAO || '/' || VL_RESTANTE from CPAGAR where CODIGO = 70"), "P/50.50");
    EXPECT_EQ(dinheiroDe("select sum(SAIDA) from CAIXA"), dinheiro("100.00"));
    // No: nothing changes.
    dialogos->expectQuestion(false);
    lista->Estornar();
    EXPECT_EQ(contaLinhas("select 1 from CPPAGAMENTO"), 1);
}

TEST_F(ConsPagar, SettleRefusesAPaidInstalment)
{
    int aberto = 0;
    lista->abreBaixa = [&](int c) {
        aberto = c;
        return true;
    };
    ASSERT_TRUE(lista->qryCP.locate("CODIGO", 72));
    // The button follows the current row, but Baixar is called anyway to show that the command
    // itself refuses as well.
    EXPECT_FALSE(lista->btnBaixarHabilitado());
    dialogos->expectInformation(QStringLiteral("Conta já baixada!"));
    lista->Baixar();
    EXPECT_EQ(aberto, 0);
    ASSERT_TRUE(lista->qryCP.locate("CODIGO", 71));
    lista->Baixar();
    EXPECT_EQ(aberto, 71);
    EXPECT_EQ(lista->codigoAtual(), 71);
}

TEST_F(ConsPagar, WithoutRightsTheCommandsStayHidden)
{
    // The fixture's own form was created with full rights, so the reduced ones are stored first
    // and a second form is created, which reads them in FormCreate.
    direitoTela(QStringLiteral("MnContasPagar"), QStringLiteral("SNNN"));
    TfrmConsPagar l(*dados);
    l.FormCreate();
    EXPECT_FALSE(l.btnNovoVisivel);
    EXPECT_FALSE(l.btnAlterarVisivel);
    EXPECT_FALSE(l.btnEstornarVisivel);
    EXPECT_FALSE(l.btnBaixarVisivel);
    EXPECT_FALSE(l.btnLoteVisivel);
}

TEST_F(ConsPagar, RelPagarToPdf)
{
    // The template goes into the test's own folder, and QFile::copy does not create missing
    // directories.
    QDir(pasta.path()).mkpath("Relatorio");
    QFile::copy(QDir(RIDA_RELATORIO_DIR).filePath("RelPagar.fr3"), QDir(pasta.path()).filePath("Relatorio/RelPagar.fr3"));
    // The tab and the sort column supply the heading checked below, "À Pagar" and "Vencimento".
    lista->aba = 1;
    lista->TitleClick(6);
    lista->informarPeriodo = false;
    report::Engine relatorio;
    lista->preparaRelatorio(relatorio);
    EXPECT_TRUE(relatorio.templateFound()) << relatorio.notice().toStdString();
    const QString pdf = QDir(pasta.path()).filePath("RelPagar.pdf");
    relatorio.exportPdf(pdf);
    testsupport::guardaArquivoArtefato("finance/RelPagar.pdf", pdf);
    const QString texto = textoDoPdfPagar(pdf);
    EXPECT_TRUE(texto.contains("RELATÓRIO DE CONTAS À PAGAR")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(" SITUAÇÃO:À Pagar | ORDENADO: Vencimento")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("DISTRIBUIDORA NORTE ALIMENTOS")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("CIA DE LUZ DO PIAUI")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("150,50")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("249,50")) << texto.toStdString();
    // 200,00 is the paid instalment's amount, so its absence shows that the report follows the
    // tab.
    EXPECT_FALSE(texto.contains("200,00")) << texto.toStdString();
}

} // namespace
} // namespace financetest
