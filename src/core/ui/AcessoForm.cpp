// Login window: full screen, no border; Enter moves on and confirms on the confirm button.
#include "core/ui/AcessoForm.h"

#include "core/Acesso.h"
#include "core/Dados.h"
#include "platform/ui/SWHDBLookupComboBox.h"
#include "platform/ui/Visual.h"

#include "platform/os/ModalTracker.h"
#include "platform/os/SystemInfo.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace core;

namespace coreui {

namespace {

QLabel *rotulo(const QString &texto, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QStringLiteral("rotulo"));
    return l;
}

QWidget *painelEsquerdo(QWidget *pai)
{
    auto *painel = new QWidget(pai);
    painel->setObjectName(QStringLiteral("painelEsquerdo"));
    painel->setFixedWidth(300);
    auto *col = new QVBoxLayout(painel);
    col->setContentsMargins(28, 40, 28, 24);
    auto *marca = new QLabel(painel);
    marca->setPixmap(ui::logo(96));
    marca->setAlignment(Qt::AlignCenter);
    auto *boasVindas = new QLabel(QStringLiteral("Bem-vindo ao Sistema"), painel);
    boasVindas->setObjectName(QStringLiteral("boasVindas"));
    boasVindas->setAlignment(Qt::AlignCenter);
    boasVindas->setWordWrap(true);
    const QString versao = os::executableVersion();
    auto *rotuloVersao = new QLabel(QStringLiteral("Versão ") + versao, painel);
    rotuloVersao->setObjectName(QStringLiteral("versao"));
    rotuloVersao->setAlignment(Qt::AlignCenter);
    col->addStretch();
    col->addWidget(marca);
    col->addSpacing(16);
    col->addWidget(boasVindas);
    col->addStretch();
    col->addWidget(rotuloVersao);
    return painel;
}

} // namespace

AcessoForm::AcessoForm(TfrmAcesso &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmAcesso"));
    setWindowTitle(QStringLiteral("Bem Vindo De Volta"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral(
        "#frmAcesso { background: #1f5f99; }"
        "#painel { background: white; border-radius: 8px; }"
        "#painelEsquerdo { background: #174a78; border-top-left-radius: 8px; border-bottom-left-radius: 8px; }"
        "#boasVindas { color: white; font-size: 20px; font-weight: bold; }"
        "#versao { color: #c8d8ea; }"
        "#titulo { color: #174a78; font-size: 17px; font-weight: bold; }"
        "#rotulo { color: #555; font-weight: bold; }"
        "QComboBox, QLineEdit { min-height: 30px; font-size: 14px; padding: 0 6px; lineedit-password-character: 42; }"
        "QLineEdit:focus { background: #fef3d6; }"
        "#cxButtonConfirma { background: #2e8b57; color: white; font-weight: bold; padding: 9px 26px; border: none; border-radius: 4px; }"
        "#cxButtonCancelar { background: #e4e4e4; color: #333; padding: 9px 26px; border: none; border-radius: 4px; }"));

    m_fonteUsuarios = std::make_unique<ui::DataSource>(logica.qrySupervisor);
    m_fonteEmpresas = std::make_unique<ui::DataSource>(logica.qryEmpresa);
    auto *usuarios = new ui::DatasetModel(*m_fonteUsuarios, this);
    auto *empresas = new ui::DatasetModel(*m_fonteEmpresas, this);

    m_area = new QWidget(this);
    m_painel = new QFrame(m_area);
    m_painel->setObjectName(QStringLiteral("painel"));
    m_painel->setFixedSize(760, 420);
    auto *linha = new QHBoxLayout(m_painel);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(painelEsquerdo(m_painel));

    auto *campos = new QVBoxLayout;
    campos->setContentsMargins(36, 36, 36, 28);
    auto *titulo = new QLabel(QStringLiteral("Digite seu Usuário e sua Senha:"), m_painel);
    titulo->setObjectName(QStringLiteral("titulo"));
    CbUsuario = new ui::TSWHDBLookupComboBox(m_painel);
    CbUsuario->setObjectName(QStringLiteral("CbUsuario"));
    CbUsuario->setListSource(usuarios, QStringLiteral("CODIGO"), QStringLiteral("LOGIN"));
    edtsenha = new ui::Edit(m_painel);
    edtsenha->setObjectName(QStringLiteral("edtsenha"));
    edtsenha->setUpperCase(true);
    edtsenha->setPasswordChar(u'*');
    CbEmpresa = new ui::TSWHDBLookupComboBox(m_painel);
    CbEmpresa->setObjectName(QStringLiteral("CbEmpresa"));
    CbEmpresa->setListSource(empresas, QStringLiteral("CODIGO"), QStringLiteral("FANTASIA"));
    cxButtonConfirma = new QPushButton(QStringLiteral("Confirma (Enter)"), m_painel);
    cxButtonConfirma->setObjectName(QStringLiteral("cxButtonConfirma"));
    cxButtonCancelar = new QPushButton(QStringLiteral("Cancelar"), m_painel);
    cxButtonCancelar->setObjectName(QStringLiteral("cxButtonCancelar"));
    campos->addWidget(titulo);
    campos->addSpacing(14);
    for (auto [texto, campo] : {std::pair<const char *, QWidget *>{"LOGIN", CbUsuario}, {"SENHA", edtsenha}, {"EMPRESA", CbEmpresa}}) {
        campos->addWidget(rotulo(QString::fromLatin1(texto), m_painel));
        campos->addWidget(campo);
        campos->addSpacing(6);
    }
    campos->addStretch();
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cxButtonCancelar);
    botoes->addWidget(cxButtonConfirma);
    campos->addLayout(botoes);
    linha->addLayout(campos, 1);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(m_area);
    if (!logica.CbEmpresa.isNull())
        CbEmpresa->setFieldValue(logica.CbEmpresa);

    connect(cxButtonConfirma, &QPushButton::clicked, this, [this] { ui::trata([this] { confirma(); }); });
    connect(cxButtonCancelar, &QPushButton::clicked, this, [this] { ui::trata([this] { cancela(); }); });
}

