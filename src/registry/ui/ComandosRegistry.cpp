// Which screen each master-data menu item opens: all modally, each under its item's own key.
// The service list has no menu item.
#include "registry/ui/ComandosRegistry.h"

#include "registry/ui/AjustaPrecoForm.h"
#include "registry/ui/ContadorForm.h"
#include "registry/ui/EntregadorForm.h"
#include "registry/ui/EtiquetasFastForm.h"
#include "registry/ui/EtiquetasForm.h"
#include "registry/ui/GrupoForm.h"
#include "registry/ui/ICMSForm.h"
#include "registry/ui/MarcaForm.h"
#include "registry/ui/TabelaPrecoForm.h"
#include "registry/ui/UnidadeForm.h"
#include "registry/ui/VendedorForm.h"

namespace registryui {

namespace {
template <typename Janela>
void registraModal(ui::TabelaComandos &tabela, core::TDados &dados, const char *item)
{
    const QString nome = QString::fromLatin1(item);
    tabela.registra(nome, ui::Abertura::Modal, nome, [&dados](ui::Telas &t) { Janela::executa(dados, t); });
}
} // namespace

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados)
{
    registraModal<GrupoForm>(tabela, dados, "MnGrupo");
    registraModal<UnidadeForm>(tabela, dados, "MnUnidades");
    registraModal<MarcaForm>(tabela, dados, "MnMarca");
    registraModal<TabelaPrecoForm>(tabela, dados, "MnTabelaPreco");
    registraModal<VendedorForm>(tabela, dados, "MnVendedores");
    registraModal<EntregadorForm>(tabela, dados, "MnEntregador");
    registraModal<ContadorForm>(tabela, dados, "MnContador");
    registraModal<ICMSForm>(tabela, dados, "MnTabelaICMS");
    registraModal<EtiquetasForm>(tabela, dados, "MnImpressaoEtiquetas");
    registraModal<EtiquetasFastForm>(tabela, dados, "MnEtiquetaFast");
    registraModal<AjustaPrecoForm>(tabela, dados, "MnAjustaPreco");
}

} // namespace registryui
