// A list screen on a registration logic.
#include "registry/ui/ListaCadastroForm.h"

#include "registry/Cadastro.h"
#include "registry/ui/CadastroForm.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace registryui {

// Wires a list screen to a registration logic: typing, key presses and title clicks go to the
// logic's handlers, and mostraBuscaDoCadastro() brings its state back to the widgets. The lambdas
// hold the logic by reference, so it has to outlive them. montaBusca() comes before
// mostraBuscaDoCadastro(), which uses the box and group without a null test.
void ListaCadastroForm::montaBusca(registry::Cadastro &logica, bool setas)
{
    GroupBox1 = new QGroupBox(logica.captionLocalizar, this);
    edtLoc = criaBusca(
        GroupBox1, QStringLiteral("edtLoc"),
        [this, &logica](const QString &texto) { executaHandler([&logica, texto] { logica.edtLocChange(texto); }); },
        setas ? &logica.lista() : nullptr, [&logica](QChar c) { return logica.edtLocKeyPress(c); });
    (new QVBoxLayout(GroupBox1))->addWidget(edtLoc);
}

void ListaCadastroForm::montaGrade(registry::Cadastro &logica, std::function<void()> abrir)
{
    DBGrid1 = criaGrade(
        logica.lista(), QStringLiteral("DBGrid1"), colunasDaLista(logica.definicao()),
        [this, &logica](int coluna, const QString &) { executaHandler([&logica, coluna] { logica.DBGrid1TitleClick(coluna); }); },
        std::move(abrir));
}

void ListaCadastroForm::mostraBuscaDoCadastro(const registry::Cadastro &logica)
{
    GroupBox1->setTitle(logica.captionLocalizar);
    mostraBusca(logica.edtLoc);
    // The focus moves only once the window is visible; a request found earlier is passed over
    // here.
    if (logica.foco == QLatin1String("edtLoc") && isVisible())
        edtLoc->setFocus();
}

} // namespace registryui
