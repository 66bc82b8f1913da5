// The NF-e editor's logic on embedded Firebird: numbering, the duplicate number, items with their
// stock moves (read back by isql-fb as another program would), deleting and renumbering, the
// cost spread at F2 and the instalments.
#include "CadNFeFixture.h"

#include "fiscal/CadNFe.h"
#include "fiscal/ui/CadNFeForm.h"
#include "platform/ui/Grid.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include "platform/base/Clock.h"
#include "support/Produto.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using base::Currency;
using namespace Qt::StringLiterals;

using cadnfetest::CadNFe;

// Runs the note editor through its logic object and, in two tests, through its window, then checks
// the values in memory and the rows that isql reads back. The usual path is GravaCabecalho to
// store the header, NovoItem and GravaItem for each line with its stock move, and Gravar to spread
// the discount and total the note. A later change to the header or an item makes Gravar due again.
// An expected message or question is queued on dialogos before the call that raises it.
TEST_F(CadNFe, TheFirstNumberIsTheCompanysThenTheHighestPlusOneAndARepeatedNumberIsRefused)
{
    fiscal::TfrmCadNFe a = novaNota();
    EXPECT_EQ(a.cabecalho.value(u"NUMERO"_s).toInt(), 100);
    const int cnf = a.cabecalho.value(u"CNF"_s).toInt();
    EXPECT_TRUE(cnf > 0 && cnf < 100000000) << cnf; // eight digits, leading zeros allowed
    ASSERT_TRUE(a.GravaCabecalho());
    // Made only after the first note is saved, so the highest stored number is 100 and this one
    // gets 101.
    fiscal::TfrmCadNFe b = novaNota();
    EXPECT_EQ(b.cabecalho.value(u"NUMERO"_s).toInt(), 101);
    b.cabecalho[u"NUMERO"_s] = 100;
    dialogos->expectInformation(u"Já existe nota com esta numeração!"_s);
    EXPECT_FALSE(b.GravaCabecalho());
    // The refused save leaves the note without a code, so the same object can be saved again below
    // under a free number.
    EXPECT_EQ(b.codigoNota, 0);
    b.cabecalho[u"NUMERO"_s] = 150;
    ASSERT_TRUE(b.GravaCabecalho());
    // Numbers in between do not matter: the next is the highest plus one.
    EXPECT_EQ(novaNota().cabecalho.value(u"NUMERO"_s).toInt(), 151);
}

// The edit moves only the net difference. From 10 in stock, saving 5 leaves 5, lowering the line
// to 3 gives 2 back for 7, and deleting it returns the remaining 3 for 10.
TEST_F(CadNFe, AnOutboundItemSavedEditedAndDeletedMovesStockByMinusFivePlusTwoPlusThree)
{
    fiscal::TfrmCadNFe t = novaNota();
    ASSERT_TRUE(t.GravaCabecalho());
    fiscal::ItemNFe item = t.NovoItem(30, 5);
    EXPECT_EQ(item.TOTAL, Currency(100));
    // The item's CODIGO is the key for the later edit and delete, so the calls below use this same
    // object after it is saved.
    t.GravaItem(item);
    EXPECT_EQ(estoquePorIsql(30), u"5.000"_s);
    t.AlteraQuantidade(item.CODIGO, 3);
    EXPECT_EQ(estoquePorIsql(30), u"7.000"_s);
    const auto itens = t.Itens();
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(itens[0].TOTAL, Currency(60));
    // 3 x 20.00 = 60.00, and 18 percent of that is 10.80: the edit recalculates the tax along with
    // the total.
    EXPECT_EQ(itens[0].VALOR_ICMS, Currency::fromString(u"10.80"_s));
    EXPECT_TRUE(t.ExcluiItem(item.CODIGO));
    EXPECT_EQ(estoquePorIsql(30), u"10.000"_s);
}

TEST_F(CadNFe, AnInboundNoteBringsStockInAndAnItemSoldElsewhereMovesNothing)
{
    fiscal::TfrmCadNFe t = novaNota();
    // Set before the header is saved, because the direction decides the sign of the stock move: 10
    // + 4 = 14 here.
    t.cabecalho[u"MOVIMENTO"_s] = u"E"_s;
    ASSERT_TRUE(t.GravaCabecalho());
    fiscal::ItemNFe item = t.NovoItem(30, 4);
    t.GravaItem(item);
    EXPECT_EQ(estoquePorIsql(30), u"14.000"_s);
    // The flag is set directly in the row, and the edit has to honour it from there. If it relied
    // on the item as first saved, raising 4 to 6 would bring the stock to 16.
    executa(u"update NFE_DETALHE set EVENDA = 'S' where CODIGO = :c"_s, {{u"c"_s, item.CODIGO}});
    t.AlteraQuantidade(item.CODIGO, 6);
    EXPECT_EQ(estoquePorIsql(30), u"14.000"_s);
}

