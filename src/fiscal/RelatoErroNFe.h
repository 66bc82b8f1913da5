// The NF-e screens' error report to the maker's chat: through the shop's own opt-in report
// settings only, with the customer's data taken out of the text first.
#pragma once

#include <QString>

#include <future>

namespace core {
class TDados;
}

namespace fiscal {

// The text without what identifies a customer or a document: runs of digits with their
// punctuation (access keys, protocols, CNPJ, CPF, phone numbers) and e-mail addresses.
QString TextoSemDados(const QString &texto);
// The report of `origem` under the system name "Velantra", scrubbed; nothing when the shop has
// not configured its report. Never shows anything and never raises.
std::shared_future<bool> RelataErroNFe(core::TDados &dados, const QString &origem, const QString &mensagem);

} // namespace fiscal
