// The payables tests' rows on top of the receivables fixture: a supplier, debit chart entries, a
// second company, instalments, payments and purchases; and a refusal by the engine on a condition,
// so that a unit of work fails half-way for real.
#pragma once

#include "FinanceFixture.h"

namespace financetest {

class PagarTest : public FinanceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // An open instalment of supplier 20 (company `empresa`) with nothing paid.
    void aPagar(int codigo, const QDate &vencimento, const QString &valor, int empresa = 1, int compra = 0);
    // A COMPRA row of supplier 20 for company 1.
    void compra(int id, const QString &total);
    // The engine refuses inserts into `tabela` whose new row meets `condicao` (on NEW.*).
    void recusaInsercao(const QString &tabela, const QString &condicao);
    base::Currency dinheiroDe(const QString &sql, const QVariantMap &params = {});
    QString textoDe(const QString &sql, const QVariantMap &params = {});

private:
    QStringList m_gatilhos;
};

// pdftotext's reading of a PDF.
QString textoDoPdfPagar(const QString &pdf);

} // namespace financetest
