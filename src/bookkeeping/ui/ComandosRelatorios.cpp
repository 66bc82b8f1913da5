// Which report-parameter form each item of the "Relatórios" and "Fiscal" menus opens.
#include "bookkeeping/ui/ComandosRelatorios.h"

#include "bookkeeping/relatorios/HistoricoVendaProduto.h"
#include "bookkeeping/relatorios/ParContas.h"
#include "bookkeeping/relatorios/ParFinanceiro.h"
#include "bookkeeping/relatorios/ParFiscal.h"
#include "bookkeeping/relatorios/ParVendas.h"
#include "bookkeeping/relatorios/Parametros.h"
#include "bookkeeping/ui/ParRelatorioForm.h"

#include "checkout/ui/ResumoCaixaForm.h"
#include "sale/PDV.h"

#include "core/Dados.h"

#include "platform/ui/Telas.h"
#include "platform/ui/Visual.h"

#include <functional>

namespace bookkeepingui {

namespace {

// Ties the report menu items to their parameter forms. registraRelatorios fills the command table
// through registra, whose entries hold a function that builds a fresh form logic when the item is
// chosen, lets ajusta set it up and passes it to abreParametros. That prepares the logic and shows
// it in a modal window, so no choices are carried over in the object from one opening to the next.
// The entries keep a reference to dados, which therefore has to outlive the table.
template <typename Forma>
void registra(ui::TabelaComandos &tabela, core::TDados &dados, const char *item, const QString &chave = {},
              std::function<void(Forma &)> ajusta = {})
{
    tabela.registra(QString::fromLatin1(item), ui::Abertura::Modal, chave, [&dados, ajusta](ui::Telas &t) {
        Forma logica(dados);
        // Calling an empty std::function throws, hence the test. The adjustment has to come before
        // abreParametros, because FormCreate runs there and reads what was set, such as vtipo.
        if (ajusta)
            ajusta(logica);
        abreParametros(logica, t);
    });
}

} // namespace

void abreParametros(bookkeeping::TParRelatorio &logica, ui::Telas &telas)
{
    // Set as the last step inside the guarded block, so it stays false when FormCreate throws and
    // no window opens on half-prepared logic.
    bool pronto = false;
    ui::trata([&] {
        logica.FormCreate();
        pronto = true;
    });
    if (!pronto)
        return;
    // logica is a local object of the menu command, so the window must be done with it before this
    // call returns.
    ParRelatorioForm form(logica, telas.dono());
    telas.modal(form);
}

void registraRelatorios(ui::TabelaComandos &tabela, core::TDados &dados)
{
    using namespace bookkeeping;
    registra<TfrmParPagar>(tabela, dados, "MnRelatoriodeContasPagar");
    registra<TfrmParReceber>(tabela, dados, "MnRelatoriodeContasReceber");
    registra<TfrmParCaixa>(tabela, dados, "MnRelatoriodeLivroCaixa");
    // The last argument is the rights key. Three of the reports here pass one, each equal to its
    // own menu item's name; the others leave the default.
    registra<TfrmParDiario>(tabela, dados, "MnDiariodeCaixa", QStringLiteral("MnDiariodeCaixa"));
    registra<TfrmParFPG>(tabela, dados, "MnMapadeAnaliseFinanceira");
    registra<TfrmParFinanceiro>(tabela, dados, "MnFluxodeCaixa", QStringLiteral("MnFluxodeCaixa"));
    registra<TfrmParBalanco>(tabela, dados, "MnBalancoFinanceiro");
    registra<TfrmParFinanceiroCartao>(tabela, dados, "MnRelatoriodeCartao");
    registra<TfrmParPlanoConta>(tabela, dados, "MnRelatorioporPlanodeContas");
    registra<TfrmParCSOSNCST>(tabela, dados, "MnInventarioporCSOSN", QStringLiteral("MnInventarioporCSOSN"));
    registra<TfrmParEstoqueFI>(tabela, dados, "MnRelEstoqueFiscal");
    registra<TfrmParCSOSN_CFOP>(tabela, dados, "MnRelVendasCFOPCSOSN1");
    registra<TfrmParProdutoMono>(tabela, dados, "MnRelaVdProdMono");
    registra<TfrmParCurvaABC>(tabela, dados, "MnCurvaABC");
    registra<TfrmParOrcamento>(tabela, dados, "MnListadeOrcamento");
    registra<TfrmParComissao>(tabela, dados, "MnComissaodeVendedores");
    registra<TfrmPrecoAlterado>(tabela, dados, "MnRelProdPrecoAlterados");
    registra<TfrmHistoricoVendaProduto>(tabela, dados, "MnRelvendaProd");
    registra<TfrmHistoricoVendaProduto_Cliente>(tabela, dados, "MnRelVendasProdClie");
    registra<TfrmHistoricoVendaProduto_VDD>(tabela, dados, "MnRelVendasProdVdd");
    // The inner function runs long after this one has returned, so it copies the vtipo pointer
    // instead of referring to it. The pointer stays valid because the callers pass string
    // literals.
    const auto parametros = [&](const char *item, const char *vtipo) {
        registra<TFrmParametros>(tabela, dados, item, {}, [vtipo](TFrmParametros &f) { f.vtipo = QString::fromLatin1(vtipo); });
    };
    parametros("MnHistoricodeVendas", "1");
    parametros("MnHistoricodeVendas2", "2");
    parametros("MnListagemdeCompras", "3");
    // Opens the same purchase history as the item above, as both pass "3".
    parametros("MnHistoricodeCompras", "3");
    parametros("MnListagemdeVendas", "4");
    const auto produtos = [&](const char *item, int tag, const QString &caption) {
        // Tag and caption are captured by value for the same reason as vtipo; Tag is what
        // separates the five product reports, which share one form class.
        registra<TfrmParProduto>(tabela, dados, item, {}, [tag, caption](TfrmParProduto &f) {
            f.Tag = tag;
            f.Caption = caption;
        });
    };
    produtos("MnProdutosMaisVendidos", 1, QStringLiteral("Produtos - Mais Vendidos"));
    produtos("MnProdutosmenosvendidos", 2, QStringLiteral("Produtos - Menos Vendidos"));
    produtos("MnProdutosmaislucrativos", 3, QStringLiteral("Produtos - Mais Lucrativo"));
    produtos("MnProdutosmenoslucrativos", 4, QStringLiteral("Produtos - Menos Lucrativos"));
    produtos("ProdutosLucratividades1", 5, QStringLiteral("Produtos - Lucratividade"));
    registra<TfrmParResumoCaixa>(tabela, dados, "MnResumoCaixa", {}, [&dados](TfrmParResumoCaixa &f) {
        // The form hands over its own Passagem type, so the fields are copied one by one into the
        // type the checkout screen takes. A field added to one has to be added here too, or it is
        // lost on the way.
        f.abreResumo = [&dados](const TfrmParResumoCaixa::Passagem &p) {
            sale::PassagemResumo passagem;
            passagem.Caption = p.Caption;
            passagem.FLote = p.FLote;
            passagem.FUsuario = p.FUsuario;
            passagem.Tag = p.Tag;
            passagem.VwResumo = false;
            checkoutui::ResumoCaixaForm::executa(dados, passagem);
        };
    });
}

} // namespace bookkeepingui
