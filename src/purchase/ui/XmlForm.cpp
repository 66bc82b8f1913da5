// The supplier-note import window: the staged note's header, its items (red: a link that looks
// wrong, blue: linked) and the buttons, each a call of the logic.
#include "purchase/ui/XmlForm.h"

#include "purchase/PesquisaProduto.h"
#include "purchase/Xml.h"
#include "purchase/ui/CadCompraForm.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "platform/base/Error.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"
#include "registry/ui/CadProdutoForm.h"
#include "registry/ui/GrupoForm.h"
#include "registry/ui/SeletoresForm.h"

#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace purchaseui {

namespace {

// Drives two dialogs over logic objects they do not own: the note import window and the product
// search it opens. XmlForm lists the staged items in an editable grid, sends its buttons to
// TFrmXml and installs the callbacks through which that logic opens further windows. Its
// applyState rebuilds the CFOP list from the datasets, and readState writes the chosen code back.
// PesquisaProdutoForm sends typing, title clicks and linking to TfrmPesquisaProduto and closes as
// accepted only when the logic agrees to the link.
const QString kDinheiro = QStringLiteral("#,##0.00");
constexpr int kLarguras[] = {4, 30, 11, 6, 6, 6, 8, 9, 9, 6}; // per cent of the grid's width

// The staged items: red when the link looks wrong, blue when linked.
class ItensModel : public ui::DatasetModel {
public:
    using ui::DatasetModel::DatasetModel;
    // Only the text colour is decided here; other roles, and rows that match neither rule, fall
    // through to the base model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid()) {
            const auto valor = [&](const char *campo) {
                const int c = columnOf(QString::fromLatin1(campo));
                // The parameter hides the model's index() method, hence this->. A missing column
                // gives an empty value, which reads as "" or 0 and so matches neither colour rule.
                return c < 0 ? QVariant() : ui::DatasetModel::data(this->index(index.row(), c), Qt::EditRole);
            };
            // Checked before the link, so an item with CHECAR "S" and ID_PRODUTO_LOC 15 is red,
            // not blue.
            if (valor("CHECAR").toString() == QLatin1String("S"))
                return QColor(Qt::red);
            if (valor("ID_PRODUTO_LOC").toInt() > 0)
                return QColor(Qt::blue);
        }
        return ui::DatasetModel::data(index, role);
    }
};

} // namespace

