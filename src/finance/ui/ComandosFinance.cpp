// Which screen each money-register menu item opens: modally, each under its item's own key.
#include "finance/ui/ComandosFinance.h"

#include "finance/ui/CBRconfigForm.h"
#include "finance/ui/ConsPagarForm.h"
#include "finance/ui/ConsReceberForm.h"
#include "finance/ui/FichaClienteForm.h"
#include "finance/ui/RegistrosFinanceirosForm.h"
#include "finance/ui/RemessaForm.h"
#include "finance/ui/RetornoForm.h"
#include "finance/ui/TransferenciaForm.h"

namespace financeui {

using ui::registraModal;

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados)
{
    registraModal<ContasForm>(tabela, dados, "MnContas");
    registraModal<PlanoForm>(tabela, dados, "MnPlanoContas");
    registraModal<FPGForm>(tabela, dados, "MnFormadePagamento");
    // The slip settings store no key of their own: the one recorded before stays.
    tabela.registra(QStringLiteral("MnBoletoConfig"), ui::Abertura::Modal, {}, [&dados](ui::Telas &t) { CBRconfigForm::executa(dados, t); });
    tabela.registra(QStringLiteral("MnContasReceber"), ui::Abertura::Embutida, QStringLiteral("MnContasReceber"),
                    [&dados](ui::Telas &t) { ConsReceberForm::executa(dados, t); });
    tabela.registra(QStringLiteral("MnFichadeCliente"), ui::Abertura::Embutida, QStringLiteral("MnFichadeCliente"),
                    [&dados](ui::Telas &t) { FichaClienteForm::executa(dados, t); });
    tabela.registra(QStringLiteral("MnTransfConta"), ui::Abertura::Modal, {}, [&dados](ui::Telas &t) { TransferenciaForm::executa(dados, t); });
    ConsReceberForm::instala(); // the sale screen's Ctrl+R and the list closed before the sale opens
    tabela.registra(QStringLiteral("MnBoletoRemessa"), ui::Abertura::Embutida, QStringLiteral("MnBoletoRemessa"),
                    [&dados](ui::Telas &t) { RemessaForm::executa(dados, t); });
    tabela.registra(QStringLiteral("MnBoletoRetorno"), ui::Abertura::Embutida, QStringLiteral("MnBoletoRetorno"),
                    [&dados](ui::Telas &t) { RetornoForm::executa(dados, t); });
    ConsPagarForm::registraComandos(tabela, dados);
}

} // namespace financeui
