// The quote editor's window.
#include "orders/ui/CadOrcamentoForm.h"

#include "orders/CadOrcamento.h"
#include "orders/OrdemServico.h"
#include "orders/ui/CadastrosOS.h"

#include "core/CamposDataset.h"

#include "platform/base/Currency.h"
#include "platform/base/Format.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QVBoxLayout>

namespace ordersui {

using base::Currency;
using orders::TfrmCadOrcamento;

namespace {

// Money shows with thousands grouping and two decimals. applyState uses it for the subtotal,
// discount and total, while the percentage and the line's price use the ungrouped "0.00".
QString dinheiro(const Currency &c) { return base::formatFloat(QStringLiteral(",0.00"), c); }
// The trim just decides whether the field counts as blank, and a blank field reads as zero;
// otherwise fromString gets the text as typed, outer spaces included.
Currency lido(const QLineEdit *e) { return Currency::fromString(e->text().trimmed().isEmpty() ? QStringLiteral("0") : e->text()); }

QLineEdit *campo(QWidget *pai, const QString &nome, int maximo)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(maximo);
    return e;
}

} // namespace

// The panels are built from top to bottom, then the seller list is filled, then applyState paints
// the header. The logic is held by reference and its two queries feed the grids, so it must
// outlive the window. Several handlers use widgets that are created further down, such as
// grdClientes and edtPercentual; that works because they read the member through this when the
// signal fires, not when it is connected.
CadOrcamentoForm::CadOrcamentoForm(TfrmCadOrcamento &logica, QWidget *parent)
    : ui::Form(parent), m_logica(logica), m_clientes(std::make_unique<ui::DataSource>(logica.qryClientes)),
      m_itens(std::make_unique<ui::DataSource>(logica.qryItens))
{
    setObjectName(QStringLiteral("frmCadOrcamento"));
    setWindowTitle(TfrmCadOrcamento::caption());
    auto *raiz = new QVBoxLayout(this);

    pnlCabecalho = new QGroupBox(this);
    auto *cab = new QFormLayout(pnlCabecalho);
    lblNumero = new QLabel(pnlCabecalho);
    lblNumero->setObjectName(QStringLiteral("lblNumero"));
    cab->addRow(QStringLiteral("Número"), lblNumero);
    edtCliente = campo(pnlCabecalho, QStringLiteral("edtCliente"), 50);
    // textEdited fires for typing and not for setText, so applyState can refill the field without
    // starting a search.
    connect(edtCliente, &QLineEdit::textEdited, this, [this](const QString &t) {
        executaHandler([this, t] {
            if (t != m_logica.vpessoa)
                m_logica.PesquisaCliente(t.toUpper());
        });
        // Evaluated after the search has run, so it sees vpessoa as the handler left it. The
        // comparison takes the text as typed, whereas the search gets it in capitals.
        grdClientes->setVisible(t != m_logica.vpessoa);
    });
    // Sent on Enter and when the focus leaves. The result list is hidden whatever aplicaCliente
    // did.
    connect(edtCliente, &QLineEdit::editingFinished, this, [this] {
        executaHandler([this] { m_logica.aplicaCliente(); });
        grdClientes->hide();
    });
    cab->addRow(QStringLiteral("Cliente"), edtCliente);
    grdClientes = new ui::Grid(pnlCabecalho);
    grdClientes->setObjectName(QStringLiteral("grdClientes"));
    // The model belongs to the grid but refers to the DataSource that this window owns, which
    // fixes the order of destruction in the destructor.
    grdClientes->setDatasetModel(new ui::DatasetModel(*m_clientes, grdClientes));
    grdClientes->setColumns({ui::GridColumn(QStringLiteral("RAZAO"), QStringLiteral("Razão"), 320),
                             ui::GridColumn(QStringLiteral("CNPJ"), QStringLiteral("CPF/CNPJ"), 150)});
    grdClientes->setMaximumHeight(135);
    grdClientes->hide();
    cab->addRow(grdClientes);
    // Puts several label and field pairs on one row of the form. The layout is created without a
    // parent because addRow takes it over.
    auto linhaDe = [&](std::initializer_list<std::pair<QString, QLineEdit *>> campos) {
        auto *h = new QHBoxLayout;
        for (const auto &[rotulo, e] : campos) {
            h->addWidget(new QLabel(rotulo, pnlCabecalho));
            h->addWidget(e);
        }
        return h;
    };
    edtTelefone = campo(pnlCabecalho, QStringLiteral("edtTelefone"), 13);
    edtTelefone->setInputMask(QStringLiteral("(99) 9999-9999;_"));
    edtCelular = campo(pnlCabecalho, QStringLiteral("edtCelular"), 13);
    // Setting the mask after campo matters: a masked QLineEdit takes its length from the mask,
    // here 16 characters with the punctuation, and no longer from the 13 passed above. The fixed
    // characters are part of text(), so readState strips them.
    edtCelular->setInputMask(QStringLiteral("(99) 9 9999-9999;_"));
    edtCNPJ = campo(pnlCabecalho, QStringLiteral("edtCNPJ"), 20);
    cab->addRow(linhaDe({{QStringLiteral("Telefone"), edtTelefone}, {QStringLiteral("Celular"), edtCelular}, {QStringLiteral("CPF/CNPJ"), edtCNPJ}}));
    edtEndereco = campo(pnlCabecalho, QStringLiteral("edtEndereco"), 50);
    edtNumero = campo(pnlCabecalho, QStringLiteral("edtNumero"), 10);
    edtBairro = campo(pnlCabecalho, QStringLiteral("edtBairro"), 35);
    cab->addRow(linhaDe({{QStringLiteral("Endereço"), edtEndereco}, {QStringLiteral("Nº"), edtNumero}, {QStringLiteral("Bairro"), edtBairro}}));
    edtCidade = campo(pnlCabecalho, QStringLiteral("edtCidade"), 35);
    edtUF = campo(pnlCabecalho, QStringLiteral("edtUF"), 2);
    edtCEP = campo(pnlCabecalho, QStringLiteral("edtCEP"), 10);
    edtCEP->setInputMask(QStringLiteral("99.999-999;_"));
    cab->addRow(linhaDe({{QStringLiteral("Cidade"), edtCidade}, {QStringLiteral("UF"), edtUF}, {QStringLiteral("CEP"), edtCEP}}));
    cbVendedor = new QComboBox(pnlCabecalho);
    cbVendedor->setObjectName(QStringLiteral("cbVendedor"));
    edtFormaPagamento = campo(pnlCabecalho, QStringLiteral("edtFormaPagamento"), 60);
    edtValidade = campo(pnlCabecalho, QStringLiteral("edtValidade"), 4);
    auto *v = new QHBoxLayout;
    v->addWidget(new QLabel(QStringLiteral("Vendedor"), pnlCabecalho));
    v->addWidget(cbVendedor, 1);
    v->addWidget(new QLabel(QStringLiteral("Forma de Pagamento"), pnlCabecalho));
    v->addWidget(edtFormaPagamento, 1);
    v->addWidget(new QLabel(QStringLiteral("Validade"), pnlCabecalho));
    v->addWidget(edtValidade);
    v->addWidget(new QLabel(QStringLiteral("dias"), pnlCabecalho));
    cab->addRow(v);
    edtObs = new QPlainTextEdit(pnlCabecalho);
    edtObs->setObjectName(QStringLiteral("edtObs"));
    edtObs->setMaximumHeight(48);
    cab->addRow(QStringLiteral("Obs"), edtObs);
    raiz->addWidget(pnlCabecalho);

    grpCodBarra = new QGroupBox(QStringLiteral("F11 | Passe o Código de Barras para Adicionar Item"), this);
    auto *gb = new QHBoxLayout(grpCodBarra);
    edtCodBarra = campo(grpCodBarra, QStringLiteral("edtCodBarra"), 40);
    // Enter has to stay a plain Enter here, since returnPressed is what adds the item.
    ui::Form::setEnterAsTab(edtCodBarra, false);
    connect(edtCodBarra, &QLineEdit::textEdited, this, [this](const QString &t) { m_logica.mudaCodigo(t); });
    // After a successful insert the field is emptied and this handler leaves the focus where it
    // is, so the next code can follow at once. inseriu starts as false, so when nothing was
    // inserted, an unknown code or an empty one alike, the focus moves on to the discount
    // percentage.
    connect(edtCodBarra, &QLineEdit::returnPressed, this, [this] {
        bool inseriu = false;
        executaHandler([this, &inseriu] { inseriu = m_logica.InsereItemCodBarra(edtCodBarra->text().toUpper()); });
        edtCodBarra->clear();
        if (!inseriu)
            edtPercentual->setFocus();
    });
    gb->addWidget(edtCodBarra);
    raiz->addWidget(grpCodBarra);

    pnlItens = new QGroupBox(QStringLiteral("Itens"), this);
    auto *vi = new QVBoxLayout(pnlItens);
    vi->addWidget(new QLabel(QStringLiteral("     Clique na tecla [DEL] para excluir ITEM"), pnlItens));
    auto *entrada = new QHBoxLayout;
    edtProduto = campo(pnlItens, QStringLiteral("edtProduto"), 10);
    edtDescricao = campo(pnlItens, QStringLiteral("edtDescricao"), 100);
    edtDescricao->setPlaceholderText(QStringLiteral("Pesquisar por Código ou Descrição"));
    edtQtd = campo(pnlItens, QStringLiteral("edtQtd"), 12);
    edtPreco = campo(pnlItens, QStringLiteral("edtPreco"), 12);
    // A blank code is skipped, so passing through the empty field chooses nothing. Text that is no
    // number becomes 0 through toInt.
    connect(edtProduto, &QLineEdit::editingFinished, this, [this] {
        if (!edtProduto->text().trimmed().isEmpty())
            executaHandler([this] { m_logica.escolheProduto(edtProduto->text().toInt()); });
    });
    // The incremental search matches in code on every change of the description typed.
    connect(edtDescricao, &QLineEdit::textEdited, this, [this](const QString &t) {
        executaHandler([this, t] {
            // The field already stops at 100 characters, but capitals can be longer than what was
            // typed ("ß" becomes "SS"), so the text is cut again after toUpper.
            m_logica.vletras = t.toUpper().left(100);
            m_logica.filtraProdutos(m_logica.vletras);
        });
    });
    connect(edtQtd, &QLineEdit::editingFinished, this, [this] { executaHandler([this] { m_logica.alteraQtd(lido(edtQtd)); }); });
    // Enter in the price ends the line entry and stores it; leaving the price field with the mouse
    // or Tab does not.
    connect(edtPreco, &QLineEdit::returnPressed, this, [this] { gravaLinhaDigitada(); });
    for (const auto &[rotulo, e] : {std::pair{QStringLiteral("Cód."), edtProduto}, {QStringLiteral("Produto"), edtDescricao},
                                    {QStringLiteral("Quant."), edtQtd}, {QStringLiteral("Preço"), edtPreco}}) {
        entrada->addWidget(new QLabel(rotulo, pnlItens));
        entrada->addWidget(e, e == edtDescricao ? 1 : 0);
    }
    vi->addLayout(entrada);
    grdItens = new ui::Grid(pnlItens);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    grdItens->setDatasetModel(new ui::DatasetModel(*m_itens, grdItens));
    grdItens->setColumns({ui::GridColumn(QStringLiteral("FK_PRODUTO"), QStringLiteral("Cód."), 60),
                          ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Pesquisar por Código ou Descrição"), 330),
                          ui::GridColumn(QStringLiteral("QTD"), QStringLiteral("Quant."), 70, false, true, QStringLiteral("#,##0.###")),
                          ui::GridColumn(QStringLiteral("VIRTUAL_UNIDADE"), QStringLiteral("Un."), 40),
                          ui::GridColumn(QStringLiteral("PRECO"), QStringLiteral("Preço"), 90, false, true, QStringLiteral(",0.00")),
                          ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, false, true, QStringLiteral(",0.00")),
                          ui::GridColumn(QStringLiteral("GRADE"), QStringLiteral("Grade"), 110)});
    // The row is found by the CODIGO under the grid's cursor. The description is set here whether
    // or not its field has the focus, which applyState would not do.
    connect(grdItens, &QAbstractItemView::doubleClicked, this, [this] {
        executaHandler([this] {
            if (m_logica.editaLinha(int(core::campo(m_logica.qryItens, "CODIGO").asInteger()))) {
                edtProduto->setText(QString::number(m_logica.linha.produto));
                edtDescricao->setText(m_logica.linha.descricao);
            }
        });
    });
    vi->addWidget(grdItens, 1);
    raiz->addWidget(pnlItens, 1);

    pnlTotais = new QGroupBox(this);
    auto *t = new QHBoxLayout(pnlTotais);
    lblSubtotal = new QLabel(pnlTotais);
    lblSubtotal->setObjectName(QStringLiteral("lblSubtotal"));
    edtPercentual = campo(pnlTotais, QStringLiteral("edtPercentual"), 8);
    edtDesconto = campo(pnlTotais, QStringLiteral("edtDesconto"), 14);
    lblTotal = new QLabel(pnlTotais);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    QFont negrito = lblTotal->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 4);
    lblTotal->setFont(negrito);
    // Percentage and discount are two views of the same reduction, so each has its own handler in
    // the logic, run when its field is left or Enter is pressed.
    connect(edtPercentual, &QLineEdit::editingFinished, this, [this] { executaHandler([this] { m_logica.saiPercentual(); }); });
    connect(edtDesconto, &QLineEdit::editingFinished, this, [this] { executaHandler([this] { m_logica.saiDesconto(); }); });
    t->addWidget(new QLabel(QStringLiteral("SubTotal"), pnlTotais));
    t->addWidget(lblSubtotal);
    t->addWidget(new QLabel(QStringLiteral("Desconto %"), pnlTotais));
    t->addWidget(edtPercentual);
    t->addWidget(new QLabel(QStringLiteral("Desconto R$"), pnlTotais));
    t->addWidget(edtDesconto);
    t->addStretch();
    t->addWidget(new QLabel(QStringLiteral("Total"), pnlTotais));
    t->addWidget(lblTotal);
    raiz->addWidget(pnlTotais);

    auto *barra = new QHBoxLayout;
    // acao is captured by copy because the parameter is gone by the time the button is clicked.
    // With NoFocus a click does not take the focus from the field being edited, so that field
    // sends no editingFinished; its text reaches the header through readState.
    const auto botao = [&](const QString &texto, const QString &nome, std::function<void()> acao) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, acao] { executaHandler(acao); });
        barra->addWidget(b);
        return b;
    };
    btnGravar = botao(QStringLiteral("F2 | Gravar"), QStringLiteral("btnGravar"), [this] { m_logica.Gravar(); });
    btnFinalizar = botao(QStringLiteral("F3 | Finalizar"), QStringLiteral("btnFinalizar"), [this] { m_logica.Finalizar(); });
    btnProdutos = botao(QStringLiteral("F8 | Produtos"), QStringLiteral("btnProdutos"), [this] {
        novoProduto(m_logica.dados());
        // Reopened once the register has returned, so that the description search can find a
        // product just added.
        core::reabre(m_logica.qryProdutos);
    });
    btnPessoas = botao(QStringLiteral("F9 | Pessoas"), QStringLiteral("btnPessoas"), [this] {
        novaPessoa(m_logica.dados(), this);
        // Repeats the search with the text still in the field, so that a person just added can
        // appear in the results.
        m_logica.PesquisaCliente(edtCliente->text().toUpper());
    });
    barra->addStretch();
    btnSair = botao(QStringLiteral("ESC | Sair"), QStringLiteral("btnSair"), [this] { m_logica.Sair(); });
    raiz->addLayout(barra);
    resize(1000, 720);

    // Each entry carries CODIGO as an int, the value that applyState looks up and readState
    // compares. The list must be complete before applyState runs below, or the header's seller
    // would not be found. An inactive query leaves it empty.
    for (m_logica.qryVendedores.first(); m_logica.qryVendedores.active() && !m_logica.qryVendedores.eof(); m_logica.qryVendedores.next())
        cbVendedor->addItem(core::campo(m_logica.qryVendedores, "NOME").asString(),
                            int(core::campo(m_logica.qryVendedores, "CODIGO").asInteger()));
    applyState();
}

