// The sale screen's window: builds the pages over the logic's datasets, copies what the user
// types into the logic before each handler and shows the logic's fields after it.
#include "sale/ui/PDVForm.h"

#include "sale/DialogosPDV.h"
#include "sale/PDV.h"
#include "sale/TransfComanda.h"
#include "sale/ui/DialogosPDVForm.h"
#include "sale/ui/MesasForm.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "core/ui/SupervisorForm.h"
#include "registry/BuscaPreco.h"
#include "registry/CadProduto.h"
#include "registry/Grade.h"
#include "registry/Pesquisa.h"
#include "registry/ui/CadPessoaForm.h"
#include "registry/ui/CadPessoaRapidoForm.h"
#include "registry/ui/CadProdutoForm.h"
#include "registry/ui/ConsultasPessoasForm.h"
#include "registry/ui/SeletoresForm.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/FormatDecimal.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/EsmaecerFundo.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/FormMensagem.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Visual.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace saleui {

using sale::Pagina;

namespace {

// These arrays are indexed by page: 0 counter, 1 tables, 2 delivery, the same numbers as Pagina
// and the tab indexes. The names are more than labels: aplica finds the widget to focus by them,
// and formKeyDown passes the focused widget's name to the logic. The lookup is case sensitive, so
// the mixed spellings (edtQtdP, EdtQtdD) must be kept on both sides.
const char *const kProduto[] = {"EdtProdutoP", "edtProdutoR", "edtProdutoD"};
const char *const kQtd[] = {"edtQtdP", "edtQtdR", "EdtQtdD"};
const char *const kPreco[] = {"edtPrecoP", "edtPrecoR", "EdtPrecoD"};
const char *const kTotal[] = {"lblTotalP", "lblTotalR", "lblTotalD"};
const char *const kItens[] = {"DBGridP", "DBGridR", "DBGridD"};
const char *const kBusca[] = {"DBGridBuscaP", "DBGridBuscaR", "DBGridBuscaD"};
const char *const kPaineis[] = {"PanelPDV", "pnRestaurante", "pnDelivery"};
const char *const kAbas[] = {"TabPDV", "tabRestaurante", "tabDelivery"};

// The key labels below the pages, in their order.
const std::pair<const char *, const char *> kLabels[] = {
    {"btnCaixa", "F2 | Fechar Caixa"},        {"btnVendedor", "F3 - Vendedor"},         {"btnAvancada", "F4 - Busca Avançada"},
    {"btnImportar", "F5 Importar"},
    {"btnCancVenda", "F6 Cancelar Venda"},    {"btnFinaliza", "F7 Concluir venda"},     {"btnResumo", "F8 Resumo Caixa"},
    {"btnSangria", "F9 Sangria"},             {"BtnSuprimento", "F10 Suprimento"},      {"btnRemoveProduto", "F11 - Remover Item"},
    {"btnDelItem", "DEL - Deleta Item"},      {"btnDesconto", "Ctrl+D - Desconto"},     {"btnGaveta", "Ctrl+A - Abrir Gaveta"},
    {"btnReceber", "Ctrl+R - Receber"},       {"btnBuscaPreco", "Ctrl+L - Busca Preço"}, {"btnTef", "Ctrl+T - TEF"},
    {"btnClientes", "Ctrl+C - Clientes"},     {"btnImprimirPedidos", "Ctrl+S - Imprimir Pedido"},
    {"btnImprimeItem", "Ctrl+E - Imprimir Item"}, {"btnAbrirMesa", "Ctrl+N - Abrir Mesa"},
    {"btnTransferirMesa", "Ctrl+B - Transferir Mesa"}, {"btnAtualizaMesa", "Ctrl+M - Atualiza Mesas"},
};

// The literals hold accented letters, so they are decoded as UTF-8.
QString s(const char *t) { return QString::fromUtf8(t); }

QLineEdit *campo(QWidget *pai, const char *nome, const QString &texto)
{
    auto *e = new QLineEdit(texto, pai);
    e->setObjectName(s(nome));
    QFont f = e->font();
    f.setPointSize(16);
    e->setFont(f);
    return e;
}

} // namespace

