// The fiscal listings on fixture rows: the fiscal stock's sources (blocked items left out, entry
// NF-e raising the balance, adjustments of every company), the "Opção" filter, the CSOSN/CST
// movement of the current company, the sales by CFOP/CSOSN/CST and the single-phase products.
#include "RelatoriosFixture.h"

#include "bookkeeping/relatorios/ParFiscal.h"

#include "core/CamposDataset.h"
#include "support/Cadastros.h"

#include <gtest/gtest.h>

using namespace relatoriostest;
using base::Currency;

namespace {

// Each test starts from the same rows of December 2026, so changing one quantity or value here
// shifts the expected totals of several tests at once.
class Fiscal : public RelatoriosTest {
protected:
    void SetUp() override
    {
        RelatoriosTest::SetUp();
        // The "matching (CODIGO)" form updates a CFOP row that is already there instead of failing
        // on a duplicate key. MOV_ES marks 1102 as entry and 5102 as exit.
        executa(QStringLiteral("update or insert into CFOP (CODIGO, DESCRICAO, MOV_ES) values (1102, 'COMPRA', 'E') matching (CODIGO)"));
        executa(QStringLiteral("update or insert into CFOP (CODIGO, DESCRICAO, MOV_ES) values (5102, 'VENDA', 'S') matching (CODIGO)"));
        testsupport::makePessoa(dados->Conexao, {.codigo = 6, .razao = QStringLiteral("FORNECEDOR"), .cli = QStringLiteral("N"), .forn = QStringLiteral("S")});
        // The product's own CSOSN matters: the purchase item below carries only a CST, yet the
        // movement test expects "000/102" for it, so the 102 comes from here. FEIJAO has neither
        // this code nor the single-phase flag.
        produto(1, QStringLiteral("ARROZ"), "0", {{"TRIBUTACAO_MONOFASICA", "S"}, {"CSOSN", "102"}});
        produto(2, QStringLiteral("FEIJAO"));
        // A fiscal purchase of 10 of product 1 and 4 of product 2, the latter blocked.
        insere(QStringLiteral("COMPRA"), {{"ID", 1}, {"EMPRESA", 1}, {"DTEMISSAO", QDate(2026, 12, 1)}, {"DTENTRADA", QDate(2026, 12, 2)},
                                          {"FORNECEDOR", 6}, {"STATUS", "F"}, {"EHFISCAL", "S"}, {"NR_NOTA", "123"}, {"TOTAL", 140}});
        insere(QStringLiteral("COMPRA_ITENS"), {{"ID", 1}, {"FK_COMPRA", 1}, {"EMPRESA", 1}, {"ITEM", 1}, {"FK_PRODUTO", 1}, {"QTD", 10},
                                                {"E_MEDIO", 10}, {"CST_ICM", "000"}, {"VL_ITEM", 100}});
        // BLOQUEADO keeps these 4 units out of the fiscal stock, but the CSOSN/CST movement still
        // counts the 40. With no CST on the item and no CSOSN on the product, that line is
        // expected as ".../".
        insere(QStringLiteral("COMPRA_ITENS"), {{"ID", 2}, {"FK_COMPRA", 1}, {"EMPRESA", 1}, {"ITEM", 2}, {"FK_PRODUTO", 2}, {"QTD", 4},
                                                {"E_MEDIO", 4}, {"BLOQUEADO", "S"}, {"VL_ITEM", 40}});
        // An NF-e selling 3 of product 1, an entry NF-e of 5 of product 2, an NFC-e of 15 of product 2.
        nfe(1, 11, QDate(2026, 12, 5), QStringLiteral("2"), {{1, "3", "30"}}, {{"MOVIMENTO", "S"}, {"FINALIDADE", "1"}});
        nfe(2, 12, QDate(2026, 12, 6), QStringLiteral("2"), {{2, "5", "25"}}, {{"MOVIMENTO", "E"}, {"FINALIDADE", "1"}}, "1102");
        // Same product as the first NF-e but with FINALIDADE 4. Its 1 unit leaves the fiscal stock
        // and its 70 enters the CFOP and CSOSN/CST totals, while the single-phase listing ignores
        // it.
        nfe(3, 13, QDate(2026, 12, 6), QStringLiteral("2"), {{1, "1", "70"}}, {{"MOVIMENTO", "S"}, {"FINALIDADE", "4"}});
        insere(QStringLiteral("NFCE_MASTER"), {{"CODIGO", 1}, {"NUMERO", 21}, {"SITUACAO", "T"}, {"FKEMPRESA", 1}, {"DATA_EMISSAO", QDate(2026, 12, 7)}});
        insere(QStringLiteral("NFCE_DETALHE"), {{"CODIGO", 1}, {"FKVENDA", 1}, {"ITEM", 1}, {"ID_PRODUTO", 2}, {"QTD", 15}, {"PRECO", 3}, {"VALOR_ITEM", 45}, {"TOTAL", 45},
                                                {"CFOP", "5102"}, {"CST", "00"}, {"CSOSN", "102"}});
        // Company 2's sale is deliberately large: 100 units and 500 in value would visibly distort
        // any listing that let it through, the ARROZ balance of 5 included.
        insere(QStringLiteral("NFCE_MASTER"), {{"CODIGO", 2}, {"NUMERO", 22}, {"SITUACAO", "T"}, {"FKEMPRESA", 2}, {"DATA_EMISSAO", QDate(2026, 12, 7)}});
        insere(QStringLiteral("NFCE_DETALHE"), {{"CODIGO", 2}, {"FKVENDA", 2}, {"ITEM", 1}, {"ID_PRODUTO", 1}, {"QTD", 100}, {"PRECO", 5}, {"VALOR_ITEM", 500}, {"TOTAL", 500},
                                                {"CFOP", "5102"}, {"CST", "00"}, {"CSOSN", "102"}});
        // An adjustment out of 1 of product 1 (adjustments have no company).
        insere(QStringLiteral("ACERTA_ESTOQUE"), {{"CODIGO", 1}, {"FKPRODUTO", 1}, {"DATA", QDate(2026, 12, 8)}, {"E_S", "S"}, {"QTD_F", 1}});
    }
    // Renders each row as "DESCRICAO=SALDO" in query order, so a comparison checks order as well
    // as balances. It rewinds first and leaves the dataset at its end.
    static QStringList saldos(db::Dataset &ds)
    {
        QStringList s;
        for (ds.first(); !ds.eof(); ds.next())
            s << core::campo(ds, "DESCRICAO").asString() + QLatin1Char('=') + core::campo(ds, "SALDO").asCurrency().toString();
        return s;
    }
};

TEST_F(Fiscal, FiscalStockLeavesBlockedItemsOutAndCountsEntryNFe)
{
    bookkeeping::TfrmParEstoqueFI f(*dados);
    f.FormCreate();
    EXPECT_EQ(f.opcao(QStringLiteral("cbTipo")).valor, QStringLiteral("Resumido"));
    f.btnImprimirClick();
    // ARROZ: 10 in, 3 + 1 out (two NF-e), 1 out (adjustment) = 5; FEIJAO: the blocked 4 left out,
    // 5 in (entry NF-e), 15 out (NFC-e) = -10.
    EXPECT_EQ(saldos(f.qryInventarioR), (QStringList{QStringLiteral("ARROZ=5"), QStringLiteral("FEIJAO=-10")}));
    EXPECT_EQ(relatorios->last().last().templateName, QStringLiteral("\\Relatorio\\RelEstoqueFiscalR.fr3"));
    // Negativo keeps only balances below zero, so ARROZ at 5 drops out and FEIJAO at -10 stays.
    f.opcao(QStringLiteral("cbOpcao")).valor = QStringLiteral("Negativo");
    ASSERT_TRUE(f.executa());
    EXPECT_EQ(saldos(f.qryInventarioR), QStringList{QStringLiteral("FEIJAO=-10")});
    f.opcao(QStringLiteral("cbOpcao")).valor = QStringLiteral("Positivo");
    // The product filter is added to the Positivo filter. FEIJAO alone would give one row, but its
    // balance is -10, so an empty result shows that both conditions apply together.
    f.lookup(QStringLiteral("cbProduto")).codigo = 2;
    ASSERT_TRUE(f.executa());
    EXPECT_TRUE(f.qryInventarioR.sql().contains(QStringLiteral(" and x.fk_produto=:PRODUTO")));
    EXPECT_TRUE(f.qryInventarioR.isEmpty());
    // "Detalhado" lists every document row whatever "Opção" says.
    f.opcao(QStringLiteral("cbTipo")).valor = QStringLiteral("Detalhado");
    // Positivo and product 2 are still set from the previous run. The product filter still narrows
    // the rows to FEIJAO, whereas the balance filter no longer removes them.
    ASSERT_TRUE(f.executa());
    QStringList tipos;
    for (f.qryInventarioD.first(); !f.qryInventarioD.eof(); f.qryInventarioD.next())
        tipos << core::campo(f.qryInventarioD, "TIPO").asString().trimmed();
    // The blocked purchase of FEIJAO is missing here too, so the two rows left are the entry of 5
    // and the exit of 15.
    EXPECT_EQ(tipos, (QStringList{QStringLiteral("NFE ENTRADA"), QStringLiteral("NFCE/SAT")}));
    // The first dataset handed to the report has to change with the type, since the detailed
    // layout reads its rows under this name.
    EXPECT_EQ(f.Datasets.front().first, QStringLiteral("frxDBInventarioD"));
}

TEST_F(Fiscal, CsosnCstMovementIsTheCurrentCompanys)
{
    bookkeeping::TfrmParCSOSNCST f(*dados);
    f.FormCreate();
    // The period end is the last day of the month, so it covers the fixture documents, which are
    // dated 1 to 8 December.
    EXPECT_EQ(f.MaskFim, QDate(2026, 12, 31));
    ASSERT_TRUE(f.executa());
    QStringList linhas;
    for (f.qryInventario.first(); !f.qryInventario.eof(); f.qryInventario.next())
        linhas << QStringLiteral("%1 %2/%3 %4 %5")
                      .arg(core::campo(f.qryInventario, "TIPO").asString().trimmed(), core::campo(f.qryInventario, "CST").asString(),
                           core::campo(f.qryInventario, "CSOSN").asString(), core::campo(f.qryInventario, "ENTRADA").asCurrency().toString(),
                           core::campo(f.qryInventario, "SAIDA").asCurrency().toString());
    // The NFE line puts 25 under ENTRADA from the entry note and 30 + 70 = 100 under SAIDA, the
    // note of purpose 4 included. Entries and exits share one line per type and code pair instead
    // of being netted.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("COMPRA .../ 40 0"), QStringLiteral("COMPRA 000/102 100 0"),
                                   QStringLiteral("NFCE 00/102 0 45"), QStringLiteral("NFE 00/102 25 100")}))
        << "company 2's NFC-e of 500 never counts";
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("PARAMETRO")).toString(), QStringLiteral("Lista CSOSN/CST Ref:01/12/2026 até 31/12/2026"));
}

