// The order commands.
#include "orders/ui/ComandosOrders.h"

#include "orders/ui/ConsOSForm.h"
#include "orders/ui/ConsOSRoupaForm.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/ui/TabelaComandos.h"

namespace ordersui {

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados)
{
    tabela.registra(QStringLiteral("MnServicos"), ui::Abertura::Embutida, QStringLiteral("MnServicos"), [&dados](ui::Telas &t) {
        if (!core::DMEstoque)
            throw base::Error(QStringLiteral("O serviço de estoque não foi iniciado."));
        if (core::campo(dados.qryEmpresa, "LOJA_ROUPA").asString() == QLatin1String("S"))
            ConsOSRoupaForm::executa(dados, *core::DMEstoque, t);
        else
            ConsOSForm::executa(dados, *core::DMEstoque, t);
    });
}

} // namespace ordersui
