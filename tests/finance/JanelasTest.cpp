// The receivables windows offscreen: the three registers (key maps, the kind choices storing their
// letters, F2 without the right, the print keys), the entry form (F5 with its repeats) and the
// settlement (the interest pair recomputed when its field is left, F5), each screenshotted; the
// menu commands the back office gathers.
#include "FinanceFixture.h"

#include "finance/BaixaReceber.h"
#include "finance/CadReceber.h"
#include "finance/Contas.h"
#include "finance/FPG.h"
#include "finance/ui/BaixaReceberForm.h"
#include "finance/ui/CadReceberForm.h"
#include "finance/ui/ComandosFinance.h"
#include "finance/ui/RegistrosFinanceirosForm.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/ui/Edits.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Modal.h"
#include "support/RecordingReport.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <gtest/gtest.h>

using core::campo;

namespace financetest {
namespace {

// Exercises the registers, the entry form and the settlement form as a user would, with keys and
// choices, and compares the outcome in widgets, focus and database rows. Each test creates the
// logic object, brings it to its starting state (FormCreate, Novo or Abre) and only then builds
// the form on top of it. The logic is declared before its form, so C++ destroys the form first and
// it never outlives the object it refers to. Answers to message boxes are scripted on `dialogos`
// before the key that raises them.
class Janelas : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        for (const char *m : {"MnFormadePagamento", "MnContas", "MnPlanoContas"})
            direitoTela(QString::fromLatin1(m), QStringLiteral("SSSS"));
    }
    static void mostra(QWidget &w)
    {
        w.show();
        QApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Chooses the item shown as `texto` in a fixed-items choice, as a click on it does.
    static void escolhe(QWidget *w, const QString &texto)
    {
        auto *c = qobject_cast<QComboBox *>(w);
        ASSERT_NE(c, nullptr);
        const int i = c->findText(texto);
        // findText gives -1 for a text that is not offered, and selecting -1 would just clear the
        // choice; the test stops here and names the text.
        ASSERT_GE(i, 0) << texto.toStdString();
        c->setCurrentIndex(i);
        // Selecting from code does not emit activated, so the form would not notice the choice
        // without this.
        emit c->activated(i);
    }
};

TEST_F(Janelas, AccountsRegister_KindChosenByNamePrintOnF5AndScreenshots)
{
    finance::TfrmContas logica(*dados);
    logica.FormCreate();
    financeui::ContasForm f(logica);
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Contas");
    EXPECT_EQ(f.btnImp->text(), "F5 | Imprimir");
    EXPECT_EQ(logica.lista().recordCount(), 3);
    testsupport::screenshot(&f, QStringLiteral("finance-contas-lista"));
    {
        // Captures the report requested while it is in scope, so the test can check which template
        // was chosen.
        testsupport::RecordingReports relatorios;
        testsupport::tecla(f, Qt::Key_F5);
        EXPECT_TRUE(relatorios.last().templateName.endsWith("RelContas.fr3"));
    }
    // Starts a new record and turns to the entry page, index 1, with the focus on the name.
    testsupport::tecla(f, Qt::Key_F2);
    ASSERT_EQ(f.PageControl1->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), f.campo("Nome"));
    QTest::keyClicks(f.campo("Nome"), "banco do nordeste");
    escolhe(f.campo("Tipo"), "BANCO");
    testsupport::screenshot(&f, QStringLiteral("finance-contas-cadastro"));
    // On the entry page F5 saves, though on the list page the same key printed a moment ago. The
    // page shown decides what the key does.
    testsupport::tecla(f, Qt::Key_F5);
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    // The choice shown as BANCO is stored as the letter B, and the name typed in lower case is
    // stored in capitals.
    EXPECT_EQ(valor("select TIPO from CONTAS where DESCRICAO='BANCO DO NORDESTE'").toString(), "B");
    // The general cash refused from its key: the message, and the list stays.
    ASSERT_TRUE(logica.lista().locate("CODIGO", 1));
    dialogos->expectError(QStringLiteral("Não é permitido alterar o caixa geral!"));
    testsupport::tecla(f, Qt::Key_F3);
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    // Zero pending means that the scripted error was really shown and used up.
    EXPECT_EQ(dialogos->pending(), 0);
}

