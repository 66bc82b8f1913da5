// The default screen opener, for programs and tests that have no main window.
#include "platform/ui/Telas.h"

#include "platform/ui/Form.h"
#include "platform/ui/GravaAberturas.h"

#include <QApplication>
#include <QPointer>

#include <map>

namespace ui {

namespace {

// One window per class also without a shell, so that a second opening finds the first.
std::map<QString, QPointer<Form>> &abertas()
{
    static std::map<QString, QPointer<Form>> mapa;
    return mapa;
}

Telas *g_instalada = nullptr;
GravaAberturas *g_gravador = nullptr;

} // namespace

QWidget *Telas::dono() const { return QApplication::activeWindow(); }

int Telas::modal(Form &tela)
{
    if (!tela.parentWidget() && dono())
        tela.setParent(dono(), tela.windowFlags());
    return tela.showModal();
}

Form *Telas::embute(const QString &classe, const std::function<Form *(QWidget *host)> &cria)
{
    QPointer<Form> &aberta = abertas()[classe];
    if (!aberta) {
        aberta = cria(nullptr);
        aberta->setAttribute(Qt::WA_DeleteOnClose);
    }
    aberta->show();
    aberta->raise();
    aberta->activateWindow();
    return aberta;
}

Telas &telas()
{
    static Telas padrao;
    return g_instalada ? *g_instalada : padrao;
}

Telas *setTelas(Telas *t)
{
    Telas *antes = g_instalada;
    g_instalada = t;
    return antes;
}

GravaAberturas *setGravaAberturas(GravaAberturas *g)
{
    GravaAberturas *antes = g_gravador;
    g_gravador = g;
    return antes;
}

GravaAberturas *gravaAberturas() { return g_gravador; }

} // namespace ui