// The model belongs to `pai` and not to the grid, so it lives as long as the page. The grid is
// read-only and selects whole rows; changes reach it through the dataset of `fonte`.
ui::Grid *grade(ui::DataSource &fonte, QWidget *pai, const char *nome, const QVector<ui::GridColumn> &colunas)
{
    auto *g = new ui::Grid(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setDatasetModel(new ui::DatasetModel(fonte, pai));
    g->setColumns(colunas);
    g->setReadOnly(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui::Form::setEnterAsTab(g, false);
    return g;
}

// The order matters: the data sources come first because montaPagina binds grids to them by index,
// then the pages and labels, then the window callbacks. repinta is set last, since aplica touches
// widgets of all three pages. Nothing is painted from the logic here; showEvent does that the
// first time.
PDVForm::PDVForm(sale::TFrmPDV &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmPDV"));
    setWindowTitle(QStringLiteral("PDV"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setEnterAsTab(false);
    // The position in this list is the index used with m_fontes in montaPagina: 0 sale items, 1
    // product search, 2 the sale, 3 tables, 5 the search by phone. Reordering it would bind grids
    // to the wrong dataset without a compile error.
    for (db::Dataset *d : std::initializer_list<db::Dataset *>{&logica.qryItem, &logica.qryPesqProd, &logica.qryVenda,
                                                               &logica.dados().qryMesas, &logica.qryCliente, &logica.qryFone})
        m_fontes.push_back(std::make_unique<ui::DataSource>(*d));

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    // Top bar: the cash status, minimise and close.
    auto *topo = new QHBoxLayout;
    btnOpcoes = new QPushButton(QStringLiteral("F1 - Opções"), this);
    btnOpcoes->setObjectName(QStringLiteral("btnOpcoes"));
    lbl_StatusCaixa = new QLabel(this);
    lbl_StatusCaixa->setObjectName(QStringLiteral("lbl_StatusCaixa"));
    QFont forte = lbl_StatusCaixa->font();
    forte.setPointSize(14);
    forte.setBold(true);
    lbl_StatusCaixa->setFont(forte);
    lblOcioso = new QLabel(this);
    lblOcioso->setObjectName(QStringLiteral("lblOcioso"));
    btnCadProduto = new QPushButton(QStringLiteral("Cad. Produto"), this);
    btnCadProduto->setObjectName(QStringLiteral("btnCadProduto"));
    btnMinimizar = new QPushButton(QStringLiteral("_"), this);
    btnMinimizar->setObjectName(QStringLiteral("btnMinimizar"));
    btnFechar = new QPushButton(QStringLiteral("X"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    topo->addWidget(btnOpcoes);
    topo->addWidget(btnCadProduto);
    topo->addStretch();
    topo->addWidget(lblOcioso);
    topo->addWidget(lbl_StatusCaixa);
    topo->addStretch();
    topo->addWidget(btnMinimizar);
    topo->addWidget(btnFechar);
    raiz->addLayout(topo);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl1"));
    // Tabs are added in the order of Pagina, because tab indexes are cast to it and back.
    PageControl->addTab(montaPagina(0, QStringLiteral("PDV")), QStringLiteral("PDV"));
    PageControl->addTab(montaPagina(1, QStringLiteral("Mesas")), QStringLiteral("Mesas"));
    PageControl->addTab(montaPagina(2, QStringLiteral("Delivery")), QStringLiteral("Delivery"));
    raiz->addWidget(PageControl, 1);
    raiz->addWidget(montaLabels());

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 4; ++i) {
        paineisStatus[size_t(i)] = new QLabel(status);
        paineisStatus[size_t(i)]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // The first three panels share the spare width; the fourth, the clock, takes just what its
        // text needs.
        status->addWidget(paineisStatus[size_t(i)], i == 3 ? 0 : 1);
    }
    raiz->addWidget(status);

    // The clock is only set up here; showEvent starts it.
    m_relogio = new QTimer(this);
    m_relogio->setInterval(1000);
    connect(m_relogio, &QTimer::timeout, this, [this] {
        paineisStatus[3]->setText(QStringLiteral("Data/Hora :") +
                                  base::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), base::Clock::now()));
    });
    m_inatividade = new QTimer(this);
    m_inatividade->setObjectName(QStringLiteral("TimerInatividade"));
    m_inatividade->setInterval(1000);
    // The timer is stopped before the handler runs, so a handler that opens a dialog, with its own
    // event loop, is not entered again a second later. aplica starts it again if the logic still
    // has timerInatividade set.
    connect(m_inatividade, &QTimer::timeout, this, [this] {
        m_inatividade->stop();
        m_logica.TimerInatividadeTimer();
        aplica();
    });
    connect(btnOpcoes, &QPushButton::clicked, this, [this] { mostraOpcoes(); });
    // close() goes through closeEvent, where the logic can still refuse unless it has already set
    // `fechar`.
    connect(btnFechar, &QPushButton::clicked, this, [this] {
        m_logica.btnFecharClick();
        close();
    });
    connect(btnMinimizar, &QPushButton::clicked, this, [this] { showMinimized(); });
    connect(btnCadProduto, &QPushButton::clicked, this, [this] {
        leCampos();
        m_logica.btnCadProdutoClick();
    });
    // Connected after the tabs were added, so the signal sent for the first tab does not reach the
    // logic. The guard ignores changes made by aplicaCampos itself and a change to the page the
    // logic already holds; without it, showing the logic's page would run mudaPagina again.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) {
        if (m_aplicando || i == int(m_logica.paginaAtiva))
            return;
        leCampos();
        m_logica.mudaPagina(Pagina(i));
    });
    instalaJanelas();
    m_logica.repinta = [this] { aplica(); };
}

// The logic outlives the window (executa declares it first), so a later repinta call would run on
// a destroyed form.
PDVForm::~PDVForm()
{
    m_logica.repinta = nullptr;
}

// Builds page `i` with the parts common to the three, then the part of its own: tiles and a note
// for tables, customer and notes for delivery, the sale total for the counter. The product box is
// made before the others because the total label and the phone box copy its font.
QWidget *PDVForm::montaPagina(int i, const QString &caption)
{
    auto *aba = new QWidget(this);
    aba->setObjectName(s(kAbas[i]));
    aba->setWindowTitle(caption);
    abas[size_t(i)] = aba;
    auto *layout = new QVBoxLayout(aba);
    auto *painel = new QWidget(aba);
    painel->setObjectName(s(kPaineis[i]));
    paineis[size_t(i)] = painel;
    // The filter sees the panel's resizes, on which eventFilter cuts the rounded corners again.
    painel->installEventFilter(this);
    auto *entrada = new QGridLayout(painel);
    entrada->addWidget(new QLabel(QStringLiteral("Produto"), painel), 0, 0, 1, 4);
    edtProduto[size_t(i)] = campo(painel, kProduto[i], {});
    entrada->addWidget(edtProduto[size_t(i)], 1, 0, 1, 4);
    entrada->addWidget(new QLabel(QStringLiteral("Quantidade"), painel), 2, 0);
    entrada->addWidget(new QLabel(QStringLiteral("Preço"), painel), 2, 1);
    entrada->addWidget(new QLabel(QStringLiteral("Total Item"), painel), 2, 2);
    edtQtd[size_t(i)] = campo(painel, kQtd[i], QStringLiteral("1"));
    edtPreco[size_t(i)] = campo(painel, kPreco[i], QStringLiteral("0,00"));
    lblTotal[size_t(i)] = new QLabel(QStringLiteral("0,00"), painel);
    lblTotal[size_t(i)]->setObjectName(s(kTotal[i]));
    lblTotal[size_t(i)]->setFont(edtProduto[size_t(i)]->font());
    entrada->addWidget(edtQtd[size_t(i)], 3, 0);
    entrada->addWidget(edtPreco[size_t(i)], 3, 1);
    entrada->addWidget(lblTotal[size_t(i)], 3, 2);
    // The focus changes of these boxes drive the logic: entering or leaving the quantity, leaving
    // the price.
    for (QWidget *w : {static_cast<QWidget *>(edtProduto[size_t(i)]), static_cast<QWidget *>(edtQtd[size_t(i)]),
                       static_cast<QWidget *>(edtPreco[size_t(i)])})
        w->installEventFilter(this);
    // textEdited is sent for the user's typing and not for setText, so aplicaCampos can rewrite
    // the box without starting another search.
    connect(edtProduto[size_t(i)], &QLineEdit::textEdited, this, [this](const QString &t) {
        leCampos();
        m_logica.EdtProdutoPChange(t);
    });
    const QString dinheiro = QStringLiteral("#,##0.00");
    // The three pages show the same item dataset, each through a model of its own, so a change of
    // current sale shows on whichever page is open.
    DBGrid[size_t(i)] = grade(*m_fontes[0], aba, kItens[i],
                              {ui::GridColumn(QStringLiteral("ITEM"), QStringLiteral("Item"), 50),
                               ui::GridColumn(QStringLiteral("DESCRICAO_SL"), QStringLiteral("Descrição"), 360),
                               ui::GridColumn(QStringLiteral("QTD"), QStringLiteral("Qtd"), 80, false, true, QStringLiteral("#,##0.000")),
                               ui::GridColumn(QStringLiteral("PRECO"), QStringLiteral("Preço"), 90, false, true, dinheiro),
                               ui::GridColumn(QStringLiteral("VALOR_ITEM"), QStringLiteral("Total"), 100, false, true, dinheiro)});
    if (i != 1) // the counter's and delivery's items open their product's registration
        connect(DBGrid[size_t(i)], &QAbstractItemView::doubleClicked, this, [this] { editaProdutoDoItem(); });
    QVector<ui::GridColumn> busca;
    // The code column shows the bar code at the counter and the internal CODIGO on the other two
    // pages, under the same heading.
    busca << ui::GridColumn(i == 0 ? QStringLiteral("CODBARRA") : QStringLiteral("CODIGO"), QStringLiteral("Código"), 120)
          << ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320)
          << ui::GridColumn(QStringLiteral("VIRTUAL_PRECO"), QStringLiteral("Preço"), 90, false, true, QStringLiteral("#,##0.00"))
          << ui::GridColumn(QStringLiteral("QTD_ATUAL"), QStringLiteral("Estoque"), 80, false, true, QStringLiteral("#,##0.000"))
          << ui::GridColumn(QStringLiteral("UNIDADE"), QStringLiteral("Und"), 50);
    if (i != 1)
        busca << ui::GridColumn(QStringLiteral("LOCALIZACAO"), QStringLiteral("Local"), 90)
              << ui::GridColumn(QStringLiteral("QTD_FISCAL"), QStringLiteral("Est.Fiscal"), 80, false, true, QStringLiteral("#,##0.000"));
    DBGridBusca[size_t(i)] = grade(*m_fontes[1], aba, kBusca[i], busca);
    // The search grid starts hidden; aplicaCampos shows it when the page's buscaVisivel is set.
    DBGridBusca[size_t(i)]->hide();
    connect(DBGridBusca[size_t(i)], &QAbstractItemView::doubleClicked, this, [this] {
        leCampos();
        m_logica.DBGridBuscaPDblClick();
    });
    auto *corpo = new QHBoxLayout;
    auto *itens = new QVBoxLayout;
    itens->addWidget(painel);
    itens->addWidget(DBGridBusca[size_t(i)], 1);
    if (i == 2) {
        // The order's items, and beside them the order's own notes for the courier and the kitchen.
        pgcDelivery = new QTabWidget(aba);
        pgcDelivery->setObjectName(QStringLiteral("pgcDelivery"));
        pgcDelivery->addTab(DBGrid[2], QStringLiteral("Itens"));
        DBMemoObs = new ui::Memo(pgcDelivery);
        DBMemoObs->setObjectName(QStringLiteral("DBMemoObs"));
        DBMemoObs->setMaxLength(580);
        // The memo is bound straight to the OBSERVACOES field of the sale, so its text does not
        // pass through leCampos and aplicaCampos like that of the other boxes.
        ui::bindField(*m_fontes[2], QStringLiteral("OBSERVACOES"), DBMemoObs);
        pgcDelivery->addTab(DBMemoObs, QStringLiteral("Observações"));
        itens->addWidget(pgcDelivery, 2);
    } else {
        itens->addWidget(DBGrid[size_t(i)], 2);
    }
    if (i == 1) {
        DBCtrlGrid1 = new GradeMesas(*m_fontes[3], aba);
        DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
        corpo->addWidget(DBCtrlGrid1);
        // Qt sends clicked before doubleClicked, so a double click reaches mesaClicada first with
        // `duplo` false and then with `duplo` true. The first pass has already run its handler
        // when the second one begins.
        connect(DBCtrlGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { mesaClicada(i, false); });
        connect(DBCtrlGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) { mesaClicada(i, true); });
        edtOBSR = campo(painel, "edtOBSR", {});
        edtOBSR->installEventFilter(this);
        entrada->addWidget(new QLabel(QStringLiteral("Observação"), painel), 4, 0, 1, 4);
        entrada->addWidget(edtOBSR, 5, 0, 1, 4);
        lblGeral = new QLabel(QStringLiteral("0,00"), aba);
        lblGeral->setObjectName(QStringLiteral("lblGeral"));
        itens->addWidget(lblGeral);
    } else if (i == 2) {
        auto *cliente = new QVBoxLayout;
        // The mobile number without area code: nine digits, stored without the mask's literals.
        edtFone = new ui::Edit(aba);
        edtFone->setObjectName(QStringLiteral("edtFone"));
        edtFone->setFont(edtProduto[2]->font());
        // A number shown as 1 2345-6789 is held as 123456789. The '_' stands for a place not yet
        // filled, and the validator admits it so that a half-typed number can stay in the box.
        edtFone->setEditMask(QStringLiteral("# ####-####;0;_"));
        // The mask's '#' places would also take a sign: a phone number holds digits only.
        edtFone->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\d_] [\\d_]{4}-[\\d_]{4}")), edtFone));
        cliente->addWidget(new QLabel(QStringLiteral("Celular sem DDD"), aba));
        cliente->addWidget(edtFone);
        edtFone->installEventFilter(this);
        // As with the product box, only typing starts the customer search; the number written back
        // by aplicaCampos does not.
        connect(edtFone, &QLineEdit::textEdited, this, [this] {
            leCampos();
            m_logica.edtFoneChange();
        });
        DBGridClie = grade(*m_fontes[5], aba, "DBGridClie",
                           {ui::GridColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 55),
                            ui::GridColumn(QStringLiteral("FANTASIA"), QStringLiteral("Nome"), 140),
                            ui::GridColumn(QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), 120),
                            ui::GridColumn(QStringLiteral("NUMERO"), QStringLiteral("Numero"), 50),
                            ui::GridColumn(QStringLiteral("CELULAR1"), QStringLiteral("Celular"), 90)});
        lblCliente = new QLabel(aba);
        lblCliente->setObjectName(QStringLiteral("lblCliente"));
        lblEndereco = new QLabel(aba);
        lblEndereco->setObjectName(QStringLiteral("pnlEndereco"));
        lblEndereco->setWordWrap(true);
        // The customer under the number; the search's grid below them while a number is typed.
        cliente->addWidget(lblCliente);
        cliente->addWidget(lblEndereco);
        cliente->addWidget(DBGridClie, 1);
        cliente->addStretch();
        // The column widths above add up to 455, so this minimum leaves room for all five.
        DBGridClie->setMinimumWidth(460);
        corpo->addLayout(cliente);
        edtObsD = campo(painel, "edtObsD", {});
        edtObsD->installEventFilter(this);
        entrada->addWidget(new QLabel(QStringLiteral("Observação"), painel), 4, 0, 1, 4);
        entrada->addWidget(edtObsD, 5, 0, 1, 4);
        lblGeralD = new QLabel(QStringLiteral("0,00"), aba);
        lblGeralD->setObjectName(QStringLiteral("lblGeralD"));
        itens->addWidget(lblGeralD);
    } else {
        // The sale total sits in the entry panel beside the quantity and the price, and exists on
        // the counter's page alone.
        DBText1 = new QLabel(QStringLiteral("0,00"), painel);
        DBText1->setObjectName(QStringLiteral("DBText1"));
        QFont f = DBText1->font();
        f.setPointSize(28);
        f.setBold(true);
        DBText1->setFont(f);
        entrada->addWidget(new QLabel(QStringLiteral("Total da Venda"), painel), 2, 3);
        entrada->addWidget(DBText1, 3, 3);
    }
    // The items column has the stretch, so it takes the width that the tiles or the customer
    // leave.
    corpo->addLayout(itens, 1);
    layout->addLayout(corpo);
    return aba;
}

