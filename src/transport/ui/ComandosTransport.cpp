// Which screen each transport menu item opens: the vehicle and party registries modally, each
// under its item's own key.
#include "transport/ui/ComandosTransport.h"

#include "core/Dados.h"
#include "transport/ui/ConsMDFeForm.h"
#include "transport/ui/ConsCTeRodoForm.h"
#include "transport/ui/ConsCTeForm.h"
#include "transport/ui/DestinatarioForm.h"
#include "transport/ui/RemetenteForm.h"
#include "transport/ui/TomadorForm.h"
#include "transport/ui/VeiculosForm.h"

namespace transportui {

using ui::registraModal;

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados)
{
    registraModal<VeiculosForm>(tabela, dados, "MnVeiculos");
    registraModal<TomadorForm>(tabela, dados, "MnTomador");
    registraModal<DestinatarioForm>(tabela, dados, "MnDestinatario");
    registraModal<RemetenteForm>(tabela, dados, "MnRemetente");
    TfrmConsMDFe::registraComando(tabela, dados);
    ConsCTeRodoForm::registraComando(tabela, dados);
    TfrmConsCTe::registraComando(tabela, dados);
}

} // namespace transportui
