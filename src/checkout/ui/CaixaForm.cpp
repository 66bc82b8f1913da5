// The cash book's window: each control hands its event to one handler of TfrmCaixa and shows the
// result; the entry editor and the supervisor dialog are made per use.
#include "checkout/ui/CaixaForm.h"

#include "checkout/CadCaixa.h"
#include "checkout/Caixa.h"
#include "checkout/ui/CadCaixaForm.h"

#include "core/Dados.h"
#include "core/ui/SupervisorForm.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LinhaSelecionada.h"
#include "platform/ui/LookupCombo.h"

#include <QApplication>
#include <QGroupBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include "platform/ui/LinhaSelecionada.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace checkoutui {

using checkout::TfrmCaixa;

// Builds the cash-book window and keeps it in step with TfrmCaixa, which holds the data and the
// decisions. Commands go through executaHandler; leFiltros copies the filter widgets into the
// logic and aplica copies the logic's texts, flags and column titles back to the widgets. The
// constructor wires the logic's callbacks first, then builds the widgets, and calls aplica last
// because it touches nearly all of them. While aplica writes, m_aplicando keeps the search field
// from starting another reload. dados is kept by reference, so it must outlive the window.
CaixaForm::CaixaForm(core::TDados &dados, QWidget *parent)
    : ui::Form(parent), m_logica(std::make_unique<TfrmCaixa>(dados)), m_dados(dados)
{
    setObjectName(QStringLiteral("frmCaixa"));
    setWindowTitle(TfrmCaixa::caption());
    m_logica->FormCreate();
    m_logica->aprovaSupervisor = [this] {
        return coreui::SupervisorForm::pedeSupervisor(m_dados, QStringLiteral("Livro Caixa"), false, this);
    };
    // The editor window lives on the stack of this callback: showModal blocks until the user is
    // done, and the window is destroyed before control returns to the logic that asked for it.
    m_logica->mostraEditor = [this](checkout::TfrmCadCaixa &editor) {
        CadCaixaForm janela(editor, this);
        janela.showModal();
    };
    m_fonte = std::make_unique<ui::DataSource>(m_logica->qryCaixa);
    m_modelo = new ui::DatasetModel(*m_fonte, this);
    m_fonteContas = std::make_unique<ui::DataSource>(m_logica->qryContas);

    auto *filtros = new QGroupBox(this);
    auto *linhaFiltros = new QHBoxLayout(filtros);
    const auto data = [&](const char *nome) {
        auto *e = new ui::Edit(filtros);
        e->setObjectName(QString::fromLatin1(nome));
        e->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        e->setMaximumWidth(110);
        return e;
    };
    maskInicio = data("maskInicio");
    maskFim = data("maskFim");
    btnFiltrar = new QPushButton(QStringLiteral("F9 | Filtrar"), filtros);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    cbConta = new ui::LookupCombo(filtros);
    cbConta->setObjectName(QStringLiteral("cbConta"));
    cbConta->setListSource(new ui::DatasetModel(*m_fonteContas, cbConta), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    cbConta->setMinimumWidth(220);
    linhaFiltros->addWidget(new QLabel(QStringLiteral("Período:"), filtros));
    linhaFiltros->addWidget(maskInicio);
    linhaFiltros->addWidget(new QLabel(QStringLiteral("até"), filtros));
    linhaFiltros->addWidget(maskFim);
    linhaFiltros->addWidget(btnFiltrar);
    linhaFiltros->addSpacing(16);
    linhaFiltros->addWidget(new QLabel(QStringLiteral("F12 | Conta:"), filtros));
    linhaFiltros->addWidget(cbConta);
    linhaFiltros->addSpacing(16);
    lblLocalizar = new QLabel(filtros);
    lblLocalizar->setObjectName(QStringLiteral("lblLocalizar"));
    edtLoc = new ui::Edit(filtros);
    edtLoc->setObjectName(QStringLiteral("edtLoc"));
    edtLoc->setUpperCase(true);
    // Needed for eventFilter to see the arrow keys before the line edit does.
    edtLoc->installEventFilter(this);
    edtLoc->setProperty("enterAsTab", false);
    linhaFiltros->addWidget(lblLocalizar);
    linhaFiltros->addWidget(edtLoc, 1);

    DBGrid1 = new ui::Grid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDatasetModel(m_modelo);
    DBGrid1->setReadOnly(true);
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { selection-background-color: silver; selection-color: black; }"));
    DBGrid1->setItemDelegate(new ui::LinhaSelecionadaNegrito(DBGrid1));
    colunas();
    // The logic does the sorting: it gets just the column index, and the name and order offered by
    // the grid are ignored. The new mark and titles come back through colunas.
    DBGrid1->setSortHandler([this](int coluna, const QString &, Qt::SortOrder) {
        executaHandler([this, coluna] { m_logica->TitleClick(coluna); });
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        // Same condition as the F3 key, so a double-click can't open the editor for a user to whom
        // the Alterar button is not shown.
        if (m_logica->btnAlterarVisivel)
            executaHandler([this] { m_logica->Alterar(); });
    });

    auto *totais = new QHBoxLayout;
    const auto rotulo = [&](const char *nome, const char *cor) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 13pt; color: %1; }").arg(QLatin1String(cor)));
        return l;
    };
    lblSaldoAnterior = rotulo("lblSaldoAnterior", "#404040");
    lblEntrada = rotulo("lblEntrada", "#006400");
    lblSaida = rotulo("lblSaida", "#b00000");
    LblSaldo = rotulo("LblSaldo", "#00008b");
    totais->addWidget(lblSaldoAnterior);
    totais->addStretch();
    totais->addWidget(new QLabel(QStringLiteral("Entradas:"), this));
    totais->addWidget(lblEntrada);
    totais->addSpacing(16);
    totais->addWidget(new QLabel(QStringLiteral("Saídas:"), this));
    totais->addWidget(lblSaida);
    totais->addSpacing(16);
    totais->addWidget(new QLabel(QStringLiteral("Saldo:"), this));
    totais->addWidget(LblSaldo);

    auto *botoes = new QHBoxLayout;
    // The action is copied into the connection, because the click happens long after the
    // constructor's locals are gone. Buttons made here are added to the row in the order of the
    // calls.
    const auto botao = [&](const QString &texto, const char *nome, std::function<void()> acao) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, this, [this, acao] { executaHandler(acao); });
        botoes->addWidget(b);
        return b;
    };
    btnNovo = botao(QStringLiteral("F2 | Novo"), "btnNovo", [this] { m_logica->Novo(); });
    btnAlterar = botao(QStringLiteral("F3 | Alterar"), "btnAlterar", [this] { m_logica->Alterar(); });
    btnExcluir = botao(QStringLiteral("Del | Excluir"), "btnExcluir", [this] { m_logica->Excluir(); });
    btnAtualizar = botao(QStringLiteral("F5 | Atualizar"), "btnAtualizar", [this] { m_logica->Atualizar(); });
    btnImprimir = botao(QStringLiteral("F6 | Imprimir"), "btnImprimir", [this] { m_logica->Imprimir(); });
    botoes->addStretch();
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    connect(btnFechar, &QPushButton::clicked, this, [this] { close(); });
    botoes->addWidget(btnFechar);

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(filtros);
    raiz->addWidget(DBGrid1, 1);
    raiz->addLayout(totais);
    raiz->addLayout(botoes);
    resize(1100, 640);

    connect(btnFiltrar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica->AtualizaLivro(); }); });
    // activated fires for a choice made by the user, not for the value that aplica sets, so this
    // connection needs no m_aplicando check.
    connect(cbConta, &QComboBox::activated, this, [this] { executaHandler([this] { m_logica->AtualizaLivro(); }); });
    connect(edtLoc, &QLineEdit::textChanged, this, [this] {
        // textChanged also fires when aplica sets the text. Without this check, showing the state
        // would start a reload in the middle of the refresh.
        if (!m_aplicando)
            executaHandler([this] { m_logica->AtualizaLivro(); });
    });
    // The form sees the keys first, also those typed into the search field.
    bindKey(Qt::Key_F2, [this] { m_logica->btnNovoVisivel ? btnNovo->click() : void(); });
    // The logic's flag is tested because click() on a hidden button still emits clicked; Qt
    // refuses it just for a disabled one. The void() branch gives both sides of the conditional
    // the same type.
    bindKey(Qt::Key_F3, [this] { m_logica->btnAlterarVisivel ? btnAlterar->click() : void(); });
    bindKey(Qt::Key_F4, [this] { btnImprimir->click(); });
    // No check is needed here: aplica disables the button when refreshing is not allowed, and
    // click() does nothing on a disabled button.
    bindKey(Qt::Key_F5, [this] { btnAtualizar->click(); });
    bindKey(Qt::Key_F6, [this] { maskInicio->setFocus(); });
    bindKey(Qt::Key_F9, [this] { btnFiltrar->click(); });
    bindKey(Qt::Key_F12, [this] { cbConta->setFocus(); });
    bindKey(Qt::Key_Delete, [this] { m_logica->btnExcluirVisivel ? btnExcluir->click() : void(); });
    // Bound to an empty action, so that Ctrl+Delete doesn't run the exclusion bound to plain
    // Delete.
    bindKey(Qt::Key_Delete, Qt::ControlModifier, [] {});
    aplica();
}

