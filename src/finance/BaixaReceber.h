// TfrmBaixaReceber, "Baixar - Contas à Receber": one payment against one receivable instalment,
// with interest for the days late, a discount, its cash-book rows and the instalment's totals
// recomputed, all as one unit of work; then the receipt on the roll.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QString>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace finance {

// The text of a cash-book HISTORICO: at most the column's 50 characters.
QString historicoCaixa(const QString &texto);
// The choices of a receipt, read only: credit entries of the chart of accounts, accounts other
// than sub-cash registers, payment methods other than store credit ('F') and none ('N'); each
// by description.
void escolhasDoRecebimento(db::Query &planos, db::Query &contas, db::Query &formas);

class TfrmBaixaReceber {
public:
    explicit TfrmBaixaReceber(core::TDados &dados);

    static QString caption() { return QStringLiteral("Baixar - Contas à Receber"); }

    // The instalment with the customer's RAZAO (read only), and the settlement being typed: a
    // buffer only, written with its cash rows and the recomputation by the save.
    db::Query qryReceber, qryRecebimento;
    // The choices: credit entries of the chart of accounts, accounts other than sub-cash
    // registers, payment methods other than store credit ('F') and none ('N'); by description.
    db::Query qryPlano, qryContas, qryFPG;

    int DiasAtraso = 0;
    QString lblAtraso; // "<days> dias de atraso"
    QString foco;      // the field the last handler wants focused (a column name)
    bool btnSalvarHabilitado = true;
    int codigoBaixa = 0; // CRRECEBIMENTO.CODIGO of the settlement saved

    // Opens the instalment `codigo` and starts its settlement (interest proposed); false when
    // the instalment is gone.
    bool Abre(int codigo);

    // "Saldo com Juros" and "Saldo" of the settlement being typed.
    base::Currency SALDO_C_JUROS();
    base::Currency TSALDO();

    // Leaving a field of the value/percentage pairs recomputes its partner.
    void JurosExit();
    void PercJurosExit();
    void DescontoExit();
    void PercDescontoExit();

    // F5: true when the settlement was stored (the form then closes).
    bool btnSalvarClick();
    // Esc: asks; true when the form closes without writing.
    bool FormKeyEscape();
    // The roll receipt of the settlement saved last, in the preview.
    void ImprimeRecibo();
    void preparaRecibo(report::Report &relatorio);

private:
    bool confere();
    void grava(const QVariantMap &baixa);
    void insereCaixa(const QVariantMap &baixa, int codigo);
    base::Currency valor(const char *coluna);
    db::Query m_empresa, m_cliente, m_baixa;
    core::TDados &m_dados;
};

} // namespace finance
