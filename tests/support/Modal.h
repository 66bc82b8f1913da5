// Window tests: acting on a modal window once it shows, and typing where a user would.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

// Runs `acao` once a visible modal widget of class T is the active one; looks every 10 ms
// from the event loop the modal window runs, so it does not matter when the window shows.
template <typename T>
void quandoModal(std::function<void(T *)> acao)
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, acao] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            acao(w);
        }
    });
    timer->start(10);
}

// A key pressed in `janela`: it goes to the widget that has the focus there, as a real key
// does, or to the window itself when nothing inside it has the focus.
inline void tecla(QWidget &janela, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && janela.isAncestorOf(foco) ? foco : &janela, key, mods);
}

} // namespace testsupport
