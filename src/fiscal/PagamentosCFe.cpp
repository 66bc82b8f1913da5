// The CF-e's payment lines from the sale's payment rows.
#include "fiscal/PagamentosCFe.h"

#include "documents/model/CFe.h"

namespace fiscal {

using namespace dfe;

TpcnCodigoMP MeioPagamentoCFe(const QString &tipo)
{
    // Only the first non-blank character decides, in upper case, so " dinheiro" counts as D. Blank
    // text becomes 0, which matches no case and falls to the default; testing for it first keeps
    // at(0) away from an empty string.
    switch (tipo.trimmed().isEmpty() ? char16_t(0) : tipo.trimmed().at(0).toUpper().unicode()) {
    case 'D': return mpDinheiro;
    case 'Q': return mpCheque;
    case 'C':
    case 'A': return mpCartaodeCredito;
    case 'E': return mpCartaodeDebito;
    case 'F':
    case 'N': return mpCreditoLoja;
    case 'R': return mpValeRefeicao;
    case 'P': return mpValePresente;
    case 'O': return mpValeCombustivel;
    case 'B': return mpBoletoBancario;
    case 'X': return mpDepositoBancario;
    case 'I': return mpPagamentoInstantaneo;
    default: return mpOutros;
    }
}

void PreenchePagamentosCFe(docfiscal::TCFe &cfe, const QList<PagamentoVenda> &pagamentos, const base::Currency &dinheiro)
{
    docfiscal::cfe::TMPCollectionItem *linhaDinheiro = nullptr;
    base::Currency somaDinheiro;
    for (const PagamentoVenda &p : pagamentos) {
        // Dropped before the kind is looked at, so a cash row of 0 opens no cash line, and
        // `dinheiro` then has nowhere to go.
        if (p.valor <= base::Currency())
            continue;
        const TpcnCodigoMP meio = MeioPagamentoCFe(p.tipo);
        if (meio == mpDinheiro) {
            // Two cash rows are one amount handed over: counting it per row would pay twice.
            somaDinheiro += p.valor;
            // The line takes the place of the first cash row. Its pointer is held across later
            // New() calls, so the collection must not move its items.
            if (!linhaDinheiro) {
                linhaDinheiro = cfe.Pagto.New();
                linhaDinheiro->cMP = mpDinheiro;
            }
            continue;
        }
        docfiscal::cfe::TMPCollectionItem &mp = *cfe.Pagto.New();
        mp.cMP = meio;
        mp.vMP = p.valor;
        if (meio == mpCartaodeCredito || meio == mpCartaodeDebito) {
            mp.cAdmC = 999;
            if (p.fezTef)
                mp.cAut = p.codigoAutorizacao.trimmed();
        }
    }
    // Set after the loop, when the sum is complete: rows of 30 and 20 with 100 handed over give
    // 100, with 40 handed over 50.
    if (linhaDinheiro)
        linhaDinheiro->vMP = dinheiro > somaDinheiro ? dinheiro : somaDinheiro;
}

} // namespace fiscal
