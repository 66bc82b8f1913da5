// Builders of the label screens' tests.
#include "EtiquetasFixture.h"

#include "core/CamposDataset.h"
#include "support/Produto.h"

namespace registrytest {

// Puts the label tests on company 1 of the freshly read company dataset, and builds products in
// two steps, the shared builder first and the label columns after.
void EtiquetasBase::SetUp()
{
    RegistryTest::SetUp();
    core::reabre(dados->qryEmpresa);
    ASSERT_TRUE(dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1));
}

void EtiquetasBase::produto(int codigo, int empresa, const char *descricao, const char *barras, const char *preco)
{
    testsupport::Produto p;
    p.codigo = codigo;
    p.descricao = QString::fromUtf8(descricao);
    p.venda = QString::fromLatin1(preco);
    testsupport::makeProduto(dados->Conexao, p);
    // Needs the row that makeProduto has just created; code 12 gets the reference REF12.
    executa(QStringLiteral("update PRODUTO set EMPRESA = :E, CODBARRA = :B, ETQ = 'N', REFERENCIA = :R, FK_MARCA = 1 where CODIGO = :C"),
            {{"E", empresa}, {"B", QString::fromLatin1(barras)}, {"R", QStringLiteral("REF%1").arg(codigo)}, {"C", codigo}});
}

} // namespace registrytest
