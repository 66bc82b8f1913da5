// The road CT-e entry window driven by its widgets, offscreen: a CT-e keyed, stored by F2 and
// shown again as stored; the refusals of "Gravar" with the header kept; the rules by status on a
// transmitted one; F3 against the local authority; F6 to F8 opening their registries (F8 on a new
// vehicle) and the lists read again after; and the list's F2 and F3 opening the window.
#include "CTeRodoFixture.h"
#include "ImportarDados.h"

#include "core/Dados.h"
#include "platform/base/Error.h"
#include "platform/report/Engine.h"
#include "platform/report/Prepared.h"
#include "platform/report/Render.h"
#include "registry/Cadastro.h"
#include "registry/ui/TransportadoraForm.h"
#include "platform/db/Query.h"
#include "support/Artifacts.h"
#include "support/Modal.h"
#include "support/Screenshot.h"
#include "support/SimuladorSefazXml.h"
#include "support/VerificacaoXmlsec.h"
#include "transport/CadCTe.h"
#include "transport/TransmissaoCTe.h"
#include "transport/ui/CadCTeForm.h"
#include "transport/ui/ConsCTeRodoForm.h"
#include "transport/ui/DestinatarioForm.h"
#include "transport/ui/ImportarCTeForm.h"
#include "transport/ui/VeiculosForm.h"

#include <QApplication>
#include <QStackedWidget>
#include <QDir>
#include <QFile>
#include <QTabBar>

#include <gtest/gtest.h>

