// TfrmMarca: product brands ("Marcas"), the group screen over another table without a company.
#pragma once

#include "registry/Cadastro.h"

namespace registry {

class TfrmMarca : public Cadastro {
public:
    explicit TfrmMarca(core::TDados &dados);

protected:
    void novaLinha(db::Dataset &linha) override;
};

} // namespace registry
