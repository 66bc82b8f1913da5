// A connected data module with the company, its parameters row and this computer's terminal row
// that the cash, slip, printer, mail and chat services read.
#pragma once

#include "support/dados/DadosFixture.h"
#include "support/Consultas.h"
#include "support/ScriptedDialogs.h"

namespace servicostest {

class ServicosTest : public coretest::DadosTest {
protected:
    void SetUp() override;

    // Statement run and committed on the data module's connection.
    void executa(const QString &sql, const QVariantMap &parametros = {});
    QVariant le(const QString &sql, const QVariantMap &parametros = {})
    {
        return testsupport::escalar(dados->Conexao, sql, parametros);
    }
    QList<QVariantList> linhas(const QString &sql, const QVariantMap &parametros = {})
    {
        return testsupport::linhas(dados->Conexao, sql, parametros);
    }
    // Changes columns of this computer's terminal row ("COLUNA" -> value) and commits.
    void terminal(const QVariantMap &colunas);
    void makePessoa(int codigo, const QString &razao, const QString &cnpj, const QString &cep);

    testsupport::ScriptedDialogs dialogos;
};

} // namespace servicostest
