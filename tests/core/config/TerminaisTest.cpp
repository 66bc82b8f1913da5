// The terminal settings: opening on this computer's row, the speed check and the half-sheet rule on
// save, the scale model stored as its position, Esc offering pending changes, deleting the own row
// (made again at the next start), the company's SAT data version, the printer and library choices.
#include "support/config/ConfigFixture.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/Terminais.h"
#include "core/ui/ComandosCore.h"
#include "core/ui/TerminaisForm.h"
#include "fiscal/DMSat.h"
#include "fiscal/ui/NFCeForm.h"

#include "platform/base/Paths.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"
#include "support/Modal.h"
#include "support/Screenshot.h"
#include "support/SimuladorSat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using core::campo;

namespace configtest {

class Terminais : public ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // The name is set before CriaTerminal, and the tests later look the new row up under the
        // same Getcomputer() value.
        dados->nometerminal = core::TDados::Getcomputer();
        dados->CriaTerminal();
        executa(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, VELOCIDADE, TIPOFECHAMENTO, MEIAFOLHA) values ('CAIXA-02', 9600, '0', 'S')"));
        executa(QStringLiteral("update VENDAS_PARAMETROS set CFE_VERSAO = '0.08' where EMPRESA = 1"));
        // The version was written by SQL, not through qryConfig, so the dataset is reopened; rows
        // fetched earlier would not show the 0.08 that the tests expect.
        core::reabre(dados->qryConfig);
    }
    void TearDown() override
    {
        // The settings object was built on *dados, so it is destroyed before the base fixture
        // takes its own things down.
        terminais.reset();
        ConfigTest::TearDown();
    }
    // Each call replaces the object held in terminais, which destroys the previous one. A
    // reference kept from an earlier call dangles from then on, so tests that open the screen
    // twice go on through terminais-> and not through their first t.
    core::TfrmTerminais &abreTerminais()
    {
        terminais = std::make_unique<core::TfrmTerminais>(*dados);
        // No window calls these handlers here, so the helper runs them itself, creation before
        // showing.
        terminais->FormCreate();
        terminais->FormShow();
        return *terminais;
    }
    // Reads the row the screen is on at that moment: after seleciona the same call gives a field
    // of another terminal. It needs abreTerminais first, because terminais is null until then.
    db::Field &f(const char *coluna) { return campo(terminais->qryTerminal(), coluna); }
    // Asks the table by SQL and not the screen's dataset, so an edit that has not been posted does
    // not show. The column name is joined into the text because SQL cannot bind an identifier; the
    // terminal's name is bound as :N.
    QString gravado(const QString &coluna, const QString &nome = core::TDados::Getcomputer())
    {
        return valor(QStringLiteral("select ") + coluna + QStringLiteral(" from VENDAS_TERMINAIS where NOME = :N"), {{"N", nome}}).toString();
    }
    std::unique_ptr<core::TfrmTerminais> terminais;
};

TEST_F(Terminais, OpensOnThisComputersRow_OthersThroughTheList)
{
    core::TfrmTerminais &t = abreTerminais();
    EXPECT_EQ(f("NOME").asString(), core::TDados::Getcomputer());
    // The row is already in edit state after opening, which is why the tests can assign fields at
    // once without starting an edit themselves.
    EXPECT_TRUE(core::editando(t.qryTerminal()));
    EXPECT_EQ(t.versaoCFe, QStringLiteral("0.08"));
    f("SERIE").setAsString(QStringLiteral("7"));
    t.seleciona(QStringLiteral("CAIXA-02"));
    EXPECT_EQ(f("NOME").asString(), QStringLiteral("CAIXA-02"));
    EXPECT_TRUE(core::editando(t.qryTerminal()));
    // The row left was posted by the move.
    EXPECT_EQ(gravado(QStringLiteral("SERIE")), QStringLiteral("7"));
}

