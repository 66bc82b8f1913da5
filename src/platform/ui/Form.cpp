// Form base: an application-wide key preview routes keys to the innermost form first.
#include "platform/ui/Form.h"

#include "platform/os/ModalTracker.h"
#include "platform/dialogs/Dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTextEdit>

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

void Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!isWindow() || m_embedded || event->spontaneous())
        return;
    const QScreen *tela = screen();
    if (!tela)
        return;
    const QRect area = tela->availableGeometry();
    const QSize cabe = area.size() - (frameGeometry().size() - size()); // the title bar and borders too
    if (width() <= cabe.width() && height() <= cabe.height())
        return;
    resize(size().boundedTo(cabe));
    const QSize janela = frameGeometry().size();
    move(area.x() + (area.width() - janela.width()) / 2, area.y() + (area.height() - janela.height()) / 2);
}

int Form::showModal()
{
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

} // namespace ui
