// The brand screen (TfrmMarca, "Marcas").
#include "registry/ui/MarcaForm.h"

#include "registry/Marca.h"

namespace registryui {

// Describes the brand screen as three editors, code, name and active flag, and leaves the rest to
// CadastroForm; executa() prepares the logic and shows the form modally.
MarcaForm::MarcaForm(registry::TfrmMarca &logica, QWidget *parent)
    : CadastroForm(logica,
                   {{QStringLiteral("CODIGO"), QStringLiteral("Código"), CampoEditor::Tipo::Texto, 0, false, true},
                    {QStringLiteral("DESCRICAO"), QStringLiteral("Nome"), CampoEditor::Tipo::Texto, 35},
                    {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), CampoEditor::Tipo::Check}},
                   {},
                   parent)
{
}

void MarcaForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Declared before the form, so it is destroyed after the form built on it.
    registry::TfrmMarca logica(dados);
    logica.FormCreate();
    MarcaForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
