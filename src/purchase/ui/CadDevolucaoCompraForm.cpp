// The purchase-return editor's window: each button and key to one handler of the logic.
#include "purchase/ui/CadDevolucaoCompraForm.h"

#include "purchase/CadDevolucaoCompra.h"
#include "purchase/ui/GradeLeitura.h"

#include "platform/base/Format.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grid.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace purchaseui {

using base::Currency;

// Ties the purchase-return dialog to a TfrmCadDevolucaoCompra object that holds the header and the
// items. Buttons and keys run the logic's methods through executaHandler; readState copies the
// purchase number, note and date into the logic, and applyState writes the logic's state back and
// sets which controls are enabled. Returned quantities take another path: they go straight to
// GravaQtdDevolvida, for the row qryItens stands on, when Enter is pressed. m_mostrado and
// m_mostrando keep readState from copying controls that are not yet filled.
CadDevolucaoCompraForm::CadDevolucaoCompraForm(purchase::TfrmCadDevolucaoCompra &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmCadDevolucaoCompra"));
    setWindowTitle(purchase::TfrmCadDevolucaoCompra::Caption());
    auto *v = new QVBoxLayout(this);
    lblSituacao = new QLabel(this);
    lblSituacao->setAlignment(Qt::AlignCenter);
    lblSituacao->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 14pt; }"));
    v->addWidget(lblSituacao);
    pnlCabecalho = new QWidget(this);
    auto *f = new QFormLayout(pnlCabecalho);
    auto *linhaCompra = new QHBoxLayout;
    edtCompra = new QLineEdit(pnlCabecalho);
    edtCompra->setObjectName(QStringLiteral("edtCompra"));
    btnImporta = new QPushButton(QStringLiteral("Importa"), pnlCabecalho);
    linhaCompra->addWidget(edtCompra);
    linhaCompra->addWidget(btnImporta);
    f->addRow(QStringLiteral("Compra nº"), linhaCompra);
    lblEmpresa = new QLabel(pnlCabecalho);
    lblFornecedor = new QLabel(pnlCabecalho);
    edtObservacao = new QLineEdit(pnlCabecalho);
    edtObservacao->setMaxLength(100);
    edtData = new QDateEdit(pnlCabecalho);
    edtData->setCalendarPopup(true);
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    f->addRow(QStringLiteral("Empresa"), lblEmpresa);
    f->addRow(QStringLiteral("Fornecedor"), lblFornecedor);
    f->addRow(QStringLiteral("Observação"), edtObservacao);
    f->addRow(QStringLiteral("Data"), edtData);
    v->addWidget(pnlCabecalho);
    v->addWidget(new QLabel(QStringLiteral("     Clique nas teclas CTRL + Delete para excluir ITEM"), this));
    grdItens = gradeLeitura(this, QStringLiteral("grdItens"), m_logica.qryItens, m_fonte,
                            {ui::GridColumn(QStringLiteral("ID_PRODUTO"), QStringLiteral("Código"), 70),
                             ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 360),
                             ui::GridColumn(QStringLiteral("QTD_COMPRADA"), QStringLiteral("Quantidade"), 100, false, true, QStringLiteral("#,##0.000")),
                             ui::GridColumn(QStringLiteral("QTD_DEVOLVIDA"), QStringLiteral("Qtd.Devolvida"), 100, false, true, QStringLiteral("#,##0.000")),
                             ui::GridColumn(QStringLiteral("PRECO"), QStringLiteral("Preço"), 90, false, true, QStringLiteral("#,##0.00")),
                             ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, false, true, QStringLiteral("#,##0.00"))});
    v->addWidget(grdItens, 1);
    // Only "Qtd.Devolvida" is typed: into this box, for the current row, on Enter.
    auto *linhaQtd = new QHBoxLayout;
    edtQtdDevolvida = new QLineEdit(this);
    edtQtdDevolvida->setObjectName(QStringLiteral("edtQtdDevolvida"));
    linhaQtd->addWidget(new QLabel(QStringLiteral("Qtd.Devolvida"), this));
    linhaQtd->addWidget(edtQtdDevolvida);
    linhaQtd->addStretch();
    linhaQtd->addWidget(new QLabel(QStringLiteral("TOTAL  |"), this));
    lblTotal = new QLabel(this);
    lblTotal->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 13pt; }"));
    linhaQtd->addWidget(lblTotal);
    v->addLayout(linhaQtd);
    // Enter has to reach returnPressed here; treated as Tab it would only move the focus and the
    // quantity would not be stored.
    ui::Form::setEnterAsTab(edtQtdDevolvida, false);
    // This is the one way a typed quantity reaches the logic, since readState does not read this
    // box. Text typed but not confirmed with Enter is not passed on by F2 or F3.
    connect(edtQtdDevolvida, &QLineEdit::returnPressed, this, [this] {
        Currency q;
        const int item = itemAtual();
        // With no current row, or with text that is not a number, Enter does nothing and the text
        // stays in the box.
        if (item > 0 && Currency::tryParse(edtQtdDevolvida->text(), q))
            executaHandler([this, item, q] { m_logica.GravaQtdDevolvida(item, q); });
    });
    auto *barra = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("F2 | Gravar"), this);
    btnFinalizar = new QPushButton(QStringLiteral("F3 - Finalizar"), this);
    btnSair = new QPushButton(QStringLiteral("F12 | Sair"), this);
    connect(btnImporta, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.btnImportaClick(); }); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.btnGravarClick(); }); });
    connect(btnFinalizar, &QPushButton::clicked, this, [this] {
        // Pressing F3 clicks the button from code, which moves no focus by itself. Moving it here
        // ends the editing of another box, such as the date, before the handler runs.
        edtObservacao->setFocus();
        bool fechou = false;
        executaHandler([this, &fechou] { fechou = m_logica.btnFinalizarClick(); });
        // Closes only when btnFinalizarClick returned true, and only after the handler is over;
        // otherwise the window stays open for corrections.
        if (fechou)
            accept();
    });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton *b : {btnGravar, btnFinalizar, btnSair})
        barra->addWidget(b);
    barra->addStretch();
    v->addLayout(barra);
    // Makes a key action that presses the given button only while it is enabled. The inner lambda
    // copies the pointer, because the parameter b is gone once tecla returns.
    const auto tecla = [this](QPushButton *b) {
        return [b] {
            if (b->isEnabled())
                b->click();
        };
    };
    bindKey(Qt::Key_F2, tecla(btnGravar));
    bindKey(Qt::Key_F3, tecla(btnFinalizar));
    // F12 leaves the window open while the grid has the focus.
    bindKey(Qt::Key_F12, [this] {
        if (!grdItens->hasFocus())
            btnSair->click();
    });
    bindKey(Qt::Key_Delete, Qt::ControlModifier, [this] {
        const int item = itemAtual();
        // No button stands behind this key, so it must ask editavel itself; the 0 that itemAtual
        // gives for an empty list is refused as well.
        if (item > 0 && m_logica.editavel())
            executaHandler([this, item] { m_logica.ExcluiItem(item); });
    });
    resize(900, 600);
}

