// The main window's whole command table, offscreen: every menu item, shortcut button and top-bar
// entry run through the real table, with the openings recorded instead of waiting for a user.
// Each row says which screen opens, how, the key stored before it is made and what is set on
// it; a registration that is missing or differs fails naming its item.
#include "support/principal/PrincipalFixture.h"

#include "apps/Ridadaroda/ui/ModulosDeDados.h"
#include "apps/Ridadaroda/ui/PrincipalForm.h"
#include "bookkeeping/relatorios/Parametros.h"
#include "bookkeeping/relatorios/ParRelatorio.h"
#include "bookkeeping/relatorios/ParVendas.h"
#include "bookkeeping/ui/ParRelatorioForm.h"
#include "core/Dados.h"
#include "platform/db/Query.h"
#include "finance/ui/ConsReceberForm.h"
#include "core/ui/AcessoForm.h"
#include "purchase/Acerta.h"
#include "purchase/ui/AcertaForm.h"
#include "purchase/ui/AcertaGrupoForm.h"
#include "registry/ui/AniversarianteForm.h"
#include "registry/ui/EtiquetasFastForm.h"

#include "platform/report/Engine.h"
#include "platform/ui/SWHDBLookupComboBox.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Form.h"
#include "platform/ui/GravaAberturas.h"
#include "platform/ui/MsgConfirmacao.h"
#include "platform/ui/TelasMantidas.h"
#include "platform/ui/Telas.h"
#include "support/Modal.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <typeinfo>

using namespace backofficeui;

namespace principaltest {
namespace {

// Gives the readable, namespace-qualified name of a type, such as bookkeeping::TfrmParCaixa, in
// the form the rows write in their class column. If demangling fails the raw compiler name comes
// back instead, so a comparison fails with something to read rather than with an empty text.
QString nomeDoTipo(const std::type_info &tipo)
{
    int estado = 0;
    // Passing a null buffer makes __cxa_demangle allocate the result with malloc, and the caller
    // owns it. That is why it is released with std::free and not with delete.
    char *nome = abi::__cxa_demangle(tipo.name(), nullptr, nullptr, &estado);
    // The text is copied into the QString before the buffer is freed. Freeing a null pointer is
    // harmless, so the failure path needs no branch of its own.
    const QString texto = QString::fromLatin1(estado == 0 && nome ? nome : tipo.name());
    std::free(nome);
    return texto;
}

// One opening as the recorder saw it.
struct Aberta {
    QString classe;    // the screen's class (a report-parameter form: its report's class)
    bool embutida = false;
    QString titulo;    // the caption the screen shows
    QString chave;     // TDados.aMenu while the screen was made and shown
    // Kept only to compare identity with a kept screen. It does not own the form, which may be
    // gone once the command returns, so it must not be dereferenced after the recording.
    const ui::Form *tela = nullptr;
};

// Records the openings of the screens and the report previews; what a row also checks runs on
// the live screen while it is recorded.
class Gravador : public ui::GravaAberturas {
public:
    explicit Gravador(core::TDados &dados) : m_dados(dados)
    {
        // Both setters hand back what was installed before, and the destructor puts it back. A
        // recorder can therefore sit on top of another as long as they are destroyed in reverse
        // order.
        m_antes = ui::setGravaAberturas(this);
        // The lambda holds this, so the recorder must stay at one address while it is installed.
        // Of each report only the title is noted; the rows check that a preview came, not what it
        // contains.
        m_preview = report::setPreviewHandler([this](std::shared_ptr<const report::PreparedReport> r) { previas << r->title; });
    }
    // Has to run before anything else opens a screen or previews a report: both hooks point into
    // this object and would dangle without the restore.
    ~Gravador() override
    {
        ui::setGravaAberturas(m_antes);
        report::setPreviewHandler(m_preview);
    }
    // The two hooks differ only in the flag they pass on, and that flag is what a row's M or E is
    // checked against.
    void modal(ui::Form &tela) override { grava(tela, false); }
    void embutida(ui::Form &tela) override { grava(tela, true); }
    // Empties the records but leaves verifica alone, so a caller sets or clears that check
    // separately.
    void limpa()
    {
        aberturas.clear();
        previas.clear();
    }

    // Extra check run on each recorded screen while it is still alive. An empty function means no
    // check, which is what a row without one assigns here.
    std::function<void(ui::Form &)> verifica;
    QList<Aberta> aberturas;
    QStringList previas;

private:
    // Copies everything a row compares at the moment of opening, since the key and the caption may
    // change afterwards. The record is appended before verifica runs, so a check that stops early
    // still leaves the opening on the list.
    void grava(ui::Form &tela, bool embutida)
    {
        Aberta a;
        a.classe = QString::fromLatin1(tela.metaObject()->className());
        // All report-parameter forms share one Qt class, so the class name from metaObject could
        // not tell them apart. The typeid of the logic object behind the form gives its real type:
        // for MnCurvaABC the record reads bookkeeping::TfrmParCurvaABC.
        if (auto *parametros = qobject_cast<bookkeepingui::ParRelatorioForm *>(&tela))
            a.classe = nomeDoTipo(typeid(parametros->logica()));
        a.embutida = embutida;
        a.titulo = tela.windowTitle();
        a.chave = m_dados.aMenu;
        a.tela = &tela;
        aberturas << a;
        if (verifica)
            verifica(tela);
    }

