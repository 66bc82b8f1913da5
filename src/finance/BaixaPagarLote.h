// TfrmBaixaPagarLote, "Baixar - Contas à Pagar em Lote": one amount paid for the instalments of one
// supplier selected in the payables list, spread over them in due-date order, one payment, cash
// row and recomputation per instalment reached, the batch header, and the supplier's selection
// cleared; all one unit of work.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QString>
#include <QVector>

namespace core {
class TDados;
}

namespace finance {

// One share of a batch: the instalment, the balance it settles, its interest, discount and the
// amount paid for it.
struct ParteLote {
    int parcela = 0;
    base::Currency valorParcela, juros, percJuros, desconto, pago;
};
struct SaldoLote {
    int parcela = 0;
    base::Currency saldo;
};
// How `totalPago` (interest `juros` included) spreads over `saldos`, in their order: each
// instalment the balance part covers in full takes its share of the batch discount `desconto`
// (pro rata of the balances, the remainder cent on the last one); the first one it does not cover
// takes the rest as a partial payment without discount, and the spreading ends there. So the sum
// paid is the amount paid, never more.
QVector<ParteLote> RepartePagamento(const QVector<SaldoLote> &saldos, const base::Currency &totalPago,
                                    const base::Currency &juros, const base::Currency &desconto);

class TfrmBaixaPagarLote {
public:
    explicit TfrmBaixaPagarLote(core::TDados &dados);

    static QString caption() { return QStringLiteral("Baixar - Contas à Pagar em Lote"); }

    int idfornecedor = 0;
    // This company's unpaid instalments of the supplier selected for a batch, by due date.
    db::Query qryParcelas;
    // The header being typed (a buffer; written by the save).
    db::Query qryLote;
    // The choices: debit entries, accounts other than sub-cash registers, payment methods other
    // than store credit ('F') and none ('N'); by description.
    db::Query qryPlano, qryContas, qryFPG;

    QString foco;
    base::Currency TOTAL_S_JUROS;

    // Reads the selection and starts the header; false (with the refusal said) when fewer than
    // two instalments are selected.
    bool Abre();

    // Leaving a field of the pairs. The discount keeps the half of its pair the user typed last.
    void JurosPercExit();
    void JurosValorExit();
    void DescontoPercExit();
    void DescontoValorExit();
    void TotalPagoExit();

    // F5: true when the batch was stored; the form then closes.
    bool btnSalvarClick();
    // Esc / "ESC | Sair": the header dropped, nothing written.
    void btnSairClick();

private:
    bool confere();
    void grava(QVariantMap lote);
    void totais();
    base::Currency valor(const char *coluna);
    bool m_descontoPorValor = false;
    core::TDados &m_dados;
};

} // namespace finance