namespace transporttest {
namespace {

using testsupport::tecla;
using transportui::TfrmCadCTe;

// Drives the window through its public widgets and keys. Messages are announced to `dialogos`
// before the step that raises them, and pending() at 0 afterwards shows that they did come up.
class CadCTeJanela : public CTeRodoTest {
protected:
    void SetUp() override
    {
        CTeRodoTest::SetUp();
        // The form offers the active output CFOPs.
        executa(u"update CFOP set TIPO = 'S' where CODIGO = 5353"_s);
        // An input CFOP is stored next to the output one so that a test can show the window leaves
        // it out of its list.
        executa(u"update or insert into CFOP (CODIGO, DESCRICAO, ATIVO, TIPO) values (1353, 'ENTRADA', 'S', 'E')"
                " matching (CODIGO)"_s);
        transport::dmCTe = dm.get();
    }
    void TearDown() override
    {
        // The global pointer refers to the object that the base TearDown destroys, so it is
        // cleared first; the other way round it would dangle for a moment.
        transport::dmCTe = nullptr;
        CTeRodoTest::TearDown();
    }
    static void escolhe(QComboBox *cb, const QVariant &v)
    {
        // findData gives -1 for a value that isn't offered, and index -1 clears the choice. A
        // wrong value therefore shows up later as a missing field, not as a failure here.
        cb->setCurrentIndex(cb->findData(v));
    }
    static void digita(QLineEdit *e, const QString &texto)
    {
        // setText alone doesn't emit editingFinished, the signal Qt sends when a user leaves the
        // box, so it is emitted by hand to set off the form's checks and calculations.
        e->setText(texto);
        emit e->editingFinished();
    }
    static void celula(QTableWidget *g, int linha, int coluna, const QString &texto)
    {
        // The ASSERT protects the next line from a null item, but it returns only from this
        // helper; the test itself goes on, marked as failed.
        ASSERT_NE(g->item(linha, coluna), nullptr);
        g->item(linha, coluna)->setText(texto);
    }
    // A complete new CT-e keyed in the window, as a user would, with one line unless told not to.
    void preenche(TfrmCadCTe &f, bool comLinha = true)
    {
        // Novo comes before any field, as it starts the CT-e that the values are keyed into.
        f.Novo();
        escolhe(f.cbCFOP, 5353);
        digita(f.edtTransportador, u"1"_s);
        digita(f.edtDataEntrega, u"06/03/2026"_s);
        escolhe(f.cbPlaca, kPlacaCTe);
        digita(f.edtDestinatario, u"2"_s);
        escolhe(f.cbTomador, u"1"_s);
        escolhe(f.cbRemetente, 1);
        escolhe(f.cbOrigem, 3550308);
        f.cbUFIni->setCurrentText(u"SP"_s);
        escolhe(f.cbDestino, 3304557);
        f.cbUFFim->setCurrentText(u"RJ"_s);
        f.memContribuinte->setPlainText(u"ENTREGA AGENDADA"_s);
        digita(f.edtQtd, u"1250,125"_s);
        // Index 1 is KG, stored as '1' in METRAGEM.
        f.cbUnidade->setCurrentIndex(1);
        digita(f.edtValorCarga, u"15.000,50"_s);
        digita(f.edtValorServico, u"1.200,00"_s);
        digita(f.edtRecebido, u"1.200,00"_s);
        // Base and rate are in place before the CST, because leaving the CST calculates the ICMS:
        // 1.200,00 at 12 % gives 144,00.
        digita(f.edtBase, u"1.200,00"_s);
        digita(f.edtAliquota, u"12"_s);
        digita(f.edtCST, u"00"_s);
        if (comLinha) {
            // The line is keyed after the CFOP, without which the window refuses lines. Columns
            // are 0 number, 1 description, 2 NF-e key, 3 price, 4 quantity and 5 total; the
            // quantity is left to its default of 1.
            celula(f.grdItens, 0, 2, chaveNFe(11));
            celula(f.grdItens, 0, 0, u"11"_s);
            celula(f.grdItens, 0, 1, u"ARROZ TIPO 1"_s);
            celula(f.grdItens, 0, 3, u"450,00"_s);
        }
    }
    // A column as text; a money or quantity one compared by value ("144.00" == 144).
    static QString texto(const QVariant &v)
    {
        // Money goes through Currency's own text. numero() sends the expected value the same way,
        // so both sides are written alike whatever the number of decimals.
        return v.userType() == qMetaTypeId<base::Currency>() ? v.value<base::Currency>().toString() : v.toString();
    }
    static QString numero(const char *t) { return base::Currency::fromString(QLatin1String(t)).toString(); }
    // The highest code is the row stored last. On an empty table max() is null and this gives 0.
    int ultimo() { return valor(u"select max(CODIGO) from CTE_MASTER"_s).toInt(); }
    int quantos() { return valor(u"select count(*) from CTE_MASTER"_s).toInt(); }
};

// Follows one CT-e all the way: keyed in the window, checked before storing, stored by F2,
// compared column by column, sent by F3, and read into a second window.
TEST_F(CadCTeJanela, ACTeKeyedInTheWindowIsStoredByGravarAndShownAgainAsStored)
{
    TfrmCadCTe f(*dados, *dm);
    f.show();
    preenche(f);
    EXPECT_EQ(f.windowTitle(), u"Emissao de CTe"_s);
    EXPECT_EQ(f.edtNumero->text(), u"150"_s) << "the parameters' first number";
    EXPECT_EQ(f.edtEmitente->text(), u"BOA VIAGEM"_s);
    EXPECT_EQ(f.edtData->text(), u"04/03/2026"_s);
    EXPECT_EQ(f.cbCFOP->findData(1353), -1) << "output CFOPs only";
    EXPECT_TRUE(f.edtDescricaoCFOP->text().startsWith(u"PRESTACAO DE SERVICO"_s));
    EXPECT_EQ(f.cbTransportador->currentText(), u"FROTA PARCEIRA LTDA"_s) << "the code box picks the name";
    EXPECT_EQ(f.cbDestinatario->currentText(), u"ATACADO NITEROI"_s);
    EXPECT_EQ(f.edtRemetente->text(), u"1"_s) << "the name list fills the code box";
    EXPECT_EQ(f.edtValorICMS->text(), u"144,00"_s) << "CalcularICMS on leaving the CST";
    // The count is asserted before item(0, 0) is used, since a missing row would give a null item.
    ASSERT_EQ(f.grdReboques->rowCount(), 2);
    EXPECT_EQ(f.grdReboques->item(0, 0)->text(), u"REB1A11"_s);
    // The line: a new one has quantity 1; the total follows price and quantity.
    ASSERT_EQ(f.Logica().Linhas().size(), 1);
    EXPECT_EQ(f.grdItens->item(0, 5)->text(), u"450,00"_s);
    // 450,00 × 2 = 900,00, the total expected in the grid here and in CTE_DETALHE after F2.
    celula(f.grdItens, 0, 4, u"2"_s);
    EXPECT_EQ(f.grdItens->item(0, 5)->text(), u"900,00"_s);
    EXPECT_EQ(f.grdItens->rowCount(), 2) << "a spare row for the next line";
    // An insurer takes the cargo value of the moment; later changes of the cargo leave it.
    celula(f.grdSeguradora, 0, 1, u"SEGURADORA BRASIL"_s);
    celula(f.grdSeguradora, 0, 3, u"APOL-9"_s);
    // The cargo value changes after the insurer is keyed, so the two differ from here on:
    // 16.000,00 in the header, 15.000,50 insured. Both are looked for in the database further
    // down.
    digita(f.edtValorCarga, u"16.000,00"_s);
    ASSERT_EQ(f.Logica().Seguradoras().size(), 1);
    EXPECT_EQ(f.grdSeguradora->item(0, 2)->text(), u"15.000,50"_s);
    EXPECT_TRUE(f.btnGravar->isEnabled());
    EXPECT_FALSE(f.btnTransmitir->isEnabled());
    EXPECT_TRUE(f.btnImportar->isEnabled()) << "an open CT-e offers the import";
    EXPECT_EQ(f.btnTransmitir->text(), u"F3 | Transmitir"_s);
    f.resize(1280, 720);
    QApplication::processEvents();
    testsupport::screenshot(&f, u"transport-CadCTe-preenchido"_s);
    EXPECT_EQ(quantos(), 0) << "nothing stored before Gravar";

    tecla(f, Qt::Key_F2); // no message: every check passes
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_FALSE(f.btnGravar->isEnabled());
    EXPECT_TRUE(f.btnTransmitir->isEnabled());
    ASSERT_EQ(quantos(), 1);
    const int c = ultimo();
    EXPECT_EQ(f.Logica().Codigo(), c);
    // Keys are CTE_MASTER columns, and the loop compares each as text. The delivery date is
    // checked apart, as a date, so its text form doesn't matter.
    const QVariantMap esperado{{u"NUMERO"_s, 150},         {u"SITUACAO"_s, u"A"_s},       {u"MODELO"_s, 57},
                               {u"TIPO"_s, u"CTE"_s},      {u"CFOP"_s, 5353},             {u"FKTRANSPORTADOR"_s, 1},
                               {u"FK_VEICULO"_s, kPlacaCTe}, {u"FK_DESTINATARIO"_s, 2},  {u"FK_REMETENTE"_s, 1},
                               {u"TOMADOR"_s, u"1"_s},     {u"CODMUNINI"_s, 3550308},     {u"UFFIM"_s, u"RJ"_s},
                               {u"METRAGEM"_s, u"1"_s},    {u"CST_ICMS"_s, u"00"_s},      {u"VALOR_ICMS"_s, numero("144")},
                               {u"VALOR_CARGA"_s, numero("16000")}, {u"QTD"_s, numero("1250.125")}, {u"DOCUMENTO"_s, u"N"_s},
                               {u"OBS_CONTRIBUINTE"_s, u"ENTREGA AGENDADA"_s}};
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        EXPECT_EQ(texto(coluna(c, it.key())), it.value().toString()) << it.key().toStdString();
    EXPECT_EQ(coluna(c, u"DATA_ENTREGA"_s).toDate(), QDate(2026, 3, 6));
    EXPECT_EQ(texto(valor(u"select TOTAL from CTE_DETALHE where FK_CTE_MASTER = :C"_s, {{u"C"_s, c}})), numero("900"));
    EXPECT_EQ(texto(valor(u"select VALOR_SEGURADO from CTE_SEGURADORA where FK_CTE = :C"_s, {{u"C"_s, c}})),
              numero("15000.50"));

    // What was keyed here is what the authority takes.
    dialogos->expectInformation(u"CTe transmitido com sucesso!"_s);
    tecla(f, Qt::Key_F3);
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"T"_s);
    const QByteArray proc = coluna(c, u"XML"_s).toString().toUtf8();
    // The check returns the schema error as text, so an empty result means the document is valid
    // and a failure prints its reason.
    EXPECT_EQ(testsupport::sefaz::erroDeSchema(proc, u"cte/schemas/v4_0/procCTe_v4.00.xsd"_s).toStdString(), "");
    EXPECT_TRUE(proc.contains("<chave>" + chaveNFe(11).toLatin1() + "</chave>")) << proc.toStdString();
    EXPECT_TRUE(proc.contains("<vICMS>144.00</vICMS>"));
    testsupport::guardaArtefato(u"transport/cte-form/keyed-"_s + coluna(c, u"CHAVE"_s).toString() + u"-cte.xml"_s, proc);