// These are plain labels: they show which keys exist and whether they apply now, and take no
// clicks. They are stored in `labels` by name, which is the key the logic uses in its maps
// `visivel` and `habilitado`.
QWidget *PDVForm::montaLabels()
{
    auto *barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("pnlAtalhos"));
    auto *grade = new QGridLayout(barra);
    grade->setContentsMargins(0, 0, 0, 0);
    int n = 0;
    for (const auto &[nome, texto] : kLabels) {
        auto *l = new QLabel(s(texto), barra);
        l->setObjectName(s(nome));
        l->setFrameShape(QFrame::StyledPanel);
        labels.insert(s(nome), l);
        // Seven labels to a row: the tenth, btnRemoveProduto, has n = 9 and lands in row 1, column
        // 2. The 22 labels fill three rows and put one in a fourth.
        grade->addWidget(l, n / 7, n % 7);
        ++n;
    }
    return barra;
}

// Opens the registration of the current item's product. The product search is read again
// afterwards, if it is open, because the description or price it lists may just have been edited.
void PDVForm::editaProdutoDoItem()
{
    db::Query &itens = m_logica.qryItem;
    if (!itens.active() || itens.isEmpty())
        return;
    registry::TFrmCadProduto cadastro(m_logica.dados());
    cadastro.abre(itens.fieldByName(QStringLiteral("ID_PRODUTO")).asInteger());
    registryui::CadProdutoForm::mostra(cadastro);
    if (m_logica.qryPesqProd.active())
        m_logica.qryPesqProd.refresh();
    aplica();
}