TEST_F(Janelas, ChartRegister_PrintsOnF4AndStoresTheKindLetter)
{
    finance::TfrmPlano logica(*dados);
    logica.FormCreate();
    financeui::PlanoForm f(logica);
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Plano de Contas");
    EXPECT_EQ(f.btnImp->text(), "F7 | Imprimir");
    testsupport::screenshot(&f, QStringLiteral("finance-plano-lista"));
    {
        testsupport::RecordingReports relatorios;
        testsupport::tecla(f, Qt::Key_F4);
        EXPECT_TRUE(relatorios.last().templateName.endsWith("RelPlano.fr3"));
    }
    testsupport::tecla(f, Qt::Key_F2);
    ASSERT_EQ(f.PageControl1->currentIndex(), 1);
    QTest::keyClicks(f.campo("Nome"), "juros recebidos");
    escolhe(f.campo("Tipo"), QString::fromUtf8("CRÉDITO"));
    testsupport::screenshot(&f, QStringLiteral("finance-plano-cadastro"));
    testsupport::tecla(f, Qt::Key_F5);
    // The kind is picked by its full word, while the column holds only its letter, C.
    EXPECT_EQ(valor("select DC from PLANO where DESCRICAO='JUROS RECEBIDOS'").toString(), "C");
}

TEST_F(Janelas, PaymentMethodRegister_F2WithoutTheRightDoesNothingAndNewShowsItsDefaults)
{
    // The letters stand for view, insert, edit and delete, so here viewing and editing are
    // allowed, inserting and deleting are not.
    direitoTela("MnFormadePagamento", "SNSN");
    {
        // The block destroys this form and its logic before the rights change; the second pair is
        // created after the change and so works under the new ones.
        finance::TfrmFPG logica(*dados);
        logica.FormCreate();
        financeui::FPGForm f(logica);
        mostra(f);
        EXPECT_FALSE(f.bbNovo->isVisible());
        testsupport::tecla(f, Qt::Key_F2);
        EXPECT_EQ(f.PageControl1->currentIndex(), 0);
        // Hiding the button is not enough, as the key works without it; the dataset still in
        // browse state shows that no insert was begun.
        EXPECT_EQ(logica.lista().state(), db::DatasetState::Browse);
    }
    direitoTela("MnFormadePagamento", "SSSS");
    finance::TfrmFPG logica(*dados);
    logica.FormCreate();
    financeui::FPGForm f(logica);
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Formas de Pagamento");
    testsupport::screenshot(&f, QStringLiteral("finance-fpg-lista"));
    testsupport::tecla(f, Qt::Key_F2);
    ASSERT_EQ(f.PageControl1->currentIndex(), 1);
    EXPECT_EQ(f.btnGravar->text(), "F2 | Gravar");
    EXPECT_EQ(qobject_cast<ui::ComboBox *>(f.campo("Tipo"))->currentText(), QString::fromUtf8("CARTÃO DE CRÉDITO"));
    EXPECT_EQ(qobject_cast<ui::ComboBox *>(f.campo("Tipo de Movimento"))->currentText(), "Nenhum");
    // The accounts test counts three accounts in the same fixture; only two of them may be the
    // destination of a payment method.
    EXPECT_EQ(qobject_cast<ui::LookupCombo *>(f.campo("Conta de Destino"))->count(), 2) << "no sub-cash account";
    QTest::keyClicks(f.campo("Nome"), "pix");
    escolhe(f.campo("Tipo"), QString::fromUtf8("PAGAMENTO INSTANTÂNEO"));
    escolhe(f.campo("Tipo de Movimento"), "Caixa");
    testsupport::screenshot(&f, QStringLiteral("finance-fpg-cadastro"));
    // A method that moves cash needs a destination account. None was chosen, so F5 is refused and
    // the form stays on the entry page.
    dialogos->expectInformation(QStringLiteral("Informe a Conta de Destino!"));
    testsupport::tecla(f, Qt::Key_F5);
    EXPECT_EQ(f.PageControl1->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), f.campo("Tipo"));
    testsupport::tecla(f, Qt::Key_Escape);
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    // Escape drops the unfinished record, and the count is still that of the fixture's methods.
    EXPECT_EQ(contaLinhas("select * from FORMA_PAGAMENTO"), 3);
}

