// The bank-slip module's base windows.
#include "finance/ui/DefaultCBRForm.h"

#include "platform/ui/Edits.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace financeui {

// Gives its windows their input habits and a confirm/cancel pair. Opening a window switches its
// plain edit boxes to upper case, while mascara rewrites a box's text as the user types. The
// dialog's buttons and keys lead to the virtual confirmar or cancelar, and the window closes only
// when that returns true. Its constructor only creates the buttons; a derived window must call
// fechaLayout after its own body to place them.
const char DefaultCBRForm::kCaixaLivre[] = "caixaLivre";

DefaultCBRForm::DefaultCBRForm(QWidget *parent) : ui::Form(parent)
{
    setEnterAsTab(true);
}

// The metaObject test is an exact match, so classes derived from ui::Edit are left alone.
// kCaixaLivre must be set before the window is shown.
void DefaultCBRForm::showEvent(QShowEvent *event)
{
    // Every plain edit box types in upper case, as the module's codes and names are stored; a
    // folder keeps its letters as they are, the file system telling them apart.
    for (ui::Edit *e : findChildren<ui::Edit *>())
        if (e->metaObject() == &ui::Edit::staticMetaObject && !e->property(kCaixaLivre).toBool())
            e->setUpperCase(true);
    ui::Form::showEvent(event);
}

void DefaultCBRForm::mascara(QLineEdit *edit, QString (*formato)(const QString &))
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, formato](const QString &texto) {
        const QString formatado = formato(texto);
        // Text already in shape is left alone, because setText would throw the caret to the end.
        // setText does not emit textEdited, so this slot does not call itself.
        if (formatado != texto) {
            edit->setText(formatado);
            edit->setCursorPosition(int(formatado.size()));
        }
    });
}

DefaultCleanCBRForm::DefaultCleanCBRForm(QWidget *parent) : DefaultCBRForm(parent)
{
    btnConfirmar = new QPushButton(QStringLiteral("F5 | Gravar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnCancelar = new QPushButton(QStringLiteral("F11 | Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    const auto confirma = [this] {
        // Stays false unless confirmar returns true, so an exception out of it leaves the window
        // open.
        bool fecha = false;
        executaHandler([&] { fecha = confirmar(); });
        if (fecha) {
            FAlterado = true;
            accept();
        }
    };
    const auto cancela = [this] {
        bool fecha = false;
        executaHandler([&] { fecha = cancelar(); });
        if (fecha) {
            FAlterado = false;
            reject();
        }
    };
    connect(btnConfirmar, &QPushButton::clicked, this, confirma);
    connect(btnCancelar, &QPushButton::clicked, this, cancela);
    // The keys click the buttons, so a disabled button ignores its key too.
    bindKey(Qt::Key_F5, [this] { btnConfirmar->click(); });
    bindKey(Qt::Key_F11, [this] { btnCancelar->click(); });
}

void DefaultCleanCBRForm::fechaLayout(QVBoxLayout *raiz)
{
    auto *painel = new QHBoxLayout;
    painel->setContentsMargins(12, 6, 12, 12);
    painel->addStretch();
    painel->addWidget(btnConfirmar);
    painel->addWidget(btnCancelar);
    raiz->addLayout(painel);
}

} // namespace financeui
