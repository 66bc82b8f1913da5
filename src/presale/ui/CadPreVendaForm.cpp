// The ticket entry window.
#include "presale/ui/CadPreVendaForm.h"

#include "presale/CadPreVenda.h"
#include "presale/ImpressaoPreVenda.h"
#include "presale/ui/JanelasPreVenda.h"
#include "platform/ui/LinhaSelecionada.h"

#include "core/Dados.h"
#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Visual.h"
#include "registry/Grade.h"
#include "registry/ui/SeletoresForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

using base::Currency;

namespace presaleui {

namespace {

// Builds the ticket entry window and connects its widgets to the logic object, which holds the
// ticket header, the current line and the queries. Typed values and key presses go to the logic;
// the window then copies the result back through mostra, or through mostraLinha when only the line
// fields change. A line starts when a product is taken from the search, passes through the price,
// quantity and discount boxes, and is saved on leaving the line total. Shortcuts tied to one
// widget are handled in eventFilter, window-wide ones in formKeyDown. The logic is held by
// reference and must outlive the window.
const QString kDinheiro = QStringLiteral("#,##0.00");

// Dots are dropped as grouping marks before the conversion, so "1.234,50" is converted as
// "1234,50". An empty or unreadable box gives Currency().
Currency numero(const QLineEdit *e) { return base::strToCurrDef(e->text().remove(u'.'), Currency()); }

// Qt reports the main key as Key_Return and the keypad key as Key_Enter, so both are tested.
bool enter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Both grids are built here so that they behave alike: read-only, one whole row selected at a
// time. Changes to the data go through the logic, not through cell editing.
ui::Grid *grade(ui::DataSource &fonte, QWidget *pai, const QString &nome, const QVector<ui::GridColumn> &colunas)
{
    auto *g = new ui::Grid(pai);
    g->setObjectName(nome);
    g->setDatasetModel(new ui::DatasetModel(fonte, pai));
    g->setColumns(colunas);
    g->setReadOnly(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setStyleSheet(QStringLiteral("QTableView::item:selected { background: silver; color: black; }"));
    g->setItemDelegate(new ui::LinhaSelecionadaNegrito(g));
    // With Enter acting as Tab the result grid would lose the key that picks a product in
    // eventFilter.
    ui::Form::setEnterAsTab(g, false);
    return g;
}

QLineEdit *campo(QWidget *pai, const QString &nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

// The build order matters: the root layout comes first because the monta helpers add to it, and
// the rows appear in the window in the order they are added. The event filters and connections
// that use the grids follow once both grids exist.
CadPreVendaForm::CadPreVendaForm(presale::TFrmCadPreVenda &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmCadPreVenda"));
    setWindowTitle(QStringLiteral("Lançamento Pré-Venda"));
    // The sources wrap the logic's own queries, so the grids show whatever the logic opens there
    // and no rows are copied into the window by hand.
    m_itens = std::make_unique<ui::DataSource>(logica.qryPreVendaD);
    m_pesquisa = std::make_unique<ui::DataSource>(logica.qryPesqProd);
    // This becomes layout(), which the monta helpers cast back to QVBoxLayout. It has to stay a
    // QVBoxLayout and exist before they run.
    auto *raiz = new QVBoxLayout(this);
    lblFantasia = new QLabel(this);
    QFont titulo = font();
    titulo.setPointSize(titulo.pointSize() + 6);
    titulo.setBold(true);
    lblFantasia->setFont(titulo);
    lblFantasia->setAlignment(Qt::AlignCenter);
    raiz->addWidget(lblFantasia);
    montaCabecalho();
    montaLinha();
    // The widths are set as shares of the lines area whenever the window is resized (larguras).
    gridItens = grade(*m_itens, this, QStringLiteral("DBGridItens"),
                      {ui::GridColumn(QStringLiteral("ITEM"), QStringLiteral("Item"), 50),
                       ui::GridColumn(QStringLiteral("ID_PRODUTO"), QStringLiteral("Cód."), 50),
                       ui::GridColumn(QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 370),
                       ui::GridColumn(QStringLiteral("UNIDADE"), QStringLiteral("Und"), 100),
                       ui::GridColumn(QStringLiteral("QTD"), QStringLiteral("Qtde"), 60, false, true, QStringLiteral("#,##0.000")),
                       ui::GridColumn(QStringLiteral("PRECO"), QStringLiteral("Valor"), 60, false, true, kDinheiro),
                       ui::GridColumn(QStringLiteral("VALOR_ITEM"), QStringLiteral("Sub Total"), 60, false, true, kDinheiro),
                       ui::GridColumn(QStringLiteral("VDESCONTO"), QStringLiteral("Desconto R$"), 60, false, true, kDinheiro),
                       ui::GridColumn(QStringLiteral("PVDESCONTO"), QStringLiteral("Desconto %"), 60, false, true, kDinheiro),
                       ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 80, false, true, kDinheiro)});
    gridPesquisa = grade(*m_pesquisa, this, QStringLiteral("DBGridPesquisa"),
                         {ui::GridColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 70),
                          ui::GridColumn(QStringLiteral("CODBARRA"), QStringLiteral("Cod. Barras"), 140),
                          ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 480),
                          ui::GridColumn(QStringLiteral("UNIDADE"), QStringLiteral("Und"), 60),
                          ui::GridColumn(QStringLiteral("PR_VENDA"), QStringLiteral("Valor"), 100, false, true, kDinheiro),
                          ui::GridColumn(QStringLiteral("QTD_ATUAL"), QStringLiteral("Estoque Atual"), 110, false, true,
                                         QStringLiteral("#,##0.000"))});
    auto *area = new QWidget(this);
    auto *pilha = new QStackedLayout(area);
    // StackAll gives both grids the same area and leaves their visibility to explicit calls. In
    // the default mode only the current page would show, and the lines grid would give way to the
    // search result.
    pilha->setStackingMode(QStackedLayout::StackAll);
    pilha->addWidget(gridItens);
    pilha->addWidget(gridPesquisa);
    gridPesquisa->hide();
    raiz->addWidget(area, 1);
    montaRodape();

