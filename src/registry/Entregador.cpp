// Delivery persons: a code and a name, searched as the group screen searches.
#include "registry/Entregador.h"

#include "core/Dados.h"

namespace registry {

namespace {
// Describes the delivery person table to the shared registration form. One function fills a
// Definicao with the query, grid columns, name check and report names, and the constructor passes
// it to Cadastro together with qryEntregador.
Definicao definicaoEntregador()
{
    Definicao d;
    d.caption = QStringLiteral("Entregador");
    d.componente = QStringLiteral("frmEntregador");
    d.menu = QStringLiteral("MnEntregador");
    d.tabela = QStringLiteral("ENTREGADOR");
    // There is no company condition here, so the same rows serve whichever company is current.
    d.modelo = QStringLiteral("select * from entregador /*where*/");
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Busca::Codigo, 90},
                 {QStringLiteral("NOME"), QStringLiteral("Nome"), Busca::Parte, 420}};
    d.campoNome = QStringLiteral("NOME");
    d.msgNome = QStringLiteral("Digite o Nome!");
    d.relatorio = QStringLiteral("RelEntregador.fr3");
    d.datasetRelatorio = QStringLiteral("frxDBEntregador");
    return d;
}
} // namespace

TfrmEntregador::TfrmEntregador(core::TDados &dados) : Cadastro(dados, dados.qryEntregador, definicaoEntregador()) {}

} // namespace registry
