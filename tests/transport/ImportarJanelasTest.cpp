// The two import windows offscreen: " CTe - Importar" over an open road CT-e and "MDFe - Importar"
// from "F5 Importar" of the MDF-e entry window, their two modes, the digits-only number and the
// path box that takes any path, F2 importing and closing, and screenshots of what a user sees.
#include "CTeRodoFixture.h"
#include "ImportarDados.h"
#include "MDFeFixture.h"

#include "core/Dados.h"
#include "support/Modal.h"
#include "support/ScriptedDialogs.h"
#include "support/Screenshot.h"
#include "transport/ui/CadMDFeForm.h"
#include "transport/ui/ImportarCTeForm.h"
#include "transport/ui/ImportarMDFeForm.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace transporttest {
namespace {

using testsupport::ScriptedDialogs;

// Runs the import windows as a user would, with key presses, clicks and scripted answers, then
// checks the database or the entry window behind them. tecla sends the key to the focused widget
// when it lies inside the given window and to the window itself otherwise, then handles pending
// events. A handler for the modal window is registered before the call that opens it, because that
// call returns only once the window has closed. What the import left behind is therefore checked
// after the call, not in the handler.
void tecla(QWidget &janela, Qt::Key key)
{
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && janela.isAncestorOf(foco) ? foco : &janela, key);
    QApplication::processEvents();
}

// Adds nothing to CTeRodoTest; it only gives these tests a suite name of their own.
class ImportarCTeJanela : public CTeRodoTest {};

TEST_F(ImportarCTeJanela, TheTwoModesTheBoxesAndF2ImportingAndClosing)
{
    const int cte = conhecimento();
    NotaEmitida n;
    // Code and number are both 1234, the number that is typed into the window further down.
    n.codigo = n.numero = 1234;
    n.cliente = 70;
    n.cnpjCliente = u"45.987.654/0001-10"_s;
    n.total = u"300.00"_s;
    n.itens = {{10, u"2"_s, u"150.00"_s}};
    emiteNota(dados->Conexao, n);

    // Counts the handler's runs. Were the window never shown, the checks inside the handler would
    // be skipped without a failure, and only this count would tell.
    int vistas = 0;
    testsupport::quandoModal<transportui::TfrmImportarCTe>([&](transportui::TfrmImportarCTe *f) {
        ++vistas;
        EXPECT_EQ(f->windowTitle(), u" CTe - Importar"_s);
        EXPECT_EQ(f->objectName(), u"frmImportarCTe"_s);
        EXPECT_EQ(f->cbEmpresa->currentData().toInt(), 1) << "the session's company";
        EXPECT_EQ(f->btnImportar->text(), u"F2 Importar"_s);
        EXPECT_EQ(f->btnSair->text(), u"Esc Sair"_s);
        EXPECT_TRUE(f->edtNumero->isVisible());
        EXPECT_FALSE(f->edtCaminho->isVisible());
        EXPECT_FALSE(f->btnCaminho->isVisible());

        // "Ler XML": the path box and "..." in place of the company and number.
        f->chkLerXML->setChecked(true);
        // Pending layout and show events are handled first, so that the visibility checks see the
        // window in its new mode.
        QApplication::processEvents();
        EXPECT_EQ(f->lblEmpresa->text(), u"Caminho"_s);
        EXPECT_FALSE(f->cbEmpresa->isVisible());
        EXPECT_FALSE(f->edtNumero->isVisible());
        EXPECT_FALSE(f->lblNumero->isVisible());
        EXPECT_TRUE(f->edtCaminho->isVisible());
        EXPECT_TRUE(f->btnCaminho->isEnabled());
        f->edtCaminho->setFocus();
        // The path is typed key by key, so a mask or validator on the box would drop some of its
        // colon, backslashes, spaces or parentheses and the comparison would fail.
        QTest::keyClicks(f->edtCaminho, u"C:\\Loja\\notas recebidas\\NF 12-A (copia).xml"_s);
        EXPECT_EQ(f->edtCaminho->text(), u"C:\\Loja\\notas recebidas\\NF 12-A (copia).xml"_s) << "any path is taken";
        // The answer is queued before the click, as the file dialog asks for it while click() is
        // still running.
        dialogos->expect(ScriptedDialogs::Kind::OpenFile, u"/home/loja/outra.xml"_s);
        f->btnCaminho->click();
        EXPECT_EQ(f->edtCaminho->text(), u"/home/loja/outra.xml"_s);
        testsupport::screenshot(f, u"transport-importar-cte-xml"_s);

        f->chkLerXML->setChecked(false);
        QApplication::processEvents();
        EXPECT_EQ(f->lblEmpresa->text(), u"Empresa"_s);
        EXPECT_TRUE(f->cbEmpresa->isVisible());
        f->edtNumero->setFocus();
        // Of the five keys the letter is dropped, which leaves 1234, the number of the note stored
        // above; the F2 below imports exactly that note.
        QTest::keyClicks(f->edtNumero, u"12a34"_s);
        EXPECT_EQ(f->edtNumero->text(), u"1234"_s) << "digits only";
        testsupport::screenshot(f, u"transport-importar-cte-numero"_s);
        // F2 comes last in the handler because it imports and closes the window.
        tecla(*f, Qt::Key_F2);
    });
    EXPECT_TRUE(transportui::ImportarCTeForm::Executa(nullptr, *dados, cte));
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(contaLinhas(u"select 1 from CTE_DETALHE where FK_CTE_MASTER = :C and NUMERO = 1234"_s, {{u"C"_s, cte}}), 1);

    // A refusal is shown and the window closes all the same, nothing added.
    testsupport::quandoModal<transportui::TfrmImportarCTe>([&](transportui::TfrmImportarCTe *f) {
        f->edtNumero->setText(u"1234"_s);
        dialogos->expectInformation(u"Nota não foi encontrada"_s);
        // With no company selected the search fails although note 1234 exists, so the refusal
        // comes from the company and not from the number.
        f->cbEmpresa->setCurrentIndex(-1);
        tecla(*f, Qt::Key_F2);
    });
    EXPECT_FALSE(transportui::ImportarCTeForm::Executa(nullptr, *dados, cte));
    // This count has no filter on NUMERO: the one row is from the first import, and a row added by
    // the refused one would make it 2.
    EXPECT_EQ(contaLinhas(u"select 1 from CTE_DETALHE where FK_CTE_MASTER = :C"_s, {{u"C"_s, cte}}), 1);

    // Esc closes without importing.
    testsupport::quandoModal<transportui::TfrmImportarCTe>([&](transportui::TfrmImportarCTe *f) { tecla(*f, Qt::Key_Escape); });
    EXPECT_FALSE(transportui::ImportarCTeForm::Executa(nullptr, *dados, cte));
}