// Members are destroyed after this body but before the QWidget base deletes its children. Left to
// the base, the grids and their models would outlive the DataSources they refer to. Deleting a
// child also removes it from its parent, so nothing is deleted twice.
CadOrcamentoForm::~CadOrcamentoForm()
{
    // The grids show the logic's datasets: they go first.
    delete grdClientes;
    delete grdItens;
}

void CadOrcamentoForm::mostra(TfrmCadOrcamento &logica, QWidget *parent)
{
    // The window lives on the stack, so showModal has to block until it closes. The customer field
    // gets the focus just in edit mode, as its panel is disabled otherwise.
    CadOrcamentoForm janela(logica, parent);
    if (logica.editavel)
        janela.edtCliente->setFocus();
    janela.showModal();
}

// Quantity and price are handed over again before GravaLinha, because Enter in the price does not
// depend on either field having been left. A product of 0 afterwards means no line is pending, and
// the entry starts afresh with quantity 1. Any other product keeps the typed values on screen. The
// clearing is done here because applyState does not touch these fields when the product is 0,
// apart from an empty quantity.
void CadOrcamentoForm::gravaLinhaDigitada()
{
    executaHandler([this] {
        m_logica.alteraQtd(lido(edtQtd));
        m_logica.alteraPreco(lido(edtPreco));
        m_logica.GravaLinha();
    });
    if (m_logica.linha.produto == 0) {
        for (QLineEdit *e : {edtProduto, edtDescricao, edtQtd, edtPreco})
            e->clear();
        edtQtd->setText(QStringLiteral("1"));
    }
}

