// The sale commands: "PDV" asks for the operator when the screen was left under the operator
// login and the terminal row then decides the mode; "Delivery" and "Restaurante" choose theirs.
#include "sale/ui/ComandosSale.h"

#include "sale/AbrePDV.h"
#include "sale/PDV.h"
#include "sale/ui/MesasForm.h"
#include "sale/ui/PDVForm.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "core/ui/SupervisorForm.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"

namespace saleui {

void AbrePDV(core::TDados &dados, ui::Telas &telas)
{
    const QString aviso = sale::avisoNFCeOffline(dados);
    if (!aviso.isEmpty())
        ui::dialogs().information(aviso);
    // The receivables list, when open, is closed first.
    if (sale::janelasDaVenda().fechaContasReceber)
        sale::janelasDaVenda().fechaContasReceber();
    dados.vRidadaroda = true;
    if (!core::DMEstoque)
        throw base::Error(QStringLiteral("O serviço de estoque não foi iniciado."));
    PDVForm::executa(dados, *core::DMEstoque, telas);
}

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados)
{
    using ui::Abertura;
    tabela.registra(QStringLiteral("MnPDV"), Abertura::Modal, {}, [&dados](ui::Telas &t) {
        if (dados.vPDVFechado && sale::CaixaDoUsuario(dados) && !coreui::SupervisorForm::loginOperador(dados, t.dono()))
            return;
        dados.FTIpoPDV = QStringLiteral("PDV");
        dados.ChecaPDV();
        AbrePDV(dados, t);
    });
    tabela.registra(QStringLiteral("MnDelivery"), Abertura::Modal, {}, [&dados](ui::Telas &t) {
        dados.FTIpoPDV = QStringLiteral("DELIVERY");
        AbrePDV(dados, t);
    });
    tabela.registra(QStringLiteral("MnRestaurante"), Abertura::Modal, {}, [&dados](ui::Telas &t) {
        dados.FTIpoPDV = QStringLiteral("RESTAURANTE");
        AbrePDV(dados, t);
    });
    tabela.registra(QStringLiteral("MnMesas"), Abertura::Modal, QStringLiteral("MnMesas"),
                    [&dados](ui::Telas &t) { MesasForm::executa(dados, t); });
}

} // namespace saleui
