// The accountant screen (TfrmContador, "Contadores").
#include "registry/ui/ContadorForm.h"

#include "registry/Contador.h"

namespace registryui {

// Declares the accountant screen as data: the list of columns, labels, editor types and limits
// goes to CadastroForm along with the logic object, and this class adds the button captions, the
// bold selection and the modal entry point. Control starts in executa, which prepares the logic,
// builds the window over it and shows it.
ContadorForm::ContadorForm(registry::TfrmContador &logica, QWidget *parent)
    : CadastroForm(logica,
                   {{QStringLiteral("CODIGO"), QStringLiteral("Código"), CampoEditor::Tipo::Texto, 0, false, true},
                    {QStringLiteral("NOME"), QStringLiteral("Nome"), CampoEditor::Tipo::Texto, 50},
                    {QStringLiteral("CNPJ"), QStringLiteral("CNPJ/CPF"), CampoEditor::Tipo::Texto, 15},
                    {QStringLiteral("CRC"), QStringLiteral("CRC"), CampoEditor::Tipo::Texto, 10},
                    {QStringLiteral("CEP"), QStringLiteral("CEP"), CampoEditor::Tipo::Texto, 0, true, false, false, QStringLiteral("##.###-###;0;")},
                    {QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), CampoEditor::Tipo::Texto, 50},
                    {QStringLiteral("NUMERO"), QStringLiteral("Número"), CampoEditor::Tipo::Texto, 10},
                    {QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), CampoEditor::Tipo::Texto, 40},
                    {QStringLiteral("COD_MUN"), QStringLiteral("Cidade"), CampoEditor::Tipo::Cidade},
                    {QStringLiteral("UF"), QStringLiteral("UF"), CampoEditor::Tipo::Texto, 2},
                    {QStringLiteral("FONE"), QStringLiteral("Fone"), CampoEditor::Tipo::Texto, 12},
                    {QStringLiteral("EMAIL"), QStringLiteral("Email"), CampoEditor::Tipo::Texto, 70, false}},
                   [] {
                       // The captions have to exist before the base class is constructed, so an
                       // inline lambda builds them; only the cancel caption is replaced, the rest
                       // keep the defaults of Botoes.
                       Botoes b;
                       b.cancelar = QStringLiteral("Esc | Sair");
                       return b;
                   }(),
                   parent)
{
    selecaoEmNegrito();
}

void ContadorForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Declared before the form because the form works on a reference to it: locals are destroyed
    // in reverse order, so the window goes first.
    registry::TfrmContador logica(dados);
    logica.FormCreate();
    ContadorForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
