// The company, parameters and terminal rows of the services' tests.
#include "ServicosFixture.h"

#include "core/CamposDataset.h"

namespace servicostest {

// The base class prepares dados first, then the rows are written, and only then are the datasets
// reopened, so that they hold this data. "update or insert ... matching" works whether or not a
// row is already there.
void ServicosTest::SetUp()
{
    DadosTest::SetUp();
    dados->idEmpresa = 1;
    executa(QStringLiteral("update or insert into empresa (codigo, razao, fantasia, cnpj, numero, bairro, cidade, uf, cep, fone, "
                           "id_plano_transferencia_c, id_plano_transferencia_d) values (1, 'LOJA EXEMPLO LTDA', 'LOJA EXEMPLO', "
                           "'11.222.333/0001-81', '100', 'CENTRO', 'SAO PAULO', 'SP', '01001000', '1133334444', 7, 8) matching (codigo)"));
    executa(QStringLiteral("update or insert into vendas_parametros (empresa) values (1) matching (empresa)"));
    executa(QStringLiteral("update or insert into vendas_terminais (nome, empresa) values (:n, 1) matching (nome)"),
            {{"n", dados->nometerminal}});
    core::reabre(dados->qryEmpresa);
    // The parameter must be set before the reopen, which runs the query with it.
    dados->qryConfig.paramByName(QStringLiteral("ID")).setAsInteger(1);
    core::reabre(dados->qryConfig);
}

void ServicosTest::executa(const QString &sql, const QVariantMap &parametros)
{
    dados->Conexao.execSQL(sql, parametros);
    dados->Conexao.commit();
}

// A column name cannot be a bound parameter, so it is placed in the SQL text while its value is
// bound; a null QVariant clears the column. Each entry is its own update, so two columns mean two
// commits.
void ServicosTest::terminal(const QVariantMap &colunas)
{
    for (auto it = colunas.begin(); it != colunas.end(); ++it)
        executa(QStringLiteral("update vendas_terminais set %1 = :v where nome = :n").arg(it.key()),
                {{"v", it.value()}, {"n", dados->nometerminal}});
    // Closed so that the old row is not reused; the next opening reads the new values.
    dados->qryTerminal.close();
}

// A plain insert, so each call in a test needs a new codigo. The name fills both razao and
// fantasia.
void ServicosTest::makePessoa(int codigo, const QString &razao, const QString &cnpj, const QString &cep)
{
    executa(QStringLiteral("insert into pessoa (codigo, empresa, tipo, cli, fun, forn, adm, fab, tran, ativo, dt_cadastro, razao, "
                           "fantasia, cnpj, endereco, numero, bairro, municipio, uf, cep) values (:c, 1, 'JURÍDICA', 'S', 'N', 'N', "
                           "'N', 'N', 'N', 'S', current_date, :r, :r, :j, 'RUA DAS FLORES', '12', 'JARDIM', 'CAMPINAS', 'SP', :cep)"),
            {{"c", codigo}, {"r", razao}, {"j", cnpj}, {"cep", cep}});
}

} // namespace servicostest
