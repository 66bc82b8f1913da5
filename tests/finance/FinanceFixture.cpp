// Builders of the receivables tests.
#include "FinanceFixture.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/Execute.h"
#include "support/Cadastros.h"

namespace financetest {

// Gives each receivables test the same starting rows and a fixed clock, and offers helpers that
// change that state. SetUp empties the tables, seeds the company, users, accounts, plans, payment
// forms and customer 10, and TearDown removes what would outlive the test. The helpers write
// through executa, which commits at once, except the refusal trigger, which commits its own steps.
// The member m_gatilho remembers that trigger so it can be dropped later.
void FinanceTest::SetUp()
{
    SigninTest::SetUp();
    relogio = std::make_unique<base::ClockOverride>(QDateTime(kHoje, QTime(9, 30)));
    // One database serves the whole suite: every test starts from the same rows.
    for (const char *t : {"CAIXA", "CRRECEBIMENTO", "CRECEBER", "CONTAS", "PLANO", "FORMA_PAGAMENTO", "CBR_CONFIG", "PEMISSOES",
                          "TELAS", "USUARIOS", "EMPRESA"})
        executa(QStringLiteral("delete from ") + QLatin1String(t));
    // Only codes from 10 up are removed; lower ones are left alone, and customer 10 is created
    // again at the end of SetUp.
    executa(QStringLiteral("delete from PESSOA where CODIGO >= 10"));
    empresa(1, QStringLiteral("MERCADINHO BOA VISTA"));
    // ID_CAIXA_GERAL=1 and ID_PLANO_TAXA_CARTAO=9 point at the account and plan inserted further
    // down, so those codes must change together.
    executa(QStringLiteral("update EMPRESA set RAZAO='MERCADINHO BOA VISTA LTDA', ENDERECO='RUA DAS FLORES', NUMERO='120', "
                           "BAIRRO='CENTRO', CIDADE='TERESINA', UF='PI', FONE='8633334444', CARENCIA_JUROS=5, JUROS_DIA=0.10, "
                           "ID_CAIXA_GERAL=1, ID_PLANO_TAXA_CARTAO=9, PESQUISA_POR_PARTE='N' where CODIGO=1"));
    usuario(1, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO"));
    usuario(2, QStringLiteral("GERENTE"), QStringLiteral("CHEFE"), true, true);
    // User 1 is also the one direitoTela grants rights to, so the two must stay equal.
    dados->idEmpresa = 1;
    dados->idUsuario = 1;
    dados->vUsuario = QStringLiteral("ADMIN");
    dados->vLancamentoCaixa = false;
    dados->vidLote = 0;
    // Reopened after the update so that the shared dataset shows the values just written.
    core::reabre(dados->qryEmpresa);
    // The accounts differ in TIPO on purpose: the transfer tests count on 1 and 2 being selectable
    // and on 3, of type S, being absent from the origins.
    executa(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA, SITUACAO) values "
                           "(1, 'CAIXA GERAL', 'X', 'S', 1, 'F')"));
    executa(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA, SITUACAO, ID_USUARIO) values "
                           "(2, 'BANCO DO BRASIL', 'B', 'S', 1, NULL, NULL)"));
    executa(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA, SITUACAO, ID_USUARIO) values "
                           "(3, 'CAIXA 01', 'S', 'S', 1, 'A', 1)"));
    // Plans 5 (C) and 9 (D) are the ones the transfer tests expect on the destination and origin
    // rows.
    executa(QStringLiteral("insert into PLANO (CODIGO, CONTA_COMPLETA, DC, DESCRICAO) values (5, '1.01.01.01.01.0001-1', 'C', "
                           "'RECEBIMENTOS DE CLIENTES')"));
    executa(QStringLiteral("insert into PLANO (CODIGO, CONTA_COMPLETA, DC, DESCRICAO) values (9, '2.01.01.01.01.0009-2', 'D', "
                           "'TAXAS DE CARTAO')"));
    executa(QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, TAXA, ATIVO) values "
                           "(1, 'DINHEIRO', 'D', 'X', 0, 'S')"));
    executa(QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, TAXA, ATIVO) values "
                           "(2, 'CARTÃO DE CRÉDITO', 'C', 'R', 3, 'S')"));
    executa(QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, TAXA, ATIVO) values "
                           "(3, 'CRÉDITO LOJA', 'F', 'C', 0, 'S')"));
    testsupport::makePessoa(dados->Conexao, {.codigo = 10, .razao = QStringLiteral("JOSE DA SILVA COMERCIO"),
                                             .cnpj = QStringLiteral("11222333000181")});
}

