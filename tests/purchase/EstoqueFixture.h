// Company 1 in SP signed in, the stock service running, and builders of the document rows the
// stock rule reads: products, purchases, sales, service orders, notes, returns and corrections.
#pragma once

#include "support/dados/SigninFixture.h"

#include "core/DMEstoque.h"

#include "platform/base/Clock.h"
#include "platform/base/Currency.h"

#include <memory>
#include <ostream>

inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

namespace report {
class Report;
}

namespace estoquetest {

using Kind = testsupport::ScriptedDialogs::Kind;
using base::Currency;

class EstoqueTest : public signintest::SigninTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void executa(const QString &sql, const QVariantMap &params = {});
    // A good of company 1 with this real and fiscal stock; kind "K" a kit, "S" a service.
    void produto(int codigo, const QString &qtd, const QString &fiscal = QStringLiteral("0"), const QString &tipo = {});
    Currency qtdAtual(int produto);
    Currency qtdFiscal(int produto);
    // A purchase of supplier 50 with one item per (product, quantity); its items' keys are
    // id*10 + 1, 2, ...
    void compra(int id, const QString &status, const QList<std::pair<int, QString>> &itens, const QString &ehFiscal = QStringLiteral("N"),
                const QString &bloqueado = {}, const QString &cfop = QStringLiteral("1102"));
    // A sale (situation "F" or "C") with one item per (product, quantity, item situation).
    void venda(int codigo, const QString &situacao, const QList<std::tuple<int, QString, QString>> &itens);
    void blockNegative(bool sim);
    // The report as PDF (kept under ARTIFACTS_DIR) read back as text with pdftotext.
    QString textoDoPdf(report::Report &relatorio);

    std::unique_ptr<base::ClockOverride> relogio;
    std::unique_ptr<core::TDMEstoque> estoque;
};

} // namespace estoquetest
