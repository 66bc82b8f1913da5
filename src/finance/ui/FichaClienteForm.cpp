// The running-account windows.
#include "finance/ui/FichaClienteForm.h"

#include "finance/CadFichaCliente.h"
#include "finance/FichaCliente.h"

#include "core/Dados.h"
#include "core/ui/SupervisorForm.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LookupCombo.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace financeui {

using finance::TfrmFichaCliente;

// Shows a running-account list and its entry forms, leaving the decisions to logic objects. In the
// list, buttons, keys, search and header clicks call the logic through executaHandler; readState
// carries the dates to it and mostraEstado brings texts, button visibility, search column and
// focus back. The logic opens the debit and receipt forms through callbacks set here. Those forms
// bind controls to the queries of the logic object they are given, and save or leave through it.
// That object must outlive its form.
FichaClienteForm::FichaClienteForm(core::TDados &dados, QWidget *parent)
    : ui::ListaForm(parent), m_logica(std::make_unique<TfrmFichaCliente>(dados)), m_dados(dados)
{
    setObjectName(QStringLiteral("frmFichaCliente"));
    setWindowTitle(TfrmFichaCliente::caption());
    setEnterAsTab(true);
    TfrmFichaCliente &l = *m_logica;
    // Runs before the callbacks below are set and before any control exists, so it can rely on
    // neither.
    l.FormCreate();
    // The form lives on the stack of this callback, so it and its data sources are gone before
    // control returns to the logic that supplied the entry.
    l.mostraDebito = [this](finance::TfrmCadFichaCliente &e) {
        CadFichaClienteForm f(e, this);
        f.showModal();
    };
    l.mostraRecebimento = [this](finance::TfrmCadFichaClieR &e) {
        CadFichaClienteForm f(e, this);
        f.showModal();
    };
    l.aprovaSupervisor = [this] { return coreui::SupervisorForm::pedeSupervisor(m_dados, TfrmFichaCliente::caption(), true, this); };

    auto *filtro = new QGroupBox(QStringLiteral("F12 Filtro"), this);
    auto *hf = new QHBoxLayout(filtro);
    lblLocalizar = new QLabel(filtro);
    lblLocalizar->setObjectName(QStringLiteral("lblLocalizar"));
    // The typed text reaches the logic here and not in readState, which copies only the two dates.
    // It is stored before Filtrar is called.
    criaBusca(filtro, QStringLiteral("edtLoc"), [this](const QString &t) {
        executaHandler([this, t] {
            m_logica->edtLoc = t;
            m_logica->Filtrar();
        });
    }, &l.qryFicha, [this](QChar c) { return m_logica->aceitaTecla(c); });
    m_busca->setMaxLength(35);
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
    hf->addWidget(lblLocalizar);
    hf->addWidget(m_busca, 1);
    hf->addSpacing(16);
    hf->addWidget(maskInicio);
    hf->addWidget(new QLabel(QStringLiteral("até"), filtro));
    hf->addWidget(maskFim);
    hf->addWidget(btnFiltrar);

    // A header click hands the column's index to the logic; if that changes the search column,
    // mostraEstado lays the columns out again. The last callback goes through btnAlterar, so it
    // does nothing while the logic hides that button.
    DBGrid1 = criaGrade(l.qryFicha, QStringLiteral("DBGrid1"), {}, [this](int coluna, const QString &) {
        executaHandler([this, coluna] { m_logica->TitleClick(coluna); });
    }, [this] {
        if (btnAlterar->isVisible())
            btnAlterar->click();
    });

    auto *rodape = new QHBoxLayout;
    const auto rotulo = [&](const char *nome) {
        auto *r = new QLabel(this);
        r->setObjectName(QString::fromLatin1(nome));
        r->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 12pt; }"));
        rodape->addWidget(r);
        rodape->addSpacing(24);
        return r;
    };
    lblSaldoAnterior = rotulo("lblSaldoAnterior");
    // The stretch keeps the previous balance at the left and pushes the three labels added after
    // it to the right.
    rodape->addStretch();
    lblEntrada = rotulo("lblEntrada");
    lblSaida = rotulo("lblSaida");
    lblSaldo = rotulo("lblSaldo");

    auto *barra = new QHBoxLayout;
    // Ties a button to a method of the logic. The method pointer is captured by value because this
    // helper is gone by the time the button is clicked.
    const auto botao = [&](const QString &texto, const char *nome, void (TfrmFichaCliente::*acao)()) {
        return criaBotao(barra, texto, QString::fromLatin1(nome), [this, acao] { executaHandler([this, acao] { ((*m_logica).*acao)(); }); });
    };
    btnNovo = botao(QStringLiteral("F2 | Novo"), "btnNovo", &TfrmFichaCliente::Novo);
    btnAlterar = botao(QStringLiteral("F3 | Alterar"), "btnAlterar", &TfrmFichaCliente::Alterar);
    btnImprimir = botao(QStringLiteral("F4 | Imprimir"), "btnImprimir", &TfrmFichaCliente::Imprimir);
    btnAtualizar = botao(QStringLiteral("F5 | Atualizar"), "btnAtualizar", &TfrmFichaCliente::Atualizar);
    btnReceber = botao(QStringLiteral("F6 | Receber"), "btnReceber", &TfrmFichaCliente::Receber);
    btnExcluir = botao(QStringLiteral("Del | Excluir"), "btnExcluir", &TfrmFichaCliente::Excluir);
    barra->addStretch();
    btnFechar = criaBotao(barra, QStringLiteral("Fechar"), QStringLiteral("btnFechar"), [this] { close(); });

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(filtro);
    raiz->addWidget(DBGrid1, 1);
    raiz->addLayout(rodape);
    raiz->addLayout(barra);
    resize(1100, 640);
    colunas();
    applyState();
}

