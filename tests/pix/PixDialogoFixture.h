// A signed-in data module on company 1 with its PIX settings (credentials in the secret store) and
// sale 57 with a PIX payment row of 100.00; the clock fixed; the provider simulated on 127.0.0.1.
#pragma once

#include "PspSimulado.h"
#include "support/dados/SigninFixture.h"

#include "platform/base/Clock.h"
#include "platform/base/Currency.h"

#include <memory>

#include <Qt>

class QWidget;

namespace pixtest {

// A key as the user presses it: on the control that has the focus, else on the window.
void tecla(QWidget *janela, int key, Qt::KeyboardModifiers modificadores = Qt::NoModifier);

inline constexpr int kVenda = 57;
inline constexpr int kLinhaPix = 571;   // the sale's PIX payment row
inline constexpr int kLinhaOutra = 570; // its cash row, current on the closing screen

class PixDialogoTest : public signintest::SigninTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void executa(const QString &sql, const QVariantMap &params = {});
    // The PIX rows of the sale: FK_VENDA_FPG and ID_PIX, by CODIGO.
    QList<QPair<int, QString>> linhasPix();
    // The lines of LogPIX.txt in the program folder.
    QStringList logPix() const;
    static base::Currency dinheiro(const char *texto) { return base::Currency::fromString(QString::fromLatin1(texto)); }

    std::unique_ptr<base::ClockOverride> relogio;
    std::unique_ptr<PspSimulado> psp;
};

} // namespace pixtest
