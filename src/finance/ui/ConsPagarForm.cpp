// The payables list window.
#include "finance/ui/ConsPagarForm.h"

#include "finance/ConsPagar.h"
#include "finance/ui/PagarForms.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/ui/SupervisorForm.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace financeui {

namespace {
// An instalment due before today and not paid in red, a paid one in green.
class CorDaSituacao : public QStyledItemDelegate {
public:
    CorDaSituacao(ui::Grid *grade, db::Dataset &lista) : QStyledItemDelegate(grade), m_grade(grade), m_lista(lista) {}

protected:
    void initStyleOption(QStyleOptionViewItem *op, const QModelIndex &index) const override
    {
        // The base call fills the option from the model first; the colour set below goes on top of
        // it and would be lost in the other order.
        QStyledItemDelegate::initStyleOption(op, index);
        // The view's index counts rows as the proxy orders them, while the dataset is read by its
        // own row number, so the index is mapped back first. Without this, a sorted grid would
        // colour one row by another row's data.
        const int linha = m_grade->proxy()->mapToSource(index).row();
        // An index with no source row maps to -1, and a row past the record count has no record to
        // read; both keep the normal colours. So does a selected row, whatever its situation.
        if (linha < 0 || linha >= m_lista.recordCount() || (op->state & QStyle::State_Selected))
            return;
        const QString situacao = m_lista.value(linha, m_lista.fieldIndex(QStringLiteral("SITUACAO"))).toString();
        const QDate vencimento = m_lista.value(linha, m_lista.fieldIndex(QStringLiteral("DTVENCIMENTO"))).toDate();
        // Paid is tested before overdue, so a paid instalment stays green though its due date is
        // long past. The date test is strict: on 10/05 an unpaid one due 09/05 is red, one due
        // 10/05 is not. An empty due date is invalid and gets no colour.
        if (situacao == QLatin1String("T"))
            op->palette.setColor(QPalette::Text, QColor(Qt::darkGreen));
        else if (vencimento.isValid() && vencimento < base::Clock::today())
            op->palette.setColor(QPalette::Text, QColor(Qt::red));
    }

private:
    // Neither is owned here: the grid is the delegate's parent, and the dataset belongs to the
    // logic object.
    ui::Grid *m_grade;
    db::Dataset &m_lista;
};
} // namespace