    core::TDados &m_dados;
    ui::GravaAberturas *m_antes = nullptr;
    report::PreviewHandler m_preview;
};

// Reaches the report logic behind a parameter form in two casts, first the form and then the logic
// type wanted. Either mismatch gives null, so the caller must test the result before using it.
template <typename Logica>
Logica *parametros(ui::Form &tela)
{
    auto *form = qobject_cast<bookkeepingui::ParRelatorioForm *>(&tela);
    return form ? dynamic_cast<Logica *>(&form->logica()) : nullptr;
}

// Tells apart the two items that open the same adjustment screen: MnAcerta expects 1 and
// MnAjustaEstoqueFiscal expects 2. ASSERT_NE needs a void function and leaves only this one, so
// the calling row still goes on to its own comparisons.
void tagAcerta(ui::Form &tela, int tag)
{
    auto *form = qobject_cast<purchaseui::AcertaForm *>(&tela);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->logica().Tag, tag);
}

// Several history and listing items share one logic class, and this value is the only thing the
// rows use to separate them, from "1" to "4". MnListagemdeCompras and MnHistoricodeCompras both
// expect "3".
void vtipo(ui::Form &tela, const char *esperado)
{
    auto *logica = parametros<bookkeeping::TFrmParametros>(tela);
    ASSERT_NE(logica, nullptr);
    EXPECT_EQ(logica->vtipo, QString::fromLatin1(esperado));
}

// The five product rankings open the same class, so the number and the caption are both checked.
// MnProdutosMaisVendidos, for example, must arrive with 1 and "Produtos - Mais Vendidos".
void tagECaption(ui::Form &tela, int tag, const char *caption)
{
    auto *logica = parametros<bookkeeping::TfrmParProduto>(tela);
    ASSERT_NE(logica, nullptr);
    EXPECT_EQ(logica->Tag, tag);
    EXPECT_EQ(logica->Caption, QString::fromUtf8(caption));
}

// How a command opens: M modal, E embedded, R a report of the main window, C a command.
enum Como { M, E, R, C };

// Rows are filled by position, so a new field belongs at the end with a default, or every row
// shifts. A row that needs a later field but no extra check writes {} in between, as MnAjustaMenu
// does to reach its notice.
struct Linha {
    const char *item;
    const char *tela;   // the screen as the menu's tables name it (the report's template for R)
    // The string itself, not the kind of command, decides in confere whether a screen is expected.
    // MnTroca is a command and still names the login screen, so it goes through the screen
    // comparisons.
    const char *classe; // the class that is that screen here (empty for R and C)
    Como como;
    // Often the item's own name but not necessarily: MnContatos stores MnPessoas. An empty string
    // makes confere expect the key that was there before the command.
    const char *chave;  // stored in TDados.aMenu before the screen is made; empty: none stored
    // Handed to the recorder as verifica, so it sees the screen as it is while being opened, after
    // the command has set its mode or caption.
    std::function<void(ui::Form &)> tambem = {};
    // Changes no comparison; the text only joins the trace of a failing row, so the reader learns
    // that the difference was intended.
    const char *mudanca = nullptr; // a deliberate change to the menu's tables, kept and named here
    const char *aviso = nullptr;   // what a command tells when it is done
};

// The rows of the menu's tables.
const std::vector<Linha> &linhas()
{
    // Built once, on the first call, and never changed, so pointers and references to its rows
    // stay valid for the whole run. The order counts: the rows run one after another in the same
    // window, and MnTroca must stay last because it starts the sign-in again.
    static const std::vector<Linha> tabela = {
        // Access, configuration, commands and help.
        {"MnUsuarios", "TFrmUsuarios", "coreui::UsuariosForm", M, "MnUsuarios",
         [](ui::Form &) { EXPECT_EQ(core::Dados->aUsuario, QStringLiteral("Principal")); }},
        {"MnPermissoes", "TfrmPermissoes", "coreui::PermissoesForm", M, ""},
        {"MnAlterarSenha", "TFrmTrocaSenha", "coreui::TrocaSenhaForm", M, ""},
        {"MnEmpresa", "TfrmConsEmpresa", "registryui::ConsEmpresaForm", E, "MnEmpresa"},
        {"MnTerminais", "TfrmTerminais", "coreui::TerminaisForm", M, "MnTerminais"},
        {"MnConfigFiscais", "TfrmConfig", "coreui::ConfigForm", M, "MnConfigFiscais"},
        {"MnSoftHouse", "TfrmRespTecnico", "coreui::RespTecnicoForm", M, "MnSoftHouse"},
        {"MnBackup", "TfrmBackup", "coreui::BackupForm", M, ""},
        {"MnWhatsApp", "", "", C, ""},
        {"MnAjustaMenu", "", "", C, "", {}, nullptr, "Menu Ajusta com sucesso!"},
        {"MnAjustaCampos", "", "", C, "MnAjustaCampos"},
        {"MnTabelasCampos", "", "", C, "", {}, nullptr, "Comandos executados com sucesso!"},
        {"MnExecuteScript", "TfrmScript", "coreui::ScriptForm", M, "MnExecuteScript"},
        {"MnEnviarSped", "TFrmEmail", "coreui::EmailForm", M, "MnEnviarSped"},
        {"MnTeinamentos", "", "", C, ""},
        {"MnListaCorrecoes", "TfrmCorrecoes", "coreui::CorrecoesForm", M, ""},
        {"MnAtualiza", "TFrmAtualiza", "coreui::AtualizaForm", M, "MnAtualiza"},
        // People, products and their catalogues.
        {"MnContatos", "TfrmPessoas", "registryui::PessoasForm", E, "MnPessoas"},
        {"MnVendedores", "TfrmVendedor", "registryui::VendedorForm", M, "MnVendedores"},
        {"MnEntregador", "TfrmEntregador", "registryui::EntregadorForm", M, "MnEntregador"},
        {"MnContador", "TfrmContador", "registryui::ContadorForm", M, "MnContador"},
        {"MnListaAniver", "TFrmAniversariante", "registryui::AniversarianteForm", M, "MnListaAniver"},
        {"MnProdutos", "TfrmProdutos", "registryui::ProdutosForm", E, "MnProdutos"},
        {"MnGrupo", "TfrmGrupo", "registryui::GrupoForm", M, "MnGrupo"},
        {"MnUnidades", "TfrmUnidade", "registryui::UnidadeForm", M, "MnUnidades"},
        {"MnMarca", "TfrmMarca", "registryui::MarcaForm", M, "MnMarca"},
        {"MnEtiquetaFast", "TfrmEtiquetasFast", "registryui::EtiquetasFastForm", M, "MnEtiquetaFast"},
        {"MnImpressaoEtiquetas", "TfrmEtiquetas", "registryui::EtiquetasForm", M, "MnImpressaoEtiquetas"},
        {"MnAjustaPreco", "TFrmAjustaPreco", "registryui::AjustaPrecoForm", M, "MnAjustaPreco"},
        {"MnFabricarProduto", "TfrmFabricar", "registryui::FabricarForm", M, "MnFabricarProduto"},
        {"MnTabelaPreco", "TfrmTabelaPreco", "registryui::TabelaPrecoForm", M, "MnTabelaPreco"},
        {"MnCFOP", "TfrmCFOP", "registryui::CFOPForm", M, "MnCFOP"},
        {"MnIBPT", "TfrmIBPT", "registryui::IBPTForm", M, "MnIBPT"},
        {"MnTabelaICMS", "TFrmICMS", "registryui::ICMSForm", M, "MnTabelaICMS"},
        {"MnMotorista", "TfrmTransportadora", "registryui::TransportadoraForm", E, "MnMotorista"},
        {"MnBalanca", "TfrmBalanca", "registryui::BalancaForm", M, ""},
        {"MnTribNCM", "TfrmBuscaTribNCM", "registryui::BuscaTribNCMForm", M, "MnTribNCM", {},
         "the item \"Tributação Por NCM - Descontinuado\" added to Fiscal, after \"Tabela ICMS\""},
        // Sales, cash, fiscal documents and purchases.
        {"MnPDV", "TFrmPDV", "saleui::PDVForm", M, ""},
        {"MnDelivery", "TFrmPDV", "saleui::PDVForm", M, ""},
        {"MnRestaurante", "TFrmPDV", "saleui::PDVForm", M, ""},
        {"MnMesas", "TfrmMesas", "saleui::MesasForm", M, "MnMesas"},
        {"MnLivroCaixa", "TfrmCaixa", "checkoutui::CaixaForm", E, "MnLivroCaixa"},
        {"MnNFCe", "TfrmNFCe", "fiscalui::NFCeForm", E, "MnNFCe"},
        {"MnNFe", "TfrmConsNFe", "fiscalui::ConsNFeForm", E, "MnNFe"},
        {"MnNotasFornecedorLerXML", "TFrmManifesto", "purchaseui::ManifestoForm", E, "MnNotasFornecedorLerXML"},
        {"MnCompra", "TfrmCompra", "purchaseui::CompraForm", E, "MnCompra"},
        {"MnDevolucaodeCompra", "TfrmDevolucaoCompra", "purchaseui::DevolucaoCompraForm", E, "MnDevolucaodeCompra"},
        {"MnAcerta", "TfrmAcerta", "purchaseui::AcertaForm", M, "MnAcerta", [](ui::Form &t) { tagAcerta(t, 1); }},
        {"MnAjustaEstoqueFiscal", "TfrmAcerta", "purchaseui::AcertaForm", M, "MnAjustaEstoqueFiscal",
         [](ui::Form &t) { tagAcerta(t, 2); }, "opens in mode 2, the fiscal stock, where the table leaves Tag 0"},
        {"MnAjustaEstGrupo", "TFrmAcertaGrupo", "purchaseui::AcertaGrupoForm", M, "MnAjustaEstGrupo"},
        {"MnSaldo", "TfrmAcertaSaldo", "purchaseui::ExecutarForm", M, ""},
        {"MnAjustaSaldodeEstoqueFiscal", "TfrmAcertaSaldo", "purchaseui::ExecutarForm", M, "MnAjustaSaldodeEstoqueFiscal"},
        {"MnZeraEstoqueNegativo", "TfrmZeraNegativo", "purchaseui::ExecutarForm", M, ""},
        {"MnImportarNFCe", "TfrmImportaXML", "purchaseui::ImportaLoteForm", M, "MnImportarNFCe"},
        {"MnImportaXMLCo", "TfrmImportaCompra", "purchaseui::ImportaLoteForm", M, "MnImportaXMLCo"},
        {"MnImportarNFeVenda", "TfrmImportaXMLNFe", "purchaseui::ImportaLoteForm", M, "MnImportarNFeVenda"},
        {"MnHistoricoProdutos", "TfrmHistoricoProduto", "purchaseui::HistoricoProdutoForm", M, ""},
        // Finance.
        {"MnFormadePagamento", "TfrmFPG", "financeui::FPGForm", M, "MnFormadePagamento"},
        {"MnPlanoContas", "TfrmPlano", "financeui::PlanoForm", M, "MnPlanoContas"},
        {"MnContas", "TfrmContas", "financeui::ContasForm", M, "MnContas"},
        {"MnContasPagar", "TfrmConsPagar", "financeui::ConsPagarForm", E, "MnContasPagar"},
        {"MnContasReceber", "TfrmConsReceber", "financeui::ConsReceberForm", E, "MnContasReceber"},
        {"MnFichadeCliente", "TfrmFichaCliente", "financeui::FichaClienteForm", E, "MnFichadeCliente"},
        {"MnTransfConta", "TfrmTransferencia", "financeui::TransferenciaForm", M, ""},
        {"MnBoletoConfig", "TfrmCBRconfig", "financeui::CBRconfigForm", M, ""},
        {"MnBoletoRemessa", "TfrmREMESSAmanutencao", "financeui::RemessaForm", E, "MnBoletoRemessa"},
        {"MnBoletoRetorno", "TfrmRETORNOmanutencao", "financeui::RetornoForm", E, "MnBoletoRetorno"},
        // Orders.
        {"MnOrcamento", "TfrmOrcamento", "ordersui::OrcamentoForm", E, "MnOrcamento"},
        {"MnListadeVendas", "TfrmPedidoVenda", "ordersui::PedidoVendaForm", E, "MnListadeVendas"},
        {"MnDevolucaodeVenda", "TfrmDevolucao", "ordersui::DevolucaoForm", E, "MnDevolucaodeVenda"},
        {"MnRecibo", "TfrmRecibo", "ordersui::ReciboForm", E, ""},
        {"MnServicos", "TfrmConsOS", "ordersui::ConsOSForm", E, "MnServicos"},
        {"MnPedidosWeb", "TFrmPedidoWeb", "ordersui::PedidoWebForm", M, ""},
        {"MnSincronizar", "TFrmSincronizar", "ordersui::SincronizarForm", M, ""},
        // Transport.
        {"MnCTE", "TfrmConsCTe_Rodo", "transportui::ConsCTeRodoForm", E, "MnCTE"},
        {"MnCTEOS", "TfrmConsCTe", "transportui::TfrmConsCTe", E, "MnCTEOS"},
        {"MnMDFe", "TfrmConsMDFe", "transportui::TfrmConsMDFe", E, "MnMDFe"},
        {"MnVeiculos", "TfrmVeiculos", "transportui::VeiculosForm", M, "MnVeiculos"},
        {"MnTomador", "TfrmTomador", "transportui::TomadorForm", M, "MnTomador"},
        {"MnDestinatario", "TfrmDestinatario", "transportui::DestinatarioForm", M, "MnDestinatario"},
        {"MnRemetente", "TfrmRemetente", "transportui::RemetenteForm", M, "MnRemetente"},
        // Fiscal books and the report-parameter forms.
        {"MnInventario", "TFrmInventario", "bookkeepingui::InventarioForm", M, "MnInventario"},
        {"MnSpedFiscal", "TFrmSpedSf", "bookkeepingui::SpedSfForm", M, ""},
        {"MnSpedContribuicoes", "TFrmSpedSP", "bookkeepingui::SpedSPForm", M, ""},
        {"MnSintegra", "TfrmSintegra", "bookkeepingui::SintegraForm", M, ""},
        {"MnInventarioporCSOSN", "TfrmParCSOSNCST", "bookkeeping::TfrmParCSOSNCST", M, "MnInventarioporCSOSN"},
        {"MnHistoricodeVendas", "TFrmParametros", "bookkeeping::TFrmParametros", M, "", [](ui::Form &t) { vtipo(t, "1"); }},
        {"MnHistoricodeVendas2", "TFrmParametros", "bookkeeping::TFrmParametros", M, "", [](ui::Form &t) { vtipo(t, "2"); }},
        {"MnListagemdeCompras", "TFrmParametros", "bookkeeping::TFrmParametros", M, "", [](ui::Form &t) { vtipo(t, "3"); }},
        {"MnHistoricodeCompras", "TFrmParametros", "bookkeeping::TFrmParametros", M, "", [](ui::Form &t) { vtipo(t, "3"); }},
        {"MnListagemdeVendas", "TFrmParametros", "bookkeeping::TFrmParametros", M, "", [](ui::Form &t) { vtipo(t, "4"); }},
        {"MnProdutosMaisVendidos", "TfrmParProduto", "bookkeeping::TfrmParProduto", M, "",
         [](ui::Form &t) { tagECaption(t, 1, "Produtos - Mais Vendidos"); }},
        {"MnProdutosmenosvendidos", "TfrmParProduto", "bookkeeping::TfrmParProduto", M, "",
         [](ui::Form &t) { tagECaption(t, 2, "Produtos - Menos Vendidos"); }},
        {"MnProdutosmaislucrativos", "TfrmParProduto", "bookkeeping::TfrmParProduto", M, "",
         [](ui::Form &t) { tagECaption(t, 3, "Produtos - Mais Lucrativo"); }},
        {"MnProdutosmenoslucrativos", "TfrmParProduto", "bookkeeping::TfrmParProduto", M, "",
         [](ui::Form &t) { tagECaption(t, 4, "Produtos - Menos Lucrativos"); }},
        {"ProdutosLucratividades1", "TfrmParProduto", "bookkeeping::TfrmParProduto", M, "",
         [](ui::Form &t) { tagECaption(t, 5, "Produtos - Lucratividade"); }},
        {"MnDiariodeCaixa", "TfrmParDiario", "bookkeeping::TfrmParDiario", M, "MnDiariodeCaixa"},
        {"MnFluxodeCaixa", "TfrmParFinanceiro", "bookkeeping::TfrmParFinanceiro", M, "MnFluxodeCaixa"},
        {"MnCurvaABC", "TfrmParCurvaABC", "bookkeeping::TfrmParCurvaABC", M, ""},
        {"MnRelProdPrecoAlterados", "TfrmPrecoAlterado", "bookkeeping::TfrmPrecoAlterado", M, ""},
        {"MnRelEstoqueFiscal", "TfrmParEstoqueFI", "bookkeeping::TfrmParEstoqueFI", M, ""},
        {"MnListadeOrcamento", "TfrmParOrcamento", "bookkeeping::TfrmParOrcamento", M, ""},
        {"MnComissaodeVendedores", "TfrmParComissao", "bookkeeping::TfrmParComissao", M, ""},
        {"MnMapadeAnaliseFinanceira", "TfrmParFPG", "bookkeeping::TfrmParFPG", M, ""},
        {"MnRelvendaProd", "TfrmHistoricoVendaProduto", "bookkeeping::TfrmHistoricoVendaProduto", M, ""},
        {"MnRelVendasProdClie", "TfrmHistoricoVendaProduto_Cliente", "bookkeeping::TfrmHistoricoVendaProduto_Cliente", M, ""},
        {"MnRelVendasProdVdd", "TfrmHistoricoVendaProduto_VDD", "bookkeeping::TfrmHistoricoVendaProduto_VDD", M, ""},
        {"MnRelVendasCFOPCSOSN1", "TfrmParCSOSN_CFOP", "bookkeeping::TfrmParCSOSN_CFOP", M, ""},
        {"MnRelaVdProdMono", "TfrmParProdutoMono", "bookkeeping::TfrmParProdutoMono", M, ""},
        {"MnRelatoriodeContasReceber", "TfrmParReceber", "bookkeeping::TfrmParReceber", M, ""},
        {"MnRelatoriodeContasPagar", "TfrmParPagar", "bookkeeping::TfrmParPagar", M, ""},
        {"MnResumoCaixa", "TfrmParResumoCaixa", "bookkeeping::TfrmParResumoCaixa", M, ""},
        {"MnRelatoriodeLivroCaixa", "TfrmParCaixa", "bookkeeping::TfrmParCaixa", M, ""},
        {"MnBalancoFinanceiro", "TfrmParBalanco", "bookkeeping::TfrmParBalanco", M, ""},
        {"MnRelatoriodeCartao", "TfrmParFinanceiroCartao", "bookkeeping::TfrmParFinanceiroCartao", M, ""},
        {"MnRelatorioporPlanodeContas", "TfrmParPlanoConta", "bookkeeping::TfrmParPlanoConta", M, ""},
        // The main window's own listings.
        {"MnListaSPCCCF", "RelRestricoes.fr3", "", R, "MnListaSPCCCF"},
        {"MnEstoqueNegativo", "RelEstoqueNegativoR.fr3", "", R, ""},
        {"MnEstoqueMinimo", "RelEstoqueMinimo.fr3", "", R, ""},
        {"MnListaConfEstoque", "RelEstoqueConf.fr3", "", R, ""},
        {"MnRelatoriodeEstoqueGrade", "RelEstoqueGrade.fr3", "", R, ""},
        {"MnRelatoriodeEstoqueComposicao", "RelEstoqueComposicao.fr3", "", R, ""},
        // Last: the sign-in sequence again (its login is left, as Esc leaves it).
        {"MnTroca", "TFrmAcesso", "coreui::AcessoForm", C, ""},
    };
    return tabela;
}

// The shortcut buttons and the top-bar entries, each the handler of its item.
struct Atalho {
    const char *caption;
    // When set, the button's menu is searched for an entry with this text and that entry is
    // triggered instead of the button being clicked.
    const char *menu; // the top-bar button's drop-down entry, or null for the button itself
    const char *item;
    // Chooses between the two places a button is looked up. The caption alone is not enough,
    // because "PDV" exists both as a shortcut and in the top bar.
    bool topo;
};

// Each item named here must also have a row in linhas(), which supplies the screen to expect. One
// item may be reached in several ways: "O. de Serviço" and "APP" without a drop-down entry both
// run MnServicos. The user switch comes last here too, since it repeats the sign-in.
const Atalho kAtalhos[] = {
    {"Pessoas", nullptr, "MnContatos", false},       {"Produtos", nullptr, "MnProdutos", false},
    {"Compras", nullptr, "MnCompra", false},         {"Vendas", nullptr, "MnListadeVendas", false},
    {"Orçamento", nullptr, "MnOrcamento", false},    {"Caixa", nullptr, "MnLivroCaixa", false},
    {"PDV", nullptr, "MnPDV", false},                {"NFCe", nullptr, "MnNFCe", false},
    {"NFe", nullptr, "MnNFe", false},                {"Á Receber", nullptr, "MnContasReceber", false},
    {"Á Pagar", nullptr, "MnContasPagar", false},    {"PDV", nullptr, "MnPDV", true},
    {"O. de Serviço", nullptr, "MnServicos", true},  {"APP", nullptr, "MnServicos", true},
    {"APP", "Pedidos", "MnPedidosWeb", true},        {"APP", "Sincronizar", "MnSincronizar", true},
    {"Ajuda", "Vídeos de Treinamento", "MnTeinamentos", true},
    {"Ajuda", "Lista de Updates", "MnListaCorrecoes", true},
    {"Ajuda", "Atualizar Sistema", "MnAtualiza", true},
    {"Usuário", "Trocar a Senha", "MnAlterarSenha", true},
    {"Usuário", "Trocar de Usuário", "MnTroca", true},
};

// Put into aMenu before each command. No row uses it as a key, so finding it afterwards proves the
// command stored nothing, while an empty start value could not be told from a key cleared by the
// command.
const char *const kAnterior = "ChaveAnterior";

// Prepares a company, a user and the data modules for each test. A test calls abre() first,
// because confere and the tests themselves use the form and the recorder that it creates.
class TabelaComandos : public PrincipalTest {
protected:
    void SetUp() override
    {
        PrincipalTest::SetUp();
        // The company and the user have to exist before abre() shows the window, as the sign-in
        // there picks user 1 with this same password.
        empresa(1, "EMPRESA DEMONSTRAÇÃO LTDA", "EMPRESA DEMONSTRAÇÃO", {{"USA_PDV", "S"}});
        usuario(1, "ADMIN", "123");
        // The data modules as the program block makes them before its main window.
        modulos = std::make_unique<ModulosDeDados>();
        // The modules' pointer and the global are both set before criaModulosDeDados runs, so the
        // modules are created with the session data already in place.
        modulos->dados = dados.get();
        core::Dados = dados.get();
        criaModulosDeDados(*modulos);
    }
    void TearDown() override
    {
        // Taken down from the newest to the oldest: the recorder gives its hooks back first, then
        // the window goes, then the modules made before it. The explicit resets matter because
        // members would otherwise live until the fixture's destructor, after the base TearDown has
        // already run.
        gravador.reset();
        form.reset();
        modulos.reset();
        PrincipalTest::TearDown();
    }
    // Shows the main window, signs in through the real login screen and only then installs the
    // recorder. The returned reference is valid until TearDown.
    PrincipalForm &abre()
    {
        form = std::make_unique<PrincipalForm>(principal());
        form->resize(1366, 768);
        // Registered before show(), because the login is modal: once it is up, control stays in
        // its own loop and nothing after show() could fill it in.
        testsupport::quandoModal<coreui::AcessoForm>([](coreui::AcessoForm *login) {
            login->CbUsuario->setFieldValue(1);
            login->edtsenha->setText(QStringLiteral("123"));
            login->cxButtonConfirma->click();
        });
        form->show();
        // Keeps the event loop running for up to ten seconds until the sign-in is marked as done.
        // Being an EXPECT, a timeout is reported but the test still continues with the window it
        // has.
        EXPECT_TRUE(QTest::qWaitFor([this] { return principal().assinado; }, 10000));
        // Created after the sign-in, so the first login screen is not among the openings and the
        // tests can rely on first() being the screen of their own command.
        gravador = std::make_unique<Gravador>(*dados);
        return *form;
    }
    // Runs the row's item through the table as the menu does and compares what it opened.
    void confere(const Linha &l)
    {
        // Puts the item's name, and any intended change, on each failure below, which is needed
        // because one test runs the whole table.
        SCOPED_TRACE(std::string(l.item) + (l.mudanca ? std::string(" (changed on purpose: ") + l.mudanca + ")" : std::string()));
        // First the registration is compared without running it. An item that is not registered
        // ends only this call, and the loop in the test goes on with the next row.
        const ui::Comando *c = form->comandos().busca(QString::fromLatin1(l.item));
        ASSERT_NE(c, nullptr) << l.item << ": not registered";
        // Only E and M have an opening kind of their own; R and C rows are both expected to be
        // registered as plain commands.
        EXPECT_EQ(c->abertura, l.como == E ? ui::Abertura::Embutida : l.como == M ? ui::Abertura::Modal : ui::Abertura::Comando)
            << l.item << ": opens another way";
        EXPECT_EQ(c->chave, QString::fromLatin1(l.chave)) << l.item << ": another key";
        // Everything the command is compared with starts afresh here: no records from the row
        // before, this row's own check, and the marker key in place of whatever the last command
        // left.
        gravador->limpa();
        gravador->verifica = l.tambem;
        dados->aMenu = QString::fromLatin1(kAnterior);
        // The notice must be announced before the command runs, since it appears during the call.
        // If it never comes it stays pending, and the count after the command reports it.
        if (l.aviso)
            dialogos->expectInformation(QString::fromUtf8(l.aviso));
        form->executaComando(QString::fromLatin1(l.item));
        // Cleared at once so that a screen opened later is not measured against this row's check.
        gravador->verifica = nullptr;
        EXPECT_EQ(dialogos->pending(), 0) << l.item << ": did not say it was done";
        // Tests the first character, so an empty key means the marker must have survived. MnBackup
        // therefore expects ChaveAnterior, while MnEmpresa expects MnEmpresa.
        const QString chave = QString::fromLatin1(*l.chave ? l.chave : kAnterior);
        // A report row must open no screen and give exactly one preview; a second preview fails as
        // well. With no screen to read the key from, aMenu is read after the command has finished.
        if (l.como == R) {
            EXPECT_TRUE(gravador->aberturas.isEmpty()) << l.item;
            ASSERT_EQ(gravador->previas.size(), 1) << l.item << ": no preview";
            EXPECT_EQ(dados->aMenu, chave) << l.item;
            return;
        }
        // Commands without a screen end here: nothing may have opened, and the key is again read
        // afterwards. If something did open, its class goes into the message.
        if (!*l.classe) {
            EXPECT_TRUE(gravador->aberturas.isEmpty()) << l.item << ": opened " << gravador->aberturas.value(0).classe.toStdString();
            EXPECT_EQ(dados->aMenu, chave) << l.item;
            return;
        }
        ASSERT_FALSE(gravador->aberturas.isEmpty()) << l.item << ": opened nothing";
        // Only the first opening is judged, so a screen that opens another one in turn does not
        // disturb the row.
        const Aberta &a = gravador->aberturas.first();
        EXPECT_EQ(a.classe.toStdString(), l.classe) << l.item << ": opened another screen";
        EXPECT_EQ(a.embutida, l.como == E) << l.item;
        // The screen may record its own key when made; the command's comes before it.
        if (*l.chave || l.como == M) {
            EXPECT_EQ(a.chave, chave) << l.item << ": key while the screen is made";
        }
    }

