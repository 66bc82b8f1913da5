// Which screen each money-register menu item opens: modally, each under its item's own key.
#include "finance/ui/ComandosFinance.h"

#include "finance/ui/ConsPagarForm.h"
#include "finance/ui/RegistrosFinanceirosForm.h"

namespace financeui {

using ui::registraModal;

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados)
{
    registraModal<ContasForm>(tabela, dados, "MnContas");
    registraModal<PlanoForm>(tabela, dados, "MnPlanoContas");
    registraModal<FPGForm>(tabela, dados, "MnFormadePagamento");
    ConsPagarForm::registraComandos(tabela, dados);
}

} // namespace financeui
