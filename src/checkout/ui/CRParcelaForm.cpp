// The instalment generator's window.
#include "checkout/ui/CRParcelaForm.h"

#include "checkout/CRParcela.h"
#include "checkout/ContaDeposito.h"
#include "checkout/FinanceiroVenda.h"
#include "checkout/ui/ContaDepositoForm.h"

#include "platform/base/Format.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Visual.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace checkoutui {

// Drives a TfrmCRParcela from a window: leEdits copies the typed count and interval into it, the
// grid works on the rows of its qryCR through m_fonte and m_modelo, and the total label is taken
// from it. The command buttons other than Cancelar go through acao, which runs the call under
// ui::trata and then refreshes the total. FormShow runs once, on the first show, while
// FormActivate runs at each activation. janelas() supplies the callbacks that open this window and
// the deposit one, each over a logic object owned by the caller.
CRParcelaForm::CRParcelaForm(checkout::TfrmCRParcela &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmCRParcela"));
    setWindowTitle(checkout::TfrmCRParcela::caption());
    m_fonte = std::make_unique<ui::DataSource>(m_logica.qryCR);
    m_modelo = new ui::DatasetModel(*m_fonte, this);
    // The model and the grid have separate read-only switches; both are turned off so that cells
    // can be edited.
    m_modelo->setReadOnly(false);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(checkout::TfrmCRParcela::caption(), this));
    auto *edits = new QGridLayout;
    edits->setContentsMargins(12, 8, 12, 0);
    edtTotal = new QLineEdit(this);
    edtTotal->setObjectName(QStringLiteral("edtTotal"));
    edtTotal->setReadOnly(true);
    edtTotal->setAlignment(Qt::AlignRight);
    edtParcela = new QLineEdit(this);
    edtParcela->setObjectName(QStringLiteral("edtParcela"));
    edtIntervalo = new QLineEdit(this);
    edtIntervalo->setObjectName(QStringLiteral("edtIntervalo"));
    // The lower bound of 0 also refuses a minus sign. An empty edit is still possible while
    // typing, so leEdits can hand an empty string to the logic.
    for (QLineEdit *e : {edtParcela, edtIntervalo})
        e->setValidator(new QIntValidator(0, 9999, e)); // digits only
    edits->addWidget(new QLabel(QStringLiteral("Total"), this), 0, 0);
    edits->addWidget(new QLabel(QStringLiteral("Parcelas"), this), 0, 1);
    edits->addWidget(new QLabel(QStringLiteral("Intervalo"), this), 0, 2);
    edits->addWidget(edtTotal, 1, 0);
    edits->addWidget(edtParcela, 1, 1);
    edits->addWidget(edtIntervalo, 1, 2);
    raiz->addLayout(edits);

    grdParcelas = new ui::Grid(this);
    grdParcelas->setObjectName(QStringLiteral("grdParcelas"));
    grdParcelas->setDatasetModel(m_modelo);
    grdParcelas->setReadOnly(false); // document, due date and value are edited in place
    grdParcelas->setColumns({{QStringLiteral("DOC"), QStringLiteral("Documento"), 140},
                             {QStringLiteral("DTVENCIMENTO"), QStringLiteral("Vencimento"), 110},
                             {QStringLiteral("VALOR"), QStringLiteral("Valor"), 110, false, false, QStringLiteral(",0.00")}});
    // Enter moves to the next column inside the grid.
    ui::Form::setEnterAsTab(grdParcelas, false);
    auto *meio = new QVBoxLayout;
    meio->setContentsMargins(12, 8, 12, 0);
    meio->addWidget(grdParcelas, 1);
    lblTotalParcelas = new QLabel(this);
    lblTotalParcelas->setObjectName(QStringLiteral("lblTotalParcelas"));
    lblTotalParcelas->setAlignment(Qt::AlignRight);
    meio->addWidget(lblTotalParcelas);
    raiz->addLayout(meio, 1);

    pnlCarne = new QWidget(this);
    pnlCarne->setObjectName(QStringLiteral("pnlCarne"));
    auto *carne = new QHBoxLayout(pnlCarne);
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), pnlCarne);
    btnBobina = new QPushButton(QStringLiteral("Bobina"), pnlCarne);
    btnSair = new QPushButton(QStringLiteral("Sair"), pnlCarne);
    carne->addStretch();
    for (QPushButton *b : {btnVisualizar, btnBobina, btnSair})
        carne->addWidget(b);
    // Hidden until btnCarneClick returns true; a later false hides it again. The panel's own Sair
    // hides the panel and leaves the dialog open.
    pnlCarne->hide();
    raiz->addWidget(pnlCarne);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(12, 8, 12, 12);
    // The caption is read as UTF-8 because of texts such as "Carnê"; object names and key names
    // are plain ASCII, for which Latin-1 is enough.
    const auto botao = [this, botoes](const char *nome, const char *tecla, const char *texto) {
        auto *b = new QPushButton(ui::buttonCaption(QString::fromLatin1(tecla), QString::fromUtf8(texto)), this);
        b->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(b);
        return b;
    };
    btnGerar = botao("btnGerar", "F2", "Gerar");
    btnExcluir = botao("btnExcluir", "F3", "Excluir");
    btnCancelar = botao("btnCancelar", "F4", "Cancelar");
    btnBoleto = botao("btnBoleto", "F5", "Boleto");
    btnCarne = botao("btnCarne", "F6", "Carnê");
    btnConcluir = botao("btnConcluir", "F7", "Concluir");
    raiz->addLayout(botoes);
    setMinimumSize(620, 420);

    // leEdits comes first so that btnGerarClick works with what is typed now, not with the values
    // loaded when the window was shown.
    connect(btnGerar, &QPushButton::clicked, this, [this] { acao([this] { leEdits(); m_logica.btnGerarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { acao([this] { m_logica.btnExcluirClick(); }); });
    // Closes with no condition once btnCancelarClick returns, unlike Concluir, which needs a true
    // result.
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        m_logica.btnCancelarClick();
        reject();
    });
    // acao disables btnGerar alone, so this button is disabled here as well. F5 also goes through
    // click(), which does nothing on a disabled button, so neither mouse nor key can start a
    // second run while the first is still working.
    connect(btnBoleto, &QPushButton::clicked, this, [this] {
        btnBoleto->setEnabled(false);
        acao([this] { leEdits(); m_logica.btnBoletoClick(); });
        btnBoleto->setEnabled(true);
    });
    connect(btnCarne, &QPushButton::clicked, this, [this] { acao([this] { pnlCarne->setVisible(m_logica.btnCarneClick()); }); });
    // fecha stays false if btnConcluirClick fails before returning, which keeps the window open.
    connect(btnConcluir, &QPushButton::clicked, this, [this] {
        bool fecha = false;
        acao([&] { fecha = m_logica.btnConcluirClick(); });
        if (fecha)
            accept();
    });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { acao([this] { m_logica.btnVisualizarClick(); }); });
    connect(btnBobina, &QPushButton::clicked, this, [this] { acao([this] { m_logica.btnBobinaClick(); }); });
    connect(btnSair, &QPushButton::clicked, pnlCarne, &QWidget::hide);
    // Edits made in the grid do not pass through acao, so the data source's signals keep the total
    // in step with them.
    connect(m_fonte.get(), &ui::DataSource::rowsChanged, this, [this] { atualizaTotal(); });
    connect(m_fonte.get(), &ui::DataSource::recordChanged, this, [this] { atualizaTotal(); });

    const std::pair<int, QPushButton *> teclas[] = {{Qt::Key_F2, btnGerar}, {Qt::Key_F3, btnExcluir}, {Qt::Key_F4, btnCancelar},
                                                    {Qt::Key_F5, btnBoleto}, {Qt::Key_F6, btnCarne}, {Qt::Key_F7, btnConcluir}};
    // The lambda copies the button pointer, so it does not depend on the local array after the
    // constructor ends. Going through click() gives a key the same handler and the same disabled
    // state as its button.
    for (const auto &[tecla, b] : teclas)
        bindKey(tecla, [b] { b->click(); });
}

