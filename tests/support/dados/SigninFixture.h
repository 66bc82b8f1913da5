// A connected data module with small builders for users, companies, screens, rights,
// terminal rows and cash accounts, and the scripted dialogs installed.
#pragma once

#include "support/dados/DadosFixture.h"

#include "support/ScriptedDialogs.h"

namespace signintest {

using Kind = testsupport::ScriptedDialogs::Kind;

class SigninTest : public coretest::DadosTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The rows the tests build on; every write is committed.
    void usuario(int codigo, const QString &login, const QString &senha, bool ativo = true, bool supervisor = false);
    void empresa(int codigo, const QString &fantasia, bool bloqueioInatividade = false);
    void tela(int codigo, const QString &tela, const QString &nome, int nivel, int pai);
    void direito(int usuario, int tela, const QString &flags); // "SSNN": ver, incluir, editar, excluir
    void terminal(const QString &logado = QStringLiteral("N"));
    void conta(int codigo, int usuario, const QString &situacao);

    // One column of one row, read on a query of its own.
    QVariant valor(const QString &sql, const QVariantMap &params = {});
    // The four rights of a user on a screen as "SSNN" ("" when it has no row).
    QString direitos(int usuario, int tela);
    int contaLinhas(const QString &sql, const QVariantMap &params = {});

    std::unique_ptr<testsupport::ScriptedDialogs> dialogos;
};

} // namespace signintest
