// Window tests: acting on a modal window once it shows, running a program's message loop to its
// end, and typing where a user would. Every wait is bounded by a count of event-loop turns, so
// that a window that never comes fails the test instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace testsupport {

// How many looks (one every 10 ms of the running loop) before a wait gives up: far more than
// any window of the suite needs, far less than ctest's timeout.
inline constexpr int kVoltasMaximas = 3000;

// Runs `acao` once a visible modal widget of class T is the active one; looks every 10 ms
// from the event loop the modal window runs, so it does not matter when the window shows.
// A window that has not shown after kVoltasMaximas looks is a failure of the test.
template <typename T>
void quandoModal(std::function<void(T *)> acao, int voltas = kVoltasMaximas)
{
    auto *timer = new QTimer(qApp);
    auto restantes = std::make_shared<int>(voltas);
    QObject::connect(timer, &QTimer::timeout, [timer, acao, restantes] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            acao(w);
        } else if (--*restantes <= 0) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " showed";
            // The modal window that does show (if any) would keep the test waiting.
            if (QWidget *outra = QApplication::activeModalWidget())
                outra->close();
        }
    });
    timer->start(10);
}

// Runs the application's message loop as a program does, until something ends it
// (QCoreApplication::exit); its return code. After kVoltasMaximas turns of 10 ms the loop is
// ended with -1 and the test fails.
inline int rodaLacoPrincipal(int voltas = kVoltasMaximas)
{
    QTimer vigia;
    int restantes = voltas;
    QObject::connect(&vigia, &QTimer::timeout, [&restantes] {
        if (--restantes > 0)
            return;
        ADD_FAILURE() << "the message loop did not end";
        QCoreApplication::exit(-1);
    });
    vigia.start(10);
    return QApplication::exec();
}

// A key pressed in `janela`: it goes to the widget that has the focus there, as a real key
// does, or to the window itself when nothing inside it has the focus. A key is typed into the
// active window: a window that has just shown may not be active yet on a loaded machine, and its
// focus is then not where the user's would be, so it is made active first.
inline void tecla(QWidget &janela, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    if (QWidget *w = janela.window(); w->isVisible() && QApplication::activeWindow() != w) {
        w->activateWindow();
        QApplication::processEvents();
    }
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && janela.isAncestorOf(foco) ? foco : &janela, key, mods);
}

} // namespace testsupport
