// The application object that keeps exceptions inside the event handlers.
#include "platform/ui/Aplicacao.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"

#include <exception>

namespace ui {

Aplicacao::Aplicacao(int &argc, char **argv) : QApplication(argc, argv) {}

bool Aplicacao::notify(QObject *receiver, QEvent *event)
{
    // Qt cannot carry an exception through its event delivery: the one that reaches here would
    // end the program and lose every window's work. The handlers catch what they expect; this
    // is the floor under all of them.
    try {
        return QApplication::notify(receiver, event);
    } catch (const base::Error &e) {
        dialogs().error(e.message());
    } catch (const std::exception &e) {
        dialogs().error(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace ui