// ITEM is the position on the note and closes up after a deletion, while CODIGO stays with its
// row. That is why codigos[0] is still valid after the second item is gone.
TEST_F(CadNFe, DeletingTheSecondOfThreeItemsRenumbersTheRestAndAClosedNoteKeepsItsItems)
{
    fiscal::TfrmCadNFe t = novaNota();
    ASSERT_TRUE(t.GravaCabecalho());
    std::vector<int> codigos;
    for (int produto : {30, 31, 32}) {
        fiscal::ItemNFe item = t.NovoItem(produto, 1);
        t.GravaItem(item);
        codigos.push_back(item.CODIGO);
    }
    ASSERT_TRUE(t.ExcluiItem(codigos[1]));
    const auto itens = t.Itens();
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0].ITEM, 1);
    EXPECT_EQ(itens[0].ID_PRODUTO, 30);
    EXPECT_EQ(itens[1].ITEM, 2);
    EXPECT_EQ(itens[1].ID_PRODUTO, 32);
    EXPECT_EQ(estoquePorIsql(31), u"10.000"_s);
    // Closes the note behind the object's back: t still holds the earlier status in memory, so the
    // refusal has to come from the stored one.
    executa(u"update NFE_MASTER set SITUACAO = '4' where CODIGO = :c"_s, {{u"c"_s, t.codigoNota}});
    EXPECT_FALSE(t.ExcluiItem(codigos[0]));
    EXPECT_EQ(t.Itens().size(), 2u);
}

// The discount is shared in proportion to each line's value. With lines of 20.00 and 40.00, a
// discount of 6.00 becomes 6 x 20/60 = 2.00 and 6 x 40/60 = 4.00.
TEST_F(CadNFe, SavingTheNoteSpreadsTheDiscountAndTheTotalsFollow)
{
    fiscal::TfrmCadNFe t = novaNota();
    ASSERT_TRUE(t.GravaCabecalho());
    // A note without items is refused with a message, and the same note can still be filled and
    // saved afterwards.
    dialogos->expectInformation(u"Informe os itens da NF-e"_s);
    EXPECT_FALSE(t.Gravar());
    fiscal::ItemNFe a = t.NovoItem(30, 1);
    t.GravaItem(a);
    fiscal::ItemNFe b = t.NovoItem(31, 2);
    t.GravaItem(b);
    t.cabecalho[u"DESCONTO"_s] = QVariant::fromValue(Currency(6));
    // The discount is only in memory until the header is saved again, so this comes before Gravar.
    ASSERT_TRUE(t.GravaCabecalho());
    ASSERT_TRUE(t.Gravar());
    const auto itens = t.Itens();
    EXPECT_EQ(itens[0].DESCONTO, Currency(2));
    EXPECT_EQ(itens[1].DESCONTO, Currency(4));
    // The second line's share comes off its ICMS base: 40.00 - 4.00 = 36.00.
    EXPECT_EQ(itens[1].BASE_ICMS, Currency(36));
    // 1.65 percent of the full 40.00 is 0.66, so this amount does not follow the reduced base.
    // With 0.33 from the first line it makes the 0.99 checked in the header below.
    EXPECT_EQ(itens[1].VALOR_PIS_ICMS, Currency::fromString(u"0.66"_s));
    const QStringList l = testsupport::isql(database().path(),
                                            u"select SUBTOTAL || '|' || TOTAL || '|' || TOTALICMSPIS from NFE_MASTER where CODIGO = %1;"_s
                                                .arg(t.codigoNota));
    EXPECT_EQ(l.last().trimmed(), u"60.00|54.00|0.99"_s);
}