FichaClienteForm::~FichaClienteForm()
{
    // The grid reads a query of the logic, which goes before the window's children.
    delete DBGrid1;
}

FichaClienteForm *FichaClienteForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Set before embute, so the key is already in place when the factory builds the window.
    dados.aMenu = QStringLiteral("MnFichadeCliente");
    return telas.embute<FichaClienteForm>([&dados](QWidget *host) { return new FichaClienteForm(dados, host); });
}

// Takes the logic's widths for the screen, or for 1366 pixels when no screen is found, and widens
// a column that is too narrow for its title.
void FichaClienteForm::colunas()
{
    const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen();
    const auto larguras = TfrmFichaCliente::AjustaColunas(tela ? tela->availableGeometry().width() : 1366);
    const QFontMetrics medida(DBGrid1->font());
    QVector<ui::GridColumn> cols;
    for (int i = 0; i < TfrmFichaCliente::kColunas; ++i) {
        const QString titulo = TfrmFichaCliente::titulosPadrao()[size_t(i)];
        // Room for the title with ">>" before it, plus 24 pixels, and never under 80. A text of 50
        // pixels gives 74, raised to 80; one of 90 gives 114, so a logic width of 100 becomes 114.
        const int minima = qMax(medida.horizontalAdvance(QStringLiteral(">>") + titulo) + 24, 80);
        // Columns 0 to 3 carry no number format; from index 4 on they show two decimals.
        cols.append(ui::GridColumn(TfrmFichaCliente::camposColunas()[size_t(i)], titulo, qMax(larguras[size_t(i)], minima), false, true,
                                   i >= 4 ? QStringLiteral(",0.00") : QString()));
    }
    DBGrid1->setColumns(cols);
    // coluna is used as an index, so it must stay within the list of column fields.
    marcaColunaDeBusca(DBGrid1, TfrmFichaCliente::camposColunas()[size_t(m_logica->coluna)]);
}

void FichaClienteForm::showEvent(QShowEvent *event)
{
    ui::ListaForm::showEvent(event);
    // FormShow runs on the first show only; hiding and showing the window again does not repeat
    // it. The flag, which also opens readState, is set before the call.
    if (!m_mostrado) {
        m_mostrado = true;
        executaHandler([this] { m_logica->FormShow(); });
    }
}

