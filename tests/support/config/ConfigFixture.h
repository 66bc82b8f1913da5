// A signed-in data module on company 1 ("MERCADINHO BOA VISTA") for the settings screen's tests,
// with the program folder as the screen's folders hang from it.
#pragma once

#include "support/dados/SigninFixture.h"

#include "core/Config.h"

#include <memory>

namespace configtest {

using Kind = testsupport::ScriptedDialogs::Kind;

class ConfigTest : public signintest::SigninTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The screen opened as the menu opens it (creation, then showing).
    core::TfrmConfig &abre();
    void executa(const QString &sql, const QVariantMap &params = {});
    // The raw stored value of a column of the company's parameter row.
    QString parametro(const QString &coluna);

    std::unique_ptr<core::TfrmConfig> tela;
};

} // namespace configtest
