// The seller screen (TfrmVendedor).
#include "registry/ui/VendedorForm.h"

#include "registry/Vendedor.h"

#include "core/ui/SupervisorForm.h"

#include <QGuiApplication>

namespace registryui {

// Sets up the shared register screen for sellers, with its columns and button captions, and gives
// the logic object a callback for the supervisor question. The static entry point prepares that
// logic object, shows the window modally over it and releases both on return.
VendedorForm::VendedorForm(registry::TfrmVendedor &logica, QWidget *parent)
    : CadastroForm(logica,
                   {{QStringLiteral("CODIGO"), QStringLiteral("Código"), CampoEditor::Tipo::Texto, 0, false, true},
                    {QStringLiteral("NOME"), QStringLiteral("Nome"), CampoEditor::Tipo::Texto, 40},
                    {QStringLiteral("CMA"), QStringLiteral("Comissão à vista"), CampoEditor::Tipo::Numero},
                    {QStringLiteral("CMP"), QStringLiteral("Comissão à prazo"), CampoEditor::Tipo::Numero},
                    {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), CampoEditor::Tipo::Check}},
                   [] {
                       Botoes b;
                       b.gravar = QStringLiteral("F5 | Salvar");
                       b.cancelar = QStringLiteral("ESC | Sair");
                       return b;
                   }(),
                   parent)
{
    selecaoEmNegrito();
    // The title carries the product's short name, as the main window's does.
    setWindowTitle(QGuiApplication::applicationDisplayName() + QStringLiteral(" - Vendedores"));
    // Asked every time, also of a supervisor.
    logica.aprovaSupervisor = [this, &logica] {
        // The callback holds both the window, as parent of the question, and the logic object, so
        // it may run only while both are alive.
        return coreui::SupervisorForm::pedeSupervisor(logica.dados(), QStringLiteral("Exclusão de vendedor"), false, this);
    };
}

void VendedorForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Declared before the form because the form refers to it until its own destruction.
    registry::TfrmVendedor logica(dados);
    logica.FormCreate();
    VendedorForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
