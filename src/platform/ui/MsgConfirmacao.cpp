// The question box: frameless, centred, its buttons take no focus and no key answers it.
#include "platform/ui/MsgConfirmacao.h"

#include "platform/ui/TelasMantidas.h"

#include "platform/ui/Visual.h"
#include "platform/os/ModalTracker.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

Tform_msg_confirmacao::Tform_msg_confirmacao(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("form_msg_confirmacao"));
    // The selectors find the box and its buttons by object name, so those names and this sheet
    // must change together.
    setStyleSheet(QStringLiteral("#form_msg_confirmacao { background: white; border: 1px solid #1f5f99; }"
                                 "QPushButton { border: none; padding: 8px 22px; color: white; font-weight: bold; }"
                                 "#btn_confirma { background: #2e8b57; } #btn_cancela { background: #b03a2e; }"));
    auto *raiz = new QVBoxLayout(this);
    // One pixel is left free on each side so that the children do not cover the border.
    raiz->setContentsMargins(1, 1, 1, 1);
    raiz->addWidget(ui::faixaTitulo(QApplication::applicationDisplayName(), this));

    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(18, 14, 18, 8);
    auto *figura = new QLabel(this);
    figura->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    figura->setAlignment(Qt::AlignTop);
    lbl_pergunta = new QLabel(QStringLiteral("Título da Pergunta"), this);
    lbl_pergunta->setObjectName(QStringLiteral("lbl_pergunta"));
    QFont grande = lbl_pergunta->font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() + 3);
    lbl_pergunta->setFont(grande);
    lbl_texto = new QLabel(QStringLiteral("Digite aqui o texto da pergunta ou a pergunta detalhada"), this);
    lbl_texto->setObjectName(QStringLiteral("lbl_texto"));
    lbl_texto->setWordWrap(true);
    auto *textos = new QVBoxLayout;
    textos->addWidget(lbl_pergunta);
    textos->addWidget(lbl_texto);
    textos->addStretch();
    corpo->addWidget(figura);
    corpo->addLayout(textos, 1);
    raiz->addLayout(corpo);

    btn_confirma = new QPushButton(QStringLiteral("Confirmar"), this);
    btn_confirma->setObjectName(QStringLiteral("btn_confirma"));
    btn_cancela = new QPushButton(QStringLiteral("Cancelar"), this);
    btn_cancela->setObjectName(QStringLiteral("btn_cancela"));
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(18, 4, 18, 14);
    botoes->addStretch();
    for (QPushButton *b : {btn_confirma, btn_cancela}) {
        // Without focus the space bar cannot press a button, and without autoDefault Enter does
        // not click one, as QDialog would otherwise arrange.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    setMinimumWidth(440);

    connect(btn_confirma, &QPushButton::clicked, this, [this] {
        // The answer is stored before the dialog closes, since pergunta reads this member and not
        // the result of exec().
        bResposta = true;
        accept();
    });
    connect(btn_cancela, &QPushButton::clicked, this, [this] {
        bResposta = false;
        reject();
    });
}

void Tform_msg_confirmacao::showEvent(QShowEvent *event)
{
    // A kept box is shown again for later questions, so an earlier "Confirmar" must be cleared
    // here. Any closing other than by that button, Escape included, then counts as no.
    bResposta = false;
    QDialog::showEvent(event);
    // Centred at each showing, as the box may have moved or changed size. With 1920 x 1040
    // available from 0,0 and a box of 440 x 200, the centres are 959,519 and 219,99, so it goes to
    // 740,420.
    if (QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

bool Tform_msg_confirmacao::pergunta(QWidget *owner, const QString &pergunta, const QString &texto)
{
    // Lives until the function returns, so it spans exec() on both paths below.
    os::ModalScope modal;
    // The program's kept box has no owner window, so no window's going can take it down.
    if (Tform_msg_confirmacao *mantida = ui::mantida<Tform_msg_confirmacao>()) {
        // The owner passed in plays no part here. Both texts are replaced at every question,
        // because the box still holds the previous ones.
        mantida->lbl_pergunta->setText(pergunta);
        mantida->lbl_texto->setText(texto);
        mantida->exec();
        return mantida->bResposta;
    }
    // Released as soon as the answer is read: a box released later could still own the next
    // question's box (the active window it was given as owner) and take it down with it.
    QPointer<Tform_msg_confirmacao> caixa = new Tform_msg_confirmacao(owner ? owner : QApplication::activeWindow());
    caixa->lbl_pergunta->setText(pergunta);
    caixa->lbl_texto->setText(texto);
    caixa->exec();
    // If the owner was destroyed during exec(), it took the box along and the QPointer is null:
    // the answer is then false, and the delete below does nothing.
    const bool resposta = caixa && caixa->bResposta; // the owner may have gone while it showed
    delete caixa;
    return resposta;
}

bool DialogosPrograma::confirmacao(const QString &pergunta, const QString &texto)
{
    // With no owner given, pergunta uses the kept box or, failing that, makes one owned by the
    // active window.
    return Tform_msg_confirmacao::pergunta(nullptr, pergunta, texto);
}

} // namespace ui
