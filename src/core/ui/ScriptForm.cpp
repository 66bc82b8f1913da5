// SQL console window: the backup screen is offered before every run.
#include "core/ui/ScriptForm.h"

#include "core/Script.h"
#include "core/Dados.h"
#include "core/ui/BackupForm.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace core;

namespace coreui {

// Builds the window around a logic object it does not own. The memo starts with the script the
// logic already holds; from then on the two copies are separate until Button1Click copies the memo
// back.
ScriptForm::ScriptForm(TfrmScript &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmScript"));
    setWindowTitle(QStringLiteral("Script"));
    auto *aviso = new QLabel(TfrmScript::aviso(), this);
    aviso->setAlignment(Qt::AlignCenter);
    aviso->setStyleSheet(QStringLiteral("background:#b00020; color:white; font-weight:bold; padding:8px;"));
    MemoSql = new QPlainTextEdit(this);
    MemoSql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MemoSql->setPlainText(m_logica.MemoSql);
    lblMsg = new QLabel(this);
    Button1 = new QPushButton(QStringLiteral("Executar SQL"), this);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(aviso);
    raiz->addWidget(MemoSql, 1);
    raiz->addWidget(lblMsg);
    raiz->addWidget(Button1, 0, Qt::AlignRight);
    resize(720, 480);
    connect(Button1, &QPushButton::clicked, this, &ScriptForm::Button1Click);
    // Esc leaves without copying the memo to the logic, so text typed since the last run is
    // dropped.
    bindKey(Qt::Key_Escape, [this] { reject(); });
}

void ScriptForm::Button1Click()
{
    m_logica.MemoSql = MemoSql->toPlainText();
    // The backup screen goes in as a callback, so the logic decides when to call it and needs no
    // knowledge of the window class.
    m_logica.Button1Click([this] { BackupForm::executa(m_logica.dados()); });
    lblMsg->setText(m_logica.lblMsg);
}

void ScriptForm::executa(TDados &dados, ui::Telas &telas)
{
    // Declared before the form because the form keeps a reference to it; locals are destroyed in
    // reverse order, so the form goes first.
    TfrmScript logica(dados);
    ScriptForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace coreui