    // A second window opened by code takes its contents from the stored CT-e, so nothing seen in
    // it can be left over from the first one's widgets.
    TfrmCadCTe g(*dados, *dm);
    g.Abre(c);
    EXPECT_EQ(g.edtNumero->text(), u"150"_s);
    EXPECT_EQ(g.cbPlaca->currentText(), kPlacaCTe);
    EXPECT_EQ(g.edtDestinatario->text(), u"2"_s);
    EXPECT_EQ(g.cbTomador->currentText(), u"DESTINATÁRIO"_s);
    EXPECT_EQ(g.cbUnidade->currentText(), u"KG"_s);
    EXPECT_EQ(g.edtDataEntrega->text(), u"06/03/2026"_s);
    EXPECT_EQ(g.edtValorCarga->text(), u"16.000,00"_s);
    EXPECT_EQ(g.edtCST->text(), u"00"_s);
    EXPECT_EQ(g.memContribuinte->toPlainText(), u"ENTREGA AGENDADA"_s);
    EXPECT_EQ(g.grdItens->item(0, 2)->text(), chaveNFe(11));
    EXPECT_EQ(g.grdItens->item(0, 4)->text(), u"2"_s);
    EXPECT_EQ(g.grdSeguradora->item(0, 3)->text(), u"APOL-9"_s);
    EXPECT_FALSE(g.pnlCabecalho->isEnabled()) << "transmitted";
}

// Each case starts from a complete CT-e and spoils one thing, so the message expected can have
// only that cause.
TEST_F(CadCTeJanela, GravarKeepsTheHeaderAndNamesWhatIsMissing)
{
    // `muda` runs after the window is filled; `comLinha` false leaves the line out from the start,
    // which is how the last case gets a CT-e without items.
    struct Caso {
        const char *nome;
        std::function<void(TfrmCadCTe &)> muda;
        bool comLinha;
        QString mensagem;
    };
    const Caso casos[] = {
        {"no plate", [](TfrmCadCTe &f) { f.cbPlaca->setCurrentIndex(-1); }, true, u"Informe a Placa"_s},
        {"no CST", [](TfrmCadCTe &f) { digita(f.edtCST, QString()); }, true, u"Informe o CST"_s},
        {"CST 99", [](TfrmCadCTe &f) { digita(f.edtCST, u"99"_s); }, true,
         u"O CST 99 não existe no CTe. Use 00, 20, 40, 41, 51, 60 ou 90."_s},
        {"tractor without RNTRC", [](TfrmCadCTe &f) { escolhe(f.cbPlaca, u"SEM1R00"_s); }, true,
         u"Informe o RNTRC do veículo SEM1R00!"_s},
        {"no lines", [](TfrmCadCTe &) {}, false, u"Informe os itens da NF-e"_s},
    };
    int guardados = 0;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TfrmCadCTe f(*dados, *dm);
        f.show();
        preenche(f, caso.comLinha);
        // The spoiling comes before the message is announced, so it must raise none itself: CST 99
        // is accepted on leaving the box and refused by Gravar.
        caso.muda(f);
        dialogos->expectInformation(caso.mensagem);
        tecla(f, Qt::Key_F2);
        EXPECT_EQ(dialogos->pending(), 0);
        // Every refused Gravar still stores its header, so the count goes 1, 2, 3 up to 5 over the
        // five cases.
        EXPECT_EQ(quantos(), ++guardados) << "the header stays stored";
        EXPECT_FALSE(f.btnTransmitir->isEnabled());
        EXPECT_TRUE(f.btnGravar->isEnabled());
        tecla(f, Qt::Key_F3); // nothing while Transmitir waits for a good Gravar
        EXPECT_EQ(coluna(ultimo(), u"SITUACAO"_s).toString(), u"A"_s);
    }
    // Five windows stored five headers, and each took a number of its own.
    EXPECT_EQ(valor(u"select count(distinct NUMERO) from CTE_MASTER"_s).toInt(), guardados);
}

