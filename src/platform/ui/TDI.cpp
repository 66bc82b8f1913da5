// The tab host: opening screens in tabs, finding an open one, closing one or all.
#include "platform/ui/TDI.h"

#include "platform/ui/Form.h"

#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QTimer>

namespace ui {

namespace {
// Hosts screens as tabs, each tab being a plain sheet widget with the screen as its direct child.
// novaAba stamps the class name on the screen under this property, and abaDaClasse and
// VisualizarAbas compare it later. Closing by mouse goes through OnCloseClick to pedeFechamento,
// which queues fechaAba, while Fechar calls fechaAba at once. When the last tab goes, fechaAba
// hides the page control or reopens the default screen.
const char *kClasse = "rida_classeTela";
}

TPageControlEx::TPageControlEx(QWidget *parent) : QTabWidget(parent)
{
    tabBar()->setMovable(true);
}

TTabCloseButton::TTabCloseButton(QWidget *parent) : TPageControlEx(parent)
{
    setTabsClosable(true);
    // The tab bar is a child widget that gets the mouse events itself, so they are caught here
    // before it handles them.
    tabBar()->installEventFilter(this);
    connect(this, &QTabWidget::tabCloseRequested, this, [this](int i) {
        if (OnCloseClick && widget(i))
            OnCloseClick(widget(i));
    });
}

bool TTabCloseButton::eventFilter(QObject *objeto, QEvent *event)
{
    if (objeto == tabBar() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        auto *m = static_cast<QMouseEvent *>(event);
        const int aba = tabBar()->tabAt(m->position().toPoint());
        if (event->type() == QEvent::MouseButtonPress && (m->button() == Qt::RightButton || m->button() == Qt::MiddleButton)) {
            if (aba >= 0)
                setCurrentIndex(aba);
            // A middle press is consumed, but a right press goes on to the tab bar. Its tab is
            // active by then, so the popup's "Fechar janela" closes the tab that was clicked.
            return m->button() == Qt::MiddleButton;
        }
        if (event->type() == QEvent::MouseButtonRelease && m->button() == Qt::MiddleButton) {
            // Closes the tab activated by the press, even if the pointer has moved to another one
            // before the release.
            if (OnCloseClick && currentWidget())
                OnCloseClick(currentWidget());
            return true;
        }
    }
    return TPageControlEx::eventFilter(objeto, event);
}

TTDI::TTDI(QWidget *AOwner, const ClasseTela &aFormPadrao) : QWidget(AOwner), m_formPadrao(aFormPadrao)
{
    hide(); // the host itself is only a holder; its page control lies on the parent
    m_pageControl = new TTabCloseButton(AOwner);
    m_pageControl->setObjectName(QStringLiteral("TPageControl"));
    m_pageControl->setFocusPolicy(Qt::NoFocus);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSize(12);
    m_pageControl->setFont(f);
    m_pageControl->hide();
    if (AOwner && AOwner->layout())
        AOwner->layout()->addWidget(m_pageControl);
    // The sheet is passed rather than an index because tabs can be dragged; its position is looked
    // up when the request arrives.
    m_pageControl->OnCloseClick = [this](QWidget *sheet) { pedeFechamento(m_pageControl->indexOf(sheet)); };
    if (m_formPadrao.valida())
        MostrarFormulario(m_formPadrao, false);
}

TTDI::~TTDI()
{
    Fechar(true);
    // The page control is a child of the owner, not of this object, so it is deleted here. Screens
    // that refused to close go with it.
    delete m_pageControl;
}

int TTDI::abaDaClasse(const QString &nome) const
{
    // From the active tab when it holds the class, else from the first: the first other tab of
    // the class; the active one when it is the only one; -1 when none.
    const int ativa = m_pageControl->currentIndex();
    // With tabs A, B, A, a search for A gives 2 while tab 0 is active and 0 while tab 2 is active,
    // so repeated requests switch between the two.
    int sozinha = -1;
    for (int i = 0; i < m_pageControl->count(); ++i) {
        const ui::Form *f = Formulario(i);
        if (!f || f->property(kClasse).toString() != nome)
            continue;
        if (i == ativa)
            sozinha = i;
        else
            return i;
    }
    return sozinha;
}

ui::Form *TTDI::MostrarFormulario(const ClasseTela &Classe, bool Multi)
{
    if (!Multi) {
        const int aba = abaDaClasse(Classe.nome);
        if (aba >= 0) {
            m_pageControl->setCurrentIndex(aba);
            return Formulario(aba);
        }
    }
    return novaAba(Classe);
}

ui::Form *TTDI::novaAba(const ClasseTela &classe)
{
    auto *folha = new QWidget;
    const int aba = m_pageControl->addTab(folha, QStringLiteral("Carregando..."));
    // The sheet is current and visible before the screen is created, so the placeholder caption
    // stands until the screen's title is known.
    m_pageControl->setCurrentIndex(aba);
    m_pageControl->show();
    ui::Form *tela = classe.cria(folha);
    tela->setProperty(kClasse, classe.nome);
    tela->embedIn(folha);
    // Room for the close button after the caption.
    m_pageControl->setTabText(m_pageControl->indexOf(folha), tela->windowTitle() + QStringLiteral("       "));
    // Puts the focus on the first widget inside the screen; the ancestor test keeps it from
    // jumping to a widget outside.
    if (QWidget *primeiro = tela->nextInFocusChain(); primeiro && tela->isAncestorOf(primeiro))
        primeiro->setFocus();
    return tela;
}

ui::Form *TTDI::Formulario(int Pagina) const
{
    QWidget *folha = m_pageControl->widget(Pagina);
    return folha ? folha->findChild<ui::Form *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void TTDI::fechaAba(int indice)
{
    QWidget *folha = m_pageControl->widget(indice);
    if (!folha)
        return;
    if (ui::Form *tela = Formulario(indice)) {
        if (!tela->close())
            return; // the screen refused to close: the tab stays
        delete tela;
    }
    // The index is looked up again because close() runs the screen's own code, which may change
    // the tabs. removeTab does not delete the page, hence the delete after it.
    m_pageControl->removeTab(m_pageControl->indexOf(folha));
    delete folha;
    if (m_pageControl->count() == 0) {
        m_pageControl->hide();
        // Closing the default screen as the last tab therefore creates it anew.
        if (m_formPadrao.valida())
            MostrarFormulario(m_formPadrao, false);
    }
}

void TTDI::pedeFechamento(int indice)
{
    // Closing inside the tab bar's own mouse handling would delete what it is still using.
    QPointer<QWidget> folha = m_pageControl->widget(indice);
    // The timer is dropped if this host dies first. The QPointer turns null if the sheet is gone,
    // so a second request for the same sheet does nothing.
    QTimer::singleShot(0, this, [this, folha] {
        if (folha)
            fechaAba(m_pageControl->indexOf(folha));
    });
}

void TTDI::Fechar(bool Todas)
{
    if (!Todas) {
        // Without tabs the index is -1, for which fechaAba finds no sheet and returns.
        fechaAba(m_pageControl->currentIndex());
        return;
    }
    const ClasseTela padrao = m_formPadrao;
    m_formPadrao = {}; // closing all must not bring the default screen back in between
    while (m_pageControl->count() > 0) {
        const int antes = m_pageControl->count();
        fechaAba(0);
        // Without this test a refusing screen would keep the loop running for ever; the tabs after
        // it stay open too.
        if (m_pageControl->count() == antes)
            break; // a screen refused to close
    }
    // Restored without being shown: after closing everything the page control stays empty and
    // hidden.
    m_formPadrao = padrao;
}

void TTDI::VisualizarAbas(IVisualizador &Visualizador, const QString &NaoExibir)
{
    // The count and index are read live, so a visitor must not close tabs: removing tab 1 moves
    // tab 2 into its place and the loop skips it.
    for (int i = 0; i < m_pageControl->count(); ++i)
        if (ui::Form *f = Formulario(i); f && f->property(kClasse).toString() != NaoExibir)
            Visualizador.ListarFormulario(f);
}

void TTDI::setFormPadrao(const ClasseTela &classe)
{
    m_formPadrao = classe;
    if (m_formPadrao.valida() && m_pageControl->currentIndex() < 0)
        MostrarFormulario(m_formPadrao, false);
}

void TTDI::setMostrarMenuPopup(bool mostrar)
{
    if (mostrar && !m_popup) {
        m_popup = new QMenu(m_pageControl);
        m_popup->setObjectName(QStringLiteral("pop"));
        QAction *uma = m_popup->addAction(QStringLiteral("Fechar janela"), this, [this] { Fechar(false); });
        uma->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
        m_popup->addAction(QStringLiteral("Fechar todas as janelas"), this, [this] { Fechar(true); });
        // Adding the actions to the page control lets Ctrl+F4 work while the menu is closed.
        m_pageControl->addActions(m_popup->actions());
    }
    m_pageControl->setContextMenuPolicy(mostrar ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    // Drops the earlier connection first, so that enabling the menu twice does not open it twice
    // per click.
    disconnect(m_pageControl, &QWidget::customContextMenuRequested, this, nullptr);
    if (mostrar)
        connect(m_pageControl, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &p) { m_popup->popup(m_pageControl->mapToGlobal(p)); });
}

} // namespace ui