    // Titles longer than their share of the width ("Desconto R$") take a second line.
    gridItens->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    // Room for two text lines plus 6 pixels: a font height of 16 gives 38.
    gridItens->horizontalHeader()->setMinimumHeight(2 * gridItens->fontMetrics().height() + 6);
    // The grid lays its bound widths out again whenever the lines are read again.
    connect(gridItens->model(), &QAbstractItemModel::modelReset, this, [this] { larguras(); });
    gridItens->installEventFilter(this);
    gridPesquisa->installEventFilter(this);
    connect(gridPesquisa, &QAbstractItemView::doubleClicked, this, [this] { escolheProduto(); });
    // Moving to another line loads it into the logic for editing and then refreshes the line
    // fields. While mostra is running the signal is ignored, so a refresh cannot replace the line
    // being edited.
    connect(m_itens.get(), &ui::DataSource::scrolled, this, [this] {
        if (m_mostrando)
            return;
        m_logica.editaLinhaAtual();
        mostraLinha();
    });
    resize(1040, 700);
}

// Defined here because the header only forward-declares ui::DataSource, and unique_ptr needs the
// complete type to delete it.
CadPreVendaForm::~CadPreVendaForm() = default;

void CadPreVendaForm::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    larguras();
}

void CadPreVendaForm::larguras()
{
    // Per cent of the lines area: Item, Cód., Produto, Und, Qtde, Valor, Sub Total, Desconto R$,
    // Desconto %, Total.
    static constexpr int kLarguras[] = {5, 5, 37, 10, 6, 6, 6, 6, 6, 8};
    // The position in kLarguras is the column index, so the list must keep the order and number of
    // the columns given to gridItens. The shares add up to 95, leaving 5 per cent free. Integer
    // division rounds down: at 1013 pixels the product column gets 1013 * 37 / 100 = 374.
    const int largura = gridItens->viewport()->width();
    for (int i = 0; i < int(std::size(kLarguras)); ++i)
        gridItens->setColumnWidth(i, largura * kLarguras[i] / 100);
}

