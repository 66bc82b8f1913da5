// The service-taker registry's window (TfrmTomador), its print button shown.
#pragma once

#include "transport/ui/RemetenteForm.h"

namespace transportui {

class TomadorForm : public ParteForm {
    Q_OBJECT
public:
    explicit TomadorForm(transport::CadastroParte &logica, QWidget *parent = nullptr);
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
};

} // namespace transportui
