// Sellers: per company, searched by code or name prefix; the commission columns choose no order.
#include "registry/Vendedor.h"

#include "core/Dados.h"

#include "platform/base/Currency.h"

namespace registry {

namespace {
// Configures the shared Cadastro base for sellers and fills in the starting values of a new one.
// The company ties the two parts together: the list selects by it, and novaLinha writes it into
// each new row. Name checking, searching and deletion have no code here; they are set through the
// definition.
Definicao definicaoVendedor()
{
    Definicao d;
    d.caption = QStringLiteral("Vendedores");
    d.componente = QStringLiteral("frmVendedor");
    d.menu = QStringLiteral("MnVendedores");
    d.tabela = QStringLiteral("VENDEDORES");
    d.modelo = QStringLiteral("select *   from vendedores where empresa=:id /*where*/");
    d.porEmpresa = true;
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Busca::Codigo, 80},
                 {QStringLiteral("NOME"), QStringLiteral("Nome"), Busca::Inicio, 320},
                 {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), Busca::Nenhuma, 60, {}, true},
                 {QStringLiteral("CMA"), QStringLiteral("Comisão AV"), Busca::Nenhuma, 100, QStringLiteral("#,##0.00")},
                 {QStringLiteral("CMP"), QStringLiteral("Comisão AP"), Busca::Nenhuma, 100, QStringLiteral("#,##0.00")}};
    d.campoNome = QStringLiteral("NOME");
    d.msgNome = QStringLiteral("Digite o Nome!");
    d.relatorio = QStringLiteral("RelVendedores.fr3");
    d.datasetRelatorio = QStringLiteral("frxDBVendedor");
    d.excluiComDel = true;
    d.msgExclusaoRecusada = QStringLiteral("Não foi possível excluir o vendedor!\r\n");
    return d;
}
} // namespace

TfrmVendedor::TfrmVendedor(core::TDados &dados) : Cadastro(dados, dados.qryVendedor, definicaoVendedor())
{
    // Assigned in the body because an inherited member cannot appear in this constructor's
    // initializer list.
    vOrdem = QStringLiteral("ASC");
}

void TfrmVendedor::novaLinha(db::Dataset &linha)
{
    linha.fieldByName(QStringLiteral("ATIVO")).setAsString(QStringLiteral("S"));
    // Both commissions start from a default Currency value, so a seller saved without typing them
    // does not depend on a database default.
    linha.fieldByName(QStringLiteral("CMA")).setAsCurrency(base::Currency());
    linha.fieldByName(QStringLiteral("CMP")).setAsCurrency(base::Currency());
    // The list query filters on EMPRESA, so a row stored without the current company would not
    // show up in it.
    linha.fieldByName(QStringLiteral("EMPRESA")).setAsInteger(empresa());
}

} // namespace registry