// Defined here, where TfrmCaixa and ui::DataSource are complete types; the header has just forward
// declarations, and unique_ptr needs the full type to delete its object.
CaixaForm::~CaixaForm() = default;

// Rebuilds the grid's columns from the logic's current titles and sort column. It runs once while
// the grid is built and again in each aplica, since a title click may change both.
void CaixaForm::colunas()
{
    // screen() can be null, and then a width of 1366 pixels stands in for the real one.
    const int largura = screen() ? screen()->availableGeometry().width() : 1366;
    const auto larguras = TfrmCaixa::AjustaColunas(largura);
    const auto &campos = TfrmCaixa::camposColunas();
    // On a narrow screen the shares would cut dates and amounts short: a column is never
    // narrower than its title and a typical value.
    static const char *const amostras[TfrmCaixa::kColunas] = {"000000", "00/00/0000", "", "", "", "", "00.000,00", "00.000,00"};
    const QFontMetrics medida(DBGrid1->font());
    const QFontMetrics medidaTitulo(DBGrid1->horizontalHeader()->font());
    QVector<ui::GridColumn> cols;
    for (int i = 0; i < TfrmCaixa::kColunas; ++i) {
        QString titulo = m_logica->titulos[size_t(i)];
        if (titulo.startsWith(QLatin1String(">>")))
            titulo = titulo.mid(2); // the grid marks the sort column itself
        // The ">>" is measured even for an unsorted column, so widths don't jump when the mark
        // moves. With a marked title of 60 pixels and a sample of 48, the minimum is 60 + 16 = 76:
        // a share of 50 becomes 76, a share of 120 stays 120.
        const int minima = qMax(medidaTitulo.horizontalAdvance(QStringLiteral(">>") + titulo),
                                medida.horizontalAdvance(QString::fromLatin1(amostras[i]))) + 16;
        cols.append(ui::GridColumn(campos[size_t(i)], titulo, qMax(larguras[size_t(i)], minima), false, true,
                                   i >= 6 ? QStringLiteral(",0.00") : QString()));
    }
    DBGrid1->setColumns(cols);
    DBGrid1->proxy()->setSortMark(m_logica->coluna);
}