XmlForm::XmlForm(purchase::TFrmXml &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmXml"));
    setWindowTitle(QStringLiteral("Importar XML"));
    m_itens = std::make_unique<ui::DataSource>(logica.dados().QryXmlDetail);
    auto *raiz = new QVBoxLayout(this);

    auto *cabecalho = new QHBoxLayout;
    lblNota = new QLabel(this);
    cabecalho->addWidget(lblNota, 1);
    cabecalho->addWidget(new QLabel(QStringLiteral("CFOP de Entrada:"), this));
    cbCfop = new QComboBox(this);
    cbCfop->setObjectName(QStringLiteral("cbCfop"));
    cbCfop->setMinimumWidth(260);
    cabecalho->addWidget(cbCfop);
    raiz->addLayout(cabecalho);

    grdItens = new ui::Grid(this);
    grdItens->setObjectName(QStringLiteral("cxGrid1"));
    grdItens->setDatasetModel(new ItensModel(*m_itens, this));
    // Editing is switched on in the model and in the grid alike.
    grdItens->datasetModel()->setReadOnly(false);
    grdItens->setReadOnly(false);
    // The order must match kLarguras, which is applied by position. The pixel widths given here
    // last only until larguras runs, when the window is shown or resized.
    grdItens->setColumns({ui::GridColumn(QStringLiteral("ID_PRODUTO_LOC"), QStringLiteral("Cód."), 50, false, true),
                          ui::GridColumn(QStringLiteral("DESCRICAO_LOCAL"), QStringLiteral("Descrição"), 300),
                          ui::GridColumn(QStringLiteral("CODBARRA"), QStringLiteral("Cód. Barras"), 110, false, true),
                          ui::GridColumn(QStringLiteral("UND_E"), QStringLiteral("Und. E"), 60, false, true),
                          ui::GridColumn(QStringLiteral("UND_S"), QStringLiteral("Und. S"), 60),
                          ui::GridColumn(QStringLiteral("FK_GRUPO"), QStringLiteral("Grupo"), 60),
                          ui::GridColumn(QStringLiteral("EMBALAGEM"), QStringLiteral("Embalagem"), 80, false, true, kDinheiro),
                          ui::GridColumn(QStringLiteral("QUANT_S"), QStringLiteral("Qtd. p/ Emb."), 90, false, false, kDinheiro),
                          ui::GridColumn(QStringLiteral("PRECO_S"), QStringLiteral("Preço Unit."), 90, false, true,
                                         QStringLiteral("#,##0.0000")),
                          ui::GridColumn(QStringLiteral("CFOP"), QStringLiteral("CFOP"), 60)});
    connect(grdItens, &QAbstractItemView::doubleClicked, this, [this] { executaHandler([this] { m_logica.FormDblClick(); }); });
    raiz->addWidget(grdItens, 1);

    auto *botoes = new QHBoxLayout;
    cxImportar = botao(QStringLiteral("Buscar XML"), [this] { m_logica.cxImportarClick(); });
    btnMais = botao(QStringLiteral("+"), [this] { m_logica.Button1Click(); });
    btnLoc = botao(QStringLiteral("Pesquisar"), [this] { m_logica.btnLocClick(); });
    btnCadastrar = botao(QStringLiteral("Cadastrar"), [this] { m_logica.btnCadastrarClick(); });
    btnCadastrarTodos = botao(QStringLiteral("Cadastrar Todos"), [this] { m_logica.btnCadastrarTodosClick(); });
    btnDesvincular = botao(QStringLiteral("Desvincular"), [this] { m_logica.btnDesvincularClick(); });
    btnDesvincularTodos = botao(QStringLiteral("Desv.Todos"), [this] { m_logica.btnDesvincularTodosClick(); });
    btnGrupo = botao(QStringLiteral("Grupo"), [this] { m_logica.btnGrupoClick(); });
    for (QPushButton *b : {cxImportar, btnMais, btnLoc, btnCadastrar, btnCadastrarTodos, btnDesvincular, btnDesvincularTodos, btnGrupo})
        botoes->addWidget(b);
    botoes->addStretch(1);
    // "Finalizar": the purchase written, its editor shown, then this screen closes.
    cxFinalizar = new QPushButton(QStringLiteral("Finalizar"), this);
    cxFinalizar->setObjectName(QStringLiteral("cxFinalizar"));
    // This button is not made with botao() because it has work to do after the handler: painting
    // is switched on again and the window may close.
    connect(cxFinalizar, &QPushButton::clicked, this, [this] {
        // Keeps the grid from repainting while the purchase is being written.
        grdItens->setUpdatesEnabled(false);
        int compra = 0;
        executaHandler([this, &compra] {
            if (!core::DMEstoque)
                throw base::Error(QStringLiteral("O serviço de estoque não foi iniciado."));
            compra = m_logica.cxFinalizarClick(*core::DMEstoque);
        });
        grdItens->setUpdatesEnabled(true);
        // compra gets a value only when cxFinalizarClick returns. If the stock service is missing
        // or the logic returns 0, it is still 0 and the window stays open with the note.
        if (compra > 0)
            accept();
    });
    botoes->addWidget(cxFinalizar);
    lblAguarde = new QLabel(QStringLiteral("Aguarde..."), this);
    lblAguarde->setVisible(false);
    botoes->addWidget(lblAguarde);
    raiz->addLayout(botoes);

    // The windows the buttons open.
    core::TDados &dados = logica.dados();
    // The callbacks that capture this are valid only while the window lives, so the logic must not
    // call them after it is gone. The search and grade dialogs live on the stack, and the logic
    // gets control back once they close.
    logica.mostraPesquisa = [this](purchase::TfrmPesquisaProduto &p) {
        PesquisaProdutoForm f(p, this);
        f.showModal();
    };
    logica.mostraGrade = [this](registry::TFrmGrade &g) {
        registryui::GradeForm f(g, this);
        f.showModal();
    };
    logica.mostraCadastro = [](registry::TFrmCadProduto &e) { registryui::CadProdutoForm::mostra(e); };
    logica.mostraGrupos = [&dados] { registryui::GrupoForm::executa(dados); };
    // Needs core::DMEstoque to be set when it runs; the Finalizar handler checks that before
    // calling the logic.
    logica.mostraEditor = [&dados](int compra) {
        CadCompraForm::executa(dados, *core::DMEstoque, purchase::TfrmCadCompra::Modo::Alterar, compra, ui::telas());
    };
    resize(1000, 600);
}

