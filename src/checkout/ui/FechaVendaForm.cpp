// The sale-closing window.
#include "checkout/ui/FechaVendaForm.h"

#include "checkout/Estoque_FI_Insuficiente.h"
#include "checkout/FechaVenda.h"

#include "platform/base/Error.h"
#include "pix/AguardarGeracaoPix.h"
#include "pix/GeradorMultiPix.h"
#include "pix/GeradorPixMercadoPago.h"
#include "pix/ui/PixForms.h"
#include "checkout/ui/CRParcelaForm.h"
#include "checkout/ui/Estoque_FI_InsuficienteForm.h"

#include "core/Dados.h"
#include "core/ui/SupervisorForm.h"
#include "sale/PDV.h"
#include "terminal/TEF.h"

#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/ui/Visual.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace checkoutui {

using base::Currency;

namespace {

// Runs the closing of a sale on two pages, payment and finish, over TfrmFechaVenda, which holds
// all the sale's state. Most user actions pass through executa: the logic acts, atualiza rewrites
// the widgets from its state, and the window closes if the logic set fechar. PagamentosModel edits
// payment values directly in the logic and then asks for a refresh. m_atualizando marks a refresh
// in progress, so signals caused by it are not taken for user input. instala registers the whole
// sequence as the sale screen's closing step.
Currency lido(const QLineEdit *e) { return base::strToCurrDef(e->text().trimmed(), Currency()); }

// The object name is more than a label: aplicaFoco finds the widget by it when the logic asks for
// the focus.
QLineEdit *campo(const char *nome, QWidget *pai)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

} // namespace

// m_linhas remembers the row count last announced to the views, while rowCount reads the live
// list. recarrega compares the two.
PagamentosModel::PagamentosModel(checkout::TfrmFechaVenda &logica, QObject *parent)
    : QAbstractTableModel(parent), m_logica(logica), m_linhas(logica.pagamentos.size())
{
}

int PagamentosModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_logica.pagamentos.size());
}

int PagamentosModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PagamentosModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_logica.pagamentos.size())
        return {};
    const checkout::LinhaPagamento &p = m_logica.pagamentos[index.row()];
    if (role == KeyRole)
        return p.codigo;
    // Values come out as Currency; the other columns have no separate raw form, so the call
    // repeats itself with DisplayRole.
    if (role == RawRole)
        return index.column() == Valor ? QVariant::fromValue(p.valor) : data(index, Qt::DisplayRole);
    if (role == Qt::TextAlignmentRole && index.column() == Valor)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Tecla:
        // letraFlag is given a position counted from 1: the first row passes 1, not 0.
        return checkout::letraFlag(index.row() + 1);
    case Forma:
        return p.forma;
    case Valor:
        // The editor starts from the plain "0.00" form, while the grid shows the money format.
        return role == Qt::EditRole ? base::formatFloat(QStringLiteral("0.00"), p.valor) : base::formatMoney(p.valor);
    case Atalho:
        return p.atalho;
    }
    return {};
}

QVariant PagamentosModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Listed in the order of the model's column enum, as the section number indexes the array.
    static const char *const nomes[] = {"Tecla", "F8 Forma de Pagamento", "Valor", "Atalho"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(nomes[section]) : QVariant();
}

Qt::ItemFlags PagamentosModel::flags(const QModelIndex &index) const
{
    // Valor alone gets the editable flag; setData repeats the column check, so a direct call can't
    // change the others either.
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == Valor)
        f |= Qt::ItemIsEditable;
    return f;
}

bool PagamentosModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != Valor || role != Qt::EditRole)
        return false;
    Currency valor;
    // A Currency is taken as it is. Text is read in the Brazilian style: dots are removed and the
    // comma becomes the decimal point, so "1.234,56" turns into "1234.56" before parsing. Text
    // that doesn't parse returns false and leaves the payment untouched.
    if (value.userType() == qMetaTypeId<Currency>())
        valor = value.value<Currency>();
    else if (!base::Currency::tryParse(value.toString().trimmed().replace(u'.', QString()).replace(u',', u'.'), valor))
        return false;
    // Set after gravaValor returns, inside the guarded call: if the logic raises an error, it
    // stays false, no signal is sent and the edit counts as refused.
    bool gravado = false;
    ui::trata([&] {
        m_logica.gravaValor(index.row(), valor);
        gravado = true;
    });
    if (gravado) {
        emit dataChanged(index, index);
        // Beyond the cell itself, a new value affects the remaining amount and the change, so the
        // form is told to refresh everything.
        emit valorGravado();
    }
    return gravado;
}