// Gives the logic the functions through which it opens windows, so the logic itself names no
// widget. The lambdas keep `this` and a reference to the data module, which must both outlive
// their use. Most follow one pattern: a logic object on the stack, a form over it, showModal, and
// the answer read from the logic object once the form has closed.
void PDVForm::instalaJanelas()
{
    core::TDados &dados = m_logica.dados();
    m_logica.FormMensagem = [](const QString &m) { ui::TFormMensagem::MostrarMensagem(m); };
    m_logica.escolheGrade = [this, &dados](int produto) {
        registry::TFrmGrade logica(dados);
        logica.abre(produto);
        registryui::GradeForm janela(logica, this);
        janela.showModal();
        return logica.idGrade;
    };
    m_logica.pedeSerial = [this] { return pedeSerial(this); };
    m_logica.loginOperador = [this, &dados] { return coreui::SupervisorForm::loginOperador(dados, this); };
    m_logica.pedeSupervisor = [this, &dados](const QString &acao) {
        return coreui::SupervisorForm::pedeSupervisor(dados, acao, true, this);
    };
    m_logica.escolheVendedor = [this, &dados](int atual, const QString &nome) -> std::optional<std::pair<int, QString>> {
        // The locals start with the current seller and are handed to the dialog. A pair is
        // returned in every case, so the caller sees whatever they hold afterwards and not an
        // empty optional.
        int codigo = atual;
        QString escolhido = nome;
        registryui::ConsNomeForm::vendedor(dados, codigo, escolhido, this);
        return std::make_pair(codigo, escolhido);
    };
    m_logica.pesquisaAvancada = [this, &dados] {
        registry::TfrmPesquisa logica(dados);
        registryui::PesquisaForm janela(logica, this);
        janela.showModal();
        return logica.vCodigo;
    };
    m_logica.cadastraProduto = [this, &dados] {
        registry::TFrmCadProduto cadastro(dados);
        // The logic fills in the new product before the window opens, so the form shows it already
        // prepared.
        m_logica.NovoProduto(cadastro);
        registryui::CadProdutoForm::mostra(cadastro);
    };
    m_logica.cadastroRapido = [this, &dados](int codigo) { registryui::CadPessoaRapidoForm::executa(dados, codigo, this); };
    m_logica.cadastroPessoa = [this, &dados] {
        db::Query &pessoas = dados.qryPessoas;
        // The people query is opened for this company only if it is still closed. The append must
        // follow the opening and precede executa, so that the registration starts on a new row.
        if (!pessoas.active()) {
            pessoas.paramByName(QStringLiteral("id")).setAsInteger(dados.idEmpresa);
            pessoas.open();
        }
        pessoas.append();
        registryui::CadPessoaForm::executa(dados, this);
    };
    m_logica.transfereMesa = [this] {
        sale::TfrmTransfComanda logica(m_logica);
        TransfComandaForm janela(logica, this);
        janela.showModal();
    };
    // The closing screen over the dimming backdrop on a cashier terminal.
    m_logica.fechamento = [](sale::PassagemFechamento &passagem) {
        // The closing screen is a function registered elsewhere and may be empty. It is checked
        // before the backdrop is shown, so this error cannot leave the screen dimmed.
        const sale::TelaFechamento &tela = sale::janelasDaVenda().fechamento;
        if (!tela)
            throw base::Error(QStringLiteral("A tela de fechamento da venda não está disponível."));
        if (passagem.terminalCaixa)
            ui::Tform_esmaecer_fundo::mostra();
        // The backdrop must go away on failure too, or it would stay over the sale screen; the
        // error is then passed on to the caller. Hiding is asked for even when terminalCaixa was
        // false and nothing was shown.
        try {
            tela(passagem);
        } catch (...) {
            ui::Tform_esmaecer_fundo::esconde();
            throw;
        }
        ui::Tform_esmaecer_fundo::esconde();
    };
    // The small dialogs of the sale screen.
    m_logica.pedePreco = [this](const QString &produto, const QString &preco) { return DesconhecidoForm::pede(produto, preco, this); };
    m_logica.menuImportacao = [this] {
        ImportarPDVForm janela(m_logica, this);
        janela.showModal();
    };
    m_logica.removeProduto = [this] {
        sale::TFrmRemoveProduto logica(m_logica);
        RemoveProdutoForm janela(logica, this);
        janela.showModal();
    };
    m_logica.reimprimeNFCe = [this, &dados] {
        sale::TfrmReimprimir logica(dados);
        ReimprimirForm janela(logica, this);
        janela.showModal();
    };
    // The price check of the product registration.
    m_logica.teclas.insert(QStringLiteral("Ctrl+L"), [this, &dados] {
        registry::TFrmBuscaPreco logica(dados);
        registryui::BuscaPrecoForm janela(logica, this);
        janela.showModal();
    });
}

