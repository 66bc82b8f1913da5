// Backup window: F10 runs the backup, Esc leaves; progress lines appear as the server sends them.
#include "core/ui/BackupForm.h"

#include "core/Backup.h"
#include "core/Dados.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace core;

namespace coreui {

// Shows a TfrmBackup logic object as a window: mostra() copies the logic's fields into the
// widgets, and the place box and the Executar command call back into the logic. The logic reports
// each change through aoMudar, which redraws the window and lets pending events run in the middle
// of a backup. executa() builds both objects and runs the window modally; showing it starts the
// logic's FormShow.
BackupForm::BackupForm(TfrmBackup &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral(" Backup"));
    edtbanco = new QLineEdit(this);
    edtbanco->setReadOnly(true);
    ComboBox1 = new QComboBox(this);
    Edit2 = new QLineEdit(this);
    Edit2->setReadOnly(true);
    auto *destino = new QHBoxLayout;
    destino->addWidget(ComboBox1);
    destino->addWidget(Edit2, 1);
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    CxExecutar = new QPushButton(ui::buttonCaption(QStringLiteral("F10"), QStringLiteral("Executar")), this);
    CxSair = new QPushButton(ui::buttonCaption(QStringLiteral("ESC"), QStringLiteral("Sair")), this);
    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Origem"), edtbanco);
    campos->addRow(QStringLiteral("Destino"), destino);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(CxExecutar);
    botoes->addWidget(CxSair);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(campos);
    raiz->addWidget(Memo, 1);
    raiz->addLayout(botoes);
    resize(640, 420);

    m_logica.aoMudar = [this] {
        mostra();
        QCoreApplication::processEvents(); // the service's lines appear while it runs
    };
    // textActivated fires only for a choice made by the user, so the setCurrentText() in mostra()
    // does not come back here as a change.
    connect(ComboBox1, &QComboBox::textActivated, this, [this](const QString &local) { m_logica.ComboBox1Change(local); });
    connect(CxExecutar, &QPushButton::clicked, this, &BackupForm::CxExecutarClick);
    connect(CxSair, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(Qt::Key_F10, [this] { CxExecutarClick(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
}

void BackupForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    m_logica.FormShow();
}

bool BackupForm::event(QEvent *event)
{
    // Set on each activation, not just the first showing, so vForm points here again after another
    // window was in front.
    if (event->type() == QEvent::WindowActivate)
        m_logica.dados().vForm = this;
    return ui::Form::event(event);
}

void BackupForm::mostra()
{
    if (ComboBox1->count() != m_logica.locais.size()) {
        ComboBox1->clear();
        ComboBox1->addItems(m_logica.locais);
    }
    ComboBox1->setCurrentText(m_logica.ComboBox1);
    edtbanco->setText(m_logica.edtbanco);
    Edit2->setText(m_logica.Edit2);
    // Lines are only ever appended during a run, and the memo is emptied when one starts.
    if (m_logica.Memo.size() < m_linhas) {
        // With 40 lines shown and 1 in the logic, the box is emptied, the count returns to 0 and
        // the loop below appends that line.
        Memo->clear();
        m_linhas = 0;
    }
    for (; m_linhas < m_logica.Memo.size(); ++m_linhas)
        Memo->appendPlainText(m_logica.Memo.at(m_linhas));
    CxExecutar->setEnabled(m_logica.CxExecutarEnabled);
}

void BackupForm::CxExecutarClick()
{
    // F10 arrives here without passing through the button, also from processEvents() during a run,
    // so the enabled state has to be tested again.
    if (CxExecutar->isEnabled())
        m_logica.CxExecutarClick();
}

void BackupForm::executa(TDados &dados, ui::Telas &telas)
{
    // The form keeps a reference to the logic, so the logic is declared first and destroyed last.
    TfrmBackup logica(dados);
    BackupForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace coreui