void PagamentosModel::recarrega()
{
    // The same rows keep their places (an editor open on one stays valid); only a changed
    // number of rows resets the grid.
    if (m_linhas == m_logica.pagamentos.size()) {
        // With no rows there is no valid index to announce.
        if (m_linhas > 0)
            emit dataChanged(index(0, 0), index(m_linhas - 1, ColumnCount - 1));
        return;
    }
    // The count is updated between the two calls, so the next recarrega compares against what the
    // views have just been told.
    beginResetModel();
    m_linhas = m_logica.pagamentos.size();
    endResetModel();
}

FechaVendaForm::FechaVendaForm(checkout::TfrmFechaVenda &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmFechaVenda"));
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto *faixa = ui::faixaTitulo(m_logica.Caption, this);
    raiz->addWidget(faixa);
    // The strip's second label holds the caption (the first is the logo).
    lblTitulo = faixa->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).value(1);
    // The order of the pages matters: atualiza selects index 0 for PrecoNormal and 1 for Finaliza.
    paginas = new QStackedWidget(this);
    auto *tabPrecoNormal = new QWidget(paginas);
    tabPrecoNormal->setObjectName(QStringLiteral("TabPrecoNormal"));
    auto *tabFinaliza = new QWidget(paginas);
    tabFinaliza->setObjectName(QStringLiteral("TabFinaliza"));
    paginas->addWidget(tabPrecoNormal);
    paginas->addWidget(tabFinaliza);
    raiz->addWidget(paginas);
    // Both pages must exist before atualiza runs at the end, since it writes to widgets of both
    // without checking the pointers.
    montaPagamento(tabPrecoNormal);
    montaFinaliza(tabFinaliza);
    ligaTeclas();
    setMinimumSize(640, 560);
    atualiza();
}

FechaVendaForm::~FechaVendaForm() = default;