// Handles both kinds of click on a tile. The dataset is moved to the clicked table before the
// logic runs, because the handlers take no table as an argument.
void PDVForm::mesaClicada(const QModelIndex &indice, bool duplo)
{
    if (!indice.isValid())
        return;
    leCampos();
    db::Query &mesas = m_logica.dados().qryMesas;
    // Record numbers start at 1 and view rows at 0: the tile in row 6 is record 7.
    if (mesas.active() && !mesas.isEmpty())
        mesas.setRecNo(indice.row() + 1);
    const bool livre = mesas.fieldByName(QStringLiteral("SITUACAO")).asString() != QLatin1String("O");
    if (duplo && livre)
        m_logica.btnAbrirMesaClick(false);
    else
        m_logica.ImgOcupadoClick();
    aplica();
}

// Copies the boxes of all three pages into the logic, the opposite direction of aplicaCampos. It
// has to run before a logic handler, since the aplica that follows writes the logic's fields back
// and would otherwise undo what the user has just typed. The counter has no note, so `obs` is read
// for pages 1 and 2; the phone is taken without the mask's separators.
void PDVForm::leCampos()
{
    for (int i = 0; i < 3; ++i) {
        sale::CamposPagina &p = m_logica.paginas[size_t(i)];
        p.produto = edtProduto[size_t(i)]->text();
        p.qtd = edtQtd[size_t(i)]->text();
        p.preco = edtPreco[size_t(i)]->text();
    }
    m_logica.paginas[1].obs = edtOBSR->text();
    m_logica.paginas[2].obs = edtObsD->text();
    m_logica.paginas[2].fone = edtFone->fieldValue().toString();
}

// Shows the logic's state and then gives the focus to the widget the logic named in `foco`. Event
// handlers call it after the logic has run, and the logic calls it through repinta.
void PDVForm::aplica()
{
    // A handler run by a focus change made here asks again: its fields are shown on the next turn.
    if (m_aplicando) {
        m_repintar = true;
        return;
    }
    m_aplicando = true;
    // Setting the focus can run a logic handler through eventFilter, and that handler may ask for
    // a repaint or name another widget. For example, a `foco` of edtQtdP runs edtQtdPEnter in the
    // first round; if that calls repinta, a second round shows the result, and the loop ends once
    // a round asks for nothing more. The limit of 8 stops two handlers that keep sending the focus
    // to each other.
    for (int volta = 0; volta < 8; ++volta) {
        m_repintar = false;
        aplicaCampos();
        if (!m_logica.foco.isEmpty()) {
            const QString nome = m_logica.foco;
            // Cleared before setFocus, because the focus change may put a new name in `foco` that
            // clearing afterwards would lose.
            m_logica.foco.clear();
            // A name that matches no widget, or a disabled one, is dropped and the focus stays
            // where it is.
            if (auto *w = findChild<QWidget *>(nome); w && w->isEnabled())
                w->setFocus();
        }
        if (!m_repintar && m_logica.foco.isEmpty())
            break;
    }
    m_aplicando = false;
    // Closing waits for the next turn of the event loop, because aplica is often called from
    // inside a key, focus or timer handler of this same window.
    if (m_logica.fechar)
        QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
}