TEST_F(Fiscal, SalesByCfopCsosnCstAndSinglePhaseProducts)
{
    bookkeeping::TfrmParCSOSN_CFOP c(*dados);
    c.FormCreate();
    c.MaskInicio = QDate(2026, 3, 15);
    // Assigning MaskInicio alone does not move the end date. The exit handler does, taking 15
    // March to 31 March.
    c.MaskInicioExit();
    EXPECT_EQ(c.MaskFim, QDate(2026, 3, 31));
    ASSERT_TRUE(c.executa());
    QStringList linhas;
    for (c.qryVendas.first(); !c.qryVendas.eof(); c.qryVendas.next())
        linhas << core::campo(c.qryVendas, "TIPO").asString().trimmed() + QLatin1Char(' ') + core::campo(c.qryVendas, "CFOP").asString() +
                      QLatin1Char('=') + core::campo(c.qryVendas, "TOTAL").asCurrency().toString();
    // CFOP 5102 sums 30 + 70 from the NF-e and 45 from the NFC-e, and 1102 holds the entry note's
    // 25. The CSOSN and CST groupings split the same 170 another way, so the rows of the three
    // groupings must not be added together. The purchase of 140 is absent.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("CFOP 1102=25"), QStringLiteral("CFOP 5102=145"), QStringLiteral("CSOSN 102=170"),
                                   QStringLiteral("CST 00=170")}));
    EXPECT_EQ(c.Variaveis.value(QStringLiteral("PARAMETRO")).toString(), QStringLiteral("TODOS"));

    bookkeeping::TfrmParProdutoMono m(*dados);
    m.FormCreate();
    ASSERT_TRUE(m.executa());
    // Only ARROZ is single-phase; the NF-e of purpose 4 stays out; company 2's NFC-e too.
    ASSERT_EQ(m.qryVendasR.recordCount(), 1);
    EXPECT_EQ(core::campo(m.qryVendasR, "TOTAL").asCurrency(), Currency(30));
    m.lookup(QStringLiteral("cbProduto")).codigo = 2;
    ASSERT_TRUE(m.executa());
    EXPECT_TRUE(m.qryVendasR.isEmpty()) << "the chosen product narrows the summary";
    // Code 0 means no product chosen. Without this reset the detailed run would still be narrowed
    // to FEIJAO and find nothing.
    m.lookup(QStringLiteral("cbProduto")).codigo = 0;
    m.opcao(QStringLiteral("cbTipo")).valor = QStringLiteral("Detalhado");
    ASSERT_TRUE(m.executa());
    ASSERT_EQ(m.qryVendasD.recordCount(), 1);
    // Number 11 is the first NF-e, the same document that gave the summary its 30.
    EXPECT_EQ(core::campo(m.qryVendasD, "NUMERO").asInteger(), 11);
    EXPECT_EQ(m.Modelo, QStringLiteral("RelProdutoMonoD.fr3"));
}

} // namespace