// Builds the payment page from top to bottom, then connects it. The signals are chosen so that
// atualiza can write to the widgets without setting off the logic: some fire for user input alone,
// and the others check m_atualizando or isModified.
void FechaVendaForm::montaPagamento(QWidget *pagina)
{
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(12, 8, 12, 8);

    pnlCliente = new QWidget(pagina);
    auto *lc = new QVBoxLayout(pnlCliente);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(new QLabel(QStringLiteral("F2 Cliente:"), pnlCliente));
    edtNome = campo("edtNome", pnlCliente);
    lc->addWidget(edtNome);
    lstClientes = new QListWidget(pnlCliente);
    lstClientes->setObjectName(QStringLiteral("lstClientes"));
    lstClientes->setMaximumHeight(140);
    lc->addWidget(lstClientes);
    l->addWidget(pnlCliente);

    auto *linhaValores = new QHBoxLayout;
    pnlTabela = new QWidget(pagina);
    auto *lt = new QVBoxLayout(pnlTabela);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->addWidget(new QLabel(QStringLiteral("F3 Tabela de Preço:"), pnlTabela));
    cbTabela = new QComboBox(pnlTabela);
    cbTabela->setObjectName(QStringLiteral("cbTabela"));
    lt->addWidget(cbTabela);
    linhaValores->addWidget(pnlTabela);

    pnlDesconto = new QWidget(pagina);
    auto *ld = new QGridLayout(pnlDesconto);
    ld->setContentsMargins(0, 0, 0, 0);
    lblSubtotal = new QLabel(pnlDesconto);
    lblSubtotal->setObjectName(QStringLiteral("lblSubtotal"));
    ld->addWidget(new QLabel(QStringLiteral("Subtotal:"), pnlDesconto), 0, 0);
    ld->addWidget(lblSubtotal, 1, 0);
    ld->addWidget(new QLabel(QStringLiteral("F4 Desconto %"), pnlDesconto), 0, 1);
    edtPercentual = campo("edtPercentual", pnlDesconto);
    ld->addWidget(edtPercentual, 1, 1);
    ld->addWidget(new QLabel(QStringLiteral("Desconto R$"), pnlDesconto), 0, 2);
    edtDesconto = campo("edtDesconto", pnlDesconto);
    ld->addWidget(edtDesconto, 1, 2);
    linhaValores->addWidget(pnlDesconto);

    pnlAcrescimo = new QWidget(pagina);
    auto *la = new QGridLayout(pnlAcrescimo);
    la->setContentsMargins(0, 0, 0, 0);
    la->addWidget(new QLabel(QStringLiteral("F5 Acréscimo %"), pnlAcrescimo), 0, 0);
    edtPercAcrescimo = campo("edtPercAcrescimo", pnlAcrescimo);
    la->addWidget(edtPercAcrescimo, 1, 0);
    la->addWidget(new QLabel(QStringLiteral("Acréscimo R$"), pnlAcrescimo), 0, 1);
    edtAcrescimo = campo("edtAcrescimo", pnlAcrescimo);
    la->addWidget(edtAcrescimo, 1, 1);
    linhaValores->addWidget(pnlAcrescimo);
    l->addLayout(linhaValores);

    pnlPagamento = new QWidget(pagina);
    auto *lp = new QHBoxLayout(pnlPagamento);
    lp->setContentsMargins(0, 0, 0, 0);
    grade = new QTableView(pnlPagamento);
    // aplicaFoco looks the grid up by this name when the logic asks for "grade".
    grade->setObjectName(QStringLiteral("JVDBGrid1"));
    modelo = new PagamentosModel(m_logica, this);
    grade->setModel(modelo);
    grade->setColumnHidden(PagamentosModel::Tecla, true);
    grade->horizontalHeader()->setSectionResizeMode(PagamentosModel::Forma, QHeaderView::Stretch);
    grade->verticalHeader()->hide();
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a cell opens its editor with that key. Letters don't get that far when the grid
    // has the focus: eventFilter hands them to teclaGrade first.
    grade->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    lp->addWidget(grade, 3);
    auto *totais = new QVBoxLayout;
    const auto rotulo = [&](const QString &texto, const char *nome) {
        totais->addWidget(new QLabel(texto, pnlPagamento));
        auto *valor = new QLabel(pnlPagamento);
        valor->setObjectName(QString::fromLatin1(nome));
        QFont f = valor->font();
        f.setPointSize(f.pointSize() + 6);
        f.setBold(true);
        valor->setFont(f);
        valor->setAlignment(Qt::AlignRight);
        totais->addWidget(valor);
        return valor;
    };
    lblTotal = rotulo(QStringLiteral("Total:"), "lblTotal");
    lblRestante = rotulo(QStringLiteral("Valor Restante:"), "lblRestante");
    lblTroco = rotulo(QStringLiteral("Troco:"), "lblTroco");
    totais->addStretch();
    lp->addLayout(totais, 2);
    l->addWidget(pnlPagamento, 1);

    auto *linhaCpf = new QGridLayout;
    linhaCpf->addWidget(new QLabel(QStringLiteral("F6 CPF/CNPJ na Nota:"), pagina), 0, 0);
    edtCPF = campo("edtCPF", pagina);
    // Fourteen characters hold a CNPJ without punctuation; a CPF has eleven digits.
    edtCPF->setMaxLength(14);
    linhaCpf->addWidget(edtCPF, 1, 0);
    pnlRateio = new QWidget(pagina);
    auto *lr = new QGridLayout(pnlRateio);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->addWidget(new QLabel(QStringLiteral("Dividir a conta por:"), pnlRateio), 0, 0);
    spnDividir = new QSpinBox(pnlRateio);
    spnDividir->setObjectName(QStringLiteral("spnDividir"));
    // The lower limit of 1 means the spin box can never hand the logic a division by zero people.
    spnDividir->setRange(1, 20);
    lr->addWidget(spnDividir, 1, 0);
    lr->addWidget(new QLabel(QStringLiteral("Valor por Pessoa:"), pnlRateio), 0, 1);
    lblPorPessoa = new QLabel(pnlRateio);
    lblPorPessoa->setObjectName(QStringLiteral("lblPorPessoa"));
    lr->addWidget(lblPorPessoa, 1, 1);
    linhaCpf->addWidget(pnlRateio, 0, 1, 2, 1);
    l->addLayout(linhaCpf);
    l->addWidget(new QLabel(QStringLiteral("Observações:"), pagina));
    edtObservacoes = new QPlainTextEdit(pagina);
    edtObservacoes->setObjectName(QStringLiteral("edtObservacoes"));
    edtObservacoes->setMaximumHeight(60);
    l->addWidget(edtObservacoes);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnConcluir = new QPushButton(QStringLiteral("F10\nConcluir"), pagina);
    btnConcluir->setObjectName(QStringLiteral("btnConcluir"));
    btnCancelar = new QPushButton(QStringLiteral("ESC\nCancelar"), pagina);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton *b : {btnConcluir, btnCancelar}) {
        b->setMinimumSize(110, 48);
        botoes->addWidget(b);
    }
    l->addLayout(botoes);

    // textEdited ignores setText, so the name written by atualiza doesn't start a new customer
    // search.
    connect(edtNome, &QLineEdit::textEdited, this, [this](const QString &t) { executa([&] { m_logica.edtNomeChange(t, true); }); });
    connect(lstClientes, &QListWidget::currentRowChanged, this, [this](int r) {
        // Clearing and refilling the list in atualiza also moves the current row, with -1 when it
        // is empty. Without these checks, that would overwrite the customer chosen in the logic.
        if (!m_atualizando && r >= 0)
            m_logica.clienteAtual = r;
    });
    connect(lstClientes, &QListWidget::itemDoubleClicked, this, [this] { executa([&] { m_logica.escolheDaLista(); }); });
    // activated reports the user's choice and not the selection restored by atualiza. The item's
    // data carries the table's code, as the combo's position means nothing to the logic.
    connect(cbTabela, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { executa([&] { m_logica.cbTabelaExit(cbTabela->itemData(i).toInt()); }); });
    connect(edtPercentual, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the user merely passes through the field. The text shows
        // two decimals, so a stored 3.333 appears as 3.33, and sending it back untouched would
        // change the discount. setText in atualiza clears the modified mark, which makes it mean
        // "typed since the last refresh".
        if (edtPercentual->isModified())
            executa([&] { m_logica.edtPercentualExit(lido(edtPercentual)); });
    });
    connect(edtDesconto, &QLineEdit::editingFinished, this, [this] {
        // Same rule as for the percentage: an amount that was merely displayed is not sent back.
        // Text that can't be read as a number counts as zero, through lido.
        if (edtDesconto->isModified())
            executa([&] { m_logica.edtDescontoExit(lido(edtDesconto)); });
    });
    connect(edtPercAcrescimo, &QLineEdit::editingFinished, this, [this] {
        if (edtPercAcrescimo->isModified())
            executa([&] { m_logica.edtPercAcrescimoExit(lido(edtPercAcrescimo)); });
    });
    connect(edtAcrescimo, &QLineEdit::editingFinished, this, [this] {
        if (edtAcrescimo->isModified())
            executa([&] { m_logica.edtAcrescimoExit(lido(edtAcrescimo)); });
    });
    // Each keystroke reaches the logic without a refresh; the sale is written once, when the field
    // is left or Enter is pressed.
    connect(edtCPF, &QLineEdit::textEdited, this, [this](const QString &t) { m_logica.edtCPFChange(t); });
    connect(edtCPF, &QLineEdit::editingFinished, this, [this] { executa([&] { m_logica.gravaVenda(); }); });
    connect(edtObservacoes, &QPlainTextEdit::textChanged, this, [this] {
        // QPlainTextEdit has no signal for user edits alone, so the flag tells a typed change from
        // the text set by atualiza.
        if (!m_atualizando)
            m_logica.edtObservacoesChange(edtObservacoes->toPlainText());
    });
    // Handled without executa: nothing but the amount per person depends on the number, so its
    // label is updated directly.
    connect(spnDividir, qOverload<int>(&QSpinBox::valueChanged), this, [this](int n) {
        m_logica.dividirPor = n;
        lblPorPessoa->setText(m_logica.valorPorPessoa());
    });
    // After the editor has closed: the grid is reloaded, which must not happen under the editor.
    connect(modelo, &PagamentosModel::valorGravado, this, [this] { atualiza(); }, Qt::QueuedConnection);
    connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        // Resetting or reselecting rows during a refresh must not change linhaAtual, which
        // atualiza itself reads to restore the selection.
        if (!m_atualizando && i.isValid())
            m_logica.linhaAtual = i.row();
    });
    connect(btnConcluir, &QPushButton::clicked, this, [this] {
        // F10 leaves the field being typed in, as a click on the button does: a discount or a
        // payment value not yet confirmed reaches the sale before the checks read it.
        btnConcluir->setFocus();
        executa([&] { m_logica.btnConcluirClick(); });
    });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { tentaFechar(); });
    // eventFilter handles keys for the name and the grid, and focus changes for the name and the
    // notes.
    for (QWidget *w : {static_cast<QWidget *>(edtNome), static_cast<QWidget *>(grade), static_cast<QWidget *>(edtCPF),
                       static_cast<QWidget *>(lstClientes), static_cast<QWidget *>(edtObservacoes)})
        w->installEventFilter(this);
    // Enter has its own meaning in the grid and in the name field, handled in eventFilter, so it
    // must not be turned into a Tab there.
    ui::Form::setEnterAsTab(grade, false);
    ui::Form::setEnterAsTab(edtNome, false);
}

