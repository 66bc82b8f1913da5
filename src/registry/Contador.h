// TfrmContador: the current company's accountants ("Contadores"), named in the SPED files; each
// row records the user who last created or edited it.
#pragma once

#include "registry/Cadastro.h"

namespace registry {

class TfrmContador : public Cadastro {
public:
    explicit TfrmContador(core::TDados &dados);

protected:
    void novaLinha(db::Dataset &linha) override;
    void aoEditar(db::Dataset &linha) override;
};

} // namespace registry
