// The receivables list's window: each control hands its event to one handler of TfrmConsReceber;
// the entry, settlement and batch windows and the supervisor dialog are made per use.
#include "finance/ui/ConsReceberForm.h"

#include "finance/ConsReceber.h"
#include "finance/ui/BaixaReceberForm.h"
#include "finance/ui/BaixaReceberLoteForm.h"
#include "finance/ui/CadReceberForm.h"

#include "core/Dados.h"
#include "core/ui/SupervisorForm.h"
#include "sale/PDV.h"

#include "platform/base/Clock.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LinhaSelecionada.h"
#include "platform/ui/LookupCombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace financeui {

using finance::TfrmConsReceber;

namespace {

// Holds the window made last. A QPointer turns null by itself when the window is destroyed, so
// aberta and fechaAberta need no clean-up in the destructor. Being local to a function, it is
// created on first use.
QPointer<ConsReceberForm> &instancia()
{
    static QPointer<ConsReceberForm> p;
    return p;
}

// Red for an instalment overdue and unpaid, green for a paid one, over the alternating rows.
class CorDaParcela : public ui::LinhaSelecionadaNegrito {
public:
    CorDaParcela(ui::Grid *grade) : ui::LinhaSelecionadaNegrito(grade), m_grade(grade) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class sets up its own row style first; the colours below only replace the text
        // colour of that result.
        ui::LinhaSelecionadaNegrito::initStyleOption(option, index);
        ui::DatasetModel *m = m_grade->datasetModel();
        if (!m)
            return;
        const int linha = m_grade->proxy()->mapToSource(index).row();
        // Reads a field of the painted row by name, as the raw value (EditRole) and not as
        // formatted text. A field the model lacks gives an empty QVariant, which matches neither
        // test below and leaves the row uncoloured.
        const auto valor = [&](const char *campo) {
            const int c = m->columnOf(QString::fromLatin1(campo));
            return c < 0 ? QVariant() : m->data(m->index(linha, c), Qt::EditRole);
        };
        // A paid instalment is green whatever its date, because this test comes first. Of the
        // others, those due before today are red: on 10/05, one due 09/05 is red and one due 10/05
        // keeps its normal colour, as does one without a date.
        if (valor("SITUACAO").toString() == QLatin1String("T"))
            option->palette.setColor(QPalette::Text, QColor(0, 128, 0));
        else if (valor("DTVENCIMENTO").toDate().isValid() && valor("DTVENCIMENTO").toDate() < base::Clock::today())
            option->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    ui::Grid *m_grade;
};

} // namespace