// Builds the finish page: two print and delivery options, the four ways to finish, and the
// progress bar. Which buttons appear and can be used is decided by the logic and applied in
// atualiza.
void FechaVendaForm::montaFinaliza(QWidget *pagina)
{
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(24, 16, 24, 16);
    pnlEndereco = new QWidget(pagina);
    auto *le = new QHBoxLayout(pnlEndereco);
    le->setContentsMargins(0, 0, 0, 0);
    chkEndereco = new QCheckBox(QStringLiteral("Imprimir Endereço do Cliente"), pnlEndereco);
    chkEndereco->setObjectName(QStringLiteral("chkEndereco"));
    chkEntrega = new QCheckBox(QStringLiteral("Entrega"), pnlEndereco);
    chkEntrega->setObjectName(QStringLiteral("chkEntrega"));
    le->addWidget(chkEndereco);
    le->addWidget(chkEntrega);
    le->addStretch();
    l->addWidget(pnlEndereco);
    // Also adds the button to the layout, so the order of the calls below is the order on screen.
    const auto botao = [&](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, pagina);
        b->setObjectName(QString::fromLatin1(nome));
        b->setMinimumHeight(56);
        QFont f = b->font();
        f.setPointSize(f.pointSize() + 3);
        f.setBold(true);
        b->setFont(f);
        l->addWidget(b);
        return b;
    };
    btnF3 = botao("cxOffline", QStringLiteral("F3 NFCe Offline Contingência"));
    btnF4 = botao("cxOnline", QStringLiteral("F4 NFCe Online Transmitir"));
    btnF5 = botao("cxPedido", QStringLiteral("F5 Pedido"));
    btnF6 = botao("cxFinalizar", QStringLiteral("F6 Finalizar"));
    progresso = new QProgressBar(pagina);
    progresso->setObjectName(QStringLiteral("progresso"));
    progresso->setRange(0, 100);
    progresso->hide();
    l->addWidget(progresso);
    l->addStretch();
    // The options go straight to the logic. When atualiza sets the box from the same value,
    // toggled writes back what is already there, so no guard is needed.
    connect(chkEndereco, &QCheckBox::toggled, this, [this](bool b) { m_logica.chkEndereco = b; });
    connect(chkEntrega, &QCheckBox::toggled, this, [this](bool b) { m_logica.chkEntrega = b; });
    // F3 and F4 issue the consumer receipt: in contingency, or online (NFC-e, or the CF-e of SAT
    // and MF-e companies).
    connect(btnF3, &QPushButton::clicked, this, [this] { executa([&] { m_logica.cxOfflineClick(); }); });
    connect(btnF4, &QPushButton::clicked, this, [this] {
        executa([&] {
            // Swallows base::Error and nothing wider; other exceptions still reach the handling in
            // executa. The refresh follows either way, so the buttons reflect the state after a
            // failed issue.
            try {
                m_logica.cxTransmitirClick();
            } catch (const base::Error &) {
                // The issue has shown its error already; only the conclusion needs it raised.
            }
        });
    });
    // The finish page's context menu.
    pagina->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *imprimir = new QAction(QStringLiteral("Imprimir Pedido"), pagina);
    auto *finalizar = new QAction(QStringLiteral("Finalizar Pedido"), pagina);
    pagina->addAction(imprimir);
    pagina->addAction(finalizar);
    connect(imprimir, &QAction::triggered, this, [this] { executa([&] { m_logica.ImprimirPedidoClick(); }); });
    connect(finalizar, &QAction::triggered, this, [this] { executa([&] { m_logica.FinalizarPedidoClick(); }); });
    connect(btnF5, &QPushButton::clicked, this, [this] { executa([&] { m_logica.cxPedidoClick(); }); });
    connect(btnF6, &QPushButton::clicked, this, [this] { executa([&] { m_logica.cxFinalizarClick(); }); });
    // The callback holds this window's pointer, so the logic must not report progress after the
    // window is destroyed. Steps arrive as text: "10", "50", "100" move the bar in turn and leave
    // it at 100, and text that is not a number counts as 0.
    m_logica.exibeProgresso = [this](const QStringList &passos) {
        progresso->show();
        for (const QString &p : passos)
            progresso->setValue(p.toInt());
    };
}

