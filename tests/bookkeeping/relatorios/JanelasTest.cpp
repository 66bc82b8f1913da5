// The menu entries of the report forms and their windows offscreen: each item opens its form
// with the selector and caption the item gives it; F4 runs the report, Esc closes; screenshots
// of a few forms under SCREENSHOTS_DIR.
#include "RelatoriosFixture.h"

#include "bookkeeping/relatorios/ParContas.h"
#include "bookkeeping/relatorios/ParVendas.h"
#include "bookkeeping/relatorios/Parametros.h"
#include "bookkeeping/ui/ComandosRelatorios.h"
#include "bookkeeping/ui/ParRelatorioForm.h"

#include "platform/ui/Telas.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace relatoriostest;

namespace {

// Records the forms the commands open instead of showing them.
class TelasGravadas : public ui::Telas {
public:
    // Returns at once without showing the form, so no modal loop waits for a user. The form is
    // noted as "objectName|windowTitle", the format used in the expected table.
    int modal(ui::Form &tela) override
    {
        abertas << tela.objectName() + QLatin1Char('|') + tela.windowTitle();
        // Calling an empty std::function throws, so the hook runs only when one has been set.
        if (aoAbrir)
            aoAbrir(tela);
        return 0;
    }
    // Grows with each opening and is not reset by the class, so the caller clears it between
    // commands.
    QStringList abertas;
    std::function<void(ui::Form &)> aoAbrir;
};

// Looks up each registered command by its menu item, lets it open its form on the recording screen
// and compares the noted name and caption. Nothing is displayed and no report runs.
TEST_F(RelatoriosTest, EveryMenuEntryOpensItsFormWithItsSelectorAndCaption)
{
    ui::TabelaComandos tabela;
    bookkeepingui::registraRelatorios(tabela, *dados);
    // One expected row: the menu item, the command's key, and the window as
    // "objectName|windowTitle".
    struct Caso {
        const char *item, *chave, *janela;
    };
    // Several items share a form class, so often the caption alone tells them apart; the four
    // TfrmParProduto rankings are an example. Captions are compared exactly, including details
    // such as the two blanks in "Resumo  Caixa". Three items carry a key, equal to their own name,
    // and the rest expect an empty one.
    const Caso casos[] = {
        {"MnRelatoriodeContasPagar", "", "TfrmParPagar|Parâmetros - Contas à Pagar"},
        {"MnRelatoriodeContasReceber", "", "TfrmParReceber|Parâmetros - Contas à Receber"},
        {"MnHistoricodeVendas", "", "TFrmParametros|Rel. de Vendas p/ Cliente"},
        {"MnHistoricodeVendas2", "", "TFrmParametros|Rel. de Vendas p/ Vendedor"},
        {"MnListagemdeCompras", "", "TFrmParametros|Histórico de Compras"},
        {"MnHistoricodeCompras", "", "TFrmParametros|Histórico de Compras"},
        {"MnListagemdeVendas", "", "TFrmParametros|Histórico de Vendas"},
        {"MnProdutosMaisVendidos", "", "TfrmParProduto|Produtos - Mais Vendidos"},
        {"MnProdutosmenosvendidos", "", "TfrmParProduto|Produtos - Menos Vendidos"},
        {"MnProdutosmaislucrativos", "", "TfrmParProduto|Produtos - Mais Lucrativo"},
        {"MnProdutosmenoslucrativos", "", "TfrmParProduto|Produtos - Menos Lucrativos"},
        {"ProdutosLucratividades1", "", "TfrmParProduto|Produtos - Lucratividade"},
        {"MnCurvaABC", "", "TfrmParCurvaABC|Parâmentros Produtos"},
        {"MnRelvendaProd", "", "TfrmHistoricoVendaProduto|Histórico de Vendas de Produtos - Data"},
        {"MnRelVendasProdClie", "", "TfrmHistoricoVendaProduto_Cliente|Histórico de Vendas de Produtos p/ Clientes"},
        {"MnRelVendasProdVdd", "", "TfrmHistoricoVendaProduto_VDD|Histórico de Vendas de Produtos p/ Vendedor"},
        {"MnRelatoriodeLivroCaixa", "", "TfrmParCaixa|Parâmetros - Caixa"},
        {"MnDiariodeCaixa", "MnDiariodeCaixa", "TfrmParDiario|Parâmetros - Diário de Caixa"},
        {"MnMapadeAnaliseFinanceira", "", "TfrmParFPG|Parâmetros - Vendas por Forma de Pgto"},
        {"MnFluxodeCaixa", "MnFluxodeCaixa", "TfrmParFinanceiro|Parâmetros - Resumo Financeiro"},
        {"MnBalancoFinanceiro", "", "TfrmParBalanco|Parâmetros - Balanço Financeiro"},
        {"MnRelatoriodeCartao", "", "TfrmParFinanceiroCartao|Parâmetros - Financeiro Cartão"},
        {"MnRelatorioporPlanodeContas", "", "TfrmParPlanoConta|Parâmetros - Financeiro Plano Conta"},
        {"MnResumoCaixa", "", "TfrmParResumoCaixa|Parâmetros - Resumo  Caixa"},
        {"MnListadeOrcamento", "", "TfrmParOrcamento|Parâmetros - Orçamento"},
        {"MnComissaodeVendedores", "", "TfrmParComissao|Parâmetros - Comissão"},
        {"MnRelProdPrecoAlterados", "", "TfrmPrecoAlterado|Produto Preço Alterado"},
        {"MnInventarioporCSOSN", "MnInventarioporCSOSN", "TfrmParCSOSNCST|Parâmetros - Inventário CSOSN/CST"},
        {"MnRelEstoqueFiscal", "", "TfrmParEstoqueFI|Parâmetros - Estoque Fiscal"},
        {"MnRelVendasCFOPCSOSN1", "", "TfrmParCSOSN_CFOP|Parâmentros CFOP"},
        {"MnRelaVdProdMono", "", "TfrmParProdutoMono|Parâmentros Produto Monofásico"},
    };
    // The loop below only proves that the listed items exist. Comparing sizes also catches a
    // command registered without a row here, so a new menu entry needs a new row.
    EXPECT_EQ(tabela.tamanho(), std::size(casos));
    TelasGravadas telas;
    for (const Caso &c : casos) {
        const ui::Comando *comando = tabela.busca(QString::fromLatin1(c.item));
        // Must be an ASSERT because the pointer is dereferenced next. The streamed item name tells
        // which row failed.
        ASSERT_NE(comando, nullptr) << c.item;
        EXPECT_EQ(comando->abertura, ui::Abertura::Modal) << c.item;
        EXPECT_EQ(comando->chave, QString::fromLatin1(c.chave)) << c.item;
        // Drops the previous command's window, so the comparison below also proves that this
        // command opened exactly one form.
        telas.abertas.clear();
        comando->abre(telas);
        // The captions hold accented letters and are decoded as UTF-8; the plain ASCII items and
        // keys can go through Latin-1.
        EXPECT_EQ(telas.abertas, QStringList{QString::fromUtf8(c.janela)}) << c.item;
    }
}

// Drives the form through its widgets and then looks at the logic object and the recorded report,
// which shows that choices made in the window reach the query.
TEST_F(RelatoriosTest, FormWindowRunsOnF4AndShowsTheDeclaredChoices)
{
    testsupport::RecordingReports &gravados = *relatorios;
    bookkeeping::TfrmParReceber logica(*dados);
    logica.FormCreate();
    // The window works on this same logic object, as the query parameter checked below shows.
    // Declaring logica first also makes it outlive the window, since locals are destroyed in
    // reverse order.
    bookkeepingui::ParRelatorioForm janela(logica);
    janela.show();
    QComboBox *empresa = janela.combo(QStringLiteral("cbEmpresa"));
    ASSERT_NE(empresa, nullptr);
    EXPECT_EQ(empresa->currentText(), QStringLiteral("<todas as empresas>"));
    // The "<todas as empresas>" entry plus two others.
    EXPECT_EQ(empresa->count(), 3);
    // findText gives -1 for a missing text, which would clear the selection instead of failing
    // here. The EMPRESA check further down is what confirms that the choice took effect.
    empresa->setCurrentIndex(empresa->findText(QStringLiteral("LOJA CENTRO")));
    QComboBox *periodo = janela.combo(QStringLiteral("cbPeriodo"));
    periodo->setCurrentIndex(periodo->findText(QStringLiteral("Vencimento")));
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    // sendEvent delivers the key before returning, so the report is already recorded on the next
    // line and no event loop has to run. The key goes to the window itself, not to a focused
    // field.
    QApplication::sendEvent(&janela, &f4);
    // Exactly one report per key press. It is an ASSERT because last() below needs a record to
    // read.
    ASSERT_EQ(gravados.records().size(), 1u);
    // The heading joins the label chosen in cbPeriodo with the form's default dates, 1 to 18
    // December, which the test leaves untouched.
    EXPECT_EQ(gravados.last().last().variable(QStringLiteral("PARAMETRO")).toString(), QStringLiteral("Vencimento DE 01/12/2026 ATÉ 18/12/2026"));
    // LOJA CENTRO is company 1: the parameter receives the code behind the selected text.
    EXPECT_EQ(logica.qryRelatorio.paramByName(QStringLiteral("EMPRESA")).value().toInt(), 1);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&janela, &esc);
    EXPECT_FALSE(janela.isVisible());
    testsupport::screenshot(&janela, QStringLiteral("relatorios-parametros-contas-receber"));
}

