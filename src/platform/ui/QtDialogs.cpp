// Message boxes, questions and choosers on Qt Widgets; each is an outermost-modal showing.
#include "platform/ui/QtDialogs.h"

#include "platform/os/ModalTracker.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// Shows blocking Qt dialogs and turns the user's answer into a plain return value. The three
// message methods go through box and the two yes/no questions through yesNo, while confirmacao
// builds its own dialog and the choosers use Qt's static ones. Each showing first opens an
// os::ModalScope on the stack, then runs the dialog over the active window, which may be null, so
// the dialog then has no parent. Nothing is kept between calls.
QWidget *parentWindow() { return QApplication::activeWindow(); }

QString captionOr(const QString &caption)
{
    return caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
}

void box(QMessageBox::Icon icon, const QString &text, const QString &caption)
{
    // Declared before the message box, so it is destroyed after it and spans the whole showing.
    os::ModalScope modal;
    QMessageBox mb(icon, captionOr(caption), text, QMessageBox::Ok, parentWindow());
    mb.exec();
}

// Yes/no with our own captions; `noIsDefault` for the questions whose safe answer is No.
bool yesNo(const QString &caption, const QString &text, bool noIsDefault)
{
    os::ModalScope modal;
    QMessageBox mb(QMessageBox::Question, caption, text, QMessageBox::NoButton, parentWindow());
    QPushButton *yes = mb.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton *no = mb.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    mb.setDefaultButton(noIsDefault ? no : yes);
    // Escape or closing the window counts as No, whichever button is the default, so yesNo returns
    // true only for a real click or key press on Sim.
    mb.setEscapeButton(no);
    mb.exec();
    return mb.clickedButton() == yes;
}

} // namespace

void QtDialogs::information(const QString &text, const QString &caption) { box(QMessageBox::Information, text, caption); }
void QtDialogs::warning(const QString &text, const QString &caption) { box(QMessageBox::Warning, text, caption); }
void QtDialogs::error(const QString &text, const QString &caption) { box(QMessageBox::Critical, text, caption); }

bool QtDialogs::question(const QString &text, const QString &caption)
{
    // Passing false makes Sim the default button, so Enter answers yes here, while in
    // confirmaSimNao it answers no.
    return yesNo(caption.isEmpty() ? QStringLiteral("Confirmação") : caption, text, false);
}

bool QtDialogs::confirmaSimNao(const QString &title, const QString &questionText)
{
    return yesNo(title.isEmpty() ? QStringLiteral("Confirmar") : title, questionText, true);
}

bool QtDialogs::confirmacao(const QString &pergunta, const QString &texto)
{
    os::ModalScope modal;
    QDialog dlg(parentWindow(), Qt::Dialog | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(&dlg);
    auto *question = new QLabel(pergunta, &dlg);
    question->setObjectName(QStringLiteral("lbl_pergunta"));
    QFont bold = question->font();
    bold.setBold(true);
    // Two points above the label's own size: a 9 point font gives an 11 point question.
    bold.setPointSize(bold.pointSize() + 2);
    question->setFont(bold);
    auto *detail = new QLabel(texto, &dlg);
    detail->setObjectName(QStringLiteral("lbl_texto"));
    detail->setWordWrap(true);
    // Created without a parent; addLayout below hands it to the dialog's layout, which then owns
    // it.
    auto *buttons = new QHBoxLayout;
    auto *confirm = new QPushButton(QStringLiteral("Confirmar"), &dlg);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), &dlg);
    // Answered with the mouse: the buttons take no focus, so no key answers by accident.
    for (QPushButton *b : {confirm, cancel}) {
        b->setFocusPolicy(Qt::NoFocus);
        // NoFocus alone is not enough: in a QDialog, Enter clicks an auto-default button even when
        // it has no focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addWidget(question);
    layout->addWidget(detail);
    layout->addLayout(buttons);
    QObject::connect(confirm, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    // Only the confirm button leads to accept(); Escape makes QDialog reject, so it gives false
    // just like Cancelar.
    return dlg.exec() == QDialog::Accepted;
}

QString QtDialogs::inputBox(const QString &title, const QString &prompt, const QString &defaultValue)
{
    os::ModalScope modal;
    bool ok = false;
    const QString text = QInputDialog::getText(parentWindow(), title, prompt, QLineEdit::Normal, defaultValue, &ok);
    // Cancelling returns defaultValue, so a caller cannot tell it from accepting the text
    // unchanged. Accepting a cleared field returns an empty string.
    return ok ? text : defaultValue;
}

QString QtDialogs::chooseItem(const QString &title, const QString &prompt, const QStringList &items)
{
    os::ModalScope modal;
    bool ok = false;
    // Index 0 preselects the first item, and false makes the list non-editable, so the answer is
    // one of the items.
    const QString item = QInputDialog::getItem(parentWindow(), title, prompt, items, 0, false, &ok);
    return ok ? item : QString();
}

QString QtDialogs::openFile(const QString &title, const QString &filter, const QString &initialFolder)
{
    os::ModalScope modal;
    return QFileDialog::getOpenFileName(parentWindow(), title, initialFolder, qtFileFilter(filter));
}

QString QtDialogs::saveFile(const QString &title, const QString &filter, const QString &suggestedPath)
{
    os::ModalScope modal;
    // The path may end in a file name, which the dialog then proposes; cancelling gives an empty
    // string.
    return QFileDialog::getSaveFileName(parentWindow(), title, suggestedPath, qtFileFilter(filter));
}

QString QtDialogs::chooseFolder(const QString &title, const QString &initialFolder)
{
    os::ModalScope modal;
    return QFileDialog::getExistingDirectory(parentWindow(), title, initialFolder);
}

QString QtDialogs::choosePrinter(const QString &current)
{
    const QStringList printers = installedPrinters();
    if (printers.isEmpty())
        return {};
    // Opened only once there is something to show, so a machine without printers gets an empty
    // answer with no modal scope.
    os::ModalScope modal;
    bool ok = false;
    // indexOf gives -1 for a printer no longer installed, and qMax turns that into the first
    // entry. With printers A, B, C, a current of C starts at 2 and an unknown name at 0.
    const int at = qMax(0, printers.indexOf(current.isEmpty() ? defaultPrinter() : current));
    const QString chosen = QInputDialog::getItem(parentWindow(), QStringLiteral("Impressora"),
                                                 QStringLiteral("Impressora:"), printers, at, false, &ok);
    return ok ? chosen : QString();
}

QStringList installedPrinters() { return QPrinterInfo::availablePrinterNames(); }

QString defaultPrinter() { return QPrinterInfo::defaultPrinterName(); }

} // namespace ui
