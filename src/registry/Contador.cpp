// Accountants: per company; Ctrl+Del is left to the grid's own question.
#include "registry/Contador.h"

#include "core/Dados.h"

namespace registry {

namespace {
// Describes the accountant register as data, which the constructor hands to Cadastro with the
// qrySped_contador dataset. TfrmContador itself adds only the starting order and the values
// stamped on new and edited rows.
Definicao definicaoContador()
{
    Definicao d;
    d.caption = QStringLiteral("Contadores");
    d.componente = QStringLiteral("frmContador");
    d.menu = QStringLiteral("MnContador");
    d.tabela = QStringLiteral("CONTADOR");
    d.modelo = QStringLiteral("select * from CONTADOR where FK_empresa=:id /*where*/");
    d.porEmpresa = true;
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Busca::Codigo, 90},
                 {QStringLiteral("NOME"), QStringLiteral("Nome"), Busca::Parte, 420}};
    d.campoNome = QStringLiteral("NOME");
    d.msgNome = QStringLiteral("Digite o Nome!");
    d.relatorio = QStringLiteral("RelContador.fr3");
    d.datasetRelatorio = QStringLiteral("frxDBContador");
    d.ctrlDel = CtrlDel::Grade;
    return d;
}
} // namespace

TfrmContador::TfrmContador(core::TDados &dados) : Cadastro(dados, dados.qrySped_contador, definicaoContador())
{
    vOrdem = QStringLiteral("ASC");
}

void TfrmContador::novaLinha(db::Dataset &linha)
{
    // The list query selects by FK_empresa, so a row stored without its company would not appear
    // in it.
    linha.fieldByName(QStringLiteral("FK_EMPRESA")).setAsInteger(empresa());
    linha.fieldByName(QStringLiteral("FK_USUARIO")).setAsInteger(dados().idUsuario);
}

void TfrmContador::aoEditar(db::Dataset &linha)
{
    // Only the user is stamped again; the company stays the one given when the row was created.
    linha.fieldByName(QStringLiteral("FK_USUARIO")).setAsInteger(dados().idUsuario);
}

} // namespace registry