TEST_F(Janelas, EntryForm_F5SavesTheInstalmentWithItsRepeats)
{
    finance::TfrmCadReceber logica(*dados);
    // Starts the new instalment before the form is built, so the form opens on a record it can
    // edit.
    logica.Novo();
    financeui::CadReceberForm f(logica);
    mostra(f);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Lançamento de Contas à Receber"));
    EXPECT_EQ(f.lblEmpresa->text(), "MERCADINHO BOA VISTA");
    // The first F5 is pressed on purpose with no customer: the form must stay open and put the
    // focus on that field.
    dialogos->expectInformation(QStringLiteral("Digite o Cliente!"));
    testsupport::tecla(f, Qt::Key_F5);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f.controle("FKCLIENTE"));
    escolhe(f.controle("FKCLIENTE"), "JOSE DA SILVA COMERCIO | 11222333000181");
    escolhe(f.controle("TIPO"), "CHEQUE");
    for (const auto &[campo_, texto] : {std::pair{"DOC", "ch-1020"}, {"DTVENCIMENTO", "31012026"}, {"HISTORICO", "cheque pre"},
                                       {"VALOR", "75,50"}}) {
        // Moving the focus from field to field also runs the exit of the one before, as tabbing
        // through the form would.
        auto *e = qobject_cast<QLineEdit *>(f.controle(QString::fromLatin1(campo_)));
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(texto));
    }
    // The value counts the first instalment too: 3 gives three rows in all, due from 31 January to
    // 31 March.
    f.edtRepetir->setValue(3);
    testsupport::screenshot(&f, QStringLiteral("finance-cadreceber"));
    testsupport::tecla(f, Qt::Key_F5);
    EXPECT_FALSE(f.isVisible()) << "saved, the form closes";
    EXPECT_EQ(contaLinhas("select * from CRECEBER where TIPO='C' and DOC='CH-1020' and VALOR=75.50"), 3);
    EXPECT_EQ(valor("select max(DTVENCIMENTO) from CRECEBER").toDate(), QDate(2026, 3, 31));
}

TEST_F(Janelas, SettlementForm_InterestPairFollowsWhenLeftAndF5Settles)
{
    // Due on 28 February with today fixed at 10 March, hence ten days late. The fixture's interest
    // rule adds 1.00 to the 100.00, which gives the 101,00 below.
    parcela(152, kHoje.addDays(-10), QStringLiteral("100.00"));
    finance::TfrmBaixaReceber logica(*dados);
    ASSERT_TRUE(logica.Abre(152));
    financeui::BaixaReceberForm f(logica);
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Baixar - Contas à Receber");
    EXPECT_EQ(f.lblAtraso->text(), "10 dias de atraso");
    EXPECT_EQ(f.lblSaldoComJuros->text(), "101,00");
    EXPECT_EQ(QApplication::focusWidget(), f.controle("FKPLANO"));
    testsupport::screenshot(&f, QStringLiteral("finance-baixareceber"));
    auto *juros = qobject_cast<QLineEdit *>(f.controle("JUROS"));
    juros->setFocus();
    juros->selectAll();
    QTest::keyClicks(juros, "4,00");
    // Only leaving the field recomputes its partner: 4,00 of interest on 100,00 is 4%, and the
    // balance becomes 104,00.
    f.controle("VALOR_RECEBIDO")->setFocus(); // leaving "Juros"
    EXPECT_EQ(campo(logica.qryRecebimento, "PERC_JUROS").asCurrency(), dinheiro("4.00"));
    EXPECT_EQ(f.lblSaldo->text(), "104,00");
    escolhe(f.controle("FKPLANO"), "RECEBIMENTOS DE CLIENTES");
    auto *recebido = qobject_cast<QLineEdit *>(f.controle("VALOR_RECEBIDO"));
    // Selects the old amount so that the typed one replaces it; 104,00 covers value and interest,
    // which is what makes the instalment settled in full.
    recebido->selectAll();
    QTest::keyClicks(recebido, "104,00");
    // The success message comes as a question, answered no here; the settlement is saved all the
    // same, as the rows read below show.
    dialogos->expectQuestion(false, QStringLiteral("Baixa de título efetuada com sucesso!"));
    testsupport::tecla(f, Qt::Key_F5);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(valor("select SITUACAO from CRECEBER where CODIGO=152").toString(), "T");
    // The 4.00 typed is stored, not the 1.00 worked out when the form opened.
    EXPECT_EQ(valor("select JUROS from CRECEBER where CODIGO=152").value<base::Currency>(), dinheiro("4.00"));
}

TEST_F(Janelas, MenuCommandsOpenTheThreeRegistersModally)
{
    ui::TabelaComandos tabela;
    financeui::registraComandos(tabela, *dados);
    for (const char *item : {"MnContas", "MnPlanoContas", "MnFormadePagamento"}) {
        SCOPED_TRACE(item);
        const ui::Comando *c = tabela.busca(QString::fromLatin1(item));
        ASSERT_NE(c, nullptr);
        // Only the way of opening and the key are checked; the command itself is not run.
        EXPECT_EQ(c->abertura, ui::Abertura::Modal);
        EXPECT_EQ(c->chave, QString::fromLatin1(item));
    }
}

} // namespace
} // namespace financetest