XmlForm::~XmlForm() = default;

// The connection stores a copy of acao, so callers can pass a temporary lambda. The caller places
// the button in a layout.
QPushButton *XmlForm::botao(const QString &texto, const std::function<void()> &acao)
{
    auto *b = new QPushButton(texto, this);
    connect(b, &QPushButton::clicked, this, [this, acao] { executaHandler(acao); });
    return b;
}

// Order matters here: JaLeuXml is set before FormShow, and carrega comes after FormShow, so what
// it loads is not touched by that start-up step. Both run before the window is shown modally.
void XmlForm::executa(core::TDados &dados, bool jaLeuXml, const std::function<void(purchase::TFrmXml &)> &carrega, ui::Telas &telas)
{
    purchase::TFrmXml logica(dados);
    logica.JaLeuXml = jaLeuXml;
    // Declared after logica, so the window is destroyed first and its reference stays valid
    // throughout.
    XmlForm form(logica, telas.dono());
    form.executaHandler([&] {
        logica.FormShow();
        if (carrega)
            carrega(logica);
    });
    telas.modal(form);
}

void XmlForm::readState()
{
    // With nothing selected the index is -1 and the header's CFOP is left alone. The item's data
    // is the bare code, without the description shown beside it.
    if (cbCfop->currentIndex() >= 0)
        m_logica.alteraCfop(cbCfop->currentData().toString());
}

void XmlForm::applyState()
{
    lblNota->setText(m_logica.resumoNota());
    db::Dataset &m = m_logica.dados().qryXmlMaster;
    // The code comes from the note's header, not from the combo, so the selection survives the
    // clear() below. It is empty when no note is staged.
    const QString cfop = m.active() && !m.isEmpty() ? m.fieldByName(QStringLiteral("CFOP")).asString() : QString();
    cbCfop->clear();
    db::Dataset &lista = m_logica.qryCFOP;
    if (lista.active())
        for (int r = 0; r < lista.recordCount(); ++r) {
            const QString codigo = lista.value(r, lista.fieldIndex(QStringLiteral("CODIGO"))).toString();
            cbCfop->addItem(codigo + QStringLiteral(" - ") + lista.value(r, lista.fieldIndex(QStringLiteral("DESCRICAO"))).toString(), codigo);
        }
    // A code that is not in the list is added on its own. If the note has 1102 and the list lacks
    // it, an entry "1102" is added and selected, so readState writes the same code back instead of
    // finding no selection.
    if (!cfop.isEmpty() && cbCfop->findData(cfop) < 0)
        cbCfop->addItem(cfop, cfop);
    // An empty code selects nothing, which makes readState skip its write.
    cbCfop->setCurrentIndex(cfop.isEmpty() ? -1 : cbCfop->findData(cfop));
    lblAguarde->setVisible(m_logica.aguarde);
    cxImportar->setEnabled(!m_logica.aguarde);
    cxFinalizar->setEnabled(m_logica.btnFinalizarHabilitado);
}

bool XmlForm::formKeyDown(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return ui::Form::formKeyDown(event);
}

void XmlForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // The constructor does not fill the controls, so this gives them their first state even when
    // the window is opened without executa.
    applyState();
    larguras();
}

void XmlForm::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    larguras();
}

// Widths follow the visible area, by position in kLarguras. The shares add up to 95 per cent,
// which leaves some room at the right. At 900 pixels the first column gets 900 * 4 / 100 = 36 and
// the second 270; fractions are cut off.
void XmlForm::larguras()
{
    const int largura = grdItens->viewport()->width();
    for (int c = 0; c < int(std::size(kLarguras)); ++c)
        grdItens->setColumnWidth(c, largura * kLarguras[c] / 100);
}

// --- Product search ---

