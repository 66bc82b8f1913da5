// The money side's report forms: the cash book of the financial accounts, the registers' daily
// movement, sales by payment kind, the financial summary by account, the balance sheet, card
// receipts, movements by chart of accounts and the summary of one user's register shift.
#pragma once

#include "bookkeeping/relatorios/ParRelatorio.h"

#include "platform/base/Currency.h"

namespace bookkeeping {

// "Relatório de Movimento Caixa": RelCaixa.fr3 with the movements, the opening balance and the
// closing balance (opening + entries − exits, also for a period without movement).
class TfrmParCaixa : public TParRelatorio {
public:
    explicit TfrmParCaixa(core::TDados &dados);
    db::Query qryCaixa, qrySaldo;
    base::Currency Saldo; // the closing balance of the last run

protected:
    bool monta() override;
};

// "Relatório de Vendas por PDV": the registers' movements of one date.
class TfrmParDiario : public TParRelatorio {
public:
    explicit TfrmParDiario(core::TDados &dados);
    db::Query qryDiario;

protected:
    bool monta() override;
};

// "Relatório Vendas por Forma de Pagamento": finished payments of kinds other than 'T'.
class TfrmParFPG : public TParRelatorio {
public:
    explicit TfrmParFPG(core::TDados &dados);
    db::Query qryFPG, qryFPGD;

protected:
    bool monta() override;
};

// "Relatório Resumo Financeiro p/ Conta": the accounts' balances, receivables and payables up
// to a date.
class TfrmParFinanceiro : public TParRelatorio {
public:
    explicit TfrmParFinanceiro(core::TDados &dados);
    db::Query qryFinanceiro;

protected:
    bool monta() override;
};

// "Relatório Balanço Financeiro".
class TfrmParBalanco : public TParRelatorio {
public:
    explicit TfrmParBalanco(core::TDados &dados);
    db::Query qryBalanco;

protected:
    bool monta() override;
};

// "Relatório Financeiro  - Cartão": card entries of the cash book or card receivables.
class TfrmParFinanceiroCartao : public TParRelatorio {
public:
    explicit TfrmParFinanceiroCartao(core::TDados &dados);
    db::Query qryCartao;
    void FormActivate() override {}

protected:
    bool monta() override;
};

// "Relatório por Plano de Contas".
class TfrmParPlanoConta : public TParRelatorio {
public:
    explicit TfrmParPlanoConta(core::TDados &dados);
    db::Query qryPlanoR, qryPlanoD;

protected:
    bool monta() override;
};

// "Relatório Resumo Caixa": a user and one of his shifts of the date, handed over to the cash
// closing summary in its viewing mode (Tag 2).
class TfrmParResumoCaixa : public TParRelatorio {
public:
    explicit TfrmParResumoCaixa(core::TDados &dados);

    db::Query qryLotes;
    // The shifts of the date and user, as cbCaixa lists them, and their batches.
    std::vector<int> lotes;
    // Leaving the user field (and the date): the shift list again.
    void CbUsuarioExit();
    void escolhaMudou(const QString &nome) override;

    struct Passagem {
        QString Caption;
        int Tag = 2;
        int FLote = 0;
        int FUsuario = 0;
    };
    // Opens the closing summary; the program's shell installs it.
    std::function<void(const Passagem &)> abreResumo;

protected:
    bool monta() override;
};

} // namespace bookkeeping