AcessoForm::~AcessoForm() = default;

void AcessoForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (m_logica.listasAbertas())
        preenche();
    centraPainel();
}

void AcessoForm::preenche()
{
    if (!m_logica.CbEmpresa.isNull() && CbEmpresa->fieldValue().isNull())
        CbEmpresa->setFieldValue(m_logica.CbEmpresa);
    m_logica.FormShow();
    CbUsuario->setFieldValue(m_logica.CbUsuario);
    CbUsuario->setFocus();
}

void AcessoForm::closeEvent(QCloseEvent *event)
{
    if (!m_logica.FormCloseQuery()) {
        event->ignore();
        return;
    }
    ui::Form::closeEvent(event);
}

void AcessoForm::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    centraPainel();
}

bool AcessoForm::formKeyDown(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *foco = QApplication::focusWidget();
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == 0 && foco && (foco == CbEmpresa || CbEmpresa->isAncestorOf(foco))) {
        ui::trata([this] { confirma(); });
        return true;
    }
    return ui::Form::formKeyDown(event);
}

void AcessoForm::centraPainel()
{
    const QSize area = m_area->size();
    m_painel->move(qRound(area.width() / 2.0 - m_painel->width() / 2.0), qRound(area.height() / 2.0 - m_painel->height() / 2.0));
}

void AcessoForm::confirma()
{
    if (!m_logica.listasAbertas())
        return; // shown before the database was reached: nothing to check against yet
    m_logica.CbUsuario = CbUsuario->fieldValue();
    m_logica.CbUsuarioTexto = CbUsuario->currentText();
    m_logica.CbEmpresa = CbEmpresa->fieldValue();
    m_logica.edtsenha = edtsenha->text();
    switch (m_logica.cxButtonConfirmaClick()) {
    case TfrmAcesso::Resultado::Fica:
        edtsenha->setText(m_logica.edtsenha);
        if (m_logica.edtsenha.isEmpty())
            edtsenha->setFocus();
        return;
    case TfrmAcesso::Resultado::Entrou:
        accept();
        return;
    case TfrmAcesso::Resultado::Encerra:
        endProgram();
        return;
    }
}

void AcessoForm::cancela()
{
    m_logica.cxButtonCancelarClick();
    endProgram();
}

namespace {

void ocupaTela(AcessoForm &form)
{
    if (QScreen *tela = QApplication::primaryScreen())
        form.setGeometry(tela->availableGeometry());
}

} // namespace

bool AcessoForm::executa(TDados &dados, ui::Telas &telas)
{
    TfrmAcesso logica(dados);
    AcessoForm form(logica, telas.dono());
    ocupaTela(form);
    telas.modal(form);
    return !dados.vFechaPrograma && form.result() == QDialog::Accepted;
}

LoginAntecipado::LoginAntecipado(TDados &dados)
    : m_logica(std::make_unique<TfrmAcesso>(dados, TfrmAcesso::ListasAdiadas{})),
      m_form(std::make_unique<AcessoForm>(*m_logica))
{
    // Modal from its first showing, as the sign-in will run it: the start-up's messages come
    // over it, and the backdrop of modal windows (which does not exist yet) is not asked for.
    m_modal = std::make_unique<os::ModalScope>();
    m_form->setWindowModality(Qt::ApplicationModal);
    ocupaTela(*m_form);
    m_form->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

LoginAntecipado::~LoginAntecipado() { recolhe(); }

bool LoginAntecipado::naTela() const { return m_form && m_form->isVisible(); }

void LoginAntecipado::recolhe()
{
    if (m_form)
        m_form->hide();
    m_form.reset();
    m_logica.reset();
    m_modal.reset();
}

bool LoginAntecipado::executa(TDados &dados)
{
    if (!m_form)
        return AcessoForm::executa(dados);
    m_logica->abreListas();
    m_form->preenche();
    m_form->showModal();
    const bool entrou = !dados.vFechaPrograma && m_form->result() == QDialog::Accepted;
    recolhe();
    return entrou;
}

} // namespace coreui
