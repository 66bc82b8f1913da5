// The receivables fixture with what the batch, the list, the running account and the transfer
// add: their tables emptied, a second company, instalments of either company, running-account
// entries, cash rows, and a refusal by the engine limited to some rows (a failure half-way).
#pragma once

#include "FinanceFixture.h"

namespace financetest {

class ReceberTest : public FinanceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // An instalment as parcela() makes it, with its flag, company and sale.
    void parcelaDe(int codigo, int empresa, const QDate &vencimento, const QString &valor, bool flag, int venda = 0);
    void ficha(int codigo, const QDate &emissao, const QString &entrada, const QString &saida, int pessoa = 10, int venda = 0);
    void linhaCaixa(int codigo, int conta, const QDate &emissao, const QString &entrada, const QString &saida);
    // The engine refuses inserts into `tabela` of rows for which `condicao` (over NEW) holds.
    void insercaoRecusadaQuando(const QString &tabela, const QString &condicao);
    // Lines of isql-fb run on the database file, as another program reads it.
    QStringList isql(const QString &sql);

private:
    QString m_gatilho;
};

} // namespace financetest
