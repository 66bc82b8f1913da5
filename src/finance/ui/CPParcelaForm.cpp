// The purchase instalments dialog's window.
#include "finance/ui/CPParcelaForm.h"

#include "finance/CPParcela.h"

#include "core/Dados.h"

#include "platform/base/Format.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Visual.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace financeui {

// Lets the user generate, adjust and confirm the payable instalments of a purchase. The edits
// exchange plain text with m_logica: readState takes the three that can be typed in, and
// applyState writes all five back. The grid works on m_logica.qryCP through its own model, and
// changes there refresh the sum under it. Each button, also reached by its function key, runs one
// method of the logic, and the result of the modal run tells executa whether a cancel is still
// due.
CPParcelaForm::CPParcelaForm(finance::TfrmCPParcela &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmCPParcela"));
    setWindowTitle(finance::TfrmCPParcela::caption());
    m_fonte = std::make_unique<ui::DataSource>(m_logica.qryCP);
    auto *modelo = new ui::DatasetModel(*m_fonte, this);
    modelo->setReadOnly(false);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(finance::TfrmCPParcela::caption(), this));
    auto *edits = new QGridLayout;
    edits->setContentsMargins(12, 8, 12, 0);
    // Places the caption in row 0 and the edit under it in row 1 of the same column. The validator
    // limits the characters, not the form of the number: an empty text or "1,,5" passes, so the
    // logic cannot count on a valid value.
    const auto edit = [&](const char *nome, const char *rotulo, int coluna) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setAlignment(Qt::AlignRight);
        // Digits and the comma only.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), e));
        edits->addWidget(new QLabel(QString::fromUtf8(rotulo), this), 0, coluna);
        edits->addWidget(e, 1, coluna);
        return e;
    };
    edtSubTotal = edit("edtSubTotal", "SubTotal", 0);
    edtParcela = edit("edtParcela", "Parcelas", 1);
    edtIntervalo = edit("edtIntervalo", "Intervalo", 2);
    edtEntrada = edit("edtEntrada", "Entrada(Dinheiro)", 3);
    edtTotal = edit("edtTotal", "Total", 4);
    // Both totals come from the logic alone; readState does not take them back.
    edtSubTotal->setReadOnly(true);
    edtTotal->setReadOnly(true);
    edtEntrada->installEventFilter(this);
    raiz->addLayout(edits);

    grdParcelas = new ui::Grid(this);
    grdParcelas->setObjectName(QStringLiteral("grdParcelas"));
    grdParcelas->setDatasetModel(modelo);
    grdParcelas->setReadOnly(false);
    grdParcelas->setColumns({{QStringLiteral("DOC"), QStringLiteral("Documento"), 140},
                             {QStringLiteral("DTVENCIMENTO"), QStringLiteral("Vencimento"), 110},
                             {QStringLiteral("VALOR"), QStringLiteral("Valor"), 110, false, false, QStringLiteral(",0.00")}});
    // Enter keeps its own meaning inside the grid, although the form as a whole turns it into Tab
    // further down.
    ui::Form::setEnterAsTab(grdParcelas, false);
    auto *meio = new QVBoxLayout;
    meio->setContentsMargins(12, 8, 12, 0);
    meio->addWidget(grdParcelas, 1);
    lblTotalParcelas = new QLabel(this);
    lblTotalParcelas->setObjectName(QStringLiteral("lblTotalParcelas"));
    lblTotalParcelas->setAlignment(Qt::AlignRight);
    meio->addWidget(lblTotalParcelas);
    raiz->addLayout(meio, 1);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(12, 8, 12, 12);
    const auto botao = [this, botoes](const char *nome, const char *tecla, const char *texto) {
        auto *b = new QPushButton(ui::buttonCaption(QString::fromLatin1(tecla), QString::fromUtf8(texto)), this);
        b->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(b);
        return b;
    };
    btnGerar = botao("btnGerar", "F2", "Gerar");
    btnExcluir = botao("btnExcluir", "F3", "Excluir");
    btnCancelar = botao("btnCancelar", "F4", "Cancelar");
    btnConcluir = botao("btnConcluir", "F5", "Concluir");
    raiz->addLayout(botoes);
    setMinimumSize(640, 440);
    setEnterAsTab(true);
    connect(btnGerar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.btnGerarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.btnExcluirClick(); }); });
    // Closes whatever the logic does, with a rejected result. executa then calls btnCancelarClick
    // again if vPodeFecharCompra is still false, so that method has to bear a second call.
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        executaHandler([this] { m_logica.btnCancelarClick(); });
        reject();
    });
    connect(btnConcluir, &QPushButton::clicked, this, [this] {
        // Starts as false so that the window stays open unless btnConcluirClick finishes and
        // returns true.
        bool fecha = false;
        executaHandler([&] { fecha = m_logica.btnConcluirClick(); });
        if (fecha)
            accept();
    });
    // Edits made in the grid do not pass through applyState on their own, so the sum listens to
    // the source directly, both for rows added or removed and for changes in a record.
    connect(m_fonte.get(), &ui::DataSource::rowsChanged, this, [this] { mostraTotal(); });
    connect(m_fonte.get(), &ui::DataSource::recordChanged, this, [this] { mostraTotal(); });
    const std::pair<int, QPushButton *> teclas[] = {
        {Qt::Key_F2, btnGerar}, {Qt::Key_F3, btnExcluir}, {Qt::Key_F4, btnCancelar}, {Qt::Key_F5, btnConcluir}};
    // The keys click the buttons and do not call the logic themselves, so a disabled button also
    // disables its key: F2 does nothing while btnGerar is off.
    for (const auto &[tecla, b] : teclas)
        bindKey(tecla, [b] { b->click(); });
}

