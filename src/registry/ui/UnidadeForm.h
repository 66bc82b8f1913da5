// The unit screen (TfrmUnidade, "Unidade"): the typed abbreviation and the name, a leave button.
#pragma once

#include "registry/ui/CadastroForm.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
}
namespace registry {
class TfrmUnidade;
}

namespace registryui {

class UnidadeForm : public CadastroForm {
    Q_OBJECT
public:
    explicit UnidadeForm(registry::TfrmUnidade &logica, QWidget *parent = nullptr);

    // The menu command: the screen, modal, released when it closes (also when showing it fails).
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
};

} // namespace registryui
