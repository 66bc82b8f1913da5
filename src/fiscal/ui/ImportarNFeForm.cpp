// The item import's windows: each button and key to one handler of its logic.
#include "fiscal/ui/ImportarNFeForm.h"

#include "fiscal/ImportarNFe.h"
#include "fiscal/ListaImport.h"
#include "fiscal/ListaPedidoImpNFe.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fiscalui {

namespace {

// Builds the dialogs that bring items of other documents into a note and passes their events to
// logic objects held by reference. executa makes the logic, gives it two callbacks that open the
// list windows, and blocks while the source dialog is open. Loads, filters and ticks run through
// executaHandler; readState carries the dates from the controls to the logic and applyState
// carries them back. The import logic and the simple list ask to be closed through their fechar
// flag, while the sales picker leaves its answer in bImporta for the callback to return.
ui::Grid *grade(QWidget *pai, const QString &nome, db::Dataset &d, std::unique_ptr<ui::DataSource> &fonte, const QVector<ui::GridColumn> &cols)
{
    // The source goes into the window's own member through the reference. Filling the same member
    // twice would delete the first source and, with it, the model of the first grid.
    fonte = std::make_unique<ui::DataSource>(d);
    auto *g = new ui::Grid(pai);
    g->setObjectName(nome);
    // The model goes with its source, which the window deletes before its child widgets.
    g->setDatasetModel(new ui::DatasetModel(*fonte, fonte.get()));
    g->setColumns(cols);
    g->setReadOnly(true);
    ui::Form::setEnterAsTab(g, false);
    return g;
}

// The display format is fixed, so the day comes first whatever the system locale: the fifth of
// March shows as 05/03 and the year.
QDateEdit *campoData(QWidget *pai)
{
    auto *d = new QDateEdit(pai);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// The tick of the row just toggled shows: the list is read again on the same row.
void releMarcas(db::Query &q)
{
    // The code is read before the refresh, because rereading need not leave the cursor on the same
    // record. If code 57 was on row 3 and comes back on row 4, locate still finds it, which a
    // saved row number would not.
    const int codigo = q.fieldByName(QStringLiteral("CODIGO")).asInteger();
    q.refresh();
    q.locate(QStringLiteral("CODIGO"), codigo);
}

} // namespace

// Only a reference to logica is kept, so the logic must outlive the window; executa gets this by
// declaring the logic first.
ImportarNFeForm::ImportarNFeForm(fiscal::TfrmImportarNFe &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmImportarNFe"));
    setWindowTitle(fiscal::TfrmImportarNFe::Caption());
    auto *v = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    edtNumero = new QLineEdit(this);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    // The pattern also matches an empty text, so the logic can receive no number at all, and it
    // sets no limit on the length.
    edtNumero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtNumero));
    h->addWidget(new QLabel(QStringLiteral("Número"), this));
    h->addWidget(edtNumero, 1);
    v->addLayout(h);
    static const char *const legendas[] = {" F2 | Orçamento  ", " F3 | Venda      ", " F4 | Dev. Compra", " F5 | Dev. Venda ",
                                           " F6 | O. S.      ", " F7 | Pedido Web ", " F8 | NFCe       "};
    auto *g = new QGridLayout;
    // One index ties together the caption, the button, the key and the handler in fonte: 0 is F2
    // and Orcamento, 6 is F8 and NFCe. A new source must take the same position in both tables. In
    // the two-column layout, index 5 lands on row 2, column 1.
    for (int i = 0; i < 7; ++i) {
        botoes[i] = new QPushButton(QString::fromUtf8(legendas[i]), this);
        connect(botoes[i], &QPushButton::clicked, this, [this, i] { fonte(i); });
        g->addWidget(botoes[i], i / 2, i % 2);
        // The key clicks the button instead of calling fonte, because click() does nothing on a
        // disabled button; a key pressed again during its own import is therefore ignored.
        bindKey(Qt::Key_F2 + i, [this, i] { botoes[i]->click(); });
    }
    v->addLayout(g);
    bindKey(Qt::Key_Escape, [this] { reject(); });
    resize(420, 220);
}

