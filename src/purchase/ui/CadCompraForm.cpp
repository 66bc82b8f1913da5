// The purchase editor's window: each control to the logic's state, each button and key to one handler.
#include "purchase/ui/CadCompraForm.h"

#include "purchase/Consulta.h"
#include "purchase/ui/GradeLeitura.h"

#include "finance/ui/CPParcelaForm.h"
#include "registry/ui/CadProdutoForm.h"

#include "core/Dados.h"

#include "platform/base/Format.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace purchaseui {

using base::Currency;
using Modo = purchase::TfrmCadCompra::Modo;

namespace {

// Ties the purchase editing dialog to a TfrmCadCompra object that holds the actual purchase.
// executa prepares the logic, builds the form over it and shows it modally; the constructor
// creates the widgets and sends buttons, keys and finished edits to the logic through
// executaHandler. readState copies the header and the typed amounts into m_logica.compra, and
// applyState writes the logic's state back to the controls. m_mostrado and m_mostrando keep these
// two directions apart, so that controls not yet filled, or only half filled, do not overwrite the
// purchase. The helpers at the top convert amounts to and from text and fill the combo boxes.
QString quatro(const Currency &v) { return base::formatFloat(QStringLiteral(",0.0000"), v); }
QString dois(const Currency &v) { return base::formatFloat(QStringLiteral(",0.00"), v); }
// Reads an amount from a box without reporting errors: text that tryParse rejects comes back as a
// default Currency.
Currency lido(const QLineEdit *e)
{
    Currency v;
    QString t = e->text().trimmed();
    // A comma marks the text as Brazilian notation, so the dots are thousands separators and go
    // first: "1.234,56" becomes "1234.56". Without a comma the text is left alone, and "12.5"
    // keeps its dot as the decimal point.
    if (t.contains(u','))
        t = t.remove(u'.').replace(u',', u'.');
    return Currency::tryParse(t, v) ? v : Currency();
}
// Clears before filling, so it can also refresh a box that is in use, at the cost of its current
// choice. The code goes into the item data, which is what currentData and findData work with; the
// row position means nothing.
void preenche(QComboBox *c, const std::vector<std::pair<int, QString>> &lista)
{
    c->clear();
    for (const auto &[codigo, texto] : lista)
        c->addItem(texto, codigo);
}

} // namespace

