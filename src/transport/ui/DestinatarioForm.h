// The recipient registry's window (TfrmDestinatario).
#pragma once

#include "transport/ui/RemetenteForm.h"

namespace transportui {

// Fixes ParteForm's settings for recipients; callers supply the logic themselves or let executa()
// create both for one modal session.
class DestinatarioForm : public ParteForm {
    Q_OBJECT
public:
    explicit DestinatarioForm(transport::CadastroParte &logica, QWidget *parent = nullptr);
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
};

} // namespace transportui