// Writes the logic's fields into the widgets and runs no handler of its own. It is called from
// aplica with m_aplicando set, which keeps the tab change below from being taken for the user's.
void PDVForm::aplicaCampos()
{
    setWindowTitle(m_logica.Caption);
    for (int i = 0; i < 3; ++i) {
        const sale::CamposPagina &p = m_logica.paginas[size_t(i)];
        edtProduto[size_t(i)]->setText(p.produto);
        edtQtd[size_t(i)]->setText(p.qtd);
        edtQtd[size_t(i)]->setReadOnly(p.qtdSomenteLeitura);
        edtPreco[size_t(i)]->setText(p.preco);
        edtPreco[size_t(i)]->setReadOnly(p.precoSomenteLeitura);
        lblTotal[size_t(i)]->setText(p.total);
        paineis[size_t(i)]->setEnabled(p.painelHabilitado);
        DBGridBusca[size_t(i)]->setVisible(p.buscaVisivel);
        // The active page keeps its tab even when abaVisivel is false, because hiding the current
        // tab would make Qt switch to another page.
        PageControl->setTabVisible(i, p.abaVisivel || i == int(m_logica.paginaAtiva));
    }
    edtOBSR->setText(m_logica.paginas[1].obs);
    edtObsD->setText(m_logica.paginas[2].obs);
    if (edtFone->fieldValue().toString() != m_logica.paginas[2].fone) // rewriting would move the cursor
        edtFone->setFieldValue(m_logica.paginas[2].fone);
    // Typing in the notes edits the loaded order; without one there is nothing to write them on.
    DBMemoObs->setEnabled(m_logica.vendaAtual() > 0 && m_logica.paginas[2].painelHabilitado);
    lblCliente->setText(m_logica.lblCliente);
    lblEndereco->setText(m_logica.lblEndereco);
    // The counter alone shows no tab strip.
    PageControl->tabBar()->setVisible(m_logica.paginas[0].abaVisivel || m_logica.paginas[1].abaVisivel ||
                                      m_logica.paginas[2].abaVisivel);
    PageControl->setCurrentIndex(int(m_logica.paginaAtiva));
    // The view's columns follow the query's order: the fiscal stock is found by its field.
    ui::GridProxy *proxy = DBGridBusca[0]->proxy();
    for (int c = 0; c < proxy->columnCount(); ++c)
        if (const ui::GridColumn *coluna = proxy->columnAt(c); coluna && coluna->field == QLatin1String("QTD_FISCAL"))
            DBGridBusca[0]->setColumnHidden(c, !m_logica.colunaEstFiscalVisivel);
    for (auto it = labels.begin(); it != labels.end(); ++it) {
        // A label the logic has not mentioned in its maps is shown and enabled.
        it.value()->setVisible(m_logica.visivel.value(it.key(), true));
        it.value()->setEnabled(m_logica.habilitado.value(it.key(), true));
    }
    // The cash label's text comes from the logic and replaces the one given in kLabels.
    labels.value(QStringLiteral("btnCaixa"))->setText(m_logica.btnCaixaCaption);
    DBGridClie->setVisible(m_logica.visivel.value(QStringLiteral("DBGridClie"), true));
    lbl_StatusCaixa->setText(m_logica.lbl_StatusCaixa);
    lblOcioso->setVisible(m_logica.lblOciosoVisivel);
    lblOcioso->setText(m_logica.lblOcioso);
    // A running timer is left alone: start() would begin the second anew, and frequent repaints
    // could then keep it from firing. It is not started once the window is due to close.
    if (!m_logica.timerInatividade)
        m_inatividade->stop();
    else if (!m_inatividade->isActive() && !m_logica.fechar)
        m_inatividade->start();
    // Panel 3 belongs to the clock. An empty text from the logic is written there only while the
    // clock is stopped; otherwise each repaint would blank the time until the next tick.
    for (size_t i = 0; i < 4; ++i)
        if (i != 3 || !m_logica.paineis[3].isEmpty() || !m_relogio->isActive())
            paineisStatus[i]->setText(m_logica.paineis[i]);
    // With no sale loaded the total is zero and the TOTAL field is not read.
    const base::Currency totalVenda =
        m_logica.vendaAtual() > 0 ? m_logica.qryVenda.fieldByName(QStringLiteral("TOTAL")).asCurrency() : base::Currency();
    DBText1->setText(base::formatFixed(totalVenda, 2));
    // The tables and delivery totals are summed from the item rows, while the counter's comes from
    // the sale's TOTAL field. A closed item query counts as zero.
    const base::Currency itens = m_logica.qryItem.active() ? m_logica.qryItem.sum(QStringLiteral("VALOR_ITEM")) : base::Currency();
    lblGeral->setText(base::formatFixed(itens, 2));
    lblGeralD->setText(base::formatFixed(itens, 2));
    if (!m_logica.fundo.isEmpty()) {
        // The selector names the window itself, so the picture does not spread to the child
        // widgets. When `fundo` is empty the style already set stays as it is.
        setStyleSheet(QStringLiteral("QDialog#FrmPDV { border-image: url(%1); }").arg(m_logica.fundo));
    }
}

