// The service-list screen (TfrmLCP, "Lista de Serviços").
#include "registry/ui/LCPForm.h"

#include "registry/LCP.h"

namespace registryui {

// Describes the service-list screen as three editors, code, name and active flag, with its own
// caption for the exit button; CadastroForm does the rest and executa() shows it modally.
LCPForm::LCPForm(registry::TfrmLCP &logica, QWidget *parent)
    : CadastroForm(logica,
                   {{QStringLiteral("CODIGO"), QStringLiteral("Código"), CampoEditor::Tipo::Texto, 4, true, false, true},
                    {QStringLiteral("DESCRICAO"), QStringLiteral("Nome"), CampoEditor::Tipo::Texto, 100},
                    {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), CampoEditor::Tipo::Check}},
                   [] {
                       // Starting from a default Botoes changes the exit caption alone and leaves
                       // the other members at their defaults.
                       Botoes b;
                       b.sair = QStringLiteral("Esc | Sair");
                       return b;
                   }(),
                   parent)
{
}

void LCPForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Outlives the form, being declared before it.
    registry::TfrmLCP logica(dados);
    logica.FormCreate();
    LCPForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
