// A connected data module with the rows the stock, price and outbox tests build on: a company,
// products, kits, variants and documents, and reads of the stored figures.
#pragma once

#include "support/dados/DadosFixture.h"
#include "support/Consultas.h"
#include "support/Produto.h"

#include <optional>

namespace estoquetest {

using testsupport::Produto;

class EstoqueTest : public coretest::DadosTest {
protected:
    void SetUp() override;

    // Company 1 of the session with its negative-stock and fiscal-stock flags; committed.
    void empresa(const QString &bloqueiaNegativo, const QString &exibeFiscal = QStringLiteral("N"));
    // Rows written and committed, as earlier screens left them.
    void makeProduto(const Produto &p) { testsupport::makeProduto(dados->Conexao, p); }
    void makeComponente(int kit, int componente, double quantidade);
    void makeGrade(int codigo, int produto, double qtd, const QString &preco);
    // Statement run and committed on the data module's connection.
    void executa(const QString &sql, const QVariantMap &parametros = {});

    // Figures as the data module's own transaction sees them (pending moves included) ...
    double qtdAtual(int produto);
    std::optional<double> qtdFiscal(int produto);
    double qtdGrade(int grade);
    QString precoGrade(int grade); // machine form, "12.5"
    // ... and as another terminal sees them (committed only).
    double qtdAtualOutroTerminal(int produto);

    // The first column of the first row (null when there is none), as Field::value() gives it.
    QVariant le(const QString &sql, const QVariantMap &parametros = {})
    {
        return testsupport::escalar(dados->Conexao, sql, parametros);
    }
    // A number of the row whose :c is `codigo`; nullopt for NULL or no row.
    std::optional<double> numero(const QString &sql, int codigo);
};

} // namespace estoquetest
