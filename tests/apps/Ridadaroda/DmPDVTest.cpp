// The terminal's sale-queries module of both programs: it answers through the item service's
// own queries, made once over the stock service the program runs.
#include "support/venda/VendaFixture.h"

#include "apps/Ridadaroda/ui/ModulosDeDados.h"
#include "sale/DmPDV.h"
#include "sale/ItensVenda.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/db/SqlTemplate.h"

namespace principaltest {
namespace {

class DmPDV : public saletest::VendaTest {
protected:
    void TearDown() override
    {
        core::DMEstoque = nullptr;
        saletest::VendaTest::TearDown();
    }
};

TEST_F(DmPDV, WithoutTheStockServiceItSaysSo)
{
    core::DMEstoque = nullptr;
    sale::TdmPDV dm(*dados);
    try {
        dm.itens();
        FAIL() << "no stock service";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O serviço de estoque não foi iniciado."));
    }
}

TEST_F(DmPDV, AnswersThroughTheSaleItemServiceMadeOnce)
{
    venda();
    produto(1, 10, "15.00");
    core::DMEstoque = estoque.get();
    sale::TdmPDV dm(*dados);
    sale::TItensVenda &itens = dm.itens();
    EXPECT_EQ(&dm.itens(), &itens) << "one set of queries for the run";
    itens.qryVenda.setSql(QStringLiteral("select * from VENDAS_MASTER where CODIGO=:CODIGO"));
    itens.qryVenda.setUpdateTable(QStringLiteral("VENDAS_MASTER"));
    itens.qryVenda.paramByName(QStringLiteral("CODIGO")).setAsInteger(1);
    itens.qryVenda.open();
    itens.qryItem.open();
    itens.montaSqlPesquisa();
    dados->tela = QStringLiteral("PDV");
    db::applyTemplate(itens.qryPesqProd, itens.vSql,
                      {{QStringLiteral("where"), db::Clause(QStringLiteral(" AND (PRO.CODIGO=:C)"), {{QStringLiteral("C"), 1}})}});
    itens.qryPesqProd.paramByName(QStringLiteral("EMP")).setAsInteger(1);
    itens.qryPesqProd.open();
    ASSERT_FALSE(itens.qryPesqProd.isEmpty());
    sale::CamposPagina campos;
    campos.produto = QStringLiteral("1");
    campos.qtd = QStringLiteral("2");
    campos.preco = QStringLiteral("15,00");
    itens.entrada = [&campos]() -> const sale::CamposPagina & { return campos; };
    ASSERT_EQ(itens.LancaItem(campos.produto, QString(), campos.valorUnitario(), campos.quantidade()),
              sale::TItensVenda::Lancamento::Lancado);
    EXPECT_EQ(texto("select QTD || '/' || TOTAL from VENDAS_DETALHE where FKVENDA=1"), "2.000/30.00");
    EXPECT_EQ(itens.qryItem.recordCount(), 1);
    EXPECT_EQ(qtdAtual(1), 8.0) << "the stock service moved the stock";
}

// The back office's block makes its modules in their order, the sale queries after the CT-e
// module and before the stock service they run over, and withdraws each when it ends.
TEST_F(DmPDV, TheBackOfficeBlockMakesTheModulesInTheirOrder)
{
    {
        backofficeui::ModulosDeDados m;
        m.dados = dados.get();
        core::Dados = dados.get();
        int passos = 0;
        backofficeui::criaModulosDeDados(m, [&passos] { ++passos; });
        EXPECT_EQ(m.criados.join(QLatin1Char(' ')).toStdString(),
                  "TDados TDadosSped TDadosWeb TdtmCBR TDMImpressao TdmNFe TDMSat TDmMDFe TdmCTe TdmPDV TDMEstoque TdmForte");
        EXPECT_GT(passos, 0) << "the login takes input between the modules";
        ASSERT_EQ(sale::dmPDV, m.pdv.get());
        EXPECT_EQ(core::DMEstoque, m.estoque.get());
        sale::dmPDV->itens().qryItem.open(); // over the stock service made after it
        EXPECT_TRUE(sale::dmPDV->itens().qryItem.active());
    }
    EXPECT_EQ(sale::dmPDV, nullptr);
    EXPECT_EQ(core::DMEstoque, nullptr);
    EXPECT_EQ(core::Dados, nullptr);
}

} // namespace
} // namespace principaltest
