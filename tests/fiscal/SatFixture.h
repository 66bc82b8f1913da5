// The SAT screen's logic on a signed-in back office against the SAT device simulator: the company
// with SAT receipts, the device activated for it, the extract printer writing to a file, every
// sale data sent kept and checked against the CF-e application schema after each test.
#pragma once

#include "NFCeFixture.h"

#include "fiscal/DMSat.h"
#include "fiscal/Sat.h"
#include "support/SimuladorSat.h"

#include <memory>

namespace fiscaltest {

class SatTeste : public NFCeTeste {
protected:
    void SetUp() override;
    void TearDown() override;

    // The list on the tab of `situacao`, positioned on the receipt.
    void posicionaSat(int codigo, const QString &situacao);
    // F4 on a stored receipt, accepted by the device.
    void transmite(int codigo);
    // The CF-e schema derived from the layout tables (application form or whole document).
    static QString esquemaCFe(bool aplicacao);
    // xmllint's complaint about `arquivo` against `esquema`; empty when it validates.
    static QString erroXmllint(const QString &arquivo, const QString &esquema);
    // The extract printer's output so far.
    QByteArray extrato() const;
    // Every sale data the driver sent, against the application schema; the number checked.
    int confereEnvios();

    QString pastaSat, pastaEnvio;
    std::unique_ptr<testsupport::SimuladorSat> simulador;
    std::unique_ptr<fiscal::TDMSat> sat;
    std::unique_ptr<fiscal::TfrmSat> satTela;
};

} // namespace fiscaltest