CRParcelaForm::~CRParcelaForm() = default;

// Common path for the commands and for the first FormShow. btnGerar is disabled during the call so
// that a click or F2 cannot generate again while, say, a message box is open. The total is
// refreshed last, when the rows have their final state.
void CRParcelaForm::acao(const std::function<void()> &f)
{
    btnGerar->setEnabled(false);
    ui::trata(f);
    btnGerar->setEnabled(true);
    atualizaTotal();
}

void CRParcelaForm::leEdits()
{
    m_logica.edtParcela = edtParcela->text();
    m_logica.edtIntervalo = edtIntervalo->text();
}

void CRParcelaForm::atualizaTotal()
{
    // The sum comes from the logic object and is not added up from the grid, so the label shows
    // the same figure the logic works with.
    lblTotalParcelas->setText(QStringLiteral("Total Parcelas: ") +
                              base::formatFloat(QStringLiteral(",0.00"), m_logica.totalParcelas()));
}

void CRParcelaForm::showEvent(QShowEvent *event)
{
    // The edits are refilled at each show, before FormShow, so they display the values the logic
    // holds on entry.
    ui::Form::showEvent(event);
    edtTotal->setText(m_logica.edtTotal);
    edtParcela->setText(m_logica.edtParcela);
    edtIntervalo->setText(m_logica.edtIntervalo);
    if (m_mostrado)
        return;
    // Set before the call, so a further show event arriving while FormShow is still running does
    // not start it again.
    m_mostrado = true;
    acao([this] { m_logica.FormShow(); });
}

bool CRParcelaForm::event(QEvent *event)
{
    // Activation recurs, for instance on return from another window, so FormActivate has to bear
    // repeated calls. The event still goes on to the base class.
    if (event->type() == QEvent::WindowActivate)
        m_logica.FormActivate(this);
    return ui::Form::event(event);
}

checkout::JanelasFinanceiro CRParcelaForm::janelas()
{
    // The result of showModal is dropped in both callbacks, so the caller learns the outcome from
    // the logica object it passed in. The window lives on the stack and is gone when the callback
    // returns.
    return {[](checkout::TfrmCRParcela &logica) {
                CRParcelaForm janela(logica);
                janela.showModal();
            },
            [](checkout::TFrmContaDeposito &logica) {
                ContaDepositoForm janela(logica);
                janela.showModal();
            }};
}

} // namespace checkoutui
