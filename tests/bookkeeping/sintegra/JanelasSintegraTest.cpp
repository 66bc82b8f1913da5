// The Sintegra and inventory windows offscreen: what they show, their keys, their menu commands,
// and screenshots after a generation.
#include "FixtureSintegra.h"

#include "bookkeeping/Inventario.h"
#include "bookkeeping/Sintegra.h"
#include "bookkeeping/ui/InventarioForm.h"
#include "bookkeeping/ui/SintegraForm.h"
#include "core/Dados.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Artifacts.h"
#include "support/Modal.h"
#include "support/RecordingReport.h"
#include "support/Screenshot.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QRegularExpression>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace bookkeepingtest;
using namespace sintegratest;
using Kind = testsupport::ScriptedDialogs::Kind;

namespace {

// Adds the purchase and the sale that the window tests generate from. Each of those tests calls
// documentos() itself before building its form; the menu test needs no rows and skips it.
class JanelasSintegra : public SintegraBase {
protected:
    // Both documents fall in March 2025, inside the period the Sintegra window opens with, so the
    // tests need not change the dates to cover them.
    void documentos()
    {
        db::Connection &c = connection();
        // The 2.5 and 10 agree with the purchase below: 100 for 40 units and 50 for 5 units.
        // Change one side and the other must follow.
        produtoFiscal(1, 2.5, "102", "000");
        produtoFiscal(2, 10, "500", "060");
        compra(c, {{"ID", 1}, {"FORNECEDOR", 10}, {"NR_NOTA", "1234"}, {"DTENTRADA", QDate(2025, 3, 5)}});
        // Product 1 is the taxed one, 18% of 100; the second item leaves its tax columns out.
        itemCompra(c, {{"ID", 1}, {"FK_COMPRA", 1}, {"FK_PRODUTO", 1}, {"QTD", 40}, {"E_MEDIO", 40}, {"VL_ITEM", 100},
                       {"BASE_ICMS", 100}, {"ALIQ_ICMS", 18}, {"VL_ICMS", 18}});
        itemCompra(c, {{"ID", 2}, {"FK_COMPRA", 1}, {"ITEM", 2}, {"FK_PRODUTO", 2}, {"QTD", 5}, {"E_MEDIO", 5},
                       {"VL_ITEM", 50}});
        nfce(c, {{"CODIGO", 1}, {"NUMERO", 31}, {"DATA_EMISSAO", QDate(2025, 3, 20)}});
        itemNFCe(c, {{"CODIGO", 1}, {"FKVENDA", 1}, {"ID_PRODUTO", 1}, {"QTD", 2}, {"VALOR_ITEM", 10}, {"TOTAL", 10},
                     {"BASE_ICMS", 10}, {"ALIQ_ICMS", 18}, {"VALOR_ICMS", 1.8}});
        // Once committed, the rows survive a rollback in a later step and can be seen from other
        // transactions.
        c.commit();
    }
};

} // namespace

TEST_F(JanelasSintegra, MenuCommands)
{
    core::TDados dados; // never connected: the commands are only looked at
    ui::TabelaComandos tabela;
    bookkeepingui::SintegraForm::registraComando(tabela, dados);
    bookkeepingui::InventarioForm::registraComando(tabela, dados);
    const ui::Comando *sintegra = tabela.busca(QStringLiteral("MnSintegra"));
    // Has to be an ASSERT: the pointer is dereferenced in the next lines.
    ASSERT_NE(sintegra, nullptr);
    EXPECT_EQ(sintegra->abertura, ui::Abertura::Modal);
    EXPECT_TRUE(sintegra->chave.isEmpty());
    const ui::Comando *inventario = tabela.busca(QStringLiteral("MnInventario"));
    ASSERT_NE(inventario, nullptr);
    EXPECT_EQ(inventario->abertura, ui::Abertura::Modal);
    // Here the two commands differ: the inventory's chave repeats its menu name, the Sintegra one
    // is empty.
    EXPECT_EQ(inventario->chave, QStringLiteral("MnInventario"));
}