// The trigger goes first, while the connection is still in use; left in the database, it would
// refuse inserts in the following tests.
void FinanceTest::TearDown()
{
    falhaRemovida();
    relogio.reset();
    SigninTest::TearDown();
}

void FinanceTest::executa(const QString &sql, const QVariantMap &params)
{
    dados->Conexao.execSQL(sql, params);
    dados->Conexao.commit();
}

// Each menu gets a screen code on first use and keeps it, while its rights row is deleted and
// written again. Calling with SSSS and then SNNN thus leaves one screen and one rights row, SNNN.
void FinanceTest::direitoTela(const QString &menu, const QString &flags)
{
    if (!m_telas.contains(menu)) {
        m_telas.insert(menu, m_proximaTela);
        tela(m_proximaTela++, menu, menu, 1, 0);
    }
    const int t = m_telas.value(menu);
    executa(QStringLiteral("delete from PEMISSOES where FKUSUARIO=1 and FKTELA=:T"), {{QStringLiteral("T"), t}});
    direito(1, t, flags);
}

// Writes an open instalment of customer 10 with nothing received: the same :VL fills both VALOR
// and VL_RESTANTE. The issue date is fixed at 40 days before kHoje, whatever the due date.
void FinanceTest::parcela(int codigo, const QDate &vencimento, const QString &valor, const QString &tipo)
{
    executa(QStringLiteral("insert into CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, DTVENCIMENTO, HISTORICO, SITUACAO, FKEMPRESA, "
                           "FKCONTA, TIPO, VALOR, DESCONTO, JUROS, VRECEBIDO, VL_RESTANTE) values (:C, :E, 10, 'NF-77', :V, "
                           "'VENDA A PRAZO', 'A', 1, 0, :T, :VL, 0, 0, 0, :VL)"),
            {{"C", codigo}, {"E", kHoje.addDays(-40)}, {"V", vencimento}, {"T", tipo}, {"VL", valor}});
}

// Updates the table only; unlike SetUp, it does not reopen dados->qryEmpresa.
void FinanceTest::pesquisaPorParte(bool sim)
{
    executa(QStringLiteral("update EMPRESA set PESQUISA_POR_PARTE=:P"), {{QStringLiteral("P"), sim ? "S" : "N"}});
}

void FinanceTest::insercaoRecusada(const QString &tabela)
{
    // Only one trigger name is remembered, so an earlier one is dropped before it is overwritten.
    falhaRemovida();
    m_gatilho = QStringLiteral("TRG_TESTE_RECUSA_") + tabela;
    // The exception is committed before the trigger that names it is created. It stays in the
    // database after the test, which is why it is create or alter.
    dados->Conexao.execSQL(QStringLiteral("create or alter exception EXC_TESTE_RECUSA 'recusado pelo teste'"), {});
    dados->Conexao.commit();
    dados->Conexao.execSQL(QStringLiteral("create trigger %1 for %2 active before insert position 0 as "
                                          "begin exception EXC_TESTE_RECUSA; end")
                               .arg(m_gatilho, tabela),
                           {});
    dados->Conexao.commit();
}

// Does nothing when no trigger is set, so TearDown can call it after every test.
void FinanceTest::falhaRemovida()
{
    if (m_gatilho.isEmpty())
        return;
    dados->Conexao.execSQL(QStringLiteral("drop trigger ") + m_gatilho, {});
    dados->Conexao.commit();
    m_gatilho.clear();
}

// Removes the record of exactly this version and the last update date, then lets FormCreate run
// the update. The success message is queued first because it appears during that call.
void FinanceTest::atualizaDesde(int versao)
{
    executa(QStringLiteral("delete from SCHEMA_VERSAO where VERSAO = :V"), {{"V", versao}});
    executa(QStringLiteral("update CONFIG set DATA_ATUALIZACAO = null"));
    dialogos->expectInformation(core::TfrmExecute::mensagemSucesso());
    core::TfrmExecute e(*dados);
    e.setDataExecutavel(base::Clock::now().addDays(-1));
    e.FormCreate();
    // ADD_FAILURE does not stop the loop, so every failed command is reported with its message.
    for (const core::FalhaAtualizacao &falha : e.falhas())
        ADD_FAILURE() << falha.comando.toStdString() << ": " << falha.mensagem.toStdString();
}

} // namespace financetest
