// The ticket list window.
#include "presale/ui/ListaPreVendaForm.h"

#include "presale/ListaPreVenda.h"
#include "presale/SituacaoPreVenda.h"
#include "presale/ui/CadPreVendaForm.h"
#include "presale/ui/JanelasPreVenda.h"
#include "platform/ui/LinhaSelecionada.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Visual.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace presaleui {

namespace {

// Shows the tickets and the lines of a ticket in two grids on two pages, over a logic object that
// holds both queries. The status tabs, the search text and the period go straight to that object,
// and a move in the tickets grid makes it bring the lines up to date. Choosing a column title
// changes the logic's search column first; the form then reads it back to mark the title, swap the
// footer frames and place the focus. The edit and print callbacks must be set before the window is
// shown, and the logic must outlive the form.
const QString kDinheiro = QStringLiteral("#,##0.00");
// Must keep the length and order of kCampos, since larguras() reads both with the same index. The
// shares add up to 95, which leaves 5 per cent of the window for borders and the scroll bar.
constexpr int kLarguras[] = {6, 22, 18, 13, 9, 9, 9, 9}; // per cent of the window's width
// The fields of the list's columns, in the order of the list's column choice.
const QStringList kCampos{QStringLiteral("CODIGO"), QStringLiteral("RAZAO"), QStringLiteral("VENDEDOR"), QStringLiteral("DATA_EMISSAO"),
                          QStringLiteral("SUBTOTAL"), QStringLiteral("DESCONTO"), QStringLiteral("TOTAL"), QStringLiteral("STATUS")};

// The tickets: font colour by status.
class TicketsModel : public ui::DatasetModel {
public:
    using ui::DatasetModel::DatasetModel;
    // The colour of a whole row comes from its SITUACAO value, found by field name, so that field
    // need not be one of the visible columns. Every other role is left to the base model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid()) {
            const int coluna = columnOf(QStringLiteral("SITUACAO"));
            // Without a SITUACAO field the status is an empty string, and corSituacao still
            // decides the colour.
            const QString situacao = coluna < 0 ? QString() : ui::DatasetModel::data(this->index(index.row(), coluna), Qt::DisplayRole).toString();
            return QColor(presale::corSituacao(situacao));
        }
        return ui::DatasetModel::data(index, role);
    }
};

} // namespace