// Keeps a reference to logica, and the F4 handler keeps one to dados, so both objects must outlive
// the form.
CadCompraForm::CadCompraForm(purchase::TfrmCadCompra &logica, core::TDados &dados, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmCadCompra"));
    setWindowTitle(purchase::TfrmCadCompra::Caption());
    auto *v = new QVBoxLayout(this);
    lblStatus = new QLabel(this);
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 14pt; }"));
    v->addWidget(lblStatus);

    pnlCabecalho = new QWidget(this);
    auto *h = new QGridLayout(pnlCabecalho);
    const auto rotulo = [this](const char *t) { return new QLabel(QString::fromUtf8(t), pnlCabecalho); };
    lblNumero = new QLabel(pnlCabecalho);
    edtChave = new QLineEdit(pnlCabecalho);
    edtChave->setObjectName(QStringLiteral("edtChave"));
    edtChave->setMaxLength(44);
    cbFornecedor = new QComboBox(pnlCabecalho);
    cbFornecedor->setObjectName(QStringLiteral("cbFornecedor"));
    // A null FANTASIA would turn the whole concatenated text null, and coalesce prevents that for
    // suppliers without one. "order by 2" sorts by the text shown, not by the code.
    preenche(cbFornecedor, purchase::listaComZero(dados.Conexao,
                                                  QStringLiteral("select CODIGO, RAZAO || coalesce(' | ' || FANTASIA, '') from PESSOA where FORN = 'S' order by 2"),
                                                  QString()));
    edtNota = new QLineEdit(pnlCabecalho);
    edtModelo = new QLineEdit(pnlCabecalho);
    edtModelo->setMaxLength(3);
    edtSerie = new QLineEdit(pnlCabecalho);
    edtSerie->setMaxLength(3);
    dtEmissao = new QDateEdit(pnlCabecalho);
    dtEntrada = new QDateEdit(pnlCabecalho);
    for (QDateEdit *d : {dtEmissao, dtEntrada}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    lblUfCnpj = new QLabel(pnlCabecalho);
    lblEmpresa = new QLabel(pnlCabecalho);
    h->addWidget(rotulo("Número"), 0, 0);
    h->addWidget(lblNumero, 0, 1);
    h->addWidget(rotulo("Chave"), 0, 2);
    h->addWidget(edtChave, 0, 3, 1, 3);
    h->addWidget(rotulo("Fornecedor"), 1, 0);
    h->addWidget(cbFornecedor, 1, 1, 1, 3);
    h->addWidget(lblUfCnpj, 1, 4, 1, 2);
    h->addWidget(rotulo("Nota"), 2, 0);
    h->addWidget(edtNota, 2, 1);
    h->addWidget(rotulo("Modelo"), 2, 2);
    h->addWidget(edtModelo, 2, 3);
    h->addWidget(rotulo("Série"), 2, 4);
    h->addWidget(edtSerie, 2, 5);
    h->addWidget(rotulo("Dt.Emissão"), 3, 0);
    h->addWidget(dtEmissao, 3, 1);
    h->addWidget(rotulo("Dt.Entrada"), 3, 2);
    h->addWidget(dtEntrada, 3, 3);
    h->addWidget(rotulo("Empresa"), 3, 4);
    h->addWidget(lblEmpresa, 3, 5);
    v->addWidget(pnlCabecalho);
    // editingFinished comes on Enter and also when the box loses focus, which can happen when
    // applyState disables the header panel. The m_mostrando test keeps that case from starting a
    // second handler inside the first.
    connect(edtChave, &QLineEdit::editingFinished, this, [this] {
        if (!m_mostrando && m_logica.cabecalhoEditavel())
            executaHandler([this] { m_logica.ValidaChave(edtChave->text()); });
    });

    auto *meio = new QHBoxLayout;
    auto *parametros = new QGroupBox(QStringLiteral("Parâmetros"), this);
    auto *vp = new QVBoxLayout(parametros);
    chkAjustaPV = new QCheckBox(QStringLiteral("Ajusta Preço de Venda"), parametros);
    chkGeraES = new QCheckBox(QStringLiteral("Gera Estoque"), parametros);
    chkGeraCP = new QCheckBox(QStringLiteral("Gerar Financeiro"), parametros);
    for (QCheckBox *c : {chkAjustaPV, chkGeraES, chkGeraCP})
        vp->addWidget(c);
    meio->addWidget(parametros);
    pnlTotais = new QGroupBox(QStringLiteral("Totais"), this);
    auto *t = new QGridLayout(pnlTotais);
    int n = 0;
    // Places the totals three to a row, each taking a label column and a value column. The fifth
    // call has n = 4, so it lands in row 4 / 3 = 1 with its label in column (4 % 3) * 2 = 2 and
    // its value in column 3.
    const auto total = [&](const char *texto, QWidget *w) {
        t->addWidget(new QLabel(QString::fromUtf8(texto), pnlTotais), n / 3, (n % 3) * 2);
        t->addWidget(w, n / 3, (n % 3) * 2 + 1);
        ++n;
    };
    const auto leitura = [this] { return new QLabel(pnlTotais); };
    // Makes an amount box that can be typed in. AlteraTotais gets no argument, because the five
    // boxes made here reach the logic through readState, which copies them into m_logica.compra. A
    // new box of this kind must therefore be added to readState and applyState too.
    const auto edicao = [this](const char *nome) {
        auto *e = new QLineEdit(pnlTotais);
        e->setObjectName(QString::fromLatin1(nome));
        e->setAlignment(Qt::AlignRight);
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (!m_mostrando)
                executaHandler([this] { m_logica.AlteraTotais(); });
        });
        return e;
    };
    total("SubTotal", lblSubTotal = leitura());
    total("Base de ICMS", lblBaseIcms = leitura());
    total("Valor de ICMS", lblIcms = leitura());
    total("Base de IPI", lblBaseIpi = leitura());
    total("Valor de IPI", edtIpi = edicao("edtIpi"));
    total("Base PIS", lblBasePis = leitura());
    total("Valor PIS", lblPis = leitura());
    total("Frete", edtFrete = edicao("edtFrete"));
    total("Seguro", edtSeguro = edicao("edtSeguro"));
    total("Outras", edtOutras = edicao("edtOutras"));
    total("Base Cofins", lblBaseCofins = leitura());
    total("Desconto", edtDesconto = edicao("edtDesconto"));
    total("Valor Cofins", lblCofins = leitura());
    total("Valor ST", lblST = leitura());
    total("Base ST", lblBaseST = leitura());
    total("Total", lblTotal = leitura());
    lblTotal->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    meio->addWidget(pnlTotais, 1);
    v->addLayout(meio);

    grdItens = gradeLeitura(this, QStringLiteral("DBGridEh1"), m_logica.qryItens, m_fonte,
                            {ui::GridColumn(QStringLiteral("ITEM"), QStringLiteral("Item"), 45),
                             ui::GridColumn(QStringLiteral("FK_PRODUTO"), QStringLiteral("Código"), 70),
                             ui::GridColumn(QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), 90),
                             ui::GridColumn(QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Produto"), 330),
                             ui::GridColumn(QStringLiteral("QTD"), QStringLiteral("Qtd.Compra"), 90, false, true, QStringLiteral("#,##0.000")),
                             ui::GridColumn(QStringLiteral("VL_UNITARIO"), QStringLiteral("Preço"), 90, false, true, QStringLiteral("#,##0.0000")),
                             ui::GridColumn(QStringLiteral("VL_ITEM"), QStringLiteral("Total"), 90, false, true, QStringLiteral("#,##0.00")),
                             ui::GridColumn(QStringLiteral("PR_VENDA"), QStringLiteral("Pr.Venda"), 90, false, true, QStringLiteral("#,##0.00"))});
    grdItens->setToolTip(QStringLiteral("Dê Duplo Click para Alterar os Dados Produto"));
    v->addWidget(grdItens, 1);
    // The handler is empty on purpose: the click only changes the current row, and the state pass
    // around the handler lets applyState work out the margin figures for that row.
    connect(grdItens, &QAbstractItemView::clicked, this, [this] { executaHandler([] {}); });
    v->addWidget(new QLabel(QStringLiteral("Clique nas teclas CTRL + Delete para excluir ITEM"), this));

    // The line being typed: a new one, or the current one after a click on it.
    pnlItem = new QWidget(this);
    auto *li = new QHBoxLayout(pnlItem);
    li->setContentsMargins(0, 0, 0, 0);
    cbProduto = new QComboBox(pnlItem);
    cbProduto->setObjectName(QStringLiteral("cbProduto"));
    preenche(cbProduto, purchase::listaComZero(dados.Conexao, QStringLiteral("select CODIGO, CODIGO || ' - ' || DESCRICAO from PRODUTO order by DESCRICAO"),
                                               QString()));
    edtQtd = new QLineEdit(QStringLiteral("1"), pnlItem);
    edtPreco = new QLineEdit(pnlItem);
    edtPrVenda = new QLineEdit(pnlItem);
    btnGravarItem = new QPushButton(QStringLiteral("Gravar Item"), pnlItem);
    li->addWidget(new QLabel(QStringLiteral("Produto"), pnlItem));
    li->addWidget(cbProduto, 3);
    li->addWidget(new QLabel(QStringLiteral("Qtd.Compra"), pnlItem));
    li->addWidget(edtQtd);
    li->addWidget(new QLabel(QStringLiteral("Preço"), pnlItem));
    li->addWidget(edtPreco);
    li->addWidget(new QLabel(QStringLiteral("Pr.Venda"), pnlItem));
    li->addWidget(edtPrVenda);
    li->addWidget(btnGravarItem);
    v->addWidget(pnlItem);
    connect(btnGravarItem, &QPushButton::clicked, this, [this] { executaHandler([this] { gravaItem(); }); });

    auto *margem = new QGroupBox(this);
    auto *lm = new QHBoxLayout(margem);
    auto *aplicar = new QGroupBox(QStringLiteral("Aplicar"), margem);
    auto *la = new QHBoxLayout(aplicar);
    rbItem = new QRadioButton(QStringLiteral("Item Selecionado"), aplicar);
    rbTodos = new QRadioButton(QStringLiteral("Todos"), aplicar);
    la->addWidget(rbItem);
    la->addWidget(rbTodos);
    edtMargem = new QLineEdit(margem);
    edtMargem->setObjectName(QStringLiteral("edtMargem"));
    // Filters characters only: digits, dots and commas get through, so a minus sign can't be
    // typed, but "1,,2" can. The logic receives the raw text and has to interpret it.
    edtMargem->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), edtMargem));
    btnAplicarMargem = new QPushButton(QStringLiteral("Aplicar Margem"), margem);
    lblValorCompra = new QLabel(margem);
    lblValorMargem = new QLabel(margem);
    lblValorVenda = new QLabel(margem);
    lm->addWidget(aplicar);
    lm->addWidget(new QLabel(QStringLiteral("Margem de Lucro"), margem));
    lm->addWidget(edtMargem);
    lm->addWidget(btnAplicarMargem);
    lm->addWidget(new QLabel(QStringLiteral("Valor Compra"), margem));
    lm->addWidget(lblValorCompra);
    lm->addWidget(new QLabel(QStringLiteral("Valor Margem"), margem));
    lm->addWidget(lblValorMargem);
    lm->addWidget(new QLabel(QStringLiteral("Valor Venda"), margem));
    lm->addWidget(lblValorVenda);
    v->addWidget(margem);
    // Updates the three margin figures at each change of the text, without running a handler.
    // applyState does not write to edtMargem, so this neither loops nor disturbs the cursor while
    // the user types.
    connect(edtMargem, &QLineEdit::textChanged, this, [this] {
        if (!m_mostrando)
            applyState();
    });
    connect(btnAplicarMargem, &QPushButton::clicked, this, [this] {
        // 1 stands for the selected item, 2 for all items and 0 for no choice. Neither radio
        // button is checked at the start, so AplicarMargem can receive 0.
        const int escolha = rbItem->isChecked() ? 1 : rbTodos->isChecked() ? 2 : 0;
        // Read before the handler starts, so that the item meant is the one current at the click
        // even if the handler moves or reopens qryItens.
        const int item = itemAtual();
        executaHandler([this, escolha, item] { m_logica.AplicarMargem(escolha, item, edtMargem->text()); });
    });

    auto *barra = new QHBoxLayout;
    btnProdutos = new QPushButton(QStringLiteral("F4 | Produtos"), this);
    // Decided once, when the window is built. The F4 key tests isVisible, so hiding the button
    // turns the key off as well.
    btnProdutos->setVisible(dados.vLiberaProduto);
    barra->addWidget(btnProdutos);
    connect(btnProdutos, &QPushButton::clicked, this, [this, &dados] {
        executaHandler([this] { m_logica.btnProdutosClick(); });
        // The product list is loaded again because products may have changed while the handler
        // ran. This has to come after executaHandler, and it drops the product chosen in
        // cbProduto.
        preenche(cbProduto, purchase::listaComZero(dados.Conexao, QStringLiteral("select CODIGO, CODIGO || ' - ' || DESCRICAO from PRODUTO order by DESCRICAO"),
                                                   QString()));
    });
    connect(grdItens, &QAbstractItemView::doubleClicked, this, [this] {
        const int item = itemAtual();
        executaHandler([this, item] { m_logica.DBGridEh1DblClick(item); });
    });
    // The logic opens the product window through this callback and so needs no window class of its
    // own. The lambda captures nothing, so it holds no pointer to this form.
    m_logica.mostraCadastro = [](registry::TFrmCadProduto &e) { registryui::CadProdutoForm::mostra(e); };
    btnFinalizar = new QPushButton(QStringLiteral("F3 | Finalizar"), this);
    btnFinalizar->setObjectName(QStringLiteral("cxFinalizar"));
    btnSair = new QPushButton(QStringLiteral("ESC | Sair"), this);
    barra->addStretch();
    barra->addWidget(btnFinalizar);
    barra->addWidget(btnSair);
    v->addLayout(barra);
    // The window closes only if cxFinalizarClick returned true. accept waits until executaHandler
    // has returned, so the dialog is not closed in the middle of the handler.
    connect(btnFinalizar, &QPushButton::clicked, this, [this] {
        bool fechou = false;
        executaHandler([this, &fechou] { fechou = m_logica.cxFinalizarClick(); });
        if (fechou)
            accept();
    });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Goes through the button, so that the key follows the enabled state set by applyState and
    // runs the same handler.
    bindKey(Qt::Key_F3, [this] {
        if (btnFinalizar->isEnabled())
            btnFinalizar->click();
    });
    bindKey(Qt::Key_F4, [this] {
        if (btnProdutos->isVisible() && btnProdutos->isEnabled())
            btnProdutos->click();
    });
    // Esc leaves the window open while the grid has the focus; the focus must move elsewhere
    // first.
    bindKey(Qt::Key_Escape, [this] {
        if (!grdItens->hasFocus())
            btnSair->click();
    });
    bindKey(Qt::Key_Delete, Qt::ControlModifier, [this] {
        const int item = itemAtual();
        // itemAtual gives 0 when there is no row, so with an empty list the key does nothing.
        if (item > 0)
            executaHandler([this, item] { m_logica.ExcluiItem(item); });
    });
    resize(1100, 720);
}