// Shows the options menu under its button and runs the chosen entry as if its key had been
// pressed. The entry's text is the only link to the handler: the key is parsed from the caption,
// so a caption must begin with its key.
void PDVForm::mostraOpcoes()
{
    m_logica.abreMenuOpcoes();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupOpcoes"));
    // These entries are greyed by the logic's flags. The keys must equal the menu's captions to
    // the letter, or the entry stays enabled; a flag missing from `habilitado` reads as false here
    // and disables it, unlike the labels in aplicaCampos.
    const QMap<QString, QString> comCaixa{{QStringLiteral("F3 - Vendedor"), QStringLiteral("mnVendedor")},
                                          {QStringLiteral("F4 - Busca Avançada"), QStringLiteral("mnBuscaAvancada")},
                                          {QStringLiteral("F11 - Remover Itens"), QStringLiteral("mnRemoverItens")},
                                          {QStringLiteral("DEL - Deleta Item"), QStringLiteral("mnDeletaItem")},
                                          {QStringLiteral("Ctrl+D - Desconto Item"), QStringLiteral("mnDescontoItem")}};
    for (const QString &texto : m_logica.menuOpcoes()) {
        if (texto == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        QAction *a = menu.addAction(texto);
        // This caption is a heading inside the menu and not a command.
        if (texto == QLatin1String("Atalhos p/ Módulo Mesas"))
            a->setEnabled(false);
        else if (comCaixa.contains(texto))
            a->setEnabled(m_logica.habilitado.value(comCaixa.value(texto)));
    }
    QAction *escolhida = menu.exec(btnOpcoes->mapToGlobal(QPoint(0, btnOpcoes->height())));
    if (!escolhida)
        return;
    // Each entry runs the handler of its key.
    const QString t = escolhida->text();
    // The first word is the key: "F4 - Busca Avançada" gives F4, and "Ctrl+D - Desconto Item"
    // gives Ctrl+D, which is not in the table below and takes the other branch.
    const QString tecla = t.section(QLatin1Char(' '), 0, 0);
    static const QMap<QString, int> fs{{"F2", Qt::Key_F2}, {"F3", Qt::Key_F3}, {"F4", Qt::Key_F4}, {"F11", Qt::Key_F11}, {"DEL", Qt::Key_Delete}};
    leCampos();
    if (fs.contains(tecla)) {
        // The name of the active page's item grid is passed as the focused control, so the handler
        // acts as if the key had been pressed in the items, wherever the focus was before the
        // menu.
        m_logica.FormKeyDown(fs.value(tecla), Qt::NoModifier, s(kItens[int(m_logica.paginaAtiva)]));
    } else {
        // The letter is the first character after the '+': "Ctrl+D - Desconto Item" gives D, and
        // Key_A + 3 is Key_D. The caption written "Ctrl + R" has a space there, so its letter is
        // set by hand.
        const QChar letra = t.startsWith(QLatin1String("Ctrl + R")) ? QLatin1Char('R') : t.section(QLatin1Char('+'), 1, 1).at(0);
        m_logica.FormKeyDown(Qt::Key_A + (letra.toUpper().unicode() - 'A'), Qt::ControlModifier, QString());
    }
    aplica();
}

int PDVForm::paginaDe(QObject *obj) const
{
    for (int i = 0; i < 3; ++i)
        if (obj == edtProduto[size_t(i)] || obj == edtQtd[size_t(i)] || obj == edtPreco[size_t(i)])
            return i;
    return -1;
}

// A key is tried in order: F1 opens the menu, then the logic's general handler, then the key
// handler of the focused box on the active page. Returning true consumes the key; false lets the
// widget treat it as ordinary typing.
bool PDVForm::formKeyDown(QKeyEvent *event)
{
    QWidget *focado = focusWidget();
    const QString foco = focado ? focado->objectName() : QString();
    const int key = event->key();
    // Without the keypad flag, keys from the numeric pad compare equal to those of the main
    // keyboard.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_F1 && mods == Qt::NoModifier) {
        mostraOpcoes();
        return true;
    }
    leCampos();
    // A key's handler that fails tells the operator and leaves the screen as it was: an error
    // must never cross the event loop, which would end the program.
    bool tratada = false;
    try {
        tratada = m_logica.FormKeyDown(key, mods, foco);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        // A failed key counts as handled, so it is not also typed into the focused box, and aplica
        // shows the state the logic was left in.
        tratada = true;
    }
    if (tratada) {
        aplica();
        return true;
    }
    const int i = int(m_logica.paginaAtiva);
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Both Enter keys become '\r', the one form the key handlers receive. A key without text, such
    // as an arrow, gives a null character, skips the three boxes below and is left to the widget.
    const QChar ch = enter ? QLatin1Char('\r') : (event->text().isEmpty() ? QChar() : event->text().at(0));
    if (focado == edtProduto[size_t(i)] && !ch.isNull()) {
        if (ch == QChar(0x7F)) // Del edits the text even after a '*'
            return false;
        const bool tratado = m_logica.EdtProdutoPKeyPress(ch);
        if (tratado) // a key the field takes as typed leaves the text and its selection alone
            aplica();
        return tratado;
    }
    if (focado == edtQtd[size_t(i)] && !ch.isNull()) {
        const bool tratado = m_logica.edtQtdPKeyPress(ch);
        if (tratado) // a key the field takes as typed leaves the text and its selection alone
            aplica();
        return tratado;
    }
    if (focado == edtPreco[size_t(i)] && !ch.isNull()) {
        const bool tratado = m_logica.edtPrecoPKeyPress(ch);
        if (tratado) // a key the field takes as typed leaves the text and its selection alone
            aplica();
        return tratado;
    }
    if (focado == edtFone && enter) {
        // Moving the focus makes the phone box lose it, and through that eventFilter runs
        // edtFoneExit; the handler is therefore not called here.
        m_logica.foco = QStringLiteral("edtProdutoD");
        aplica();
        return true;
    }
    if ((focado == edtOBSR || focado == edtObsD) && enter) {
        // The note is already in the logic, copied by the leCampos above.
        m_logica.obsEnter();
        return true;
    }
    return false;
}

