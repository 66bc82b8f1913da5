// The totals of a receivable instalment, always recomputed from every settlement row it has, so
// that a settlement, a batch and a reversal leave the same invariant behind:
// VL_RESTANTE = VALOR - (VRECEBIDO - JUROS + DESCONTO).
#pragma once

namespace db {
class Connection;
}

namespace finance {

// DESCONTO, JUROS and VRECEBIDO are the sums over the instalment's settlement rows,
// DATA_RECEBIMENTO the latest settlement date (empty with no row left), and SITUACAO 'T' when
// 0.01 or less is left, 'P' when something was received and more is left, else 'A'. Joins the
// caller's unit of work.
void recalculaParcelaReceber(db::Connection &conexao, int parcela);

} // namespace finance