// Members are destroyed before the QWidget base deletes its children, so without this the grid
// would outlive m_fonte. Deleting a child by hand is fine in Qt, as it removes itself from its
// parent.
CadCompraForm::~CadCompraForm()
{
    // The grid goes before the items it shows.
    delete grdItens;
}

// The logic is declared before the form and so is destroyed after it, which the form's reference
// to it requires. When Abre returns false the function ends without showing a window.
void CadCompraForm::executa(core::TDados &dados, core::TDMEstoque &estoque, Modo modo, int id, ui::Telas &telas)
{
    purchase::TfrmCadCompra logica(dados, estoque);
    // The answer is dados.vPodeFecharCompra, read only after the CPParcelaForm call returns, so
    // the flag must be settled by then.
    logica.mostraParcelas = [&dados, &telas](int compra, const Currency &total) {
        financeui::CPParcelaForm::executa(dados, compra, total, telas);
        return dados.vPodeFecharCompra;
    };
    // Either condition is enough for a new purchase: an id of -1 or 0 starts one in whatever mode,
    // and Modo::Novo ignores an id such as 57.
    if (modo == Modo::Novo || id <= 0)
        logica.Novo();
    else if (!logica.Abre(id, modo))
        return;
    CadCompraForm form(logica, dados, telas.dono());
    // Fills the controls before the window appears. Until applyState has run once, readState
    // returns early and takes nothing from them.
    form.executaHandler([] {});
    telas.modal(form);
}