// The logic object is made first because the grids and the search box are built directly on its
// datasets. The widgets hold no rules of their own: their events call the logic, readState copies
// the period boxes into it, and mostraEstado copies its results back to the screen.
ConsPagarForm::ConsPagarForm(core::TDados &dados, ui::Telas &telas, QWidget *parent)
    : ui::ListaForm(parent), m_dados(dados), m_logica(std::make_unique<finance::TfrmConsPagar>(dados))
{
    setObjectName(QStringLiteral("frmConsPagar"));
    setWindowTitle(finance::TfrmConsPagar::caption());
    finance::TfrmConsPagar &l = *m_logica;
    // The hooks run long after the constructor has returned, so they carry a copied pointer; the
    // object it points to must outlive the window.
    ui::Telas *t = &telas;
    // The logic opens its dialogs only through these hooks and gets each dialog's result as the
    // return value, so it needs no knowledge of the window classes. The code handed over is the
    // instalment's for entry and settlement, and the supplier's for the batch.
    l.abreCadastro = [this, t](int codigo) { return CadPagarForm::executa(m_dados, codigo, *t); };
    l.abreBaixa = [this, t](int codigo) { return BaixaPagarForm::executa(m_dados, codigo, *t); };
    l.abreLote = [this, t](int fornecedor) { return BaixaPagarLoteForm::executa(m_dados, fornecedor, *t); };
    l.aprovaSupervisor = [this] { coreui::SupervisorForm::pedeSupervisor(m_dados, finance::TfrmConsPagar::caption(), false, this); };
    l.FormCreate();

    auto *filtro = new QGroupBox(QStringLiteral("F12 | Filtro"), this);
    // Two rows, so that the list fits a 1024-pixel screen.
    auto *vf = new QVBoxLayout(filtro);
    auto *hf = new QHBoxLayout;
    auto *hb = new QHBoxLayout;
    vf->addLayout(hf);
    vf->addLayout(hb);
    cbFornecedor = new QComboBox(filtro);
    cbFornecedor->setObjectName(QStringLiteral("cbFornecedor"));
    cbFornecedor->setMinimumWidth(200);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so
    // mostraEstado can reselect the supplier without starting a new search. The item's data holds
    // the supplier's CODIGO, put there by showEvent.
    connect(cbFornecedor, &QComboBox::activated, this, [this](int i) {
        const int codigo = cbFornecedor->itemData(i).toInt();
        executaHandler([this, codigo] { m_logica->EscolheFornecedor(codigo); });
    });
    const auto data = [&](const char *nome) {
        auto *e = new QLineEdit(filtro);
        e->setObjectName(QString::fromLatin1(nome));
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setMinimumWidth(92);
        e->setMaximumWidth(110);
        return e;
    };
    maskInicio = data("maskInicio");
    maskFim = data("maskFim");
    chkPeriodo = new QCheckBox(QStringLiteral("Informar Período"), filtro);
    chkPeriodo->setObjectName(QStringLiteral("chkPeriodo"));
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar Período"), filtro);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    // AtualizaLista takes no arguments: the period it works with is the one readState has copied
    // from the boxes into the logic.
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica->AtualizaLista(); }); });
    lblLocalizar = new QLabel(filtro);
    lblLocalizar->setObjectName(QStringLiteral("lblLocalizar"));
    // criaBusca makes m_busca, so the lines that set its length and placeholder must come after
    // it. The typed text is stored in edtLoc before the list is refreshed, and the last function
    // lets the logic refuse single characters as they are typed.
    criaBusca(
        filtro, QStringLiteral("edtLoc"),
        [this](const QString &texto) {
            executaHandler([this, texto] {
                m_logica->edtLoc = texto;
                m_logica->AtualizaLista();
            });
        },
        &l.qryCP, [this](QChar c) { return m_logica->aceitaNaBusca(c); });
    m_busca->setMaxLength(35);
    m_busca->setMinimumWidth(140);
    m_busca->setPlaceholderText(QStringLiteral("Digite aqui sua pesquisa"));
    hf->addWidget(new QLabel(QStringLiteral("Selecione Fornecedor:"), filtro));
    hf->addWidget(cbFornecedor);
    hf->addWidget(maskInicio);
    hf->addWidget(maskFim);
    hf->addWidget(chkPeriodo);
    hf->addWidget(btnFiltrar);
    hf->addStretch();
    hb->addWidget(lblLocalizar);
    hb->addWidget(m_busca, 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The order of the two pages matters: formKeyDown takes index 0 for the titles page when it
    // decides what F7 and F8 do.
    PageControl1->addTab(montaTitulos(), QStringLiteral("Títulos"));
    PageControl1->addTab(montaDesdobramentos(), QStringLiteral("Desdobramentos de Parcelas"));

    auto *barra = new QHBoxLayout;
    // Makes a command button from a handler of the logic. The member pointer is captured by value,
    // since the click comes after this lambda and its argument are gone.
    const auto comando = [&](const QString &texto, const char *nome, void (finance::TfrmConsPagar::*f)()) {
        return criaBotao(barra, texto, QString::fromLatin1(nome), [this, f] { acao(f); });
    };
    btnNovo = comando(QStringLiteral("F2 | Novo"), "btnNovo", &finance::TfrmConsPagar::Novo);
    btnAlterar = comando(QStringLiteral("F3 | Alterar"), "btnAlterar", &finance::TfrmConsPagar::Alterar);
    btnImprimir = comando(QStringLiteral("F4 | Imprimir"), "btnImprimir", &finance::TfrmConsPagar::Imprimir);
    btnAtualizar = comando(QStringLiteral("F5 | Atualizar"), "btnAtualizar", &finance::TfrmConsPagar::Atualizar);
    // Closing does not go through a handler; close() leads to closeEvent, which tells the logic.
    btnFechar = criaBotao(barra, QStringLiteral("Fechar"), QStringLiteral("btnFechar"), [this] { close(); });

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(filtro);
    raiz->addWidget(PageControl1, 1);
    raiz->addLayout(barra);
    resize(1000, 640);
}