ListaPreVendaForm::ListaPreVendaForm(presale::TFrmListaPreVenda &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmListaPreVenda"));
    setWindowTitle(QStringLiteral("Lista de Pré-Vendas"));
    // Both sources are bound to queries that belong to the logic object, so they must not be used
    // after it is gone.
    m_fonte = std::make_unique<ui::DataSource>(logica.qryPreVenda);
    m_itens = std::make_unique<ui::DataSource>(logica.qryItens);
    auto *raiz = new QVBoxLayout(this);
    paginas = new QTabWidget(this);
    auto *pagina = new QWidget(paginas);
    auto *lp = new QVBoxLayout(pagina);
    abas = new QTabBar(pagina);
    for (const QString &a : presale::TFrmListaPreVenda::abas())
        abas->addTab(a);
    lp->addWidget(abas);
    DBGrid1 = new ui::Grid(pagina);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDatasetModel(new TicketsModel(*m_fonte, this));
    // The grid marks the chosen column itself (">>" and bold): the titles stay plain here.
    const QStringList titulos = presale::TFrmListaPreVenda::titulosPadrao();
    QVector<ui::GridColumn> colunas;
    // Titles and fields are paired by position, so titulosPadrao() must give at least as many
    // titles as kCampos has fields. Indexes 4 to 6 are SUBTOTAL, DESCONTO and TOTAL, the ones that
    // get the money format.
    for (int i = 0; i < kCampos.size(); ++i)
        colunas << ui::GridColumn(kCampos.at(i), titulos.at(i), 100, false, true, i >= 4 && i <= 6 ? kDinheiro : QString());
    DBGrid1->setColumns(colunas);
    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setStyleSheet(QStringLiteral("QTableView::item:selected { background: gray; color: white; }"));
    DBGrid1->setItemDelegate(new ui::LinhaSelecionadaNegrito(DBGrid1));
    // The grid lays its bound widths out again whenever the list is read again.
    connect(DBGrid1->model(), &QAbstractItemModel::modelReset, this, [this] { larguras(); });
    // Lets eventFilter() see Ctrl+Delete before the grid does.
    DBGrid1->installEventFilter(this);
    ui::Form::setEnterAsTab(DBGrid1, false);
    lp->addWidget(DBGrid1);
    paginas->addTab(pagina, QStringLiteral("Pré-Venda"));
    DBGridItens = new ui::Grid(paginas);
    DBGridItens->setObjectName(QStringLiteral("DBGridItens"));
    DBGridItens->setDatasetModel(new ui::DatasetModel(*m_itens, this));
    DBGridItens->setColumns({ui::GridColumn(QStringLiteral("ITEM"), QStringLiteral("Item"), 50),
                             ui::GridColumn(QStringLiteral("ID_PRODUTO"), QStringLiteral("Cód."), 60),
                             ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 360),
                             ui::GridColumn(QStringLiteral("QTD"), QStringLiteral("Quantidade"), 90, false, true, QStringLiteral("#,##0.000")),
                             ui::GridColumn(QStringLiteral("UNIDADE"), QStringLiteral("Und."), 50),
                             ui::GridColumn(QStringLiteral("PRECO"), QStringLiteral("Preço"), 90, false, true, kDinheiro),
                             ui::GridColumn(QStringLiteral("VALOR_ITEM"), QStringLiteral("Total"), 90, false, true, kDinheiro),
                             ui::GridColumn(QStringLiteral("VDESCONTO"), QStringLiteral("Desconto"), 90, false, true, kDinheiro),
                             ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, false, true, kDinheiro)});
    DBGridItens->setReadOnly(true);
    paginas->addTab(DBGridItens, QStringLiteral("Itens"));
    raiz->addWidget(paginas, 1);

    auto *rodape = new QHBoxLayout;
    frmLocalizar = new QGroupBox(this);
    auto *ll = new QHBoxLayout(frmLocalizar);
    edtLoc = new ui::Edit(frmLocalizar);
    edtLoc->setObjectName(QStringLiteral("edtLoc"));
    edtLoc->setUpperCase(true);
    edtLoc->setMaxLength(35);
    // Lets eventFilter() refuse a character before it reaches the text, so that textChanged does
    // not start a search with it.
    edtLoc->installEventFilter(this);
    ll->addWidget(edtLoc);
    ll->addStretch();
    frmPeriodo = new QGroupBox(QStringLiteral("Informe o Período"), this);
    auto *lper = new QHBoxLayout(frmPeriodo);
    edtDtInicial = new QLineEdit(frmPeriodo);
    edtDtFinal = new QLineEdit(frmPeriodo);
    for (QLineEdit *e : {edtDtInicial, edtDtFinal}) {
        // Each 9 takes a digit and blanks show as an underscore. An untouched box still returns
        // its two slashes from text(), so setPeriodo() does not get an empty string.
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setMaximumWidth(110);
        lper->addWidget(e);
    }
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar"), frmPeriodo);
    lper->addWidget(btnFiltrar);
    rodape->addWidget(frmLocalizar, 1);
    rodape->addWidget(frmPeriodo, 1);
    cxAlterar = new QPushButton(ui::buttonCaption(QStringLiteral("F3"), QStringLiteral("Alterar")), this);
    cxImprimir = new QPushButton(ui::buttonCaption(QStringLiteral("F4"), QStringLiteral("Imprimir")), this);
    for (QPushButton *b : {cxAlterar, cxImprimir}) {
        b->setMinimumHeight(44);
        // A click on these buttons leaves the focus where it was. If they took it from the grid,
        // formKeyDown() would stop answering F3 and F4.
        b->setFocusPolicy(Qt::NoFocus);
        rodape->addWidget(b);
    }
    rodape->addWidget(new QLabel(QStringLiteral("CTRL + Delete para apagar a Pré venda"), this));
    raiz->addLayout(rodape);

    // Connected after the tabs were added: the first addTab() makes a tab current and emits
    // currentChanged, which would otherwise reach the logic during construction.
    connect(abas, &QTabBar::currentChanged, this, [this](int i) { m_logica.setAba(i); });
    connect(edtLoc, &QLineEdit::textChanged, this, [this](const QString &t) { m_logica.edtLocChange(t); });
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { m_logica.setPeriodo(edtDtInicial->text(), edtDtFinal->text()); });
    // A title chooses the search column; the list is ordered by its query.
    DBGrid1->setSortHandler([this](int, const QString &campo, Qt::SortOrder) {
        // The field name is turned into its position in kCampos, so TOTAL gives 6, and a name not
        // found there gives -1. aplicaColuna() has to come second, as it shows what the logic has
        // just chosen.
        m_logica.DBGrid1TitleClick(int(kCampos.indexOf(campo.toUpper())));
        aplicaColuna();
    });
    // This signal is what ties the second grid to the first: each move to another ticket passes
    // through it.
    connect(m_fonte.get(), &ui::DataSource::scrolled, this, [this] { m_logica.AtualizaItens(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { paginas->setCurrentIndex(1); });
    connect(DBGridItens, &QAbstractItemView::doubleClicked, this, [this] { paginas->setCurrentIndex(0); });
    connect(cxAlterar, &QPushButton::clicked, this, [this] { ui::trata([this] { m_logica.cxAlterarClick(); }); });
    connect(cxImprimir, &QPushButton::clicked, this, [this] { ui::trata([this] { m_logica.cxImprimirClick(); }); });
    resize(1100, 640);
}

ListaPreVendaForm::~ListaPreVendaForm() = default;

// The logic is declared before the window and so is destroyed after it, which the reference kept
// by the form requires. The callbacks capture locals by reference and are valid only during this
// call.
void ListaPreVendaForm::executa(core::TDados &dados, QWidget *dono)
{
    presale::TFrmListaPreVenda logica(dados);
    ListaPreVendaForm janela(logica, dono);
    // Mode 1 goes with the code of an existing ticket; the main window passes 0 and 0 for a new
    // one.
    logica.abreEdicao = [&dados, &janela](int codigo) { CadPreVendaForm::executa(dados, 1, codigo, &janela); };
    logica.abreImpressao = [&dados, &janela](int codigo) { ImpressaoPreVendaForm::executa(dados, codigo, &janela); };
    janela.showModal();
}

// FormShow() has to run before the rest, because the dates and the column state are read from the
// logic. Filling the date boxes starts no query, as the period is applied only by the Filtrar
// button.
void ListaPreVendaForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    m_logica.FormShow();
    edtDtInicial->setText(m_logica.dtInicial);
    edtDtFinal->setText(m_logica.dtFinal);
    aplicaColuna();
}