// Gives the ID field of the row qryItens stands on, not a grid position. The result is 0 when the
// query is closed or empty, and callers treat that as no item.
int CadCompraForm::itemAtual()
{
    db::Query &q = m_logica.qryItens;
    return q.active() && !q.isEmpty() ? q.fieldByName(QStringLiteral("ID")).asInteger() : 0;
}

void CadCompraForm::gravaItem()
{
    purchase::TfrmCadCompra::Item i = m_logica.NovoItem();
    const int produto = cbProduto->currentData().toInt();
    // Must come before the typed values are copied, so that what the user typed wins over anything
    // the product choice puts into the item.
    m_logica.EscolheProduto(i, produto);
    // An empty price box keeps the VL_UNITARIO the item already has. Quantity and sale price have
    // no such test and are taken from their boxes even when these are empty.
    if (!edtPreco->text().trimmed().isEmpty())
        i.VL_UNITARIO = lido(edtPreco);
    i.QTD = lido(edtQtd);
    i.PR_VENDA = lido(edtPrVenda);
    // The boxes are reset only after a successful save, so a refused line stays there to be
    // corrected. The chosen product stays selected in either case.
    if (m_logica.GravaItem(i)) {
        edtQtd->setText(QStringLiteral("1"));
        edtPreco->clear();
        edtPrVenda->clear();
    }
}

