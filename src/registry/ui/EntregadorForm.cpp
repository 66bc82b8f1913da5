// The delivery-person screen (TfrmEntregador, "Entregador").
#include "registry/ui/EntregadorForm.h"

#include "registry/Entregador.h"

namespace registryui {

// Supplies CadastroForm with the columns CODIGO and NOME and adds no behaviour of its own; executa
// runs FormCreate on the logic before the form is built on it, and both live on the stack until
// the modal call returns.
EntregadorForm::EntregadorForm(registry::TfrmEntregador &logica, QWidget *parent)
    : CadastroForm(logica,
                   {{QStringLiteral("CODIGO"), QStringLiteral("Código"), CampoEditor::Tipo::Texto, 0, false, true},
                    {QStringLiteral("NOME"), QStringLiteral("Nome"), CampoEditor::Tipo::Texto, 50}},
                   {},
                   parent)
{
}

void EntregadorForm::executa(core::TDados &dados, ui::Telas &telas)
{
    registry::TfrmEntregador logica(dados);
    logica.FormCreate();
    EntregadorForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