// Gives the function keys a meaning per page: on the payment page they mostly move the focus, on
// the finish page F3 to F6 click the buttons. The page is read from the logic at the moment of the
// key press.
void FechaVendaForm::ligaTeclas()
{
    const auto naPagina = [this](checkout::TfrmFechaVenda::Pagina p) { return m_logica.pagina == p; };
    using P = checkout::TfrmFechaVenda::Pagina;
    bindKey(Qt::Key_F2, [=, this] {
        if (naPagina(P::PrecoNormal))
            edtNome->setFocus();
    });
    bindKey(Qt::Key_F3, [=, this] {
        // Visibility is tested because the logic can hide this panel, and a hidden field can't
        // take the focus. For the buttons the test matters more, since click() would still work on
        // a hidden one.
        if (naPagina(P::PrecoNormal) && pnlTabela->isVisible())
            cbTabela->setFocus();
        else if (naPagina(P::Finaliza) && btnF3->isVisible() && btnF3->isEnabled())
            btnF3->click();
    });
    bindKey(Qt::Key_F4, [=, this] {
        if (naPagina(P::PrecoNormal) && pnlDesconto->isVisible())
            edtPercentual->setFocus();
        else if (naPagina(P::Finaliza) && btnF4->isVisible() && btnF4->isEnabled())
            btnF4->click();
    });
    bindKey(Qt::Key_F5, [=, this] {
        if (naPagina(P::PrecoNormal) && pnlAcrescimo->isVisible())
            edtPercAcrescimo->setFocus();
        else if (naPagina(P::Finaliza) && btnF5->isVisible() && btnF5->isEnabled())
            btnF5->click();
    });
    bindKey(Qt::Key_F6, [=, this] {
        // The focus is not moved here: the logic handles the key and may ask for a field through
        // foco, which executa applies afterwards.
        if (naPagina(P::PrecoNormal))
            executa([&] { m_logica.F6CPF(); });
        else if (btnF6->isVisible() && btnF6->isEnabled())
            btnF6->click();
    });
    bindKey(Qt::Key_F8, [=, this] {
        if (naPagina(P::PrecoNormal))
            executa([&] { m_logica.F8Grade(); });
    });
    bindKey(Qt::Key_F10, [=, this] {
        // F10 is tied to the payment page, where the button lives; on the finish page it does
        // nothing.
        if (naPagina(P::PrecoNormal) && btnConcluir->isEnabled())
            btnConcluir->click();
    });
    bindKey(Qt::Key_Escape, [this] { tentaFechar(); });
}

