// The unit screen (TfrmUnidade, "Unidade").
#include "registry/ui/UnidadeForm.h"

#include "registry/Unidade.h"

namespace registryui {

// Sets up the shared register screen for units with two text columns, CODIGO and DESCRICAO, and
// runs it modally from executa over a logic object created for that showing.
UnidadeForm::UnidadeForm(registry::TfrmUnidade &logica, QWidget *parent)
    : CadastroForm(logica,
                   {{QStringLiteral("CODIGO"), QStringLiteral("Sigla"), CampoEditor::Tipo::Texto, 10},
                    {QStringLiteral("DESCRICAO"), QStringLiteral("Nome"), CampoEditor::Tipo::Texto, 30}},
                   [] {
                       Botoes b;
                       b.sair = QStringLiteral("ESC | Sair");
                       b.dica = QStringLiteral("Você pode mudar a pesquisa clicando no título do campo a ser pesquisado.");
                       return b;
                   }(),
                   parent)
{
    selecaoEmNegrito();
}

void UnidadeForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Must be declared before the form that refers to it: locals are destroyed in reverse, so the
    // window goes first, also on an exception.
    registry::TfrmUnidade logica(dados);
    logica.FormCreate();
    UnidadeForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
