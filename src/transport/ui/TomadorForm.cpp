// The service-taker registry's window.
#include "transport/ui/TomadorForm.h"

#include "transport/Tomador.h"

namespace transportui {

// Opens the party window for service takers: "TIPO" selects their field set, without the
// contributor box, and the print button is shown. The logic outlives the window.
TomadorForm::TomadorForm(transport::CadastroParte &logica, QWidget *parent)
    : ParteForm(logica, campos(QStringLiteral("TIPO"), false), QStringLiteral("Tomador de Serviço"), true, parent)
{
}

void TomadorForm::executa(core::TDados &dados, ui::Telas &telas)
{
    transport::TfrmTomador logica(dados);
    logica.FormCreate();
    TomadorForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace transportui