// A refused save has to leave two things intact: the table, which must not receive the new series,
// and the edit in progress, so that the user can fill in the speed and save again.
TEST_F(Terminais, Save_WithoutSpeedRefused_NothingStored)
{
    core::TfrmTerminais &t = abreTerminais();
    // An invalid QVariant makes the field null, which is the state the speed check must catch; the
    // row made at startup is not relied on to lack a speed.
    f("VELOCIDADE").setValue(QVariant());
    f("SERIE").setAsString(QStringLiteral("9"));
    // Dialogs are answered from a queue, so each expected message is registered before the click
    // that raises it.
    dialogos->expectInformation(QStringLiteral("Selecione o campo velocidade de impressão!"));
    EXPECT_FALSE(t.cxGravarClick());
    EXPECT_TRUE(core::editando(t.qryTerminal()));
    // Only the difference from 9 is tested, because the series this row started with is not set by
    // the test.
    EXPECT_NE(gravado(QStringLiteral("SERIE")), QStringLiteral("9"));
}

// The screen is asked to store MEIAFOLHA = S under each closing type, and the save must keep it
// only for type 0. With type 2, for example, the field holds S before the click and the table
// holds N after it.
TEST_F(Terminais, Save_HalfSheetOnlyWithA4Padrao)
{
    struct Caso {
        const char *fechamento;
        const char *meiaFolha;
    };
    const Caso casos[] = {{"0", "S"}, {"1", "N"}, {"2", "N"}, {"3", "N"}};
    for (const Caso &c : casos) {
        // The stored digit is also the position in tiposFechamento, so "2" becomes index 2 and
        // names the third type in the failure trace.
        SCOPED_TRACE(core::TfrmTerminais::tiposFechamento().value(QString::fromLatin1(c.fechamento).toInt()).toStdString());
        core::TfrmTerminais &t = abreTerminais();
        f("TIPOFECHAMENTO").setAsString(QString::fromLatin1(c.fechamento));
        // S is set again in each round because the rounds share one row, and after type 1 the
        // table holds N; without this the later rounds would pass without testing the rule.
        f("MEIAFOLHA").setAsString(QStringLiteral("S"));
        EXPECT_EQ(t.exibeMeiaFolha(), QLatin1String(c.fechamento) == QLatin1String("0"));
        // This is the full text with the advice to restart; the other tests queue only its first
        // sentence.
        dialogos->expectInformation(QStringLiteral("Dados gravados com sucesso! Reinicie o sistema para aplicar as configurações."));
        EXPECT_TRUE(t.cxGravarClick());
        EXPECT_EQ(gravado(QStringLiteral("MEIAFOLHA")), QString::fromLatin1(c.meiaFolha));
        EXPECT_EQ(gravado(QStringLiteral("TIPOFECHAMENTO")), QString::fromLatin1(c.fechamento));
    }
}

// The table keeps a number and the screen works with a name, so each round checks both directions:
// balUranoPOP must be written as 10, and a newly opened screen must turn that 10 back into
// balUranoPOP.
TEST_F(Terminais, ScaleModel_StoredAsItsPosition)
{
    const std::pair<const char *, const char *> casos[] = {
        {"balNenhum", "0"}, {"balToledo", "2"}, {"balUranoPOP", "10"}, {"balLibratekWT3000IR", "28"}};
    for (const auto &[modelo, posicao] : casos) {
        SCOPED_TRACE(modelo);
        core::TfrmTerminais &t = abreTerminais();
        t.setModeloBalanca(QString::fromLatin1(modelo));
        dialogos->expectInformation(QStringLiteral("Dados gravados com sucesso!"));
        ASSERT_TRUE(t.cxGravarClick());
        EXPECT_EQ(gravado(QStringLiteral("BALANCA_MARCA")), QString::fromLatin1(posicao));
        // A new object has to read the row from the database, so the name checked next cannot be
        // left over from the one that saved it.
        abreTerminais();
        EXPECT_EQ(terminais->modeloBalanca(), QString::fromLatin1(modelo));
    }
    // There are 29 names at positions 0 to 28, and the last case above uses the last position.
    // Inserting or reordering names would make numbers already stored in terminal rows mean
    // another scale, so new models belong at the end.
    EXPECT_EQ(core::TfrmTerminais::modelosBalanca().size(), 29);
}