// One window takes a run of bad entries, and after each the test looks at what the box or row
// holds. The steps build on one another: the CFOP chosen early allows the line, and the base keyed
// here serves the later ICMS figures.
TEST_F(CadCTeJanela, BadInputIsRefusedByNameAndLosesNothing)
{
    TfrmCadCTe f(*dados, *dm);
    f.show();
    f.Novo();
    // A line before the CFOP: refused, what was typed stays in the row.
    dialogos->expectError(u"CFOP não encontrado!"_s);
    celula(f.grdItens, 0, 1, u"ARROZ"_s);
    EXPECT_TRUE(f.Logica().Linhas().isEmpty());
    EXPECT_EQ(f.grdItens->item(0, 1)->text(), u"ARROZ"_s);
    escolhe(f.cbCFOP, 5353);
    // The text differs from the one refused above because Qt reports no change for a cell set to
    // what it already holds, and the form would not react.
    celula(f.grdItens, 0, 1, u"ARROZ TIPO 1"_s);
    ASSERT_EQ(f.Logica().Linhas().size(), 1);
    EXPECT_EQ(f.grdItens->item(0, 4)->text(), u"1"_s);

    // This base has to survive the refused rate below, and is used again for 1.000,00 × 7 % =
    // 70,00 under CST 20; CST 40 then brings the tax to 0,00.
    digita(f.edtBase, u"1.000,00"_s);
    dialogos->expectError(u"'doze' não é um valor válido para Alíquota."_s);
    digita(f.edtAliquota, u"doze"_s);
    EXPECT_EQ(f.edtAliquota->text(), u"0,00"_s) << "the value kept is shown again";
    EXPECT_EQ(f.edtBase->text(), u"1.000,00"_s);
    dialogos->expectError(u"não é uma data válida"_s);
    // The form of the date is right but February has no 31st, so it takes a calendar check to
    // refuse it.
    digita(f.edtDataEntrega, u"31/02/2026"_s);
    dialogos->expectInformation(u"Código 77 não encontrado!"_s);
    digita(f.edtTransportador, u"77"_s);
    EXPECT_EQ(f.edtTransportador->text(), QString());
    // CST 20 carries ICMS: base × rate.
    digita(f.edtAliquota, u"7"_s);
    digita(f.edtCST, u"20"_s);
    EXPECT_EQ(f.edtValorICMS->text(), u"70,00"_s);
    digita(f.edtCST, u"40"_s);
    EXPECT_EQ(f.edtValorICMS->text(), u"0,00"_s);
    // Enter in the lines moves to the next column.
    f.grdItens->setFocus();
    f.grdItens->setCurrentCell(0, 1);
    // The key goes to the grid itself, which holds the focus; from column 1 the current cell must
    // move to column 2.
    QTest::keyClick(f.grdItens, Qt::Key_Return);
    EXPECT_EQ(f.grdItens->currentColumn(), 2);
    // Ctrl+Delete asks before the line goes.
    f.grdItens->setCurrentCell(0, 1);
    dialogos->expectQuestion(true, u"Tem certeza que Excluir Item?"_s);
    tecla(f, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(f.Logica().Linhas().isEmpty());
    EXPECT_EQ(dialogos->pending(), 0);
    // The line existed only in the window, as Gravar never ran, so the table is still empty.
    EXPECT_EQ(quantos(), 0);
}

// Works on the window's logic class without a window, because the conflict lies between what it
// loaded and what the database says at the moment of Gravar.
TEST_F(CadCTeJanela, ACTeSentFromAnotherTerminalMeanwhileIsNeverRewritten)
{
    const int c = conhecimento();
    linha(c, 11, u"ARROZ"_s, u"900.00"_s);
    transport::TCadCTe l(*dados, *dm);
    l.Abre(c);
    // Two pending changes, one to the header and one to the lines, so that a rewrite of either
    // would show in the checks at the end.
    l.AlteraCampo(u"CST_ICMS"_s, u"40"_s);
    l.ExcluiLinha(0);
    EXPECT_THROW(l.AlteraCampo(u"SITUACAO"_s, u"T"_s), base::Error) << "only the form's own columns";
    // Plays the other terminal: the CT-e was open when loaded and is transmitted in the database
    // by the time Gravar runs.
    executa(u"update CTE_MASTER set SITUACAO = 'T' where CODIGO = :C"_s, {{u"C"_s, c}});
    // A try block instead of EXPECT_THROW, as the message is checked too; ADD_FAILURE covers the
    // case where Gravar returns normally.
    try {
        l.Gravar();
        ADD_FAILURE() << "rewritten";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"Não é possivel alterar CTe!"_s);
    }
    EXPECT_EQ(coluna(c, u"CST_ICMS"_s).toString(), u"00"_s);
    EXPECT_EQ(valor(u"select count(*) from CTE_DETALHE where FK_CTE_MASTER = :C"_s, {{u"C"_s, c}}).toInt(), 1)
        << "its lines as they were";
}