void ImportarNFeForm::fonte(int i)
{
    // The button stays off while its handler runs, which may include a whole list window opened by
    // one of the callbacks.
    botoes[i]->setEnabled(false);
    // This window has no readState of its own, so the number is copied by hand before the handler
    // needs it.
    m_logica.edtNumero = edtNumero->text();
    // The order must follow the captions of the constructor, as the index alone picks the method:
    // fonte(3), from F5, calls DevVenda.
    static void (fiscal::TfrmImportarNFe::*const acoes[])() = {
        &fiscal::TfrmImportarNFe::Orcamento, &fiscal::TfrmImportarNFe::Venda, &fiscal::TfrmImportarNFe::DevCompra,
        &fiscal::TfrmImportarNFe::DevVenda,  &fiscal::TfrmImportarNFe::OS,    &fiscal::TfrmImportarNFe::PedidoWeb,
        &fiscal::TfrmImportarNFe::NFCe};
    executaHandler([this, i] { (m_logica.*acoes[i])(); });
    botoes[i]->setEnabled(true);
    // The flag is looked at only after the handler has returned. While it is false the dialog
    // stays open, and another number or source can be tried.
    if (m_logica.fechar)
        accept();
}

void ImportarNFeForm::executa(core::TDados &dados, fiscal::TfrmCadNFe &nfe, QWidget *pai)
{
    // Declared before janela and so destroyed after it, which keeps the window's reference valid
    // to the end.
    fiscal::TfrmImportarNFe logica(dados, nfe);
    ImportarNFeForm janela(logica, pai);
    // Both callbacks hold janela by reference, to use it as the parent of the list windows, so
    // they are valid only during this call.
    logica.mostraListaImport = [&janela](fiscal::TfrmListaImport &l) {
        ListaImportForm lista(l, &janela);
        // The first load runs before the window is shown. The date fields have not been filled
        // yet, so readState leaves them alone and the search uses the period already in the logic.
        lista.executaHandler([&l] { l.Carrega(); });
        lista.showModal();
    };
    logica.mostraListaPedidos = [&janela](fiscal::TfrmListaPedidoImpNFe &p) {
        ListaPedidoImpNFeForm lista(p, &janela);
        lista.showModal();
        // showModal blocks, so the flag already holds the choice made with the import or cancel
        // button when it is returned to the logic.
        return p.bImporta;
    };
    janela.showModal();
}

