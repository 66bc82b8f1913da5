// The sales list's window.
#include "orders/ui/PedidoVendaForm.h"

#include "orders/PedidoVenda.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "core/ui/EmailForm.h"
#include "core/ui/SupervisorForm.h"
#include "sale/ui/CadvendaForm.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Telas.h"

#include <QCheckBox>
#include <QColor>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ordersui {

using orders::TfrmPedidoVenda;

namespace {

// The sales: the text colour follows the state on every row.
class VendasModel : public ui::DatasetModel {
public:
    using ui::DatasetModel::DatasetModel;
    // The colour is decided by the row's SITUACAO, whichever column is being painted: "C" gives
    // red, "G" blue, "F" dark green, and other values black. A sale in state "G" is thus blue from
    // its number to its hour.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid()) {
            const int coluna = columnOf(QStringLiteral("SITUACAO"));
            // The state is read through the base class's data, with the display role, so this
            // override isn't entered again. A dataset without the field gives column -1 and an
            // empty string, which ends as black.
            const QString s = coluna < 0 ? QString() : ui::DatasetModel::data(this->index(index.row(), coluna), Qt::DisplayRole).toString();
            return QColor(s == QLatin1String("C") ? Qt::red : s == QLatin1String("G") ? Qt::blue : s == QLatin1String("F") ? Qt::darkGreen : Qt::black);
        }
        return ui::DatasetModel::data(index, role);
    }
};

} // namespace

// The logic is made here and passed on, since the base class takes references into it before this
// class's own members are initialised.
PedidoVendaForm::PedidoVendaForm(core::TDados &dados, core::TDMEstoque &estoque, QWidget *parent)
    : PedidoVendaForm(std::make_unique<TfrmPedidoVenda>(dados, estoque), dados, parent)
{
}

