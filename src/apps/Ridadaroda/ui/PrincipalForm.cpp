// The main window's controls: built once, then refreshed from the logic after each sign-in.
#include "apps/Ridadaroda/ui/PrincipalForm.h"

#include "core/Dados.h"
#include "apps/Ridadaroda/Principal.h"
#include "core/ui/AtualizaForm.h"
#include "platform/ui/Visual.h"

#include "platform/ui/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace core;
using namespace backoffice;

namespace backofficeui {

namespace {

// Builds the window in a fixed order in the constructor and keeps it in step with the logic
// object. Commands are registered first, then the bars, the screen host, the menu and the status
// bar are created, and each step stores its widgets in members or in maps keyed by caption or
// entry name. aplicaEstado then copies titles, rights and panel texts from the logic into those
// widgets, so it can run only after all of them exist. Clicks go the other way, through
// executaComando, or through close and closeEvent, where the logic decides. Resizes refit the
// picture, the bars and the caption panel.
constexpr int kAlturaAtalhos = 89;
constexpr int kAlturaTopo = 46;
// Preferred widths by panel index. criaBarraStatus reads one per turn of its loop, so the count
// here has to match the size of paineis.
const int kLarguraPaineis[6] = {300, 300, 150, 150, 150, 150};

// A status panel: its own width where the bar has room, and no less than its text where it has
// not. Fixed minimum widths (1,200 pixels together) made the window wider than a 1024-pixel
// screen, cutting off the right end of every embedded screen and of the bar itself.
class PainelStatus : public QLabel {
public:
    PainelStatus(int largura, QWidget *pai) : QLabel(pai), m_largura(largura) {}
    QSize sizeHint() const override
    {
        // The width is a preference, not a floor: with 150 preferred, a text of 210 asks for 210
        // and a text of 90 still asks for 150. minimumSizeHint stays QLabel's own, so the bar may
        // shrink a panel down to its text, and cabeLegenda relies on that.
        const QSize texto = QLabel::sizeHint();
        return {std::max(m_largura, texto.width()), texto.height()};
    }

private:
    int m_largura;
};

// The built-in background: a soft gradient with the program's badge and name.
QPixmap imagemPadrao()
{
    QPixmap pm(960, 600);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(0xf7, 0xf9, 0xfc));
    g.setColorAt(1, QColor(0xdd, 0xe6, 0xf0));
    p.fillRect(pm.rect(), g);
    const QPixmap marca = ui::logo(160);
    // Centred sideways from the badge's real width: one 160 pixels wide starts at (960 - 160) / 2
    // = 400.
    p.drawPixmap((pm.width() - marca.width()) / 2, 170, marca);
    QFont f = QApplication::font();
    f.setPixelSize(44);
    f.setBold(true);
    p.setFont(f);
    p.setPen(ui::corDestaque());
    p.drawText(QRect(0, 350, pm.width(), 60), Qt::AlignCenter, TfrmPrincipal::captionBase());
    return pm;
}

// A shortcut button's picture: a rounded badge in the brand colour with the caption's initials.
QIcon iconeAtalho(const QString &caption)
{
    QPixmap pm(72, 72);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The exit button is recognised by its caption, so changing that text also loses the red
    // badge.
    const bool sair = caption == QLatin1String("Sair");
    p.setBrush(sair ? QColor(0xc0, 0x39, 0x2b) : ui::corDestaque());
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 64, 64), 14, 14);
    QString sigla;
    // A caption without spaces gives its first two letters, so "Sair" becomes "SA"; otherwise each
    // word gives one. Four words give four letters, and the drawing below keeps the first three.
    for (const QString &palavra : caption.split(u' ', Qt::SkipEmptyParts))
        sigla += palavra.left(sigla.isEmpty() && caption.count(u' ') == 0 ? 2 : 1);
    QFont f = QApplication::font();
    f.setBold(true);
    f.setPixelSize(26);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 4, 64, 64), Qt::AlignCenter, sigla.left(3).toUpper());
    return QIcon(pm);
}

} // namespace