ConsPagarForm::~ConsPagarForm() = default;

// Builds the page with the instalment grid, the selection buttons, the situation tabs and the
// totals. It has to run after FormCreate and the hooks, as its widgets are tied to m_logica from
// the start; addTab then takes the page over from the window.
QWidget *ConsPagarForm::montaTitulos()
{
    auto *pagina = new QWidget(this);
    auto *v = new QVBoxLayout(pagina);
    v->addWidget(new QLabel(QStringLiteral("     Clique na tecla [DELETE] para excluir Conta"), pagina));
    QVector<ui::GridColumn> cols;
    for (const auto &c : finance::TfrmConsPagar::colunas()) {
        const bool dinheiro = c.busca == finance::TfrmConsPagar::Busca::Valor;
        // Widths are 30 for the selection column, 220 for RAZAO and 90 for the others, and value
        // columns get the two-decimal mask. mostraEstado lays the columns out again with the same
        // numbers, so a change here has to be made there too.
        cols.append(ui::GridColumn(c.campo, c.titulo, c.campo == QLatin1String("FLAG") ? 30 : (c.campo == QLatin1String("RAZAO") ? 220 : 90),
                                   c.campo == QLatin1String("FLAG"), true, dinheiro ? QStringLiteral(",0.00") : QString()));
    }
    DBGrid1 = criaGrade(
        m_logica->qryCP, QStringLiteral("DBGrid1"), cols,
        [this](int, const QString &campo) {
            // By the field: the selection column is left out on the tabs without selection.
            const auto &cols = finance::TfrmConsPagar::colunas();
            // TitleClick expects the position in the full colunas() list, not the position on
            // screen. When the selection column is hidden the two differ by one for the columns
            // after it, so the position is looked up by field name.
            for (size_t i = 0; i < cols.size(); ++i)
                if (cols[i].campo == campo)
                    executaHandler([this, i] { m_logica->TitleClick(int(i)); });
        },
        [this] {
            // Not while sorted by the selection column: there a click selects.
            if (m_logica->coluna != 0)
                acao(&finance::TfrmConsPagar::Alterar);
        });
    // A view does not take ownership of its delegate; the grid passed as parent is what frees it.
    DBGrid1->setItemDelegate(new CorDaSituacao(DBGrid1, m_logica->qryCP));
    // The clicked index is ignored: while the selection is visible, a click in whichever column
    // marks the current row.
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this] {
        if (m_logica->selecaoVisivel())
            executaHandler([this] { m_logica->MarcaLinha(); });
    });
    auto *h = new QHBoxLayout;
    h->addWidget(DBGrid1, 1);
    auto *lado = new QVBoxLayout;
    chkTodos = new QCheckBox(QStringLiteral("Todos"), pagina);
    chkTodos->setObjectName(QStringLiteral("chkTodos"));
    // Bound to clicked and not to toggled, because setChecked in mostraEstado emits toggled; with
    // that signal each refresh would mark or unmark all the rows again.
    connect(chkTodos, &QCheckBox::clicked, this, [this](bool marcado) { executaHandler([this, marcado] { m_logica->MarcaTodos(marcado); }); });
    btnBaixar = new QPushButton(QStringLiteral("F7\nBaixar"), pagina);
    btnBaixar->setObjectName(QStringLiteral("btnBaixar"));
    btnLote = new QPushButton(QStringLiteral("F8\nBaixar\nLote"), pagina);
    btnLote->setObjectName(QStringLiteral("btnLote"));
    connect(btnBaixar, &QPushButton::clicked, this, [this] { acao(&finance::TfrmConsPagar::Baixar); });
    connect(btnLote, &QPushButton::clicked, this, [this] { acao(&finance::TfrmConsPagar::BaixarLote); });
    lado->addWidget(chkTodos);
    lado->addWidget(btnBaixar);
    lado->addWidget(btnLote);
    lado->addStretch();
    h->addLayout(lado);
    v->addLayout(h, 1);
    auto *rodape = new QHBoxLayout;
    // The new tab is stored before the refresh, so that AtualizaLista already finds it in the
    // logic.
    abas = criaAbas(finance::TfrmConsPagar::abas(), QStringLiteral("tabSituacao"), [this](int i) {
        executaHandler([this, i] {
            m_logica->aba = i;
            m_logica->AtualizaLista();
        });
    });
    rodape->addWidget(abas);
    rodape->addStretch();
    lblTotalPagar = new QLabel(pagina);
    lblTotalPagar->setObjectName(QStringLiteral("lblTotalPagar"));
    lblTotalPago = new QLabel(pagina);
    lblTotalPago->setObjectName(QStringLiteral("lblTotalPago"));
    for (QLabel *l : {lblTotalPagar, lblTotalPago})
        l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 12pt; }"));
    rodape->addWidget(new QLabel(QStringLiteral("TOTAL À PAGAR|"), pagina));
    rodape->addWidget(lblTotalPagar);
    rodape->addSpacing(16);
    rodape->addWidget(new QLabel(QStringLiteral("TOTAL PAGO |"), pagina));
    rodape->addWidget(lblTotalPago);
    v->addLayout(rodape);
    return pagina;
}