    // Declared in the order they are created, so that even without TearDown they would be
    // destroyed in reverse: recorder, window, modules.
    std::unique_ptr<ModulosDeDados> modulos;
    std::unique_ptr<PrincipalForm> form;
    std::unique_ptr<Gravador> gravador;
};

TEST_F(TabelaComandos, EveryMenuEntryOpensItsScreenTheWayTheTablesSay)
{
    // One window and one sign-in serve all the rows, so each command also runs with whatever the
    // earlier ones left open, much as in a working day.
    abre();
    for (const Linha &l : linhas())
        confere(l);
}

// A shop's smallest screen is 1024 × 768: every embedded screen fits it (scrolling inside its
// host where it must), so the main window never grows past the screen's edge.
TEST_F(TabelaComandos, EveryEmbeddedScreenKeepsTheMainWindowWithinA1024Screen)
{
    abre();
    form->resize(1024, 768);
    QApplication::processEvents();
    for (const Linha &l : linhas()) {
        // Only embedded screens live inside the main window and can push its minimum width up; the
        // others are skipped.
        if (l.como != E)
            continue;
        form->executaComando(QString::fromLatin1(l.item));
        // Lets pending layout work finish first; measured right after the command, the window
        // could still report its old size.
        QApplication::processEvents();
        // Two sides of the same rule: the minimum the layout asks for must not pass 1024, and the
        // real width must not have moved from it.
        EXPECT_LE(form->minimumSizeHint().width(), 1024) << l.item;
        EXPECT_EQ(form->width(), 1024) << l.item;
        // Restores the size, so one screen that widens the window does not make the rows after it
        // fail too.
        form->resize(1024, 768);
    }
}

TEST_F(TabelaComandos, TheTableHoldsNoEntryTheMenuTablesDoNotName)
{
    abre();
    // Equal counts close the gap left by the row-by-row test: that one finds each row in the
    // table, and as the rows name different items, the same number means there is nothing extra.
    EXPECT_EQ(form->comandos().tamanho(), linhas().size());
    for (const Linha &l : linhas())
        EXPECT_TRUE(form->disponivel(QString::fromLatin1(l.item))) << l.item << ": disabled";
}

TEST_F(TabelaComandos, ShortcutButtonsAndTopBarEntriesRunTheirItemsHandlers)
{
    abre();
    for (const Atalho &a : kAtalhos) {
        const QString caption = QString::fromUtf8(a.caption);
        SCOPED_TRACE(std::string(a.caption) + (a.menu ? std::string(" › ") + a.menu : std::string()));
        // The same caption can lead to two different buttons, so the lookup follows the flag of
        // the entry.
        QToolButton *b = a.topo ? form->botaoTopo(caption) : form->botao(caption);
        ASSERT_NE(b, nullptr) << "no button " << a.caption;
        QAction *entrada = nullptr;
        // The entry is found by its visible text, and its object name must be the item's name,
        // which ties what the user reads to the command behind it. A failed ASSERT in this body
        // ends the whole test, not just the current shortcut.
        if (a.menu) {
            ASSERT_NE(b->menu(), nullptr);
            for (QAction *acao : b->menu()->actions())
                if (acao->text() == QString::fromUtf8(a.menu))
                    entrada = acao;
            ASSERT_NE(entrada, nullptr) << "no entry " << a.menu;
            EXPECT_EQ(entrada->objectName(), QString::fromLatin1(a.item));
        }
        // Borrows the expectation from the main table instead of repeating the class here. The
        // pointer may be kept because the table is static.
        const Linha *linha = nullptr;
        for (const Linha &l : linhas())
            if (qstrcmp(l.item, a.item) == 0)
                linha = &l;
        ASSERT_NE(linha, nullptr);
        gravador->limpa();
        // A drop-down entry is triggered directly, without popping the menu up, which would wait
        // for a user.
        if (entrada)
            entrada->trigger();
        else
            b->click();
        // MnTeinamentos is the shortcut that takes this path: it has no screen, so the check is
        // that none opened.
        if (!*linha->classe) {
            EXPECT_TRUE(gravador->aberturas.isEmpty());
            continue;
        }
        ASSERT_FALSE(gravador->aberturas.isEmpty()) << a.caption << ": opened nothing";
        // Only the class is compared; the kind of opening and the key of the same item are covered
        // by confere.
        EXPECT_EQ(gravador->aberturas.first().classe.toStdString(), linha->classe);
    }
}

// The screens the back office keeps for its whole run: made once, in their order, each later
// opening shows that one instance, and they go with the block.
// "Contas à Receber", then "PDV": the receivables list is closed before the sale screen opens.
TEST_F(TabelaComandos, ThePdvClosesTheReceivablesListFirst)
{
    abre();
    form->executaComando(QStringLiteral("MnContasReceber"));
    QApplication::processEvents();
    // Makes sure the list is really open first; otherwise the check below would pass without
    // anything having been closed.
    ASSERT_NE(financeui::ConsReceberForm::aberta(), nullptr);
    bool fechadaAntes = false;
    // Drops the opening of the receivables list, so that first() below is the sale screen.
    gravador->limpa();
    // The order can only be seen from inside the opening: this runs while the sale screen is being
    // recorded, whereas after the click the list would be gone in either order. No list at all and
    // a hidden one both count as closed.
    gravador->verifica = [&](ui::Form &) {
        const financeui::ConsReceberForm *lista = financeui::ConsReceberForm::aberta();
        fechadaAntes = !lista || !lista->isVisible();
    };
    form->botao(QStringLiteral("PDV"))->click();
    QApplication::processEvents();
    // The lambda refers to a local variable, so it is removed before the test returns and that
    // variable disappears.
    gravador->verifica = nullptr;
    ASSERT_FALSE(gravador->aberturas.isEmpty()) << "the sale screen opened";
    EXPECT_EQ(gravador->aberturas.first().classe, QStringLiteral("saleui::PDVForm"));
    EXPECT_TRUE(fechadaAntes) << "closed before the sale screen was shown";
}

// On a company issuing SAT receipts the "NFCe" shortcut follows its entry to the SAT screen.
TEST_F(TabelaComandos, TheNfceShortcutOpensTheSatScreenOnASatCompany)
{
    abre();
    db::Query q(dados->Conexao);
    // Updates the company's row or inserts it when there is none, with EMPRESA as the match, so
    // the test does not depend on what the fixture stored. It runs with the window already open,
    // so the button has to follow the setting as it stands at the click.
    q.setSql(QStringLiteral("update or insert into VENDAS_PARAMETROS (EMPRESA, TIPO_APLICATIVO) values (:E, 'S') matching (EMPRESA)"));
    q.paramByName(QStringLiteral("E")).setAsInteger(dados->idEmpresa);
    q.execSQL();
    gravador->limpa();
    form->botao(QStringLiteral("NFCe"))->click();
    QApplication::processEvents();
    ASSERT_FALSE(gravador->aberturas.isEmpty());
    // The table's row for MnNFCe names fiscalui::NFCeForm; with this setting the same button must
    // lead to the other screen, still embedded.
    EXPECT_EQ(gravador->aberturas.first().classe, QStringLiteral("fiscalui::SatForm"));
    EXPECT_TRUE(gravador->aberturas.first().embutida);
}

TEST_F(TabelaComandos, KeptScreensAreMadeOnceAndReusedByEveryOpening)
{
    abre();
    {
        // The kept screens last as long as this object, so the inner block sets their lifetime and
        // the checks after it see the state without them.
        ui::TelasMantidas mantidas;
        criaTelasMantidas(mantidas, *dados);
        // Compares the names and the order of creation in one text; adding a kept screen or moving
        // one means changing this line.
        EXPECT_EQ(mantidas.classes().join(QLatin1Char(' ')).toStdString(),
                  "ui::Tform_msg_confirmacao purchaseui::AcertaGrupoForm registryui::EtiquetasFastForm registryui::AniversarianteForm");
        // The addresses are taken before any command runs, so both openings are compared with the
        // instance made at the start.
        const struct {
            const char *item;
            const ui::Form *mantida;
        } casos[] = {
            {"MnAjustaEstGrupo", ui::mantida<purchaseui::AcertaGrupoForm>()},
            {"MnEtiquetaFast", ui::mantida<registryui::EtiquetasFastForm>()},
            {"MnListaAniver", ui::mantida<registryui::AniversarianteForm>()},
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(c.item);
            ASSERT_NE(c.mantida, nullptr);
            gravador->limpa();
            // Run twice on purpose: the first opening shows that the kept instance is used, the
            // second that closing it did not destroy or replace it.
            form->executaComando(QString::fromLatin1(c.item));
            form->executaComando(QString::fromLatin1(c.item));
            ASSERT_EQ(gravador->aberturas.size(), 2);
            EXPECT_EQ(gravador->aberturas[0].tela, c.mantida) << "the kept one, not a new one";
            EXPECT_EQ(gravador->aberturas[1].tela, c.mantida) << "the same one again";
        }
        // The question box: two questions, one box, each answer its own.
        const ui::Tform_msg_confirmacao *caixa = ui::mantida<ui::Tform_msg_confirmacao>();
        ASSERT_NE(caixa, nullptr);
        // Yes first, then no: the second round would fail if the box still held the answer of the
        // first.
        for (const bool sim : {true, false}) {
            const ui::Tform_msg_confirmacao *vista = nullptr;
            // Must be registered before the question is asked, because pergunta returns only once
            // the box is answered. It also notes which box appeared, for the identity check below.
            testsupport::quandoModal<ui::Tform_msg_confirmacao>([&vista, sim](ui::Tform_msg_confirmacao *box) {
                vista = box;
                (sim ? box->btn_confirma : box->btn_cancela)->click();
            });
            EXPECT_EQ(ui::Tform_msg_confirmacao::pergunta(nullptr, QStringLiteral("Pergunta?"), QStringLiteral("Texto")), sim);
            EXPECT_EQ(vista, caixa);
        }
    }
    // Leaving the block must also clear the lookup, or a later opening would be handed a destroyed
    // form.
    EXPECT_EQ(ui::mantida<registryui::AniversarianteForm>(), nullptr) << "gone with the block";
    gravador->limpa();
    form->executaComando(QStringLiteral("MnListaAniver"));
    // The same command still opens one screen by itself. Its address is not compared, since a new
    // form may happen to land where the old one was.
    ASSERT_EQ(gravador->aberturas.size(), 1) << "without kept screens a caller makes its own";
}

} // namespace
} // namespace principaltest
