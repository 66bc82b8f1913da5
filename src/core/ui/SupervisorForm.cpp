// Approval dialog window: the approver box, the masked password, "Liberar" and "Fechar".
#include "core/ui/SupervisorForm.h"

#include "core/Dados.h"
#include "core/Supervisor.h"
#include "platform/ui/Visual.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/LookupCombo.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace core;

namespace coreui {

// Takes ownership of the logic and builds one window for both dialogs, the supervisor approval and
// the operator login. The differences come from the logic's dynamic type and its caption. The
// logic's FormCreate must already have run, because the query is wired to the combo here.
SupervisorForm::SupervisorForm(std::unique_ptr<TFrmSupervisor> logica, QWidget *parent)
    : ui::Form(parent), m_logica(std::move(logica))
{
    // The logic arrives as a base pointer, so the cast tells which dialog this is. It selects the
    // object name and whether the window is frameless.
    const bool operador = dynamic_cast<TfrmLoginOperador *>(m_logica.get()) != nullptr;
    setObjectName(operador ? QStringLiteral("frmLoginOperador") : QStringLiteral("FrmSupervisor"));
    setWindowTitle(m_logica->caption());
    if (operador)
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The model on the next line takes a reference to this data source, so the source has to exist
    // first.
    m_fonte = std::make_unique<ui::DataSource>(m_logica->qrySupervisor);
    m_modelo = new ui::DatasetModel(*m_fonte, this);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(m_logica->caption(), this));
    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(16, 12, 16, 12);
    auto *figura = new QLabel(this);
    figura->setPixmap(style()->standardIcon(QStyle::SP_VistaShield).pixmap(56, 56));
    figura->setAlignment(Qt::AlignTop);
    corpo->addWidget(figura);
    auto *campos = new QGridLayout;
    cbUsuario = new ui::LookupCombo(this);
    cbUsuario->setObjectName(QStringLiteral("cbUsuario"));
    cbUsuario->setListSource(m_modelo, QStringLiteral("CODIGO"), QStringLiteral("LOGIN"));
    Edit2 = new ui::Edit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setUpperCase(true);
    Edit2->setPasswordChar(u'*');
    // No cut here: the length rule is for new passwords, and an older, longer one must still
    // approve.
    campos->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 0);
    campos->addWidget(cbUsuario, 1, 0);
    campos->addWidget(new QLabel(QStringLiteral("Senha"), this), 2, 0);
    campos->addWidget(Edit2, 3, 0);
    corpo->addLayout(campos, 1);
    raiz->addLayout(corpo);

    BitBtn1 = new QPushButton(QStringLiteral("Liberar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Fechar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(16, 0, 16, 12);
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    raiz->addLayout(botoes);
    setMinimumWidth(360);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::trata([this] { liberar(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ui::trata([this] { fechar(); }); });
}

// Defined here, where ui::DataSource and the logic are complete types. Members are destroyed in
// reverse order of declaration, so m_fonte goes before m_logica, which holds the query it was
// built on.
SupervisorForm::~SupervisorForm() = default;

// Lets the logic prepare itself before its preselected user is read. A null cbUsuario leaves the
// combo as it is.
void SupervisorForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    m_logica->FormShow();
    if (!m_logica->cbUsuario.isNull())
        cbUsuario->setFieldValue(m_logica->cbUsuario);
    cbUsuario->setFocus();
}

bool SupervisorForm::event(QEvent *event)
{
    // Qt sends WindowActivate whenever the window becomes active, also on return from another
    // window, so FormActivate can run more than once per dialog. The event still goes on to the
    // base class.
    if (event->type() == QEvent::WindowActivate)
        m_logica->FormActivate(this);
    return ui::Form::event(event);
}

// Copies both inputs to the logic, which decides. On false the dialog stays open for another try.
void SupervisorForm::liberar()
{
    m_logica->cbUsuario = cbUsuario->fieldValue();
    m_logica->Edit2 = Edit2->text();
    if (m_logica->BitBtn1Click())
        accept();
}

void SupervisorForm::fechar()
{
    // True from the logic means that leaving must end the program, so the normal reject is
    // skipped; false just closes the dialog.
    if (m_logica->BitBtn2Click()) {
        endProgram();
        return;
    }
    reject();
}

// Returns at once with vAutorizar true when the logged-in user is a supervisor and poupaSupervisor
// is set. Otherwise the answer is whatever vAutorizar holds after the dialog, not the dialog's own
// result code.
bool SupervisorForm::pedeSupervisor(TDados &dados, const QString &acao, bool poupaSupervisor, QWidget *parent)
{
    dados.vAutorizar = true;
    if (poupaSupervisor && dados.eSupervisor)
        return true;
    auto logica = std::make_unique<TFrmSupervisor>(dados);
    // All setup of the logic must come before the std::move below, which leaves this pointer null.
    logica->acao = acao;
    logica->FormCreate();
    SupervisorForm form(std::move(logica), parent);
    // Cleared just before the dialog opens, so closing it without an approval reads as a refusal.
    dados.vAutorizar = false;
    form.showModal();
    return dados.vAutorizar;
}

// Unlike pedeSupervisor, this has no shortcut for supervisors: the dialog is shown on every call,
// and vAutorizar carries the answer back.
bool SupervisorForm::loginOperador(TDados &dados, QWidget *parent)
{
    auto logica = std::make_unique<TfrmLoginOperador>(dados);
    logica->FormCreate();
    SupervisorForm form(std::move(logica), parent);
    dados.vAutorizar = false;
    form.showModal();
    return dados.vAutorizar;
}

} // namespace coreui