QWidget *ConsPagarForm::montaDesdobramentos()
{
    auto *pagina = new QWidget(this);
    auto *v = new QVBoxLayout(pagina);
    lblParcela = new QLabel(pagina);
    lblParcela->setObjectName(QStringLiteral("lblParcela"));
    // The label shows record text such as the history and the supplier's name. With Qt's automatic
    // format, a value that looks like markup would be rendered as such instead of being shown as
    // typed.
    lblParcela->setTextFormat(Qt::PlainText);
    v->addWidget(lblParcela);
    // The payments are shown as the query delivers them: no handler is given for the titles, so
    // this grid offers no sorting or search of its own.
    grdPagamentos = criaGrade(m_logica->qryCPPagamento, QStringLiteral("grdPagamentos"),
                              {{QStringLiteral("DATA"), QStringLiteral("Data do Pagamento"), 130},
                               {QStringLiteral("VALOR_PARCELA"), QStringLiteral("Valor Parcela"), 110, false, true, QStringLiteral(",0.00")},
                               {QStringLiteral("JUROS"), QStringLiteral("Juros"), 90, false, true, QStringLiteral(",0.00")},
                               {QStringLiteral("DESCONTO"), QStringLiteral("Desconto"), 90, false, true, QStringLiteral(",0.00")},
                               {QStringLiteral("VALOR_RECEBIDO"), QStringLiteral("Valor Recebido"), 110, false, true, QStringLiteral(",0.00")},
                               {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("Cheque"), 90}},
                              {});
    v->addWidget(grdPagamentos, 1);
    // F8 is shared with the batch button of the other page; formKeyDown chooses between them by
    // the page in front.
    btnEstornar = new QPushButton(QStringLiteral("F8 | Estornar"), pagina);
    btnEstornar->setObjectName(QStringLiteral("btnEstornar"));
    connect(btnEstornar, &QPushButton::clicked, this, [this] { acao(&finance::TfrmConsPagar::Estornar); });
    v->addWidget(btnEstornar, 0, Qt::AlignRight);
    return pagina;
}

ConsPagarForm *ConsPagarForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Set before embute, so that the menu name is already in place while the constructor and
    // FormCreate run.
    dados.aMenu = QStringLiteral("MnContasPagar");
    return telas.embute<ConsPagarForm>([&](QWidget *host) { return new ConsPagarForm(dados, telas, host); });
}

void ConsPagarForm::registraComandos(ui::TabelaComandos &tabela, core::TDados &dados)
{
    // The command keeps a reference to dados, which therefore has to live as long as the table.
    tabela.registra(QStringLiteral("MnContasPagar"), ui::Abertura::Embutida, QStringLiteral("MnContasPagar"),
                    [&dados](ui::Telas &t) { executa(dados, t); });
}

// Common path of the buttons and of Delete: runs one handler of the logic through executaHandler,
// as the other events do. A unique_ptr has no ->* operator, hence the get().
void ConsPagarForm::acao(void (finance::TfrmConsPagar::*f)())
{
    executaHandler([this, f] { (m_logica.get()->*f)(); });
}

