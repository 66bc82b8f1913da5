// The order commands.
#include "orders/ui/ComandosOrders.h"

#include "orders/ui/ConsOSForm.h"
#include "orders/ui/ConsOSRoupaForm.h"
#include "orders/ui/DevolucaoForm.h"
#include "orders/ui/OrcamentoForm.h"
#include "orders/ui/PedidoWebForm.h"
#include "orders/ui/PedidoVendaForm.h"
#include "orders/ui/ReciboForm.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/ui/TabelaComandos.h"

namespace ordersui {

namespace {

// Fills the menu's command table with one lambda per command key; the lambda runs when the command
// is opened and receives the Telas that will hold the window. The windows that need stock get it
// from estoque(), which is called inside the lambda, so a null core::DMEstoque raises base::Error
// at opening and not while the table is being filled.
core::TDMEstoque &estoque()
{
    if (!core::DMEstoque)
        throw base::Error(QStringLiteral("O serviço de estoque não foi iniciado."));
    return *core::DMEstoque;
}

} // namespace

// The lambdas keep `dados` by reference, so it must live as long as the table can still run them.
void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados)
{
    tabela.registra(QStringLiteral("MnListadeVendas"), ui::Abertura::Embutida, QStringLiteral("MnListadeVendas"),
                    [&dados](ui::Telas &t) { PedidoVendaForm::executa(dados, estoque(), t); });
    tabela.registra(QStringLiteral("MnDevolucaodeVenda"), ui::Abertura::Embutida, QStringLiteral("MnDevolucaodeVenda"),
                    [&dados](ui::Telas &t) { DevolucaoForm::executa(dados, estoque(), t); });
    // The receipt list records its own key when it is created.
    tabela.registra(QStringLiteral("MnRecibo"), ui::Abertura::Embutida, QString(), [&dados](ui::Telas &t) { ReciboForm::executa(dados, t); });
    tabela.registra(QStringLiteral("MnOrcamento"), ui::Abertura::Embutida, QStringLiteral("MnOrcamento"),
                    [&dados](ui::Telas &t) { OrcamentoForm::executa(dados, t); });
    // The web orders and their synchronisation store no key: the one recorded before stays.
    tabela.registra(QStringLiteral("MnPedidosWeb"), ui::Abertura::Modal, QString(),
                    [&dados](ui::Telas &t) { PedidoWebForm::executa(dados, t); });
    tabela.registra(QStringLiteral("MnSincronizar"), ui::Abertura::Modal, QString(),
                    [&dados](ui::Telas &t) { SincronizarForm::executa(dados, t); });
    // The shop's kind is read again each time the command opens, so a changed LOJA_ROUPA takes
    // effect without registering again. The comparison is exact: "S" opens the clothing list,
    // while an empty value or "s" opens the service-order list.
    tabela.registra(QStringLiteral("MnServicos"), ui::Abertura::Embutida, QStringLiteral("MnServicos"), [&dados](ui::Telas &t) {
        if (core::campo(dados.qryEmpresa, "LOJA_ROUPA").asString() == QLatin1String("S"))
            ConsOSRoupaForm::executa(dados, estoque(), t);
        else
            ConsOSForm::executa(dados, estoque(), t);
    });
}

} // namespace ordersui
