// The CT-e OS desk as the menu opens it, offscreen: embedded under "MnCTEOS", the list with its
// status texts and the buttons by status; F2 opens the entry window on a new row numbered after
// the road CT-e, whose "F5 | Salvar" asks for the required keys and the charter, each with the
// cursor on its field; F4 transmits; the voiding page shows model 67; the correction page sends
// a letter; F11 queues the WhatsApp message.
#include "CTeOSFixture.h"

#include "core/Dados.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"
#include "support/Modal.h"
#include "support/Screenshot.h"
#include "transport/ui/CadCTeOSForm.h"
#include "transport/ui/ComandosTransport.h"
#include "transport/ui/ConsCTeForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace transporttest {
namespace {

using Kind = testsupport::ScriptedDialogs::Kind;

// Runs the CT-e OS desk through its menu command and drives it with keys and clicks, reading
// results back from the grid, the buttons and the database. Setup points the global data module at
// the fixture's own and grants the menu right; abre() then finds the command, opens the form and
// keeps the widget for teardown. Modal windows and message boxes block the key press that raises
// them, so their handlers and expected texts are queued before that key. The first test follows a
// row from entry to reopening, the second from transmission to voiding, correction and messaging.
class ConsCTeJanela : public CTeOSTest {
protected:
    void SetUp() override
    {
        CTeOSTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this one has to
        // stop by itself before it uses dm.
        if (HasFatalFailure())
            return;
        // The global holds a plain pointer to an object the fixture owns. It is set before the
        // form opens and cleared in TearDown before the base tears down, so it does not outlive
        // its target.
        transport::dmCTe = dm.get();
        executa(u"update CFOP set TIPO = 'S' where CODIGO = 5353"_s);
        tela(951, u"MnCTEOS"_s, u"MnCTEOS"_s, 1, 0);
        direito(1, 951, u"SSSS"_s);
    }
    void TearDown() override
    {
        // The form goes first, while the data modules it was opened on still exist. If a test
        // never opened it the pointer is null and delete does nothing.
        delete m_janela;
        transport::dmCTe = nullptr;
        CTeOSTest::TearDown();
    }
    transportui::TfrmConsCTe *abre()
    {
        ui::TabelaComandos tabela;
        transportui::registraComandos(tabela, *dados);
        const ui::Comando *c = tabela.busca(u"MnCTEOS"_s);
        EXPECT_NE(c, nullptr);
        if (!c)
            return nullptr;
        EXPECT_EQ(c->abertura, ui::Abertura::Embutida);
        EXPECT_EQ(c->chave, u"MnCTEOS"_s);
        c->abre(ui::telas());
        // The command returns no form, so the new window is looked up by type among the live
        // widgets. With none found m_janela stays null and the caller's ASSERT_NE stops the test.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *f = qobject_cast<transportui::TfrmConsCTe *>(w))
                m_janela = f;
        if (m_janela) {
            m_janela->resize(1280, 680);
            // The isVisible() and focus checks need a form that is really shown, and processEvents
            // lets the pending show and layout events run first.
            m_janela->show();
            QApplication::processEvents();
        }
        return m_janela;
    }
    // Picks an item as a user would. setCurrentIndex does not emit activated, so the signal is
    // sent by hand to run what the form ties to a user's choice. The value is looked up as text,
    // 5353 as "5353", and a missing one ends only this helper, because ASSERT returns from the
    // function it stands in.
    static void escolhe(QComboBox *cb, const QVariant &valor)
    {
        const int i = cb->findData(valor.toString());
        ASSERT_GE(i, 0) << valor.toString().toStdString();
        cb->setCurrentIndex(i);
        emit cb->activated(i);
    }
    transportui::TfrmConsCTe *m_janela = nullptr;
};

TEST_F(ConsCTeJanela, F2KeysANewCTeOSNumberedAfterTheRoadCTeAndSaveAsksForWhatIsMissing)
{
    // With the last road number at 57, conhecimento() creates row 57 and the CT-e OS entered below
    // must get 58, which shows that both kinds draw on one counter.
    executa(u"update VENDAS_PARAMETROS set CTE_NUMERO = 57 where EMPRESA = 1"_s);
    ASSERT_EQ(coluna(conhecimento(), u"NUMERO"_s).toInt(), 57);
    // No terminal is registered in this test, so opening the desk warns. The text is queued before
    // abre() because the box appears during the opening; the other test registers one and expects
    // no warning.
    dialogos->expectWarning(u"Terminal não cadastrado!"_s);
    transportui::TfrmConsCTe *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dados->aMenu, u"MnCTEOS"_s);
    EXPECT_EQ(dados->vForm, f);
    EXPECT_EQ(f->windowTitle(), u"CTe OS"_s);
    EXPECT_EQ(f->DBGrid1->rowCount(), 0) << "road CT-e rows are not listed";
    EXPECT_EQ(f->cxNovo->text(), u"F2 | Novo"_s);
    EXPECT_FALSE(f->PagUtilidade->isVisible());

