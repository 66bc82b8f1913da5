// TfrmEntregador: delivery persons ("Entregador"), shared by every company.
#pragma once

#include "registry/Cadastro.h"

namespace registry {

class TfrmEntregador : public Cadastro {
public:
    explicit TfrmEntregador(core::TDados &dados);
};

} // namespace registry
