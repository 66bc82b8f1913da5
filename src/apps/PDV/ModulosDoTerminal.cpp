// The terminal's data modules in their order.
#include "apps/PDV/ModulosDoTerminal.h"

#include "core/DMEstoque.h"
#include "core/DMImpressao.h"
#include "core/Dados.h"
#include "core/DmForte.h"
#include "finance/DtmCBR.h"
#include "fiscal/DMSat.h"
#include "fiscal/DmNFe.h"
#include "fiscal/ui/Status.h"
#include "orders/DadosWeb.h"
#include "sale/DmPDV.h"

#include <QApplication>

using namespace core;

namespace pdvapp {

ModulosDoTerminal::ModulosDoTerminal() = default;

ModulosDoTerminal::~ModulosDoTerminal()
{
    dmForte = nullptr;
    // The sale queries run over the stock service: they go first.
    sale::dmPDV = nullptr;
    pdv.reset();
    DMEstoque = nullptr;
    fiscal::DMSat = nullptr;
    fiscal::dmNFe = nullptr;
    DMImpressao = nullptr;
    finance::dtmCBR = nullptr;
    orders::DadosWeb = nullptr;
    Dados = nullptr;
}

void criaModulos(ModulosDoTerminal &m)
{
    m.dados = std::make_unique<TDados>();
    Dados = m.dados.get();
    m.dados->DataModuleCreate(); // connects; raises the connection message when it cannot
    m.dados->vRidadaroda = false; // the sale screen signs the operator in itself
    m.criados << QStringLiteral("TDados");
    m.web = std::make_unique<orders::TDadosWeb>(*m.dados);
    orders::DadosWeb = m.web.get();
    m.criados << QStringLiteral("TDadosWeb");
    // TDMRotinas    (CNPJ lookup of the registrations)
    m.cbr = std::make_unique<finance::TdtmCBR>(*m.dados);
    finance::dtmCBR = m.cbr.get();
    m.criados << QStringLiteral("TdtmCBR");
    m.impressao = std::make_unique<TDMImpressao>(*m.dados);
    DMImpressao = m.impressao.get();
    m.criados << QStringLiteral("TDMImpressao");
    m.nfe = std::make_unique<fiscal::TdmNFe>(*m.dados);
    fiscal::dmNFe = m.nfe.get();
    m.criados << QStringLiteral("TdmNFe");
    m.nfe->CriarJanelaStatus = [] { return std::make_unique<fiscalui::TfrmStatus>(QApplication::activeWindow()); };
    m.sat = std::make_unique<fiscal::TDMSat>(*m.dados);
    fiscal::DMSat = m.sat.get();
    m.criados << QStringLiteral("TDMSat");
    m.pdv = std::make_unique<sale::TdmPDV>(*m.dados);
    sale::dmPDV = m.pdv.get();
    m.criados << QStringLiteral("TdmPDV");
    m.estoque = std::make_unique<TDMEstoque>(*m.dados);
    DMEstoque = m.estoque.get();
    m.criados << QStringLiteral("TDMEstoque");
}

} // namespace pdvapp
