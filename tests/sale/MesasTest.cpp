// Tables and command cards: a table's sale picked, opened and cancelled on the tables page, the
// transfer dialog's refusals and moves (one unit of work, numbers compared as numbers, the
// destination found whatever the register's filter), and the table register.
#include "support/venda/VendaAbertaFixture.h"

#include "sale/Mesas.h"
#include "sale/TransfComanda.h"

using namespace sale;

namespace saletest {
namespace {

class Mesas : public VendaAbertaTest {
protected:
    // The terminal's mode is set before any screen exists, since naMesa() creates the screen
    // later, on first use. Both products start with 50 in stock.
    void SetUp() override
    {
        VendaAbertaTest::SetUp();
        terminalFlag("RESTAURANTE", "S");
        dados->FTIpoPDV = "RESTAURANTE";
        for (int m = 1; m <= 6; ++m)
            mesa(m);
        produto(1, 50, "6.00", {{"DESCRICAO", "CERVEJA LATA"}});
        produto(2, 50, "30.00", {{"DESCRICAO", "PICANHA NA CHAPA"}});
    }
    // The tables page with table `m` current.
    TFrmPDV &naMesa(int m)
    {
        // The screen is created once per test and then reused, so references returned by earlier
        // calls stay valid and see the new table.
        if (!pdv)
            tela(0);
        // The list is read again before the search because tests also change MESAS directly by
        // SQL.
        pdv->ReabreMesas();
        EXPECT_TRUE(dados->qryMesas.locate("CODIGO", m));
        return *pdv;
    }
    // Opens table `m` as the double click on its free picture does, then enters a product.
    int abreMesaCom(int m, int produtoCodigo, const QString &qtd)
    {
        TFrmPDV &t = naMesa(m);
        // false opens the current table; true, used in the open-by-number test, asks for the
        // number first.
        t.btnAbrirMesaClick(false);
        digita(QString::number(produtoCodigo));
        t.pagina().qtd = qtd;
        t.edtPrecoPExit();
        return t.vendaAtual();
    }
    // Reads the stored status, not the screen's list, which may be older.
    QString mesaSituacao(int m) { return texto("select SITUACAO from MESAS where CODIGO=:M", {{"M", m}}); }
};

TEST_F(Mesas, OpenTable_CreatesItsSale_ClickResumesIt_FreeTableShowsNothing)
{
    const int venda = abreMesaCom(2, 1, "3");
    ASSERT_GT(venda, 0);
    EXPECT_EQ(mesaSituacao(2), "O");
    EXPECT_EQ(linhas("select FK_VENDA from MESAS where CODIGO=2"), venda);
    EXPECT_EQ(texto("select TIPO from VENDAS_MASTER where CODIGO=:V", {{"V", venda}}), "R");
    EXPECT_EQ(linhas("select FK_MESA from VENDAS_MASTER where CODIGO=:V", {{"V", venda}}), 2);
    EXPECT_EQ(texto("select TOTAL from VENDAS_MASTER where CODIGO=:V", {{"V", venda}}), "18");
    // Another table: nothing open there, no items, no entry.
    TFrmPDV &t = naMesa(3);
    t.ImgOcupadoClick();
    EXPECT_EQ(t.vendaAtual(), 0);
    // A closed item dataset and an open but empty one are both accepted as showing nothing.
    EXPECT_FALSE(t.qryItem.active() && !t.qryItem.isEmpty());
    EXPECT_FALSE(t.pagina().painelHabilitado);
    // Back to table 2: its sale, entry enabled.
    naMesa(2).ImgOcupadoClick();
    EXPECT_EQ(t.vendaAtual(), venda);
    EXPECT_TRUE(t.pagina().painelHabilitado);
    EXPECT_EQ(t.qryItem.recordCount(), 1);
}

// In each case the table points at the sale, so that link alone is not enough: the sale must also
// name this table, belong to the restaurant screen and be unfinished. The register it was opened
// on does not matter.
TEST_F(Mesas, ClickResumesTheTablesOpenSale_WhateverItsRegister_OnlyOfThatTableAndMode)
{
    const struct {
        const char *nome;
        QVariantMap colunas;
        bool retomada;
    } casos[] = {
        {"opened on another register", {{"FK_CAIXA", 2}}, true},
        {"another table's sale", {{"FK_MESA", 4}}, false},
        {"a counter sale naming the table", {{"TELA", "PDV"}}, false},
        {"finished", {{"SITUACAO", "F"}}, false},
    };
    // The number rises with each case, so a sale left on the screen by the previous round cannot
    // pass for the current one.
    int codigo = 60;
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        executa("delete from VENDAS_MASTER");
        QVariantMap colunas{{"TELA", "RESTAURANTE"}, {"TIPO", "R"}, {"FK_MESA", 3}};
        // insert replaces the value of a key already there, so a case states just the column in
        // which it differs from a sale that would be resumed.
        for (auto it = k.colunas.begin(); it != k.colunas.end(); ++it)
            colunas.insert(it.key(), it.value());
        vendaCom(codigo, colunas);
        executa("update MESAS set SITUACAO='O', FK_VENDA=:V where CODIGO=3", {{"V", codigo}});
        TFrmPDV &t = naMesa(3);
        t.ImgOcupadoClick();
        EXPECT_EQ(t.vendaAtual(), k.retomada ? codigo : 0);
        EXPECT_EQ(vendas(), 1) << "a click creates no sale";
        ++codigo;
    }
}

TEST_F(Mesas, OpenByNumber_RefusesAMissingOrOccupiedTable)
{
    abreMesaCom(2, 1, "1");
    TFrmPDV &t = *pdv;
    const int vendasAntes = vendas();
    // Only tables 1 to 6 exist, so 9 is missing. The shortcut Ctrl+N must lead to the same
    // question as the button.
    dialogos->expect(Kind::Input, "9").expectError("Mesa não existe!");
    EXPECT_TRUE(t.FormKeyDown(Qt::Key_N, Qt::ControlModifier, QString()));
    // "02" must be read as the number 2; compared as text it would match no table and give the
    // other message.
    dialogos->expect(Kind::Input, "02").expectError("Mesa já está ocupada!");
    t.btnAbrirMesaClick(true);
    EXPECT_EQ(vendas(), vendasAntes);
    dialogos->expect(Kind::Input, "4");
    t.btnAbrirMesaClick(true);
    EXPECT_EQ(mesaSituacao(4), "O");
    EXPECT_EQ(linhas("select FK_MESA from VENDAS_MASTER where CODIGO=:V", {{"V", t.vendaAtual()}}), 4);
}

// Three of 50 leave 47, and cancelling brings back 50. The sale stays as a row with status C,
// which is why the count at the end is still 1.
TEST_F(Mesas, CancelTable_FreesIt_AndReturnsTheStock)
{
    const int venda = abreMesaCom(2, 1, "3");
    ASSERT_DOUBLE_EQ(qtdAtual(1), 47);
    dialogos->expectQuestion(true, "Deseja Cancelar Mesa?");
    pdv->btnCancVendaClick();
    EXPECT_EQ(situacao(venda), "C");
    EXPECT_EQ(mesaSituacao(2), "L");
    EXPECT_EQ(linhas("select FK_VENDA from MESAS where CODIGO=2"), 0);
    EXPECT_DOUBLE_EQ(qtdAtual(1), 50);
    EXPECT_EQ(vendas(), 1) << "the tables page starts no sale by itself";
}

TEST_F(Mesas, FinishedTableSale_FreesTheTable_AndStartsNoSale)
{
    const int venda = abreMesaCom(2, 1, "1");
    // Stands in for the payment window: it marks the sale finished in the database and reports
    // success through vFinalizou. Freeing the table is left to btnFinalizaClick, which is what the
    // test checks.
    pdv->fechamento = [this](PassagemFechamento &p) {
        executa("update VENDAS_MASTER set SITUACAO='F', TIPO='V' where CODIGO=:V", {{"V", p.venda}});
        p.vFinalizou = true;
    };
    pdv->btnFinalizaClick();
    EXPECT_EQ(situacao(venda), "F");
    EXPECT_EQ(mesaSituacao(2), "L");
    EXPECT_EQ(linhas("select FK_VENDA from MESAS where CODIGO=2"), 0);
    EXPECT_EQ(vendas(), 1) << "the waiter picks the next table";
    EXPECT_EQ(pdv->vendaAtual(), 0);
    EXPECT_FALSE(pdv->pagina().painelHabilitado);
}

// Table 5 is occupied and has a sale, so there is something to lose if a refused transfer had
// already begun.
TEST_F(Mesas, Transfer_Refusals_LeaveEverythingAsItWas)
{
    abreMesaCom(5, 1, "1");
    TfrmTransfComanda transf(*pdv);
    const struct {
        const char *origem, *destino, *mensagem;
    } casos[] = {
        {"", "3", "Informe a Mesa/Comanda de Origem!"},
        {"5", "", "Informe a Mesa/Comanda de Destino!"},
        {"05", "5", "Origem é igual ao Desinto!"}, // the same table written two ways
        {"5", "5", "Origem é igual ao Desinto!"},
        {"9", "3", "Mesa de Origem não Cadastrada!"},
        {"5", "9", "Mesa de Destino não Cadastrada!"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(std::string(k.origem) + " -> " + k.destino);
        transf.edtOrigem = QString::fromLatin1(k.origem);
        transf.edtDestino = QString::fromLatin1(k.destino);
        dialogos->expectError(QString::fromUtf8(k.mensagem));
        EXPECT_FALSE(transf.Transferir());
        EXPECT_EQ(mesaSituacao(5), "O");
        EXPECT_EQ(vendas(), 1);
        // A completed transfer cancels the origin's sale, so a cancelled row here would betray one
        // that was half done.
        EXPECT_EQ(linhas("select count(*) from VENDAS_MASTER where SITUACAO='C'"), 0);
    }
    // Ctrl+B opens the dialog of the window.
    int aberturas = 0;
    pdv->transfereMesa = [&] { ++aberturas; };
    EXPECT_TRUE(pdv->FormKeyDown(Qt::Key_B, Qt::ControlModifier, QString()));
    EXPECT_EQ(aberturas, 1);
    // True means the key is refused: letters are kept out of the table numbers and digits pass.
    EXPECT_TRUE(TfrmTransfComanda::recusaTecla(QLatin1Char('a')));
    EXPECT_FALSE(TfrmTransfComanda::recusaTecla(QLatin1Char('7')));
}

TEST_F(Mesas, Transfer_FromAFreeTable_OnlyTheStatusesMove)
{
    // Needed for its side effect: the dialog takes the sale screen by reference, and this call
    // creates it.
    naMesa(1);
    TfrmTransfComanda transf(*pdv);
    transf.edtOrigem = "1";
    transf.edtDestino = "3";
    dialogos->expectInformation("Transferência de MESA/COMANDA realizada com sucesso!");
    EXPECT_TRUE(transf.Transferir());
    EXPECT_EQ(mesaSituacao(1), "L");
    // The destination becomes occupied although no sale exists for it; the transfer must not
    // create one.
    EXPECT_EQ(mesaSituacao(3), "O");
    EXPECT_EQ(vendas(), 0);
}

TEST_F(Mesas, Transfer_MovesTheItemsToTheDestinationsSale_EvenAfterTheRegisterFilteredItsList)
{
    produto(3, 20, "0", {{"COMPOSICAO", "S"}, {"DESCRICAO", "COMBO"}});
    componente(3, 1, "2");
    // The kit gets its price before it is entered, so the origin's sale is worth 30 + 15 = 45.
    executa("update PRODUTO set PR_VENDA=15 where CODIGO=3");
    const int origem = abreMesaCom(5, 2, "1");
    digita("3");
    pdv->edtPrecoPExit();
    ASSERT_EQ(linhas("select count(*) from VENDAS_DETALHE where FKVENDA=:V", {{"V", origem}}), 2);
    const int kits = linhas("select count(*) from VENDAS_COMPOSICAO");
    ASSERT_EQ(kits, 1);
    const int destinoExistente = abreMesaCom(6, 1, "2");
    // The register searched by one code: the sale screen's list is not narrowed by it.
    TfrmMesas registro(*dados);
    registro.FormCreate();
    registro.edtLoc = "1";
    registro.localiza();
    ASSERT_EQ(registro.qryMesas.recordCount(), 1);
    // Opening table 6 left that table's sale on the screen, so table 5 is picked again before the
    // transfer.
    naMesa(5).ImgOcupadoClick();
    TfrmTransfComanda transf(*pdv);
    transf.edtOrigem = "05";
    transf.edtDestino = "6";
    dialogos->expectInformation("Transferência de MESA/COMANDA realizada com sucesso!");
    ASSERT_TRUE(transf.Transferir());
    EXPECT_EQ(situacao(origem), "C");
    EXPECT_EQ(mesaSituacao(5), "L");
    EXPECT_EQ(mesaSituacao(6), "O");
    EXPECT_EQ(linhas("select count(*) from VENDAS_DETALHE where FKVENDA=:V", {{"V", destinoExistente}}), 3);
    EXPECT_EQ(linhas("select count(distinct ITEM) from VENDAS_DETALHE where FKVENDA=:V", {{"V", destinoExistente}}), 3)
        << "moved items are numbered after the destination's own";
    // The destination had 2 × 6 = 12 of its own; with the 45 moved in, the total must be worked
    // out again as 57.
    EXPECT_EQ(texto("select TOTAL from VENDAS_MASTER where CODIGO=:V", {{"V", destinoExistente}}), "57");
    EXPECT_EQ(linhas("select count(*) from VENDAS_COMPOSICAO"), kits) << "a move writes no second set of kit rows";
    EXPECT_EQ(pdv->vendaAtual(), destinoExistente) << "the screen shows the destination's sale";
    // Table 6 had no sale before: a transfer there creates one for it.
    TfrmTransfComanda volta(*pdv);
    volta.edtOrigem = "6";
    volta.edtDestino = "2";
    dialogos->expectInformation("sucesso");
    ASSERT_TRUE(volta.Transferir());
    // The new sale is found through the table's own link, and the next check follows it back from
    // the sale to table 2.
    const int nova = linhas("select FK_VENDA from MESAS where CODIGO=2");
    EXPECT_EQ(linhas("select FK_MESA from VENDAS_MASTER where CODIGO=:V and SITUACAO='X'", {{"V", nova}}), 2);
    EXPECT_EQ(linhas("select count(*) from VENDAS_DETALHE where FKVENDA=:V", {{"V", nova}}), 3);
}

TEST_F(Mesas, Register_GeneratesNumberedFreeTables_AndFollowsTheRights)
{
    // With the table list empty, the three generated tables take codes 1 to 3, which the later
    // checks rely on.
    executa("delete from MESAS");
    // The qualified name picks the tela that registers a menu entry, not the one naMesa() uses to
    // open the sale screen.
    SigninTest::tela(900, "MnMesas", "Mesas", 1, 0);
    direito(1, 900, "SSSS");
    TfrmMesas registro(*dados);
    registro.FormCreate();
    EXPECT_EQ(dados->aMenu, "MnMesas");
    ASSERT_TRUE(registro.bbNovoVisivel);
    dialogos->expectQuestion(true, "Tem Certeza de que Deseja Gerar Mesas?").expect(Kind::Input, "3", "Quantidade:");
    EXPECT_EQ(registro.Gerar(), 3);
    EXPECT_EQ(linhas("select count(*) from MESAS where SITUACAO='L' and TOTAL=0 and FK_EMPRESA=1"), 3);
    EXPECT_EQ(texto("select DESCRICAO from MESAS where CODIGO=3"), "MESA 3");
    dialogos->expectQuestion(true).expect(Kind::Input, "abc");
    EXPECT_EQ(registro.Gerar(), 0) << "a quantity that is not a number makes none";
    // Edit: the name is the computed one; it is stored as it is.
    registro.edtLoc = "2";
    registro.localiza();
    ASSERT_EQ(registro.qryMesas.recordCount(), 1);
    ASSERT_TRUE(registro.bbAlterarClick());
    // The computed name pads the code to three digits, while the generated description reads "MESA
    // 3" without padding.
    EXPECT_EQ(registro.qryMesas.fieldByName("VIRTUAL_MESA").asString(), "MESA 002");
    EXPECT_TRUE(registro.btnGravarClick());
    executa("update PEMISSOES set INCLUIR='N', EDITAR='N'");
    // A second register is created after the rights change, so its FormCreate meets the reduced
    // rights.
    TfrmMesas semDireito(*dados);
    semDireito.FormCreate();
    EXPECT_FALSE(semDireito.bbNovoVisivel);
    EXPECT_FALSE(semDireito.bbAlterarVisivel);
    // Without the right, Gerar returns 0, and no question is scripted because none should be
    // asked.
    EXPECT_EQ(semDireito.Gerar(), 0);
}

} // namespace
} // namespace saletest
