// Product groups: every company's groups in one list, each row recording the company that made it.
#include "registry/Grupo.h"

#include "core/Dados.h"

namespace registry {

namespace {
// Describes the product group screen to the Cadastro base as data: menu, table, query, columns and
// report come from a single Definicao, and novaLinha adds the defaults of a new row.
Definicao definicaoGrupo()
{
    Definicao d;
    d.caption = QStringLiteral("Grupos");
    d.componente = QStringLiteral("frmGrupo");
    d.menu = QStringLiteral("MnGrupo");
    d.tabela = QStringLiteral("GRUPO");
    d.modelo = QStringLiteral("select * from grupo /*where*/");
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Busca::Codigo, 90},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), Busca::Parte, 420}};
    d.relatorio = QStringLiteral("RelGrupo.fr3");
    d.datasetRelatorio = QStringLiteral("frxDBGrupo");
    return d;
}
} // namespace

// definicaoGrupo is a free function because its result is needed before the base class has been
// built.
TfrmGrupo::TfrmGrupo(core::TDados &dados) : Cadastro(dados, dados.qryGrupo, definicaoGrupo()) {}

void TfrmGrupo::novaLinha(db::Dataset &linha)
{
    linha.fieldByName(QStringLiteral("ATIVO")).setAsString(QStringLiteral("S"));
    linha.fieldByName(QStringLiteral("EMPRESA")).setAsInteger(empresa());
}

} // namespace registry