void CadPreVendaForm::montaCabecalho()
{
    auto *painel = new QGridLayout;
    painel->addWidget(new QLabel(QStringLiteral("F10 Vendedor"), this), 0, 0);
    cbVendedor = new QComboBox(this);
    cbVendedor->setObjectName(QStringLiteral("cbVendedor"));
    cbVendedor->setMinimumWidth(220);
    cbVendedor->installEventFilter(this);
    // Enter is left to eventFilter, which sends it to the search box.
    ui::Form::setEnterAsTab(cbVendedor, false);
    painel->addWidget(cbVendedor, 1, 0);
    btnCliente = new QPushButton(QStringLiteral("F8 CONSULTAR CLIENTE"), this);
    btnCliente->setFocusPolicy(Qt::NoFocus);
    painel->addWidget(btnCliente, 0, 1);
    lblCliente = new QLabel(this);
    lblCliente->setObjectName(QStringLiteral("lblCliente"));
    lblCnpj = new QLabel(this);
    painel->addWidget(lblCliente, 1, 1);
    painel->addWidget(lblCnpj, 1, 2);
    painel->setColumnStretch(1, 1);
    // The cast holds only while the root layout is the QVBoxLayout made in the constructor.
    static_cast<QVBoxLayout *>(layout())->addLayout(painel);
    // The activated signal comes only from a choice made by the user. Refilling the list in
    // mostraVendedores therefore does not write a seller back to the logic.
    connect(cbVendedor, &QComboBox::activated, this, [this](int i) {
        ui::trata([this, i] { m_logica.setVendedor(cbVendedor->itemData(i).toInt()); });
    });
    // The F8 key clicks this same button. The full refresh afterwards brings the client's name and
    // document number, and whatever else the logic changed, onto the window.
    connect(btnCliente, &QPushButton::clicked, this, [this] {
        ui::trata([this] { m_logica.BuscaCliente(); });
        mostra();
    });
}

// Qt's default tab order is the order of creation, so creating the boxes in another order would
// change the path from search to price, quantity, discounts and total.
void CadPreVendaForm::montaLinha()
{
    auto *linha = new QGridLayout;
    edtBusca = new ui::Edit(this);
    edtBusca->setObjectName(QStringLiteral("edtBusca"));
    edtBusca->setUpperCase(true);
    edtBusca->setToolTip(QStringLiteral("Buscar Produto"));
    edtBusca->setPlaceholderText(QStringLiteral("Buscar Produto"));
    edtBusca->installEventFilter(this);
    ui::Form::setEnterAsTab(edtBusca, false);
    edtPreco = campo(this, QStringLiteral("edtPreco"));
    edtQtd = campo(this, QStringLiteral("edtQtd"));
    edtPDesconto = campo(this, QStringLiteral("edtPDesconto"));
    edtVDesconto = campo(this, QStringLiteral("edtVDesconto"));
    edtSubTotal = campo(this, QStringLiteral("edtSubTotal"));
    edtSubTotal->setReadOnly(true);
    edtSubTotal->setFocusPolicy(Qt::NoFocus);
    edtTotal = campo(this, QStringLiteral("edtTotal"));
    // Read-only but still focusable, unlike the subtotal: it is the last stop of a line, and
    // leaving it is what saves the line.
    edtTotal->setReadOnly(true);
    edtTotal->installEventFilter(this);
    ui::Form::setEnterAsTab(edtTotal, false);
    const QList<QPair<QString, QWidget *>> campos{{QStringLiteral("Busca por Cód, Descrição, Cód. Barras"), edtBusca},
                                                  {QStringLiteral("Preço"), edtPreco},
                                                  {QStringLiteral("Qtd"), edtQtd},
                                                  {QStringLiteral("Desc. %"), edtPDesconto},
                                                  {QStringLiteral("Desc. R$"), edtVDesconto},
                                                  {QStringLiteral("Sub Total"), edtSubTotal},
                                                  {QStringLiteral("TOTAL"), edtTotal}};
    for (int i = 0; i < campos.size(); ++i) {
        linha->addWidget(new QLabel(campos.at(i).first, this), 0, i);
        linha->addWidget(campos.at(i).second, 1, i);
    }
    linha->setColumnStretch(0, 4);
    static_cast<QVBoxLayout *>(layout())->addLayout(linha);
    // textChanged also fires when code changes the text, so clearing the box starts a search
    // unless its signals are blocked. The result grid shows only while the query is open and has
    // rows.
    connect(edtBusca, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_logica.LocalizarProd(t);
        gridPesquisa->setVisible(m_logica.qryPesqProd.active() && !m_logica.qryPesqProd.isEmpty());
    });
    // Connects one line box to its rule in the logic. The rule gets the parsed number, and then
    // all line fields are written again, because a change in one box can alter the others.
    const auto sai = [this](QLineEdit *e, void (presale::TFrmCadPreVenda::*regra)(const Currency &)) {
        connect(e, &QLineEdit::editingFinished, this, [this, e, regra] {
            // A box can report the end of editing while no line is being entered; there is then
            // nothing for the rule to work on.
            if (!m_logica.linha)
                return;
            (m_logica.*regra)(numero(e));
            mostraLinha();
        });
    };
    sai(edtPreco, &presale::TFrmCadPreVenda::edtPrecoExit);
    sai(edtQtd, &presale::TFrmCadPreVenda::edtQtdExit);
    sai(edtPDesconto, &presale::TFrmCadPreVenda::edtPDescontoExit);
    sai(edtVDesconto, &presale::TFrmCadPreVenda::edtVDescontoExit);
}

