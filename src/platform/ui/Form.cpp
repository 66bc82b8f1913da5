// Form base: an application-wide key preview routes keys to the innermost form first.
#include "platform/ui/Form.h"

#include "platform/os/ModalTracker.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/GravaAberturas.h"
#include "platform/ui/Visual.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTextEdit>

#include <algorithm>

namespace ui {

namespace {

constexpr char kEnterAsTab[] = "enterAsTab";

// Sees every key press once, when it is delivered to the focused widget (or to the window
// when nothing has focus), and offers it to the forms around that widget, innermost first.
class KeyPreviewFilter : public QObject {
public:
    static void ensureInstalled()
    {
        static QPointer<KeyPreviewFilter> filter;
        if (!filter && qApp) {
            filter = new KeyPreviewFilter(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *focus = QApplication::focusWidget();
        if (focus ? widget != focus : !widget->isWindow())
            return false; // the same press travelling on to a parent
        // Forms of this window only: a dialog owned by a form is a window of its own, and its
        // keys (Esc in a message box) are not the owner's.
        for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            auto *form = qobject_cast<Form *>(w);
            if (form && form->keyPreview() && form->previewKey(static_cast<QKeyEvent *>(event)))
                return true;
        }
        return false;
    }

private:
    using QObject::QObject;
};

// Whether Enter on `control` should move on: the nearest explicit switch between the
// control and the form wins; otherwise memos and grids keep Enter for themselves.
bool enterMovesOn(QWidget *control, Form *form)
{
    for (QWidget *w = control; w && w != form; w = w->parentWidget()) {
        const QVariant v = w->property(kEnterAsTab);
        if (v.isValid())
            return v.toBool();
        if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QAbstractItemView *>(w))
            return false;
    }
    return true;
}

} // namespace

Form::Form(QWidget *parent) : QDialog(parent) { KeyPreviewFilter::ensureInstalled(); }

Form::~Form() = default;

void Form::bindKey(int key, Qt::KeyboardModifiers modifiers, std::function<void()> handler)
{
    m_keys[{key, int(modifiers & ~Qt::KeypadModifier)}] = std::move(handler);
}

void Form::unbindKey(int key, Qt::KeyboardModifiers modifiers)
{
    m_keys.erase({key, int(modifiers & ~Qt::KeypadModifier)});
}

void Form::setEnterAsTab(QWidget *control, bool on) { control->setProperty(kEnterAsTab, on); }

namespace {

// The widgets a layout item places, its sub-layouts' too.
void widgetsDoItem(QLayoutItem *item, QList<QWidget *> &saida)
{
    if (QWidget *w = item->widget()) {
        saida << w;
    } else if (QLayout *l = item->layout()) {
        for (int i = 0; i < l->count(); ++i)
            widgetsDoItem(l->itemAt(i), saida);
    }
}

// Whether `item` is a bar of buttons (and labels): no field, list or tab among what it places.
bool barraDeBotoes(QLayoutItem *item)
{
    QList<QWidget *> widgets;
    widgetsDoItem(item, widgets);
    bool botao = false;
    for (QWidget *w : widgets) {
        QList<QWidget *> todos = w->findChildren<QWidget *>();
        todos.prepend(w);
        for (QWidget *c : todos) {
            if (qobject_cast<QAbstractButton *>(c))
                botao = true;
            else if (qobject_cast<QLineEdit *>(c) || qobject_cast<QAbstractScrollArea *>(c) || qobject_cast<QComboBox *>(c)
                     || qobject_cast<QTabWidget *>(c) || qobject_cast<QAbstractSpinBox *>(c))
                return false;
        }
    }
    return botao;
}

// Puts every item of the window's column but the button bar at its foot into a scroll area.
void rolaCorpo(QWidget *janela)
{
    auto *raiz = qobject_cast<QBoxLayout *>(janela->layout());
    if (!raiz || (raiz->direction() != QBoxLayout::TopToBottom) || janela->findChild<QScrollArea *>(QStringLiteral("corpoRolavel")))
        return;
    const int ultimo = raiz->count() - 1;
    const int fim = ultimo > 0 && barraDeBotoes(raiz->itemAt(ultimo)) ? ultimo : raiz->count();
    if (fim <= 0)
        return;
    auto *corpo = new QWidget;
    auto *colunas = new QVBoxLayout(corpo);
    colunas->setContentsMargins(0, 0, 0, 0);
    colunas->setSpacing(raiz->spacing());
    QWidget *rolagem = comRolagem(corpo, janela);
    rolagem->setObjectName(QStringLiteral("corpoRolavel"));
    // What shows now shows again after the move, and the field that had the focus keeps it: a
    // widget given a new parent hides and loses the focus.
    QPointer<QWidget> foco = janela->focusWidget();
    QList<std::pair<QWidget *, bool>> visiveis;
    for (int i = 0; i < fim; ++i) {
        const int esticar = raiz->stretch(0);
        QLayoutItem *item = raiz->takeAt(0);
        QList<QWidget *> widgets;
        widgetsDoItem(item, widgets);
        for (QWidget *w : widgets)
            visiveis.append({w, !w->isHidden()});
        if (QWidget *w = item->widget()) {
            colunas->addWidget(w, esticar, item->alignment());
            delete item;
        } else if (QLayout *l = item->layout()) {
            l->setParent(nullptr);
            colunas->addLayout(l, esticar);
        } else {
            colunas->addItem(item);
            colunas->setStretch(colunas->count() - 1, esticar);
        }
    }
    raiz->insertWidget(0, rolagem, 1);
    rolagem->show();
    for (const auto &[w, visivel] : visiveis)
        w->setVisible(visivel);
    if (foco)
        foco->setFocus();
}

} // namespace

// Every window opens inside the free area of its screen (a 1024 x 768 shop screen). One larger
// than that area is made to fit it; where its layout cannot be that small, its body scrolls and
// its button bar stays below it in sight.
void Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!isWindow() || m_embedded || event->spontaneous())
        return;
    const QScreen *tela = screen();
    if (!tela)
        return;
    const QSize cabe = tela->availableGeometry().size() - (frameGeometry().size() - size());
    // Taller (or wider) than the screen even at its least: the body scrolls, the buttons stay.
    if ((width() > cabe.width() || height() > cabe.height()) &&
        (minimumSizeHint().height() > cabe.height() || minimumSizeHint().width() > cabe.width())) {
        rolaCorpo(this);
        if (layout())
            layout()->activate(); // the window's least size is its new layout's
    }
    cabeNaTela(*this);
}

