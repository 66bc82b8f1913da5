// TfrmGrupo: product groups ("Grupos"), the registration pattern's own example; the group's number
// is shown at "Novo" and taken again when the row is stored.
#pragma once

#include "registry/Cadastro.h"

namespace registry {

class TfrmGrupo : public Cadastro {
public:
    explicit TfrmGrupo(core::TDados &dados);

protected:
    void novaLinha(db::Dataset &linha) override;
};

} // namespace registry