bool CadOrcamentoForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is masked out so that Del on the numeric keypad works like the other one;
    // with Shift, Ctrl or Alt held the key goes to the base form.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ui::Form::formKeyDown(event);
    QPushButton *b = nullptr;
    switch (event->key()) {
    case Qt::Key_Escape:
        b = btnSair;
        break;
    case Qt::Key_F2: b = btnGravar; break;
    case Qt::Key_F3: b = btnFinalizar; break;
    case Qt::Key_F6: b = btnProdutos; break; // the captions read F8 and F9, the keys are F6 and F7
    case Qt::Key_F7: b = btnPessoas; break;
    case Qt::Key_F11:
        edtCodBarra->setFocus();
        return true;
    case Qt::Key_Delete:
        // Del removes an item just when the grid has the focus and the quote is editable.
        // Elsewhere it goes on to the base form, so text fields keep their own Del.
        if (grdItens->hasFocus() && m_logica.editavel) {
            executaHandler([this] { m_logica.ExcluiItem(int(core::campo(m_logica.qryItens, "CODIGO").asInteger())); });
            return true;
        }
        return ui::Form::formKeyDown(event);
    default:
        return ui::Form::formKeyDown(event);
    }
    // The shortcut follows the button's state: with btnGravar disabled, F2 does nothing, yet the
    // key still counts as handled.
    if (b->isVisible() && b->isEnabled())
        b->click();
    return true;
}