// Takes a stored CT-e through its states in one window: opened but not yet sendable, released by
// F2, sent by F3, then read-only with printing allowed.
TEST_F(CadCTeJanela, F3SendsTheStoredCTeAndATransmittedOneIsReadOnly)
{
    const int c = conhecimento();
    linha(c, 11, u"ARROZ TIPO 1"_s, u"900.00"_s);
    TfrmCadCTe f(*dados, *dm);
    f.show();
    f.Abre(c);
    tecla(f, Qt::Key_F3); // not yet: Gravar first
    EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"A"_s);
    int previas = 0;
    // The preview handler is shared by the whole program. The call returns the one in place, which
    // is put back right after F4 so that later tests don't reach a lambda whose counter is gone.
    report::PreviewHandler anterior =
        report::setPreviewHandler([&previas](std::shared_ptr<const report::PreparedReport>) { ++previas; });
    tecla(f, Qt::Key_F4); // an open CT-e prints nothing
    report::setPreviewHandler(anterior);
    EXPECT_EQ(previas, 0);
    tecla(f, Qt::Key_F2);
    ASSERT_TRUE(f.btnTransmitir->isEnabled());
    // The clock moves to another day so the date can be told apart: the row was stored with 1
    // March, the fixture's clock stood at 4 March, and DATA must become 5 March.
    relogio.set(QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
    dialogos->expectInformation(u"CTe transmitido com sucesso!"_s);
    tecla(f, Qt::Key_F3);
    EXPECT_EQ(dialogos->pending(), 0);
    const QString chave = coluna(c, u"CHAVE"_s).toString();
    // A key has 44 digits. The checks below look up the protocol and name files by it, so the test
    // stops here without one.
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"T"_s);
    EXPECT_EQ(coluna(c, u"PROTOCOLO"_s).toString(), autoridade->protocolo(chave));
    EXPECT_EQ(coluna(c, u"DATA"_s).toDate(), QDate(2026, 3, 5));
    const QByteArray proc = coluna(c, u"XML"_s).toString().toUtf8();
    EXPECT_EQ(testsupport::sefaz::erroDeSchema(proc, u"cte/schemas/v4_0/procCTe_v4.00.xsd"_s).toStdString(), "");
    QString saida;
    // The result is 0 when the signature over infCte verifies; `saida` holds the tool's output for
    // the failure message.
    EXPECT_EQ(testsupport::verificaComXmlsec(proc, u"infCte"_s, saida), 0) << saida.toStdString();
    testsupport::guardaArtefato(u"transport/cte-form/"_s + chave + u"-cte.xml"_s, proc);

    // Transmitted: nothing to key, only print; F2 stores nothing, F3 asks the authority.
    EXPECT_FALSE(f.pnlCabecalho->isEnabled());
    EXPECT_FALSE(f.tabsTotais->isEnabled());
    EXPECT_EQ(f.grdItens->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Starts at 1, so the first tab is left out of this check; for the lines, it is the grid's
    // edit triggers that must be off.
    for (int i = 1; i < f.tabsCentro->count(); ++i)
        EXPECT_FALSE(f.tabsCentro->isTabEnabled(i)) << f.tabsCentro->tabText(i).toStdString();
    EXPECT_FALSE(f.btnGravar->isEnabled());
    EXPECT_FALSE(f.btnTransmitir->isEnabled());
    EXPECT_TRUE(f.btnImprimir->isEnabled());
    tecla(f, Qt::Key_F2);
    // Compares the whole stored document byte by byte, so F2 may not even write it again in
    // another form.
    EXPECT_EQ(coluna(c, u"XML"_s).toString().toUtf8(), proc);
    dialogos->expectInformation(u"Conhecimento de frete já transmitido!"_s);
    tecla(f, Qt::Key_F3);
    EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"T"_s) << "authorised stays T";

    // F4: the DACTE through the preview, its PDF where the printer names it.
    QFile::remove(pasta.file(u"pdf/"_s + chave + u"-cte.pdf"_s));
    std::shared_ptr<const report::PreparedReport> paginas;
    anterior =
        report::setPreviewHandler([&paginas](std::shared_ptr<const report::PreparedReport> p) { paginas = std::move(p); });
    // The handler moves the prepared pages into `paginas`, which keeps them alive after F4
    // returns.
    tecla(f, Qt::Key_F4);
    report::setPreviewHandler(anterior);
    ASSERT_TRUE(paginas && paginas->pageCount() > 0);
    // The preview as the user sees it.
    if (const QString pasta = qEnvironmentVariable("SCREENSHOTS_DIR"); !pasta.isEmpty()) {
        // Inside this block `pasta` is the folder named by the environment and hides the fixture's
        // program folder, which the PDF check after it uses again.
        QDir().mkpath(pasta);
        EXPECT_TRUE(report::renderPage(*paginas, 0, 60).save(QDir(pasta).filePath(u"transport-cte-dacte-previa.png"_s)));
    }
    EXPECT_TRUE(QFile::exists(pasta.file(u"pdf/"_s + chave + u"-cte.pdf"_s)));
    EXPECT_TRUE(f.btnImprimir->isEnabled()) << "enabled again after the print";
}