void ListaPreVendaForm::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    larguras();
}

// Shares out the width of the window, not of the grid. The product is taken before the division:
// at 1100 pixels RAZAO gets 1100 * 22 / 100 = 242, while 22 / 100 alone would be 0 in whole
// numbers.
void ListaPreVendaForm::larguras()
{
    const int largura = width();
    for (int i = 0; i < kCampos.size(); ++i)
        DBGrid1->setColumnWidth(ui::colunaDaGrade(DBGrid1, kCampos.at(i)), largura * kLarguras[i] / 100);
}

void ListaPreVendaForm::aplicaColuna()
{
    larguras();
    // value() gives an empty name when idx lies outside the list, where at() would fail.
    const int coluna = ui::colunaDaGrade(DBGrid1, kCampos.value(m_logica.idx));
    DBGrid1->proxy()->setSortMark(coluna);
    frmPeriodo->setVisible(m_logica.periodo);
    frmLocalizar->setVisible(!m_logica.periodo);
    // A period column has no search text, so the caption and width of the search box are left
    // alone and the focus goes to the first date.
    if (m_logica.periodo) {
        edtDtInicial->setFocus();
        return;
    }
    frmLocalizar->setTitle(m_logica.captionLocalizar);
    // Depends on larguras() having run above: with RAZAO at 242 pixels the box gets at least 292.
    edtLoc->setMinimumWidth(DBGrid1->columnWidth(coluna) + 50);
    edtLoc->setFocus();
}

bool ListaPreVendaForm::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (obj == edtLoc) {
            const QString t = k->text();
            // Only printable characters are tested against the chosen column. Backspace, Enter and
            // the arrows carry no printable text and pass through.
            if (!t.isEmpty() && t.at(0).isPrint() && !presale::TFrmListaPreVenda::teclaAceita(m_logica.idx, t.at(0)))
                return true;
        } else if (obj == DBGrid1 && k->key() == Qt::Key_Delete && k->modifiers() == Qt::ControlModifier) {
            // The modifiers must be exactly Ctrl; Ctrl+Shift+Delete goes on to the base class.
            ui::trata([this] { m_logica.ExcluiPreVenda(); });
            return true;
        }
    }
    return ui::Form::eventFilter(obj, event);
}

// The shortcuts work only while the tickets grid has the focus and no modifier is held. In the
// search box or on the lines page the same keys go to the base form.
bool ListaPreVendaForm::formKeyDown(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && DBGrid1->hasFocus()) {
        switch (event->key()) {
        case Qt::Key_F8:
            if (m_logica.periodo)
                edtDtInicial->setFocus();
            else
                edtLoc->setFocus();
            return true;
        case Qt::Key_F3:
            // click() takes the same path as the mouse and does nothing while the button is
            // disabled.
            cxAlterar->click();
            return true;
        case Qt::Key_F4:
            cxImprimir->click();
            return true;
        default:
            break;
        }
    }
    return ui::Form::formKeyDown(event);
}

} // namespace presaleui