// The common path for user actions. The refresh comes after the action even when it failed, so the
// widgets drop any value the logic refused, and fechar is read last, once the action has had its
// say.
void FechaVendaForm::executa(const std::function<void()> &acao)
{
    ui::trata(acao);
    atualiza();
    if (m_logica.fechar)
        accept();
}

// Rewrites the window from the logic's state. It may run after any action, so it must not disturb
// what the user is typing, and what it writes must not come back as input.
void FechaVendaForm::atualiza()
{
    m_atualizando = true;
    const checkout::VendaFechamento &v = m_logica.venda;
    setWindowTitle(m_logica.Caption);
    if (lblTitulo)
        lblTitulo->setText(m_logica.Caption);
    paginas->setCurrentIndex(m_logica.pagina == checkout::TfrmFechaVenda::Pagina::Finaliza ? 1 : 0);
    // While the user is in the name field, its text is left alone; eventFilter sets it itself
    // after a choice made with Enter.
    if (!edtNome->hasFocus())
        edtNome->setText(v.nome);
    lstClientes->clear();
    for (const checkout::ClienteLista &c : m_logica.clientes)
        lstClientes->addItem(c.razao);
    // After the refill, since clearing the list loses the current row.
    lstClientes->setCurrentRow(m_logica.clienteAtual);
    lstClientes->setVisible(m_logica.listaClientesVisivel && !m_logica.clientes.isEmpty());
    pnlTabela->setVisible(m_logica.pnlTabela);
    cbTabela->clear();
    for (const checkout::TabelaPreco &t : m_logica.tabelas)
        cbTabela->addItem(t.descricao, t.codigo);
    // A sale whose table isn't in the list gives -1 from findData, and the combo shows no
    // selection.
    cbTabela->setCurrentIndex(cbTabela->findData(v.fkTabela));
    pnlDesconto->setVisible(m_logica.pnlDesconto);
    pnlDesconto->setEnabled(m_logica.pnlDescontoHabilitado);
    pnlAcrescimo->setVisible(m_logica.pnlAcrescimo);
    lblSubtotal->setText(base::formatMoney(v.subtotal));
    // setText also clears the modified mark of these four fields, which their editingFinished
    // handlers depend on.
    edtPercentual->setText(base::formatFloat(QStringLiteral("0.00"), v.percentual));
    edtDesconto->setText(base::formatFloat(QStringLiteral("0.00"), v.desconto));
    edtPercAcrescimo->setText(base::formatFloat(QStringLiteral("0.00"), v.percentualAcrescimo));
    edtAcrescimo->setText(base::formatFloat(QStringLiteral("0.00"), v.acrescimo));
    pnlPagamento->setEnabled(m_logica.pnlPagamentoHabilitado);
    // Before the selection below: if the number of rows changed, the model is reset and an earlier
    // selection would be lost.
    modelo->recarrega();
    // linhaAtual may point past the end after rows were removed; then no row is selected here.
    if (m_logica.linhaAtual < modelo->rowCount())
        grade->setCurrentIndex(modelo->index(m_logica.linhaAtual, PagamentosModel::Valor));
    lblTotal->setText(base::formatMoney(v.total));
    lblRestante->setText(m_logica.valorRestante());
    lblTroco->setText(m_logica.AtualizaTroco());
    if (!edtCPF->hasFocus())
        edtCPF->setText(v.cpfNota);
    // Setting the same text again would send the cursor to the start and clear the undo history
    // while the user is typing.
    if (edtObservacoes->toPlainText() != v.observacoes)
        edtObservacoes->setPlainText(v.observacoes);
    pnlRateio->setVisible(m_logica.pnlRateio);
    lblPorPessoa->setText(m_logica.valorPorPessoa());
    btnConcluir->setEnabled(m_logica.btnConcluirHabilitado);
    pnlEndereco->setVisible(m_logica.pnlEnderecoVisivel);
    chkEndereco->setEnabled(m_logica.chkEnderecoHabilitado);
    chkEndereco->setChecked(m_logica.chkEndereco);
    chkEntrega->setChecked(m_logica.chkEntrega);
    // Ties the key names used in the logic's two lookups to the buttons; a name here must match
    // the one the logic uses.
    const std::pair<const char *, QPushButton *> botoes[] = {{"F3", btnF3}, {"F4", btnF4}, {"F5", btnF5}, {"F6", btnF6}};
    for (const auto &[tecla, b] : botoes) {
        b->setVisible(m_logica.botaoVisivel.value(QString::fromLatin1(tecla)));
        b->setEnabled(m_logica.botaoHabilitado.value(QString::fromLatin1(tecla)));
    }
    // Cleared before the focus is moved, so that events caused by the move are treated as real
    // ones. The focus comes last because panels hidden or disabled above may only now be able to
    // receive it.
    m_atualizando = false;
    aplicaFoco();
}