void CadPreVendaForm::montaRodape()
{
    auto *rodape = new QHBoxLayout;
    auto *totais = new QVBoxLayout;
    QFont grande = font();
    grande.setPointSize(grande.pointSize() + 4);
    grande.setBold(true);
    lblTotal = new QLabel(this);
    lblDesconto = new QLabel(this);
    lblSubTotal = new QLabel(this);
    for (QLabel *l : {lblTotal, lblDesconto, lblSubTotal}) {
        l->setFont(grande);
        totais->addWidget(l);
    }
    rodape->addLayout(totais);
    auto *obs = new QVBoxLayout;
    obs->addWidget(new QLabel(QStringLiteral("Observações"), this));
    edtObs = new ui::Edit(this);
    edtObs->setObjectName(QStringLiteral("edtObs"));
    edtObs->setUpperCase(true);
    edtObs->setMaxLength(250);
    obs->addWidget(edtObs);
    obs->addWidget(new QLabel(QStringLiteral("DELETAR ITEM  Control + Del     DESC. NO TOTAL  Control + D"), this));
    rodape->addLayout(obs, 1);
    cxFinalizar = new QPushButton(ui::buttonCaption(QStringLiteral("F2"), QStringLiteral("Finalizar")), this);
    cxImp = new QPushButton(ui::buttonCaption(QStringLiteral("F3"), QStringLiteral("Imprimir")), this);
    cxCancelar = new QPushButton(ui::buttonCaption(QStringLiteral("F4"), QStringLiteral("Cancelar")), this);
    for (QPushButton *b : {cxFinalizar, cxImp, cxCancelar}) {
        b->setMinimumHeight(56);
        // Without focus the buttons stay out of the tab path and are used by mouse or by F2, F3
        // and F4.
        b->setFocusPolicy(Qt::NoFocus);
        rodape->addWidget(b);
    }
    static_cast<QVBoxLayout *>(layout())->addLayout(rodape);
    // textEdited reports typing only, so the setText in mostra does not come back here.
    connect(edtObs, &QLineEdit::textEdited, this, [this](const QString &t) { m_logica.setObservacoes(t); });
    // The returned bool tells acao whether to close the window. Printing returns false and so
    // leaves the ticket open.
    connect(cxFinalizar, &QPushButton::clicked, this, [this] { acao([this] { return m_logica.cxFinalizarClick(); }); });
    connect(cxCancelar, &QPushButton::clicked, this, [this] { acao([this] { return m_logica.cxCancelarClick(); }); });
    connect(cxImp, &QPushButton::clicked, this, [this] { acao([this] { m_logica.cxImpClick(); return false; }); });
}

// The logic is declared before the window and so is destroyed after it, which keeps the window's
// reference valid. With tag 1 the ticket is loaded before the window is built; with other tags
// codigo is not used.
void CadPreVendaForm::executa(core::TDados &dados, int tag, int codigo, QWidget *dono)
{
    presale::TFrmCadPreVenda logica(dados);
    logica.Tag = tag;
    if (tag == 1)
        logica.carrega(codigo);
    CadPreVendaForm janela(logica, dono);
    instalaJanelas(logica, &janela);
    janela.showModal();
}

// Gives the logic its dialogs as callbacks, so it can ask for a choice without knowing any window
// class. The callbacks keep a reference to dados and the dono pointer, so both must still exist
// whenever the logic calls one.
void CadPreVendaForm::instalaJanelas(presale::TFrmCadPreVenda &logica, QWidget *dono)
{
    core::TDados &dados = logica.dados();
    logica.escolheGrade = [&dados, dono](int produto) {
        registry::TFrmGrade grade(dados);
        grade.abre(produto);
        registryui::GradeForm janela(grade, dono);
        janela.showModal();
        // Returned however the window was closed, so idGrade itself has to tell whether a variant
        // was picked.
        return grade.idGrade;
    };
    // An empty result means the discount dialog was left without confirming.
    logica.pedeDesconto = [dono](const Currency &valor) { return DescontoPreVendaForm::executa(valor, dono); };
    logica.mostraImpressao = [&dados, dono](int codigo) { ImpressaoPreVendaForm::executa(dados, codigo, dono); };
    // Prints directly, without the chooser. The tipo value goes to the same Imprimir that the
    // chooser calls with 1 for A4 and 0 for thermal.
    logica.imprime = [&dados](int codigo, int tipo) {
        presale::TfrmImpressaoPreVenda impressao(dados);
        impressao.iCodPreVenda = codigo;
        impressao.Imprimir(tipo);
    };
}

void CadPreVendaForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // FormShow runs before mostra so that the first refresh shows the state it prepares.
    ui::trata([this] { m_logica.FormShow(); });
    mostra();
    edtBusca->setFocus();
}

// Rebuilds the list from the start of the query, with the seller's code as item data. The list is
// cleared before the test, so a closed query leaves it empty.
void CadPreVendaForm::mostraVendedores()
{
    cbVendedor->clear();
    db::Query &v = m_logica.qryVendedor;
    if (!v.active())
        return;
    for (v.first(); !v.eof(); v.next())
        cbVendedor->addItem(v.fieldByName(QStringLiteral("NOME")).asString(), v.fieldByName(QStringLiteral("CODIGO")).asInteger());
    // findData gives -1 when the header's seller is not in the list, and the box then shows no
    // selection.
    cbVendedor->setCurrentIndex(cbVendedor->findData(m_logica.cab.FK_VENDEDOR));
}

void CadPreVendaForm::mostra()
{
    // Raised for the whole refresh so that the scrolled handler stays quiet until the fields are
    // filled.
    m_mostrando = true;
    const presale::CabecalhoPreVenda &c = m_logica.cab;
    // The number appears only for a CODIGO above zero; otherwise the title stays plain.
    setWindowTitle(c.CODIGO > 0 ? QStringLiteral("Lançamento Pré-Venda - Nº %1").arg(c.CODIGO) : QStringLiteral("Lançamento Pré-Venda"));
    lblFantasia->setText(m_logica.fantasiaEmpresa);
    mostraVendedores();
    lblCliente->setText(m_logica.clienteRazao);
    lblCnpj->setText(m_logica.clienteCnpj);
    lblTotal->setText(QStringLiteral("TOTAL  |  ") + base::formatMoney(c.TOTAL));
    lblDesconto->setText(QStringLiteral("TOTAL DESC. |  ") + base::formatMoney(c.DESCONTO));
    lblSubTotal->setText(QStringLiteral("SUBTOTAL  |  ") + base::formatMoney(c.SUBTOTAL));
    // setText moves the cursor to the end, so the box is written only when its text really
    // differs.
    if (edtObs->text() != c.OBSERVACOES)
        edtObs->setText(c.OBSERVACOES);
    gridPesquisa->setVisible(m_logica.qryPesqProd.active() && !m_logica.qryPesqProd.isEmpty());
    mostraLinha();
    m_mostrando = false;
}

// Without a current line every field is emptied. setText does not raise editingFinished, so
// filling the boxes does not run their rules again.
void CadPreVendaForm::mostraLinha()
{
    const auto &l = m_logica.linha;
    const auto texto = [&l](const Currency presale::LinhaPreVenda::*campo, const QString &mascara) {
        return l ? base::formatFloat(mascara, (*l).*campo) : QString();
    };
    edtPreco->setText(texto(&presale::LinhaPreVenda::PRECO, kDinheiro));
    edtQtd->setText(texto(&presale::LinhaPreVenda::QTD, QStringLiteral("#,##0.000")));
    edtPDesconto->setText(texto(&presale::LinhaPreVenda::PVDESCONTO, kDinheiro));
    edtVDesconto->setText(texto(&presale::LinhaPreVenda::VDESCONTO, kDinheiro));
    edtSubTotal->setText(texto(&presale::LinhaPreVenda::VALOR_ITEM, kDinheiro));
    edtTotal->setText(texto(&presale::LinhaPreVenda::TOTAL, kDinheiro));
}

void CadPreVendaForm::escolheProduto()
{
    ui::trata([this] { m_logica.escolheProduto(); });
    // Keeps the clearing from starting a new search through textChanged. The block lasts until the
    // method returns.
    const QSignalBlocker bloqueio(edtBusca);
    edtBusca->clear();
    mostra();
    // The focus moves after mostra has filled the price, so the selection covers the new value and
    // typing replaces it.
    edtPreco->setFocus();
    edtPreco->selectAll();
}

// Saves the line, drops it and starts the next search. The line must be reset before the focus
// moves: coming from the total box, the FocusOut branch of eventFilter would otherwise find a line
// and save it a second time.
void CadPreVendaForm::voltaParaBusca()
{
    ui::trata([this] { m_logica.btn_GravarClick(); });
    m_logica.linha.reset();
    mostra();
    edtBusca->setFocus();
}