PedidoVendaForm::PedidoVendaForm(std::unique_ptr<TfrmPedidoVenda> logica, core::TDados &dados, QWidget *parent)
    : ListaPeriodoForm(logica->busca, logica->qryVendas, [l = logica.get()] { l->Filtrar(); }, parent,
                       // The number column takes digits only, the total column the comma too.
                       [l = logica.get()](QChar c) {
                           // The column is read at each key, so the rule follows the latest title
                           // click. Column 0 refuses "," because it is neither a digit nor meant
                           // for column 4; column 4 takes it; column 2 takes letters as well. The
                           // numbers 0 and 4 are the places of "Número" and "Total" in the
                           // setColumns list below, so moving a column there means changing them
                           // here.
                           return (l->busca.coluna != 0 && l->busca.coluna != 4) || c.isDigit() || (l->busca.coluna == 4 && c == u',');
                       }),
      m_logica(std::move(logica))
{
    TfrmPedidoVenda &l = *m_logica;
    setObjectName(QStringLiteral("frmPedidoVenda"));
    setWindowTitle(TfrmPedidoVenda::caption());
    l.FormCreate();
    l.aprovaSupervisor = [this, &dados] { coreui::SupervisorForm::pedeSupervisor(dados, TfrmPedidoVenda::caption(), false, this); };
    // The stock module is looked up when the sale is opened, not when the hook is set; while there
    // is none, the call does nothing.
    l.abreCadvenda = [&dados](int tag, int codigo, const QString &pessoa) {
        if (core::DMEstoque)
            saleui::CadvendaForm::executa(dados, *core::DMEstoque, tag, codigo, pessoa);
    };
    l.mostraEmail = [](core::TFrmEmail &email) { coreui::EmailForm::executa(email); };

    abasSituacao = criaAbas(TfrmPedidoVenda::abasSituacao(), QStringLiteral("tabSituacao"), [this](int i) {
        executaHandler([this, i] {
            m_logica->abaSituacao = i;
            m_logica->Filtrar();
        });
    }, QTabBar::RoundedNorth);
    // Position 0 puts the status tabs above everything the base constructor has already laid out.
    m_raiz->insertWidget(0, abasSituacao);
    paginas = new QTabWidget(this);
    auto *vendas = new QWidget(paginas);
    auto *vv = new QVBoxLayout(vendas);
    // The shared criaGrade adds its grid to m_raiz. Pointing m_raiz at the page's layout for that
    // one call places the grid inside the "Vendas" page, and it must be put back at once, or the
    // pages, tabs, total and buttons that follow would land in that page too.
    const auto raizAntes = m_raiz;
    m_raiz = vv;
    criaGrade(l.qryVendas, QStringLiteral("DBGrid1"), [this](int c) { m_logica->TitleClick(c); });
    m_raiz = raizAntes;
    m_fonteVendas = std::make_unique<ui::DataSource>(l.qryVendas);
    DBGrid1->setDatasetModel(new VendasModel(*m_fonteVendas, DBGrid1));
    DBGrid1->setColumns({ui::GridColumn(QStringLiteral("CODIGO"), QStringLiteral("Número"), 90),
                         ui::GridColumn(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Data"), 90),
                         ui::GridColumn(QStringLiteral("RAZAO"), QStringLiteral("Cliente"), 330),
                         ui::GridColumn(QStringLiteral("VIRTUAL_VENDEDOR"), QStringLiteral("Vendedor"), 170),
                         ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 100, false, true, QStringLiteral(",0.00")),
                         ui::GridColumn(QStringLiteral("VIRTUAL_SITUACAO"), QStringLiteral("Situação"), 100),
                         ui::GridColumn(QStringLiteral("VIRTUAL_TIPO"), QStringLiteral("Tipo"), 80),
                         ui::GridColumn(QStringLiteral("HORA"), QStringLiteral("Hora"), 80)});
    // A Qt view gets a new selection model whenever its model is set, so this connection has to
    // come after setDatasetModel; made earlier, it would listen to the replaced one. The handler
    // loads the lines of the sale the cursor moves to.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // Showing the state may itself move the current row; without this test such a move would
        // start a handler from inside the refresh.
        if (!mostrandoEstado())
            executaHandler([this] { m_logica->AbreItens(); });
    });
    paginas->addTab(vendas, QStringLiteral("Vendas"));
    // The class name is needed because the criaGrade of ListaPeriodoForm hides this overload. This
    // one returns the grid, leaving DBGrid1 on the sales.
    DBGridItens = ui::ListaForm::criaGrade(l.qryItens, QStringLiteral("DBGridItens"),
                                           {ui::GridColumn(QStringLiteral("ITEM"), QStringLiteral("Item"), 50),
                                            ui::GridColumn(QStringLiteral("ID_PRODUTO"), QStringLiteral("Código"), 70),
                                            ui::GridColumn(QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 320),
                                            ui::GridColumn(QStringLiteral("QTD"), QStringLiteral("Qtd"), 70, false, true, QStringLiteral("#,##0.###")),
                                            ui::GridColumn(QStringLiteral("PRECO"), QStringLiteral("Preço"), 90, false, true, QStringLiteral(",0.00")),
                                            ui::GridColumn(QStringLiteral("VALOR_ITEM"), QStringLiteral("Valor Item"), 90, false, true, QStringLiteral(",0.00")),
                                            ui::GridColumn(QStringLiteral("VDESCONTO"), QStringLiteral("Desconto"), 90, false, true, QStringLiteral(",0.00")),
                                            ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, false, true, QStringLiteral(",0.00"))},
                                           // A title click on the lines selects the sales column at that position.
                                           [this](int c, const QString &) { executaHandler([this, c] { m_logica->TitleClick(c); }); });
    paginas->addTab(DBGridItens, QStringLiteral("Itens"));
    // The stretch factor gives the pages the spare height when the window grows.
    m_raiz->addWidget(paginas, 1);
    // The kind is kept apart from the status in the logic, so changing one tab bar leaves the
    // other's choice in place when Filtrar runs.
    abasTipo = criaAbas(TfrmPedidoVenda::abasTipo(), QStringLiteral("tabTipo"), [this](int i) {
        executaHandler([this, i] {
            m_logica->abaTipo = i;
            m_logica->Filtrar();
        });
    });
    m_raiz->addWidget(abasTipo);
    criaTotal(QStringLiteral("TOTAL  |"));
    // pnlImpressao is null before this call, and the address check box below is placed inside it.
    criaImpressao(QStringLiteral("Impressão | Pedido de Venda"), [this] { m_logica->ImprimeA4(); }, [this] { m_logica->ImprimeBobina(); },
                  [this] { m_logica->pnlImpressaoVisivel = false; });
    chkEndereco = new QCheckBox(QStringLiteral("Imprime Endereço do Cliente"), pnlImpressao);
    chkEndereco->setObjectName(QStringLiteral("chkEndereco"));
    // The cast is unchecked: it holds only while criaImpressao gives the panel a horizontal
    // layout. Position 0 puts the box ahead of the panel's buttons.
    static_cast<QHBoxLayout *>(pnlImpressao->layout())->insertWidget(0, chkEndereco);
    btnNovo = botao(QStringLiteral("F2 - Novo"), QStringLiteral("btnNovo"), [this] { m_logica->Novo(); });
    btnAlterar = botao(QStringLiteral("F5 - Alterar"), QStringLiteral("btnAlterar"), [this] { m_logica->Alterar(); });
    btnCancelar = botao(QStringLiteral("F4 - Cancelar"), QStringLiteral("btnCancelar"), [this] { m_logica->Cancelar(); });
    btnAtualizar = botao(QStringLiteral("F5 - Atualizar"), QStringLiteral("btnAtualizar"), [this] { m_logica->Atualizar(); });
    btnImprimir = botao(QStringLiteral("F6 - Imprimir"), QStringLiteral("btnImprimir"), [this] { m_logica->Imprimir(); });
    btnEmail = botao(QStringLiteral("F9 - Email"), QStringLiteral("btnEmail"), [this] { m_logica->Email(); });
    m_barra->addStretch();
    btnFechar = criaBotao(m_barra, QStringLiteral("Fechar"), QStringLiteral("btnFechar"), [this] { close(); });
    m_raiz->addLayout(m_barra);
}

