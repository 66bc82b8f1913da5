// The stock, purchase and purchase-return commands.
#include "purchase/ui/ComandosPurchase.h"

#include "purchase/ui/AcertaForm.h"
#include "purchase/ui/AcertaGrupoForm.h"
#include "purchase/ui/AcertaSaldoForm.h"
#include "purchase/ui/CompraForm.h"
#include "purchase/ui/DevolucaoCompraForm.h"
#include "purchase/ui/HistoricoProdutoForm.h"
#include "purchase/ui/ManifestoForm.h"
#include "purchase/ui/ImportaLoteForm.h"

#include "core/DMEstoque.h"

#include "platform/base/Error.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"

namespace purchaseui {

namespace {

// Ties menu command names to the windows they open. registraComandos stores one function per
// command in the table, and a window is built only when that function runs. Modal windows take
// t.dono() as their parent, while the embedded ones receive the Telas object itself. Commands that
// pass on the stock module fetch it through estoque() at the moment they run, so registration can
// happen before that module exists.
core::TDMEstoque &estoque()
{
    // Without this test a command run before the stock service starts would dereference a null
    // pointer; the error ends the command before its window is built.
    if (!core::DMEstoque)
        throw base::Error(QStringLiteral("O serviço de estoque não foi iniciado."));
    return *core::DMEstoque;
}

} // namespace

// The lambdas keep a reference to dados, not a copy, so dados has to outlive every use of the
// table.
void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados)
{
    using ui::Abertura;
    // The third argument, 1 here and 2 in the next entry, is what separates the two corrections
    // that share AcertaForm.
    tabela.registra(QStringLiteral("MnAcerta"), Abertura::Modal, QStringLiteral("MnAcerta"),
                    [&dados](ui::Telas &t) { AcertaForm::executa(dados, estoque(), 1, t.dono()); });
    // The fiscal corrections open in the fiscal mode: their quantities move the fiscal stock.
    tabela.registra(QStringLiteral("MnAjustaEstoqueFiscal"), Abertura::Modal, QStringLiteral("MnAjustaEstoqueFiscal"),
                    [&dados](ui::Telas &t) { AcertaForm::executa(dados, estoque(), 2, t.dono()); });
    tabela.registra(QStringLiteral("MnAjustaEstGrupo"), Abertura::Modal, QStringLiteral("MnAjustaEstGrupo"),
                    [&dados](ui::Telas &t) { AcertaGrupoForm::executa(dados, estoque(), t.dono()); });
    // The recomputations need only dados; 1 here and 2 in the next entry select the real or the
    // fiscal balance.
    tabela.registra(QStringLiteral("MnSaldo"), Abertura::Modal, {}, [&dados](ui::Telas &t) { executaAcertaSaldo(dados, 1, t.dono()); });
    tabela.registra(QStringLiteral("MnAjustaSaldodeEstoqueFiscal"), Abertura::Modal, QStringLiteral("MnAjustaSaldodeEstoqueFiscal"),
                    [&dados](ui::Telas &t) { executaAcertaSaldo(dados, 2, t.dono()); });
    tabela.registra(QStringLiteral("MnZeraEstoqueNegativo"), Abertura::Modal, {}, [&dados](ui::Telas &t) { executaZeraNegativo(dados, t.dono()); });
    tabela.registra(QStringLiteral("MnHistoricoProdutos"), Abertura::Modal, {}, [&dados](ui::Telas &t) { HistoricoProdutoForm::executa(dados, t.dono()); });
    // Embedded windows get t because executa asks it for the host widget that becomes the window's
    // parent.
    tabela.registra(QStringLiteral("MnDevolucaodeCompra"), Abertura::Embutida, QStringLiteral("MnDevolucaodeCompra"),
                    [&dados](ui::Telas &t) { DevolucaoCompraForm::executa(dados, estoque(), t); });
    tabela.registra(QStringLiteral("MnCompra"), Abertura::Embutida, QStringLiteral("MnCompra"),
                    [&dados](ui::Telas &t) { CompraForm::executa(dados, estoque(), t); });
    tabela.registra(QStringLiteral("MnNotasFornecedorLerXML"), Abertura::Embutida, QStringLiteral("MnNotasFornecedorLerXML"),
                    [&dados](ui::Telas &t) { ManifestoForm::executa(dados, t); });
    tabela.registra(QStringLiteral("MnImportarNFCe"), Abertura::Modal, QStringLiteral("MnImportarNFCe"),
                    [&dados](ui::Telas &t) { ImportaLoteForm::executaNFCe(dados, t.dono()); });
    tabela.registra(QStringLiteral("MnImportaXMLCo"), Abertura::Modal, QStringLiteral("MnImportaXMLCo"),
                    [&dados](ui::Telas &t) { ImportaLoteForm::executaCompra(dados, t.dono()); });
    tabela.registra(QStringLiteral("MnImportarNFeVenda"), Abertura::Modal, QStringLiteral("MnImportarNFeVenda"),
                    [&dados](ui::Telas &t) { ImportaLoteForm::executaNFe(dados, t.dono()); });
}

} // namespace purchaseui