// The logic goes first, since the boxes and grids are built on its queries. The closing calls have
// an order too: colunas needs the grid, applyState needs each control it fills, and the extensions
// get the finished window together with the layout of the payments group.
ConsReceberForm::ConsReceberForm(core::TDados &dados, QWidget *parent)
    : ui::ListaForm(parent), m_logica(std::make_unique<TfrmConsReceber>(dados)), m_dados(dados)
{
    setObjectName(QStringLiteral("frmConsReceber"));
    setWindowTitle(TfrmConsReceber::caption());
    instancia() = this;
    TfrmConsReceber &l = *m_logica;
    l.FormCreate();
    // The logic reaches the other windows only through these hooks and receives their results. The
    // screen host is asked for at each call, not stored.
    l.editaParcela = [this](int codigo) { return CadReceberForm::executa(m_dados, codigo, ui::telas()); };
    l.baixaParcela = [this](int codigo) { return BaixaReceberForm::executa(m_dados, codigo, ui::telas()); };
    l.baixaLote = [this](int cliente) { return BaixaReceberLoteForm::executa(m_dados, cliente, ui::telas()); };
    l.aprovaSupervisor = [this](bool todos) {
        return coreui::SupervisorForm::pedeSupervisor(m_dados, TfrmConsReceber::caption(), !todos, this);
    };

    // The customer box and the situation tabs.
    auto *topo = new QHBoxLayout;
    // The box's model, a child of the box, reads through this source, which belongs to the window.
    // The box therefore has to go before the source and the logic, which the destructor sees to.
    m_fonteClientes = std::make_unique<ui::DataSource>(l.qryClientes);
    cbCliente = new ui::LookupCombo(this);
    cbCliente->setObjectName(QStringLiteral("cbCliente"));
    cbCliente->setListSource(new ui::DatasetModel(*m_fonteClientes, cbCliente), QStringLiteral("CODIGO"), QStringLiteral("TEXTO"));
    cbCliente->setMinimumWidth(380);
    // A signal raised while the state is being shown comes from the refresh, not from the user,
    // and must not start a new search. With nothing chosen the field value is empty and toInt
    // gives 0.
    connect(cbCliente, &QComboBox::activated, this, [this] {
        if (mostrandoEstado())
            return;
        const int codigo = cbCliente->fieldValue().toInt();
        executaHandler([this, codigo] { m_logica->ClienteEscolhido(codigo); });
    });
    topo->addWidget(new QLabel(QStringLiteral("Selecione Cliente:"), this));
    topo->addWidget(cbCliente, 1);
    abasSituacao = criaAbas(TfrmConsReceber::abasSituacao(), QStringLiteral("tabSituacao"), [this](int i) {
        executaHandler([this, i] { m_logica->AbaSituacaoChange(i); });
    }, QTabBar::RoundedNorth);
    topo->addWidget(abasSituacao);

    auto *filtro = new QGroupBox(this);
    auto *hf = new QHBoxLayout(filtro);
    chkPeriodo = new QCheckBox(QStringLiteral("Informar Período"), filtro);
    chkPeriodo->setObjectName(QStringLiteral("chkPeriodo"));
    const auto data = [&](const char *nome) {
        auto *e = new ui::Edit(filtro);
        e->setObjectName(QString::fromLatin1(nome));
        e->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        e->setMaximumWidth(110);
        return e;
    };
    maskInicio = data("maskInicio");
    maskFim = data("maskFim");
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar Período"), filtro);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica->Filtrar(); }); });
    lblLocalizar = new QLabel(filtro);
    lblLocalizar->setObjectName(QStringLiteral("lblLocalizar"));
    // Typing does not filter directly: the text is stored and the filtering goes to the
    // background, so that the window keeps up with the keys.
    criaBusca(filtro, QStringLiteral("edtLoc"), [this](const QString &t) {
        m_logica->edtLoc = t;
        filtraEmSegundoPlano();
    }, &l.qryCR, [this](QChar c) {
        // The allowed characters depend on the search column. Column 1 takes digits only; columns
        // from 7 on, except 11, take digits and the decimal comma; the others take anything. So
        // "12,5" can be typed for column 8, while column 1 refuses the comma. colunas uses the
        // same range for its money format, so the two must change together.
        const int coluna = m_logica->coluna;
        if (coluna == 1)
            return c.isDigit();
        if (coluna >= 7 && coluna != 11)
            return c.isDigit() || c == QLatin1Char(',');
        return true;
    });
    hf->addWidget(chkPeriodo);
    hf->addWidget(maskInicio);
    hf->addWidget(new QLabel(QStringLiteral("até"), filtro));
    hf->addWidget(maskFim);
    hf->addWidget(btnFiltrar);
    hf->addSpacing(16);
    hf->addWidget(lblLocalizar);
    hf->addWidget(m_busca, 1);

    // Created without columns; colunas lays them out at the end of the constructor and again when
    // mostraEstado sees a need. The second function uses btnAlterar, which is made further down:
    // that works because the member is read when the function runs.
    DBGrid1 = criaGrade(l.qryCR, QStringLiteral("DBGrid1"), {}, [this](int coluna, const QString &) {
        executaHandler([this, coluna] { m_logica->TitleClick(coluna); });
    }, [this] {
        if (btnAlterar->isVisible())
            btnAlterar->click();
    });
    // The grid is the delegate's parent and frees it, as setItemDelegate itself does not.
    DBGrid1->setItemDelegate(new CorDaParcela(DBGrid1));
    // Runs the logic's AfterScroll as the current row changes. Row moves made by the refresh
    // itself are left out, or a handler would start another one from inside its own display step.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!mostrandoEstado())
            executaHandler([this] { m_logica->AfterScroll(); });
    });
    // The click counts in whichever column it falls, but only while the flag column is shown.
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this] {
        if (m_logica->flagVisivel)
            executaHandler([this] { m_logica->FlagClick(); });
    });
    chkTodos = new QCheckBox(QStringLiteral("Selecionar todos"), this);
    chkTodos->setObjectName(QStringLiteral("chkTodos"));
    // clicked is not emitted by setChecked, so showing the state in mostraEstado does not select
    // or clear all the rows again.
    connect(chkTodos, &QCheckBox::clicked, this, [this](bool marcado) {
        executaHandler([this, marcado] { m_logica->SelecionaTodosClick(marcado); });
    });

    auto *detalhe = new QGroupBox(QStringLiteral("Desdobramentos de Parcelas"), this);
    auto *vd = new QVBoxLayout(detalhe);
    // The payments grid; a click on its titles deliberately does nothing.
    gradeBaixas = criaGrade(l.qryCRRecebimento, QStringLiteral("gradeBaixas"),
                            {ui::GridColumn(QStringLiteral("DATA"), QStringLiteral("Data do Pagamento"), 130),
                             ui::GridColumn(QStringLiteral("VALOR_PARCELA"), QStringLiteral("Valor Parcela"), 110, false, true, QStringLiteral(",0.00")),
                             ui::GridColumn(QStringLiteral("JUROS"), QStringLiteral("Juros"), 90, false, true, QStringLiteral(",0.00")),
                             ui::GridColumn(QStringLiteral("DESCONTO"), QStringLiteral("Desconto"), 90, false, true, QStringLiteral(",0.00")),
                             ui::GridColumn(QStringLiteral("VALOR_RECEBIDO"), QStringLiteral("Valor Recebido"), 110, false, true, QStringLiteral(",0.00")),
                             ui::GridColumn(QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("Cheque"), 90)},
                            [](int, const QString &) {});
    gradeBaixas->setMaximumHeight(130);
    vd->addWidget(gradeBaixas);

    auto *rodape = new QHBoxLayout;
    const auto total = [&](const char *nome) {
        auto *r = new QLabel(this);
        r->setObjectName(QString::fromLatin1(nome));
        r->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 12pt; }"));
        return r;
    };
    lblExcluir = new QLabel(QStringLiteral("     Clique na tecla [DELETE] para excluir Conta"), this);
    lblTotalReceber = total("lblTotalReceber");
    lblTotalRecebido = total("lblTotalRecebido");
    rodape->addWidget(chkTodos);
    rodape->addWidget(lblExcluir, 1);
    rodape->addWidget(lblTotalReceber);
    rodape->addSpacing(24);
    rodape->addWidget(lblTotalRecebido);
    abasTipo = criaAbas(TfrmConsReceber::abasTipo(), QStringLiteral("tabTipo"), [this](int i) {
        executaHandler([this, i] { m_logica->AbaTipoChange(i); });
    });

    auto *barra = new QHBoxLayout;
    // Makes a command button whose click runs one handler of the logic. The member pointer is
    // captured by value, as the click comes after the constructor has ended.
    const auto botao = [&](const QString &texto, const char *nome, void (TfrmConsReceber::*acao)()) {
        return criaBotao(barra, texto, QString::fromLatin1(nome), [this, acao] { executaHandler([this, acao] { ((*m_logica).*acao)(); }); });
    };
    btnNovo = botao(QStringLiteral("F2 | Novo"), "btnNovo", &TfrmConsReceber::Novo);
    btnAlterar = botao(QStringLiteral("F3 | Alterar"), "btnAlterar", &TfrmConsReceber::Alterar);
    btnImprimir = botao(QStringLiteral("F4 | Imprimir"), "btnImprimir", &TfrmConsReceber::Imprimir);
    btnAtualizar = botao(QStringLiteral("F5 | Atualizar"), "btnAtualizar", &TfrmConsReceber::Atualizar);
    btnCarne = criaBotao(barra, QStringLiteral("F6 | Carnê"), QStringLiteral("btnCarne"), [this] {
        // Disabled while it runs, so that a second key press does not start it again.
        btnCarne->setEnabled(false);
        // The handler's result decides about the panel in both directions: true opens the print
        // choices, false hides them if they were open.
        executaHandler([this] { pnlCarne->setVisible(m_logica->Carne()); });
        btnCarne->setEnabled(true);
    });
    btnBoleto = botao(QStringLiteral("F7 | Boleto"), "btnBoleto", &TfrmConsReceber::Boleto);
    btnBaixar = botao(QStringLiteral("F8\r\nBaixar"), "btnBaixar", &TfrmConsReceber::Baixar);
    btnLote = botao(QStringLiteral(" F9 Baixa\r\nLote"), "btnLote", &TfrmConsReceber::BaixaLote);
    btnCobranca = criaBotao(barra, QStringLiteral("F10\r\nCobrança"), QStringLiteral("btnCobranca"), [this] {
        // Blocked during the run like the booklet button. mostraEstado sets only the visibility of
        // these two, so each has to be enabled again right after its own handler.
        btnCobranca->setEnabled(false);
        executaHandler([this] { m_logica->Cobranca(); });
        btnCobranca->setEnabled(true);
    });
    btnEstornar = botao(QStringLiteral("F11\r\nEstornar"), "btnEstornar", &TfrmConsReceber::Estornar);
    barra->addStretch();
    btnFechar = criaBotao(barra, QStringLiteral("Fechar"), QStringLiteral("btnFechar"), [this] { close(); });

    // "Impressão | Carnê": the booklet of the flagged instalments, on A4 or on the receipt printer.
    pnlCarne = new QGroupBox(QStringLiteral("Impressão | Carnê"), this);
    pnlCarne->setObjectName(QStringLiteral("pnlCarne"));
    auto *hc = new QHBoxLayout(pnlCarne);
    // Buttons of the booklet panel. The action is stored by copy in the connection, because the
    // parameter ends with this call.
    const auto botaoCarne = [&](const QString &texto, const char *nome, std::function<void()> acao) {
        auto *b = new QPushButton(texto, pnlCarne);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, this, [this, acao] { executaHandler(acao); });
        hc->addWidget(b);
        return b;
    };
    // The argument chooses the output: false for the page view, true for the receipt printer's
    // roll.
    btnVisualizarCarne = botaoCarne(QStringLiteral("Visualizar"), "btnVisualizarCarne", [this] { m_logica->CarneImprime(false); });
    btnBobinaCarne = botaoCarne(QStringLiteral("Bobina"), "btnBobinaCarne", [this] { m_logica->CarneImprime(true); });
    btnSairCarne = botaoCarne(QStringLiteral("Sair"), "btnSairCarne", [this] { pnlCarne->hide(); });
    pnlCarne->hide();

    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(topo);
    raiz->addWidget(filtro);
    raiz->addWidget(DBGrid1, 1);
    raiz->addWidget(detalhe);
    raiz->addWidget(pnlCarne);
    raiz->addLayout(rodape);
    raiz->addWidget(abasTipo);
    raiz->addLayout(barra);
    resize(1200, 700);
    // Ctrl+Delete is bound to an empty action. The plain key alone leads to Excluir, as
    // formKeyDown ignores keys with modifiers.
    bindKey(Qt::Key_Delete, Qt::ControlModifier, [] {});
    colunas();
    applyState();
    // Runs once for each window, when it is built, so an extension has to be registered before the
    // window is made in order to appear in it.
    extensoes().aplica(*this, *vd);
}