// Each share of 100.00 is cut to 33.33 and the last takes what is left, 33.34, so the instalments
// add up to the note's total. Due dates run in steps of 30 days, not calendar months: 4 March
// gives 3 April, 3 May and 2 June.
TEST_F(CadNFe, ThreeInstalmentsOfOneHundredGiveTheRemainderToTheLast)
{
    // Fixes today's date before the note is made, as the due dates are counted from it.
    base::ClockOverride relogio(QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    fiscal::TfrmCadNFe t = novaNota();
    // GerarParcelas refuses a cash note, marked 0, so the note has to be on terms first.
    t.cabecalho[u"INDPAG"_s] = 1;
    ASSERT_TRUE(t.GravaCabecalho());
    fiscal::ItemNFe a = t.NovoItem(30, 5);
    t.GravaItem(a);
    ASSERT_TRUE(t.GerarParcelas(3));
    const QStringList l = testsupport::isql(database().path(),
                                            u"select NUMERO || '|' || DATA_VENCIMENTO || '|' || VALOR from NFE_FATURA where FKNFE = %1 "
                                            "order by CODIGO;"_s.arg(t.codigoNota));
    // Guards the mid below, which takes the last three lines because isql prints a heading before
    // the rows.
    ASSERT_GE(l.size(), 3);
    EXPECT_EQ(l.mid(l.size() - 3).join(u' '),
              u"001|2026-04-03|33.33 002|2026-05-03|33.33 003|2026-06-02|33.34"_s);
    dialogos->expectInformation(u"número de parcelas"_s);
    EXPECT_FALSE(t.GerarParcelas(0));
    t.cabecalho[u"INDPAG"_s] = 0;
    EXPECT_FALSE(t.GerarParcelas(2)); // cash: nothing changes
}

TEST_F(CadNFe, LeavingTheRecipientKeepsTheDirectionAndProposesACfopOnlyWhenNoneIsSet)
{
    // The company is in SP, so a recipient in BA makes the sale interstate; the CPF instead of a
    // CNPJ is what marks the final consumer.
    executa(u"insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, UF, ISENTO, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, "
            "DT_CADASTRO) values (1, 8, 'FÍSICA', 'JOSE DA BAHIA', '529.982.247-25', 'BA', '2', 'S', 'N', 'N', 'N', 'N', 'N', "
            "'S', '2026-01-02')"_s);
    // A proposed CFOP starts with 5 when recipient and company share a state and with 6 when they
    // do not. The first case shows that a CFOP already set is left alone.
    struct Caso {
        const char *nome;
        int cliente;
        const char *movimento, *cfop, *cfopEsperado, *consumidor;
    } casos[] = {
        {"entrada continua entrada e guarda o CFOP", 7, "E", "1102", "1102", "N"},
        {"sem CFOP na mesma UF", 7, "S", "", "5102", "N"},
        {"sem CFOP em outra UF, CPF consumidor", 8, "E", "", "6102", "S"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        fiscal::TfrmCadNFe t = novaNota();
        // Replaces the recipient and CFOP that novaNota filled in; otherwise the cases with no
        // CFOP would start from 5102.
        t.cabecalho[u"ID_CLIENTE"_s] = caso.cliente;
        t.cabecalho[u"MOVIMENTO"_s] = QString::fromLatin1(caso.movimento);
        t.cabecalho[u"CFOP"_s] = QString::fromLatin1(caso.cfop);
        t.SaiDestinatario();
        EXPECT_EQ(t.cabecalho.value(u"MOVIMENTO"_s).toString(), QString::fromLatin1(caso.movimento));
        EXPECT_EQ(t.cabecalho.value(u"CFOP"_s).toString(), QString::fromLatin1(caso.cfopEsperado));
        EXPECT_EQ(t.cabecalho.value(u"CONSUMIDOR_FINAL"_s).toString(), QString::fromLatin1(caso.consumidor));
    }
}

TEST_F(CadNFe, WindowTypesItemsAndInstalmentsAsTheUserDoes)
{
    // Keeps the dates on the note and in the screenshots the same on every run.
    base::ClockOverride relogio(QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    fiscal::TfrmCadNFe t = novaNota();
    fiscalui::CadNFeForm f(*dados, t);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.windowTitle(), u"Emissão de NFe"_s);
    EXPECT_LE(f.minimumSizeHint().width(), 1000) << "fits a 1024-pixel screen: the body scrolls, the buttons stay in sight";
    EXPECT_LE(f.minimumSizeHint().height(), 700);
    EXPECT_EQ(f.edtNumero->text(), u"100"_s);
    EXPECT_FALSE(f.btnTransmitir->isEnabled());
    for (const char *produto : {"30", "31", "32"}) {
        f.edtProduto->setText(QString::fromLatin1(produto));
        f.edtQtd->setText(u"1"_s);
        // The test does not save the header itself, so the first click has to store it before the
        // item can belong to a note.
        f.btnIncluir->click();
    }
    ASSERT_EQ(t.Itens().size(), 3u);
    EXPECT_EQ(f.lblTotal->text(), u"Total da Nota: 60,00"_s);
    // Moves the note from cash to terms; with cash selected the button would create no
    // instalments.
    f.cbIndPag->setCurrentIndex(1);
    f.edtParcelas->setText(u"3"_s);
    f.btnGerar->click();
    const QStringList l = testsupport::isql(database().path(),
                                            u"select sum(VALOR) from NFE_FATURA where FKNFE = %1;"_s.arg(t.codigoNota));
    EXPECT_EQ(l.last().trimmed(), u"60.00"_s);
    testsupport::screenshot(&f, u"fiscal-CadNFe-itens"_s);
    f.pgCentro->setCurrentIndex(2);
    testsupport::screenshot(&f, u"fiscal-CadNFe-pagamento"_s);
}

// Two of the three items carry 5405, which outweighs the 5102 that novaNota put in the header.
TEST_F(CadNFe, UnlessTheCompanyKeepsItTheHeaderTakesTheCfopMostItemsCarry)
{
    executa(u"update EMPRESA set PUXA_CFOP_PRODUTO = 'S' where CODIGO = 1"_s);
    executa(u"update PRODUTO set CFOP = '5405' where CODIGO in (31, 32)"_s);
    fiscal::TfrmCadNFe t = novaNota();
    ASSERT_TRUE(t.GravaCabecalho());
    for (int produto : {30, 31, 32}) {
        fiscal::ItemNFe item = t.NovoItem(produto, 1);
        t.GravaItem(item);
    }
    // No GravaCabecalho follows the items, so GravaItem itself has to bring the header up to date,
    // both in memory and in the stored row checked next.
    EXPECT_EQ(t.cabecalho.value(u"CFOP"_s).toString(), u"5405"_s);
    const QStringList l = testsupport::isql(database().path(), u"select CFOP from NFE_MASTER where CODIGO = %1;"_s.arg(t.codigoNota));
    EXPECT_EQ(l.last().trimmed(), u"5405"_s);
}

// What the screen allows depends on two things: the status, and whether anything changed since the
// last Gravar. An open note offers either saving or transmission, not both at once.
TEST_F(CadNFe, TheControlsFollowTheStatusAndAfterF2AnOpenNoteOffersTransmission)
{
    struct Caso {
        const char *situacao;
        bool gravar, transmitir, imprimir, editavel;
    } casos[] = {
        {"1", true, false, false, true},  {"2", false, false, true, false}, {"4", false, false, false, false},
        {"7", false, true, true, false},  {"3", false, false, false, false},
    };
    fiscal::TfrmCadNFe t = novaNota();
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.situacao);
        t.cabecalho[u"SITUACAO"_s] = QString::fromLatin1(caso.situacao);
        // The status is read from the header in memory, so the loop can go through the cases
        // without saving.
        const fiscal::EstadoTela e = t.AjustaTela();
        EXPECT_EQ(e.gravar, caso.gravar);
        EXPECT_EQ(e.transmitir, caso.transmitir);
        EXPECT_EQ(e.imprimir, caso.imprimir);
        EXPECT_EQ(e.editavel, caso.editavel);
    }
    // The loop leaves the status at "3", which is not editable, so the note is reopened before it
    // is saved.
    t.cabecalho[u"SITUACAO"_s] = u"1"_s;
    ASSERT_TRUE(t.GravaCabecalho());
    fiscal::ItemNFe item = t.NovoItem(30, 1);
    t.GravaItem(item);
    ASSERT_TRUE(t.Gravar());
    EXPECT_FALSE(t.AjustaTela().gravar);
    EXPECT_TRUE(t.AjustaTela().transmitir);
    // Marks the header as changed, which withdraws the transmission offered after Gravar and asks
    // for a new save.
    t.HeaderAlterado();
    EXPECT_TRUE(t.AjustaTela().gravar);
    EXPECT_FALSE(t.AjustaTela().transmitir);
    // A changed item, like a changed header, asks for F2 again.
    ASSERT_TRUE(t.Gravar());
    t.AlteraQuantidade(item.CODIGO, 2);
    EXPECT_TRUE(t.AjustaTela().gravar);
    EXPECT_FALSE(t.AjustaTela().transmitir);
}