TEST_F(CadCTeJanela, TheRegistryKeysOpenTheirRegistriesF8OnANewVehicle)
{
    TfrmCadCTe f(*dados, *dm);
    f.show();
    f.Novo();
    const int placas = f.cbPlaca->count();
    bool visto = false;
    // The handler is set before the key is sent, because the modal window keeps control inside
    // tecla() until something closes it. `visto` shows that the handler did run.
    testsupport::quandoModal<transportui::VeiculosForm>([&](transportui::VeiculosForm *v) {
        visto = true;
        QApplication::processEvents();
        EXPECT_EQ(v->PageControl1->currentIndex(), int(registry::Cadastro::Editor)) << "on a new vehicle";
        // The vehicle is inserted behind the registry's back and the window then cancelled, so the
        // extra plate in the list shows that it is read again whatever way the registry closes.
        executa(u"insert into VEICULOS_CAVALO (PLACA, UF, RNTC, ATIVO) values ('NOV1A00', 'SP', '11223344', 'S')"_s);
        v->reject();
    });
    tecla(f, Qt::Key_F8);
    EXPECT_TRUE(visto);
    EXPECT_EQ(f.cbPlaca->count(), placas + 1);
    EXPECT_TRUE(f.btnVeiculos->isEnabled());

    // F7: the carriers' editor on a new carrier of the company, its button off while it is open.
    bool transportadora = false;
    testsupport::quandoModal<registryui::CadTranspForm>([&](registryui::CadTranspForm *t) {
        transportadora = true;
        EXPECT_FALSE(f.btnTransportador->isEnabled());
        // The carriers' editor works on the data module's shared query, so the new record's
        // starting values can be read from it while the editor is open.
        db::Query &d = dados->qryTransp;
        EXPECT_EQ(d.fieldByName(u"EMPRESA"_s).asInteger(), 1);
        EXPECT_EQ(d.fieldByName(u"UF"_s).asString(), u"SP"_s);
        EXPECT_EQ(d.fieldByName(u"ATIVO"_s).asString(), u"S"_s);
        t->close();
    });
    tecla(f, Qt::Key_F7);
    EXPECT_TRUE(transportadora);
    EXPECT_TRUE(f.btnTransportador->isEnabled());

    // F6 is there only where people may be registered from here.
    EXPECT_FALSE(f.btnDestinatario->isVisible());
    tecla(f, Qt::Key_F6); // no window: quandoModal is not waiting for one
    dados->vLiberaPessoa = true;
    // A new window is made after the permission is set; the first was opened without it and has
    // its button hidden.
    TfrmCadCTe g(*dados, *dm);
    g.show();
    g.Novo();
    EXPECT_TRUE(g.btnDestinatario->isVisible());
    visto = false;
    testsupport::quandoModal<transportui::DestinatarioForm>([&](transportui::DestinatarioForm *d) {
        visto = true;
        // The recipient gets code 3, free because the fixture stores 1 and 2, so findData(3) can
        // succeed only after the list is read again.
        executa(u"insert into CTE_DESTINATARIO (CODIGO, NOME, FK_EMPRESA, ATIVO) values (3, 'NOVO CLIENTE', 1, 1)"_s);
        d->reject();
    });
    tecla(g, Qt::Key_F6);
    EXPECT_TRUE(visto);
    EXPECT_NE(g.cbDestinatario->findData(3), -1) << "the recipients read again";
}