void CadCompraForm::readState()
{
    // Before the first applyState the controls hold only their initial values, and during one they
    // are a mix of old and new. Copying them in either case would overwrite the purchase. With a
    // locked header nothing is taken at all.
    if (!m_mostrado || m_mostrando || !m_logica.cabecalhoEditavel())
        return;
    auto &c = m_logica.compra;
    // CHAVE is left out of this copying, because the typed key goes to the logic through
    // ValidaChave when its editing ends.
    c.FORNECEDOR = cbFornecedor->currentData().toInt();
    c.NR_NOTA = edtNota->text().trimmed().toUpper();
    c.MODELO = edtModelo->text().trimmed().toUpper();
    c.SERIE = edtSerie->text().trimmed().toUpper();
    c.DTEMISSAO = dtEmissao->date();
    c.DTENTRADA = dtEntrada->date();
    c.AJUSTA_PV = chkAjustaPV->isChecked();
    c.GERA_CP = chkGeraCP->isChecked();
    // GERA_ES can change only while the purchase has no items. applyState disables the check box
    // by the same test, so the two must be kept in step.
    if (m_logica.qryItens.isEmpty())
        c.GERA_ES = chkGeraES->isChecked();
    c.FRETE = lido(edtFrete);
    c.SEGURO = lido(edtSeguro);
    c.DESPESAS = lido(edtOutras);
    c.DESCONTO = lido(edtDesconto);
    c.TOTAL_IPI = lido(edtIpi);
}

