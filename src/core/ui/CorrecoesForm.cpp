// The release-notes window.
#include "core/ui/CorrecoesForm.h"

#include <QTextEdit>
#include <QVBoxLayout>

namespace coreui {

// Joins the lines of notas() into a read-only text window that takes no edits, and executa shows
// it modally from the stack, so the window is gone once modal() returns.
CorrecoesForm::CorrecoesForm(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmCorrecoes"));
    setWindowTitle(QStringLiteral("Lista de Correções"));
    resize(580, 480);
    MemoCorrecoes = new QTextEdit(this);
    MemoCorrecoes->setObjectName(QStringLiteral("MemoCorrecoes"));
    MemoCorrecoes->setReadOnly(true);
    QFont f(QStringLiteral("Courier New"));
    f.setPointSize(8);
    f.setStyleHint(QFont::Monospace);
    MemoCorrecoes->setFont(f);
    // join puts a break between entries, not after them: the three entries give two breaks, and
    // the empty last one leaves the text ending in a line break.
    MemoCorrecoes->setPlainText(notas().join(u'\n'));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(MemoCorrecoes);
}

QStringList CorrecoesForm::notas()
{
    return {QStringLiteral("========================"), QStringLiteral("6.0 (Lançado em 01/01/2025)"), QString()};
}

void CorrecoesForm::executa(ui::Telas &telas)
{
    CorrecoesForm form(telas.dono());
    telas.modal(form);
}

} // namespace coreui