TEST_F(RelatoriosTest, ScreenshotsOfRepresentativeForms)
{
    bookkeeping::TfrmParProduto produto(*dados);
    // Tag and Caption are what the menu item would supply. They are set before FormCreate so that
    // the form is prepared for the lucratividade variant.
    produto.Tag = 5;
    produto.Caption = QStringLiteral("Produtos - Lucratividade");
    produto.FormCreate();
    bookkeepingui::ParRelatorioForm janelaProduto(produto);
    janelaProduto.show();
    // isVisible is true only once the window itself is shown. Before show() the two positive
    // checks would fail and this negative one would pass without proving anything.
    EXPECT_FALSE(janelaProduto.edit(QStringLiteral("edtNumero"))->isVisible());
    EXPECT_TRUE(janelaProduto.edit(QStringLiteral("EditMargem"))->isVisible());
    EXPECT_TRUE(janelaProduto.chkPeriodo->isVisible());
    testsupport::screenshot(&janelaProduto, QStringLiteral("relatorios-parametros-produtos-lucratividade"));

    bookkeeping::TFrmParametros historico(*dados);
    // Here the selector is a text, vtipo, instead of Tag, and it too is set before FormCreate.
    // Variant "4" shows the second and third lookup boxes and hides the first.
    historico.vtipo = QStringLiteral("4");
    historico.FormCreate();
    bookkeepingui::ParRelatorioForm janelaHistorico(historico);
    janelaHistorico.show();
    EXPECT_TRUE(janelaHistorico.combo(QStringLiteral("DBLookupComboboxEh2"))->isVisible());
    EXPECT_TRUE(janelaHistorico.combo(QStringLiteral("DBLookupComboboxEh3"))->isVisible());
    EXPECT_FALSE(janelaHistorico.combo(QStringLiteral("DBLookupComboboxEh1"))->isVisible());
    testsupport::screenshot(&janelaHistorico, QStringLiteral("relatorios-parametros-historico-vendas"));

    // This form needs no selector. No field is checked, so this part only exercises building,
    // showing and capturing the window.
    bookkeeping::TfrmParCurvaABC curva(*dados);
    curva.FormCreate();
    bookkeepingui::ParRelatorioForm janelaCurva(curva);
    janelaCurva.show();
    testsupport::screenshot(&janelaCurva, QStringLiteral("relatorios-parametros-curva-abc"));
}

} // namespace
