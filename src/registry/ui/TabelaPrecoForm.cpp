// The price-table screen (TfrmTabelaPreco, "Tabela de Preço").
#include "registry/ui/TabelaPrecoForm.h"

#include "registry/TabelaPreco.h"

namespace registryui {

// Describes the price-table record to CadastroForm as four fields, with no window code of its own;
// executa prepares the logic and shows the form modally.
TabelaPrecoForm::TabelaPrecoForm(registry::TfrmTabelaPreco &logica, QWidget *parent)
    : CadastroForm(logica,
                   {{QStringLiteral("CODIGO"), QStringLiteral("Código"), CampoEditor::Tipo::Texto, 0, false, true},
                    {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), CampoEditor::Tipo::Texto, 50},
                    {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), CampoEditor::Tipo::Check},
                    {QStringLiteral("ACRESCIMO"), QStringLiteral("Taxa de Acréscimo"), CampoEditor::Tipo::Numero}},
                   {},
                   parent)
{
}

void TabelaPrecoForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Declared before the form, which keeps a reference to it, so it is destroyed after the form.
    registry::TfrmTabelaPreco logica(dados);
    logica.FormCreate();
    TabelaPrecoForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
