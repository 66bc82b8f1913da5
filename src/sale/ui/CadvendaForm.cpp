// The order-entry form's window over its logic.
#include "sale/ui/CadvendaForm.h"

#include "core/Dados.h"
#include "sale/Cadvenda.h"
#include "sale/ui/DelegateLinha.h"
#include "sale/ui/PDVForm.h"

#include "registry/CadProduto.h"
#include "registry/ui/CadPessoaForm.h"
#include "registry/ui/CadProdutoForm.h"

#include "platform/base/FormatDecimal.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/FormMensagem.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Visual.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace saleui {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// A width of 0 leaves the field free to grow with the layout; other values cap it. The object name
// matches the member's name.
QLineEdit *campo(QWidget *pai, const char *nome, int largura = 0)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(s(nome));
    if (largura)
        e->setMaximumWidth(largura);
    return e;
}

// An empty text counts as digits only. So "3*", whose part after the asterisk is empty, starts no
// description search while it is being typed.
bool soDigitos(const QString &t)
{
    for (const QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

// The search list is painted by stock (none grey, negative cream with grey text) and the items
// alternate their backgrounds; the chosen row stands out.
class CoresLinha : public DelegateLinha {
public:
    CoresLinha(db::Dataset &lista, bool porEstoque, QObject *grade) : DelegateLinha(lista, grade), m_porEstoque(porEstoque) {}

protected:
    // Selection is tested first in both modes, so a chosen product with negative stock gets the
    // blue background and normal text, not the cream and grey pair. The stock is read by row
    // number, so painting does not depend on which record is current.
    void pinta(QStyleOptionViewItem &opcao, int linha) const override
    {
        const bool escolhida = opcao.state & QStyle::State_Selected;
        QColor fundo, texto = opcao.palette.color(QPalette::Text);
        if (m_porEstoque) {
            opcao.font.setFamily(QStringLiteral("Verdana"));
            opcao.font.setPointSize(10);
            const double estoque = m_lista.value(linha, m_lista.fieldIndex(QStringLiteral("QTD_ATUAL"))).toDouble();
            if (escolhida)
                fundo = QColor(166, 202, 240); // sky blue
            else if (estoque == 0)
                fundo = QColor(128, 128, 128);
            else if (estoque < 0) {
                fundo = QColor(255, 251, 240); // cream
                texto = QColor(128, 128, 128);
            } else
                fundo = opcao.palette.color(QPalette::Base);
        } else if (escolhida) {
            fundo = QColor(192, 220, 192); // money green
            opcao.font.setBold(true);
        } else {
            fundo = linha % 2 ? QColor(255, 251, 240) : QColor(240, 240, 240); // odd rows menu bar, even cream
        }
        opcao.backgroundBrush = fundo;
        // The highlight takes the same colour as the background; otherwise the style's own
        // selection colour could cover the one picked above.
        opcao.palette.setColor(QPalette::Highlight, fundo);
        opcao.palette.setColor(QPalette::HighlightedText, texto);
        opcao.palette.setColor(QPalette::Text, texto);
    }

private:
    bool m_porEstoque;
};

// The search list's columns; the fiscal stock only where the company shows it.
QVector<ui::GridColumn> colunasBusca(bool estoqueFiscal)
{
    QVector<ui::GridColumn> c = {{"CODIGO", "Código", 80},          {"DESCRICAO", "Descrição", 380},
                                 {"REFERENCIA", "Referência", 120}, {"CODBARRA", "Cód. Barras", 140},
                                 {"VIRTUAL_PRECO", "Preço", 100, false, false, ",0.00"},
                                 {"QTD_ATUAL", "Estoque", 90, false, false, ",0.000"}};
    if (estoqueFiscal)
        c.push_back({"QTD_FISCAL", "Est. Fiscal", 90, false, false, ",0.000"});
    return c;
}

} // namespace

// Builds the widgets in code, then wires them to the logic. The logic is held by reference and
// must outlive the form, because the data sources, the delegates and the lambdas keep using its
// datasets.
CadvendaForm::CadvendaForm(sale::TfrmCadvenda &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmCadvenda"));
    setWindowTitle(QStringLiteral("Lançamento de Pedido de Venda"));
    // Enter means something different in each field here (search, choose, move on), and is handled
    // through returnPressed and eventFilter instead of a general jump to the next field.
    setEnterAsTab(false);
    resize(1100, 700);
    // Set only when the caller has not supplied its own message function, so an earlier choice is
    // kept.
    if (!m_logica.FormMensagem)
        m_logica.FormMensagem = [](const QString &m) { ui::TFormMensagem::MostrarMensagem(m); };
    // The grids below pick their source by position: 0 is the items, 1 the product search, 2 the
    // customers. Changing this order would bind grids to the wrong dataset.
    m_fontes.push_back(std::make_unique<ui::DataSource>(logica.itens.qryItem));
    m_fontes.push_back(std::make_unique<ui::DataSource>(logica.itens.qryPesqProd));
    m_fontes.push_back(std::make_unique<ui::DataSource>(logica.qryCliente));
    auto *raiz = new QVBoxLayout(this);
    auto *cabecalho = new QGridLayout;
    edtNome = campo(this, "edtNome");
    cabecalho->addWidget(new QLabel(QStringLiteral("Cliente"), this), 0, 0);
    cabecalho->addWidget(edtNome, 1, 0, 1, 4);
    DBGridClie = grade(*m_fontes[2], this, "DBGridClie", {{"RAZAO", "Cliente", 420}, {"CNPJ", "CPF/CNPJ", 160}});
    DBGridClie->setMaximumHeight(135);
    DBGridClie->hide();
    cabecalho->addWidget(DBGridClie, 2, 0, 1, 4);
    cbVendedor = new QComboBox(this);
    cbVendedor->setObjectName(QStringLiteral("cbVendedor"));
    cabecalho->addWidget(new QLabel(QStringLiteral("Vendedor"), this), 0, 4);
    cabecalho->addWidget(cbVendedor, 1, 4);
    cbVendedor->installEventFilter(this);
    edtProduto = campo(this, "edtProduto");
    QFont grande = edtProduto->font();
    grande.setPointSize(14);
    edtProduto->setFont(grande);
    edtQtd = campo(this, "edtQtd", 110);
    edtPreco = campo(this, "edtPreco", 130);
    edtTotalItem = campo(this, "edtTotalItem", 130);
    edtTotalItem->setReadOnly(true);
    for (QLineEdit *e : {edtQtd, edtPreco, edtTotalItem}) {
        e->setFont(grande);
        e->setAlignment(Qt::AlignRight);
    }
    cabecalho->addWidget(new QLabel(QStringLiteral("Produto (Qtd * Descrição, Código, Referência)"), this), 3, 0);
    cabecalho->addWidget(new QLabel(QStringLiteral("Quantidade"), this), 3, 1);
    cabecalho->addWidget(new QLabel(QStringLiteral("Preço"), this), 3, 2);
    cabecalho->addWidget(new QLabel(QStringLiteral("Total"), this), 3, 3);
    cabecalho->addWidget(edtProduto, 4, 0);
    cabecalho->addWidget(edtQtd, 4, 1);
    cabecalho->addWidget(edtPreco, 4, 2);
    cabecalho->addWidget(edtTotalItem, 4, 3);
    raiz->addLayout(cabecalho);
    // The grid starts without the fiscal stock column, so m_estoqueFiscal has to start false as
    // well: aplica rebuilds the columns only when that flag and the logic disagree.
    DBGridBusca = grade(*m_fontes[1], this, "DBGridBusca", colunasBusca(false));
    // setItemDelegate takes no ownership, so the grid is handed to the delegate as the object it
    // belongs to.
    DBGridBusca->setItemDelegate(new CoresLinha(logica.itens.qryPesqProd, true, DBGridBusca));
    DBGridBusca->setMaximumHeight(180);
    DBGridBusca->hide();
    raiz->addWidget(DBGridBusca);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGridItens = grade(*m_fontes[0], PageControl1, "DBGridItens",
                        {{"ITEM", "Item", 50}, {"ID_PRODUTO", "Código", 80}, {"DESCRICAO_SL", "Descrição", 420},
                         {"QTD", "Qtd", 80, false, false, ",0.000"}, {"PRECO", "Preço", 100, false, false, ",0.00"},
                         {"TOTAL", "Total", 110, false, false, ",0.00"}});
    DBGridItens->setItemDelegate(new CoresLinha(logica.itens.qryItem, false, DBGridItens));
    PageControl1->addTab(DBGridItens, QStringLiteral("Itens"));
    memoObs = new QPlainTextEdit(PageControl1);
    memoObs->setObjectName(QStringLiteral("memoObs"));
    PageControl1->addTab(memoObs, QStringLiteral("Observações"));
    raiz->addWidget(PageControl1, 1);
    auto *totais = new QHBoxLayout;
    edtPercDesconto = campo(this, "edtPercDesconto", 90);
    edtDesconto = campo(this, "edtDesconto", 110);
    edtPercAcrescimo = campo(this, "edtPercAcrescimo", 90);
    edtAcrescimo = campo(this, "edtAcrescimo", 110);
    lblSubtotal = new QLabel(this);
    lblSubtotal->setObjectName(QStringLiteral("lblSubtotal"));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    QFont forte = lblTotal->font();
    forte.setPointSize(16);
    forte.setBold(true);
    lblTotal->setFont(forte);
    lblSubtotal->setFont(forte);
    const std::pair<const char *, QWidget *> partes[] = {{"Subtotal", lblSubtotal},  {"Desc. %", edtPercDesconto},
                                                         {"Desconto", edtDesconto},  {"Acrés. %", edtPercAcrescimo},
                                                         {"Acréscimo", edtAcrescimo}, {"Total", lblTotal}};
    for (const auto &[rotulo, w] : partes) {
        totais->addWidget(new QLabel(s(rotulo), this));
        totais->addWidget(w);
    }
    totais->addStretch();
    raiz->addLayout(totais);
    auto *botoes = new QHBoxLayout;
    btnSair = new QPushButton(QStringLiteral("ESC | Sair"), this);
    btnGravar = new QPushButton(QStringLiteral("F2 | Gravar"), this);
    btnFinalizar = new QPushButton(QStringLiteral("F3 | Finalizar"), this);
    btnProdutos = new QPushButton(QStringLiteral("F8 | Produtos"), this);
    btnPessoas = new QPushButton(QStringLiteral("F9 | Pessoas"), this);
    for (QPushButton *b : {btnProdutos, btnPessoas, btnGravar, btnFinalizar, btnSair}) {
        b->setMinimumHeight(38);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    // The round trip used by most handlers: typed texts go into the logic, the action runs through
    // ui::trata, and the result is painted back. Skipping leCampos would let aplica overwrite
    // fresh typing with the older values held by the logic. The handlers capture this lambda by
    // copy, as it is a local that ends with the constructor.
    const auto roda = [this](const std::function<void()> &f) {
        leCampos();
        ui::trata(f);
        aplica();
    };
    connect(btnGravar, &QPushButton::clicked, this, [=, this] { roda([this] { m_logica.Gravar(); }); });
    connect(btnFinalizar, &QPushButton::clicked, this, [=, this] { roda([this] { m_logica.Finalizar(); }); });
    connect(btnSair, &QPushButton::clicked, this, [this] { sair(); });
    // The shortcuts click the button rather than call the logic, so a disabled button also
    // disables its key.
    bindKey(Qt::Key_F2, [this] { btnGravar->click(); });
    bindKey(Qt::Key_F3, [this] { btnFinalizar->click(); });
    bindKey(Qt::Key_Escape, [this] { sair(); });
    connect(btnProdutos, &QPushButton::clicked, this, [=, this] { roda([this] { m_logica.CadastroProduto(); }); });
    connect(btnPessoas, &QPushButton::clicked, this, [=, this] {
        // Disabled for the length of the call, so a second click or its shortcut cannot open the
        // registration again while the first is still running.
        btnPessoas->setEnabled(false);
        roda([this] { m_logica.CadastroPessoa(); });
        btnPessoas->setEnabled(true);
    });
    bindKey(Qt::Key_F6, [this] { btnProdutos->click(); });
    bindKey(Qt::Key_F7, [this] { btnPessoas->click(); });
    bindKey(Qt::Key_F11, [this] { edtProduto->setFocus(); });
    bindKey(Qt::Key_F12, [this] { edtProduto->setFocus(); });
    bindKey(Qt::Key_Delete, [=, this] {
        if (ui::dialogs().question(QStringLiteral("Deseja Excluir Produto?")))
            roda([this] { m_logica.ExcluiItem(); });
    });
    // textEdited fires for the user's typing but not for setText, so the repaint inside roda
    // cannot start another search. The list's visibility is read afterwards, when the logic has
    // decided it.
    connect(edtNome, &QLineEdit::textEdited, this, [=, this](const QString &t) {
        roda([this, t] { m_logica.edtNomeChange(t); });
        DBGridClie->setVisible(m_logica.clientesVisiveis);
    });
    connect(edtNome, &QLineEdit::returnPressed, this, [this] {
        if (m_logica.edtNomeEnter())
            edtProduto->setFocus();
    });
    connect(edtNome, &QLineEdit::editingFinished, this, [=, this] {
        // The modified flag is true only after typing, since setText clears it. Leaving the field
        // untouched therefore does not look the customer up again. It is cleared before the call,
        // so a further editingFinished raised meanwhile, for instance by a dialog taking the
        // focus, is ignored.
        if (!edtNome->isModified())
            return;
        edtNome->setModified(false);
        roda([this] { m_logica.SaiCliente(edtNome->text()); });
        // The name settled by the logic replaces what was typed. An empty vpessoa leaves the typed
        // text in place.
        if (!m_logica.vpessoa.isEmpty())
            edtNome->setText(m_logica.vpessoa);
        DBGridClie->setVisible(false);
    });
    connect(edtProduto, &QLineEdit::textEdited, this, [=, this](const QString &t) {
        // Takes what follows the first asterisk, or the whole text when there is none: "2*coca"
        // gives "coca", and "coca" gives "coca".
        const QString termo = t.section(QLatin1Char('*'), t.contains(QLatin1Char('*')) ? 1 : 0).trimmed();
        DBGridBusca->setVisible(!t.trimmed().isEmpty());
        // Done before roda, whose leCampos then reads this 1 into the logic. With an asterisk the
        // quantity field is left alone here.
        if (!t.contains(QLatin1Char('*')))
            edtQtd->setText(QStringLiteral("1"));
        // A term made of digits is treated as a code and waits for Enter, when produtoEnter looks
        // it up; searching at each keystroke is for descriptions.
        if (!soDigitos(termo))
            roda([this, termo] { m_logica.BuscaDescricao(termo); });
    });
    connect(edtProduto, &QLineEdit::returnPressed, this, [this] { produtoEnter(); });
    connect(DBGridBusca, &QAbstractItemView::doubleClicked, this, [this] { escolheBusca(); });
    DBGridBusca->installEventFilter(this);
    connect(edtQtd, &QLineEdit::returnPressed, this, [this] { edtPreco->setFocus(); });
    connect(edtQtd, &QLineEdit::editingFinished, this, [=, this] { roda([this] { m_logica.edtQtdExit(); }); });
    // Moving the focus away is what enters the item: the price field's FocusOut reaches
    // eventFilter, which calls lanca.
    connect(edtPreco, &QLineEdit::returnPressed, this, [this] { edtProduto->setFocus(); });
    edtPreco->installEventFilter(this);
    edtQtd->installEventFilter(this);
    edtProduto->installEventFilter(this);
    // The notes follow every keystroke, so no repaint can put back an older text.
    connect(memoObs, &QPlainTextEdit::textChanged, this, [this] { m_logica.edtObservacoes = memoObs->toPlainText(); });
    const std::pair<QLineEdit *, sale::TfrmCadvenda::CampoTotal> campos[] = {
        {edtPercDesconto, sale::TfrmCadvenda::CampoTotal::PercentualDesconto},
        {edtDesconto, sale::TfrmCadvenda::CampoTotal::Desconto},
        {edtPercAcrescimo, sale::TfrmCadvenda::CampoTotal::PercentualAcrescimo},
        {edtAcrescimo, sale::TfrmCadvenda::CampoTotal::Acrescimo}};
    // The pair's members are copied into each lambda by name, because the loop variables and the
    // array are gone when the signal fires.
    for (const auto &[e, c] : campos)
        connect(e, &QLineEdit::editingFinished, this, [=, this, e = e, c = c] {
            // Without this check, merely tabbing through would send the displayed two-decimal text
            // back as if it had been typed, and a rounded value could replace the exact one. The
            // text is read before aplica rewrites the field.
            if (e->isModified())
                roda([this, e, c] { m_logica.SaiCampoTotal(c, e->text()); });
            e->setModified(false);
        });
}

// Defaulted here, where ui::DataSource is a complete type, so that the owning pointers in m_fontes
// can delete their objects.
CadvendaForm::~CadvendaForm() = default;

// Copies the typed texts into the logic and must run before any action that ends in aplica. The
// item total is not read because it is output only, and the discount and surcharge fields travel
// separately through SaiCampoTotal.
void CadvendaForm::leCampos()
{
    sale::CamposPagina &c = m_logica.campos();
    c.produto = edtProduto->text();
    c.qtd = edtQtd->text();
    c.preco = edtPreco->text();
    m_logica.edtObservacoes = memoObs->toPlainText();
}

// Repaints the window from the logic's state. It can run in the middle of a signal handler, so it
// uses setText, which raises no textEdited, and touches widgets being edited only under the
// conditions below.
void CadvendaForm::aplica()
{
    const sale::CamposPagina &c = m_logica.campos();
    edtProduto->setText(c.produto);
    edtQtd->setText(c.qtd);
    edtPreco->setText(c.preco);
    edtTotalItem->setText(c.total);
    edtPreco->setReadOnly(m_logica.precoSomenteLeitura);
    edtQtd->setReadOnly(m_logica.qtdSomenteLeitura);
    if (m_logica.estoqueFiscalVisivel != m_estoqueFiscal) {
        m_estoqueFiscal = m_logica.estoqueFiscalVisivel;
        DBGridBusca->setColumns(colunasBusca(m_estoqueFiscal));
    }
    // Compared first because setPlainText resets the cursor and the undo history, which would
    // disturb someone typing notes each time another action repaints.
    if (memoObs->toPlainText() != m_logica.edtObservacoes)
        memoObs->setPlainText(m_logica.edtObservacoes);
    db::Dataset &v = m_logica.qryVenda();
    // With no sale open or no row in it, the totals show "0,00" and no sale field is read.
    const bool aberta = v.active() && !v.isEmpty();
    const auto valor = [&](const char *coluna) {
        return aberta ? base::formatFixed(v.fieldByName(s(coluna)).asCurrency(), 2) : QStringLiteral("0,00");
    };
    // Filled only while the box is empty, so a customer name being typed is not replaced by a
    // repaint.
    if (aberta && edtNome->text().isEmpty())
        edtNome->setText(v.fieldByName(QStringLiteral("VIRTUAL_CLIENTE")).asString());
    db::Dataset &vendedores = m_logica.qryVendedor;
    // The box is refilled only when its count differs from the dataset's, which avoids rebuilding
    // it on each repaint. Column 1 is the text shown and column 0 the code kept as item data.
    if (vendedores.active() && cbVendedor->count() != vendedores.recordCount()) {
        cbVendedor->clear();
        for (int i = 0; i < vendedores.recordCount(); ++i)
            cbVendedor->addItem(vendedores.value(i, 1).toString(), vendedores.value(i, 0));
    }
    // Skipped while the box has the focus, so a choice not yet confirmed is not undone. A seller
    // code missing from the list makes findData return -1, which leaves nothing selected.
    if (aberta && !cbVendedor->hasFocus())
        cbVendedor->setCurrentIndex(cbVendedor->findData(v.fieldByName(s("FK_VENDEDOR")).asInteger()));
    lblSubtotal->setText(valor("SUBTOTAL"));
    lblTotal->setText(valor("TOTAL"));
    edtPercDesconto->setText(valor("PERCENTUAL"));
    edtDesconto->setText(valor("DESCONTO"));
    edtPercAcrescimo->setText(valor("PERCENTUAL_ACRESCIMO"));
    edtAcrescimo->setText(valor("ACRESCIMO"));
    // Closing waits for the event loop, because the handler that called aplica is still running.
    // If several calls queue up, the first sets m_saindo and the others return at once.
    if (m_logica.fechar && !m_saindo)
        QTimer::singleShot(0, this, [this] { sair(); });
}

// Enter in the product field. A code is looked up now, while a description uses the current row of
// the list already filled during typing. For example, "2*789" searches code "789", and "2*coca"
// takes the row the list stands on.
void CadvendaForm::produtoEnter()
{
    leCampos();
    const QString t = edtProduto->text().trimmed();
    // A text that starts with an asterisk has no quantity before it, so Enter does nothing until
    // it is corrected.
    if (t.startsWith(QLatin1Char('*')))
        return;
    const QString termo = t.section(QLatin1Char('*'), t.contains(QLatin1Char('*')) ? 1 : 0).trimmed();
    db::Dataset &busca = m_logica.itens.qryPesqProd;
    if (t.isEmpty()) {
        // Enter on a blank field finalizes the order when the search dataset still has rows;
        // otherwise it falls through to the not-found message. leCampos has already run, so only
        // aplica is needed after the call.
        if (busca.active() && !busca.isEmpty()) {
            ui::trata([this] { m_logica.Finalizar(); });
            aplica();
            return;
        }
    } else if (soDigitos(termo)) {
        ui::trata([this, termo] { m_logica.BuscaCodigo(termo); });
    }
    // Reached by all three cases, so a failed code lookup, a description without matches and a
    // blank field end in the same message and an emptied field.
    if (!busca.active() || busca.isEmpty()) {
        m_logica.FormMensagem(QStringLiteral("PRODUTO NÃO ENCONTRADO"));
        edtProduto->clear();
        edtProduto->setFocus();
        return;
    }
    if (!soDigitos(termo)) {
        // The field takes the row's description; without a "*" the quantity is 1 again.
        m_logica.campos().produto = busca.fieldByName(QStringLiteral("DESCRICAO")).asString();
        m_logica.campos().qtd = QStringLiteral("1");
    }
    DBGridBusca->hide();
    aplica();
    // Selecting the whole quantity lets the next digit typed replace it instead of being added to
    // it.
    edtQtd->setFocus();
    edtQtd->selectAll();
}

void CadvendaForm::escolheBusca()
{
    leCampos();
    // Starts false and is set only by a completed call, so an error handled by ui::trata leaves
    // the fields and the focus as they were. The argument tells the logic whether the items tab is
    // showing.
    bool escolheu = false;
    ui::trata([&] { escolheu = m_logica.EscolheBusca(PageControl1->currentIndex() == 0); });
    if (!escolheu)
        return;
    aplica(); // setText: no new search
    edtProduto->setFocus();
}

// Enters the item when the price field loses the focus. It does nothing on the notes tab or with a
// blank product, so passing through the price field alone adds no item.
void CadvendaForm::lanca()
{
    if (m_lancando || PageControl1->currentIndex() != 0 || edtProduto->text().trimmed().isEmpty())
        return;
    // Focus can change again while LancaItem runs, for example through a message window. The flag
    // stops such a second FocusOut from entering the same item twice.
    m_lancando = true;
    leCampos();
    ui::trata([this] { m_logica.LancaItem(); });
    aplica();
    m_lancando = false;
}

// Sees events before the watched widgets do. Returning true swallows a key; the FocusOut branches
// do their work and let the event go on, since the widgets need it to update themselves.
bool CadvendaForm::eventFilter(QObject *obj, QEvent *event)
{
    if (obj == edtPreco && event->type() == QEvent::FocusOut)
        lanca();
    // The quantity takes digits and a comma, the price also a point (and the editing keys).
    // Leaving the seller box makes its seller the order's and goes to the product; Enter leaves it.
    if (obj == cbVendedor && event->type() == QEvent::FocusOut && cbVendedor->currentIndex() >= 0) {
        const int codigo = cbVendedor->currentData().toInt();
        ui::trata([this, codigo] { m_logica.SaiVendedor(codigo); });
        // The focus is still moving while FocusOut is handled, so the jump to the product is
        // queued until that ends. Passing edtProduto as context drops the call if the field is
        // destroyed first.
        if (!edtProduto->hasFocus())
            QTimer::singleShot(0, edtProduto, [this] { edtProduto->setFocus(); });
    }
    if (obj == cbVendedor && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Moving on raises the box's FocusOut, and the branch above then records the seller,
            // so Enter and Tab share one path.
            focusNextChild();
            return true;
        }
    }
    if (obj == edtProduto && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
            // Up and Down walk the search list while it shows (priced), else the items.
            if (DBGridBusca->isVisible()) {
                // The logic prices the row it moves to, so the typed fields are handed over first
                // and painted back after. The focus stays in the product field throughout.
                leCampos();
                ui::trata([this, tecla] { m_logica.MoveBusca(tecla == Qt::Key_Down); });
                aplica();
            } else {
                db::Dataset &itens = m_logica.itens.qryItem;
                if (itens.active())
                    tecla == Qt::Key_Down ? itens.next() : itens.prior();
            }
            return true;
        }
    }
    if (obj == DBGridBusca && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Enter on the list does the same as a double click. The key is swallowed so that
            // neither the grid nor the dialog acts on it too.
            escolheBusca();
            return true;
        }
    }
    // A product field that begins with "*" takes only the editing keys and the digits 1 to 9.
    if (obj == edtProduto && event->type() == QEvent::KeyPress && edtProduto->text().startsWith(QLatin1Char('*'))) {
        const auto *k = static_cast<QKeyEvent *>(event);
        const QString texto = k->text();
        // Keys that produce no text give a null character, which the range test below refuses
        // unless the key is listed by name.
        const QChar c = texto.isEmpty() ? QChar() : texto.at(0);
        const bool aceita = k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Return ||
                            k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
        if (!aceita)
            return true;
    }
    if ((obj == edtQtd || obj == edtPreco) && event->type() == QEvent::KeyPress) {
        const QString texto = static_cast<QKeyEvent *>(event)->text();
        const QChar c = texto.isEmpty() ? QChar() : texto.at(0);
        // Here a null character is accepted, so arrows and function keys pass. A point is taken in
        // the price but not in the quantity: "1.234,50" can be typed only as a price.
        const bool aceita = c.isNull() || c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('\b') || c == QLatin1Char('\t') ||
                            c == QLatin1Char('\r') || c == QChar(0x1B) || (obj == edtPreco && c == QLatin1Char('.'));
        if (!aceita)
            return true;
    }
    return ui::Form::eventFilter(obj, event);
}