class ImportarMDFeJanela : public MDFeTest {};

TEST_F(ImportarMDFeJanela, F5OfTheEntryWindowImportsACTeFileIntoTheManifest)
{
    transportui::TfrmCadMDFe cad(*dados, *dm);
    cad.Novo();
    cad.resize(1100, 700);
    cad.show();
    QApplication::processEvents();
    EXPECT_TRUE(cad.btnImportar->isEnabled()) << "an open manifest offers the import";
    EXPECT_EQ(cad.btnImportar->text(), u"F5\r\nImportar"_s);

    const QString arquivo = arquivoDeDados(u"cte-importacao.xml"_s, pasta.path(), u"conhecimento.xml"_s);
    int vistas = 0;
    testsupport::quandoModal<transportui::TfrmImportarMDFe>([&](transportui::TfrmImportarMDFe *f) {
        ++vistas;
        EXPECT_EQ(f->windowTitle(), u"MDFe - Importar"_s);
        EXPECT_EQ(f->cbTipo->currentText(), u"NFE"_s) << "NFE when shown";
        EXPECT_EQ(f->cbEmpresa->currentData().toInt(), 1);
        EXPECT_FALSE(f->btnCaminho->isEnabled()) << "\"...\" only reading XML";
        testsupport::screenshot(f, u"transport-importar-mdfe-numero"_s);
        // The window opens on NFE, so the type has to be changed before F2 or the CT-e file would
        // be imported as an NF-e.
        f->cbTipo->setCurrentText(u"CTE"_s);
        f->chkLerXML->setChecked(true);
        QApplication::processEvents();
        EXPECT_TRUE(f->btnCaminho->isEnabled());
        dialogos->expect(ScriptedDialogs::Kind::OpenFile, arquivo);
        f->btnCaminho->click();
        testsupport::screenshot(f, u"transport-importar-mdfe-xml"_s);
        tecla(*f, Qt::Key_F2);
    });
    // Returns once the handler's F2 has closed the import window, so the entry window can be
    // checked directly.
    tecla(cad, Qt::Key_F5);
    EXPECT_EQ(vistas, 1);
    // An assertion that stops the test, since the next check dereferences the grid's first row.
    ASSERT_EQ(cad.Logica().Documentos().size(), 1);
    EXPECT_EQ(cad.grdItens->item(0, 1)->text(), u"35260311222333000181570010000001231000001236"_s)
        << "the entry window shows the document";
    EXPECT_EQ(cad.edtQtdDocumento->text(), u"1"_s);
    EXPECT_EQ(cad.cbDocOrigem->currentText(), u"CTE"_s);
    EXPECT_TRUE(cad.btnImportar->isEnabled()) << "ready for the next one";
    testsupport::screenshot(&cad, u"transport-importar-mdfe-depois"_s);
    cad.close();
    QApplication::processEvents();
}

} // namespace
} // namespace transporttest