// Three ways of leaving are tried: with no change, with a change answered No, and with a change
// answered Yes. Yes goes through the same speed check as the save button, so leaving can fail and
// the screen then stays open.
TEST_F(Terminais, Esc_AsksForPendingChanges_YesSavesWithTheCheck_NoDiscards)
{
    core::TfrmTerminais &t = abreTerminais();
    // Nothing changed: no question.
    EXPECT_TRUE(t.cxSairClick());

    // The screen is opened again for a fresh start, and from here t refers to a destroyed object,
    // hence terminais->.
    abreTerminais();
    f("SERIE").setAsString(QStringLiteral("5"));
    // The first argument is the answer given to the question: false is No, true is Yes.
    dialogos->expectQuestion(false, QStringLiteral("Deseja gravar as alterações?"));
    EXPECT_TRUE(terminais->cxSairClick());
    EXPECT_NE(gravado(QStringLiteral("SERIE")), QStringLiteral("5"));

    abreTerminais();
    f("SERIE").setAsString(QStringLiteral("6"));
    f("VELOCIDADE").setValue(QVariant());
    // Two dialogs are queued in the order they must appear: the question is answered Yes, and only
    // then does the save it starts complain about the missing speed.
    dialogos->expectQuestion(true, QStringLiteral("Deseja gravar as alterações?"));
    dialogos->expectInformation(QStringLiteral("Selecione o campo velocidade de impressão!"));
    EXPECT_FALSE(terminais->cxSairClick()) << "the screen stays: the speed is missing";
    // The same screen is still open with series 6 in its edit, so supplying the speed is enough
    // for the next attempt to store both.
    f("VELOCIDADE").setAsInteger(115200);
    dialogos->expectQuestion(true, QStringLiteral("Deseja gravar as alterações?"));
    dialogos->expectInformation(QStringLiteral("Dados gravados com sucesso!"));
    EXPECT_TRUE(terminais->cxSairClick());
    EXPECT_EQ(gravado(QStringLiteral("SERIE")), QStringLiteral("6"));
}

// The version is shown on the terminal screen but stored in VENDAS_PARAMETROS, per company, so
// saving writes to a second table besides the terminal's row.
TEST_F(Terminais, SatVersion_BoundToTheCompanysParameters)
{
    core::TfrmTerminais &t = abreTerminais();
    // No field of the terminal row is touched here, so the save must notice the version by itself.
    t.versaoCFe = QStringLiteral("0.09");
    dialogos->expectInformation(QStringLiteral("Dados gravados com sucesso!"));
    ASSERT_TRUE(t.cxGravarClick());
    EXPECT_EQ(parametro(QStringLiteral("CFE_VERSAO")), QStringLiteral("0.09"));
    // Exactly one parameter row may carry the new version; a write that also reached another
    // company's row would raise the count.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from VENDAS_PARAMETROS where CFE_VERSAO = '0.09'")).toInt(), 1);

    // A changed version alone is a pending change that No discards.
    abreTerminais();
    terminais->versaoCFe = QStringLiteral("0.07");
    dialogos->expectQuestion(false, QStringLiteral("Deseja gravar as alterações?"));
    EXPECT_TRUE(terminais->cxSairClick());
    // 0.09 is the value saved in the first half of the test, so the discarded 0.07 never reached
    // the table.
    EXPECT_EQ(parametro(QStringLiteral("CFE_VERSAO")), QStringLiteral("0.09"));
}

// The deletion is tried twice, first answered No and then Yes, and the row is counted after each.
// The return value tells the caller whether the row was really deleted.
TEST_F(Terminais, DeleteOwnRow_AskedFirst_MadeAgainAtTheNextStart)
{
    core::TfrmTerminais &t = abreTerminais();
    const QString sql = QStringLiteral("select count(*) from VENDAS_TERMINAIS where NOME = :N");
    dialogos->expectQuestion(false, QStringLiteral("Deseja realmente excluir terminal?"));
    EXPECT_FALSE(t.cxExcluirClick());
    EXPECT_EQ(valor(sql, {{"N", core::TDados::Getcomputer()}}).toInt(), 1);
    dialogos->expectQuestion(true, QStringLiteral("Deseja realmente excluir terminal?"));
    EXPECT_TRUE(t.cxExcluirClick());
    EXPECT_EQ(valor(sql, {{"N", core::TDados::Getcomputer()}}).toInt(), 0);
    // The other terminal's row must survive, so the deletion is limited to the row the screen is
    // on.
    EXPECT_EQ(valor(sql, {{"N", QStringLiteral("CAIXA-02")}}).toInt(), 1);
    // This is the call SetUp makes too; here it plays the part of the next program start and must
    // create the missing row again.
    dados->CriaTerminal();
    EXPECT_EQ(valor(sql, {{"N", core::TDados::Getcomputer()}}).toInt(), 1);
}

