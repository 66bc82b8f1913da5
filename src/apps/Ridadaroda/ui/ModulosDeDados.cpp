// The back office's data modules in their order.
#include "apps/Ridadaroda/ui/ModulosDeDados.h"

#include "bookkeeping/DadosSped.h"
#include "core/DMEstoque.h"
#include "core/DMImpressao.h"
#include "core/Dados.h"
#include "core/DmForte.h"
#include "finance/DtmCBR.h"
#include "fiscal/DMSat.h"
#include "fiscal/DmNFe.h"
#include "fiscal/ui/Status.h"
#include "orders/DadosWeb.h"
#include "purchase/ui/AcertaGrupoForm.h"
#include "registry/Rotinas.h"
#include "registry/ui/AniversarianteForm.h"
#include "registry/ui/EtiquetasFastForm.h"
#include "sale/DmPDV.h"
#include "transport/DmCTe.h"
#include "transport/DmMDFe.h"

#include "platform/ui/MsgConfirmacao.h"
#include "platform/ui/TelasMantidas.h"

#include <QApplication>

using namespace core;

namespace backofficeui {

// Creates the data modules in a fixed order, publishes each through a global pointer once it
// exists, and withdraws that pointer before destroying the object. The struct owns the modules but
// only borrows TDados, which must be set before criaModulosDeDados and live until the destructor
// has run. Later steps lean on earlier ones: the transport modules take the NF-e module by
// reference, and criaTelasMantidas uses the published stock module.
ModulosDeDados::ModulosDeDados() = default;

ModulosDeDados::~ModulosDeDados()
{
    finance::dtmCBR = nullptr;
    cbr.reset();
    dmForte = nullptr;
    forte.reset();
    // The sale queries run over the stock service: they go first.
    sale::dmPDV = nullptr;
    // Left to themselves, the members would go in reverse order of declaration, which destroys
    // estoque before pdv. The explicit resets turn that round.
    pdv.reset();
    DMEstoque = nullptr;
    estoque.reset();
    transport::dmCTe = nullptr;
    cte.reset();
    transport::DmMDFe = nullptr;
    mdfe.reset();
    fiscal::DMSat = nullptr;
    sat.reset();
    // This callback holds a plain pointer to the NF-e module, so it is emptied before that module
    // goes. The CT-e and MDF-e modules, which were given a reference to it, are already gone.
    registry::TDMRotinas::ConsultaIE = nullptr;
    fiscal::dmNFe = nullptr;
    nfe.reset();
    DMImpressao = nullptr;
    impressao.reset();
    orders::DadosWeb = nullptr;
    web.reset();
    bookkeeping::DadosSped = nullptr;
    sped.reset();
    // Only the global reference is withdrawn; the TDados object is not deleted here.
    Dados = nullptr;
}

void criaModulosDeDados(ModulosDeDados &m, const std::function<void()> &entreModulos)
{
    const auto passo = [&entreModulos] {
        // The default argument is an empty function, and calling one would throw
        // std::bad_function_call.
        if (entreModulos)
            entreModulos();
    };
    // Not made here, but listed first so that criados shows the whole creation order.
    m.criados << QStringLiteral("TDados");
    passo();
    // From here on m.dados is used without a null test. If a constructor throws, the modules made
    // so far stay in m, and its destructor copes with the empty pointers.
    m.sped = std::make_unique<bookkeeping::TDadosSped>(m.dados->Conexao, m.dados->sessao());
    bookkeeping::DadosSped = m.sped.get();
    m.criados << QStringLiteral("TDadosSped");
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
    // The person form's state-registration query runs through the fiscal module's component.
    registry::TDMRotinas::ConsultaIE = [nfe = m.nfe.get()](const QString &documento, const QString &uf) {
        return nfe->ConsultaIE(documento, uf);
    };
    // The status window, made on its first use and centred on the window then active.
    m.nfe->CriarJanelaStatus = [] {
        return std::make_unique<fiscalui::TfrmStatus>(QApplication::activeWindow());
    };
    passo();
    m.sat = std::make_unique<fiscal::TDMSat>(*m.dados);
    fiscal::DMSat = m.sat.get();
    m.criados << QStringLiteral("TDMSat");
    // The MDF-e and CT-e modules show their progress in the NF-e module's status window and
    // print with their own DAMDFE and DACTE.
    m.mdfe = std::make_unique<transport::TDmMDFe>(*m.dados, *m.nfe);
    transport::DmMDFe = m.mdfe.get();
    m.criados << QStringLiteral("TDmMDFe");
    m.cte = std::make_unique<transport::TdmCTe>(*m.dados, *m.nfe);
    transport::dmCTe = m.cte.get();
    m.criados << QStringLiteral("TdmCTe");
    m.pdv = std::make_unique<sale::TdmPDV>(*m.dados);
    sale::dmPDV = m.pdv.get();
    m.criados << QStringLiteral("TdmPDV");
    // Made after the sale module, so DMEstoque does not yet point to this object while TdmPDV is
    // being constructed.
    m.estoque = std::make_unique<TDMEstoque>(*m.dados);
    DMEstoque = m.estoque.get();
    m.criados << QStringLiteral("TDMEstoque");
    m.forte = std::make_unique<TdmForte>();
    dmForte = m.forte.get();
    m.criados << QStringLiteral("TdmForte");
}

void criaTelasMantidas(ui::TelasMantidas &mantidas, core::TDados &dados)
{
    mantidas.mantem(std::make_unique<ui::Tform_msg_confirmacao>());
    // DMEstoque is dereferenced here, so criaModulosDeDados must have finished before this
    // function is called.
    purchaseui::AcertaGrupoForm::mantem(dados, *DMEstoque, mantidas);
    registryui::EtiquetasFastForm::mantem(dados, mantidas);
    registryui::AniversarianteForm::mantem(dados, mantidas);
}

} // namespace backofficeui