TEST_F(CadNFe, ANoteOfAnotherPurposeNeedsTheReferencedKeyWhichIsStoredAndReadBack)
{
    const QString chave = u"35260311222333000181550010000000991000000990"_s;
    fiscal::TfrmCadNFe t = novaNota();
    t.cabecalho[u"FINALIDADE"_s] = u"3"_s;
    ASSERT_TRUE(t.GravaCabecalho());
    fiscal::ItemNFe item = t.NovoItem(30, 1);
    t.GravaItem(item);
    dialogos->expectInformation(u"Informe a chave referenciada"_s);
    EXPECT_FALSE(t.Gravar());
    // A refused Gravar does not count as a save, so the note still asks for one.
    EXPECT_TRUE(t.AjustaTela().gravar);
    // The leading blanks are dropped before storing: the checks below find the bare key of 44
    // digits.
    t.GravaReferencia(u"  "_s + chave);
    const int codigo = t.codigoReferencia;
    EXPECT_GT(codigo, 0);
    t.GravaReferencia(chave); // the same row is updated
    EXPECT_EQ(t.codigoReferencia, codigo);
    EXPECT_EQ(t.Referencias(), QStringList{chave});
    EXPECT_TRUE(t.Gravar());
    const QStringList l = testsupport::isql(database().path(),
                                            u"select REFERENCIA from NFE_REFERENCIA where FK_NFE = %1;"_s.arg(t.codigoNota));
    EXPECT_EQ(l.last().trimmed(), chave);
    // A second object has nothing in memory, so the reference and its code can only come from the
    // database.
    fiscal::TfrmCadNFe aberta(*dados);
    aberta.Abre(t.codigoNota);
    EXPECT_EQ(aberta.codigoReferencia, codigo);
    EXPECT_EQ(aberta.referencia, chave);
    // A normal note needs none.
    fiscal::TfrmCadNFe normal = novaNota();
    ASSERT_TRUE(normal.GravaCabecalho());
    fiscal::ItemNFe outro = normal.NovoItem(31, 1);
    normal.GravaItem(outro);
    EXPECT_TRUE(normal.Gravar());
}