// The logic is held by reference and must outlive the window.
PrincipalForm::PrincipalForm(TfrmPrincipal &logica, QWidget *parent) : QMainWindow(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(m_logica.Caption);
    registraComandos(); // first: the bars enable only what has a command
    setStyleSheet(QStringLiteral("#frmPrincipal, #pnl_formularios { background: white; }"
                                 "#Panel1 { background: #f4f6f8; border-bottom: 1px solid #d5dbe1; }"
                                 "#Panel1 QToolButton { border: none; padding: 2px; }"
                                 "#Panel1 QToolButton:hover { background: #e3ebf3; border-radius: 4px; }"
                                 "#pnl_topo { background: #1f5f99; }"
                                 "#pnl_topo QLabel, #pnl_topo QToolButton { color: white; }"));
    auto *centro = new QWidget(this);
    auto *col = new QVBoxLayout(centro);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *barras = new QWidget(centro);
    barras->setObjectName(QStringLiteral("barras"));
    // This container has no layout for its two bars, because they overlap; ajustaBarras places
    // them by hand.
    barras->setFixedHeight(kAlturaAtalhos);
    pnl_topo = criaBarraTopo(barras);
    Panel1 = criaBarraAtalhos(barras);
    Panel1->raise(); // the shortcut bar lies over the top bar, as designed
    // Installed only once both bars exist, since a resize of the container makes ajustaBarras move
    // both.
    barras->installEventFilter(this);
    col->addWidget(barras);
    col->addWidget(criaHost(centro), 1);
    setCentralWidget(centro);
    criaMenu();
    criaBarraStatus();
    instalaJanelas(m_logica, *this);
    // The callback is stored in the logic but captures this window, so it may be called only while
    // the window lives.
    m_logica.timers.mostraAtualizador = [this](TFrmAtualiza &atualizador) {
        coreui::AtualizaForm form(atualizador, this);
        modal(form);
    };
    CarregaImagem();
    aplicaEstado();
    // Four ticks a second, delivered by the message loop, so the logic's timers advance on the
    // interface thread.
    m_relogio.setInterval(250);
    connect(&m_relogio, &QTimer::timeout, this, &PrincipalForm::tique);
    m_relogio.start();
}

PrincipalForm::~PrincipalForm() = default;

QWidget *PrincipalForm::criaBarraAtalhos(QWidget *pai)
{
    auto *barra = new QWidget(pai);
    barra->setObjectName(QStringLiteral("Panel1"));
    barra->setAttribute(Qt::WA_StyledBackground);
    auto *linha = new QHBoxLayout(barra);
    linha->setContentsMargins(4, 4, 4, 4);
    linha->setSpacing(2);
    for (const BotaoAtalho &b : m_logica.menu.botoes()) {
        auto *botao = new QToolButton(barra);
        botao->setObjectName(QStringLiteral("atalho_") + b.caption);
        botao->setText(b.caption);
        botao->setIcon(iconeAtalho(b.caption));
        botao->setIconSize(QSize(44, 44));
        botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The height fills the bar exactly: 89 minus the 4-pixel margins above and below leaves
        // 81.
        botao->setFixedSize(75, 81);
        botao->setAutoRaise(true);
        // Copied, because the click handler runs long after this loop's reference is gone.
        const QString item = b.item;
        connect(botao, &QToolButton::clicked, this, [this, item] {
            if (item.isEmpty())
                close(); // "Sair": the close command
            else
                executaComando(item);
        });
        // Keyed by caption, which is how aplicaEstado finds the button again; with two equal
        // captions only the later one would be refreshed.
        m_botoes[b.caption] = botao;
        linha->addWidget(botao);
    }
    linha->addStretch();
    auto *Image2 = new QLabel(barra);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(ui::logo(64));
    linha->addWidget(Image2);
    return barra;
}

