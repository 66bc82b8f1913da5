// The service-list screen (TfrmLCP, "Lista de Serviços"): the code typed on a new row, the name and the active flag.
#pragma once

#include "registry/ui/CadastroForm.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
}
namespace registry {
class TfrmLCP;
}

namespace registryui {

class LCPForm : public CadastroForm {
    Q_OBJECT
public:
    explicit LCPForm(registry::TfrmLCP &logica, QWidget *parent = nullptr);

    // The menu command: the screen, modal, released when it closes (also when showing it fails).
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
};

} // namespace registryui