void CadPreVendaForm::acao(const std::function<bool()> &fechaDepois)
{
    // Starts as false, so the window closes only when the action itself returned true. Otherwise
    // it stays open, is refreshed and is ready for the next search.
    bool fecha = false;
    ui::trata([&] { fecha = fechaDepois(); });
    if (fecha) {
        accept();
        return;
    }
    mostra();
    edtBusca->setFocus();
}

bool CadPreVendaForm::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && obj == edtTotal && m_logica.linha) {
        // Leaving the line total saves the line, as F12 does.
        ui::trata([this] { m_logica.btn_GravarClick(); });
        mostra();
    }
    if (event->type() != QEvent::KeyPress)
        return ui::Form::eventFilter(obj, event);
    auto *k = static_cast<QKeyEvent *>(event);
    if (obj == edtBusca) {
        // Down enters the result list only when one is showing; otherwise the search box handles
        // the key itself.
        if (k->key() == Qt::Key_Down && gridPesquisa->isVisible()) {
            gridPesquisa->setFocus();
            return true;
        }
        if (enter(k)) {
            bool tomou = false;
            // The result tells whether a product was taken. If not, the typed text stays for
            // correction, and Enter is consumed either way so that it does not move the focus.
            ui::trata([&] { tomou = m_logica.edtBuscaEnter(); });
            if (tomou) {
                const QSignalBlocker bloqueio(edtBusca);
                edtBusca->clear();
                mostra();
                edtPreco->setFocus();
                edtPreco->selectAll();
            }
            return true;
        }
    } else if (obj == gridPesquisa && enter(k)) {
        escolheProduto();
        return true;
    } else if (obj == gridItens && k->key() == Qt::Key_Delete && k->modifiers() == Qt::ControlModifier) {
        // The key is consumed even when the question is answered with no, so the grid does not act
        // on it too.
        if (ui::dialogs().question(QStringLiteral("Excluir registro?"))) {
            ui::trata([this] { m_logica.DeletaItem(); });
            mostra();
        }
        return true;
    } else if (obj == cbVendedor && (enter(k) || k->key() == Qt::Key_Tab)) {
        edtBusca->setFocus();
        return true;
    } else if (obj == edtTotal && (enter(k) || k->key() == Qt::Key_Tab)) {
        voltaParaBusca();
        return true;
    }
    return ui::Form::eventFilter(obj, event);
}

bool CadPreVendaForm::formKeyDown(QKeyEvent *event)
{
    // Keypad keys carry a modifier of their own, which is masked out so that they count as
    // unmodified.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_D) {
        ui::trata([this] { m_logica.DescontoPreVenda(); });
        mostra();
        return true;
    }
    // Combinations go to the base class. Without this test Alt+F4 would reach the F4 case and
    // cancel the ticket.
    if (mods != Qt::NoModifier)
        return ui::Form::formKeyDown(event);
    switch (event->key()) {
    case Qt::Key_Escape:
        // Esc hides the search result first; with none showing it leaves the ticket, as the
        // window's close does.
        if (!gridPesquisa->isVisible()) {
            close();
            return true;
        }
        // The focus must leave the grid before it is hidden. Clearing the box here does run a
        // search, which is why the query is closed only afterwards. With the focus elsewhere the
        // typed text is kept.
        if (gridPesquisa->hasFocus()) {
            edtBusca->clear();
            edtBusca->setFocus();
        }
        // Closing the query as well as hiding the grid matters, because mostra shows the grid
        // again for any open query with rows.
        m_logica.qryPesqProd.close();
        gridPesquisa->hide();
        return true;
    case Qt::Key_F2:
        // Clicking the button instead of calling the logic keeps key and mouse on one path,
        // through acao.
        cxFinalizar->click();
        return true;
    case Qt::Key_F3:
        cxImp->click();
        return true;
    case Qt::Key_F4:
        cxCancelar->click();
        return true;
    case Qt::Key_F7:
        edtBusca->setFocus();
        return true;
    case Qt::Key_F8:
        btnCliente->click();
        return true;
    case Qt::Key_F10:
        cbVendedor->setFocus();
        return true;
    case Qt::Key_F12:
        // Does the same as Enter on the line total, from wherever the focus is.
        voltaParaBusca();
        return true;
    default:
        return ui::Form::formKeyDown(event);
    }
}

} // namespace presaleui
