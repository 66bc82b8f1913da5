// The delivery-person screen (TfrmEntregador, "Entregador"): code and name.
#pragma once

#include "registry/ui/CadastroForm.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
}
namespace registry {
class TfrmEntregador;
}

namespace registryui {

class EntregadorForm : public CadastroForm {
    Q_OBJECT
public:
    explicit EntregadorForm(registry::TfrmEntregador &logica, QWidget *parent = nullptr);

    // The menu command: the screen, modal, released when it closes (also when showing it fails).
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
};

} // namespace registryui
