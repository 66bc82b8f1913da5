// PreencheNFe: one NF-e of the entry screen, from its stored rows (header, items, references,
// instalments, recipient, carrier, products, company and parameters), as one more document of
// the component's list, its XML generated and its product values adding up to the header's.
#pragma once

#include <QString>
#include <QVariantMap>

namespace core {
class TDados;
}
namespace nfe {
class NotaFiscal;
class TNotasFiscais;
}

namespace fiscal {

// Fills a new document of `notas` from the NFE_MASTER row `codigoNota` with the number `numero`.
// A code the model cannot carry (ICMS CST, CSOSN, IPI, PIS or COFINS situation) refuses the
// note, naming the item and the code; nothing is left in the list then.
nfe::NotaFiscal &PreencheNFe(core::TDados &dados, nfe::TNotasFiscais &notas, int codigoNota, const QString &numero);
// The same with the header as the entry screen holds it: each column of `cabecalho` (NFE_MASTER
// names) takes the place of the stored one.
nfe::NotaFiscal &PreencheNFe(core::TDados &dados, nfe::TNotasFiscais &notas, int codigoNota, const QString &numero,
                             const QVariantMap &cabecalho);

} // namespace fiscal
