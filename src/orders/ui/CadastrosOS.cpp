// The registers opened from the order editors.
#include "orders/ui/CadastrosOS.h"

#include "core/Dados.h"
#include "registry/CadProduto.h"
#include "registry/ui/CadPessoaForm.h"
#include "registry/ui/CadProdutoForm.h"

namespace ordersui {

void novoProduto(core::TDados &dados)
{
    registry::TFrmCadProduto cadastro(dados);
    cadastro.novo();
    registryui::CadProdutoForm::mostra(cadastro);
}

void novaPessoa(core::TDados &dados, QWidget *dono)
{
    db::Query &pessoas = dados.qryPessoas;
    // An open query is used as it stands; a closed one gets its "id" parameter before open, which
    // runs with it. The append below needs the query open and starts the new row before the form
    // appears.
    if (!pessoas.active()) {
        pessoas.paramByName(QStringLiteral("id")).setAsInteger(dados.idEmpresa);
        pessoas.open();
    }
    pessoas.append();
    registryui::CadPessoaForm::executa(dados, dono);
}

} // namespace ordersui