    // Without this flag the test could pass with the entry window never opened, since the checks
    // inside the handler would simply not run.
    bool viu = false;
    // The handler is set before F2 is pressed: the entry window is modal and the key press returns
    // only once it has closed.
    testsupport::quandoModal<transportui::TfrmCadCTeOS>([&](transportui::TfrmCadCTeOS *cad) {
        viu = true;
        EXPECT_EQ(cad->windowTitle(), u"Cadastro de CTe OS"_s);
        EXPECT_EQ(cad->edtNumero->text(), u"58"_s);
        EXPECT_TRUE(cad->edtTAF->text().isEmpty()) << "no made-up TAF";
        EXPECT_EQ(cad->cbTipoServico->currentText(), u"TranspPessoas"_s);
        EXPECT_EQ(cad->cbRespSeg->currentText(), u"Remetente"_s);
        EXPECT_EQ(cad->edtTotal->text(), u"0,00"_s);
        EXPECT_EQ(cad->cbUFOrigem->count(), 27);
        testsupport::screenshot(cad, u"transport-CadCTeOS-novo"_s);

        // Each F5 reports one missing item and leaves the window open, so the test fills fields up
        // to the next gap and presses again.
        dialogos->expectInformation(u"Informe o Tomador do Serviço"_s);
        testsupport::tecla(*cad, Qt::Key_F5);
        EXPECT_EQ(QApplication::focusWidget(), cad->cbTomador);
        escolhe(cad->cbTomador, 1);
        escolhe(cad->cbTransportadora, 1);
        escolhe(cad->cbCFOP, 5353);
        escolhe(cad->cbOrigem, 3550308);
        EXPECT_EQ(cad->cbUFOrigem->currentText(), u"SP"_s) << "the city brings its state";
        // BA is picked on purpose as the wrong state. The destination city chosen later must
        // replace it with RJ, so a state left from before cannot stay beside a city of another
        // one.
        cad->cbUFDestino->setCurrentIndex(cad->cbUFDestino->findText(u"BA"_s));
        dialogos->expectInformation(u"Informe o Municipio de Destino"_s);
        testsupport::tecla(*cad, Qt::Key_F5);
        EXPECT_EQ(QApplication::focusWidget(), cad->cbDestino);
        escolhe(cad->cbDestino, 3304557);
        EXPECT_EQ(cad->cbUFDestino->currentText(), u"RJ"_s) << "over the state picked before";
        cad->edtDescricao->setText(u"FRETAMENTO"_s);
        cad->edtQtd->setText(u"40"_s);
        cad->edtTotal->setText(u"1.500,00"_s);
        // Typed without the thousands point, unlike the total above: both "1.500,00" and "1500,00"
        // have to pass as amounts.
        cad->edtRecebido->setText(u"1500,00"_s);
        // Text that is no number must be refused with the label of its field in the message, not
        // taken as zero.
        cad->edtTributos->setText(u"doze"_s);
        dialogos->expectError(u"Valor inválido em \"Totais de Tributo:\""_s);
        testsupport::tecla(*cad, Qt::Key_F5);
        cad->edtTributos->setText(u"1.234,50"_s);
        dialogos->expectInformation(u"Informe o TAF (12 dígitos) ou o Nº Registro Estadual (25 dígitos)!"_s);
        testsupport::tecla(*cad, Qt::Key_F5);
        EXPECT_EQ(QApplication::focusWidget(), cad->edtTAF);
        // The TAF field is on the third tab, so the window has to change tabs before the cursor
        // can land there.
        EXPECT_EQ(cad->abas->currentIndex(), 2);
        cad->edtTAF->setText(kTAF);
        testsupport::screenshot(cad, u"transport-CadCTeOS-preenchido"_s);
        // No dialog is queued for this last F5: with nothing missing it saves and closes, which
        // lets the F2 below return.
        testsupport::tecla(*cad, Qt::Key_F5);
    });
    testsupport::tecla(*f, Qt::Key_F2);
    EXPECT_TRUE(viu);
    EXPECT_EQ(dialogos->pending(), 0);
    ASSERT_EQ(f->DBGrid1->rowCount(), 1) << "listed again";
    // This row is created behind the form's back and takes 59, so filtra() has to run before the
    // grid can show it.
    cteOS();
    f->filtra();
    ASSERT_EQ(f->DBGrid1->rowCount(), 2);
    EXPECT_EQ(f->DBGrid1->item(0, 0)->text(), u"59"_s) << "newest first";
    f->edtLoc->setFocus();
    f->DBGrid1->setCurrentCell(0, 0);
    QTest::keyClick(f->edtLoc, Qt::Key_Down);
    EXPECT_EQ(f->DBGrid1->currentRow(), 1) << "Down in the search box walks the list";
    QTest::keyClick(f->edtLoc, Qt::Key_Up);
    EXPECT_EQ(f->DBGrid1->currentRow(), 0);
    f->edtLoc->setText(u"58"_s);
    f->filtra();
    ASSERT_EQ(f->DBGrid1->rowCount(), 1);
    EXPECT_EQ(f->DBGrid1->item(0, 0)->text(), u"58"_s);
    EXPECT_EQ(f->DBGrid1->item(0, 4)->text(), u"1.500,00"_s);
    EXPECT_EQ(f->DBGrid1->item(0, 5)->text(), u"ABERTA"_s);
    const int os = f->codigoAtual();
    // The city was chosen by its code 3304557, but the row keeps its name.
    EXPECT_EQ(coluna(os, u"MINICIPIOFIM"_s).toString(), u"RIO DE JANEIRO"_s);
    EXPECT_EQ(coluna(os, u"VTOTTIRB"_s).value<base::Currency>(), base::Currency::fromString(u"1234.50"_s));
    // An open row can be transmitted and has nothing to print yet.
    EXPECT_TRUE(f->cxTransmitir->isEnabled());
    EXPECT_FALSE(f->cxImprimir->isEnabled());