// Copies the fields into the header, the reverse of applyState. Each value is compared first and
// altera is called just for a difference, so an untouched field does not count as an edit.
void CadOrcamentoForm::readState()
{
    TfrmCadOrcamento &l = m_logica;
    const auto texto = [&l](const char *coluna, const QString &valor) {
        const QString c = QString::fromLatin1(coluna);
        // A null column reads as an empty string, so an empty field over null is no change, while
        // emptying a filled field stores null rather than "".
        if (l.valor(c).toString() != valor)
            l.altera(c, valor.isEmpty() ? QVariant() : QVariant(valor));
    };
    texto("CLIENTE", edtCliente->text().toUpper());
    // Keeps just the digits: "(11) 2345-6789" is compared and stored as "1123456789", and an
    // unfilled mask, which still yields its punctuation, becomes empty and so null.
    texto("TELEFONE", edtTelefone->text().remove(QRegularExpression(QStringLiteral("[^0-9]"))));
    texto("CELULAR", edtCelular->text().remove(QRegularExpression(QStringLiteral("[^0-9]"))));
    texto("CEP", edtCEP->text().remove(QRegularExpression(QStringLiteral("[^0-9]"))));
    texto("ENDERECO", edtEndereco->text().toUpper());
    texto("NUMERO", edtNumero->text().toUpper());
    texto("BAIRRO", edtBairro->text().toUpper());
    texto("CIDADE", edtCidade->text().toUpper());
    texto("UF", edtUF->text().toUpper());
    texto("CNPJ", edtCNPJ->text());
    texto("FORMA_PAGAMENTO", edtFormaPagamento->text().toUpper());
    texto("OBS", edtObs->toPlainText().toUpper());
    // Null, blank and 0 all compare as 0. Clearing a 30 therefore stores null, but clearing a
    // stored 0 or typing 0 over null changes nothing.
    if (l.valor(QStringLiteral("VALIDADE")).toInt() != edtValidade->text().toInt())
        l.altera(QStringLiteral("VALIDADE"), edtValidade->text().isEmpty() ? QVariant() : QVariant(edtValidade->text().toInt()));
    // With no seller selected the index is -1 and the header keeps its value, even one that is not
    // in the list.
    if (cbVendedor->currentIndex() >= 0 && l.valor(QStringLiteral("FKVENDEDOR")).toInt() != cbVendedor->currentData().toInt())
        l.altera(QStringLiteral("FKVENDEDOR"), cbVendedor->currentData());
    if (l.moedaDe(QStringLiteral("PERCENTUAL")) != lido(edtPercentual))
        l.altera(QStringLiteral("PERCENTUAL"), QVariant::fromValue(lido(edtPercentual)));
    if (l.moedaDe(QStringLiteral("DESCONTO")) != lido(edtDesconto))
        l.altera(QStringLiteral("DESCONTO"), QVariant::fromValue(lido(edtDesconto)));
}