TEST_F(CadNFe, LeavingTheCarrierCopiesPlateStateAndRntcAndKeepsTheDirection)
{
    executa(u"insert into TRANSPORTADORA (CODIGO, NOME, PLACA, UFPLACA, RNTC, ATIVO, EMPRESA) "
            "values (5, 'TRANSPORTES RAPIDO', 'XYZ9A87', 'MG', '12345678', 'S', 1)"_s);
    // This carrier differs from the first in its plate too, which lets the test tell whether a
    // refused copy changed anything.
    executa(u"insert into TRANSPORTADORA (CODIGO, NOME, PLACA, UFPLACA, RNTC, ATIVO, EMPRESA) "
            "values (6, 'RNTC LONGO', 'AAA1111', 'RJ', '1234567890', 'S', 1)"_s);
    fiscal::TfrmCadNFe t = novaNota();
    // Direction and CFOP are set to inbound values before the carrier is left, so that a reset to
    // outbound defaults would show up below.
    t.cabecalho[u"MOVIMENTO"_s] = u"E"_s;
    t.cabecalho[u"CFOP"_s] = u"1102"_s;
    t.cabecalho[u"ID_TRANSPORTADOR"_s] = 5;
    t.cabecalho[u"TIPO_FRETE"_s] = 1;
    t.cabecalho[u"ESPECIE"_s] = u"CAIXA"_s;
    t.cabecalho[u"QVOL"_s] = 3;
    t.SaiTransportador();
    EXPECT_EQ(t.cabecalho.value(u"PLACA"_s).toString(), u"XYZ9A87"_s);
    EXPECT_EQ(t.cabecalho.value(u"UFPLACA"_s).toString(), u"MG"_s);
    EXPECT_EQ(t.cabecalho.value(u"RNTC"_s).toString(), u"12345678"_s);
    EXPECT_EQ(t.cabecalho.value(u"MOVIMENTO"_s).toString(), u"E"_s);
    EXPECT_EQ(t.cabecalho.value(u"CFOP"_s).toString(), u"1102"_s);
    ASSERT_TRUE(t.GravaCabecalho());
    const QStringList l = testsupport::isql(database().path(),
                                            u"select PLACA || '|' || UFPLACA || '|' || RNTC || '|' || TIPO_FRETE || '|' || ESPECIE "
                                            "|| '|' || QVOL from NFE_MASTER where CODIGO = %1;"_s.arg(t.codigoNota));
    EXPECT_EQ(l.last().trimmed(), u"XYZ9A87|MG|12345678|1|CAIXA|3"_s);
    // Ten characters do not fit the note's eight: refused, the copied plate kept.
    t.cabecalho[u"ID_TRANSPORTADOR"_s] = 6;
    // The length is checked before any field is taken over. Had the plate been copied first, the
    // header would now hold AAA1111.
    EXPECT_THROW(t.SaiTransportador(), base::Error);
    EXPECT_EQ(t.cabecalho.value(u"PLACA"_s).toString(), u"XYZ9A87"_s);
}