// Qt sends a show event each time the window appears again, so the logic's FormShow and the
// filling of the supplier box are held to the first one by m_mostrado.
void ConsPagarForm::showEvent(QShowEvent *event)
{
    ui::ListaForm::showEvent(event);
    if (m_mostrado)
        return;
    // The boxes are empty until the logic's period is first shown: nothing is read from them.
    executaHandler([this] {
        m_logica->FormShow();
        cbFornecedor->clear();
        db::Query &f = m_logica->qryFornecedores;
        // Name as text, CODIGO as item data: the choice handler reads the code back from there,
        // and mostraEstado finds the current supplier by it. The loop moves the query's own
        // cursor, which is why it is put back on the first record afterwards.
        for (f.first(); !f.eof(); f.next())
            cbFornecedor->addItem(core::campo(f, "NOME").asString(), core::campo(f, "CODIGO").asInteger());
        f.first();
    });
    // Set after the handler and not before it: from here on readState copies the boxes, and
    // copying them while still blank would wipe the period that FormShow has just prepared.
    m_mostrado = true;
}

// The logic is told before the base class handles the event, while the window is still whole.
void ConsPagarForm::closeEvent(QCloseEvent *event)
{
    m_logica->FormClose();
    ui::ListaForm::closeEvent(event);
}

bool ConsPagarForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is masked out, so Delete on the keypad counts as the plain key. Combinations
    // with Shift, Ctrl or Alt are left to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ui::ListaForm::formKeyDown(event);
    // A command run from its key needs the same right as its button.
    const auto botao = [](QPushButton *b) {
        // A hidden or disabled button is not clicked, yet the key still counts as handled. With
        // btnBaixar disabled, F7 does nothing and does not travel on to the base class.
        if (b->isVisible() && b->isEnabled())
            b->click();
        return true;
    };
    const bool titulos = PageControl1->currentIndex() == 0;
    switch (event->key()) {
    case Qt::Key_F2:
        return botao(btnNovo);
    case Qt::Key_F3:
        return botao(btnAlterar);
    case Qt::Key_F4:
        return botao(btnImprimir);
    case Qt::Key_F5:
        return botao(btnAtualizar);
    case Qt::Key_F6:
        m_busca->setFocus();
        return true;
    case Qt::Key_F7:
        // On the payments page F7 has no command and is simply consumed.
        return titulos ? botao(btnBaixar) : true;
    case Qt::Key_F8:
        return botao(titulos ? btnLote : btnEstornar);
    case Qt::Key_F9:
        btnFiltrar->click();
        return true;
    case Qt::Key_F12:
        cbFornecedor->setFocus();
        cbFornecedor->showPopup();
        return true;
    case Qt::Key_Delete:
        // Only with the grid focused does Delete exclude an account; in the search or date boxes
        // it must go on editing the text.
        if (DBGrid1->hasFocus()) {
            acao(&finance::TfrmConsPagar::Excluir);
            return true;
        }
        break;
    default:
        break;
    }
    return ui::ListaForm::formKeyDown(event);
}

// Copies only the period. The search text, the tab and the supplier are handed over by their own
// handlers at the moment they change.
void ConsPagarForm::readState()
{
    if (!m_mostrado)
        return;
    // Under an input mask Qt leaves the blanks out but keeps the separators, so an unfilled date
    // arrives as "//" and not as an empty string.
    m_logica->maskInicio = maskInicio->text();
    m_logica->maskFim = maskFim->text();
    m_logica->informarPeriodo = chkPeriodo->isChecked();
}

