// A connected data module with the main window's logic, scripted dialogs, and builders for
// companies, users and rights; the login signs in through the real login logic.
#pragma once

#include "core/DadosFixture.h"
#include "core/Principal.h"

#include "support/ScriptedDialogs.h"

#include <QVariantMap>

namespace principaltest {

class PrincipalTest : public coretest::DadosTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rows the tests build on; every write is committed.
    void empresa(int codigo, const QString &razao, const QString &fantasia, const QVariantMap &outros = {});
    void usuario(int codigo, const QString &login, const QString &senha);
    void config(const QString &coluna, const QVariant &valor);
    // The rights row of `usuario` on menu item `tela` (it must be registered): VISUALIZAR.
    void visualizar(int usuario, const QString &tela, const QString &valor);
    void semDireito(int usuario, const QString &tela);

    // The main window's logic after its creation (the upgrade has run), with the login set to
    // sign in as `login`/`senha` into company `empresa`.
    TfrmPrincipal &principal();
    void entraComo(const QString &login, const QString &senha, int empresa = 1);
    // Creation and first showing with the login as entraComo set it.
    void assina();

    QVariant valor(const QString &sql, const QVariantMap &params = {});
    int contaLinhas(const QString &sql, const QVariantMap &params = {});

    std::unique_ptr<testsupport::ScriptedDialogs> dialogos;
    std::unique_ptr<TfrmPrincipal> logica;
    QString loginUsuario, loginSenha;
    int loginEmpresa = 1;
    int logins = 0;
    int primeirosUsuarios = 0;
    int encerramentos = 0;
    QList<int> empresasOferecidas;
};

} // namespace principaltest
