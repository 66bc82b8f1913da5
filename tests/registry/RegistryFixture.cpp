// Builders of the master-data screens' tests.
#include "RegistryFixture.h"

#include "core/Dados.h"

namespace registrytest {

// Builds on the signed-in base: two companies, two users, and company 1 with user 1 as the current
// ones. Searches start as "from the start" unless a test changes it.
void RegistryTest::SetUp()
{
    SigninTest::SetUp();
    empresa(1, QStringLiteral("MERCADINHO BOA VISTA"));
    empresa(2, QStringLiteral("BOA VISTA ATACADO"));
    executa(QStringLiteral("update EMPRESA set RAZAO=:R, ENDERECO='RUA DAS FLORES', NUMERO='120', BAIRRO='CENTRO', "
                           "FONE='4833334444', EMAIL='contato@boavista.com.br' where CODIGO=1"),
            {{QStringLiteral("R"), QStringLiteral("MERCADINHO BOA VISTA LTDA")}});
    usuario(1, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO"), true, false);
    usuario(2, QStringLiteral("GERENTE"), QStringLiteral("CHEFE"), true, true);
    dados->idEmpresa = 1;
    dados->idUsuario = 1;
    pesquisaPorParte(false);
}

void RegistryTest::executa(const QString &sql, const QVariantMap &params)
{
    // Commits at once so that other connections, such as isql, see the change.
    dados->Conexao.execSQL(sql, params);
    dados->Conexao.commit();
}

// Remembers the code given to each menu, so a second call reuses its screen row. The old right is
// deleted before the new one is added, so the last flags replace the earlier ones.
void RegistryTest::direitoTela(const QString &menu, const QString &flags)
{
    if (!m_telas.contains(menu)) {
        m_telas.insert(menu, m_proximaTela);
        tela(m_proximaTela++, menu, menu, 1, 0);
    }
    const int t = m_telas.value(menu);
    executa(QStringLiteral("delete from PEMISSOES where FKUSUARIO=1 and FKTELA=:T"), {{QStringLiteral("T"), t}});
    direito(1, t, flags);
}

void RegistryTest::pesquisaPorParte(bool sim)
{
    // There is no filter by company, so the setting changes for all of them.
    executa(QStringLiteral("update EMPRESA set PESQUISA_POR_PARTE=:P"), {{QStringLiteral("P"), sim ? "S" : "N"}});
}

QStringList RegistryTest::coluna(db::Dataset &lista, const QString &campo)
{
    QStringList valores;
    // The field's position is looked up once, and an empty list gives an empty result.
    const int i = lista.fieldIndex(campo);
    for (int r = 0; r < lista.recordCount(); ++r)
        valores << lista.value(r, i).toString();
    return valores;
}

} // namespace registrytest
