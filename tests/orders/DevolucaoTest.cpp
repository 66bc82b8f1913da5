// The sale return editor on sales finished through the sale screens, checked with isql-fb: the
// import of what can still be returned, the quantity rule, QTD_DEVOLVIDA written only when a
// return is finalised, the three kinds of finalising (instalments lowered, cash given back with
// earlier refunds counted, exchange), kits giving their components back, and a failure half-way
// leaving nothing behind.
#include "VendasFixture.h"

#include "orders/CadDevolucao.h"
#include "orders/Devolucao.h"
#include "orders/TrocaPDV.h"

#include "core/CamposDataset.h"
#include "support/Consultas.h"

#include <gtest/gtest.h>

using namespace orderstest;
using orders::TfrmCadDevolucao;

namespace {

// Starts from real finished sales, so stock is already lowered when a return begins: products 11
// and 12 start at 20, product 14 at 10. Sale lines are addressed by ITEM, their position in the
// sale, and return lines by their own CODIGO, which linha() looks up. Most results are read back
// with isql-fb, a connection of its own that sees committed data only.
class Devolucao : public VendasTest {
protected:
    // The Part's sale: CAMISETA 2 x 10,00 and BERMUDA 1 x 15,00, paid 35,00 in cash.
    int vendaExemplo() { return vendaFinalizada({{11, "2"}, {12, "1"}}, {{Dinheiro, "35"}}); }
    // The return line of sale line `item` (its ITEM in the sale).
    int linha(TfrmCadDevolucao &e, int item)
    {
        // Gives the CODIGO that gravaLinha expects, or 0 when the return has no such item. The
        // search moves the cursor of qryItens, so it must not be mixed with a walk over the same
        // lines.
        for (e.qryItens.first(); !e.qryItens.eof(); e.qryItens.next())
            if (core::campo(e.qryItens, "ITEM").asInteger() == item)
                return int(core::campo(e.qryItens, "CODIGO").asInteger());
        return 0;
    }
    // A line never returned may hold null, which is read as 0, and the cast fixes three decimals.
    // The tests can therefore compare with texts such as "0.000" and "2.000".
    QString devolvida(int venda, int item)
    {
        return isqlValor(QStringLiteral("select coalesce(cast(QTD_DEVOLVIDA as numeric(18,3)), 0) from VENDAS_DETALHE where FKVENDA = %1 "
                                        "and ITEM = %2").arg(venda).arg(item));
    }
    // The sale's instalments in code order, "VALOR:VL_RESTANTE:DESCONTO:SITUACAO" each, read by isql-fb.
    QString parcelas(int venda, bool comCodigo = false)
    {
        // Takes the codes from the program's connection and then reads each instalment through
        // isql-fb. DESCONTO needs the coalesce because one null would turn the whole joined text
        // into null. An open instalment of 40 reads "40.00:40.00:0.00:A", and instalments are
        // separated by a slash.
        QStringList p;
        for (const QVariantList &r : testsupport::linhas(dados->Conexao, QStringLiteral("select CODIGO from CRECEBER where FK_VENDA = :V order by CODIGO"),
                                                         {{"V", venda}}))
            p << (comCodigo ? r[0].toString() + u':' : QString()) +
                     isqlValor(QStringLiteral("select cast(VALOR as numeric(18,2)) || ':' || cast(VL_RESTANTE as numeric(18,2)) || ':' || "
                                              "cast(coalesce(DESCONTO, 0) as numeric(18,2)) || ':' || SITUACAO from CRECEBER where CODIGO = %1")
                                  .arg(r[0].toInt()));
        return p.join(u'/');
    }
    // A return of `venda` with these quantities per sale item, finalised as `tipo`.
    void finaliza(TfrmCadDevolucao &e, const QString &tipo)
    {
        // The answer is queued before Finalizar because the question is asked inside it. This
        // helper fits finalisings that raise no further dialog; tests expecting a refusal queue
        // their dialogs themselves, in the order they appear.
        e.tipo = tipo;
        dialogos->expectQuestion(true, QStringLiteral("Tem certeza que FINALIZAR DEVOLUÇÃO?"));
        e.Finalizar();
    }
};

TEST_F(Devolucao, Import_OffersWhatTheSaleCanStillReturn_QuantityAboveItRefused_QtdDevolvidaOnlyAtFinalising)
{
    const int venda = vendaExemplo();
    // 20 in stock less the 2 sold; the return has to start from this figure.
    ASSERT_EQ(saldo(11), Currency(18));
    TfrmCadDevolucao e(*dados, *estoque);
    e.novo();
    e.edtVenda = QString::number(venda);
    e.btnImportarClick();
    ASSERT_EQ(e.qryItens.recordCount(), 2);
    EXPECT_EQ(e.cliente, QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(e.vendedor, QStringLiteral("VENDEDOR PADRAO"));
    // The import fills QTD_VENDIDA with what can still be returned and leaves QTD at 0, so nothing
    // counts as returned until the user enters a quantity.
    e.qryItens.first();
    EXPECT_EQ(core::campo(e.qryItens, "QTD_VENDIDA").asCurrency(), Currency(2));
    EXPECT_EQ(core::campo(e.qryItens, "PRECO").asCurrency(), Currency(10));
    EXPECT_EQ(core::campo(e.qryItens, "QTD").asCurrency(), Currency());
    e.qryItens.next();
    EXPECT_EQ(core::campo(e.qryItens, "QTD_VENDIDA").asCurrency(), Currency(1));
    EXPECT_EQ(core::campo(e.qryItens, "PRECO").asCurrency(), Currency(15));

    const int a = linha(e, 1);
    // 3 is more than the 2 sold. The refusal comes when the line is saved, not at finalising, and
    // the stored quantity stays 0.
    dialogos->expectError(QStringLiteral("Quantidade Devolvida não pode ser maior que Quantidade"));
    EXPECT_FALSE(e.gravaLinha(a, Currency(3), Currency(10)));
    EXPECT_EQ(isqlValor(QStringLiteral("select cast(QTD as numeric(18,3)) from DEVOLUCAO_DETALHE where CODIGO = %1").arg(a)), "0.000");
    ASSERT_TRUE(e.gravaLinha(a, Currency(1), Currency(10)));
    // Saving a line brings the total up to date on the screen and in DEVOLUCAO_MASTER alike: 1 x
    // 10,00, the second line still adding nothing.
    EXPECT_EQ(e.total, Currency(10));
    EXPECT_EQ(isqlValor(QStringLiteral("select TOTAL from DEVOLUCAO_MASTER where CODIGO = %1").arg(e.codigo)), "10.00");
    // An open return reserves nothing: the sale line counts no returned unit yet.
    EXPECT_EQ(devolvida(venda, 1), "0.000");
    finaliza(e, orders::kTrocaMercadoria);
    EXPECT_TRUE(e.fechar);
    EXPECT_EQ(devolvida(venda, 1), "1.000");
    EXPECT_EQ(devolvida(venda, 2), "0.000");
    // 18 after the sale plus the 1 returned.
    EXPECT_EQ(saldo(11), Currency(19));
    EXPECT_EQ(saldo(12), Currency(19)) << "a line left at 0 moves nothing";
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from DEVOLUCAO_DETALHE where FK_DEVOLUCAO = %1").arg(e.codigo)), "1")
        << "the line left at 0 is deleted";
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO || TIPO_DEVOLUCAO from DEVOLUCAO_MASTER where CODIGO = %1").arg(e.codigo)),
              "FTROCA MERCADORIA");

    // A second return of the same sale offers what is left.
    TfrmCadDevolucao f(*dados, *estoque);
    f.novo();
    f.ImportarVenda(venda);
    ASSERT_EQ(f.qryItens.recordCount(), 2);
    f.qryItens.first();
    // Item 1 was sold twice and returned once, so 2 - 1 = 1 is left. Item 2 still offers its 1,
    // because its line at 0 was dropped from the first return.
    EXPECT_EQ(core::campo(f.qryItens, "QTD_VENDIDA").asCurrency(), Currency(1));
    f.qryItens.next();
    EXPECT_EQ(core::campo(f.qryItens, "QTD_VENDIDA").asCurrency(), Currency(1));
}

TEST_F(Devolucao, Import_Refusals)
{
    const int venda = vendaExemplo();
    // Leaves a sale open at the counter, so that a sale which exists but is not finished is among
    // the refused numbers. The screen is closed again before the return editor is used.
    tela(0); // the next sale, left open at the counter
    const int aberta = pdv->vendaAtual();
    pdv.reset();
    TfrmCadDevolucao e(*dados, *estoque);
    e.novo();
    dialogos->expectInformation(QStringLiteral("Digite o número da venda"));
    e.btnImportarClick();
    // An open sale, a number that does not exist and a text that is no number all end in the same
    // message, so a bad number must not raise a conversion error.
    for (const QString &v : {QString::number(aberta), QStringLiteral("999"), QStringLiteral("ABC")}) {
        SCOPED_TRACE(v.toStdString());
        e.edtVenda = v;
        dialogos->expectInformation(QStringLiteral("Venda não encontrada ou não está  Finalizada!"));
        e.btnImportarClick();
    }
    // Marks each line as fully returned, which leaves 2 - 2 and 1 - 1, and so nothing to offer.
    executa(QStringLiteral("update VENDAS_DETALHE set QTD_DEVOLVIDA = QTD where FKVENDA = :V"), {{"V", venda}});
    dialogos->expectInformation(QStringLiteral("Venda já foi devolvida integralmente!"));
    e.ImportarVenda(venda);
    // novo() was called at the start, so the count also shows that a new return is not stored
    // before an import succeeds.
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from DEVOLUCAO_MASTER")), "0") << "a refused import writes nothing";
}

// Two open returns of the same line cannot both be finalised beyond what was sold.
TEST_F(Devolucao, TwoOpenReturnsOfOneLine_TheSecondFinalisingIsRefusedAndWritesNothing)
{
    const int venda = vendaExemplo();
    TfrmCadDevolucao e(*dados, *estoque), f(*dados, *estoque);
    // Both returns take the full 2 units while neither is finalised. The second gravaLinha is
    // accepted because open returns do not count against each other, so the limit has to be
    // checked again at finalising.
    for (TfrmCadDevolucao *d : {&e, &f}) {
        d->novo();
        d->ImportarVenda(venda);
        ASSERT_TRUE(d->gravaLinha(linha(*d, 1), Currency(2), Currency(10)));
    }
    finaliza(e, orders::kTrocaMercadoria);
    // The first finalising used up both units, so this one throws. Stock stays at 18 + 2 = 20
    // instead of 22, QTD_DEVOLVIDA at 2 instead of 4, and the second return stays open.
    EXPECT_ANY_THROW(finaliza(f, orders::kTrocaMercadoria));
    EXPECT_EQ(saldo(11), Currency(20));
    EXPECT_EQ(devolvida(venda, 1), "2.000");
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from DEVOLUCAO_MASTER where CODIGO = %1").arg(f.codigo)), "A");
}

TEST_F(Devolucao, EstornaParcela_Partial_LatestInstalmentDeletedNextOneLowered)
{
    // 100,00 in three instalments of 40, 30 and 30 (the highest code last).
    const int venda = vendaFinalizada({{14, "2"}}, {{Crediario, "100"}}, parcelasDe({"40", "30", "30"}));
    ASSERT_EQ(parcelas(venda), "40.00:40.00:0.00:A/30.00:30.00:0.00:A/30.00:30.00:0.00:A");
    TfrmCadDevolucao e(*dados, *estoque);
    e.novo();
    e.ImportarVenda(venda);
    // One of two units at 50,00, so 50,00 has to be taken off the receivables.
    ASSERT_TRUE(e.gravaLinha(linha(e, 1), Currency(1), Currency(50)));
    // The credit starts at the latest instalment: 50 removes the last one of 30, and the remaining
    // 20 lower the second from 30 to 10. The first, of 40, is not reached.
    finaliza(e, orders::kEstornaParcela);
    // The credit lowers VALOR: a later recomputation from the settlements keeps it.
    EXPECT_EQ(parcelas(venda), "40.00:40.00:0.00:A/10.00:10.00:0.00:A");
    EXPECT_EQ(saldo(14), Currency(9));
}

TEST_F(Devolucao, EstornaParcela_PartlyReceivedInstalmentIsLoweredNeverDeleted_FullReturnLeavesItPaid)
{
    const int venda = vendaFinalizada({{14, "2"}}, {{Crediario, "100"}}, parcelasDe({"50", "50"}));
    // Instalments are told apart by code, the highest being the latest and so the first one the
    // credit reaches.
    const int ultima = isqlValor(QStringLiteral("select max(CODIGO) from CRECEBER where FK_VENDA = %1").arg(venda)).toInt();
    // 20,00 of the latest instalment was received (its settlement row stands for it).
    executa(QStringLiteral("update CRECEBER set VRECEBIDO = 20, VL_RESTANTE = 30, SITUACAO = 'P' where CODIGO = :C"), {{"C", ultima}});
    // Without this row the instalment would look received only by its own columns. The last check
    // expects the row to survive the return.
    executa(QStringLiteral("insert into CRRECEBIMENTO (CODIGO, FKRECEBER, VALOR_PARCELA) values (1, :C, 20)"), {{"C", ultima}});
    TfrmCadDevolucao e(*dados, *estoque);
    e.novo();
    e.ImportarVenda(venda);
    ASSERT_TRUE(e.gravaLinha(linha(e, 1), Currency(2), Currency(50)));
    finaliza(e, orders::kEstornaParcela);
    // The full 100,00 is returned, but only 80,00 is still owed. The latest instalment loses its
    // open 30, going from 50 to 20 with nothing left to pay and state T, and the other 50 is
    // deleted. The code is included in the text to prove which of the two remains.
    EXPECT_EQ(parcelas(venda, true), QStringLiteral("%1:20.00:0.00:0.00:T").arg(ultima))
        << "the unreceived instalment goes, the received one is left paid";
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from CRRECEBIMENTO where FKRECEBER = %1").arg(ultima)), "1");
}

TEST_F(Devolucao, EstornaParcela_SaleWithoutReceivablesRefused)
{
    const int venda = vendaExemplo();
    TfrmCadDevolucao e(*dados, *estoque);
    e.novo();
    e.ImportarVenda(venda);
    ASSERT_TRUE(e.gravaLinha(linha(e, 1), Currency(1), Currency(10)));
    // The example sale was paid in cash, so it has no instalments to lower. The dialogs are queued
    // here and not through finaliza(), since the refusal follows the question.
    e.tipo = orders::kEstornaParcela;
    dialogos->expectQuestion(true, QStringLiteral("FINALIZAR"));
    dialogos->expectInformation(QStringLiteral("Não existe Lançamento em Contas a Receber p/ esta Venda!"));
    e.Finalizar();
    // The refusal leaves the stock as the sale left it, 20 - 2, and the return open for another
    // choice of tipo.
    EXPECT_EQ(saldo(11), Currency(18));
    EXPECT_EQ(e.situacao, QStringLiteral("A"));
}

TEST_F(Devolucao, DevolveDinheiro_AboveTheCashPaidRefused_RefundRow_EarlierRefundsCount)
{
    // 100,00: 50,00 in cash, 50,00 by debit card.
    const int venda = vendaFinalizada({{14, "2"}}, {{Dinheiro, "50"}, {Debito, "50"}});
    TfrmCadDevolucao e(*dados, *estoque);
    e.novo();
    e.ImportarVenda(venda);
    // 2 x 50,00 makes 100,00, twice the cash part of the sale; the debit card half cannot be given
    // back as cash.
    ASSERT_TRUE(e.gravaLinha(linha(e, 1), Currency(2), Currency(50)));
    e.tipo = orders::kDevolveDinheiro;
    dialogos->expectQuestion(true, QStringLiteral("FINALIZAR"));
    dialogos->expectError(QStringLiteral("Valor devolvido maior do que o valor pago em dinheiro R$50,00"));
    e.Finalizar();
    // Pins the end of the message, so the limit shown is the cash of 50,00 and not the total of
    // the sale.
    EXPECT_TRUE(dialogos->texts().last().endsWith(QStringLiteral("R$50,00")));
    EXPECT_EQ(saldo(14), Currency(8)) << "nothing written, stock unchanged";
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from CAIXA where TIPO_MOVIMENTO = 'DE'")), "0");

    // The refused return stays usable: lowering the same line to 1 unit brings it to 50,00,
    // exactly the limit, which is allowed.
    ASSERT_TRUE(e.gravaLinha(linha(e, 1), Currency(1), Currency(50)));
    finaliza(e, orders::kDevolveDinheiro);
    // Reads the refund as one text to pin the row as a whole: 50.00 going out and nothing coming
    // in, the sale's number in both DOC and HISTORICO, and the link to the return in FK_DEVOLUCAO.
    EXPECT_EQ(isqlValor(QStringLiteral("select DOC || '|' || HISTORICO || '|' || cast(SAIDA as numeric(18,2)) || '|' || ENTRADA || '|' || FKPLANO "
                                       "|| '|' || FKCONTA || '|' || FPG || '|' || FK_DEVOLUCAO || '|' || ID_USUARIO || '|' || EMISSAO from CAIXA "
                                       "where TIPO_MOVIMENTO = 'DE'")),
              QStringLiteral("%1|DEVOLUÇÃO DA VENDA Nº%1|50.00|0.00|9|1|1|%2|1|2026-12-18").arg(venda).arg(e.codigo));
    EXPECT_EQ(saldo(14), Currency(9));

    // The second towel: the cash of the sale was given back already.
    TfrmCadDevolucao f(*dados, *estoque);
    f.novo();
    f.ImportarVenda(venda);
    ASSERT_TRUE(f.gravaLinha(linha(f, 1), Currency(1), Currency(50)));
    // The limit is the cash paid less earlier refunds of the same sale: 50 - 50 = 0. One unit is
    // still returnable as goods, so only the money check can refuse this.
    f.tipo = orders::kDevolveDinheiro;
    dialogos->expectQuestion(true, QStringLiteral("FINALIZAR"));
    dialogos->expectError(QStringLiteral("Valor devolvido maior do que o valor pago em dinheiro R$0,00"));
    f.Finalizar();
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from CAIXA where TIPO_MOVIMENTO = 'DE'")), "1");
}

TEST_F(Devolucao, Kit_ComponentsComeBackNotTheKit)
{
    const int venda = vendaFinalizada({{13, "2"}}, {{Dinheiro, "50"}});
    // Selling 2 kits takes 2 of each component, 20 - 2 = 18, so each kit holds one CAMISETA and
    // one BERMUDA. Returning one kit must bring both to 19.
    ASSERT_EQ(saldo(11), Currency(18));
    ASSERT_EQ(saldo(12), Currency(18));
    TfrmCadDevolucao e(*dados, *estoque);
    e.novo();
    e.ImportarVenda(venda);
    ASSERT_TRUE(e.gravaLinha(linha(e, 1), Currency(1), Currency(25)));
    finaliza(e, orders::kTrocaMercadoria);
    EXPECT_EQ(saldo(11), Currency(19));
    EXPECT_EQ(saldo(12), Currency(19));
    EXPECT_EQ(saldo(13), Currency()) << "a kit's own stock never moves";
}

// The money step fails after the stock came back: the whole finalising is undone.
TEST_F(Devolucao, FailureHalfWay_LeavesNothing_AndAFinalisingAgainWorksOnce)
{
    const int venda = vendaFinalizada({{14, "1"}}, {{Dinheiro, "50"}});
    TfrmCadDevolucao e(*dados, *estoque);
    e.novo();
    e.ImportarVenda(venda);
    ASSERT_TRUE(e.gravaLinha(linha(e, 1), Currency(1), Currency(50)));
    // Makes the database itself reject the refund row, and only that row, so the earlier steps of
    // the finalising run as usual. The exception is created before the trigger that names it, and
    // dropped after it for the same reason.
    executa(QStringLiteral("create exception E_TESTE 'caixa bloqueado'"));
    executa(QStringLiteral("create trigger T_TESTE for CAIXA before insert as begin if (new.TIPO_MOVIMENTO = 'DE') then exception E_TESTE; end"));
    e.tipo = orders::kDevolveDinheiro;
    dialogos->expectQuestion(true, QStringLiteral("FINALIZAR"));
    EXPECT_ANY_THROW(e.Finalizar());
    // 10 less the 1 sold. 10 here would mean the stock was returned without the money step.
    EXPECT_EQ(saldo(14), Currency(9)) << "the stock step is undone";
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from DEVOLUCAO_MASTER where CODIGO = %1").arg(e.codigo)), "A");
    EXPECT_EQ(devolvida(venda, 1), "0.000");
    executa(QStringLiteral("drop trigger T_TESTE"));
    executa(QStringLiteral("drop exception E_TESTE"));
    // The same editor object is used again, so the failure must leave its state fit for another
    // attempt and not only the database.
    finaliza(e, orders::kDevolveDinheiro);
    EXPECT_EQ(saldo(14), Currency(10));
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from CAIXA where TIPO_MOVIMENTO = 'DE'")), "1");
    // Puts the screen back as if the return were still open, so its own guards cannot stop the
    // call. The refusal then has to come from the stored state, and stock stays at 10 instead of
    // rising to 11.
    e.btnFinalizarHabilitado = true;
    e.situacao = QStringLiteral("A");
    dialogos->expectQuestion(true, QStringLiteral("FINALIZAR"));
    EXPECT_ANY_THROW(e.Finalizar()) << "a finalised return is never finalised twice";
    EXPECT_EQ(saldo(14), Currency(10));
}

TEST_F(Devolucao, SaveAndLeave_Messages)
{
    TfrmCadDevolucao e(*dados, *estoque);
    e.novo();
    // With no items, saving and finalising give the same message, and Finalizar stops before its
    // question, so none is queued.
    dialogos->expectInformation(QStringLiteral("Informe os Itens da Devolução!"));
    e.Gravar();
    dialogos->expectInformation(QStringLiteral("Informe os Itens da Devolução!"));
    e.Finalizar();
    e.ImportarVenda(vendaExemplo());
    // The imported lines satisfy the item check even though their quantities are still 0, so the
    // missing tipo is what stops Finalizar next, again before the question.
    dialogos->expectInformation(QStringLiteral("Selecione o Tipo de Devolução!"));
    e.Finalizar();
    e.obs = QStringLiteral("CLIENTE TROCOU DE IDEIA");
    dialogos->expectInformation(QStringLiteral("Devolução salva com sucesso!"));
    e.Gravar();
    EXPECT_EQ(isqlValor(QStringLiteral("select OBS from DEVOLUCAO_MASTER where CODIGO = %1").arg(e.codigo)), "CLIENTE TROCOU DE IDEIA");
    dialogos->expectQuestion(false, QStringLiteral("Tem Certeza de que deseja sair da tela?"));
    e.Sair();
    // Answering no keeps the editor open; fechar turns true only after the yes below.
    EXPECT_FALSE(e.fechar);
    dialogos->expectQuestion(true, QStringLiteral("Tem Certeza de que deseja sair da tela?"));
    e.Sair();
    EXPECT_TRUE(e.fechar);
}

TEST_F(Devolucao, List_TabsPeriodEditRefusalAndPrintOnlyWhenFinalised)
{
    const int venda = vendaExemplo();
    dados->aMenu = QStringLiteral("MnDevolucaodeVenda");
    orders::TfrmDevolucao lista(*dados, *estoque);
    lista.FormCreate();
    lista.btnNovoVisivel = lista.btnAlterarVisivel = true;
    // Plays a user who returns the BERMUDA and saves without finalising, so the list gets an open
    // return of 1 x 15,00. The hook must be set before Novo, which runs it.
    lista.mostraEditor = [&](TfrmCadDevolucao &e) {
        e.ImportarVenda(venda);
        e.gravaLinha(linha(e, 2), Currency(1), Currency(15));
        e.tipo = orders::kTrocaMercadoria;
        dialogos->expectInformation(QStringLiteral("Devolução salva com sucesso!"));
        e.Gravar();
    };
    lista.FormShow();
    EXPECT_EQ(lista.qryDevolucao.recordCount(), 0);
    lista.Novo();
    ASSERT_EQ(lista.qryDevolucao.recordCount(), 1) << "listed once the editor closes";
    EXPECT_EQ(lista.lblTotal, QStringLiteral("15,00"));
    // Printing needs a finalised return, and this one was only saved.
    dialogos->expectInformation(QStringLiteral("Só é permitido a impressão de Devolução Fechada!"));
    lista.Imprime(false);
    lista.aba = 2;
    lista.Filtrar();
    EXPECT_EQ(lista.qryDevolucao.recordCount(), 0) << "\"Fechada\" hides an open return";
    lista.aba = 1;
    lista.Filtrar();
    EXPECT_EQ(lista.qryDevolucao.recordCount(), 1);
    // Closes the return and moves it to last month behind the list's back, so each check below
    // needs its own Filtrar to see the change.
    executa(QStringLiteral("update DEVOLUCAO_MASTER set SITUACAO = 'F', DATA = '2026-11-20'"));
    lista.aba = 0;
    lista.Filtrar();
    EXPECT_EQ(lista.qryDevolucao.recordCount(), 0) << "last month's return needs the period moved back";
    // Only the start of the period moves; the return of 20/11 then falls inside it.
    lista.busca.maskInicio = QStringLiteral("01/11/2026");
    lista.Filtrar();
    ASSERT_EQ(lista.qryDevolucao.recordCount(), 1);
    dialogos->expectInformation(QStringLiteral("Devolução FINALIZADA não pode ser alterada!"));
    lista.Alterar();
    // Set from inside the hook, so the check also fails if Visualizar never opens the editor.
    bool visto = false;
    lista.mostraEditor = [&](TfrmCadDevolucao &e) { visto = e.somenteLeitura && !e.btnFinalizarHabilitado; };
    lista.Visualizar();
    EXPECT_TRUE(visto);
    // Search by the customer's name and by a number that is no number.
    lista.busca.clica(3);
    // Column 3 searches by the customer's name, and a part of it is enough.
    lista.busca.edtLoc = QStringLiteral("MARIA");
    lista.Filtrar();
    EXPECT_EQ(lista.qryDevolucao.recordCount(), 1);
    lista.busca.clica(0);
    // In the number column a text that is no number must give an empty list; dropping the
    // condition would show the return again.
    lista.busca.edtLoc = QStringLiteral("X1");
    lista.Filtrar();
    EXPECT_EQ(lista.qryDevolucao.recordCount(), 0);
}

TEST_F(Devolucao, Exchange_SearchOverCodeBarcodeDescriptionReference_TextOnlyWhenNoNumber)
{
    const int venda = vendaFinalizada({{14, "1"}}, {{Dinheiro, "50"}});
    // Each product holds 123 in a different place: in the code, the description, the barcode and
    // the reference. A search that skips one of these columns loses exactly one product.
    produto(123, 5, QStringLiteral("1.00"), {{"DESCRICAO", "PARAFUSO"}});
    produto(21, 5, QStringLiteral("1.00"), {{"DESCRICAO", "PORCA 123"}});
    produto(22, 5, QStringLiteral("1.00"), {{"DESCRICAO", "ARRUELA"}, {"CODBARRA", "7890123000001"}});
    produto(23, 5, QStringLiteral("1.00"), {{"DESCRICAO", "BUCHA"}, {"REFERENCIA", "B-123"}});
    orders::TfrmTrocaPDV t(*dados);
    t.FormShow();
    // Sorts the codes, so the test checks which products are found and not the order they are
    // listed in.
    const auto codigos = [&t] {
        QList<int> c;
        for (t.qryProdutos.first(); !t.qryProdutos.eof(); t.qryProdutos.next())
            c << int(core::campo(t.qryProdutos, "CODIGO").asInteger());
        std::sort(c.begin(), c.end());
        return c;
    };
    t.Pesquisa(QStringLiteral("123"));
    EXPECT_EQ(codigos(), (QList<int>{14, 21, 22, 23, 123})); // 14's barcode holds 123
    t.Pesquisa(QStringLiteral("TOA"));
    EXPECT_EQ(codigos(), (QList<int>{14})) << "a text that is no number lists no range of codes";
    t.Pesquisa(QStringLiteral("REF-T"));
    EXPECT_EQ(codigos(), (QList<int>{14}));
    // A complete barcode of 13 digits is far above the range of a 32-bit code, so it must be found
    // as a barcode without failing as a number.
    t.Pesquisa(QStringLiteral("7891234500014"));
    ASSERT_EQ(codigos(), (QList<int>{14}));
    // The sales shown belong to the product under the cursor, so the cursor is placed before they
    // are read.
    t.qryProdutos.first();
    t.AtualizaVendas();
    ASSERT_EQ(t.qryVendas.recordCount(), 1);
    EXPECT_EQ(core::campo(t.qryVendas, "RAZAO").asString(), QStringLiteral("MARIA DA SILVA"));
    // Last month's sale needs "Data" moved back; an open or cancelled sale is never listed.
    t.dtInicio = kDia.addDays(1);
    t.AtualizaVendas();
    EXPECT_EQ(t.qryVendas.recordCount(), 0);
    t.dtInicio = QDate(kDia.year(), kDia.month(), 1);
    // The date fits again, so only state C can keep the sale off the list. The state is set back
    // to F afterwards because the next steps choose this sale.
    executa(QStringLiteral("update VENDAS_MASTER set SITUACAO = 'C' where CODIGO = :V"), {{"V", venda}});
    t.AtualizaVendas();
    EXPECT_EQ(t.qryVendas.recordCount(), 0);
    executa(QStringLiteral("update VENDAS_MASTER set SITUACAO = 'F' where CODIGO = :V"), {{"V", venda}});
    t.AtualizaVendas();
    t.EscolheVenda();
    EXPECT_EQ(t.vendaEscolhida, venda);

    // "Pesq. Produto" hands the chosen sale to the editor's import.
    TfrmCadDevolucao e(*dados, *estoque);
    e.novo();
    // Plays the user in the exchange search. It never calls AtualizaVendas, so searching for a
    // product must be enough to make its sale available to EscolheVenda.
    e.mostraTroca = [&](orders::TfrmTrocaPDV &troca) {
        troca.Pesquisa(QStringLiteral("TOALHA"));
        troca.EscolheVenda();
    };
    e.PesqProduto();
    // PesqProduto goes on to import the chosen sale by itself: the number is taken over and its
    // single line is loaded without btnImportarClick.
    EXPECT_EQ(e.fkVenda, venda);
    EXPECT_EQ(e.qryItens.recordCount(), 1);
}

} // namespace
