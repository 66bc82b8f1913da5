// TfrmFPG ("Formas de Pagamento"): the register of the payment methods the sale closing, the
// settlements and the cash book pick from.
#pragma once

#include "registry/Cadastro.h"

namespace finance {

class TfrmFPG : public registry::Cadastro {
public:
    explicit TfrmFPG(core::TDados &dados);

    // The "Tipo" letters in the order of the drop-down, with their shown texts.
    static QVector<QPair<QString, QString>> tipos();
    // The "Tipo de Movimento" kinds of posting (GERACR).
    static QVector<QPair<QString, QString>> movimentos();

    // The destination accounts offered: every account but the sub-cash ones, by description.
    db::Query qryContas;
    void FormShowContas();

protected:
    void novaLinha(db::Dataset &linha) override;
    bool confere(db::Dataset &linha) override;
};

} // namespace finance