// F5 on a CT-e being keyed: without the CFOP it names it; then the CT-e is stored, the issued NF-e
// imported into it and shown in the grid, the new recipient in its list. A transmitted CT-e's F5
// does nothing.
TEST_F(CadCTeJanela, F5ImportsAnIssuedNFeIntoTheCTeBeingKeyed)
{
    NotaEmitida n;
    n.codigo = n.numero = 4321;
    n.cliente = 70;
    n.cnpjCliente = u"45.987.654/0001-10"_s;
    n.total = u"300.00"_s;
    n.itens = {{10, u"2"_s, u"150.00"_s}};
    // Issues the note first and keeps its key, which is later looked for in the CT-e's imported
    // line.
    const QString chave = emiteNota(dados->Conexao, n);

    TfrmCadCTe f(*dados, *dm);
    f.resize(1200, 760);
    f.show();
    f.Novo();
    QApplication::processEvents();
    EXPECT_TRUE(f.btnImportar->isEnabled()) << "an open CT-e offers the import";
    dialogos->expectInformation(u"Informe a Natureza de operação, antes de importar"_s);
    tecla(f, Qt::Key_F5);
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(quantos(), 0) << "nothing stored";

    escolhe(f.cbCFOP, 5353);
    int vistas = 0;
    // The handler types the note's number in the import window and confirms with F2; the F5 below
    // returns when that window has closed. `vistas` counts the openings, so the last F5 must leave
    // it at 1.
    testsupport::quandoModal<transportui::TfrmImportarCTe>([&](transportui::TfrmImportarCTe *d) {
        ++vistas;
        d->edtNumero->setText(u"4321"_s);
        tecla(*d, Qt::Key_F2);
    });
    tecla(f, Qt::Key_F5);
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(quantos(), 1) << "stored before the import";
    ASSERT_GE(f.grdItens->rowCount(), 1);
    EXPECT_EQ(f.grdItens->item(0, 2)->text(), chave) << "the imported line is shown";
    // The recipient shown must also be an entry of the list, which holds only if the list was read
    // again after the import.
    EXPECT_NE(f.cbDestinatario->findText(f.cbDestinatario->currentText()), -1);
    EXPECT_TRUE(f.btnImportar->isEnabled()) << "ready for the next one";

    // The status is changed directly in the database, and Abre then loads the CT-e again so the
    // window takes on the rules of a transmitted one.
    executa(u"update CTE_MASTER set SITUACAO = 'T' where CODIGO = :C"_s, {{u"C"_s, f.Logica().Codigo()}});
    f.Abre(f.Logica().Codigo());
    QApplication::processEvents();
    EXPECT_FALSE(f.btnImportar->isEnabled());
    tecla(f, Qt::Key_F5); // no dialog expected: a modal one would fail the wait below
    EXPECT_EQ(vistas, 1);
    f.close();
    QApplication::processEvents();
}

