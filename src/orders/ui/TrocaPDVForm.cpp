// The exchange dialog's window.
#include "orders/ui/TrocaPDVForm.h"

#include "orders/TrocaPDV.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ordersui {

// Shows the exchange dialog, with a product search and its result grid above a sales history
// limited by two dates. Typing runs the search; a new product row or an edited date makes the
// logic read the sales again; a double click or Enter on a sale chooses it. The dates travel
// through readState and applyState, and the logic ends the dialog by setting fechar. The window
// borrows the logic, which must outlive it, but owns the two data sources placed over the logic's
// queries.
TrocaPDVForm::TrocaPDVForm(orders::TfrmTrocaPDV &logica, QWidget *parent)
    : ui::Form(parent), m_logica(logica), m_produtos(std::make_unique<ui::DataSource>(logica.qryProdutos)),
      m_vendas(std::make_unique<ui::DataSource>(logica.qryVendas))
{
    setObjectName(QStringLiteral("frmTrocaPDV"));
    setWindowTitle(orders::TfrmTrocaPDV::caption());
    auto *raiz = new QVBoxLayout(this);
    auto *busca = new QGroupBox(QStringLiteral("F12  Código | Código de Barras | Descrição | Referência"), this);
    auto *hb = new QHBoxLayout(busca);
    edtPesquisa = new QLineEdit(busca);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->setMaxLength(40);
    // textEdited fires only for the user's own changes, once per change, so text set by code
    // starts no search. The logic gets an upper-case copy while the edit keeps what was typed.
    connect(edtPesquisa, &QLineEdit::textEdited, this, [this](const QString &t) {
        executaHandler([this, t] { m_logica.Pesquisa(t.toUpper()); });
    });
    hb->addWidget(edtPesquisa);
    raiz->addWidget(busca);
    raiz->addWidget(new QLabel(QStringLiteral("Produtos"), this));
    grdProdutos = new ui::Grid(this);
    grdProdutos->setObjectName(QStringLiteral("grdProdutos"));
    grdProdutos->setDatasetModel(new ui::DatasetModel(*m_produtos, grdProdutos));
    grdProdutos->setColumns({ui::GridColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 70),
                             ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 330),
                             ui::GridColumn(QStringLiteral("CODBARRA"), QStringLiteral("Cód. Barras"), 130),
                             ui::GridColumn(QStringLiteral("REFERENCIA"), QStringLiteral("Refêrencia"), 110),
                             ui::GridColumn(QStringLiteral("PR_VENDA"), QStringLiteral("Preço"), 90, false, true, QStringLiteral(",0.00"))});
    // Connected after the grid has its model, because a Qt view gets a new selection model
    // whenever a model is set, and a connection made earlier would stay on the old one.
    connect(grdProdutos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { executaHandler([this] { m_logica.AtualizaVendas(); }); });
    raiz->addWidget(grdProdutos, 1);
    auto *historico = new QGroupBox(QStringLiteral("Histórico"), this);
    auto *vh = new QVBoxLayout(historico);
    auto *datas = new QHBoxLayout;
    dtInicio = new QDateEdit(historico);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new QDateEdit(historico);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    for (QDateEdit *d : {dtInicio, dtFim}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        // editingFinished waits for Enter or loss of focus, so a half-typed date does not read the
        // sales.
        connect(d, &QDateEdit::editingFinished, this, [this] { executaHandler([this] { m_logica.AtualizaVendas(); }); });
    }
    datas->addWidget(new QLabel(QStringLiteral("Data"), historico));
    datas->addWidget(dtInicio);
    datas->addWidget(new QLabel(QStringLiteral("Até"), historico));
    datas->addWidget(dtFim);
    datas->addStretch();
    vh->addLayout(datas);
    grdVendas = new ui::Grid(historico);
    grdVendas->setObjectName(QStringLiteral("grdVendas"));
    grdVendas->setDatasetModel(new ui::DatasetModel(*m_vendas, grdVendas));
    // The first argument of each column names a field and has to match qryVendas. The quantity
    // pattern leaves its decimals optional, while price and total show two.
    grdVendas->setColumns({ui::GridColumn(QStringLiteral("CODIGO"), QStringLiteral("Cód. Venda"), 80),
                           ui::GridColumn(QStringLiteral("DATA_SAIDA"), QStringLiteral("Data Venda"), 90),
                           ui::GridColumn(QStringLiteral("QTD"), QStringLiteral("Qtde"), 70, false, true, QStringLiteral("#,##0.###")),
                           ui::GridColumn(QStringLiteral("PRECO"), QStringLiteral("Valor"), 90, false, true, QStringLiteral(",0.00")),
                           ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, false, true, QStringLiteral(",0.00")),
                           ui::GridColumn(QStringLiteral("ID_CLIENTE"), QStringLiteral("Cód. Cliente"), 90),
                           ui::GridColumn(QStringLiteral("RAZAO"), QStringLiteral("Nome Cliente"), 260)});
    connect(grdVendas, &QAbstractItemView::doubleClicked, this, [this] { executaHandler([this] { m_logica.EscolheVenda(); }); });
    vh->addWidget(grdVendas, 1);
    raiz->addWidget(historico, 1);
    resize(980, 620);
    applyState();
}

// QWidget deletes the grids only after this destructor and the data sources are done, and until
// then the connection could still call the handler on a partly destroyed form.
TrocaPDVForm::~TrocaPDVForm()
{
    // The product grid's last row change must not read the sales again.
    grdProdutos->selectionModel()->disconnect(this);
}

// The window is gone when this returns; the outcome is whatever the handlers left in logica, so
// the caller reads it there.
void TrocaPDVForm::mostra(orders::TfrmTrocaPDV &logica, QWidget *parent)
{
    TrocaPDVForm janela(logica, parent);
    janela.showModal();
}

bool TrocaPDVForm::formKeyDown(QKeyEvent *event)
{
    // The keypad's Enter arrives as Key_Enter with KeypadModifier set, so that modifier has to be
    // ignored for it to choose a sale.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_F12:
            edtPesquisa->setFocus();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter chooses a sale only while the sales grid has the focus; from the search edit
            // or the products it goes on to the base class.
            if (grdVendas->hasFocus()) {
                executaHandler([this] { m_logica.EscolheVenda(); });
                return true;
            }
            break;
        default:
            break;
        }
    }
    return ui::Form::formKeyDown(event);
}

// Only the dates are collected here. The search text reaches the logic as the argument of
// Pesquisa.
void TrocaPDVForm::readState()
{
    m_logica.dtInicio = dtInicio->date();
    m_logica.dtFim = dtFim->date();
}

// setDate does not emit editingFinished, so writing the dates back does not start another reading
// of the sales.
void TrocaPDVForm::applyState()
{
    dtInicio->setDate(m_logica.dtInicio);
    dtFim->setDate(m_logica.dtFim);
    if (m_logica.fechar)
        close();
}

} // namespace ordersui
