// A signed-in data module on company 1 with a customer, a seller, a sale of 100.00 (code 1234)
// and builders for payment kinds, payment rows and accounts; the clock fixed on a working day.
#pragma once

#include "support/dados/SigninFixture.h"

#include "platform/base/Clock.h"
#include "platform/base/Currency.h"

#include <memory>

namespace checkouttest {

using Kind = testsupport::ScriptedDialogs::Kind;

inline const QDate kHoje(2026, 12, 18);
inline constexpr int kVenda = 1234;

// The text of a PDF as pdftotext lays it out; empty when it could not be read.
QString textoPdf(const QString &pdf);

class CheckoutTest : public signintest::SigninTest {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Forma {
        int codigo;
        QString descricao;
        QString tipo;
        QString geracr;
        int parcelas = 1;
        int intervalo = 30;
        int dias = 0;
        QString taxa = QStringLiteral("0");
        int contaDestino = 0;
        int pessoa = 0;
    };
    void forma(const Forma &f);
    void pagamento(int codigo, int forma, const QString &tipo, const QString &valor, int venda = kVenda);
    void contaBanco(int codigo, const QString &descricao);
    void executa(const QString &sql, const QVariantMap &params = {});
    static base::Currency dinheiro(const char *texto) { return base::Currency::fromString(QString::fromLatin1(texto)); }

    std::unique_ptr<base::ClockOverride> relogio;
};

} // namespace checkouttest