// The row signal is cut first, because taking the grid apart can change the current row and would
// call AbreItens on a window half destroyed. Both grids are then deleted by hand, as Qt would
// otherwise delete them only after m_fonteVendas and m_logica.
PedidoVendaForm::~PedidoVendaForm()
{
    // The grids show the logic's datasets: they go before the logic does.
    DBGrid1->selectionModel()->disconnect(this);
    delete DBGridItens;
    delete DBGrid1;
}

// A null window from embute is passed back as it is. Otherwise FormShow runs through
// executaHandler, and the search box takes the focus afterwards.
PedidoVendaForm *PedidoVendaForm::executa(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas)
{
    PedidoVendaForm *tela = telas.embute<PedidoVendaForm>([&](QWidget *host) { return new PedidoVendaForm(dados, estoque, host); });
    if (tela) {
        tela->executaHandler([tela] { tela->m_logica->FormShow(); });
        tela->m_busca->setFocus();
    }
    return tela;
}

bool PedidoVendaForm::formKeyDown(QKeyEvent *event)
{
    // A key that carries only the keypad flag still counts as plain; a combination such as Ctrl+F4
    // is left to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ListaPeriodoForm::formKeyDown(event);
    QPushButton *botao = nullptr;
    switch (event->key()) {
    case Qt::Key_F2: botao = btnNovo; break;
    case Qt::Key_F4: botao = btnCancelar; break; // hidden without the right: nothing
    case Qt::Key_F5: botao = btnAtualizar; break; // "F5 - Alterar" is reached by click only
    case Qt::Key_F6: botao = btnImprimir; break;
    case Qt::Key_F9: botao = btnEmail; break;
    case Qt::Key_F12:
        maskInicio->setFocus();
        return true;
    default:
        return ListaPeriodoForm::formKeyDown(event);
    }
    // The shortcut obeys the same state as the button: F6 with btnImprimir disabled prints
    // nothing, but the key still counts as handled.
    if (botao->isVisible() && botao->isEnabled())
        botao->click();
    return true;
}

// The check box is this list's own addition, so it is copied to the logic after the base class has
// read the shared fields. mostraEstado writes it back, which makes the logic's value the one that
// lasts: a box not read here would lose the user's tick at the next refresh.
void PedidoVendaForm::readState()
{
    ListaPeriodoForm::readState();
    m_logica->chkEndereco = chkEndereco->isChecked();
}

void PedidoVendaForm::mostraEstado()
{
    const TfrmPedidoVenda &l = *m_logica;
    mostraBuscaEGrade(l.lblTotal, l.pnlImpressaoVisivel);
    // Setting a tab bar to the index it already has signals nothing; a different index would run
    // that bar's handler and filter again.
    abasSituacao->setCurrentIndex(l.abaSituacao);
    abasTipo->setCurrentIndex(l.abaTipo);
    chkEndereco->setChecked(l.chkEndereco);
    btnCancelar->setVisible(l.btnCancelarVisivel);
    btnNovo->setEnabled(l.btnNovoHabilitado);
    btnAtualizar->setEnabled(l.btnAtualizarHabilitado);
    btnImprimir->setEnabled(l.btnImprimirHabilitado);
    // Email has no flag of its own and follows the one for printing.
    btnEmail->setEnabled(l.btnImprimirHabilitado);
}

} // namespace ordersui
