// The return editor's window.
#include "orders/ui/CadDevolucaoForm.h"

#include "orders/CadDevolucao.h"
#include "orders/TrocaPDV.h"
#include "orders/ui/TrocaPDVForm.h"

#include "core/CamposDataset.h"

#include "platform/base/Format.h"
#include "platform/base/FormatDecimal.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ordersui {

using base::Currency;
using orders::TfrmCadDevolucao;

// Ties the return editor's controls to a TfrmCadDevolucao that the caller owns. readState copies
// the header controls into the logic, and applyState copies the logic back to the controls and
// closes the window once fechar is set. Lines are edited outside the grid: a row change refreshes
// edtQtd and edtPreco through applyState, and Enter in either one sends both to the logic under
// the line's CODIGO. Buttons and keys run their logic calls inside executaHandler.
CadDevolucaoForm::CadDevolucaoForm(TfrmCadDevolucao &logica, QWidget *parent)
    : ui::Form(parent), m_logica(logica), m_fonte(std::make_unique<ui::DataSource>(logica.qryItens))
{
    setObjectName(QStringLiteral("frmCadDevolucao"));
    setWindowTitle(TfrmCadDevolucao::caption());
    setEnterAsTab(true);
    // The logic asks for the exchange dialog through this hook, so it needs no widget code of its
    // own; this window becomes the dialog's parent.
    m_logica.mostraTroca = [this](orders::TfrmTrocaPDV &troca) { TrocaPDVForm::mostra(troca, this); };
    auto *raiz = new QVBoxLayout(this);
    auto *cabecalho = new QGroupBox(this);
    auto *f = new QFormLayout(cabecalho);
    const auto edit = [&](const char *nome, bool leitura) {
        auto *e = new QLineEdit(cabecalho);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(leitura);
        return e;
    };
    edtVenda = edit("edtVenda", false);
    btnImportar = new QPushButton(QStringLiteral("Importar Venda"), cabecalho);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    btnPesqProduto = new QPushButton(QStringLiteral("Pesq. Produto"), cabecalho);
    btnPesqProduto->setObjectName(QStringLiteral("btnPesqProduto"));
    auto *venda = new QHBoxLayout;
    venda->addWidget(edtVenda);
    venda->addWidget(btnImportar);
    venda->addWidget(btnPesqProduto);
    f->addRow(QStringLiteral("Venda nº"), venda);
    edtData = new QDateEdit(cabecalho);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    f->addRow(QStringLiteral("Data"), edtData);
    edtCliente = edit("edtCliente", true);
    f->addRow(QStringLiteral("Cliente"), edtCliente);
    edtVendedor = edit("edtVendedor", true);
    f->addRow(QStringLiteral("Vendedor"), edtVendedor);
    cbTipo = new QComboBox(cabecalho);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    // The empty first item stands for no type chosen. applyState selects by text, so an empty tipo
    // lands here instead of on the first real type.
    cbTipo->addItem(QString());
    cbTipo->addItems(TfrmCadDevolucao::tipos());
    f->addRow(QStringLiteral("Tipo de Devolução"), cbTipo);
    edtObs = edit("edtObs", false);
    edtObs->setMaxLength(50);
    f->addRow(QStringLiteral("Observação"), edtObs);
    raiz->addWidget(cabecalho);
    raiz->addWidget(new QLabel(QStringLiteral("     Clique nas teclas CTRL + Delete para excluir ITEM"), this));

    grdItens = new ui::Grid(this);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    grdItens->setDatasetModel(new ui::DatasetModel(*m_fonte, grdItens));
    grdItens->setColumns({ui::GridColumn(QStringLiteral("ITEM"), QStringLiteral("Item"), 50),
                          ui::GridColumn(QStringLiteral("FK_PRODUTO"), QStringLiteral("Código"), 70),
                          ui::GridColumn(QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 300),
                          ui::GridColumn(QStringLiteral("PRECO"), QStringLiteral("Preço"), 90, false, true, QStringLiteral(",0.00")),
                          ui::GridColumn(QStringLiteral("QTD_VENDIDA"), QStringLiteral("Qtd.Vendida"), 90, false, true, QStringLiteral("#,##0.###")),
                          ui::GridColumn(QStringLiteral("QTD"), QStringLiteral("Qtd.Devolvida"), 100, false, true, QStringLiteral("#,##0.###")),
                          ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total Dev."), 90, false, true, QStringLiteral(",0.00"))});
    // Cells are not edited in place; quantity and price are changed in the two fields below,
    // through gravaLinha.
    grdItens->setReadOnly(true);
    // Moving to another row has to reload edtQtd and edtPreco, or Enter would write the old row's
    // values to the new one. The flag stops a row change raised during applyState from starting it
    // a second time.
    connect(grdItens->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_aplicando)
            applyState();
    });
    raiz->addWidget(grdItens, 1);
    // The current line's returned quantity and price; Enter on either writes the line.
    auto *linha = new QHBoxLayout;
    edtQtd = new QLineEdit(this);
    edtQtd->setObjectName(QStringLiteral("edtQtd"));
    edtPreco = new QLineEdit(this);
    edtPreco->setObjectName(QStringLiteral("edtPreco"));
    for (QLineEdit *e : {edtQtd, edtPreco}) {
        // Enter must reach returnPressed here instead of moving the focus on, as it does in the
        // rest of the window.
        setEnterAsTab(e, false);
        connect(e, &QLineEdit::returnPressed, this, [this] { gravaLinha(); });
    }
    linha->addWidget(new QLabel(QStringLiteral("Qtd.Devolvida"), this));
    linha->addWidget(edtQtd);
    linha->addWidget(new QLabel(QStringLiteral("Preço"), this));
    linha->addWidget(edtPreco);
    linha->addStretch();
    lblSituacao = new QLabel(this);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 13pt; }"));
    linha->addWidget(lblSituacao);
    linha->addSpacing(24);
    linha->addWidget(new QLabel(QStringLiteral("TOTAL  |"), this));
    linha->addWidget(lblTotal);
    raiz->addLayout(linha);

    auto *barra = new QHBoxLayout;
    // The action is copied into the connection, because the parameter is gone by the time the
    // button is clicked.
    const auto botao = [&](const QString &texto, const char *nome, std::function<void()> acao) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, this, [this, acao] { executaHandler(acao); });
        barra->addWidget(b);
        return b;
    };
    btnGravar = botao(QStringLiteral("F2 | Gravar"), "btnGravar", [this] { m_logica.Gravar(); });
    btnFinalizar = botao(QStringLiteral("F3 | Finalizar"), "btnFinalizar", [this] {
        edtObs->setFocus(); // a pending line edit is written first
        m_logica.Finalizar();
    });
    barra->addStretch();
    btnSair = botao(QStringLiteral("F12 | Sair"), "btnSair", [this] { m_logica.Sair(); });
    raiz->addLayout(barra);
    connect(btnImportar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.btnImportarClick(); }); });
    connect(btnPesqProduto, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.PesqProduto(); }); });
    resize(1000, 620);
    // Comes last because it writes to nearly every control created above; their pointers hold
    // nothing usable before that.
    applyState();
}

