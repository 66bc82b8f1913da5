// A list screen on a registration logic: the search group with its box and the grid of the
// logic's list, bound to the logic's handlers (search text, search column, title click).
#pragma once

#include "platform/ui/ListaForm.h"

#include <functional>

class QGroupBox;

namespace registry {
class Cadastro;
}

namespace registryui {

class ListaCadastroForm : public ui::ListaForm {
    Q_OBJECT
public:
    QGroupBox *GroupBox1 = nullptr;
    ui::Edit *edtLoc = nullptr;
    ui::Grid *DBGrid1 = nullptr;

protected:
    using ui::ListaForm::ListaForm;

    // GroupBox1 captioned as the logic says and edtLoc in it; with `setas`, Up and Down in the
    // search box move the list.
    void montaBusca(registry::Cadastro &logica, bool setas);
    // DBGrid1 on the logic's list, each column its share of a 1000-point width; a double click
    // runs `abrir`.
    void montaGrade(registry::Cadastro &logica, std::function<void()> abrir);
    // The search group's caption and text as the logic holds them, and the focus when it asks.
    void mostraBuscaDoCadastro(const registry::Cadastro &logica);
};

} // namespace registryui
