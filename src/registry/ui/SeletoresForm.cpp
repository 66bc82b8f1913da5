// The product pickers' windows: each slot calls one handler of its logic.
#include "registry/ui/SeletoresForm.h"

#include "registry/BuscaPreco.h"
#include "registry/Grade.h"
#include "registry/Pesquisa.h"
#include "registry/Seletor.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Visual.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace registryui {

namespace {

// Gives the three product pickers their windows: a price check that looks up while the user types,
// a search over six filters, and a variant list. Each window holds a reference to logic made by
// its caller, so that object must outlive the window. Input goes into the logic first; a choice is
// stored there by escolhe before accept closes the window, and the caller then reads it. On
// activation each one reports itself to registry::ativaSeletor, and its keys are handled in
// formKeyDown before the base class sees them.
bool semModificador(QKeyEvent *event) { return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }

// Shared by the search and variant windows. The grid reads through fonte and does not own it, so
// the caller has to keep the source alive while the grid is in use.
ui::Grid *gradeDe(ui::DataSource &fonte, QWidget *pai, const QVector<ui::GridColumn> &colunas)
{
    auto *g = new ui::Grid(pai);
    g->setObjectName(QStringLiteral("DBGrid1"));
    g->setDatasetModel(new ui::DatasetModel(fonte, pai));
    g->setColumns(colunas);
    g->setReadOnly(true);
    // Picking works on a whole row, so the selection shows the row and not a single cell.
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Enter chooses the row; it does not move to the next column here.
    ui::Form::setEnterAsTab(g, false);
    return g;
}

} // namespace

// --- Price check ---

BuscaPrecoForm::BuscaPrecoForm(registry::TFrmBuscaPreco &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmBuscaPreco"));
    setWindowTitle(QStringLiteral("Busca Preço"));
    edtBusca = new ui::Edit(this);
    edtBusca->setObjectName(QStringLiteral("edtBusca"));
    edtBusca->setUpperCase(true);
    lblProduto = new QLabel(this);
    lblPreco = new QLabel(this);
    QFont grande = lblPreco->font();
    // Doubles the label's own size, so it follows the application font: 9 points become 18.
    grande.setPointSize(grande.pointSize() * 2);
    grande.setBold(true);
    lblPreco->setFont(grande);
    lblProduto->setFont(grande);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("Passe o Código de Barras, Descrição ou Referência"), this));
    raiz->addWidget(edtBusca);
    raiz->addWidget(lblProduto);
    raiz->addWidget(lblPreco);
    // Each change of the text asks the logic again, and the labels are filled from its two fields
    // after the call. Nothing is read from the box later, so no confirming key is needed.
    connect(edtBusca, &ui::Edit::textChanged, this, [this] {
        ui::trata([this] { m_logica.edtBuscaChange(edtBusca->text()); });
        lblProduto->setText(m_logica.lblProduto);
        lblPreco->setText(m_logica.lblPreco);
    });
    resize(620, 220);
}

bool BuscaPrecoForm::event(QEvent *e)
{
    // The activation is only noted here; the event still goes to the base class, which needs it
    // for its normal work.
    if (e->type() == QEvent::WindowActivate)
        registry::ativaSeletor(m_logica.dados(), this);
    return ui::Form::event(e);
}

bool BuscaPrecoForm::formKeyDown(QKeyEvent *event)
{
    if (semModificador(event) && event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return ui::Form::formKeyDown(event);
}

// --- Advanced search ---

PesquisaForm::PesquisaForm(registry::TfrmPesquisa &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmPesquisa"));
    setWindowTitle(QStringLiteral("Pesquisa Detalhada"));
    // Must exist before gradeDe is called below, which dereferences it.
    m_fonte = std::make_unique<ui::DataSource>(logica.qryPesquisa);
    auto *filtros = new QGridLayout;
    // Holds the addresses of the member pointers, so the loop can create each box and store it in
    // its member. Boxes, captions and the F2 to F7 keys in formKeyDown share one order and must
    // change together.
    ui::Edit **caixas[] = {&edtCodigo, &edtDescricao, &edtReferencia, &edtLocalizacao, &edtMarca, &edtCodBarras};
    const char *const rotulos[] = {"F2 | Código", "F3 | Descrição", "F4 | Referência", "F5 | Localização", "F6 | Marca",
                                   "F7 | Código de Barras"};
    for (int i = 0; i < 6; ++i) {
        *caixas[i] = new ui::Edit(this);
        (*caixas[i])->setUpperCase(true);
        filtros->addWidget(new QLabel(QString::fromUtf8(rotulos[i]), this), 0, i);
        filtros->addWidget(*caixas[i], 1, i);
        // Any change in any of the six boxes filters at once; the button merely repeats the same
        // filter.
        connect(*caixas[i], &ui::Edit::textChanged, this, [this] { filtra(); });
    }
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { filtra(); });
    filtros->addWidget(btnFiltrar, 1, 6);
    const QString dinheiro = QStringLiteral("#,##0.00");
    DBGrid1 = gradeDe(*m_fonte, this,
                      {ui::GridColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 70),
                       ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 360),
                       ui::GridColumn(QStringLiteral("MARCA"), QStringLiteral("Marca"), 140),
                       ui::GridColumn(QStringLiteral("PR_VENDA"), QStringLiteral("Preço"), 90, false, true, dinheiro),
                       ui::GridColumn(QStringLiteral("QTD_ATUAL"), QStringLiteral("Estoque"), 90, false, true, QStringLiteral("#,##0.000"))});
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { escolhe(); });
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(filtros);
    raiz->addWidget(DBGrid1, 1);
    raiz->addWidget(new QLabel(QStringLiteral("    Dê um duplo clique para selecionar produto"), this));
    resize(900, 560);
}