    // Esc on the open row keeps what is stored.
    testsupport::quandoModal<transportui::TfrmCadCTeOS>([&](transportui::TfrmCadCTeOS *cad) {
        EXPECT_EQ(cad->edtTAF->text(), kTAF);
        cad->edtTotal->setText(u"1,00"_s);
        testsupport::tecla(*cad, Qt::Key_Escape);
    });
    testsupport::tecla(*f, Qt::Key_F3);
    EXPECT_EQ(coluna(os, u"TOTAL"_s).value<base::Currency>(), base::Currency::fromString(u"1500"_s));
}

TEST_F(ConsCTeJanela, F4TransmitsAndThePanelsVoidAndCorrect)
{
    const int os = cteOS();
    // The terminal is registered under this machine's name before opening, so no warning has to be
    // queued here.
    executa(u"insert into VENDAS_TERMINAIS (NOME) values (:N)"_s, {{u"N"_s, dados->nometerminal}});
    transportui::TfrmConsCTe *f = abre();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->DBGrid1->rowCount(), 1);
    dialogos->expectInformation(u"CTe OS transmitido com sucesso!"_s);
    testsupport::tecla(*f, Qt::Key_F4);
    // A CT-e OS stores "2" once transmitted, where the road CT-e stores "T"; the grid shows either
    // as TRANSMITIDA.
    EXPECT_EQ(coluna(os, u"SITUACAO"_s).toString(), u"2"_s);
    ASSERT_EQ(f->DBGrid1->rowCount(), 1);
    EXPECT_EQ(f->DBGrid1->item(0, 5)->text(), u"TRANSMITIDA"_s);
    EXPECT_EQ(f->edtChave->text(), coluna(os, u"CHAVE"_s).toString());
    EXPECT_FALSE(f->cxTransmitir->isEnabled());
    EXPECT_TRUE(f->cxCancelar->isEnabled());
    dialogos->expectInformation(u"CTe não pode ser alterado!"_s);
    testsupport::tecla(*f, Qt::Key_F3);

    testsupport::tecla(*f, Qt::Key_F5);
    EXPECT_TRUE(f->PagUtilidade->isVisible());
    EXPECT_EQ(f->PagUtilidade->currentIndex(), 0);
    EXPECT_EQ(f->edtModelo->text(), u"67"_s);
    EXPECT_EQ(f->edtSerie->text(), u"1"_s);
    EXPECT_EQ(f->edtJustificativa->text(), u"QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO"_s);
    // Clearing the first number makes the send fail on input. The button must come back after the
    // error or the user could not try again.
    f->edtInicial->clear();
    dialogos->expectError(u"não é um número válido"_s);
    f->btnInutilizar->click();
    EXPECT_TRUE(f->btnInutilizar->isEnabled()) << "enabled again after the error";
    f->btnFechar->click();
    EXPECT_FALSE(f->PagUtilidade->isVisible());

    testsupport::tecla(*f, Qt::Key_F8);
    EXPECT_EQ(f->PagUtilidade->currentIndex(), 1);
    f->btnSairCorrecao->click();
    EXPECT_EQ(valor(u"select count(*) from CTE_CARTA"_s).toInt(), 0) << "closing leaves no letter";
    testsupport::tecla(*f, Qt::Key_F8);
    f->edtGrupo->setText(u"ide"_s);
    f->edtCampo->setText(u"xMunFim"_s);
    f->edtValor->setText(u"NITEROI"_s);
    testsupport::screenshot(f, u"transport-ConsCTeOS-cce"_s);
    // The protocol differs from run to run, so the expected text stops just before it.
    dialogos->expectInformation(u"Carta de Correção enviada! Protocolo: "_s);
    f->btnCorrecao->click();
    EXPECT_EQ(valor(u"select SEQUENCIA from CTE_CARTA where FK_CTE = :C"_s, {{u"C"_s, os}}).toInt(), 1);
    f->btnSairCorrecao->click();

    // Ten digits and a letter make eleven characters, the length of a full mobile number, so a
    // check of the length alone would let this one through.
    dialogos->expect(Kind::Input, u"4899999123x"_s);
    dialogos->expectError(u"Numero de Celular Inválido!"_s);
    testsupport::tecla(*f, Qt::Key_F11);
    dialogos->expect(Kind::Input, u"48999991234"_s);
    dialogos->expectInformation(u"Mensagem enviada para a fila do WhatsApp!"_s);
    testsupport::tecla(*f, Qt::Key_F11);
    EXPECT_EQ(valor(u"select FONE from MENSAGEM_ZAP"_s).toString(), u"5548999991234@c.us"_s);
    testsupport::screenshot(f, u"transport-ConsCTeOS-lista"_s);
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace
} // namespace transporttest
