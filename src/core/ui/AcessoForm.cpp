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
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace core;

namespace coreui {

namespace {

// The window's look is drawn with palettes, fonts and painted panels rather than a style sheet:
// the login is the first window of the start and a style sheet costs it a few milliseconds.
const QColor kFundo(0x1f, 0x5f, 0x99);
const QColor kFaixa(0x17, 0x4a, 0x78);
constexpr int kLarguraFaixa = 300;

void pinta(QWidget *w, const QColor &cor, int pixels = 0, bool negrito = false)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, cor);
    p.setColor(QPalette::ButtonText, cor);
    w->setPalette(p);
    QFont f = w->font();
    if (pixels > 0)
        f.setPixelSize(pixels);
    f.setBold(negrito);
    w->setFont(f);
}

QLabel *rotulo(const QString &texto, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QStringLiteral("rotulo"));
    pinta(l, QColor(0x55, 0x55, 0x55), 0, true);
    return l;
}

// The blue backdrop over the whole screen.
class Fundo : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kFundo); }
};

// The centred card: white with rounded corners, its left strip in the darker blue.
class Painel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QPainterPath cartao;
        cartao.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(cartao, Qt::white);
        p.setClipPath(cartao);
        p.fillRect(QRect(0, 0, kLarguraFaixa, height()), kFaixa);
    }
};

// A flat button: a rounded block of colour and its caption, nothing drawn for focus or press.
class BotaoPlano : public QPushButton {
public:
    BotaoPlano(const QString &texto, const QColor &fundo, const QColor &letra, bool negrito, QWidget *pai)
        : QPushButton(texto, pai), m_fundo(fundo)
    {
        pinta(this, letra, 0, negrito);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics fm = fontMetrics();
        return {fm.horizontalAdvance(text()) + 2 * 26, fm.height() + 2 * 9};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fundo);
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_fundo;
};

// The combos' text 6 pixels from their frame, as the edit's.
class EstiloCombos : public QProxyStyle {
public:
    explicit EstiloCombos(QObject *dono) : QProxyStyle(QApplication::style()->name()) { setParent(dono); }
    QRect subControlRect(ComplexControl controle, const QStyleOptionComplex *opcao, SubControl parte, const QWidget *widget) const override
    {
        QRect r = QProxyStyle::subControlRect(controle, opcao, parte, widget);
        if (controle == CC_ComboBox && parte == SC_ComboBoxEditField)
            r.setLeft(r.left() + 2);
        return r;
    }
};

// The boxes' size and letters, and the edit that has the focus in a light yellow.
class Caixas : public QObject {
public:
    explicit Caixas(QObject *pai) : QObject(pai), m_estiloCombos(new EstiloCombos(this)) {}
    // The height, which places the fields: set when the box is made.
    static void dimensiona(QWidget *caixa) { caixa->setMinimumHeight(32); } // 30 pixels inside the frame
    // The letters and look. A combo's new letters or style make it build its drop-down list at
    // once (a few tenths of a millisecond each); an empty combo draws the same without them.
    void ajusta(QWidget *caixa)
    {
        QFont f = caixa->font();
        f.setPixelSize(14);
        caixa->setFont(f);
        if (auto *edit = qobject_cast<QLineEdit *>(caixa)) {
            edit->setTextMargins(6, 0, 6, 0);
            edit->installEventFilter(this);
        } else {
            caixa->setStyle(m_estiloCombos);
        }
    }

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override
    {
        if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
            auto *edit = static_cast<QWidget *>(alvo);
            QPalette p = edit->palette();
            p.setColor(QPalette::Base, evento->type() == QEvent::FocusIn ? QColor(0xfe, 0xf3, 0xd6) : QApplication::palette(edit).color(QPalette::Base));
            edit->setPalette(p);
        }
        return false;
    }

private:
    QStyle *m_estiloCombos;
};

// The darker strip, empty: its fixed width keeps the fields where they are when it is filled.
QWidget *painelEsquerdo(QWidget *pai)
{
    auto *painel = new QWidget(pai);
    painel->setObjectName(QStringLiteral("painelEsquerdo"));
    painel->setFixedWidth(kLarguraFaixa);
    auto *col = new QVBoxLayout(painel);
    col->setContentsMargins(28, 40, 28, 24);
    return painel;
}

// The strip's logo, welcome and version: the logo's large letter is the window's dearest drawing
// (a font of its own, rendered whole), and typing needs none of them.
void preenchePainelEsquerdo(QWidget *painel)
{
    auto *col = static_cast<QVBoxLayout *>(painel->layout());
    auto *marca = new QLabel(painel);
    marca->setPixmap(ui::logo(96));
    marca->setAlignment(Qt::AlignCenter);
    auto *boasVindas = new QLabel(QStringLiteral("Bem-vindo ao Sistema"), painel);
    boasVindas->setObjectName(QStringLiteral("boasVindas"));
    boasVindas->setAlignment(Qt::AlignCenter);
    boasVindas->setWordWrap(true);
    pinta(boasVindas, Qt::white, 20, true);
    const QString versao = os::executableVersion();
    auto *rotuloVersao = new QLabel(QStringLiteral("Versão ") + versao, painel);
    rotuloVersao->setObjectName(QStringLiteral("versao"));
    rotuloVersao->setAlignment(Qt::AlignCenter);
    pinta(rotuloVersao, QColor(0xc8, 0xd8, 0xea));
    col->addStretch();
    col->addWidget(marca);
    col->addSpacing(16);
    col->addWidget(boasVindas);
    col->addStretch();
    col->addWidget(rotuloVersao);
}

} // namespace

