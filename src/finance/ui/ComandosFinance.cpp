// Which screen each money-register menu item opens: modally, each under its item's own key.
#include "finance/ui/ComandosFinance.h"

#include "finance/ui/CBRconfigForm.h"
#include "finance/ui/RegistrosFinanceirosForm.h"
#include "finance/ui/RemessaForm.h"

namespace financeui {

using ui::registraModal;

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados)
{
    registraModal<ContasForm>(tabela, dados, "MnContas");
    registraModal<PlanoForm>(tabela, dados, "MnPlanoContas");
    registraModal<FPGForm>(tabela, dados, "MnFormadePagamento");
    registraModal<CBRconfigForm>(tabela, dados, "MnBoletoConfig");
    tabela.registra(QStringLiteral("MnBoletoRemessa"), ui::Abertura::Embutida, QStringLiteral("MnBoletoRemessa"),
                    [&dados](ui::Telas &t) { RemessaForm::executa(dados, t); });
}

} // namespace financeui
