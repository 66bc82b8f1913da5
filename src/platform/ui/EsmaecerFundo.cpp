// The backdrop window behind modal dialogs.
#include "platform/ui/EsmaecerFundo.h"

#include "platform/os/ModalTracker.h"

#include <QApplication>
#include <QScreen>

namespace ui {

Tform_esmaecer_fundo *Tform_esmaecer_fundo::s_instancia = nullptr;

Tform_esmaecer_fundo::Tform_esmaecer_fundo() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("form_esmaecer_fundo"));
    // Keeps the active window active when the backdrop appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setWindowOpacity(210.0 / 255.0);
}

Tform_esmaecer_fundo::~Tform_esmaecer_fundo()
{
    // Cleared so that esconde() does not touch a deleted window and mostra() can make a new one.
    if (s_instancia == this)
        s_instancia = nullptr;
}

void Tform_esmaecer_fundo::acompanhaDialogos()
{
    static bool ligado = false;
    // A second set of connections would run mostra() twice per dialog and count it twice in
    // m_exibicoes.
    if (ligado)
        return;
    ligado = true;
    os::ModalTracker &rastreador = os::ModalTracker::instance();
    QObject::connect(&rastreador, &os::ModalTracker::started, qApp, &Tform_esmaecer_fundo::mostra);
    QObject::connect(&rastreador, &os::ModalTracker::ended, qApp, &Tform_esmaecer_fundo::esconde);
}

void Tform_esmaecer_fundo::mostra()
{
    if (!s_instancia) {
        s_instancia = new Tform_esmaecer_fundo;
        // Lives until the message loop ends, while the application can still take a window down.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete s_instancia; });
    }
    // Set at each showing, so a change of the primary screen or its size is picked up.
    if (QScreen *tela = QApplication::primaryScreen())
        s_instancia->setGeometry(tela->geometry());
    ++s_instancia->m_exibicoes;
    s_instancia->show();
}

void Tform_esmaecer_fundo::esconde()
{
    // Only hidden: the same window, with its count, serves the next dialog.
    if (s_instancia)
        s_instancia->hide();
}

} // namespace ui