void CadCompraForm::applyState()
{
    m_mostrado = true;
    // Marks the controls as being filled, so that signals raised by the changes below start no
    // handler and readState takes nothing.
    m_mostrando = true;
    const auto &c = m_logica.compra;
    lblStatus->setText(m_logica.TextoStatus());
    // While gravada is false the number stays blank, even if c.ID already holds a value.
    lblNumero->setText(m_logica.gravada ? QString::number(c.ID) : QString());
    edtChave->setText(c.CHAVE);
    const int f = cbFornecedor->findData(c.FORNECEDOR);
    // findData returns -1 for a supplier that is not in the list; the first entry is then
    // selected, where -1 would leave the box blank.
    cbFornecedor->setCurrentIndex(f < 0 ? 0 : f);
    edtNota->setText(c.NR_NOTA);
    edtModelo->setText(c.MODELO);
    edtSerie->setText(c.SERIE);
    dtEmissao->setDate(c.DTEMISSAO);
    dtEntrada->setDate(c.DTENTRADA);
    lblUfCnpj->setText(m_logica.UfCnpjFornecedor());
    lblEmpresa->setText(m_logica.NomeEmpresa());
    chkAjustaPV->setChecked(c.AJUSTA_PV);
    chkGeraES->setChecked(c.GERA_ES);
    chkGeraCP->setChecked(c.GERA_CP);
    lblSubTotal->setText(dois(c.SUBTOTAL));
    lblBaseIcms->setText(dois(c.BASE_ICM));
    lblIcms->setText(dois(c.TOTAL_ICM));
    lblBaseIpi->setText(dois(c.BASE_IPI));
    edtIpi->setText(dois(c.TOTAL_IPI));
    lblBasePis->setText(dois(c.BASE_PIS));
    lblPis->setText(dois(c.TOTAL_PIS));
    edtFrete->setText(dois(c.FRETE));
    edtSeguro->setText(dois(c.SEGURO));
    edtOutras->setText(dois(c.DESPESAS));
    lblBaseCofins->setText(dois(c.BASE_COF));
    edtDesconto->setText(dois(c.DESCONTO));
    lblCofins->setText(dois(c.TOTAL_COF));
    lblST->setText(dois(c.TOTAL_ST));
    lblBaseST->setText(dois(c.BASE_ST));
    lblTotal->setText(dois(c.TOTAL));
    // Worked out again on each pass from the current row and the margin text as typed, so both a
    // click in the grid and a keystroke in edtMargem change the figures.
    const auto m = m_logica.ValoresMargem(itemAtual(), edtMargem->text());
    lblValorCompra->setText(quatro(m.compra));
    lblValorMargem->setText(quatro(m.margem));
    lblValorVenda->setText(quatro(m.venda));
    // Two separate permissions apply. cabecalhoEditavel governs the three panels, and disabling a
    // panel disables the boxes inside it; editavel governs the parameters, the margin button and
    // F3.
    const bool editavel = m_logica.editavel();
    pnlCabecalho->setEnabled(m_logica.cabecalhoEditavel());
    pnlTotais->setEnabled(m_logica.cabecalhoEditavel());
    pnlItem->setEnabled(m_logica.cabecalhoEditavel());
    chkGeraES->setEnabled(editavel && m_logica.qryItens.isEmpty());
    chkAjustaPV->setEnabled(editavel);
    chkGeraCP->setEnabled(editavel);
    btnAplicarMargem->setEnabled(editavel);
    btnFinalizar->setEnabled(editavel && m_logica.btnFinalizarHabilitado);
    // Cleared only after the setEnabled calls, since disabling a panel that holds the focus can
    // still raise editingFinished.
    m_mostrando = false;
}

} // namespace purchaseui
