// Builders of the sign-in tests.
#include "support/dados/SigninFixture.h"

#include "platform/security/PasswordHash.h"

#include <QGuiApplication>

using namespace core;

namespace signintest {

// Each test starts on the connected data module of the base fixture, gains scripted dialogs, and
// fills the database through small builders that each insert one row and commit it. The commit
// lets other connections, such as a second data module, see the row before the code under test
// runs. The readers use a query of their own on the same connection, so they leave the data
// module's own datasets alone. Builders and readers need `dados`, so they work only between SetUp
// and TearDown.
void SigninTest::SetUp()
{
    DadosTest::SetUp();
    // The windows show the program's name as the program sets it.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velantra"));
    dialogos = std::make_unique<testsupport::ScriptedDialogs>();
}

void SigninTest::TearDown()
{
    // Members of the fixture are destroyed only after TearDown returns, so without these resets
    // the data module would still exist while the base cleans up.
    dialogos.reset();
    dados.reset();
    DadosTest::TearDown();
}

void SigninTest::usuario(int codigo, const QString &login, const QString &senha, bool ativo, bool supervisor)
{
    // SENHA takes the hash, so a test signs in with the same plain `senha` it passed here.
    dados->Conexao.execSQL(QStringLiteral("insert into USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR) "
                                          "values (:C, :L, :S, 'C', :A, :SUP)"),
                           {{"C", codigo}, {"L", login}, {"S", security::hashPassword(senha)},
                            {"A", ativo ? "S" : "N"}, {"SUP", supervisor ? "S" : "N"}});
    dados->Conexao.commit();
}

void SigninTest::empresa(int codigo, const QString &fantasia, bool bloqueioInatividade)
{
    dados->Conexao.execSQL(QStringLiteral("insert into EMPRESA (CODIGO, FANTASIA, BLOQUEIO_INATIVIDADE) values (:C, :F, :B)"),
                           {{"C", codigo}, {"F", fantasia}, {"B", bloqueioInatividade ? "S" : "N"}});
    dados->Conexao.commit();
}

void SigninTest::tela(int codigo, const QString &tela, const QString &nome, int nivel, int pai)
{
    dados->Conexao.execSQL(QStringLiteral("insert into TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) values (:C, :T, :N, :NV, :P, 'S')"),
                           {{"C", codigo}, {"T", tela}, {"N", nome}, {"NV", nivel}, {"P", pai}});
    dados->Conexao.commit();
}

void SigninTest::direito(int usuario, int tela, const QString &flags)
{
    // Each letter goes to one column by position: "SSNN" gives VISUALIZAR and INCLUIR "S", EDITAR
    // and EXCLUIR "N". A shorter string leaves the remaining columns with empty text.
    dados->Conexao.execSQL(QStringLiteral("insert into PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, INCLUIR, EDITAR, EXCLUIR, VISIVEL) "
                                          "values (:U, :T, :V, :I, :E, :X, 'S')"),
                           {{"U", usuario}, {"T", tela}, {"V", flags.mid(0, 1)}, {"I", flags.mid(1, 1)},
                            {"E", flags.mid(2, 1)}, {"X", flags.mid(3, 1)}});
    dados->Conexao.commit();
}

void SigninTest::terminal(const QString &logado)
{
    // The row carries the name of the computer running the test, as TDados itself reports it.
    dados->Conexao.execSQL(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, LOGADO) values (:N, :L)"),
                           {{"N", TDados::Getcomputer()}, {"L", logado}});
    dados->Conexao.commit();
}

void SigninTest::conta(int codigo, int usuario, const QString &situacao)
{
    dados->Conexao.execSQL(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA, SITUACAO, ID_USUARIO) "
                                          "values (:C, :D, 'C', 'S', 1, :S, :U)"),
                           {{"C", codigo}, {"D", QStringLiteral("CAIXA %1").arg(codigo)}, {"S", situacao}, {"U", usuario}});
    dados->Conexao.commit();
}

QVariant SigninTest::valor(const QString &sql, const QVariantMap &params)
{
    db::Query q(dados->Conexao);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    // Without a row the result is an invalid QVariant, which toInt() turns into 0 and toString()
    // into "".
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

int SigninTest::contaLinhas(const QString &sql, const QVariantMap &params)
{
    db::Query q(dados->Conexao);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    // Counts the rows returned, not a value in them: a "select count(*)" would give 1 whatever it
    // counted.
    return q.recordCount();
}

QString SigninTest::direitos(int usuario, int tela)
{
    // In SQL, || with a null operand gives null, so all four columns must be filled for the four
    // letters to come back.
    return valor(QStringLiteral("select VISUALIZAR || INCLUIR || EDITAR || EXCLUIR from PEMISSOES where FKUSUARIO=:U and FKTELA=:T"),
                 {{"U", usuario}, {"T", tela}})
        .toString();
}

} // namespace signintest
