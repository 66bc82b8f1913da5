// A signed-in data module on company 1 (grace of 3 days, 1 % a day) beside company 2, the clock
// fixed on 18/12/2026, the recording report installed, and builders of the rows the reports read.
#pragma once

#include "support/RecordingReport.h"
#include "support/dados/SigninFixture.h"

#include "platform/base/Clock.h"

#include <memory>

namespace relatoriostest {

inline const QDate kHoje(2026, 12, 18);

class RelatoriosTest : public signintest::SigninTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void executa(const QString &sql, const QVariantMap &params = {});
    // A row of `tabela` with `colunas`, those of `outras` over them.
    void insere(const QString &tabela, QVariantMap colunas, const QVariantMap &outras = {});
    // A product of company 1 with its cost price.
    void produto(int codigo, const QString &descricao, const char *custo = "0", const QVariantMap &outras = {});
    // A sale (VENDAS_MASTER) with one item per (product, quantity, unit price).
    void venda(int codigo, const QDate &data, const QString &situacao, const QList<std::tuple<int, const char *, const char *>> &itens,
               const QVariantMap &outras = {});
    // An NF-e of company 1 with one item per (product, quantity, total), its items under `cfop`.
    void nfe(int codigo, int numero, const QDate &data, const QString &situacao, const QList<std::tuple<int, const char *, const char *>> &itens,
             const QVariantMap &outras = {}, const char *cfop = "5102");
    // The Relatorio folder of the program folder, with the shipped templates copied in.
    void instalaModelos();

    std::unique_ptr<base::ClockOverride> relogio;
    std::unique_ptr<testsupport::RecordingReports> relatorios;
};

// A rendered PDF's text.
QString textoPdf(const QString &pdf);

} // namespace relatoriostest