// Runs two generations on one form, a good one and a refused one. The second starts from the dates
// the first left in the boxes.
TEST_F(JanelasSintegra, SintegraWindowGeneratesAndShowsTheLines)
{
    documentos();
    bookkeeping::TfrmSintegra logica(connection(), sessao);
    bookkeepingui::SintegraForm form(logica);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Sintegra (Sistema Integrado de Informações sobre Operações "
                                                 "Interestaduais com Mercadorias e Serviços)"));
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(form.Edit3->text(), QStringLiteral("123.456.789"));
    EXPECT_EQ(form.MaskEdit1->text(), QStringLiteral("01/03/2025"));
    EXPECT_EQ(form.MaskEdit2->text(), QStringLiteral("31/03/2025"));
    EXPECT_EQ(form.MaskEdit3->text(), QStringLiteral("31/12/2024"));
    // Both lists are disabled, so the user cannot change the options checked below.
    EXPECT_FALSE(form.ComboBox1->isEnabled());
    EXPECT_FALSE(form.ComboBox2->isEnabled());
    EXPECT_EQ(form.ComboBox2->currentText(), QStringLiteral("3 - Totalidade das operações do informante"));
    EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("3 - Convênio 57/95 Alt. 76/03"));
    EXPECT_EQ(form.ComboBox3->currentText(), QStringLiteral("1 - Normal"));
    EXPECT_FALSE(form.CheckBox1->isChecked());
    {
        // The expected message is queued before the click because it comes up while the click is
        // still being handled. The block ends this script before the second one is created.
        testsupport::ScriptedDialogs dialogos;
        dialogos.expect(Kind::Information, {}, QStringLiteral("Geração concluída"));
        // With the date moved to the end of March and the box ticked, the file must hold two lines
        // of type 74, as many as documentos() has products.
        form.MaskEdit3->setText(QStringLiteral("31/03/2025"));
        form.CheckBox1->setChecked(true);
        form.Button1->click();
    }
    // Window, logic object and written file must hold the same lines; comparing all three catches
    // a line lost or changed on the way.
    const QStringList linhas = form.Memo1->toPlainText().split(u'\n');
    EXPECT_EQ(linhas, logica.Memo1);
    EXPECT_EQ(linhas, confereArquivo(logica.arquivo).linhas);
    EXPECT_EQ(linhas.first().left(2), QStringLiteral("10"));
    EXPECT_TRUE(linhas.filter(QRegularExpression(QStringLiteral("^74"))).size() == 2);
    testsupport::screenshot(&form, QStringLiteral("sintegra-gerado"));
    testsupport::guardaArquivoArtefato(QStringLiteral("sintegra/%1.txt").arg(testsupport::nomeDoCaso()), logica.arquivo);

    // A wrong period: the message, and the focus on the box to correct.
    testsupport::ScriptedDialogs dialogos;
    dialogos.expect(Kind::Error, {}, QStringLiteral("Data Final não pode ser menor que a inicial"));
    // MaskEdit2 still holds 31/03/2025, so a start of 01/04/2025 is one day past the end.
    form.MaskEdit1->setText(QStringLiteral("01/04/2025"));
    form.gera();
    // QApplication has no focus widget while none of its windows is active, which can happen
    // offscreen, so null is accepted too.
    EXPECT_TRUE(form.MaskEdit2->hasFocus() || QApplication::focusWidget() == nullptr);
}

// The Sintegra window has no exit button: Esc leaves it, as it leaves the other screens.
TEST_F(JanelasSintegra, SintegraWindowLeavesWithEsc)
{
    documentos();
    bookkeeping::TfrmSintegra logica(connection(), sessao);
    bookkeepingui::SintegraForm form(logica);
    form.show();
    form.activateWindow();
    // Activation is asynchronous; without the wait the focus and the key could come too early.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Esc is sent with the focus in an edit box, to show that the box does not keep the key for
    // itself.
    form.MaskEdit1->setFocus();
    testsupport::tecla(form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// Follows the user's path by keys: F3 generates, the count is corrected in the grid, F4 prints.
TEST_F(JanelasSintegra, InventoryWindowKeysAndGrid)
{
    documentos();
    bookkeeping::TFrmInventario logica(connection(), sessao);
    bookkeepingui::InventarioForm form(logica);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Inventário"));
    EXPECT_EQ(form.MaskInicio->date(), QDate(2025, 12, 31));
    EXPECT_EQ(form.btnGerar->text(), QStringLiteral("F3 | Gerar Inventário"));
    EXPECT_EQ(form.btnImp->text(), QStringLiteral("F4 | Imprimir"));
    {
        testsupport::ScriptedDialogs dialogos;
        // F3 asks first, and only the scripted yes leads on to the success message.
        dialogos.expectQuestion(true, QStringLiteral("Deseja continuar?"));
        dialogos.expectInformation(QStringLiteral("Inventário gerado com sucesso!"));
        form.MaskInicio->setDate(QDate(2025, 3, 31));
        testsupport::tecla(form, Qt::Key_F3);
    }
    EXPECT_TRUE(form.btnGerar->isEnabled());
    // One row for each product. The test stops here if they are missing, since row 0 is used
    // below.
    ASSERT_EQ(logica.qryInventario.recordCount(), 2);
    // Only "Qtd" is editable in the grid.
    QAbstractItemModel *modelo = form.DBGrid1->model();
    // Counting the editable columns makes the test fail when there is none, not only when a wrong
    // one is editable.
    int editaveis = 0;
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna)
        if (modelo->flags(modelo->index(0, coluna)) & Qt::ItemIsEditable) {
            ++editaveis;
            EXPECT_EQ(modelo->headerData(coluna, Qt::Horizontal).toString(), QStringLiteral("Qtd"));
            // A count of 5 at a cost of 2.5 must give the total of 12.50 checked below.
            EXPECT_TRUE(modelo->setData(modelo->index(0, coluna), 5, Qt::EditRole));
        }
    EXPECT_EQ(editaveis, 1);
    // Reads the table and not the grid, so the edit must have reached the database. The inner cast
    // fixes two decimals, which makes the text comparison exact.
    EXPECT_EQ(linhas(connection(), QStringLiteral("select cast(cast(total as numeric(18,2)) as varchar(20)) from inventario where fk_produto = 1")),
              QStringList{QStringLiteral("12.50")});
    testsupport::screenshot(&form, QStringLiteral("inventario-gerado"));

    // Must exist before F4, to record the report that the key prints.
    testsupport::RecordingReports relatorios;
    form.edtLivro->setText(QStringLiteral("3"));
    testsupport::tecla(form, Qt::Key_F4);
    EXPECT_EQ(relatorios.last().templateName, QStringLiteral("RelInventario.fr3"));
    EXPECT_EQ(relatorios.last().last().variable(QStringLiteral("LIVRO")).toString(), QStringLiteral("3"));
}
