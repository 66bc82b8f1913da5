// Builders of the main-window tests.
#include "support/principal/PrincipalFixture.h"

#include "core/Acesso.h"
#include "core/Execute.h"

using namespace backoffice;

using namespace core;

namespace principaltest {

// Prepares the database for the main window and runs its logic without real windows. The logic is
// created on the first call of principal(), so rows and settings it should find at creation must
// be written before that. Its window callbacks are replaced by counters and by a sign-in that uses
// the values left by entraComo. It holds a reference to the data module, so it is released before
// the base fixture lets that go.
void PrincipalTest::TearDown()
{
    logica.reset();
    SigninTest::TearDown();
}

void PrincipalTest::empresa(int codigo, const QString &razao, const QString &fantasia, const QVariantMap &outros)
{
    QStringList colunas{QStringLiteral("CODIGO"), QStringLiteral("RAZAO"), QStringLiteral("FANTASIA")};
    QVariantMap params{{"CODIGO", codigo}, {"RAZAO", razao}, {"FANTASIA", fantasia}};
    // Each key of `outros` serves as column name and as parameter name, so it must not repeat one
    // of the three above.
    for (auto it = outros.begin(); it != outros.end(); ++it) {
        colunas << it.key();
        params.insert(it.key(), it.value());
    }
    // The ":" in the pattern serves the first name and the separator ", :" the others: "values
    // (:CODIGO, :RAZAO, :FANTASIA)".
    dados->Conexao.execSQL(QStringLiteral("insert into EMPRESA (%1) values (:%2)").arg(colunas.join(u','), colunas.join(QStringLiteral(", :"))),
                           params);
    dados->Conexao.commit();
}

void PrincipalTest::config(const QString &coluna, const QVariant &valor)
{
    // A column name cannot be a bound parameter, so it is put into the text; the value is bound.
    dados->Conexao.execSQL(QStringLiteral("update CONFIG set %1=:V").arg(coluna), {{"V", valor}});
    dados->Conexao.commit();
    // An open dataset would go on showing the old row; closed, it has to be read again.
    dados->qryParametro.close();
}

void PrincipalTest::visualizar(int usuario, const QString &tela, const QString &valor)
{
    const qint64 linhas = dados->Conexao.execSQL(
        QStringLiteral("update PEMISSOES set VISUALIZAR=:V where FKUSUARIO=:U and FKTELA=(select CODIGO from TELAS where TELA=:T)"),
        {{"V", valor}, {"U", usuario}, {"T", tela}});
    dados->Conexao.commit();
    // Catches a mistyped screen or a missing rights row, which would otherwise update nothing
    // unnoticed. ASSERT_EQ leaves only this method; the test itself goes on.
    ASSERT_EQ(linhas, 1) << tela.toStdString();
}

void PrincipalTest::semDireito(int usuario, const QString &tela)
{
    // Unlike visualizar, this accepts that no row was there to delete.
    dados->Conexao.execSQL(QStringLiteral("delete from PEMISSOES where FKUSUARIO=:U and FKTELA=(select CODIGO from TELAS where TELA=:T)"),
                           {{"U", usuario}, {"T", tela}});
    dados->Conexao.commit();
}

TfrmPrincipal &PrincipalTest::principal()
{
    if (!logica) {
        logica = std::make_unique<TfrmPrincipal>(*dados);
        // The first creation on a new database upgrades it and says so.
        if (valor(QStringLiteral("select DATA_ATUALIZACAO from CONFIG")).isNull())
            dialogos->expectInformation(TfrmExecute::mensagemSucesso());
        // Any expected message must be queued by now. The callbacks are set only afterwards, so
        // the counters start after creation.
        logica->FormCreate();
        logica->janelas.cadastraEmpresa = [this](int codigo) { empresasOferecidas << codigo; };
        logica->janelas.primeiroUsuario = [this] { ++primeirosUsuarios; };
        logica->janelas.encerra = [this] { ++encerramentos; };
        // Reads the login fields when it is called, so entraComo still takes effect after the
        // window logic exists.
        logica->janelas.login = [this] {
            ++logins;
            TfrmAcesso acesso(*dados);
            acesso.FormShow();
            acesso.escolheUsuario(valor(QStringLiteral("select CODIGO from USUARIOS where LOGIN=:L"), {{"L", loginUsuario}}).toInt());
            acesso.CbEmpresa = loginEmpresa;
            acesso.edtsenha = loginSenha;
            // An empty login cancels without trying to confirm; a refused sign-in cancels too.
            if (loginUsuario.isEmpty() || acesso.cxButtonConfirmaClick() != TfrmAcesso::Resultado::Entrou)
                acesso.cxButtonCancelarClick();
        };
    }
    return *logica;
}

void PrincipalTest::entraComo(const QString &login, const QString &senha, int empresa)
{
    loginUsuario = login;
    loginSenha = senha;
    loginEmpresa = empresa;
}

void PrincipalTest::assina()
{
    principal().FormShow();
}

void PrincipalComRelogio::SetUp()
{
    PrincipalTest::SetUp();
    // Set after the base SetUp, yet before the main window logic, which is created only on demand
    // and so sees the fixed time.
    relogio = std::make_unique<base::ClockOverride>(QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
}

void PrincipalComRelogio::TearDown()
{
    relogio.reset();
    PrincipalTest::TearDown();
}

} // namespace principaltest
