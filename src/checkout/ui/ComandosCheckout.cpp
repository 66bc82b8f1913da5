// The cash register's commands.
#include "checkout/ui/ComandosCheckout.h"

#include "checkout/ui/AbreCaixaForm.h"
#include "checkout/ui/CaixaForm.h"

#include "platform/ui/TabelaComandos.h"

namespace checkoutui {

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados)
{
    tabela.registra(QStringLiteral("MnLivroCaixa"), ui::Abertura::Embutida, QStringLiteral("MnLivroCaixa"),
                    [&dados](ui::Telas &t) { CaixaForm::executa(dados, t); });
    AbreCaixaForm::instala();
}

} // namespace checkoutui
