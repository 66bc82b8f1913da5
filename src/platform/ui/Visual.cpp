// Sign-in screens' pictures: the logo badge and the title strip, drawn, not loaded.
#include "platform/ui/Visual.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace ui {

// Draws the sign-in pictures from plain shapes and fonts, and holds a few helpers for windows and
// grids. The strip built by faixaTitulo takes its background from corDestaque and its badge from
// logo, so a change to either shows there too. The remaining functions keep no state and work only
// on what the caller passes.
QColor corDestaque()
{
    return QColor(0x1f, 0x5f, 0x99);
}

QPixmap logo(int lado)
{
    QPixmap pm(lado, lado);
    // A new pixmap starts with undefined pixels; without this fill the corners outside the rounded
    // badge would show them.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath fundo;
    fundo.addRoundedRect(QRectF(0, 0, lado, lado), lado * 0.22, lado * 0.22);
    p.fillPath(fundo, QColor(0xf2, 0x9e, 0x1f));
    QFont fonte = QApplication::font();
    fonte.setBold(true);
    // Sizes follow `lado`: at 22 the corner radius is 4.84 and the letter is 13 pixels high, 13.64
    // cut to a whole number.
    fonte.setPixelSize(int(lado * 0.62));
    p.setFont(fonte);
    p.setPen(Qt::white);
    const QString nome = QApplication::applicationDisplayName();
    p.drawText(QRectF(0, 0, lado, lado), Qt::AlignCenter, nome.isEmpty() ? QStringLiteral("V") : nome.left(1).toUpper());
    return pm;
}

QWidget *comRolagem(QWidget *conteudo, QWidget *parent)
{
    auto *rolagem = new QScrollArea(parent);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    // Never a stop of Tab or Enter itself: the focus goes from field to field inside it, and the
    // area scrolls to the field that takes it.
    rolagem->setFocusPolicy(Qt::NoFocus);
    // The scroll area takes ownership of `conteudo` here and deletes it with itself.
    rolagem->setWidget(conteudo);
    return rolagem;
}

QWidget *faixaTitulo(const QString &titulo, QWidget *parent)
{
    auto *faixa = new QWidget(parent);
    faixa->setObjectName(QStringLiteral("faixaTitulo"));
    // A plain child widget does not paint its own background; without this the palette's Window
    // colour would not show.
    faixa->setAutoFillBackground(true);
    QPalette pal = faixa->palette();
    pal.setColor(QPalette::Window, corDestaque());
    pal.setColor(QPalette::WindowText, Qt::white);
    faixa->setPalette(pal);
    auto *linha = new QHBoxLayout(faixa);
    linha->setContentsMargins(10, 6, 10, 6);
    auto *marca = new QLabel(faixa);
    marca->setPixmap(logo(22));
    auto *texto = new QLabel(titulo, faixa);
    QFont f = texto->font();
    f.setBold(true);
    texto->setFont(f);
    texto->setPalette(pal);
    linha->addWidget(marca);
    linha->addWidget(texto);
    linha->addStretch();
    return faixa;
}

void trata(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
}

int colunaDaGrade(const ui::Grid *grade, const QString &field)
{
    for (int c = 0; c < grade->proxy()->columnCount(); ++c) {
        const ui::GridColumn *coluna = grade->proxy()->columnAt(c);
        // Names match whatever their case, and a position without a column is skipped.
        if (coluna && coluna->field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

} // namespace ui