ui::Extensoes<ConsReceberForm &, QVBoxLayout &> &ConsReceberForm::extensoes()
{
    // Created on first use, so code that registers an extension during start-up does not depend on
    // the order in which static objects are initialised.
    static ui::Extensoes<ConsReceberForm &, QVBoxLayout &> e;
    return e;
}

ConsReceberForm::~ConsReceberForm()
{
    // Leaves the latest composing thread no time beyond the window's life. The wait cannot lock
    // up: the thread posts its result to the event queue and never waits for the window thread.
    if (m_filtragem)
        m_filtragem->wait();
    // The customer box reads a query of the logic, which goes before the window's children.
    delete cbCliente;
}

ConsReceberForm *ConsReceberForm::aberta()
{
    return instancia();
}

// Does nothing when no window is open. It reaches the embedded and the modal window alike, since
// the constructor registers both.
void ConsReceberForm::fechaAberta()
{
    if (ConsReceberForm *f = instancia())
        f->close();
}

ConsReceberForm *ConsReceberForm::executa(core::TDados &dados, ui::Telas &telas)
{
    dados.aMenu = QStringLiteral("MnContasReceber");
    ConsReceberForm *tela = telas.embute<ConsReceberForm>([&dados](QWidget *host) {
        auto *f = new ConsReceberForm(dados, host);
        // Set here and not in the constructor, because executaCaixa creates the same window on the
        // stack, where deletion on close would free memory that was never allocated.
        f->setAttribute(Qt::WA_DeleteOnClose); // freed when closed; the next command makes a new one
        return f;
    });
    return tela;
}