bool FichaClienteForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is masked out so that the keypad's Delete counts as a plain key. With Ctrl,
    // Shift or Alt held, the key goes to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QPushButton *botao = nullptr;
        switch (event->key()) {
        case Qt::Key_F2: botao = btnNovo; break;
        case Qt::Key_F3: botao = btnAlterar; break;
        case Qt::Key_F4: botao = btnImprimir; break;
        case Qt::Key_F5: botao = btnAtualizar; break;
        case Qt::Key_F6: botao = btnReceber; break;
        case Qt::Key_Delete:
            // In the search box Delete has to erase text, not a record, so the key is reported as
            // not handled.
            if (QApplication::focusWidget() == m_busca)
                return false;
            botao = btnExcluir;
            break;
        case Qt::Key_F7:
        case Qt::Key_F12:
            maskInicio->setFocus();
            return true;
        default: break;
        }
        // The key is consumed even when its button is hidden or disabled, so the base class never
        // sees it.
        if (botao) {
            if (botao->isVisible() && botao->isEnabled())
                botao->click();
            return true;
        }
    }
    return ui::ListaForm::formKeyDown(event);
}

void FichaClienteForm::readState()
{
    // Before the first show the boxes must not overwrite the dates held by the logic.
    if (!m_mostrado)
        return;
    m_logica->maskInicio = maskInicio->text();
    m_logica->maskFim = maskFim->text();
}

void FichaClienteForm::mostraEstado()
{
    TfrmFichaCliente &l = *m_logica;
    maskInicio->setText(l.maskInicio);
    maskFim->setText(l.maskFim);
    mostraBusca(l.edtLoc);
    lblLocalizar->setText(l.lblLocalizar);
    lblSaldoAnterior->setText(l.lblSaldoAnterior);
    lblEntrada->setText(l.lblEntrada);
    lblSaida->setText(l.lblSaida);
    lblSaldo->setText(l.lblSaldo);
    btnNovo->setVisible(l.btnNovoVisivel);
    btnAlterar->setVisible(l.btnAlterarVisivel);
    btnReceber->setVisible(l.btnReceberVisivel);
    btnExcluir->setVisible(l.btnExcluirVisivel);
    // m_colunaDesenhada starts at -1, which no valid index equals, so the first pass lays the
    // columns out. Later passes with the same column skip this and leave the grid on its row.
    if (l.coluna != m_colunaDesenhada) { // laying the columns out moves the grid to its first row
        m_colunaDesenhada = l.coluna;
        colunas();
    }
    if (l.foco == QLatin1String("maskInicio"))
        maskInicio->setFocus();
    else if (l.foco == QLatin1String("edtLoc"))
        m_busca->setFocus();
    // A focus request is served once; left in place, it would pull the focus back at each refresh.
    l.foco.clear();
}

// Shared start of both public constructors: it puts the empty panel under the title, so that their
// rows and then the button bar follow in order.
CadFichaClienteForm::CadFichaClienteForm(finance::FichaEdicao &logica, const QString &nome, const QString &titulo, QWidget *parent)
    : EdicaoForm(nome, titulo, parent), m_logica(logica)
{
    auto *painel = new QGroupBox(this);
    m_campos = new QFormLayout(painel);
    raiz->addWidget(painel);
}

namespace {
// Without a format the box is left as it comes; with one, such as "0.00", it is right-aligned for
// amounts.
ui::Edit *campoTexto(QWidget *pai, const char *formato = nullptr)
{
    auto *e = new ui::Edit(pai);
    if (formato) {
        e->setAlignment(Qt::AlignRight);
        e->setDisplayFormat(QString::fromLatin1(formato));
    }
    return e;
}
} // namespace