PesquisaForm::~PesquisaForm() = default;

void PesquisaForm::filtra()
{
    // The six texts are copied before the one call to localiza, so it always works with the
    // complete set and not only with the box that changed.
    m_logica.edtCodigo = edtCodigo->text();
    m_logica.edtDescricao = edtDescricao->text();
    m_logica.edtReferencia = edtReferencia->text();
    m_logica.edtLocalizacao = edtLocalizacao->text();
    m_logica.edtMarca = edtMarca->text();
    m_logica.edtCodBarras = edtCodBarras->text();
    ui::trata([this] { m_logica.localiza(); });
}

void PesquisaForm::escolhe()
{
    // The choice has to be in the logic before accept ends the modal window, because the caller
    // reads it from there.
    m_logica.escolhe();
    accept();
}

void PesquisaForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Fills the grid when the window appears, before anything is typed, using whatever the boxes
    // hold.
    filtra();
}

bool PesquisaForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        registry::ativaSeletor(m_logica.dados(), this);
    return ui::Form::event(e);
}

bool PesquisaForm::formKeyDown(QKeyEvent *event)
{
    if (!semModificador(event))
        return ui::Form::formKeyDown(event);
    ui::Edit *caixas[] = {edtCodigo, edtDescricao, edtReferencia, edtLocalizacao, edtMarca, edtCodBarras};
    const int key = event->key();
    if (key >= Qt::Key_F2 && key <= Qt::Key_F7) {
        // Qt numbers the function keys in sequence, so the difference is the position: F4 minus F2
        // is 2, which is edtReferencia.
        caixas[key - Qt::Key_F2]->setFocus();
        return true;
    }
    if (key == Qt::Key_F8) {
        filtra();
        // With the focus in the grid, the next Enter picks a row, so a search can be finished
        // without the mouse.
        DBGrid1->setFocus();
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Tells the logic about the cancel before the window closes and the caller goes on.
        m_logica.cancela();
        reject();
        return true;
    }
    // Enter picks only from the grid. In a filter box it goes to the base class, so typing cannot
    // choose a row by accident.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && DBGrid1->hasFocus()) {
        escolhe();
        return true;
    }
    return ui::Form::formKeyDown(event);
}

// --- Variant picker ---

GradeForm::GradeForm(registry::TFrmGrade &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmGrade"));
    setWindowTitle(QStringLiteral("Grade de Produto"));
    m_fonte = std::make_unique<ui::DataSource>(logica.qryGrade);
    DBGrid1 = gradeDe(*m_fonte, this,
                      {ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 260),
                       ui::GridColumn(QStringLiteral("PRECO"), QStringLiteral("Preço"), 100, false, true, QStringLiteral("#,##0.00"))});
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { escolhe(); });
    (new QVBoxLayout(this))->addWidget(DBGrid1);
    resize(420, 320);
}

GradeForm::~GradeForm() = default;

void GradeForm::escolhe()
{
    m_logica.escolhe();
    accept();
}

bool GradeForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        registry::ativaSeletor(m_logica.dados(), this);
    return ui::Form::event(e);
}

bool GradeForm::formKeyDown(QKeyEvent *event)
{
    if (semModificador(event) && event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // The grid is this window's one control, so Enter chooses without the focus check that
    // PesquisaForm needs.
    if (semModificador(event) && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        escolhe();
        return true;
    }
    return ui::Form::formKeyDown(event);
}

} // namespace registryui