// The common exit for the button, Escape, the window's close box and a close asked for by the
// logic. FormCloseQuery may refuse, and an error in it counts as a refusal because sai stays
// false. When the logic has already set fechar, the question is skipped.
void CadvendaForm::sair()
{
    if (m_saindo)
        return;
    if (!m_logica.fechar) {
        leCampos();
        bool sai = false;
        ui::trata([&] { sai = m_logica.FormCloseQuery(); });
        if (!sai)
            return;
    }
    // Set before done, so a close event or a queued call arriving during the closing finds the
    // decision made.
    m_saindo = true;
    done(QDialog::Accepted);
}

void CadvendaForm::closeEvent(QCloseEvent *event)
{
    if (m_saindo) {
        event->accept();
        return;
    }
    // The event is refused and sair decides instead, so closing the window cannot bypass
    // FormCloseQuery.
    event->ignore();
    sair();
}

// Runs the whole dialog: the logic first, with its callbacks in place before FormCreate, then the
// window, then the modal loop. The logic is declared before the form and so is destroyed after it,
// as the form's references require.
void CadvendaForm::executa(core::TDados &dados, core::TDMEstoque &estoque, int tag, int codigo, const QString &pessoa,
                           ui::Telas &telas)
{
    sale::TfrmCadvenda logica(dados, estoque);
    logica.Tag = tag;
    logica.vpessoa = pessoa;
    // The program's cash-opening dialog, which accepts an opening from this form's screen.
    logica.abreCaixa = [&dados] {
        if (sale::janelasDaVenda().abreCaixa)
            sale::janelasDaVenda().abreCaixa(dados);
    };
    logica.cadastraProduto = [&dados] {
        registry::TFrmCadProduto cadastro(dados);
        cadastro.novo();
        registryui::CadProdutoForm::mostra(cadastro);
    };
    logica.cadastroPessoa = [&dados] {
        db::Query &pessoas = dados.qryPessoas;
        // The query needs its company parameter before it can open; if it is already open, it is
        // used as it stands. append then puts it on a new record before the registration form
        // appears.
        if (!pessoas.active()) {
            pessoas.paramByName(QStringLiteral("id")).setAsInteger(dados.idEmpresa);
            pessoas.open();
        }
        pessoas.append();
        registryui::CadPessoaForm::executa(dados);
    };
    logica.FormCreate();
    // Only tag 1 opens an existing sale, and codigo is used for nothing else here.
    if (tag == 1)
        logica.AbreVenda(codigo, QStringLiteral("PVENDA"));
    CadvendaForm form(logica, telas.dono());
    // Called after the form is built, because the form's constructor supplies FormMensagem when it
    // is missing. If the logic already asks to close, the window is never shown.
    logica.FormShow();
    if (logica.fechar)
        return;
    // First painting, so the window opens with the sale's values and the sellers already filled
    // in.
    form.aplica();
    telas.modal(form);
}

} // namespace saleui
