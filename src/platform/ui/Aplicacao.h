// The application object of every program of the suite: an error that a window's handler, event
// filter or slot lets go reaches the user as a message, never the event loop that would end the
// program with it.
#pragma once

#include <QApplication>

namespace ui {

class Aplicacao : public QApplication {
public:
    Aplicacao(int &argc, char **argv);

    // Delivers the event; an exception on its way out is shown through ui::dialogs() and the
    // event counts as not handled. The window keeps what it held.
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace ui