// Turns focus changes into the logic's enter and exit handlers. Focus events are answered with
// false, so the widgets still receive them and draw their cursor and selection. Boxes are compared
// with those of the active page, so the quantity and price of another page trigger nothing.
bool PDVForm::eventFilter(QObject *obj, QEvent *event)
{
    // The entry panels keep their rounded corners at every size the layout gives them.
    if (event->type() == QEvent::Resize && std::find(paineis.begin(), paineis.end(), obj) != paineis.end())
        ArredondaPainel(static_cast<QWidget *>(obj), 12);
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return ui::Form::eventFilter(obj, event);
    const int i = int(m_logica.paginaAtiva);
    if (event->type() == QEvent::FocusIn) {
        if (obj == edtQtd[size_t(i)]) {
            leCampos();
            m_logica.edtQtdPEnter();
        } else if (obj == edtProduto[size_t(i)] && i != 0) {
            // On the tables and delivery pages the whole text is selected, so the next key typed
            // replaces it.
            edtProduto[size_t(i)]->selectAll();
        }
        return false;
    }
    if (obj == edtQtd[size_t(i)]) {
        leCampos();
        m_logica.edtQtdPExit();
    } else if (obj == edtPreco[size_t(i)] && !m_lancando) {
        // Leaving the price field inserts the item; the messages it may show take the focus
        // again, which must not insert a second time.
        m_lancando = true;
        leCampos();
        m_logica.edtPrecoPExit();
        m_lancando = false;
    } else if (obj == edtFone && i == 2 && !m_saindoFone) {
        // The quick customer dialog it may open takes the focus again: one exit at a time.
        m_saindoFone = true;
        leCampos();
        m_logica.edtFoneExit();
        m_saindoFone = false;
    } else if ((obj == edtOBSR || obj == edtObsD) && m_logica.ehCaixaRapido != QLatin1String("S")) {
        // With ehCaixaRapido equal to "S", leaving the note does nothing here and Enter, in
        // formKeyDown, is what calls obsEnter.
        leCampos();
        m_logica.obsEnter();
    }
    return false;
}

// The clock starts before aplica, which then leaves panel 3 to it unless the logic has a text for
// that panel.
void PDVForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    m_relogio->start();
    aplica();
}

void PDVForm::closeEvent(QCloseEvent *event)
{
    // When the logic has already decided to close, FormCloseQuery is skipped and the user is not
    // asked again.
    if (m_logica.fechar) {
        event->accept();
        return;
    }
    leCampos();
    if (m_logica.FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// The four shares go, in order, to quantity, price, item total and sale total. Each is reduced by
// 12, and they are set as minimum widths, so the layout may still make a box wider.
void PDVForm::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    // The counter's entry boxes keep their shares of the panel's width.
    const auto larguras = sale::TFrmPDV::AjustaLayout(paineis[0]->width());
    edtQtd[0]->setMinimumWidth(larguras[0] - 12);
    edtPreco[0]->setMinimumWidth(larguras[1] - 12);
    lblTotal[0]->setMinimumWidth(larguras[2] - 12);
    DBText1->setMinimumWidth(larguras[3] - 12);
}

// The mask clips the panel to a rounded outline: what falls outside is neither drawn nor receives
// the mouse. It does not follow the widget's size, which is why eventFilter calls this on each
// resize. A panel without area is left alone, as there is no outline to build.
void PDVForm::ArredondaPainel(QWidget *painel, int raio)
{
    if (!painel || painel->width() <= 0 || painel->height() <= 0)
        return;
    QPainterPath contorno;
    contorno.addRoundedRect(QRectF(painel->rect()), raio, raio);
    painel->setMask(QRegion(contorno.toFillPolygon().toPolygon()));
}

// Reached for double clicks that no child widget has taken, which are treated as clicks on the
// background.
void PDVForm::mouseDoubleClickEvent(QMouseEvent *event)
{
    ui::Form::mouseDoubleClickEvent(event);
    leCampos();
    m_logica.ImgFundoDblClick();
    aplica();
}

// The window is built before FormCreate so that the logic already has its callbacks and repinta
// when it starts. Either step may set `fechar`, and then the window is not shown at all. Declaring
// the logic first makes it outlive the window that refers to it.
void PDVForm::executa(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas)
{
    sale::TFrmPDV logica(dados, estoque);
    PDVForm janela(logica, telas.dono());
    logica.FormCreate();
    if (logica.fechar)
        return;
    logica.FormShow();
    if (logica.fechar)
        return;
    // Maximised as it shows: shown before the modal loop it would not be modal.
    janela.setWindowState(janela.windowState() | Qt::WindowMaximized);
    telas.modal(janela);
}

// Cancelling gives an empty optional, while confirming an empty box gives an empty string; the
// caller can tell the two apart. The text is read after showModal, while the dialog and its box
// still exist on the stack.
std::optional<QString> pedeSerial(QWidget *dono)
{
    ui::Form janela(dono);
    janela.setObjectName(QStringLiteral("frmSerial"));
    janela.setWindowTitle(QStringLiteral("Serial"));
    auto *layout = new QVBoxLayout(&janela);
    layout->addWidget(new QLabel(QStringLiteral("Informe o Serial do Produto"), &janela));
    auto *edtSerial = new QLineEdit(&janela);
    edtSerial->setObjectName(QStringLiteral("edtSerial"));
    layout->addWidget(edtSerial);
    auto *confirmar = new QPushButton(QStringLiteral("Confirmar"), &janela);
    confirmar->setObjectName(QStringLiteral("btnConfirmar"));
    layout->addWidget(confirmar);
    QObject::connect(confirmar, &QPushButton::clicked, &janela, &QDialog::accept);
    janela.bindKey(Qt::Key_Escape, [&janela] { janela.reject(); });
    janela.bindKey(Qt::Key_Return, [&janela] { janela.accept(); });
    if (janela.showModal() != QDialog::Accepted)
        return std::nullopt;
    return edtSerial->text();
}

} // namespace saleui
