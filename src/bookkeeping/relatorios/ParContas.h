// The payables and receivables reports (TfrmParPagar, TfrmParReceber): company, supplier or
// customer, situation and the kind of period, over CPAGAR or CRECEBER.
#pragma once

#include "bookkeeping/relatorios/ParRelatorio.h"

namespace bookkeeping {

// What tells the two apart: the table and its alias, the person, the payment's words and columns.
struct LadoConta {
    QString classe, caption, tabela, alias, colunaPessoa, rotuloPessoa, todasPessoas, filtroPessoa;
    QString aberta, quitada, colunaQuitacao, tipoQuitacao, colunaPago, modelo, dataset;
};

class TfrmParContas : public TParRelatorio {
public:
    TfrmParContas(core::TDados &dados, LadoConta lado);

    db::Query qryRelatorio;
    const LadoConta lado;

protected:
    bool monta() override;
};

class TfrmParPagar : public TfrmParContas {
public:
    explicit TfrmParPagar(core::TDados &dados);
};

// Each row also gets DIAS_ATRASO (the data module's days-late rule with the company's grace
// days) and JUROS_ATRASO (daily rate × days × open balance ÷ 100).
class TfrmParReceber : public TfrmParContas {
public:
    explicit TfrmParReceber(core::TDados &dados);
};

} // namespace bookkeeping
