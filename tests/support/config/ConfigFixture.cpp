// Builders of the settings screen's tests.
#include "support/config/ConfigFixture.h"

#include "core/CamposDataset.h"

namespace configtest {

void ConfigTest::SetUp()
{
    SigninTest::SetUp();
    empresa(1, QStringLiteral("MERCADINHO BOA VISTA"));
    empresa(2, QStringLiteral("BOA VISTA ATACADO"));
    usuario(1, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO"), true, true);
    dados->idEmpresa = 1;
    dados->idUsuario = 1;
    core::reabre(dados->qryEmpresa);
    ASSERT_TRUE(dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1));
}

void ConfigTest::TearDown()
{
    tela.reset();
    SigninTest::TearDown();
}

core::TfrmConfig &ConfigTest::abre()
{
    tela = std::make_unique<core::TfrmConfig>(*dados);
    tela->FormCreate();
    tela->FormShow();
    return *tela;
}

void ConfigTest::executa(const QString &sql, const QVariantMap &params)
{
    dados->Conexao.execSQL(sql, params);
    dados->Conexao.commit();
}

QString ConfigTest::parametro(const QString &coluna)
{
    // Read on a query of its own, as another program would find the row.
    return valor(QStringLiteral("select ") + coluna + QStringLiteral(" from VENDAS_PARAMETROS where EMPRESA = 1")).toString();
}

} // namespace configtest
