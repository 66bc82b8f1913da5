// Builders of the component for each bank the tests cover, and an independent reader of the
// positions of a fixed-width line.
#pragma once

#include "platform/boleto/Cobranca.h"

#include <QString>
#include <vector>

namespace boletotest {

// The component set up for `tipo` with the beneficiary's account as the tests use it for that
// bank (agency, account, agreement and codes below each case).
boleto::Cobranca cobrancaPara(boleto::TipoCobranca tipo);
// A title of `nossoNumero`, due on `vencimento`, of `valor`, with a payer of CPF or CNPJ.
boleto::Titulo titulo(const QString &nossoNumero, const QDate &vencimento, const QString &valor,
                      const QString &carteira = {});

// One field of a layout manual: its name, first position (1-based), size and expected text.
struct Campo {
    const char *nome;
    int inicio;
    int tamanho;
    QString esperado;
};
// Checks each field of `linha` with gtest expectations naming the field.
void confere(const QString &linha, const std::vector<Campo> &campos);

} // namespace boletotest