CadDevolucaoForm::~CadDevolucaoForm()
{
    // The grid's last row change must not reach controls already gone.
    grdItens->selectionModel()->disconnect(this);
}

// The window lives on the stack for the length of the modal call, so the logic must outlive this
// call, and the caller reads the outcome from the logic afterwards.
void CadDevolucaoForm::mostra(TfrmCadDevolucao &logica, QWidget *parent)
{
    CadDevolucaoForm janela(logica, parent);
    janela.showModal();
}

// Writes the returned quantity and price of the current line together. Nothing is written without
// a current line or when either text is no number: "2" with an empty price leaves the line as it
// was.
void CadDevolucaoForm::gravaLinha()
{
    executaHandler([this] {
        // The 0 stands for no line. The active test comes before isEmpty, so a closed query is not
        // asked for its rows.
        const int linha = m_logica.qryItens.active() && !m_logica.qryItens.isEmpty()
                              ? int(core::campo(m_logica.qryItens, "CODIGO").asInteger())
                              : 0;
        Currency qtd, preco;
        if (linha > 0 && Currency::tryParse(edtQtd->text(), qtd) && Currency::tryParse(edtPreco->text(), preco))
            m_logica.gravaLinha(linha, qtd, preco);
    });
}

bool CadDevolucaoForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is dropped so that Delete on the numeric keypad counts like the main one.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    // Only with the focus on the grid; in a text field Ctrl+Delete stays an editing key. The key
    // is consumed even when there is no line to delete.
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_Delete && grdItens->hasFocus()) {
        executaHandler([this] {
            if (m_logica.qryItens.active() && !m_logica.qryItens.isEmpty())
                m_logica.excluiLinha(int(core::campo(m_logica.qryItens, "CODIGO").asInteger()));
        });
        return true;
    }
    // The function keys count only without Shift, Ctrl or Alt. With its button disabled, F2 or F3
    // falls through to the base form.
    if (mods == Qt::NoModifier) {
        if (event->key() == Qt::Key_F2 && btnGravar->isEnabled()) {
            btnGravar->click();
            return true;
        }
        if (event->key() == Qt::Key_F3 && btnFinalizar->isEnabled()) {
            btnFinalizar->click();
            return true;
        }
        // With the focus on the grid, F12 is left to the base form.
        if (event->key() == Qt::Key_F12 && !grdItens->hasFocus()) {
            btnSair->click();
            return true;
        }
    }
    return ui::Form::formKeyDown(event);
}

