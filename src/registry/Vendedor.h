// TfrmVendedor: the current company's sellers with their commission rates; the only screen of this
// group that deletes (confirmation, then a supervisor's approval every time).
#pragma once

#include "registry/Cadastro.h"

namespace registry {

class TfrmVendedor : public Cadastro {
public:
    explicit TfrmVendedor(core::TDados &dados);

protected:
    void novaLinha(db::Dataset &linha) override;
};

} // namespace registry