// The only place where the logic's state reaches the widgets. Handlers change the logic's fields
// and never the controls, so a new field of the state needs its line here to become visible.
void ConsPagarForm::mostraEstado()
{
    finance::TfrmConsPagar &l = *m_logica;
    maskInicio->setText(l.maskInicio);
    maskFim->setText(l.maskFim);
    chkPeriodo->setChecked(l.informarPeriodo);
    mostraBusca(l.edtLoc);
    lblLocalizar->setText(l.lblLocalizar);
    lblTotalPagar->setText(l.lblTotalPagar);
    lblTotalPago->setText(l.lblTotalPago);
    abas->setCurrentIndex(l.aba);
    // A supplier code that is not in the box gives -1, and the box then keeps what it shows.
    const int i = cbFornecedor->findData(l.fornecedor);
    if (i >= 0)
        cbFornecedor->setCurrentIndex(i);
    btnNovo->setVisible(l.btnNovoVisivel);
    btnAlterar->setVisible(l.btnAlterarVisivel);
    btnEstornar->setVisible(l.btnEstornarVisivel);
    btnBaixar->setVisible(l.btnBaixarVisivel);
    btnBaixar->setEnabled(l.btnBaixarHabilitado());
    const bool selecao = l.selecaoVisivel();
    // The batch button needs both conditions: a tab with selection and the logic's own permission
    // flag.
    btnLote->setVisible(selecao && l.btnLoteVisivel);
    chkTodos->setVisible(selecao);
    chkTodos->setChecked(l.selecionaTodos);
    QStringList titulos = l.titulos;
    QVector<ui::GridColumn> cols;
    int c = 0;
    for (const auto &col : finance::TfrmConsPagar::colunas()) {
        const bool dinheiro = col.busca == finance::TfrmConsPagar::Busca::Valor;
        const bool marca = col.campo == QLatin1String("FLAG");
        // The counter moves on before the hidden selection column is skipped; otherwise that
        // column's title would land on the next one. A list shorter than the columns yields empty
        // titles, because value() returns an empty string past the end.
        QString titulo = titulos.value(c++);
        if (marca && !selecao)
            continue;
        // The logic marks the search column by ">>" in its title. The mark is removed here, and
        // marcaColunaDeBusca below shows the column in the grid's own way.
        cols.append(ui::GridColumn(col.campo, titulo.remove(QStringLiteral(">>")),
                                   marca ? 30 : (col.campo == QLatin1String("RAZAO") ? 220 : 90), marca, true,
                                   dinheiro ? QStringLiteral(",0.00") : QString()));
    }
    DBGrid1->setColumns(cols);
    // coluna counts in the full list, so the column is passed by field name, which still holds
    // when the selection column is hidden. A negative value marks nothing.
    if (l.coluna >= 0)
        marcaColunaDeBusca(DBGrid1, finance::TfrmConsPagar::colunas()[size_t(l.coluna)].campo);
    // Without a current instalment, as in an empty list, the description is cleared so that the
    // previous one does not stay on the payments page.
    if (l.codigoAtual() > 0) {
        db::Query &q = l.qryCP;
        const auto v = [&](const char *c) { return core::campo(q, c).asString(); };
        const auto d = [&](const char *c) { return base::formatFloat(QStringLiteral(",0.00"), core::campo(q, c).asCurrency()); };
        lblParcela->setText(QStringLiteral("Emissão: %1   Documento: %2   Histórico: %3   Fornecedor: %4\nVencimento: %5   Valor: %6   "
                                           "Desconto: %7   Juros: %8   Valor Pago: %9   Saldo: %10")
                                .arg(core::campo(q, "DATA").asDate().toString(QStringLiteral("dd/MM/yyyy")), v("DOC"), v("HISTORICO"),
                                     v("RAZAO"), core::campo(q, "DTVENCIMENTO").asDate().toString(QStringLiteral("dd/MM/yyyy")),
                                     d("VALOR"), d("DESCONTO"), d("JUROS"), d("VLPAGO"))
                                .arg(d("VL_RESTANTE")));
    } else {
        lblParcela->clear();
    }
    // The logic asks for focus by control name. The casts give the branches one common type, which
    // the conditional operator needs.
    QWidget *alvo = l.foco == QLatin1String("maskInicio") ? static_cast<QWidget *>(maskInicio)
                    : l.foco == QLatin1String("cbFornecedor") ? static_cast<QWidget *>(cbFornecedor)
                    : l.foco == QLatin1String("edtLoc")       ? static_cast<QWidget *>(m_busca)
                                                              : nullptr;
    if (alvo) {
        alvo->setFocus();
        // The request is used once; if it stayed, each later refresh would pull the cursor back to
        // the same box.
        l.foco.clear();
    }
}

} // namespace financeui