TEST_F(CadCTeJanela, TheListsF2AndF3OpenTheWindowAndListAgainAfterIt)
{
    // The screen, the user's rights on it and the current menu all carry the same name, and are
    // set before the list window is built.
    tela(950, u"MnCTE"_s, u"MnCTE"_s, 1, 0);
    direito(1, 950, u"SSSS"_s);
    dados->aMenu = u"MnCTE"_s;
    // This CT-e takes number 150 and is transmitted, so the one keyed below must get 151 and the
    // list has one of each status.
    const int t = conhecimento();
    linha(t, 11, u"ARROZ"_s, u"900.00"_s);
    transport::TransmiteCTe(*dm, *dados, t);
    transportui::ConsCTeRodoForm lista(*dados, *dm);
    lista.resize(1280, 680);
    lista.show();
    QApplication::processEvents();
    EXPECT_EQ(lista.btnNovo->text(), u"F2 | Novo"_s);
    EXPECT_TRUE(lista.btnAlterar->isVisible());

    // Without a series no CT-e can be numbered: said before the window opens.
    parametros(u"CTE_SERIE = ''"_s);
    dialogos->expectError(u"Cadaste o numero de Série do CTe"_s);
    tecla(lista, Qt::Key_F2);
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_TRUE(lista.btnNovo->isEnabled());
    // The series is put back, or the next F2 would be refused as well and the window would never
    // open.
    parametros(u"CTE_SERIE = '1'"_s);

    int vistas = 0;
    testsupport::quandoModal<TfrmCadCTe>([&](TfrmCadCTe *c) {
        ++vistas;
        EXPECT_EQ(c->edtNumero->text(), u"151"_s);
        // CFOP and CST are keyed but no plate, so F2 complains and yet stores the header. That is
        // the row the list shows afterwards, with number 151 and CST 00.
        escolhe(c->cbCFOP, 5353);
        digita(c->edtCST, u"00"_s);
        dialogos->expectInformation(u"Informe a Placa"_s);
        tecla(*c, Qt::Key_F2);
        dialogos->expectQuestion(false, u"Tem Certeza de que deseja sair da tela?"_s);
        c->btnSair->click();
        EXPECT_TRUE(c->isVisible()) << "No stays";
        // The second answer has to be Yes: the window is modal, and the list's F2 would not return
        // while it stays open.
        dialogos->expectQuestion(true, u"Tem Certeza de que deseja sair da tela?"_s);
        c->btnSair->click();
    });
    tecla(lista, Qt::Key_F2);
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(lista.btnNovo->isEnabled());
    // Tab 1 lists the open CT-e and tab 0 the transmitted one, one row each.
    lista.abas->setCurrentIndex(1);
    ASSERT_EQ(lista.grade->rowCount(), 1) << "the stored one is listed";
    testsupport::screenshot(&lista, u"transport-ConsCTeRodo-aberto"_s);

    // A handler serves one opening, so F3 gets its own; it finds the CT-e stored by the first
    // window, still editable.
    testsupport::quandoModal<TfrmCadCTe>([&](TfrmCadCTe *c) {
        ++vistas;
        EXPECT_EQ(c->edtNumero->text(), u"151"_s);
        EXPECT_EQ(c->edtCST->text(), u"00"_s);
        EXPECT_TRUE(c->pnlCabecalho->isEnabled());
        tecla(*c, Qt::Key_F12); // the key leaves without asking
    });
    tecla(lista, Qt::Key_F3);
    EXPECT_EQ(vistas, 2);

    lista.abas->setCurrentIndex(0);
    ASSERT_EQ(lista.grade->rowCount(), 1);
    // On the transmitted row F3 is refused before any window opens, so an error is announced and
    // no modal handler is set.
    dialogos->expectError(u"Não é possivel alterar CTe!"_s);
    tecla(lista, Qt::Key_F3);
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace
} // namespace transporttest
