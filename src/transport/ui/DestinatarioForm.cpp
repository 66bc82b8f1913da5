// The recipient registry's window.
#include "transport/ui/DestinatarioForm.h"

#include "transport/Destinatario.h"

namespace transportui {

// Sets up ParteForm for recipients and runs it modally; executa() declares the logic before the
// form, so the form is destroyed first and never outlives the logic it was given.
DestinatarioForm::DestinatarioForm(transport::CadastroParte &logica, QWidget *parent)
    : ParteForm(logica, campos(QStringLiteral("PESSOA"), false), QStringLiteral("Destinatario"), false, parent)
{
}

void DestinatarioForm::executa(core::TDados &dados, ui::Telas &telas)
{
    transport::TfrmDestinatario logica(dados);
    logica.FormCreate();
    DestinatarioForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace transportui
