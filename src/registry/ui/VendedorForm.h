// The seller screen (TfrmVendedor): name, the two commission rates and the active flag; Del deletes after a supervisor's approval.
#pragma once

#include "registry/ui/CadastroForm.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
}
namespace registry {
class TfrmVendedor;
}

namespace registryui {

class VendedorForm : public CadastroForm {
    Q_OBJECT
public:
    explicit VendedorForm(registry::TfrmVendedor &logica, QWidget *parent = nullptr);

    // The menu command: the screen, modal, released when it closes (also when showing it fails).
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
};

} // namespace registryui