// Opens the list as a modal window over the given owner, or over the active window if there is
// none. The form lives on the stack, so it and its logic are gone when the call returns.
void ConsReceberForm::executaCaixa(core::TDados &dados, QWidget *dono)
{
    ConsReceberForm form(dados, dono ? dono : QApplication::activeWindow());
    form.showModal();
}

// Puts the two functions into the sale module's table, so that the sale can open and close this
// list without knowing the class. It must run before the sale uses them; running it again only
// sets the same functions.
void ConsReceberForm::instala()
{
    sale::janelasDaVenda().contasReceber = [](core::TDados &dados) { executaCaixa(dados); };
    sale::janelasDaVenda().fechaContasReceber = [] { fechaAberta(); };
}

// Builds the grid's columns from the logic's tables of fields, titles and widths. The flag column,
// index 0, is left out while it is not in use.
void ConsReceberForm::colunas()
{
    // The window's own screen is preferred, then the primary one; with neither, a width of 1366 is
    // assumed so that the layout can still be worked out.
    const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen();
    const auto larguras = TfrmConsReceber::AjustaColunas(tela ? tela->availableGeometry().width() : 1366);
    const QFontMetrics medida(DBGrid1->font());
    QVector<ui::GridColumn> cols;
    for (int i = 0; i < TfrmConsReceber::kColunas; ++i) {
        if (i == 0 && !m_logica->flagVisivel)
            continue;
        QString titulo = TfrmConsReceber::titulosPadrao()[size_t(i)];
        // Measured with the ">>" mark in front, so that the title still fits when its column
        // becomes the search column; the 24 pixels are extra room.
        const int minima = medida.horizontalAdvance(QStringLiteral(">>") + titulo) + 24;
        const bool valor = i >= 7 && i != 11;
        // The widest of three wins: the width for the screen, the title's need and a floor of 70,
        // or 28 for the flag column. With a screen width of 75 and a title that needs 82, the
        // column gets 82.
        cols.append(ui::GridColumn(TfrmConsReceber::camposColunas()[size_t(i)], titulo,
                                   qMax(larguras[size_t(i)], qMax(minima, i == 0 ? 28 : 70)), i == 0, true,
                                   valor ? QStringLiteral(",0.00") : QString()));
    }
    DBGrid1->setColumns(cols);
    // Column 0 is the flag and may be absent, and a negative number would become a huge index once
    // cast to size_t. Both are raised to 1, so a real column is marked.
    marcaColunaDeBusca(DBGrid1, TfrmConsReceber::camposColunas()[size_t(qMax(1, m_logica->coluna))]);
}

