// The sign-in fixture with the main window's logic and builders for companies, settings and
// rights; the login signs in through the real login logic.
#pragma once

#include "apps/Ridadaroda/Principal.h"

#include "platform/base/Clock.h"

#include "support/dados/SigninFixture.h"

#include <QVariantMap>

namespace principaltest {

class PrincipalTest : public signintest::SigninTest {
protected:
    void TearDown() override;

    // Rows the tests build on; every write is committed.
    void empresa(int codigo, const QString &razao, const QString &fantasia, const QVariantMap &outros = {});
    void config(const QString &coluna, const QVariant &valor);
    // The rights row of `usuario` on menu item `tela` (it must be registered): VISUALIZAR.
    void visualizar(int usuario, const QString &tela, const QString &valor);
    void semDireito(int usuario, const QString &tela);

    // The main window's logic after its creation (the upgrade has run), with the login set to
    // sign in as `login`/`senha` into company `empresa`.
    backoffice::TfrmPrincipal &principal();
    void entraComo(const QString &login, const QString &senha, int empresa = 1);
    // Creation and first showing with the login as entraComo set it.
    void assina();

    std::unique_ptr<backoffice::TfrmPrincipal> logica;
    QString loginUsuario, loginSenha;
    int loginEmpresa = 1;
    int logins = 0;
    int primeirosUsuarios = 0;
    int encerramentos = 0;
    QList<int> empresasOferecidas;
};

// The same with the program's clock fixed at 2 March 2026, 08:00 (moved by the tests).
class PrincipalComRelogio : public PrincipalTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<base::ClockOverride> relogio;
};

} // namespace principaltest
