// Password change window: three masked upper-case edits, F10 changes, Esc asks and leaves.
#include "core/ui/TrocaSenhaForm.h"

#include "core/Dados.h"
#include "core/SenhaUsuario.h"
#include "core/TrocaSenha.h"
#include "platform/ui/Visual.h"

#include "platform/ui/Edits.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace core;

namespace coreui {

// The form keeps only a reference to logica, so the logic object must outlive the window.
TrocaSenhaForm::TrocaSenhaForm(TFrmTrocaSenha &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmTrocaSenha"));
    setWindowTitle(QStringLiteral("Nova Senha"));
    auto *campos = new QFormLayout;
    campos->setContentsMargins(16, 14, 16, 6);
    // Each pair holds the address of a member pointer, so the loop both creates the edit and fills
    // Edit1, Edit2 or Edit3. The order of the list is the order of the rows.
    for (auto [edit, texto] : {std::pair<ui::Edit **, const char *>{&Edit1, "Senha Atual"}, {&Edit2, "Nova Senha"}, {&Edit3, "Confirmar"}}) {
        *edit = new ui::Edit(this);
        (*edit)->setUpperCase(true);
        (*edit)->setPasswordChar(u'*');
        campos->addRow(QString::fromUtf8(texto), *edit);
    }
    // The rule for new passwords; the current one is taken whole, however long it was made.
    Edit2->setMaxLength(core::kTamanhoMaximoSenha);
    Edit3->setMaxLength(core::kTamanhoMaximoSenha);
    btnGravar = new QPushButton(ui::buttonCaption(QStringLiteral("F10"), QStringLiteral("Alterar")), this);
    btnSair = new QPushButton(ui::buttonCaption(QStringLiteral("Esc"), QStringLiteral("Sair")), this);
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(16, 6, 16, 14);
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(windowTitle(), this));
    raiz->addLayout(campos);
    raiz->addLayout(botoes);
    setMinimumWidth(360);
    connect(btnGravar, &QPushButton::clicked, this, [this] { ui::trata([this] { gravar(); }); });
    connect(btnSair, &QPushButton::clicked, this, [this] { ui::trata([this] { sair(); }); });
    bindKey(Qt::Key_F10, [this] { ui::trata([this] { gravar(); }); });
    bindKey(Qt::Key_Escape, [this] { ui::trata([this] { sair(); }); });
}

void TrocaSenhaForm::gravar()
{
    // The logic works on its own copies of the texts, so all three must be refreshed before
    // btnGravarClick reads them.
    m_logica.Edit1 = Edit1->text();
    m_logica.Edit2 = Edit2->text();
    m_logica.Edit3 = Edit3->text();
    // A false result leaves the window open with what was typed, so the user can correct it and
    // press F10 again.
    if (m_logica.btnGravarClick())
        accept();
}

void TrocaSenhaForm::sair()
{
    if (m_logica.btnSairClick())
        reject();
}

void TrocaSenhaForm::executa(TDados &dados, ui::Telas &telas)
{
    // Declared before the form so that it is destroyed after it: the form refers to the logic
    // until its own end.
    TFrmTrocaSenha logica(dados);
    TrocaSenhaForm form(logica, telas.dono());
    telas.modal(form);
}

bool TrocaSenhaForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // Each activation records this window in vForm, so it is set again when the user comes
        // back from another window.
        m_logica.dados().vForm = nullptr;
        m_logica.dados().vForm = this;
    }
    // The event goes on to the base in every case; the activation is only observed here, not
    // consumed.
    return ui::Form::event(event);
}

} // namespace coreui