ListaImportForm::ListaImportForm(fiscal::TfrmListaImport &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmListaImport"));
    setWindowTitle(fiscal::TfrmListaImport::Caption());
    auto *v = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    dtInicio = campoData(this);
    dtFim = campoData(this);
    auto *buscar = new QPushButton(QStringLiteral("F5 | Pesquisar"), this);
    // Going through executaHandler lets readState hand over the dates on screen before Carrega
    // uses them.
    connect(buscar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.Carrega(); }); });
    h->addWidget(dtInicio);
    h->addWidget(new QLabel(QStringLiteral("até"), this));
    h->addWidget(dtFim);
    h->addWidget(buscar);
    h->addStretch();
    v->addLayout(h);
    grdLista = grade(this, QStringLiteral("grdLista"), m_logica.qryLista, m_fonte,
                     {ui::GridColumn(QStringLiteral("MARCA"), QString(), 30, true), ui::GridColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 80),
                      ui::GridColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 100),
                      ui::GridColumn(QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 360),
                      ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 100, false, true, QStringLiteral("#,##0.00"))});
    connect(grdLista, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        // Only the first column, MARCA, toggles the tick. A closed or empty query has no current
        // record whose CODIGO could be read.
        if (i.column() != 0 || !m_logica.qryLista.active() || m_logica.qryLista.isEmpty())
            return;
        // Grid rows count from 0 and records from 1, so a click on row 2 makes record 3 current.
        // This must come before CODIGO is read.
        m_logica.qryLista.setRecNo(i.row() + 1);
        executaHandler([this] {
            m_logica.Marca(m_logica.qryLista.fieldByName(QStringLiteral("CODIGO")).asInteger());
            releMarcas(m_logica.qryLista);
        });
    });
    v->addWidget(grdLista, 1);
    auto *importar = new QPushButton(QStringLiteral("Importar"), this);
    connect(importar, &QPushButton::clicked, this, [this] {
        executaHandler([this] { m_logica.Importar(); });
        // Importar may leave the flag false; the list then stays open with its ticks for another
        // try.
        if (m_logica.fechar)
            accept();
    });
    v->addWidget(importar);
    bindKey(Qt::Key_F5, [buscar] { buscar->click(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
    resize(700, 440);
}

// Defined here because the header only forward-declares ui::DataSource, and unique_ptr needs the
// complete type to delete it.
ListaImportForm::~ListaImportForm() = default;

void ListaImportForm::readState()
{
    // Until applyState has run, the fields hold the default date of a new QDateEdit. Without this
    // test the load that executa starts first would replace the logic's period with it.
    if (!m_mostrado)
        return;
    m_logica.dtInicio = dtInicio->date();
    m_logica.dtFim = dtFim->date();
}

void ListaImportForm::applyState()
{
    // From here on the fields mirror the logic, so the next readState may copy them back.
    m_mostrado = true;
    dtInicio->setDate(m_logica.dtInicio);
    dtFim->setDate(m_logica.dtFim);
}

ListaPedidoImpNFeForm::ListaPedidoImpNFeForm(fiscal::TfrmListaPedidoImpNFe &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmListaPedidoImpNFe"));
    setWindowTitle(fiscal::TfrmListaPedidoImpNFe::Caption());
    auto *v = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    dtInicio = campoData(this);
    dtFim = campoData(this);
    auto *filtrar = new QPushButton(QStringLiteral("Filtrar"), this);
    connect(filtrar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.Filtrar(); }); });
    edtLoc = new QLineEdit(this);
    // textEdited fires for typing but not for setText, so applyState can write the field without
    // starting a search. The text travels in the lambda because readState copies only the dates.
    connect(edtLoc, &QLineEdit::textEdited, this, [this](const QString &t) {
        executaHandler([this, t] {
            m_logica.edtLoc = t;
            m_logica.Filtrar();
        });
    });
    h->addWidget(dtInicio);
    h->addWidget(new QLabel(QStringLiteral("até"), this));
    h->addWidget(dtFim);
    h->addWidget(filtrar);
    h->addWidget(edtLoc, 1);
    v->addLayout(h);
    grdVendas = grade(this, QStringLiteral("grdVendas"), m_logica.qryVendas, m_fontes[0],
                      {ui::GridColumn(QStringLiteral("MARCA"), QStringLiteral("X"), 30, true), ui::GridColumn(QStringLiteral("CODIGO"), QStringLiteral("Número"), 80),
                       ui::GridColumn(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Data"), 100),
                       ui::GridColumn(QStringLiteral("RAZAO"), QStringLiteral("Clientes"), 260), ui::GridColumn(QStringLiteral("CAIXA"), QStringLiteral("Caixa"), 120),
                       ui::GridColumn(QStringLiteral("NOME"), QStringLiteral("Vendedor"), 120),
                       ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, false, true, QStringLiteral("#,##0.00"))});
    // The header gives the column's index in the list above, counted from 0: a click on "Clientes"
    // passes 3. Reordering the columns changes what TitleClick receives.
    connect(grdVendas->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { executaHandler([this, c] { m_logica.TitleClick(c); }); });
    // A double click on any column toggles the tick, unlike the other list, where a single click
    // on the first column does it. Its first click has already run the handler below and loaded
    // the details.
    connect(grdVendas, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        m_logica.qryVendas.setRecNo(i.row() + 1);
        executaHandler([this] {
            m_logica.Marca(m_logica.qryVendas.fieldByName(QStringLiteral("CODIGO")).asInteger());
            releMarcas(m_logica.qryVendas);
        });
    });
    connect(grdVendas, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        // MostraDetalhe takes no argument, so the clicked row has to be the current record before
        // it is called.
        m_logica.qryVendas.setRecNo(i.row() + 1);
        executaHandler([this] { m_logica.MostraDetalhe(); });
    });
    v->addWidget(grdVendas, 2);
    auto *abas = new QTabWidget(this);
    // Each grid needs its own slot of m_fontes, since grade replaces whatever the slot held.
    grdItens = grade(abas, QStringLiteral("grdItens"), m_logica.qryItens, m_fontes[1],
                     {ui::GridColumn(QStringLiteral("ITEM"), QStringLiteral("Item"), 50), ui::GridColumn(QStringLiteral("ID_PRODUTO"), QStringLiteral("Código"), 70),
                      ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Produto"), 300),
                      ui::GridColumn(QStringLiteral("QTD"), QStringLiteral("Qtd"), 70, false, true, QStringLiteral("#,##0.000")),
                      ui::GridColumn(QStringLiteral("PRECO"), QStringLiteral("Preço"), 80, false, true, QStringLiteral("#,##0.00")),
                      ui::GridColumn(QStringLiteral("VALOR_ITEM"), QStringLiteral("Valor Item"), 80, false, true, QStringLiteral("#,##0.00")),
                      ui::GridColumn(QStringLiteral("VDESCONTO"), QStringLiteral("Desconto"), 80, false, true, QStringLiteral("#,##0.00")),
                      ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 80, false, true, QStringLiteral("#,##0.00"))});
    grdPagamentos = grade(abas, QStringLiteral("grdPagamentos"), m_logica.qryPagamentos, m_fontes[2],
                          {ui::GridColumn(QStringLiteral("ID_FORMA"), QStringLiteral("Cód."), 60), ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300),
                           ui::GridColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, false, true, QStringLiteral("#,##0.00"))});
    abas->addTab(grdItens, QStringLiteral("Itens"));
    abas->addTab(grdPagamentos, QStringLiteral("Forma de Pagamento"));
    v->addWidget(abas, 1);
    auto *barra = new QHBoxLayout;
    auto *importar = new QPushButton(QStringLiteral("F3\nImportar"), this);
    auto *cancelar = new QPushButton(QStringLiteral("F4\nCancelar"), this);
    connect(importar, &QPushButton::clicked, this, [this] {
        // Set before accept(), because the callback in executa reads the flag as soon as showModal
        // returns.
        m_logica.bImporta = true;
        accept();
    });
    connect(cancelar, &QPushButton::clicked, this, [this] {
        m_logica.bImporta = false;
        reject();
    });
    barra->addStretch();
    barra->addWidget(importar);
    barra->addWidget(cancelar);
    v->addLayout(barra);
    bindKey(Qt::Key_F3, [importar] { importar->click(); });
    bindKey(Qt::Key_F4, [cancelar] { cancelar->click(); });
    // Here F5 only moves the focus to the search box; in the other list it runs the search.
    bindKey(Qt::Key_F5, [this] { edtLoc->setFocus(); });
    resize(960, 600);
}

ListaPedidoImpNFeForm::~ListaPedidoImpNFeForm() = default;

void ListaPedidoImpNFeForm::readState()
{
    if (!m_mostrado)
        return;
    // While applyState is writing, a handler set off by the first date would read the new start
    // together with the old end and put that mix into the logic.
    if (m_mostrando)
        return;
    m_logica.dtInicio = dtInicio->date();
    m_logica.dtFim = dtFim->date();
}

void ListaPedidoImpNFeForm::applyState()
{
    m_mostrado = true;
    m_mostrando = true;
    dtInicio->setDate(m_logica.dtInicio);
    dtFim->setDate(m_logica.dtFim);
    // setText moves the cursor to the end. Writing only a different text keeps the cursor in place
    // for someone typing in the middle of a word, as each keystroke runs a handler.
    if (edtLoc->text() != m_logica.edtLoc)
        edtLoc->setText(m_logica.edtLoc);
    // Cleared last, once both dates and the text agree with the logic; until then readState copies
    // nothing.
    m_mostrando = false;
}

} // namespace fiscalui
