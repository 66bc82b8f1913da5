// The cash register's commands.
#include "checkout/ui/ComandosCheckout.h"

#include "checkout/ui/CaixaForm.h"
#include "checkout/ui/FechaVendaForm.h"
#include "checkout/ui/ResumoCaixaForm.h"

#include "platform/ui/TabelaComandos.h"

namespace checkoutui {

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados)
{
    tabela.registra(QStringLiteral("MnLivroCaixa"), ui::Abertura::Embutida, QStringLiteral("MnLivroCaixa"),
                    [&dados](ui::Telas &t) { CaixaForm::executa(dados, t); });
    instalaJanelasDaVenda(); // the back office's sale screen (Vendas › PDV)
}

void instalaJanelasDaVenda()
{
    FechaVendaForm::instala();
    ResumoCaixaForm::instala();
}

} // namespace checkoutui
