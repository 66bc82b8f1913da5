/*
 * Picks windows or console as the program's dialogs when built, then reports through them why a
 * second copy may not start, so that choice has to come before the guard is tried.
 */
#include "platform/ui/InicioPrograma.h"

#include "platform/base/Error.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

InicioPrograma::InicioPrograma()
{
    setDialogs(ConsoleDialogs::semTela() ? static_cast<Dialogs *>(&m_console) : &m_janelas);
}

std::optional<int> InicioPrograma::recusaOutraCopia()
{
    // A guard held elsewhere does not throw: it falls through to the warning and code 0, while a
    // thrown error ends in 1.
    try {
        if (m_guarda.tryAcquire(os::SingleInstance::defaultName()))
            return std::nullopt;
    } catch (const base::Error &e) {
        dialogs().error(e.message()); // the guard could not be made (its folder is not ours)
        return 1;
    }
    dialogs().warning(QStringLiteral("O sistema já está em execução."));
    return 0;
}

void InicioPrograma::mostraJanelaPrincipal(QWidget &janela)
{
    if (QScreen *tela = QGuiApplication::primaryScreen())
        janela.setGeometry(tela->availableGeometry());
    janela.showMaximized();
}

} // namespace ui