void ConsReceberForm::filtraEmSegundoPlano()
{
    // The filter is read here, on the window thread; the thread only composes its text, and the
    // window thread applies it unless a later filtering was asked for meanwhile.
    TfrmConsReceber::Filtro filtro;
    try {
        filtro = m_logica->filtroAtual();
    } catch (const base::Error &) {
        executaHandler([this] { m_logica->Filtrar(); }); // says what is wrong with the period
        return;
    }
    // The number identifies this request. If "A" was request 4 and "AB" is request 5, a late
    // result for 4 can be recognised as outdated when it reaches aplicaFiltragem.
    const int pedido = m_logica->pedeFiltragem();
    QPointer<ConsReceberForm> eu(this);
    // The thread gets copies of the filter and the number, and compoe is static, so nothing of the
    // window or its queries is touched outside the window thread.
    QThread *t = QThread::create([eu, filtro, pedido] {
        const TfrmConsReceber::Composicao c = TfrmConsReceber::compoe(filtro);
        // Posted to the application object, which lives in the window thread, and not to the
        // window, which may be closed by then. The QPointer is tested only there, so the window
        // cannot disappear between the test and the call.
        QMetaObject::invokeMethod(
            qApp,
            [eu, c, pedido] {
                if (eu)
                    eu->executaHandler([&] { eu->m_logica->aplicaFiltragem(pedido, c); });
            },
            Qt::QueuedConnection);
    });
    // The thread object removes itself once it has finished; nobody else deletes it.
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    // Keeps only the latest thread, for aguardaFiltragem and the destructor. An earlier one runs
    // on by itself, and its result is dropped by its number.
    m_filtragem = t;
    t->start();
}

