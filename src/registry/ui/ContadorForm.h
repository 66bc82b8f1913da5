// The accountant screen (TfrmContador, "Contadores"): the accountant's registration, address and contacts.
#pragma once

#include "registry/ui/CadastroForm.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
}
namespace registry {
class TfrmContador;
}

namespace registryui {

class ContadorForm : public CadastroForm {
    Q_OBJECT
public:
    explicit ContadorForm(registry::TfrmContador &logica, QWidget *parent = nullptr);

    // The menu command: the screen, modal, released when it closes (also when showing it fails).
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
};

} // namespace registryui