TEST_F(Terminais, PrinterAndLibraryChoices_CancelledPrinterSaid)
{
    core::TfrmTerminais &t = abreTerminais();
    // In the first round the printer dialog gives no name back, so the click must end in the
    // message. The second round returns a name, which goes into the field of the current row.
    dialogos->expect(Kind::Printer, QString());
    dialogos->expectInformation(QStringLiteral("Nenhuma impressora foi selecionada."));
    t.btnImpressoraClick();
    dialogos->expect(Kind::Printer, QStringLiteral("LASER-ESCRITORIO"));
    t.btnImpressoraClick();
    EXPECT_EQ(f("IMPRESSORA_FORTESREPORT").asString(), QStringLiteral("LASER-ESCRITORIO"));
    dialogos->expect(Kind::OpenFile, QStringLiteral("/opt/sat/libsat.so"), QStringLiteral("DLL|"));
    t.btnSatClick();
    EXPECT_EQ(f("CAMINHO_SAT_DLL").asString(), QStringLiteral("/opt/sat/libsat.so"));
    // A bare file name is placed in the program's folder, while the absolute path tried next is
    // returned as it stands.
    f("TEF_LOG").setAsString(QStringLiteral("tef.log"));
    EXPECT_EQ(t.arquivoLogTef(), base::pathJoin(base::programFolder(), QStringLiteral("tef.log")));
    f("TEF_LOG").setAsString(QStringLiteral("/var/log/tef.log"));
    EXPECT_EQ(t.arquivoLogTef(), QStringLiteral("/var/log/tef.log"));
}