CadFichaClienteForm::CadFichaClienteForm(finance::TfrmCadFichaCliente &debito, QWidget *parent)
    : CadFichaClienteForm(debito, QStringLiteral("frmCadFichaCliente"), finance::TfrmCadFichaCliente::caption(), parent)
{
    // Source 0 is the edited record and source 1 the client list. Each is allocated on its own, so
    // references to it stay valid when the vector grows.
    m_fontes.push_back(std::make_unique<ui::DataSource>(debito.qryFicha));
    m_fontes.push_back(std::make_unique<ui::DataSource>(debito.qryClientes));
    ui::DataSource &ficha = *m_fontes[0];
    QWidget *pai = m_campos->parentWidget();
    ui::Edit *codigo = campoTexto(pai);
    codigo->setReadOnly(true);
    // Read-only is set on the link as well as the box, because gravaControles walks this link
    // along with the others.
    liga(m_campos, ficha, "CODIGO", "Código", codigo)->setReadOnly(true);
    ui::Edit *emissao = campoTexto(pai);
    emissao->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    liga(m_campos, ficha, "DATA_EMISSAO", "Emissão", emissao);
    auto *cliente = new ui::LookupCombo(pai);
    // The combo is the model's parent and frees it.
    cliente->setListSource(new ui::DatasetModel(*m_fontes[1], cliente), QStringLiteral("CODIGO"), QStringLiteral("RAZAO"));
    liga(m_campos, ficha, "FKPESSOA", "Cliente", cliente);
    liga(m_campos, ficha, "HISTORICO", "Histórico", campoTexto(pai));
    liga(m_campos, ficha, "SAIDA", "Saída", campoTexto(pai, "0.00"));
    fechaLayout(520);
    // Comes after the last liga, since mostraControles reaches only controls already bound.
    applyState();
}

CadFichaClienteForm::CadFichaClienteForm(finance::TfrmCadFichaClieR &r, QWidget *parent)
    : CadFichaClienteForm(r, QStringLiteral("frmCadFichaClieR"), finance::TfrmCadFichaClieR::caption(), parent)
{
    // Called before the sources and controls are built, so what it prepares is there when
    // applyState first shows the fields.
    r.FormShow();
    // The order fixes the indexes used below: 0 the record, 1 clients, 2 DESCRICAO list for
    // FKPLANO, 3 for FK_CONTA, 4 for FK_FPG. A query inserted in the middle would shift the
    // lookups to the wrong lists.
    for (db::Query *q : {&r.qryFicha, &r.qryClientes, &r.qryPlano, &r.qryContas, &r.qryFPG})
        m_fontes.push_back(std::make_unique<ui::DataSource>(*q));
    ui::DataSource &ficha = *m_fontes[0];
    QWidget *pai = m_campos->parentWidget();
    const auto lookup = [&](const char *campo, const char *rotulo, ui::DataSource &lista, const char *mostra) {
        auto *c = new ui::LookupCombo(pai);
        c->setListSource(new ui::DatasetModel(lista, c), QStringLiteral("CODIGO"), QString::fromLatin1(mostra));
        liga(m_campos, ficha, campo, rotulo, c);
    };
    // Unlike in the debit form, the issue date is shown here but cannot be edited.
    for (const auto &[campo, rotulo] : {std::pair{"CODIGO", "Código"}, {"DATA_EMISSAO", "Emissão"}}) {
        ui::Edit *e = campoTexto(pai);
        e->setReadOnly(true);
        liga(m_campos, ficha, campo, rotulo, e)->setReadOnly(true);
    }
    lookup("FKPESSOA", "Cliente", *m_fontes[1], "RAZAO");
    lookup("FKPLANO", "Tipo de Contas:", *m_fontes[2], "DESCRICAO");
    lookup("FK_CONTA", "Conta de Destino:", *m_fontes[3], "DESCRICAO");
    lookup("FK_FPG", "Forma de Pagamento:", *m_fontes[4], "DESCRICAO");
    liga(m_campos, ficha, "ENTRADA", "Valor Recebido:", campoTexto(pai, "0.00"));
    liga(m_campos, ficha, "DOCUMENTO", "Número Cheque:", campoTexto(pai));
    liga(m_campos, ficha, "HISTORICO", "Histórico:", campoTexto(pai));
    fechaLayout(520);
    applyState();
}

CadFichaClienteForm::~CadFichaClienteForm() = default;

void CadFichaClienteForm::applyState()
{
    mostraControles();
    // foco holds a column name: "HISTORICO" focuses the control bound to that column. An empty or
    // unbound name finds null, so the focus stays put and foco is not cleared.
    if (QWidget *w = m_controles.value(m_logica.foco)) {
        w->setFocus();
        m_logica.foco.clear();
    }
}

// The logic's answer decides: true makes EdicaoForm accept the window, false keeps it open for
// correction.
bool CadFichaClienteForm::salvar()
{
    return m_logica.btnSalvarClick();
}

// Serves both Esc and the Sair button; true closes the window as rejected.
bool CadFichaClienteForm::sair()
{
    return m_logica.FormKeyEscape();
}

} // namespace financeui
