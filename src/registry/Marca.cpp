// Product brands.
#include "registry/Marca.h"

#include "core/Dados.h"

namespace registry {

namespace {
// Configures the shared Cadastro screen for the MARCA table. The constructor passes the base this
// definition, with its texts, statement and searchable columns, together with the query
// dados.qryMarca. The novaLinha override then marks the row it is given as active by setting ATIVO
// to 'S'.
Definicao definicaoMarca()
{
    Definicao d;
    d.caption = QStringLiteral("Marcas");
    d.componente = QStringLiteral("frmMarca");
    d.menu = QStringLiteral("MnMarca");
    d.tabela = QStringLiteral("MARCA");
    d.modelo = QStringLiteral("select * from Marca /*where*/ ");
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Busca::Codigo, 90},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), Busca::Parte, 420}};
    d.relatorio = QStringLiteral("RelMarca.fr3");
    d.datasetRelatorio = QStringLiteral("frxDBMarca");
    return d;
}
} // namespace

TfrmMarca::TfrmMarca(core::TDados &dados) : Cadastro(dados, dados.qryMarca, definicaoMarca()) {}

void TfrmMarca::novaLinha(db::Dataset &linha)
{
    linha.fieldByName(QStringLiteral("ATIVO")).setAsString(QStringLiteral("S"));
}

} // namespace registry
