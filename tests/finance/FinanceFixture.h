// A signed-in data module for the receivables screens: a company with its interest rule, general
// cash and card-fee entry, accounts, chart entries, payment methods and a customer; today fixed.
#pragma once

#include "support/dados/SigninFixture.h"

#include "platform/base/Clock.h"
#include "platform/base/Currency.h"

#include <QDate>

#include <memory>

namespace financetest {

using Kind = testsupport::ScriptedDialogs::Kind;

// Today in every test of these suites.
inline const QDate kHoje(2026, 3, 10);

class FinanceTest : public signintest::SigninTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void executa(const QString &sql, const QVariantMap &params = {});
    // Gives user 1 the rights "SSSS"-style (ver, incluir, editar, excluir) on the screen `menu`.
    void direitoTela(const QString &menu, const QString &flags);
    // An open instalment of customer 10 with nothing received.
    void parcela(int codigo, const QDate &vencimento, const QString &valor, const QString &tipo = QStringLiteral("T"));
    void pesquisaPorParte(bool sim);
    // A trigger that makes the engine refuse every insert into `tabela` (a real failure half-way
    // through a unit of work); dropped by falhaRemovida.
    void insercaoRecusada(const QString &tabela);
    void falhaRemovida();
    // The start-up upgrade run again with step `versao` forgotten, as on a database of an older
    // release; every failure it reports fails the test.
    void atualizaDesde(int versao);

    std::unique_ptr<base::ClockOverride> relogio;

private:
    int m_proximaTela = 100;
    QMap<QString, int> m_telas;
    QString m_gatilho;
};

// A money value written as the user types it ("100.00").
inline base::Currency dinheiro(const char *texto)
{
    return base::Currency::fromString(QString::fromLatin1(texto));
}

} // namespace financetest