void CadOrcamentoForm::applyState()
{
    const TfrmCadOrcamento &l = m_logica;
    const auto t = [&l](const char *c) { return l.valor(QString::fromLatin1(c)).toString(); };
    lblNumero->setText(QString::number(l.codigo()));
    // While the user types a search, the field is left alone; otherwise the header's name would
    // replace the half-typed text.
    if (!edtCliente->hasFocus())
        edtCliente->setText(t("CLIENTE"));
    edtTelefone->setText(t("TELEFONE"));
    edtCelular->setText(t("CELULAR"));
    edtCEP->setText(t("CEP"));
    edtEndereco->setText(t("ENDERECO"));
    edtNumero->setText(t("NUMERO"));
    edtBairro->setText(t("BAIRRO"));
    edtCidade->setText(t("CIDADE"));
    edtUF->setText(t("UF"));
    edtCNPJ->setText(t("CNPJ"));
    edtFormaPagamento->setText(t("FORMA_PAGAMENTO"));
    edtValidade->setText(t("VALIDADE"));
    // setPlainText resets the cursor and the undo history, so it runs just when the text differs.
    if (edtObs->toPlainText() != t("OBS"))
        edtObs->setPlainText(t("OBS"));
    // A null seller looks up 0. If the code is not in the list, findData gives -1, which clears
    // the selection.
    cbVendedor->setCurrentIndex(cbVendedor->findData(l.valor(QStringLiteral("FKVENDEDOR")).toInt()));
    lblSubtotal->setText(dinheiro(l.moedaDe(QStringLiteral("SUBTOTAL"))));
    edtPercentual->setText(base::formatFloat(QStringLiteral("0.00"), l.moedaDe(QStringLiteral("PERCENTUAL"))));
    edtDesconto->setText(dinheiro(l.moedaDe(QStringLiteral("DESCONTO"))));
    // The total is worked out for display from the discount in money, not from the percentage: a
    // subtotal of 200.00 with a discount of 10.00 shows 190.00.
    lblTotal->setText(dinheiro(l.moedaDe(QStringLiteral("SUBTOTAL")) - l.moedaDe(QStringLiteral("DESCONTO"))));
    // The entry fields follow the logic while a product is chosen. The description is skipped
    // while it has the focus, since it doubles as the search text.
    if (l.linha.produto > 0) {
        edtProduto->setText(QString::number(l.linha.produto));
        if (!edtDescricao->hasFocus())
            edtDescricao->setText(l.linha.descricao);
        edtPreco->setText(base::formatFloat(QStringLiteral("0.00"), l.linha.preco));
    }
    if (edtQtd->text().isEmpty())
        edtQtd->setText(QStringLiteral("1"));
    // View mode: nothing that writes is reachable.
    for (QWidget *w : std::initializer_list<QWidget *>{btnGravar, btnFinalizar, btnProdutos, btnPessoas, pnlCabecalho, pnlTotais, grpCodBarra})
        w->setEnabled(l.editavel);
    // These four are disabled one by one because disabling pnlItens would take the grid with it,
    // and the lines must stay browsable in view mode.
    for (QLineEdit *e : {edtProduto, edtDescricao, edtQtd, edtPreco})
        e->setEnabled(l.editavel);
    btnProdutos->setVisible(l.btnProdutosVisivel());
    btnPessoas->setVisible(l.btnPessoasVisivel());
    // m_saindo is set before close() so that another applyState during the closing does not close
    // a second time.
    if (l.fechar && !m_saindo) {
        m_saindo = true;
        close();
    }
}

void CadOrcamentoForm::closeEvent(QCloseEvent *event)
{
    // The window's own close asks as "ESC | Sair" does; after a Yes it closes at once.
    if (!m_logica.fechar) {
        // Sair sets fechar when the user agrees to leave. If it is still false afterwards, the
        // event is ignored and the window stays open. A close that comes from applyState arrives
        // with fechar already true, so it is not asked again.
        executaHandler([this] { m_logica.Sair(); });
        if (!m_logica.fechar) {
            event->ignore();
            return;
        }
    }
    ui::Form::closeEvent(event);
}

} // namespace ordersui