PesquisaProdutoForm::PesquisaProdutoForm(purchase::TfrmPesquisaProduto &logica, QWidget *parent)
    : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmPesquisaProduto"));
    setWindowTitle(QStringLiteral("Pesquisa de Produtos"));
    // The grid's model reads qryProduto through this source, so moving the query's current record
    // in formKeyDown acts on the same data.
    m_fonte = std::make_unique<ui::DataSource>(logica.qryProduto);
    auto *raiz = new QVBoxLayout(this);
    lblBusca = new QLabel(this);
    raiz->addWidget(lblBusca);
    edtBusca = new QLineEdit(this);
    edtBusca->setObjectName(QStringLiteral("edtBusca"));
    edtBusca->setMaxLength(purchase::TfrmPesquisaProduto::kTamanhoBusca);
    raiz->addWidget(edtBusca);
    grdProdutos = new ui::Grid(this);
    grdProdutos->setObjectName(QStringLiteral("DBGrid1"));
    grdProdutos->setDatasetModel(new ui::DatasetModel(*m_fonte, this));
    grdProdutos->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Enter must not act as Tab in this grid, because formKeyDown uses it to link the product.
    ui::Form::setEnterAsTab(grdProdutos, false);
    raiz->addWidget(grdProdutos, 1);
    auto *botoes = new QHBoxLayout;
    auto *vincula = new QPushButton(ui::buttonCaption(QStringLiteral("F2"), QStringLiteral("Vincular")), this);
    auto *sair = new QPushButton(ui::buttonCaption(QStringLiteral("Esc"), QStringLiteral("Sair")), this);
    botoes->addStretch(1);
    botoes->addWidget(vincula);
    botoes->addWidget(sair);
    raiz->addLayout(botoes);
    connect(vincula, &QPushButton::clicked, this, [this] { vincular(); });
    connect(sair, &QPushButton::clicked, this, [this] {
        m_logica.btnSairClick();
        reject();
    });
    connect(grdProdutos, &QAbstractItemView::doubleClicked, this, [this] { vincular(); });
    connect(grdProdutos->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { executaHandler([&] { m_logica.ColunaClick(coluna); }); });
    // textEdited fires for the user's edits only, so the setText below does not start another
    // search.
    connect(edtBusca, &QLineEdit::textEdited, this, [this](const QString &t) {
        // The logic may change the text, and setText moves the cursor to the end. After typing at
        // position 3 of a text of 8, the cursor would jump to 8; restoring it lets the user go on
        // in the middle.
        const int cursor = edtBusca->cursorPosition();
        executaHandler([&] { m_logica.Pesquisa(t); });
        edtBusca->setText(m_logica.texto);
        edtBusca->setCursorPosition(cursor);
    });
    edtBusca->setText(m_logica.texto);
    // Runs after the signals are connected and the widgets exist, because the handler's work may
    // already need them.
    executaHandler([this] { m_logica.FormShow(); });
    edtBusca->setFocus();
    resize(640, 420);
}

PesquisaProdutoForm::~PesquisaProdutoForm() = default;

void PesquisaProdutoForm::applyState()
{
    lblBusca->setText(m_logica.captionBusca());
    // The titles come from the logic and can change with the search column, so the columns are set
    // again at each refresh. The numbers 0 to 2 are the same positions that ColunaClick receives.
    grdProdutos->setColumns({ui::GridColumn(QStringLiteral("CODIGO"), m_logica.tituloColuna(0), 80),
                             ui::GridColumn(QStringLiteral("CODBARRA"), m_logica.tituloColuna(1), 140),
                             ui::GridColumn(QStringLiteral("DESCRICAO"), m_logica.tituloColuna(2), 360)});
}

// Shared by the button, a double click, F2 and Enter. The dialog is accepted only if
// btnVincularClick returns true; otherwise it stays open for another choice.
void PesquisaProdutoForm::vincular()
{
    bool fecha = false;
    executaHandler([&] { fecha = m_logica.btnVincularClick(); });
    if (fecha)
        accept();
}

bool PesquisaProdutoForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is let through because the keypad's Enter carries it; other modifiers go to
    // the base class.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return ui::Form::formKeyDown(event);
    switch (event->key()) {
    case Qt::Key_Escape:
        // The logic is told before the dialog closes, in the same order as the "Sair" button.
        m_logica.btnSairClick();
        reject();
        return true;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        vincular();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // With the focus in the search box, the arrows move the query's record, so the user can
        // pick a product without leaving the text. Elsewhere they go to the base class.
        if (edtBusca->hasFocus()) {
            db::Dataset &d = m_logica.qryProduto;
            if (event->key() == Qt::Key_Up)
                d.prior();
            else
                d.next();
            return true;
        }
        break;
    default:
        break;
    }
    return ui::Form::formKeyDown(event);
}

} // namespace purchaseui
