// The sale screen on a signed-in data module: company 1 with its sale flags, this computer's
// terminal row, user 1 with an open cash register, the scale parameters, products and an open
// fixture sale, and reads of what the database holds afterwards.
#pragma once

#include "support/dados/SigninFixture.h"

#include "core/DMEstoque.h"
#include "sale/PDV.h"
#include "support/Produto.h"

#include <memory>

namespace saletest {

using Kind = testsupport::ScriptedDialogs::Kind;
using base::Currency;

class VendaTest : public signintest::SigninTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Statement run and committed.
    void executa(const QString &sql, const QVariantMap &params = {});
    // Company flags ("CAIXA_RAPIDO" → "S") and terminal columns, committed.
    void empresaFlag(const QString &coluna, const QVariant &valor);
    void terminalFlag(const QString &coluna, const QVariant &valor);
    // An active product of company 1; more columns set through `extras` (column → value).
    void produto(int codigo, double qtd, const QString &preco, const QVariantMap &extras = {});
    void componente(int kit, int componente, const QString &quantidade);
    // The fixture sale of company 1, user 1 (SITUACAO X).
    int venda(int codigo = 1, const QVariantMap &extras = {});

    // The screen, created and shown as the back office does, on the fixture sale.
    sale::TFrmPDV &tela(int vendaAberta = 1);
    // Types `texto` into the active page's product field and presses Enter.
    void digita(const QString &texto);

    double qtdAtual(int produto);
    int linhas(const QString &sql, const QVariantMap &params = {});
    QString texto(const QString &sql, const QVariantMap &params = {}); // machine form of numbers

    std::unique_ptr<core::TDMEstoque> estoque;
    std::unique_ptr<sale::TFrmPDV> pdv;
    QStringList mensagens; // the "Aviso Importante" notices shown
};

} // namespace saletest
