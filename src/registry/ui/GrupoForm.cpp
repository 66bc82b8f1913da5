// The group screen (TfrmGrupo, "Grupos").
#include "registry/ui/GrupoForm.h"

#include "registry/Grupo.h"

namespace registryui {

// Describes the group screen as three editors, code, name and active flag, and leaves the rest to
// CadastroForm; executa() prepares the logic and shows the form modally.
GrupoForm::GrupoForm(registry::TfrmGrupo &logica, QWidget *parent)
    : CadastroForm(logica,
                   {{QStringLiteral("CODIGO"), QStringLiteral("Código"), CampoEditor::Tipo::Texto, 0, false, true},
                    {QStringLiteral("DESCRICAO"), QStringLiteral("Nome"), CampoEditor::Tipo::Texto, 35},
                    {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), CampoEditor::Tipo::Check}},
                   {},
                   parent)
{
}

void GrupoForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Declared before the form, so it is destroyed after the form built on it.
    registry::TfrmGrupo logica(dados);
    logica.FormCreate();
    GrupoForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