// The reverse of aplica for the four filters, reached through readState. An account combo with no
// value gives 0, the result of toInt on an empty variant.
void CaixaForm::leFiltros()
{
    m_logica->maskInicio = maskInicio->text();
    m_logica->maskFim = maskFim->text();
    m_logica->cbConta = cbConta->fieldValue().toInt();
    m_logica->edtLoc = edtLoc->text();
}

void CaixaForm::aplica()
{
    // Set before the first widget is written and cleared after the last; a return added in between
    // would leave the search field dead.
    m_aplicando = true;
    maskInicio->setText(m_logica->maskInicio);
    maskFim->setText(m_logica->maskFim);
    cbConta->setFieldValue(m_logica->cbConta);
    // Setting an unchanged text would still move the cursor to the end, which would disturb a user
    // typing in the middle of the search text.
    if (edtLoc->text() != m_logica->edtLoc)
        edtLoc->setText(m_logica->edtLoc);
    lblLocalizar->setText(m_logica->lblLocalizar);
    lblSaldoAnterior->setText(m_logica->lblSaldoAnterior);
    lblSaldoAnterior->setVisible(m_logica->saldoAnteriorVisivel);
    lblEntrada->setText(m_logica->lblEntrada);
    lblSaida->setText(m_logica->lblSaida);
    LblSaldo->setText(m_logica->LblSaldo);
    btnNovo->setVisible(m_logica->btnNovoVisivel);
    btnAlterar->setVisible(m_logica->btnAlterarVisivel);
    btnExcluir->setVisible(m_logica->btnExcluirVisivel);
    btnAtualizar->setEnabled(m_logica->btnAtualizarHabilitado);
    btnImprimir->setEnabled(m_logica->btnImprimirHabilitado);
    colunas();
    m_aplicando = false;
}

void CaixaForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Runs on each show event, not just the first, after the base form has handled it.
    executaHandler([this] { m_logica->FormShow(); });
}

bool CaixaForm::event(QEvent *event)
{
    // An activation that arrives before the window is visible is skipped. The event goes on to the
    // base class in either case.
    if (event->type() == QEvent::WindowActivate && isVisible())
        executaHandler([this] { m_logica->FormActivate(this); });
    return ui::Form::event(event);
}

bool CaixaForm::eventFilter(QObject *obj, QEvent *event)
{
    // Up and Down in the search field move the list.
    if (obj == edtLoc && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
            // Delivered at once to the grid while the keyboard focus stays in the search field;
            // returning true then keeps the line edit from handling the key too.
            QApplication::sendEvent(DBGrid1, event);
            return true;
        }
    }
    return ui::Form::eventFilter(obj, event);
}

CaixaForm *CaixaForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Set before the window is requested, so it is already in place when the factory below
    // constructs the form.
    dados.aMenu = QStringLiteral("MnLivroCaixa");
    CaixaForm *tela = telas.embute<CaixaForm>([&dados](QWidget *host) { return new CaixaForm(dados, host); });
    // Embedded, the window is never activated as a window of its own: each opening is its activation.
    if (tela)
        tela->executaHandler([tela] { tela->m_logica->FormActivate(tela); });
    return tela;
}

void CaixaForm::applyState()
{
    // State first, focus second: a widget must be visible and enabled before it can take the
    // focus.
    aplica();
    if (m_logica->foco == QLatin1String("maskInicio"))
        maskInicio->setFocus();
    else if (m_logica->foco == QLatin1String("edtLoc"))
        edtLoc->setFocus();
    // A focus request is served once. Left in place, it would pull the cursor back after every
    // later command.
    m_logica->foco.clear();
}

} // namespace checkoutui