QWidget *PrincipalForm::criaBarraTopo(QWidget *pai)
{
    auto *barra = new QWidget(pai);
    barra->setObjectName(QStringLiteral("pnl_topo"));
    barra->setAttribute(Qt::WA_StyledBackground);
    auto *linha = new QHBoxLayout(barra);
    linha->setContentsMargins(8, 2, 8, 2);
    lbl_usuario = new QLabel(barra);
    lbl_usuario->setObjectName(QStringLiteral("lbl_usuario"));
    linha->addWidget(lbl_usuario);
    linha->addStretch();
    // Makes one of three kinds of button. With entries but no item, as "Ajuda", any click opens
    // the menu; with both, as "APP", the button runs its item and the arrow opens the menu; with
    // an item alone, as "PDV", it just runs it.
    const auto botao = [&](const QString &caption, const QString &item,
                           const std::vector<std::pair<QString, QString>> &entradas = {}) {
        auto *b = new QToolButton(barra);
        b->setText(caption);
        b->setAutoRaise(true);
        if (!entradas.empty()) {
            auto *menu = new QMenu(b);
            for (const auto &[texto, nome] : entradas) {
                QAction *a = menu->addAction(texto);
                a->setObjectName(nome);
                // Decided once, here: these actions are not put in m_acoes, so aplicaEstado does
                // not revisit them. The commands must therefore be registered before the bar is
                // built.
                a->setEnabled(disponivel(nome));
                connect(a, &QAction::triggered, this, [this, nome = nome] { executaComando(nome); });
            }
            b->setMenu(menu);
            b->setPopupMode(item.isEmpty() ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
        }
        if (!item.isEmpty())
            connect(b, &QToolButton::clicked, this, [this, item] { executaComando(item); });
        m_botoesTopo[caption] = b;
        linha->addWidget(b);
        return b;
    };
    botao(QStringLiteral("Ajuda"), {}, {{QStringLiteral("Vídeos de Treinamento"), QStringLiteral("MnTeinamentos")},
                                        {QStringLiteral("Lista de Updates"), QStringLiteral("MnListaCorrecoes")},
                                        {QStringLiteral("Atualizar Sistema"), QStringLiteral("MnAtualiza")}});
    botao(QStringLiteral("APP"), QStringLiteral("MnServicos"),
          {{QStringLiteral("Pedidos"), QStringLiteral("MnPedidosWeb")}, {QStringLiteral("Sincronizar"), QStringLiteral("MnSincronizar")}});
    botao(QStringLiteral("Usuário"), {}, {{QStringLiteral("Trocar a Senha"), QStringLiteral("MnAlterarSenha")},
                                          {QStringLiteral("Trocar de Usuário"), QStringLiteral("MnTroca")}});
    botao(QStringLiteral("PDV"), QStringLiteral("MnPDV"));
    botao(QStringLiteral("O. de Serviço"), QStringLiteral("MnServicos"));
    // These two have neither item nor entries, so the helper connects nothing and the returned
    // button is wired here. Ending the system goes through closeEvent like any other close.
    connect(botao(QStringLiteral("Minimizar o sistema"), {}), &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(botao(QStringLiteral("Encerrar o sistema"), {}), &QToolButton::clicked, this, &QWidget::close);
    return barra;
}

QWidget *PrincipalForm::criaHost(QWidget *pai)
{
    // The host fills the area below the bars and scrolls only when an embedded screen needs more
    // room than the screen gives (a 1024-pixel screen), instead of making the window wider than
    // the screen, which cut off the right end of the screen and of the status bar.
    pnl_formularios = new QWidget;
    pnl_formularios->setObjectName(QStringLiteral("pnl_formularios"));
    pnl_formularios->setAttribute(Qt::WA_StyledBackground);
    auto *pilha = new QStackedLayout(pnl_formularios);
    // All layers stay visible together, so the picture remains behind whatever is stacked over it.
    pilha->setStackingMode(QStackedLayout::StackAll);
    pilha->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(pnl_formularios);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // Without this the scaled pixmap would set the label's minimum size, and the host could grow
    // but not shrink again.
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Image1->installEventFilter(this);
    pilha->addWidget(Image1);
    QWidget *rolagem = ui::comRolagem(pnl_formularios, pai);
    rolagem->setObjectName(QStringLiteral("rolagemFormularios"));
    // The scrolling wrapper is returned for the window's layout, while pnl_formularios stays the
    // host inside it.
    return rolagem;
}

void PrincipalForm::criaBarraStatus()
{
    auto *barra = new QStatusBar(this);
    barra->setObjectName(QStringLiteral("dxStatusBar1"));
    barra->setSizeGripEnabled(false);
    barra->setFixedHeight(18);
    barra->setStyleSheet(QStringLiteral("QStatusBar { background: rgb(44, 44, 44); }"
                                        "QStatusBar::item { border: none; }"
                                        "QLabel { color: white; font-family: 'Segoe UI Semibold'; font-weight: bold; font-size: 11px; }"));
    for (int i = 0; i < 6; ++i) {
        auto *painel = new PainelStatus(kLarguraPaineis[i], barra);
        painel->setObjectName(QStringLiteral("painel%1").arg(i));
        // Panels 0 to 3 are centred; 4 and 5 are aligned left.
        painel->setAlignment((i < 4 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        barra->addWidget(painel);
        paineis[size_t(i)] = painel;
    }
    setStatusBar(barra);
}

void PrincipalForm::criaMenu()
{
    QMenuBar *barra = menuBar();
    barra->setObjectName(QStringLiteral("MmPrincipal"));
    // The parent index -1 stands for the top level; filhos gives positions in itens(), not the
    // entries themselves.
    for (int topo : m_logica.menu.filhos(-1)) {
        const ItemMenu &it = m_logica.menu.itens()[size_t(topo)];
        QMenu *menu = barra->addMenu(it.caption);
        menu->setObjectName(it.nome);
        menu->menuAction()->setObjectName(it.nome);
        m_acoes[it.nome] = menu->menuAction();
        criaSubMenu(menu, topo);
    }
}

// Calls itself for entries that have children and stops at those without. Only these last ones run
// a command; a sub-menu's action just opens it.
void PrincipalForm::criaSubMenu(QMenu *menu, int indice)
{
    for (int filho : m_logica.menu.filhos(indice)) {
        const ItemMenu &it = m_logica.menu.itens()[size_t(filho)];
        QAction *a = nullptr;
        if (it.separador()) {
            a = menu->addSeparator();
        } else if (!m_logica.menu.filhos(filho).empty()) {
            QMenu *sub = menu->addMenu(it.caption);
            sub->setObjectName(it.nome);
            a = sub->menuAction();
            criaSubMenu(sub, filho);
        } else {
            a = menu->addAction(it.caption);
            connect(a, &QAction::triggered, this, [this, nome = it.nome] { executaComando(nome); });
        }
        a->setObjectName(it.nome);
        // Separators and sub-menus are recorded as well, so that aplicaEstado can hide them along
        // with ordinary entries.
        m_acoes[it.nome] = a;
    }
}

QAction *PrincipalForm::acao(const QString &nome) const
{
    const auto i = m_acoes.find(nome);
    return i == m_acoes.end() ? nullptr : i->second;
}

QToolButton *PrincipalForm::botao(const QString &caption) const
{
    const auto i = m_botoes.find(caption);
    return i == m_botoes.end() ? nullptr : i->second;
}

QToolButton *PrincipalForm::botaoTopo(const QString &caption) const
{
    const auto i = m_botoesTopo.find(caption);
    return i == m_botoesTopo.end() ? nullptr : i->second;
}

// An entry with no command of its own counts as available if any descendant has one: a sub-menu
// with three entries, one of them registered, stays enabled. An unknown name gives false.
bool PrincipalForm::disponivel(const QString &nome) const
{
    if (m_comandos.contem(nome))
        return true;
    const std::vector<ItemMenu> &itens = m_logica.menu.itens();
    for (int i = 0; i < int(itens.size()); ++i) {
        if (itens[size_t(i)].nome != nome)
            continue;
        for (int filho : m_logica.menu.filhos(i))
            if (disponivel(itens[size_t(filho)].nome))
                return true;
    }
    return false;
}

void PrincipalForm::aplicaEstado()
{
    setWindowTitle(m_logica.Caption);
    lbl_usuario->setText(m_logica.lbl_usuario);
    for (size_t i = 0; i < paineis.size(); ++i)
        paineis[i]->setText(m_logica.paineis[i]);
    // Must follow the loop above, which writes the full caption into panel 0 and gives the other
    // panels the texts whose widths are measured here.
    cabeLegenda();
    for (const ItemMenu &it : m_logica.menu.itens()) {
        QAction *a = acao(it.nome);
        if (!a)
            continue;
        a->setVisible(it.visivel);
        // Top-level menus only have their visibility changed; their enabled state and text stay as
        // built.
        if (it.nivel > 0) {
            // A right the user has is not enough while the entry's screen does not exist yet.
            a->setEnabled(it.habilitado && !it.separador() && disponivel(it.nome));
            if (!it.separador() && !a->menu())
                a->setText(it.caption);
        }
    }
    // A shortcut without an item is the close command, so it needs only its own right and no
    // registered command.
    for (const BotaoAtalho &b : m_logica.menu.botoes())
        if (QToolButton *botao = this->botao(b.caption))
            botao->setEnabled(b.habilitado && (b.item.isEmpty() || disponivel(b.item)));
}

void PrincipalForm::CarregaImagem()
{
    const QString arquivo = m_logica.CarregaImagem();
    QPixmap lida;
    if (!arquivo.isEmpty())
        lida.load(arquivo);
    // The built-in picture serves both when the logic names no file and when the named file cannot
    // be loaded.
    m_imagem = lida.isNull() ? imagemPadrao() : lida;
    mostraImagem();
}

void PrincipalForm::mostraImagem()
{
    // Scales from the full-size original each time, so repeated resizing does not blur it. A 960
    // by 600 picture in a 1280 by 700 host becomes 1120 by 700. The 1 by 1 floor avoids an empty
    // pixmap while the host has no size.
    if (!m_imagem.isNull())
        Image1->setPixmap(m_imagem.scaled(pnl_formularios->size().expandedTo(QSize(1, 1)), Qt::KeepAspectRatio,
                                          Qt::SmoothTransformation));
}

void PrincipalForm::ajustaBarras()
{
    const QWidget *barras = Panel1->parentWidget();
    Panel1->setGeometry(0, 0, barras->width(), kAlturaAtalhos);
    pnl_topo->setGeometry(0, 0, barras->width(), kAlturaTopo);
}

void PrincipalForm::FormShow()
{
    m_logica.FormShow();
    // Without a completed sign-in the window keeps its present state.
    if (m_logica.assinado)
        aplicaEstado();
}

void PrincipalForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Two guards: this window has already queued the sequence, or the logic has already run it
    // before the window was made. Later showings, such as after minimising, do not repeat it.
    if (m_mostrou || m_logica.mostrada)
        return;
    m_mostrou = true;
    // After the window is on screen, inside the message loop, so that the login shows over it
    // and ending the program from it ends the loop.
    QTimer::singleShot(0, this, &PrincipalForm::FormShow);
}

void PrincipalForm::closeEvent(QCloseEvent *event)
{
    // Once the program is marked as ending, the logic's close handler is not called; otherwise its
    // answer decides whether the window closes.
    if (m_logica.dados().vFechaPrograma || m_logica.cxButton_fecharClick())
        event->accept();
    else
        event->ignore();
}

void PrincipalForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    mostraImagem();
    cabeLegenda();
}

// Works from the logic's full caption, not the label's shortened text, so widening the window
// brings the rest back.
void PrincipalForm::cabeLegenda()
{
    QLabel *legenda = paineis[0];
    if (!legenda)
        return;
    const QString texto = m_logica.paineis[0];
    // What the other panels take, and the bar's spacing between its items and at its edges.
    constexpr int kFolgaDaBarra = 40;
    int resto = kFolgaDaBarra;
    for (size_t i = 1; i < paineis.size(); ++i)
        resto += paineis[i]->minimumSizeHint().width();
    // If the other five panels need 100 each, resto is 540 and a 1280-pixel window leaves 740: a
    // caption of 700 fits, one of 800 is cut. Windows narrower than 1024 are reckoned as 1024, and
    // the cut never aims below 80.
    const int espaco = std::max(width(), 1024) - resto;
    const QFontMetrics fm = legenda->fontMetrics();
    legenda->setText(fm.horizontalAdvance(texto) > espaco ? fm.elidedText(texto, Qt::ElideRight, std::max(espaco, 80))
                                                          : texto);
}

bool PrincipalForm::eventFilter(QObject *objeto, QEvent *event)
{
    if (objeto == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        executaComando(QStringLiteral("Image1DblClick"));
        // The double click is consumed here; the resize events below are passed on, so the widgets
        // still handle them.
        return true;
    }
    if (objeto == Image1 && event->type() == QEvent::Resize)
        mostraImagem();
    if (objeto == Panel1->parentWidget() && event->type() == QEvent::Resize)
        ajustaBarras();
    return QMainWindow::eventFilter(objeto, event);
}

void PrincipalForm::tique()
{
    m_logica.timers.avanca();
}

} // namespace backofficeui
