// The terminal's block makes its data modules in their order, the sale queries after the SAT
// module and before the stock service they run over, and withdraws each when it ends.
#include "support/dados/DadosFixture.h"

#include "apps/PDV/ModulosDoTerminal.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "sale/DmPDV.h"
#include "sale/ItensVenda.h"

namespace pdvtest {
namespace {

class ModulosPDV : public coretest::DadosTest {};

TEST_F(ModulosPDV, TheBlockMakesTheModulesInTheirOrder)
{
    {
        pdvapp::ModulosDoTerminal m;
        pdvapp::criaModulos(m);
        EXPECT_EQ(m.criados.join(QLatin1Char(' ')).toStdString(), "TDados TDadosWeb TdtmCBR TDMImpressao TdmNFe TDMSat TdmPDV TDMEstoque");
        EXPECT_FALSE(m.dados->vRidadaroda) << "the sale screen signs the operator in itself";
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
} // namespace pdvtest