// Brings a pending filtering to its end before returning. The order counts: the thread posts its
// result before it finishes, so after the wait the result is in the queue, and handling the events
// then applies it to the list.
void ConsReceberForm::aguardaFiltragem()
{
    if (m_filtragem)
        m_filtragem->wait();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void ConsReceberForm::showEvent(QShowEvent *event)
{
    ui::ListaForm::showEvent(event);
    if (!m_mostrado) {
        // Can be set before FormShow here, because the constructor has ended with applyState: the
        // boxes already hold the logic's period when readState starts copying them.
        m_mostrado = true;
        executaHandler([this] { m_logica->FormShow(); });
    }
}

bool ConsReceberForm::formKeyDown(QKeyEvent *event)
{
    // Only plain keys are commands; the keypad flag is ignored, so the keypad's Delete counts as
    // well. The function keys just choose a button, and one common test below decides whether it
    // may be clicked.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QPushButton *botao = nullptr;
        switch (event->key()) {
        case Qt::Key_F2: botao = btnNovo; break;
        case Qt::Key_F3: botao = btnAlterar; break;
        case Qt::Key_F4: botao = btnImprimir; break;
        case Qt::Key_F5: botao = btnAtualizar; break;
        case Qt::Key_F6: botao = btnCarne; break;
        case Qt::Key_F7: botao = btnBoleto; break;
        case Qt::Key_F8: botao = btnBaixar; break;
        case Qt::Key_F9: botao = btnLote; break;
        case Qt::Key_F10: botao = btnCobranca; break;
        case Qt::Key_F11: botao = btnEstornar; break;
        case Qt::Key_F12:
            cbCliente->setFocus();
            return true;
        case Qt::Key_Delete:
            // Delete excludes an account only when the grid itself has the focus. Elsewhere false
            // is returned, so the key stays available to the box being edited.
            if (QApplication::focusWidget() == DBGrid1) {
                executaHandler([this] { m_logica->Excluir(); });
                return true;
            }
            return false;
        default: break;
        }
        if (botao) {
            // A hidden or disabled command does nothing from its key.
            if (botao->isVisible() && botao->isEnabled())
                botao->click();
            return true;
        }
    }
    return ui::ListaForm::formKeyDown(event);
}

// Before the first show nothing is copied. The search text is not read here either: the search box
// stores it in edtLoc as it is typed.
void ConsReceberForm::readState()
{
    if (!m_mostrado)
        return;
    m_logica->maskInicio = maskInicio->text();
    m_logica->maskFim = maskFim->text();
    m_logica->informarPeriodo = chkPeriodo->isChecked();
}

// Carries the logic's state to the controls, including which commands are visible. As formKeyDown
// checks the buttons, hiding one here also switches off its key.
void ConsReceberForm::mostraEstado()
{
    TfrmConsReceber &l = *m_logica;
    maskInicio->setText(l.maskInicio);
    maskFim->setText(l.maskFim);
    chkPeriodo->setChecked(l.informarPeriodo);
    cbCliente->setFieldValue(l.cbCliente);
    mostraBusca(l.edtLoc);
    lblLocalizar->setText(l.lblLocalizar);
    lblTotalReceber->setText(l.lblTotalReceber);
    lblTotalRecebido->setText(l.lblTotalRecebido);
    abasSituacao->setCurrentIndex(l.abaSituacao);
    abasTipo->setCurrentIndex(l.abaTipo);
    chkTodos->setVisible(l.flagVisivel);
    chkTodos->setChecked(l.selecionaTodos);
    // Some flags govern two controls: the batch button follows the flag column like the select-all
    // box, and the bank slip button follows the booklet's flag.
    btnLote->setVisible(l.flagVisivel);
    btnCobranca->setVisible(l.cobrancaVisivel);
    btnCarne->setVisible(l.carneVisivel);
    btnBoleto->setVisible(l.carneVisivel);
    btnNovo->setVisible(l.novoVisivel);
    btnAlterar->setVisible(l.alterarVisivel);
    btnImprimir->setVisible(l.imprimirVisivel);
    lblExcluir->setVisible(!l.modoCaixa());
    btnBaixar->setEnabled(l.btnBaixarHabilitado);
    // The columns are laid out again only when the flag column or the search column changed:
    // laying them out moves the grid back to its first row.
    const int desenho = (l.flagVisivel ? 100 : 0) + l.coluna;
    if (desenho != m_desenhoColunas) {
        m_desenhoColunas = desenho;
        colunas();
    }
    if (l.foco == QLatin1String("maskInicio"))
        maskInicio->setFocus();
    else if (l.foco == QLatin1String("edtLoc"))
        m_busca->setFocus();
    else if (l.foco == QLatin1String("cbCliente"))
        cbCliente->setFocus();
    // Cleared after each refresh, so that a focus request is carried out once and later refreshes
    // leave the cursor where the user put it.
    l.foco.clear();
}

} // namespace financeui