TEST_F(CadNFe, FuelCfopsOpenThePanelAndItsDataIsCheckedAndStored)
{
    // The cases lie on the edges of the fuel codes. 5652 to 5667 behaves as a range and 5668 is
    // out, but 7655 is refused between 7654 and 7667, so the codes starting with 7 cannot be
    // tested as one range.
    struct Caso {
        const char *cfop;
        bool combustivel;
    } casos[] = {{"5652", true}, {"5667", true}, {"5668", false}, {"6651", true}, {"6667", true}, {"7651", true},
                 {"7654", true}, {"7667", true}, {"7655", false}, {"5102", false}, {"", false}};
    for (const auto &caso : casos)
        EXPECT_EQ(fiscal::TfrmCadNFe::CfopCombustivel(QString::fromLatin1(caso.cfop)), caso.combustivel) << caso.cfop;
    fiscal::TfrmCadNFe t = novaNota();
    ASSERT_TRUE(t.GravaCabecalho());
    fiscal::ItemNFe item = t.NovoItem(30, 1);
    t.GravaItem(item);
    dialogos->expectInformation(u"código ANP"_s);
    // The code holds a letter and is shorter than the nine digits accepted below.
    EXPECT_FALSE(t.GravaCombustivel(item.CODIGO, u"32010A"_s, u"GASOLINA"_s, u"SP"_s));
    dialogos->expectInformation(u"UF de consumo"_s);
    EXPECT_FALSE(t.GravaCombustivel(item.CODIGO, u"320102001"_s, u"GASOLINA"_s, u"XX"_s));
    // Joining a null with text gives null in SQL, so coalesce is needed to see the empty columns.
    // The three dashes also prove that neither refused attempt stored part of its data.
    const QString sql = u"select coalesce(COD_PROD_ANP_COMB, '-') || '|' || coalesce(DESC_ANP_COMB, '-') || '|' || "
                        "coalesce(UF_CON_COMB, '-') from NFE_DETALHE where CODIGO = %1;"_s.arg(item.CODIGO);
    EXPECT_EQ(testsupport::isql(database().path(), sql).last().trimmed(), u"-|-|-"_s);
    EXPECT_TRUE(t.GravaCombustivel(item.CODIGO, u"320102001"_s, u"GASOLINA C COMUM"_s, u"SP"_s));
    EXPECT_EQ(testsupport::isql(database().path(), sql).last().trimmed(), u"320102001|GASOLINA C COMUM|SP"_s);
}

TEST_F(CadNFe, AUserWithoutProductRightsCannotOpenTheProductFromTheItem)
{
    fiscal::TfrmCadNFe t = novaNota();
    // The right is looked up at the moment of asking, so changing it after the editor was made
    // takes effect at once.
    dados->vLiberaProduto = false;
    dialogos->expectInformation(u"Usuário não tem permissão para alterar os dados cadastrais do produto!"_s);
    EXPECT_FALSE(t.PodeAlterarProduto());
    dados->vLiberaProduto = true;
    EXPECT_TRUE(t.PodeAlterarProduto());
}