void cabeNaTela(QWidget &janela)
{
    const QScreen *tela = janela.screen();
    if (!tela)
        return;
    const QRect area = tela->availableGeometry();
    const QSize bordas = janela.frameGeometry().size() - janela.size(); // the title bar and borders too
    const QSize cabe = area.size() - bordas;
    if (janela.width() > cabe.width() || janela.height() > cabe.height()) {
        janela.resize(janela.size().boundedTo(cabe).expandedTo(janela.minimumSizeHint().boundedTo(cabe)));
        const QSize total = janela.size() + bordas;
        janela.move(area.x() + std::max(0, (area.width() - total.width()) / 2),
                    area.y() + std::max(0, (area.height() - total.height()) / 2));
        return;
    }
    // Inside the screen's free area, never above or left of it (a window centred over a taller
    // owner would open with its title bar out of reach).
    const QSize total = janela.size() + bordas;
    QPoint canto = janela.frameGeometry().topLeft();
    if (!area.contains(QRect(canto, total))) {
        canto.setX(std::clamp(canto.x(), area.left(), std::max(area.left(), area.right() + 1 - total.width())));
        canto.setY(std::clamp(canto.y(), area.top(), std::max(area.top(), area.bottom() + 1 - total.height())));
        if (QRect(canto, total).height() > area.height() || QRect(canto, total).width() > area.width())
            canto = area.topLeft();
        janela.move(canto);
    }
}

int Form::showModal()
{
    if (GravaAberturas *gravador = gravaAberturas()) {
        gravador->modal(*this);
        return QDialog::Rejected;
    }
    os::ModalScope modal;
    return exec();
}

void Form::endProgram()
{
    reject();
    QCoreApplication::exit(0);
}

void Form::embedIn(QWidget *host)
{
    setParent(host, Qt::Widget);
    m_embedded = true;
    // The host stacks the form over its background picture: the form paints its own background,
    // so the picture never shows through between its controls.
    setAutoFillBackground(true);
    auto *stack = qobject_cast<QStackedLayout *>(host->layout());
    if (!host->layout()) {
        stack = new QStackedLayout(host);
        stack->setStackingMode(QStackedLayout::StackAll);
        stack->setContentsMargins(0, 0, 0, 0);
    }
    if (stack) {
        if (stack->indexOf(this) < 0)
            stack->addWidget(this);
        stack->setCurrentWidget(this);
    } else if (host->layout()->indexOf(this) < 0) {
        host->layout()->addWidget(this);
    }
    show();
    raise();
    if (GravaAberturas *gravador = gravaAberturas())
        gravador->embutida(*this);
}

bool Form::previewKey(QKeyEvent *event)
{
    if (formKeyDown(event))
        return true;
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (event->modifiers() & ~Qt::KeypadModifier) == 0)
        return handleEnter(event);
    return false;
}

bool Form::formKeyDown(QKeyEvent *event)
{
    const auto it = m_keys.find({event->key(), int(event->modifiers() & ~Qt::KeypadModifier)});
    if (it == m_keys.end())
        return false;
    const auto handler = it->second; // the handler may rebind keys or close the form
    handler();
    return true;
}

bool Form::handleEnter(QKeyEvent *)
{
    QWidget *focus = QApplication::focusWidget();
    if (!m_enterAsTab || !focus || !isAncestorOf(focus) || !enterMovesOn(focus, this))
        return false;
    if (auto *button = qobject_cast<QAbstractButton *>(focus); button && !button->isCheckable()) {
        button->click();
        return true;
    }
    focusNextChild();
    return true;
}

void Form::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

QString buttonCaption(const QString &key, const QString &text) { return key + QStringLiteral(" | ") + text; }

bool confirmaExclusao(const std::function<bool()> &supervisorApproves, const QString &pergunta, const QString &texto)
{
    if (!dialogs().confirmacao(pergunta, texto))
        return false;
    return supervisorApproves && supervisorApproves();
}

void Form::executaHandler(const std::function<void()> &handler)
{
    readState();
    trata(handler);
    applyState();
}

} // namespace ui
