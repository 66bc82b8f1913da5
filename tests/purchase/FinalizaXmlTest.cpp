// "Finalizar" of the import: links, purchase and items with their stock in one unit, then the
// editor; an open purchase of the same note is finalised again, a cancelled one never.
#include "CompraFixture.h"

#include "core/Dados.h"

namespace purchasetest {
namespace {

using FinalizaXml = CompraTest;

// Takes a supplier's note through the last step of its import and checks the purchase, items,
// product links and stock it leaves. A test imports the note, links its lines with vinculaTodos
// and calls cxFinalizarClick, which returns the purchase id, or 0 when a check refuses. The notes
// made here all carry number 5521, so importing a second one meets the purchase of the first.
// Staging rows changed by SQL need a FormShow before the next attempt.
NotaFornecedor nota(int itens)
{
    NotaFornecedor n;
    n.numero = 5521;
    n.itens.clear();
    for (int i = 1; i <= itens; ++i)
        n.itens << itemNota(QStringLiteral("F%1").arg(i), QStringLiteral("60.0000"), QStringLiteral("2.0000"), QStringLiteral("120.00"));
    return n;
}

TEST_F(FinalizaXml, WritesPurchaseItemsLinksAndStockThenOpensTheEditor)
{
    const NotaFornecedor n = nota(2);
    importa(arquivo(n, QStringLiteral("nota.xml")));
    dialogos->expectInformation(QStringLiteral("Existem produtos sem vincular!"));
    // An unlinked line stops the whole step: the result is 0 and no purchase id is given out.
    EXPECT_EQ(tela->cxFinalizarClick(*estoque), 0);
    vinculaTodos(1);
    int aberto = 0;
    // Stands in for opening the editor and keeps the id it was asked to show.
    tela->mostraEditor = [&](int id) { aberto = id; };
    const int id = tela->cxFinalizarClick(*estoque);
    ASSERT_GT(id, 0);
    EXPECT_EQ(aberto, id);
    // The total is two lines of 60 x 2.00, 240. The status is "A": the purchase is still open.
    EXPECT_EQ(isql(QStringLiteral("select STATUS, LEUXML, AJUSTA_PC, NR_NOTA, MODELO, CHAVE, TOTAL, DTENTRADA from COMPRA;")),
              QStringList({QStringLiteral("A S N 5521 55 %1 240.000000 2026-09-15").arg(chave(n))}));
    EXPECT_EQ(isql(QStringLiteral("select ITEM, FK_PRODUTO, FK_PRODUTO_FORN, QTD, VL_UNITARIO, VL_ITEM, CFOP, SITUACAO from COMPRA_ITENS order by ITEM;")),
              QStringList({QStringLiteral("1 1 F1 60.000000 2.000000 120.000000 1102 A"), QStringLiteral("2 2 F2 60.000000 2.000000 120.000000 1102 A")}));
    // The stock has already moved although the purchase is open, which is why finalising again
    // must first take it back.
    EXPECT_EQ(qtdAtual(1), Currency(60));
    EXPECT_EQ(qtdAtual(2), Currency(60));
    // One link per line is stored for the supplier, F1 and F2.
    EXPECT_EQ(umValor(QStringLiteral("select count(*) from XMLPRODUTO where ID_FORNECEDOR = %1;").arg(umValor(QStringLiteral("select FORNECEDOR from COMPRA;")))),
              QStringLiteral("2"));
    // The editor on it: a purchase read from a note keeps the note's totals.
    ASSERT_TRUE(editor->Abre(id, purchase::TfrmCadCompra::Modo::Alterar));
    EXPECT_TRUE(editor->compra.LEUXML);
    EXPECT_FALSE(editor->cabecalhoEditavel());
}

// A staging written by another program may leave amounts empty: the purchase takes them as 0.
TEST_F(FinalizaXml, EmptyStagedAmountsBecomeZero)
{
    importa(arquivo(nota(1), QStringLiteral("nota.xml")));
    vinculaTodos(1);
    executa(QStringLiteral("update XML_MASTER set FRETE = null, SEGURO = null, DESCONTO = null, DATA_EMISSAO_NF = null"));
    executa(QStringLiteral("update XML_DETAIL set DESCONTO = null, FRETE = null, VL_IPI = null, CST_ICMS = null"));
    // Loads the emptied amounts into the screen, which had read the staging before the updates.
    tela->FormShow();
    const int id = tela->cxFinalizarClick(*estoque);
    ASSERT_GT(id, 0);
    // In SQL a null operand makes the whole concatenation null, so this text also proves that none
    // of the columns is null. The missing issue date became 2026-09-15.
    EXPECT_EQ(umValor(QStringLiteral("select FRETE || ' ' || SEGURO || ' ' || DESCONTO || ' ' || DTEMISSAO from COMPRA;")),
              QStringLiteral("0.000000 0.000000 0.000000 2026-09-15"));
    EXPECT_EQ(umValor(QStringLiteral("select DESCONTO || ' ' || FRETE1 || ' ' || VL_IPI || ' ' || CST_ICM from COMPRA_ITENS;")),
              QStringLiteral("0.000000 0.000000 0.000000 ..."));
    // Again over the open purchase: the update takes the same zeros.
    EXPECT_EQ(tela->cxFinalizarClick(*estoque), id);
}

TEST_F(FinalizaXml, TheChecksComeFirst)
{
    importa(arquivo(nota(1), QStringLiteral("nota.xml")));
    vinculaTodos(1);
    // The lines are linked by now, so the blank CFOP is what is left to refuse.
    executa(QStringLiteral("update XML_MASTER set CFOP = '' where CODIGO = 1"));
    tela->FormShow();
    dialogos->expectInformation(QStringLiteral("Informe o CFOP de Entrada!"));
    EXPECT_EQ(tela->cxFinalizarClick(*estoque), 0);
    executa(QStringLiteral("update XML_MASTER set CFOP = '1102' where CODIGO = 1"));
    tela->FormShow();
    const int id = tela->cxFinalizarClick(*estoque);
    // Closing the purchase changes the outcome for the same note: an open one would be written
    // over, a closed one is refused.
    executa(QStringLiteral("update COMPRA set STATUS = 'F' where ID = :I"), {{"I", id}});
    dialogos->expectInformation(QStringLiteral("Já existe nota cadastrada com este Número!"));
    EXPECT_EQ(tela->cxFinalizarClick(*estoque), 0);
    // The refused attempt added no second purchase.
    EXPECT_EQ(umValor(QStringLiteral("select count(*) from COMPRA;")), QStringLiteral("1"));
}

TEST_F(FinalizaXml, AnOpenPurchaseOfFiveTakesBackItsStockAndEndsWithThree)
{
    importa(arquivo(nota(5), QStringLiteral("cinco.xml")));
    vinculaTodos(1);
    const int id = tela->cxFinalizarClick(*estoque);
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(qtdAtual(p), Currency(60));
    importa(arquivo(nota(3), QStringLiteral("tres.xml")));
    vinculaTodos(1);
    // The note of three lines has the number of the note of five, so it lands on the same purchase
    // and returns the same id.
    EXPECT_EQ(tela->cxFinalizarClick(*estoque), id);
    EXPECT_EQ(umValor(QStringLiteral("select count(*) from COMPRA_ITENS where FK_COMPRA = %1;").arg(id)), QStringLiteral("3"));
    EXPECT_EQ(umValor(QStringLiteral("select count(*) from COMPRA;")), QStringLiteral("1"));
    // Each of these went 60 - 60 + 60. Without taking the first entry back they would stand at
    // 120.
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(qtdAtual(p), Currency(60)) << p;
    // Products 4 and 5 are not in the second note: their 60 is taken back and nothing replaces it.
    EXPECT_EQ(qtdAtual(4), Currency(0));
    EXPECT_EQ(qtdAtual(5), Currency(0));
}

TEST_F(FinalizaXml, ACancelledPurchaseIsNotReused)
{
    importa(arquivo(nota(1), QStringLiteral("nota.xml")));
    vinculaTodos(1);
    const int primeira = tela->cxFinalizarClick(*estoque);
    // Cancelled through the list: its stock given back.
    lista->dtInicio = QDate(2000, 1, 1); // whatever day the note was issued
    lista->FormShow();
    // The cancel works on the list's current row, so the purchase is located first.
    ASSERT_TRUE(lista->qryLista.locate(QStringLiteral("ID"), primeira));
    dialogos->expectQuestion(true, QStringLiteral("CANCELAR COMPRA"));
    dialogos->expectInformation(QStringLiteral("Compra Cancelada com Sucesso!"));
    lista->cxCancelarClick();
    EXPECT_EQ(qtdAtual(1), Currency(0));
    // The staging is still there after the cancel, so the same note can be finalised once more and
    // gets a new purchase.
    const int segunda = tela->cxFinalizarClick(*estoque);
    EXPECT_NE(segunda, primeira);
    // The cancelled purchase keeps its item and its status "C"; the new one is open with an item
    // of its own.
    EXPECT_EQ(isql(QStringLiteral("select ID, STATUS, (select count(*) from COMPRA_ITENS i where i.FK_COMPRA = c.ID) from COMPRA c order by ID;")),
              QStringList({QStringLiteral("%1 C 1").arg(primeira), QStringLiteral("%1 A 1").arg(segunda)}));
    // The 60 come from the second purchase alone, as the cancel had brought the stock to 0.
    EXPECT_EQ(qtdAtual(1), Currency(60));
}

TEST_F(FinalizaXml, AVariantOfTheNoteMovesOnlyForAProductWithVariants)
{
    executa(QStringLiteral("update PRODUTO set GRADE = 'S' where CODIGO = 1"));
    executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD) values (11, 1, 'P', 0)"));
    executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD) values (21, 2, 'P', 0)"));
    importa(arquivo(nota(2), QStringLiteral("nota.xml")));
    vinculaTodos(1);
    // Points each line at a variant by formula: product 1 gets 1 * 10 + 1 = 11, product 2 gets 21.
    executa(QStringLiteral("update XML_DETAIL set FK_GRADE_PRODUTO = ID_PRODUTO_LOC * 10 + 1"));
    tela->FormShow();
    ASSERT_GT(tela->cxFinalizarClick(*estoque), 0);
    // Both lines name a variant, but GRADE was set to "S" for product 1 alone, so 11 receives the
    // 60 and 21 stays at 0.
    EXPECT_EQ(grade(11), Currency(60));
    EXPECT_EQ(grade(21), Currency(0));
}

} // namespace
} // namespace purchasetest