void FechaVendaForm::aplicaFoco()
{
    if (m_logica.foco.isEmpty())
        return;
    // The logic names a widget by its object name, with "grade" as an alias for the payment grid.
    if (QWidget *w = findChild<QWidget *>(m_logica.foco == QLatin1String("grade") ? QStringLiteral("JVDBGrid1") : m_logica.foco)) {
        w->setFocus();
        if (w == grade && m_logica.linhaAtual < modelo->rowCount())
            grade->setCurrentIndex(modelo->index(m_logica.linhaAtual, PagamentosModel::Valor));
    }
    // Cleared even if no widget was found, so that a request is never repeated by the next
    // refresh.
    m_logica.foco.clear();
}

bool FechaVendaForm::eventFilter(QObject *objeto, QEvent *evento)
{
    // Leaving the name for the customer list is not leaving the panel: the user is about to pick
    // from it. By the time FocusOut arrives, Qt already reports the list as focused.
    if (evento->type() == QEvent::FocusOut && objeto == edtNome && !lstClientes->hasFocus()) {
        // Merely passing through the field does nothing: the panel is left through the logic when
        // the list is open or the name, compared in capitals, differs from vPessoa.
        if (m_logica.listaClientesVisivel || edtNome->text().toUpper() != m_logica.vPessoa)
            executa([&] { m_logica.saiPainelCliente(); });
        return false;
    }
    if (evento->type() == QEvent::FocusIn && objeto == edtObservacoes)
        setKeyPreview(false); // Enter and the function keys belong to the memo
    if (evento->type() == QEvent::FocusOut && objeto == edtObservacoes)
        setKeyPreview(true);
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(evento);
    if (objeto == edtNome) {
        const int n = int(m_logica.clientes.size());
        if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && n > 0) {
            // Moves the choice while the cursor stays in the name, and stops at both ends: with
            // three customers, Down on index 2 gives 3 and is held at 2, and Up on 0 gives -1 and
            // is held at 0.
            m_logica.clienteAtual = qBound(0, m_logica.clienteAtual + (k->key() == Qt::Key_Down ? 1 : -1), n - 1);
            lstClientes->setCurrentRow(m_logica.clienteAtual);
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The order matters: the highlighted customer is taken first, and then the panel is
            // left with that choice.
            executa([&] {
                m_logica.escolheDaLista();
                m_logica.saiPainelCliente();
            });
            // Needed because atualiza skips the name while it has the focus, as it does here; it
            // must come before the focus moves on, as the FocusOut check compares this text.
            edtNome->setText(m_logica.venda.nome);
            focusNextChild();
            return true;
        }
    }
    // While a value is being typed the editor has the focus: its Enter, which the line edit
    // passes on to the grid, belongs to the editor (it commits the value).
    if (objeto == grade && QApplication::focusWidget() == grade) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            executa([&] { m_logica.enterGrade(); });
            return true;
        }
        if (k->key() == Qt::Key_Down && m_logica.linhaAtual >= modelo->rowCount() - 1)
            return true; // no row is ever added through the grid
        const QString t = k->text();
        // A single letter goes to the logic as a shortcut instead of opening the cell's editor.
        // Digits fall through and start typing a value.
        if (t.size() == 1 && t[0].isLetter()) {
            executa([&] { m_logica.teclaGrade(t); });
            return true;
        }
    }
    return false;
}

