// The quote list's window.
#include "orders/ui/OrcamentoForm.h"

#include "orders/CadOrcamento.h"
#include "orders/Orcamento.h"
#include "orders/ui/CadOrcamentoForm.h"

#include "core/Dados.h"
#include "core/ui/EmailForm.h"
#include "core/ui/SupervisorForm.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Telas.h"

#include <QColor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace ordersui {

using orders::TfrmOrcamento;

namespace {

// Rows alternate between two light blues, as the list has always shown them.
class OrcamentosModel : public ui::DatasetModel {
public:
    using ui::DatasetModel::DatasetModel;
    // Only the background role is answered here; the other roles, text included, go to the base
    // model. The shade comes from the row's position, not from the quote in it: row 0 gets
    // #E7ECF1, row 1 #F5F8FA, row 2 #E7ECF1 again, so the stripes stay even after the list is
    // filtered or sorted anew.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.isValid())
            return QColor(index.row() % 2 == 0 ? QStringLiteral("#E7ECF1") : QStringLiteral("#F5F8FA"));
        return ui::DatasetModel::data(index, role);
    }
};

} // namespace

// The logic is built first and handed to the private constructor, because the base class needs
// references to its search and dataset before any member of this class exists.
OrcamentoForm::OrcamentoForm(core::TDados &dados, QWidget *parent) : OrcamentoForm(std::make_unique<TfrmOrcamento>(dados), dados, parent) {}

// The base is initialised before m_logica, so its arguments are taken from the parameter. The two
// lambdas hold the raw pointer: moving the unique_ptr into m_logica changes the owner but not the
// object's address, so the pointer stays good for as long as m_logica lives.
OrcamentoForm::OrcamentoForm(std::unique_ptr<TfrmOrcamento> logica, core::TDados &dados, QWidget *parent)
    : ListaPeriodoForm(logica->busca, logica->qryOrcamento, [l = logica.get()] { l->Filtrar(); }, parent,
                       [l = logica.get()](QChar c) { return l->teclaAceita(c); }),
      m_logica(std::move(logica))
{
    TfrmOrcamento &l = *m_logica;
    setObjectName(QStringLiteral("frmOrcamento"));
    setWindowTitle(TfrmOrcamento::caption());
    l.FormCreate();
    // These hooks let the logic ask for a window without knowing any widget class. They are set
    // after FormCreate, so FormCreate can't count on them, and dados is held by reference, so it
    // must outlive the window.
    l.aprovaSupervisor = [this, &dados] { coreui::SupervisorForm::pedeSupervisor(dados, TfrmOrcamento::caption(), false, this); };
    l.mostraEditor = [this](orders::TfrmCadOrcamento &editor) { CadOrcamentoForm::mostra(editor, this); };
    l.mostraEmail = [](core::TFrmEmail &email) { coreui::EmailForm::executa(email); };
    // DBGrid1 is null until this call; the model, columns, style and double click below all depend
    // on it.
    criaGrade(l.qryOrcamento, QStringLiteral("DBGrid1"), [this](int c) { m_logica->TitleClick(c); });
    m_fonte = std::make_unique<ui::DataSource>(l.qryOrcamento);
    // The grid is the model's parent and deletes it, while the model reads through m_fonte, which
    // therefore has to exist first and go last.
    DBGrid1->setDatasetModel(new OrcamentosModel(*m_fonte, DBGrid1));
    DBGrid1->setColumns({ui::GridColumn(QStringLiteral("CODIGO"), QStringLiteral("Número"), 90),
                         ui::GridColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 90),
                         ui::GridColumn(QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 330),
                         ui::GridColumn(QStringLiteral("VENDEDOR"), QStringLiteral("Vendedor"), 170),
                         ui::GridColumn(QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 150),
                         ui::GridColumn(QStringLiteral("UF"), QStringLiteral("UF"), 40),
                         ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 100, false, true, QStringLiteral(",0.00"))});
    DBGrid1->setStyleSheet(QStringLiteral("QTableView::item:selected { background: silver; color: black; font-weight: bold; }"));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { executaHandler([this] { m_logica->Alterar(); }); });
    // The tab index is stored before Filtrar, so that the list is read for the tab just chosen.
    abasSituacao = criaAbas(TfrmOrcamento::abasSituacao(), QStringLiteral("tabSituacao"), [this](int i) {
        executaHandler([this, i] {
            m_logica->aba = i;
            m_logica->Filtrar();
        });
    });
    m_raiz->addWidget(abasSituacao);
    criaTotal(QStringLiteral("TOTAL  |"));
    // "Sair" only clears the flag; the panel's visibility is set from it in mostraEstado.
    criaImpressao(QStringLiteral("Impressão | Orçamento"), [this] { m_logica->ImprimeA4(); }, [this] { m_logica->ImprimeBobina(); },
                  [this] { m_logica->pnlImpressaoVisivel = false; });
    btnNovo = botao(QStringLiteral("F2 | Novo"), QStringLiteral("btnNovo"), [this] { m_logica->Novo(); });
    btnAlterar = botao(QStringLiteral("F3 | Alterar"), QStringLiteral("btnAlterar"), [this] { m_logica->Alterar(); });
    btnCancelar = botao(QStringLiteral("F4 | Cancelar"), QStringLiteral("btnCancelar"), [this] { m_logica->Cancelar(); });
    btnAtualizar = botao(QStringLiteral("F5 | Atualizar"), QStringLiteral("btnAtualizar"), [this] { m_logica->Atualizar(); });
    btnImprimir = botao(QStringLiteral("F6 | Imprimir"), QStringLiteral("btnImprimir"), [this] { m_logica->Imprimir(); });
    btnVisualizar = botao(QStringLiteral("F7 | Visualizar"), QStringLiteral("btnVisualizar"), [this] { m_logica->Visualizar(); });
    btnEmail = botao(QStringLiteral("F9 | Email"), QStringLiteral("btnEmail"), [this] { m_logica->Email(); });
    btnWhats = botao(QStringLiteral("F10 | Whats"), QStringLiteral("btnWhats"), [this] { m_logica->Whats(); });
    // The stretch takes the free width, which keeps "Fechar" at the far end, apart from the action
    // buttons.
    m_barra->addStretch();
    btnFechar = criaBotao(m_barra, QStringLiteral("Fechar"), QStringLiteral("btnFechar"), [this] { close(); });
    m_raiz->addLayout(m_barra);
}