TEST_F(CadNFe, TheCaptionSaysWhenTheCompanyIssuesInContingency)
{
    fiscal::TfrmCadNFe t = novaNota();
    EXPECT_EQ(t.Titulo(), u"Emissão de NFe"_s);
    // The caption is built from the stored setting on each call, which is why the same object
    // answers differently after this update.
    executa(u"update VENDAS_PARAMETROS set FORMAEMISSAO = 6 where EMPRESA = 1"_s);
    EXPECT_EQ(t.Titulo(), u"Emissão de NFe - EM CONTINGÊNCIA"_s);
}

namespace {

// A key as the user presses it: to the focused control of the window, or the window itself.
void tecla(QWidget *janela, int key, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    // Focus can be nowhere or in another window, for example after a modal screen has closed; the
    // key then goes to the window itself.
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == janela->window() ? foco : janela, Qt::Key(key), m);
}

// Presses `key` on the window and answers the modal screen it opens by closing it; the class of
// that screen ("" when none opened).
QString telaAberta(QWidget *janela, int key)
{
    QString classe;
    // Queued before the key is pressed, because a modal screen holds up the call until it closes.
    // The timer fires inside that screen's own event loop and closes it; without it the test would
    // hang.
    QTimer::singleShot(0, [&classe] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            classe = QString::fromLatin1(w->metaObject()->className());
            w->close();
        }
    });
    tecla(janela, key);
    // If no screen opened, the timer is still waiting. It runs here, while the variable it refers
    // to still exists.
    QApplication::processEvents();
    return classe;
}

} // namespace

