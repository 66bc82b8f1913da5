// What each desktop program of the suite does first: its dialogs (windows, or the console when
// there is no screen) and the guard that lets one copy per computer and executable name run.
#pragma once

#include "platform/dialogs/ConsoleDialogs.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/MsgConfirmacao.h"

#include <optional>

class QWidget;

namespace ui {

class InicioPrograma {
public:
    // Installs the program's dialogs; they stay installed while this object lives.
    InicioPrograma();
    InicioPrograma(const InicioPrograma &) = delete;
    InicioPrograma &operator=(const InicioPrograma &) = delete;

    // Takes the guard. Empty when this copy may run; otherwise the code the program ends with,
    // the user already told why ("O sistema já está em execução.", or the guard's error).
    // A renamed copy is another program.
    std::optional<int> recusaOutraCopia();
    // Lets the next copy start (the guard also goes with this object).
    void liberaCopia() { m_guarda.release(); }

    // Shows the program's main window over the whole screen, also where no window manager
    // maximises it.
    static void mostraJanelaPrincipal(QWidget &janela);

private:
    DialogosPrograma m_janelas;
    ConsoleDialogs m_console;
    os::SingleInstance m_guarda;
};

} // namespace ui
