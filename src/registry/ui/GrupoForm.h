// The group screen (TfrmGrupo, "Grupos"): code, name and the active flag.
#pragma once

#include "registry/ui/CadastroForm.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
}
namespace registry {
class TfrmGrupo;
}

namespace registryui {

class GrupoForm : public CadastroForm {
    Q_OBJECT
public:
    explicit GrupoForm(registry::TfrmGrupo &logica, QWidget *parent = nullptr);

    // The menu command: the screen, modal, released when it closes (also when showing it fails).
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
};

} // namespace registryui