// Asks the logic whether the window may close, for Esc, the cancel button and reject. An error in
// the query leaves pode false, so the window stays open.
void FechaVendaForm::tentaFechar()
{
    bool pode = false;
    ui::trata([&] { pode = m_logica.FormCloseQuery(); });
    atualiza();
    // Calls done directly, since the reject of this class leads back here and would recurse. The
    // result tells whether the sale was finished, not which key closed the window.
    if (pode)
        done(m_logica.vFinalizou ? Accepted : Rejected);
}

// The dialog's standard way of cancelling is led through the same question as the cancel button.
void FechaVendaForm::reject()
{
    tentaFechar();
}

void FechaVendaForm::closeEvent(QCloseEvent *event)
{
    // The logic has already decided to close, so the question is not asked again.
    if (m_logica.fechar) {
        event->accept();
        return;
    }
    bool pode = false;
    ui::trata([&] { pode = m_logica.FormCloseQuery(); });
    atualiza();
    if (pode)
        event->accept();
    else
        event->ignore();
}

// Registers the closing as a function that the sale screen calls. Each call builds a new logic
// object, copies the input from the passage, runs the window and writes the result back.
void FechaVendaForm::instala()
{
    sale::janelasDaVenda().fechamento = [](sale::PassagemFechamento &p) {
        // Read when a closing starts, not when it is installed, so core::Dados must be set by
        // then.
        core::TDados &dados = *core::Dados;
        checkout::TfrmFechaVenda logica(dados);
        logica.vPessoa = p.vPessoa;
        logica.vTelaPEDIDO = p.vTelaPEDIDO;
        logica.Tag = p.Tag;
        logica.pnlPagamentoHabilitado = p.geralHabilitado;
        logica.pedeSupervisor = [&dados](const QString &acao) { return coreui::SupervisorForm::pedeSupervisor(dados, acao, false); };
        // The terminal is configured again before each request, so the CPF is always asked for
        // with the current settings.
        logica.solicitaCPF = [&dados] {
            terminal::TFrmTEF &tef = terminal::FrmTEF(dados);
            tef.ConfiguraDoTerminal();
            return tef.SolicitaCPF();
        };
        // The callbacks are all set before abreVenda, so the logic has them available from its
        // first step on.
        logica.cancelaTEF = [&dados] { terminal::FrmTEF(dados).CancelarVenda(); };
        logica.mostraEscolhaPix = [](pix::TfrmGerarPixNormalQrCode &d) { pixui::GerarPixNormalQrCodeForm(d).exec(); };
        logica.mostraMultiPix = [](pix::TfrmGeradorMultiPix &d) { pixui::GeradorMultiPixForm(d).exec(); };
        logica.mostraPixMercadoPago = [](pix::TfrmGeradorPixMercadoPago &d) { pixui::GeradorPixMercadoPagoForm(d).exec(); };
        logica.mostraPixEstatico = [](pix::TfrmAguardarGeracaoPix &d) { pixui::AguardarGeracaoPixForm(d).exec(); };
        logica.janelasFinanceiro = CRParcelaForm::janelas();
        logica.mostraEstoqueInsuficiente = Estoque_FI_InsuficienteForm::mostra();
        // The sale is opened and the logic prepared before the window exists, because the window's
        // constructor already shows the sale's state.
        logica.abreVenda(p.venda);
        logica.FormCreate();
        logica.FormShow();
        // Declared after logica and so destroyed before it, which the reference held by the window
        // requires.
        FechaVendaForm janela(logica);
        janela.showModal();
        // Read after showModal returns, when the logic holds the final outcome.
        p.vFinalizou = logica.vFinalizou;
    };
}

} // namespace checkoutui
