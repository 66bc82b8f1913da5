// TfrmBaixaPagar, "Baixar - Contas à Pagar": one payment against one payable instalment, with the
// interest and discount the user types, its cash-book row and the instalment recomputed from all
// its payments, as one unit of work. The recomputation and the payment's cash row are shared with
// the batch settlement and the reversal of the payables list.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>

namespace core {
class TDados;
}

namespace finance {

// The instalment `parcela` recomputed from the sums over all its payments: DESCONTO, JUROS,
// VLPAGO, VL_RESTANTE = VALOR − (VLPAGO − JUROS + DESCONTO), 'T' when at most one cent is left,
// else 'P', and DATA_PAGAMENTO = `data`. Joins the caller's unit of work.
void RecalculaPagar(core::TDados &dados, int parcela, const QDate &data);

// What the cash row of one payment of a payable carries.
struct CaixaPagamento {
    int pagamento = 0; // CPPAGAMENTO.CODIGO (the row's FKPAGAR)
    int parcela = 0;   // CPAGAR.CODIGO
    QDate emissao;
    int conta = 0, plano = 0, forma = 0, empresa = 0;
    QString fornecedor; // the supplier's RAZAO
    base::Currency valor;
};
// The payment's one cash row ("PAG.<instalment>/<payment>", "PA", the amount out), replacing any
// row an earlier payment of the same code left. Joins the caller's unit of work.
void GravaCaixaPagamento(core::TDados &dados, const CaixaPagamento &c);
// The batch selection of supplier `fornecedor` cleared (FLAG 'N', FK_USUARIO empty) on company
// `empresa`'s instalments only: another company's selection of the same supplier stays. Joins the
// caller's unit of work.
void LimpaSelecaoPagar(core::TDados &dados, int fornecedor, int empresa);
// The cash rows of payment `pagamento` removed, in the caller's unit of work (a reversal).
void LimpaCaixaPagamento(core::TDados &dados, int pagamento);

class TfrmBaixaPagar {
public:
    explicit TfrmBaixaPagar(core::TDados &dados);

    static QString caption() { return QStringLiteral("Baixar - Contas à Pagar"); }

    // The instalment with the supplier's RAZAO (read only), and the payment being typed: a buffer
    // only, written with its cash row and the recomputation by the save.
    db::Query qryPagar, qryPagamento;
    // The choices: debit entries of the chart of accounts, accounts other than sub-cash registers.
    db::Query qryPlano, qryContas;

    QString foco; // the field the last handler wants focused (a column name)
    bool btnSalvarHabilitado = true;
    int codigoPagamento = 0; // CPPAGAMENTO.CODIGO of the payment saved

    // Opens the instalment `codigo` and starts its payment; false when the instalment is gone.
    bool Abre(int codigo);

    // "Saldo com Juros:" and "Saldo:" of the payment being typed.
    base::Currency SALDO_C_JUROS();
    base::Currency TSALDO();

    // Leaving a field of the value/percentage pairs recomputes its partner; both percentages
    // relate to VALOR_PARCELA, the balance before interest.
    void JurosExit();
    void PercJurosExit();
    void DescontoExit();
    void PercDescontoExit();

    // F5: true when the payment was stored; the form then closes.
    bool btnSalvarClick();
    // Esc: asks; true when the form closes without writing.
    bool FormKeyEscape();

private:
    bool confere();
    void grava(QVariantMap pagamento);
    base::Currency valor(const char *coluna);
    db::Query m_empresa;
    core::TDados &m_dados;
};

} // namespace finance