TEST_F(CadNFe, WindowFollowsTheStatusDeletesWithCtrlDeleteAndOpensTheEditorsOfF8F9F10)
{
    executa(u"insert into TRANSPORTADORA (CODIGO, NOME, PLACA, UFPLACA, RNTC, ATIVO, EMPRESA) "
            "values (5, 'TRANSPORTES RAPIDO', 'XYZ9A87', 'MG', '12345678', 'S', 1)"_s);
    // F8 and F9 open the product and person editors, so both rights are granted before the window
    // is built.
    dados->vLiberaProduto = true;
    dados->vLiberaPessoa = true;
    fiscal::TfrmCadNFe t = novaNota();
    fiscalui::CadNFeForm f(*dados, t);
    f.show();
    QApplication::processEvents();
    EXPECT_TRUE(f.btnProdutos->isVisible());
    EXPECT_TRUE(f.btnPessoas->isVisible());
    // A company of the normal regime (CRT 3) sees CST, not CSOSN.
    EXPECT_EQ(f.gridItens->model()->headerData(f.gridItens->horizontalHeader()->logicalIndex(4), Qt::Horizontal).toString(), u"CST"_s);
    for (const char *produto : {"30", "31"}) {
        f.edtProduto->setText(QString::fromLatin1(produto));
        f.btnIncluir->click();
    }
    ASSERT_EQ(t.Itens().size(), 2u);
    EXPECT_FALSE(f.pnlCombustivel->isVisible());

    // The carrier code copies its plate; the tab shows it.
    f.pgRodape->setCurrentWidget(f.edtTransportador->parentWidget());
    f.edtTransportador->setText(u"5"_s);
    // Setting the text from code does not emit editingFinished, so the signal is sent by hand to
    // start the copy of the carrier's data.
    emit f.edtTransportador->editingFinished();
    EXPECT_EQ(f.edtPlaca->text(), u"XYZ9A87"_s);
    EXPECT_EQ(f.edtUfPlaca->text(), u"MG"_s);
    EXPECT_EQ(f.lblTransportador->text(), u"TRANSPORTES RAPIDO"_s);
    testsupport::screenshot(&f, u"fiscal-CadNFe-transportadora"_s);

    // A fuel CFOP opens the panel; OK stores the ANP data and hides it.
    f.edtCfop->setText(u"5656"_s);
    f.edtProduto->setText(u"32"_s);
    // 5656 is a fuel code and the company does not take the CFOP from the product, so the new item
    // gets it from the header field and opens the panel.
    f.btnIncluir->click();
    ASSERT_TRUE(f.pnlCombustivel->isVisible());
    // Typed key by key, so the field's own input checks apply as they do for a user.
    QTest::keyClicks(f.edtCodAnp, u"320102001"_s);
    f.edtDescAnp->setText(u"GASOLINA C COMUM"_s);
    f.cbUfCombustivel->setCurrentText(u"SP"_s);
    testsupport::screenshot(&f, u"fiscal-CadNFe-combustivel"_s);
    f.btnOkCombustivel->click();
    EXPECT_FALSE(f.pnlCombustivel->isVisible());
    // The fuel item is the third one added, so its row is found by position; the window does not
    // hand its code to the test.
    EXPECT_EQ(testsupport::isql(database().path(),
                                u"select COD_PROD_ANP_COMB || '|' || UF_CON_COMB from NFE_DETALHE where FKNFE = %1 and ITEM = 3;"_s
                                    .arg(t.codigoNota))
                  .last()
                  .trimmed(),
              u"320102001|SP"_s);

    // Ctrl+Delete asks first; No keeps the item, Yes deletes it.
    f.gridItens->setFocus();
    // Row 1 is the second item, product 31. Once it is deleted, product 32 moves up into its
    // place.
    f.gridItens->setCurrentIndex(f.gridItens->model()->index(1, 0));
    dialogos->expectQuestion(false, u"Tem certeza que Excluir Item?"_s);
    tecla(&f, Qt::Key_Delete, Qt::ControlModifier);
    // The row stays selected after a No, so the second Ctrl+Delete below asks about the same item.
    EXPECT_EQ(t.Itens().size(), 3u);
    dialogos->expectQuestion(true, u"Tem certeza que Excluir Item?"_s);
    tecla(&f, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(t.Itens().size(), 2u) << dialogos->texts().join(u" / "_s).toStdString();
    EXPECT_EQ(t.Itens()[1].ID_PRODUTO, 32);

    EXPECT_EQ(telaAberta(&f, Qt::Key_F8), u"registryui::CadProdutoForm"_s);
    EXPECT_EQ(telaAberta(&f, Qt::Key_F9), u"registryui::CadPessoaForm"_s);
    EXPECT_EQ(telaAberta(&f, Qt::Key_F10), u"registryui::CadTranspForm"_s);
    EXPECT_TRUE(f.btnPessoas->isEnabled());
    EXPECT_TRUE(f.btnTransp->isEnabled());
    // The item double click opens the item's product; without the right it only says why.
    const QModelIndex primeiro = f.gridItens->model()->index(0, 0);
    f.gridItens->setCurrentIndex(primeiro);
    QString editor;
    // Same arrangement as in telaAberta: the closing has to be queued before the double click,
    // whose signal returns only when the editor is closed.
    QTimer::singleShot(0, [&editor] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            editor = w->windowTitle();
            w->close();
        }
    });
    emit f.gridItens->doubleClicked(primeiro);
    EXPECT_EQ(editor, u"Cadastro de Produtos"_s);
    dados->vLiberaProduto = false;
    dialogos->expectInformation(u"Usuário não tem permissão para alterar os dados cadastrais do produto!"_s);
    // No timer is queued this time, because the missing right has to stop the product editor from
    // opening at all.
    emit f.gridItens->doubleClicked(primeiro);

    // After F2 the open note is saved: F2 off until the header changes.
    tecla(&f, Qt::Key_F2);
    EXPECT_FALSE(f.btnGravar->isEnabled());
    // Saved is not closed: the header stays editable, and a change there turns F2 on again.
    EXPECT_TRUE(f.pnlCabecalho->isEnabled());

    // A note in status "2" opens read-only.
    executa(u"update NFE_MASTER set SITUACAO = '2' where CODIGO = :c"_s, {{u"c"_s, t.codigoNota}});
    // The status was changed directly in the table, so the note is reloaded first and atualiza
    // then brings the controls in line with it.
    t.Abre(t.codigoNota);
    f.atualiza();
    EXPECT_FALSE(f.btnGravar->isEnabled());
    EXPECT_FALSE(f.pnlCabecalho->isEnabled());
    EXPECT_FALSE(f.btnGerar->isEnabled());
    EXPECT_FALSE(f.btnIncluir->isEnabled());
    EXPECT_FALSE(f.edtTransportador->isEnabled());
    // Simples Nacional (CRT 1) shows CSOSN instead.
    executa(u"update EMPRESA set CRT = 1 where CODIGO = 1"_s);
    // The company's regime is read again on refresh, so the column title changes without
    // rebuilding the window.
    f.atualiza();
    // The fifth column is looked up by its place on screen, since sections of a header can be
    // moved away from their model order.
    EXPECT_EQ(f.gridItens->model()->headerData(f.gridItens->horizontalHeader()->logicalIndex(4), Qt::Horizontal).toString(), u"CSOSN"_s);
}