void CadDevolucaoForm::readState()
{
    // In a read-only return the logic's values stay as loaded; the disabled controls are not
    // copied over them. Client and seller are not read back at all, since their fields only
    // display.
    if (m_logica.somenteLeitura)
        return;
    m_logica.edtVenda = edtVenda->text();
    m_logica.data = edtData->date();
    m_logica.tipo = cbTipo->currentText();
    m_logica.obs = edtObs->text();
}

void CadDevolucaoForm::applyState()
{
    // Raised for the whole refresh and lowered before close(), so that the row-change handler
    // keeps out while the controls are half updated.
    m_aplicando = true;
    const TfrmCadDevolucao &l = m_logica;
    edtVenda->setText(l.edtVenda);
    edtData->setDate(l.data);
    edtCliente->setText(l.cliente);
    edtVendedor->setText(l.vendedor);
    cbTipo->setCurrentText(l.tipo);
    edtObs->setText(l.obs);
    lblTotal->setText(base::formatFloat(QStringLiteral(",0.00"), l.total));
    lblSituacao->setText(TfrmCadDevolucao::situacaoTexto(l.situacao));
    // The grid is left out of the list, so the lines of a read-only return can still be browsed.
    for (QWidget *w : std::initializer_list<QWidget *>{edtVenda, edtData, cbTipo, edtObs, edtQtd, edtPreco, btnImportar, btnPesqProduto})
        w->setEnabled(!l.somenteLeitura);
    // The two buttons follow flags of their own in the logic, not somenteLeitura.
    btnGravar->setEnabled(l.btnGravarHabilitado);
    btnFinalizar->setEnabled(l.btnFinalizarHabilitado);
    db::Query &q = m_logica.qryItens;
    const bool temLinha = q.active() && !q.isEmpty();
    // With no current line both fields are emptied, so no values of a former line stay on screen.
    edtQtd->setText(temLinha ? base::formatShortest(core::campo(q, "QTD").asCurrency()) : QString());
    // The format has no thousands separator, unlike the grid's price column, because gravaLinha
    // parses this text again.
    edtPreco->setText(temLinha ? base::formatFloat(QStringLiteral("0.00"), core::campo(q, "PRECO").asCurrency()) : QString());
    m_aplicando = false;
    // Checked after the controls are up to date; closing ends the modal call in mostra.
    if (l.fechar)
        close();
}

} // namespace ordersui
