// Which screen each master-data menu item opens, each under its item's own key: modally, except the
// people, company and carrier lists, embedded; the service list has no menu item.
#include "registry/ui/ComandosRegistry.h"

#include "core/Dados.h"

#include "registry/ui/AjustaPrecoForm.h"
#include "registry/ui/AniversarianteForm.h"
#include "registry/ui/BalancaForm.h"
#include "registry/ui/CFOPForm.h"
#include "registry/ui/IBPTForm.h"
#include "registry/ui/ProdutosForm.h"
#include "registry/ui/ConsultasPessoasForm.h"
#include "registry/ui/ConsEmpresaForm.h"
#include "registry/ui/ContadorForm.h"
#include "registry/ui/EntregadorForm.h"
#include "registry/ui/EtiquetasFastForm.h"
#include "registry/ui/EtiquetasForm.h"
#include "registry/ui/FabricarForm.h"
#include "registry/ui/GrupoForm.h"
#include "registry/ui/ICMSForm.h"
#include "registry/ui/MarcaForm.h"
#include "registry/ui/PessoasForm.h"
#include "registry/ui/TabelaPrecoForm.h"
#include "registry/ui/TransportadoraForm.h"
#include "registry/ui/TribNCMForm.h"
#include "registry/ui/UnidadeForm.h"
#include "registry/ui/VendedorForm.h"

namespace registryui {

using ui::registraModal;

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
    // The scale files' screen records no key of its own: the key of the screen before stays.
    tabela.registra(QStringLiteral("MnBalanca"), ui::Abertura::Modal, {}, [&dados](ui::Telas &t) { BalancaForm::executa(dados, t); });
    registraModal<FabricarForm>(tabela, dados, "MnFabricarProduto");
    registraModal<BuscaTribNCMForm>(tabela, dados, "MnTribNCM");
    registraModal<CFOPForm>(tabela, dados, "MnCFOP");
    registraModal<IBPTForm>(tabela, dados, "MnIBPT");
    // Products: the list embedded (menu and the "Produtos" button) under the key MnProdutos.
    tabela.registra(QStringLiteral("MnProdutos"), ui::Abertura::Embutida, QStringLiteral("MnProdutos"),
                    [&dados](ui::Telas &t) { ProdutosForm::executa(dados, t); });
    // People: the list embedded (menu "Contatos" and the "Pessoas" button) under the key
    // MnPessoas; the birthday list modal.
    tabela.registra(QStringLiteral("MnContatos"), ui::Abertura::Embutida, QStringLiteral("MnPessoas"),
                    [&dados](ui::Telas &t) { PessoasForm::executa(dados, t); });
    registraModal<AniversarianteForm>(tabela, dados, "MnListaAniver");
    // Companies: the list embedded in the main window; it opens the company form.
    tabela.registra(QStringLiteral("MnEmpresa"), ui::Abertura::Embutida, QStringLiteral("MnEmpresa"),
                    [&dados](ui::Telas &t) { ConsEmpresaForm::executa(dados, t); });
    // Carriers: the list embedded under the item's own key; it opens the carrier editor.
    tabela.registra(QStringLiteral("MnMotorista"), ui::Abertura::Embutida, QStringLiteral("MnMotorista"),
                    [&dados](ui::Telas &t) { TransportadoraForm::executa(dados, t); });
    // The customer picker of the data module's ConsultaCliente, on the program's data module.
    if (!dados.SeletorCliente)
        dados.SeletorCliente = [&dados](int &codigo, QString &razao, QString &fantasia) {
            ConsClienteForm::executa(dados, codigo, razao, fantasia);
        };
}

} // namespace registryui
