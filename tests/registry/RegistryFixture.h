// A signed-in data module for the master-data screens: two companies, a supervisor and a plain
// user, the screens' rights, and small builders of rows.
#pragma once

#include "support/dados/SigninFixture.h"

#include "registry/Cadastro.h"

#include <functional>
#include <memory>

namespace registrytest {

using Kind = testsupport::ScriptedDialogs::Kind;

// Makes a screen's logic on a data module, for the tables of cases.
using FabricaTela = std::function<std::unique_ptr<registry::Cadastro>(core::TDados &)>;
template <typename T>
FabricaTela cria()
{
    return [](core::TDados &d) { return std::make_unique<T>(d); };
}

class RegistryTest : public signintest::SigninTest {
protected:
    void SetUp() override;

    // Gives user 1 the rights "SSSS"-style (ver, incluir, editar, excluir) on the screen `menu`
    // (a TELAS row is made for it the first time).
    void direitoTela(const QString &menu, const QString &flags);
    void pesquisaPorParte(bool sim);
    // The first column of every row the list shows, in order.
    static QStringList coluna(db::Dataset &lista, const QString &campo);
    void executa(const QString &sql, const QVariantMap &params = {});

private:
    int m_proximaTela = 100;
    QMap<QString, int> m_telas;
};

} // namespace registrytest
