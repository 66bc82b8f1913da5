// The product-not-found notice, built at run time.
#include "platform/ui/FormMensagem.h"

#include <QKeyEvent>
#include <QLabel>

namespace ui {

TFormMensagem::TFormMensagem(const QString &AMensagem, QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("FormMensagem"));
    setWindowTitle(QStringLiteral("Aviso Importante"));
    setFixedSize(450, 220);
    setEnterAsTab(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    // The fixed size is already in force here, so each label gets 450 - 20 = 430 pixels, with 10
    // free on either side.
    const int largura = width() - 20;
    const auto rotulo = [&](const QString &texto, int topo, int altura) {
        auto *l = new QLabel(texto, this);
        l->setGeometry(10, topo, largura, altura);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        return l;
    };
    titulo = rotulo(AMensagem, 20, 30);
    QFont f = titulo->font();
    f.setPointSize(14);
    f.setBold(true);
    titulo->setFont(f);
    explicacao = rotulo(QStringLiteral("O código do produto informado não está cadastrado no sistema."), 60, 60);
    // Starts again from this label's own font, so the headline's 14 points and bold do not carry
    // over.
    f = explicacao->font();
    f.setPointSize(10);
    f.setBold(false);
    explicacao->setFont(f);
    explicacao->setWordWrap(true);
    dica = rotulo(QStringLiteral("Pressione ESC para fechar esta mensagem."), 140, 30);
    f = dica->font();
    f.setItalic(true);
    dica->setFont(f);
    dica->setStyleSheet(QStringLiteral("color: grey;"));
}

void TFormMensagem::MostrarMensagem(const QString &AMensagem)
{
    // Lives on the stack for one showing; the labels are its children and go with it. showModal()
    // comes back when the notice is closed, or as soon as an installed recorder has been handed
    // it.
    TFormMensagem aviso(AMensagem);
    aviso.showModal();
}

bool TFormMensagem::formKeyDown(QKeyEvent *event)
{
    // Only Esc closes: a scanner's Enter right after the code must not dismiss the notice.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // Reported as handled, so the key preview swallows the press and neither the bound handlers
    // nor Form's Enter handling get to run.
    return true;
}

} // namespace ui