CadDevolucaoCompraForm::~CadDevolucaoCompraForm() = default;

// Gives the CODIGO of the query's current row, or 0 when the query is closed or has no rows.
int CadDevolucaoCompraForm::itemAtual()
{
    db::Query &q = m_logica.qryItens;
    return q.active() && !q.isEmpty() ? q.fieldByName(QStringLiteral("CODIGO")).asInteger() : 0;
}

void CadDevolucaoCompraForm::readState()
{
    // Before the first applyState the boxes hold only initial values, which would replace the
    // header already in the logic.
    if (!m_mostrado)
        return;
    if (m_mostrando || !m_logica.editavel())
        return;
    m_logica.cabecalho.NUMERO_COMPRA = edtCompra->text();
    // The note is stored in capitals, so it comes back in capitals at the next applyState.
    m_logica.cabecalho.OBSERVACAO = edtObservacao->text().toUpper();
    m_logica.cabecalho.DATA = edtData->date();
}

void CadDevolucaoCompraForm::applyState()
{
    m_mostrado = true;
    // From here to the end of the method readState refuses to copy, as the boxes are partly old
    // and partly new.
    m_mostrando = true;
    const auto &c = m_logica.cabecalho;
    lblSituacao->setText(m_logica.TextoSituacao());
    edtCompra->setText(c.NUMERO_COMPRA);
    edtObservacao->setText(c.OBSERVACAO);
    edtData->setDate(c.DATA);
    lblEmpresa->setText(m_logica.NomeEmpresa());
    lblFornecedor->setText(m_logica.NomeFornecedor());
    lblTotal->setText(base::formatFloat(QStringLiteral(",0.00"), c.TOTAL));
    const bool editavel = m_logica.editavel();
    pnlCabecalho->setEnabled(editavel);
    edtQtdDevolvida->setEnabled(editavel);
    btnGravar->setEnabled(editavel);
    // Both conditions are needed: the return must be open to editing and the logic must have the
    // button switched on. btnImporta follows the same pattern with its own flag.
    btnFinalizar->setEnabled(editavel && m_logica.btnFinalizarHabilitado);
    btnImporta->setEnabled(editavel && m_logica.btnImportaHabilitado);
    m_mostrando = false;
}

} // namespace purchaseui