AcessoForm::AcessoForm(TfrmAcesso &logica, QWidget *parent, Enfeites enfeites) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmAcesso"));
    setWindowTitle(QStringLiteral("Bem Vindo De Volta"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_fonteUsuarios = std::make_unique<ui::DataSource>(logica.qrySupervisor);
    m_fonteEmpresas = std::make_unique<ui::DataSource>(logica.qryEmpresa);
    auto *usuarios = new ui::DatasetModel(*m_fonteUsuarios, this);
    auto *empresas = new ui::DatasetModel(*m_fonteEmpresas, this);

    m_area = new Fundo(this);
    m_painel = new Painel(m_area);
    m_painel->setObjectName(QStringLiteral("painel"));
    m_painel->setFixedSize(760, 420);
    auto *linha = new QHBoxLayout(m_painel);
    linha->setContentsMargins(0, 0, 0, 0);
    m_esquerdo = painelEsquerdo(m_painel);
    linha->addWidget(m_esquerdo);

    auto *campos = new QVBoxLayout;
    campos->setContentsMargins(36, 36, 36, 28);
    auto *titulo = new QLabel(QStringLiteral("Digite seu Usuário e sua Senha:"), m_painel);
    titulo->setObjectName(QStringLiteral("titulo"));
    pinta(titulo, kFaixa, 17, true);
    CbUsuario = new ui::TSWHDBLookupComboBox(m_painel);
    CbUsuario->setObjectName(QStringLiteral("CbUsuario"));
    edtsenha = new ui::Edit(m_painel);
    edtsenha->setObjectName(QStringLiteral("edtsenha"));
    edtsenha->setUpperCase(true);
    edtsenha->setPasswordChar(u'*');
    CbEmpresa = new ui::TSWHDBLookupComboBox(m_painel);
    CbEmpresa->setObjectName(QStringLiteral("CbEmpresa"));
    cxButtonConfirma = new BotaoPlano(QStringLiteral("Confirma (Enter)"), QColor(0x2e, 0x8b, 0x57), Qt::white, true, m_painel);
    cxButtonConfirma->setObjectName(QStringLiteral("cxButtonConfirma"));
    cxButtonCancelar = new BotaoPlano(QStringLiteral("Cancelar"), QColor(0xe4, 0xe4, 0xe4), QColor(0x33, 0x33, 0x33), false, m_painel);
    auto *caixas = new Caixas(this);
    m_caixas = caixas;
    for (QWidget *caixa : {static_cast<QWidget *>(CbUsuario), static_cast<QWidget *>(edtsenha), static_cast<QWidget *>(CbEmpresa)})
        Caixas::dimensiona(caixa);
    caixas->ajusta(edtsenha);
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
    m_listaUsuarios = usuarios;
    m_listaEmpresas = empresas;

    connect(cxButtonConfirma, &QPushButton::clicked, this, [this] { ui::trata([this] { confirma(); }); });
    connect(cxButtonCancelar, &QPushButton::clicked, this, [this] { ui::trata([this] { cancela(); }); });
    if (enfeites == Enfeites::Agora)
        completa();
}

AcessoForm::~AcessoForm() = default;

void AcessoForm::completa()
{
    if (m_completo)
        return;
    m_completo = true;
    // The lists' boxes: their lists (empty until the logic opens them), their letters and look.
    CbUsuario->setListSource(m_listaUsuarios, QStringLiteral("CODIGO"), QStringLiteral("LOGIN"));
    CbEmpresa->setListSource(m_listaEmpresas, QStringLiteral("CODIGO"), QStringLiteral("FANTASIA"));
    auto *caixas = static_cast<Caixas *>(m_caixas);
    caixas->ajusta(CbUsuario);
    caixas->ajusta(CbEmpresa);
    if (!m_logica.CbEmpresa.isNull() && CbEmpresa->fieldValue().isNull())
        CbEmpresa->setFieldValue(m_logica.CbEmpresa);
    preenchePainelEsquerdo(m_esquerdo);
}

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
    // A password typed while the lists were read keeps its box.
    if (edtsenha->text().isEmpty())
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
      m_form(std::make_unique<AcessoForm>(*m_logica, nullptr, AcessoForm::Enfeites::Depois))
{
    // Modal from its first showing, as the sign-in will run it: the start-up's messages come
    // over it, and the backdrop of modal windows (which does not exist yet) is not asked for.
    m_modal = std::make_unique<os::ModalScope>();
    m_form->setWindowModality(Qt::ApplicationModal);
    ocupaTela(*m_form);
    m_form->show();
    // The default user comes with the lists: what is typed first is the password.
    m_form->edtsenha->setFocus();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void LoginAntecipado::recebeEntrada()
{
    if (naTela())
        QCoreApplication::processEvents();
}

void LoginAntecipado::completa()
{
    if (!m_form)
        return;
    m_form->completa();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // drawn before the next step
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
    if (dados.vFechaPrograma) {
        // Cancelled while the start went on, before the main loop could be told to end.
        recolhe();
        QCoreApplication::exit(0);
        return false;
    }
    m_form->completa();
    m_logica->abreListas();
    m_form->preenche();
    m_form->showModal();
    const bool entrou = !dados.vFechaPrograma && m_form->result() == QDialog::Accepted;
    recolhe();
    return entrou;
}

} // namespace coreui