CPParcelaForm::~CPParcelaForm() = default;

void CPParcelaForm::executa(core::TDados &dados, int idCompra, const base::Currency &vValor, ui::Telas &telas)
{
    // Cleared before the logic is created, so a value left by an earlier purchase cannot be taken
    // for the outcome of this one. The caller reads the flags afterwards, since nothing is
    // returned.
    dados.vPodeFecharCompra = false;
    dados.vChamaImpressao = false;
    finance::TfrmCPParcela logica(dados);
    logica.idCompra = idCompra;
    // The instalments are worked out from a total in whole cents; 100.126 enters as 100.13.
    logica.vValor = vValor.round(2);
    CPParcelaForm form(logica, telas.dono());
    // Closing the window otherwise than by its buttons is a cancel.
    if (telas.modal(form) != QDialog::Accepted && dados.vPodeFecharCompra == false)
        logica.btnCancelarClick();
}

void CPParcelaForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (m_mostrado)
        return;
    // The edits are empty until the logic's values are first shown: nothing is read from them.
    executaHandler([this] { m_logica.FormShow(); });
    // Set after the handler, because readState returns early while this is false and so cannot
    // replace the logic's starting values with empty texts. From then on, showing the window again
    // skips FormShow.
    m_mostrado = true;
}

// Asks the logic for the sum each time and keeps no copy that could fall behind the grid.
void CPParcelaForm::mostraTotal()
{
    lblTotalParcelas->setText(QStringLiteral("Total Parcelas: ") + base::formatFloat(QStringLiteral(",0.00"), m_logica.totalParcelas()));
}

bool CPParcelaForm::eventFilter(QObject *obj, QEvent *event)
{
    // Leaving the down payment field lets the logic react to the new amount; the event still goes
    // on to the base class.
    if (obj == edtEntrada && event->type() == QEvent::FocusOut)
        executaHandler([this] { m_logica.edtEntradaExit(); });
    return ui::Form::eventFilter(obj, event);
}

void CPParcelaForm::readState()
{
    if (!m_mostrado)
        return;
    m_logica.edtParcela = edtParcela->text();
    m_logica.edtIntervalo = edtIntervalo->text();
    m_logica.edtEntrada = edtEntrada->text();
}

// Also rewrites the three fields the user types in, so any change the logic made to their text
// replaces what was typed.
void CPParcelaForm::applyState()
{
    edtSubTotal->setText(m_logica.edtSubTotal);
    edtTotal->setText(m_logica.edtTotal);
    edtParcela->setText(m_logica.edtParcela);
    edtIntervalo->setText(m_logica.edtIntervalo);
    edtEntrada->setText(m_logica.edtEntrada);
    btnGerar->setEnabled(m_logica.btnGerarHabilitado);
    mostraTotal();
    if (QWidget *w = findChild<QWidget *>(m_logica.foco)) {
        w->setFocus();
        m_logica.foco.clear();
    }
}

} // namespace financeui