// Qt would delete the grid as a child only in the QWidget destructor, after m_fonte and m_logica
// are already gone, hence the explicit delete.
OrcamentoForm::~OrcamentoForm()
{
    // The grid shows the logic's dataset: it goes before the logic does.
    delete DBGrid1;
}

// Returns null when embute gives no window; FormShow and the focus on the search box are then
// skipped.
OrcamentoForm *OrcamentoForm::executa(core::TDados &dados, ui::Telas &telas)
{
    OrcamentoForm *tela = telas.embute<OrcamentoForm>([&](QWidget *host) { return new OrcamentoForm(dados, host); });
    if (tela) {
        tela->executaHandler([tela] { tela->m_logica->FormShow(); });
        tela->m_busca->setFocus();
    }
    return tela;
}

bool OrcamentoForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is masked out, so it doesn't stop a shortcut; with Ctrl, Shift or Alt held
    // the key goes to the base class instead.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ListaPeriodoForm::formKeyDown(event);
    QPushButton *b = nullptr;
    switch (event->key()) {
    case Qt::Key_F2: b = btnNovo; break;
    case Qt::Key_F3: b = btnAlterar; break;
    case Qt::Key_F4: b = btnCancelar; break;
    case Qt::Key_F5: b = btnAtualizar; break;
    case Qt::Key_F6: b = btnImprimir; break;
    case Qt::Key_F7: b = btnVisualizar; break;
    case Qt::Key_F9: b = btnEmail; break;
    case Qt::Key_F10: b = btnWhats; break;
    case Qt::Key_F12:
        maskInicio->setFocus();
        return true;
    default:
        return ListaPeriodoForm::formKeyDown(event);
    }
    // Clicking the button keeps one path for mouse and keyboard. With btnAlterar hidden or
    // disabled, F3 does nothing, yet true is still returned, so the key goes no further.
    if (b->isVisible() && b->isEnabled())
        b->click();
    return true;
}

void OrcamentoForm::mostraEstado()
{
    const TfrmOrcamento &l = *m_logica;
    mostraBuscaEGrade(l.lblTotal, l.pnlImpressaoVisivel);
    // When the tab click itself set aba, the index is already the same and QTabBar signals no
    // change, so the list isn't filtered twice.
    abasSituacao->setCurrentIndex(l.aba);
    btnNovo->setVisible(l.btnNovoVisivel);
    btnAlterar->setVisible(l.btnAlterarVisivel);
    btnCancelar->setVisible(l.btnCancelarVisivel);
    btnAlterar->setEnabled(l.btnAlterarHabilitado);
    btnCancelar->setEnabled(l.btnCancelarHabilitado);
    btnAtualizar->setEnabled(l.btnAtualizarHabilitado);
    btnImprimir->setEnabled(l.btnImprimirHabilitado);
    btnEmail->setEnabled(l.btnEmailHabilitado);
}

} // namespace ordersui