// The found serial ports keep their order and come first, then the printers with the prefix RAW:,
// then the usual device names. A name already listed is not repeated: /dev/ttyS0 stands only at
// the front, although /dev/ttyS1 is among the additions.
TEST_F(Terminais, PrinterPorts_SerialThenRawPrintersThenTheUsualDevices)
{
    // The ports and printers are passed in as arguments, so the result does not depend on the
    // hardware of the machine running the test.
    EXPECT_EQ(core::TfrmTerminais::portasImpressora({QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB3")},
                                                    {QStringLiteral("EPSON-TM20"), QStringLiteral("PDF")}),
              (QStringList{"/dev/ttyS0", "/dev/ttyUSB3", "RAW:EPSON-TM20", "RAW:PDF", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyUSB1"}));
    const QStringList balanca = core::TfrmTerminais::portasBalanca();
    ASSERT_EQ(balanca.size(), 10);
    EXPECT_EQ(balanca.first(), QStringLiteral("/dev/ttyS0"));
    // Ten characters is exactly the length of /dev/ttyS0; a name such as /dev/ttyUSB0 has twelve
    // and would break this limit.
    for (const QString &p : balanca)
        EXPECT_LE(p.size(), 10) << p.toStdString();
}

// The finish page's receipt keys are set on the first tab by their captions, and saved.
TEST_F(Terminais, Window_TheReceiptKeysAreSetByTheirCaptions)
{
    core::TfrmTerminais &t = abreTerminais();
    coreui::TerminaisForm janela(t);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // isVisibleTo is false for a widget on a tab page that is not current, so the first tab must
    // be selected before the boxes are checked.
    janela.tabs->setCurrentIndex(0);
    // The captions are compared exactly, including the blank that ends the F4 one. They are read
    // as UTF-8 because of their accents.
    for (auto [coluna, caption] : {std::pair{"EXIBE_F3", "Botão F3 - Contingência (NFCe)"}, {"EXIBE_F4", "Botão F4 - Transmitir (NFCe) "}}) {
        SCOPED_TRACE(coluna);
        // The check box carries its column's name as object name, so one string finds the widget
        // here and the stored value below.
        auto *c = janela.findChild<QCheckBox *>(QString::fromLatin1(coluna));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->text(), QString::fromUtf8(caption));
        EXPECT_TRUE(c->isVisibleTo(&janela));
        // Clearing the box first makes the click end in the checked state whatever the row held;
        // clicking a box that was already checked would switch it off.
        c->setChecked(false);
        c->click();
    }
    dialogos->expectInformation(QStringLiteral("Dados gravados com sucesso!"));
    testsupport::tecla(janela, Qt::Key_F10);
    EXPECT_EQ(gravado(QStringLiteral("EXIBE_F3"), core::TDados::Getcomputer()), QStringLiteral("S"));
    EXPECT_EQ(gravado(QStringLiteral("EXIBE_F4"), core::TDados::Getcomputer()), QStringLiteral("S"));
}

// One window is taken through the whole screen in sequence, and later steps rely on earlier ones:
// the terminal chosen in the list is the one whose port is typed, and the final F10 saves that
// port together with the version.
TEST_F(Terminais, Window_TabsListHalfSheetAndKeys_Screenshots)
{
    core::TfrmTerminais &t = abreTerminais();
    coreui::TerminaisForm janela(t);
    janela.show();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Configurações de Terminais"));
    EXPECT_LE(janela.minimumSizeHint().height(), 700) << "a 768-pixel screen less its taskbar and title bar: the long tab scrolls";
    QStringList abas;
    for (int i = 0; i < janela.tabs->count(); ++i) {
        abas << janela.tabs->tabText(i);
        janela.tabs->setCurrentIndex(i);
        // The events are processed after each tab change so that the page is laid out and painted
        // before its picture is taken.
        QApplication::processEvents();
        testsupport::screenshot(&janela, QStringLiteral("core-terminais-%1").arg(i));
    }
    EXPECT_EQ(abas, (QStringList{"Configurações", "Balanças", "SAT", "TEF/POS", "ECF"}));
    ASSERT_EQ(janela.lista->count(), 2);
    EXPECT_EQ(janela.lista->currentItem()->text(), core::TDados::Getcomputer());
    EXPECT_EQ(janela.cbVersaoCFe->currentText(), QStringLiteral("0.08"));

    // The half-sheet box follows the closing type.
    auto *fechamento = janela.findChild<QComboBox *>(QStringLiteral("TIPOFECHAMENTO"));
    ASSERT_NE(fechamento, nullptr);
    // The screenshot loop ended on the last tab, so the first one is brought back; otherwise the
    // half-sheet box would count as hidden for both closing types.
    janela.tabs->setCurrentIndex(0);
    fechamento->setCurrentIndex(0);
    EXPECT_TRUE(janela.chkMeiaFolha->isVisibleTo(&janela));
    fechamento->setCurrentIndex(1);
    EXPECT_FALSE(janela.chkMeiaFolha->isVisibleTo(&janela));

    // Another terminal through the list.
    janela.lista->setCurrentRow(0);
    // The row is found by its text, because this computer's name, and so the place of CAIXA-02 in
    // the list, differs from machine to machine. first() needs a match, which SetUp's insert
    // provides.
    janela.lista->setCurrentRow(janela.lista->row(janela.lista->findItems(QStringLiteral("CAIXA-02"), Qt::MatchExactly).first()));
    EXPECT_EQ(f("NOME").asString(), QStringLiteral("CAIXA-02"));

    // The receipt printer's port takes a path that is not in its list.
    auto *porta = janela.findChild<QComboBox *>(QStringLiteral("PORTA"));
    ASSERT_NE(porta, nullptr);
    EXPECT_EQ(porta->currentText(), QString()) << "CAIXA-02 has no port";
    porta->setFocus();
    // The path is typed key by key, as a user would enter a device the list does not offer.
    QTest::keyClicks(porta, QStringLiteral("/dev/usb/lp0"));

    // F10 saves the chosen version with the row and closes.
    janela.cbVersaoCFe->setCurrentText(QStringLiteral("0.07"));
    dialogos->expectInformation(QStringLiteral("Dados gravados com sucesso!"));
    testsupport::tecla(janela, Qt::Key_F10);
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    EXPECT_EQ(parametro(QStringLiteral("CFE_VERSAO")), QStringLiteral("0.07"));
    EXPECT_EQ(gravado(QStringLiteral("PORTA"), QStringLiteral("CAIXA-02")), QStringLiteral("/dev/usb/lp0"));
    // Nothing may be left in the queue: a remaining entry would mean that an expected dialog did
    // not appear.
    EXPECT_EQ(dialogos->pending(), 0);
}

TEST_F(Terminais, MenuCommand_OpensModally_EscWithoutChangesLeaves)
{
    ui::TabelaComandos tabela;
    coreui::registraComandos(tabela, *dados);
    const ui::Comando *c = tabela.busca(QStringLiteral("MnTerminais"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->abertura, ui::Abertura::Modal);
    bool aberta = false;
    // The handler is set before the command runs, because a modal window holds c->abre until it is
    // closed. The Esc sent from here is what lets that call return.
    testsupport::quandoModal<coreui::TerminaisForm>([&](coreui::TerminaisForm *janela) {
        aberta = true;
        testsupport::tecla(*janela, Qt::Key_Escape);
    });
    c->abre(ui::telas());
    // Without this flag the test would also pass if the command opened no window at all.
    EXPECT_TRUE(aberta);
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace configtest

namespace configtest {

// "Testar SAT" sets the driver up from this computer's stored row and the company, whichever
// terminal the list shows, and initialises it: the device simulator's library starts, a library
// that is not there or a model that cannot run here is reported with the driver's reason.
TEST_F(Terminais, TestarSat_InitialisesTheDriverFromThisComputersRow)
{
    testsupport::SimuladorSat simulador;
    fiscal::TDMSat sat(*dados);
    // The global points to an object local to this test, so it has to be cleared again before that
    // object goes out of scope.
    fiscal::DMSat = &sat;
    // The back office installs the SAT provider with the fiscal screens' commands.
    ui::TabelaComandos comandos;
    fiscalui::registraComandos(comandos, *dados);
    struct Caso {
        const char *nome;
        QString tipo, biblioteca;
        Kind kind;
        QString mensagem;
    };
    // Each case gives the beginning of the message. For the absent library it stops after the line
    // break, because the reason that follows is not fixed by the test; for satNenhum the reason
    // itself is checked too.
    const Caso casos[] = {
        {"biblioteca do simulador", QStringLiteral("satDinamico_cdecl"), testsupport::SimuladorSat::biblioteca(),
         Kind::Information, QStringLiteral("SAT/MFE Inicializado")},
        {"biblioteca ausente", QStringLiteral("satDinamico_cdecl"), QStringLiteral("/nao/existe/libsat.so"), Kind::Error,
         QStringLiteral("Erro ao tentar inicializar o SAT/MFE: \r\n")},
        {"nenhum modelo", QStringLiteral("satNenhum"), QString(), Kind::Error,
         QStringLiteral("Erro ao tentar inicializar o SAT/MFE: \r\nModelo do SAT não definido (satNenhum).")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The case is written to this computer's row before the screen opens, and the list is then
        // moved to CAIXA-02. If the button used the selected row, the driver would not get the
        // type and library of the case.
        executa(QStringLiteral("update VENDAS_TERMINAIS set TIPO_SAT_DLL = :T, CAMINHO_SAT_DLL = :B where NOME = :N"),
                {{"T", c.tipo}, {"B", c.biblioteca}, {"N", core::TDados::Getcomputer()}});
        core::TfrmTerminais &t = abreTerminais();
        t.seleciona(QStringLiteral("CAIXA-02"));
        coreui::TerminaisForm janela(t);
        auto *testar = janela.findChild<QPushButton *>(QStringLiteral("Button1"));
        ASSERT_NE(testar, nullptr);
        EXPECT_EQ(testar->text(), QStringLiteral("Testar SAT"));
        dialogos->expect(c.kind, {}, c.mensagem);
        testar->click();
        EXPECT_EQ(dialogos->pending(), 0);
        EXPECT_TRUE(dialogos->shown().last().text.startsWith(c.mensagem)) << dialogos->shown().last().text.toStdString();
        // The driver object is shared by all rounds, so it is shut down after each one and the
        // next must initialise it anew.
        sat.DAZuSAT1.DesInicializar();
        janela.close();
    }
    // Both the global and the static provider would outlive this test while still tied to its
    // local objects, so they are reset for the tests that follow.
    fiscal::DMSat = nullptr;
    coreui::TerminaisForm::configuraSat = nullptr;
}

} // namespace configtest
