// The pre-sale tests' base: a data module on a fresh database with company 1 (its default client
// and seller), sellers of two companies, people and products, scripted dialogs, and the program's
// folder in a temporary place with the ticket templates.
#pragma once

#include "support/dados/DadosFixture.h"

#include "presale/CadPreVenda.h"
#include "platform/base/Clock.h"
#include "support/ScriptedDialogs.h"

#include <memory>

namespace presaletest {

using base::Currency;
using Kind = testsupport::ScriptedDialogs::Kind;

class PreVendaTest : public coretest::DadosTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Statement run and committed.
    void executa(const QString &sql, const QVariantMap &params = {});
    // An active product of `empresa`.
    void produto(int codigo, const QString &descricao, const QString &preco, const QString &barra = {}, int empresa = 1,
                 const QString &ativo = QStringLiteral("S"), const QString &grade = QStringLiteral("N"));
    void pessoa(int codigo, const QString &razao);
    // A ticket row written directly, as another terminal or the cashier's import leaves it.
    void ticket(int codigo, const QString &situacao, int cliente = 1, int vendedor = 2, const QString &total = QStringLiteral("10"),
                const QDate &emissao = QDate(2026, 12, 10), int empresa = 1);
    void linhaTicket(int ticket, int item, int produto, const QString &total);

    // The ticket entry on a new ticket, as F2 opens it.
    std::unique_ptr<presale::TFrmCadPreVenda> novaPreVenda();
    // Types `texto` into the search box and takes the only result (Enter), then saves the line.
    void lanca(presale::TFrmCadPreVenda &t, const QString &texto);

    QString texto(const QString &sql, const QVariantMap &params = {});
    int inteiro(const QString &sql, const QVariantMap &params = {});
    Currency dinheiro(const QString &sql, const QVariantMap &params = {});

    std::unique_ptr<testsupport::ScriptedDialogs> dialogos;
};

} // namespace presaletest
