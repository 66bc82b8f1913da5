// The bank-slip settings on the real engine and offscreen: the first opening makes the folders and
// shows the defaults, cancel stores nothing, confirm stores and updates the company's one row, the
// agency keeps its zeros (also after the upgrade of a stored number), the 62 collection types.
#include "FinanceFixture.h"

#include "finance/CBRconfig.h"
#include "finance/ui/CBRconfigForm.h"
#include "finance/ui/ComandosFinance.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/Execute.h"
#include "platform/base/Paths.h"
#include "platform/ui/Edits.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Modal.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using core::campo;

namespace financetest {
namespace {

// Runs the real form over its logic class, with the program folder moved to a temporary one.
// Controls are looked up by column name, then typed into and read as a user would.
class CBRconfig : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // In place before any form is built, because the opening creates its folders below the
        // program folder.
        programa = std::make_unique<base::ProgramFolderOverride>(pasta.path());
    }
    void TearDown() override
    {
        // Undone in the reverse order of the set-up, before the base fixture is taken down.
        programa.reset();
        FinanceTest::TearDown();
    }
    // Keys are sent to the window afterwards, so it must really be on screen first. A failed
    // ASSERT ends only this helper; the test goes on with the failure recorded.
    static void mostra(QWidget &w)
    {
        w.show();
        QApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Handles both kinds of control the tests read. As it returns a value it cannot use ASSERT, so
    // another kind is recorded as a failure and gives an empty text.
    static QString texto(QWidget *w)
    {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e->text();
        if (auto *c = qobject_cast<QComboBox *>(w))
            return c->currentText();
        ADD_FAILURE() << "not a text control";
        return {};
    }
    // setText does not emit textEdited, which Qt reserves for typing by the user. Both signals are
    // therefore sent by hand, as if the text had been typed and the field left.
    static void digita(QWidget *w, const QString &t)
    {
        auto *e = qobject_cast<QLineEdit *>(w);
        ASSERT_NE(e, nullptr);
        e->setText(t);
        emit e->textEdited(t);
        emit e->editingFinished();
    }
    int linhasConfig() { return contaLinhas(QStringLiteral("select ID_EMPRESA from CBR_CONFIG")); }

    // Declared before the override and so destroyed after it: the folder outlives the setting that
    // points to it.
    testsupport::TempDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
};

TEST_F(CBRconfig, FirstOpening_MakesTheFoldersShowsTheDefaultsAndCancelStoresNothing)
{
    finance::TfrmCBRconfig logica(*dados);
    financeui::CBRconfigForm f(logica);
    // Checked before the window is shown, so the folders must already exist once the form is
    // constructed.
    for (const char *sub : {"Boleto", "Boleto/Remessa", "Boleto/Retorno", "Boleto/Backup"})
        EXPECT_TRUE(QDir(pasta.file(QString::fromLatin1(sub))).exists()) << sub;
    mostra(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Configurações da Cobrança"));
    EXPECT_EQ(f.btnConfirmar->text(), QStringLiteral("F5 | Gravar"));
    EXPECT_EQ(f.btnCancelar->text(), QStringLiteral("F11 | Cancelar"));
    // The settings may hold the platform's own separators. Both sides are brought to forward
    // slashes, so the comparison holds on every system.
    EXPECT_EQ(QDir::fromNativeSeparators(texto(f.controle("DIRENVIA"))), pasta.file(QStringLiteral("Boleto/Remessa")));
    EXPECT_EQ(QDir::fromNativeSeparators(texto(f.controle("DIRRECEBE"))), pasta.file(QStringLiteral("Boleto/Retorno")));
    EXPECT_EQ(QDir::fromNativeSeparators(texto(f.controle("DIRRECEBEBKP"))), pasta.file(QStringLiteral("Boleto/Backup")));
    EXPECT_EQ(texto(f.controle("LOCALPAGTO")), QStringLiteral("PAGAR EM QUALQUER BANCO OU NAS CASAS LOTERICAS"));
    EXPECT_EQ(texto(f.controle("CNAB")), QStringLiteral("CNAB 240"));
    EXPECT_EQ(campo(logica.qryDefault, "VLRTARIFABOLETA").asCurrency(), base::Currency());
    auto *tipo = qobject_cast<QComboBox *>(f.controle("TIPOCOBRANCA"));
    ASSERT_NE(tipo, nullptr);
    // The count together with the first and last names shows that the list is complete and starts
    // and ends where it should.
    ASSERT_EQ(tipo->count(), 62);
    EXPECT_EQ(tipo->itemText(0), QStringLiteral("cobNenhum"));
    EXPECT_EQ(tipo->itemText(61), QStringLiteral("cobBancoSulcredi"));
    testsupport::screenshot(&f, QStringLiteral("finance-cbr-config-nova"));
    // Something is typed first, so that the cancel has a change to discard.
    digita(f.controle("CONTA"), QStringLiteral("12345"));
    testsupport::tecla(f, Qt::Key_F11);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.FAlterado);
    EXPECT_EQ(linhasConfig(), 0);
}

TEST_F(CBRconfig, ConfirmStoresTheRowAndTheNextOpeningEditsIt)
{
    {
        // This form and its logic live in a block of their own, so the second opening below can
        // only get its values from the database.
        finance::TfrmCBRconfig logica(*dados);
        financeui::CBRconfigForm f(logica);
        mostra(f);
        auto *tipo = qobject_cast<QComboBox *>(f.controle("TIPOCOBRANCA"));
        tipo->setCurrentText(QStringLiteral("cobBancoDoBrasil"));
        // Changing the combo box from code does not emit activated, which Qt sends for a choice by
        // the user, so it is sent by hand.
        emit tipo->activated(tipo->currentIndex());
        digita(f.controle("CODBANCO"), QStringLiteral("1"));
        // The leading zeros are the point of this value: kept as a number, it would come back as
        // 1.
        digita(f.controle("AGENCIA"), QStringLiteral("0001"));
        digita(f.controle("AGENCIAD"), QStringLiteral("9"));
        digita(f.controle("CONTA"), QStringLiteral("123456"));
        digita(f.controle("CONVENIO"), QStringLiteral("1234567"));
        digita(f.controle("CARTEIRA"), QStringLiteral("17"));
        digita(f.controle("NUMERO_BOLETO"), QStringLiteral("100000"));
        // The answer to the folder dialog has to be ready before the click that opens it.
        dialogos->expect(Kind::Folder, pasta.path());
        f.findChild<QPushButton *>(QStringLiteral("btnDIRRECEBEBKP"))->click();
        EXPECT_EQ(QDir::fromNativeSeparators(texto(f.controle("DIRRECEBEBKP"))), pasta.path());
        testsupport::screenshot(&f, QStringLiteral("finance-cbr-config-preenchida"));
        testsupport::tecla(f, Qt::Key_F5);
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(f.FAlterado);
        EXPECT_TRUE(logica.FRetornoCadastro.Alterado);
        // The identifier returned is the company's number, as each company has one row of
        // settings.
        EXPECT_EQ(logica.FRetornoCadastro.Identificador.toInt(), 1);
    }
    // Checked with ASSERT, because the queries below read the row without naming the company in
    // every case.
    ASSERT_EQ(linhasConfig(), 1);
    EXPECT_EQ(valor(QStringLiteral("select AGENCIA from CBR_CONFIG where ID_EMPRESA = 1")).toString(), QStringLiteral("0001"));
    EXPECT_EQ(valor(QStringLiteral("select TIPOCOBRANCA from CBR_CONFIG")).toString(), QStringLiteral("cobBancoDoBrasil"));
    EXPECT_EQ(valor(QStringLiteral("select NUMERO_BOLETO from CBR_CONFIG")).toInt(), 100000);
    EXPECT_EQ(QDir::fromNativeSeparators(valor(QStringLiteral("select DIRRECEBEBKP from CBR_CONFIG")).toString()), pasta.path());

    finance::TfrmCBRconfig logica(*dados);
    financeui::CBRconfigForm f(logica);
    mostra(f);
    EXPECT_EQ(texto(f.controle("AGENCIA")), QStringLiteral("0001"));
    EXPECT_EQ(texto(f.controle("CARTEIRA")), QStringLiteral("17"));
    auto *cnab = qobject_cast<QComboBox *>(f.controle("CNAB"));
    cnab->setCurrentText(QStringLiteral("CNAB 400"));
    // Only this one setting is changed, so the next save can be told apart from one that writes a
    // new row.
    emit cnab->activated(cnab->currentIndex());
    testsupport::tecla(f, Qt::Key_F5);
    // Still one row: the second save updated it. The account typed the first time is also
    // unchanged, so the other columns were not reset to defaults.
    EXPECT_EQ(linhasConfig(), 1);
    EXPECT_EQ(valor(QStringLiteral("select CNAB from CBR_CONFIG")).toString(), QStringLiteral("CNAB 400"));
    EXPECT_EQ(valor(QStringLiteral("select CONTA from CBR_CONFIG")).toString(), QStringLiteral("123456"));
}

TEST_F(CBRconfig, AFailedSaveShowsTheSupportTextAndKeepsTheTyping)
{
    finance::TfrmCBRconfig logica(*dados);
    financeui::CBRconfigForm f(logica);
    mostra(f);
    // Inserts into the table are refused from here until falhaRemovida() is called.
    insercaoRecusada(QStringLiteral("CBR_CONFIG"));
    digita(f.controle("CONTA"), QStringLiteral("777"));
    dialogos->expectError(QStringLiteral("Ocorreu o erro abaixo no processo, favor contactar suporte!"));
    testsupport::tecla(f, Qt::Key_F5);
    // The window stays open with the text as typed, while the table is still empty.
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(texto(f.controle("CONTA")), QStringLiteral("777"));
    EXPECT_EQ(linhasConfig(), 0);
    falhaRemovida();
    // The same form saves on the second try without anything typed again, so the failed attempt
    // must have left it ready to insert.
    testsupport::tecla(f, Qt::Key_F5);
    EXPECT_EQ(valor(QStringLiteral("select CONTA from CBR_CONFIG")).toString(), QStringLiteral("777"));
}

// Only the registered command is checked: it must exist under this name and open as a modal
// window. The screen itself is not opened here.
TEST_F(CBRconfig, MenuItemOpensTheScreen)
{
    ui::TabelaComandos tabela;
    financeui::registraComandos(tabela, *dados);
    const ui::Comando *c = tabela.busca(QStringLiteral("MnBoletoConfig"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->abertura, ui::Abertura::Modal);
    EXPECT_TRUE(c->chave.isEmpty()) << "the key recorded before stays";
}

// A database of a release where the agency was a number.
TEST_F(CBRconfig, UpgradeTurnsAStoredAgencyNumberIntoItsFourDigits)
{
    // The column is dropped and added again as a number, which puts the table back into its state
    // before the upgrade.
    executa(QStringLiteral("ALTER TABLE CBR_CONFIG DROP AGENCIA"));
    executa(QStringLiteral("ALTER TABLE CBR_CONFIG ADD AGENCIA SMALLINT"));
    // Three cases for the conversion: 1 is padded to 0001, 12345 is longer than four digits and
    // must not be cut, and a missing agency must stay null and not become 0000.
    executa(QStringLiteral("insert into CBR_CONFIG (ID_EMPRESA, AGENCIA, CONTA) values (1, 1, '99')"));
    executa(QStringLiteral("insert into CBR_CONFIG (ID_EMPRESA, AGENCIA, CONTA) values (2, 12345, '98')"));
    executa(QStringLiteral("insert into CBR_CONFIG (ID_EMPRESA, CONTA) values (3, '97')"));
    atualizaDesde(65);

    EXPECT_EQ(valor(QStringLiteral("select AGENCIA from CBR_CONFIG where ID_EMPRESA = 1")).toString(), QStringLiteral("0001"));
    EXPECT_EQ(valor(QStringLiteral("select AGENCIA from CBR_CONFIG where ID_EMPRESA = 2")).toString(), QStringLiteral("12345"));
    EXPECT_TRUE(valor(QStringLiteral("select AGENCIA from CBR_CONFIG where ID_EMPRESA = 3")).isNull());
    // The account beside the converted column must come through the upgrade untouched.
    EXPECT_EQ(valor(QStringLiteral("select CONTA from CBR_CONFIG where ID_EMPRESA = 1")).toString(), QStringLiteral("99"));
    // The step records its version exactly once.
    EXPECT_EQ(contaLinhas(QStringLiteral("select VERSAO from SCHEMA_VERSAO where VERSAO = 65")), 1);
    executa(QStringLiteral("update CBR_CONFIG set AGENCIA = '0450' where ID_EMPRESA = 1"));
}

} // namespace
} // namespace financetest
