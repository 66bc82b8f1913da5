// The price-table screen (TfrmTabelaPreco, "Tabela de Preço"): name, active flag and surcharge.
#pragma once

#include "registry/ui/CadastroForm.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
}
namespace registry {
class TfrmTabelaPreco;
}

namespace registryui {

class TabelaPrecoForm : public CadastroForm {
    Q_OBJECT
public:
    explicit TabelaPrecoForm(registry::TfrmTabelaPreco &logica, QWidget *parent = nullptr);

    // The menu command: the screen, modal, released when it closes (also when showing it fails).
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
};

} // namespace registryui
