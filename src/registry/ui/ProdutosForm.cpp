// The product list window: each slot calls one handler of TfrmProdutos and shows the result; the
// product screen, the stock card and the supervisor dialog are made per use.
#include "registry/ui/ProdutosForm.h"

#include "registry/CadProduto.h"
#include "registry/Produtos.h"
#include "registry/ui/CadProdutoForm.h"
#include "registry/ui/CadastroForm.h"
#include "registry/ui/CardexForm.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/ui/SupervisorForm.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace registryui {

using registry::TfrmProdutos;

// Shows the product list and the serial numbers on two pages that share one search box, with
// TfrmProdutos holding the search text, field index and status. Typing writes straight into the
// logic, pesquisa picks the search for the page shown, and mostraEstado copies the logic's fields
// back to the widgets. The logic counts columns by its own definition while the grid has another
// order, so the two are matched by field name. Creating, changing and duplicating products meet in
// editor, which makes a fresh TFrmCadProduto per use and refreshes the list afterwards.
ProdutosForm::ProdutosForm(core::TDados &dados, QWidget *parent)
    : ui::ListaForm(parent), m_logica(std::make_unique<TfrmProdutos>(dados)), m_dados(dados)
{
    setObjectName(QStringLiteral("frmProdutos"));
    setWindowTitle(QStringLiteral("Produtos"));
    // Comes before the widgets are built, because the code below already reads lista(),
    // definicao(), empresa() and qrySerial from the logic.
    m_logica->FormCreate();
    m_logica->aprovaSupervisor = [this] {
        return coreui::SupervisorForm::pedeSupervisor(m_dados, QStringLiteral("Exclusão de produto"), false, this);
    };

    GroupBox1 = new QGroupBox(QStringLiteral("F6 | Localizar "), this);
    // The first callback keeps m_logica->edtLoc equal to the typed text, which is why the searches
    // further down take no text argument.
    edtLoc = criaBusca(
        GroupBox1, QStringLiteral("edtLoc"), [this](const QString &texto) { m_logica->edtLoc = texto; }, &m_logica->lista(),
        [this](QChar c) { return m_logica->edtLocKeyPress(c); });
    edtLoc->setMaxLength(35);
    edtLoc->setProperty("enterAsTab", false); // Enter in the search box runs the search
    cbCampo = new QComboBox(GroupBox1);
    cbCampo->setObjectName(QStringLiteral("cbCampo"));
    cbCampo->addItems(TfrmProdutos::camposPesquisa());
    btnLimpar = new QPushButton(QStringLiteral("Limpar"), GroupBox1);
    btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
    btnPesquisa = new QPushButton(QStringLiteral("Pesquisa"), GroupBox1);
    btnPesquisa->setObjectName(QStringLiteral("btnPesquisa"));
    auto *busca = new QHBoxLayout(GroupBox1);
    busca->addWidget(edtLoc, 1);
    busca->addWidget(cbCampo);
    busca->addWidget(btnLimpar);
    busca->addWidget(btnPesquisa);
    // Another search field starts a new search text.
    connect(cbCampo, &QComboBox::activated, this, [this](int i) {
        if (mostrandoEstado())
            return;
        // The combo index is stored as idx, which mostraEstado also uses to pick the column in the
        // definition, so camposPesquisa() and the definition's columns must run in the same order.
        // No search starts here; the list waits for the next one.
        m_logica->idx = i;
        m_logica->edtLoc.clear();
        applyState();
        edtLoc->setFocus();
    });
    connect(btnPesquisa, &QPushButton::clicked, this, [this] { pesquisa(); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] {
        // The logic's text is emptied before the search, so the search already runs without it.
        m_logica->edtLoc.clear();
        pesquisa();
        edtLoc->setFocus();
    });

    TabSet1 = criaAbas({QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")}, QStringLiteral("TabSet1"),
                       [this](int i) {
                           // The tab's position is the status itself: 0 active, 1 inactive, 2
                           // both. Reordering the captions above would change what situacao means.
                           m_logica->situacao = i;
                           pesquisa();
                       },
                       QTabBar::RoundedNorth);

    // Shares of the list's width, per column.
    static const int larguras[] = {40, 80, 80, 280, 110, 60, 60, 60, 180};
    QVector<ui::GridColumn> colunas;
    const auto &definidas = m_logica->definicao().colunas;
    // Widths are read by the column's index in the definition, and the array has nine of them. A
    // definition with a tenth column needs a tenth width first.
    for (int i = 0; i < definidas.size(); ++i)
        colunas.append(ui::GridColumn(definidas.at(i).campo, definidas.at(i).titulo, larguras[i], false, true, definidas.at(i).formato));
    // The clicked column is found by its field: the list's columns are not in the query's order.
    DBGrid1 = criaGrade(
        m_logica->lista(), QStringLiteral("DBGrid1"), colunas,
        [this](int, const QString &campo) {
            // Turns the clicked field into its index in the definition, the numbering
            // DBGrid1TitleClick works with. A field that is not in the definition sorts nothing
            // and only returns the focus to the search box.
            const auto &colunas = m_logica->definicao().colunas;
            for (int i = 0; i < colunas.size(); ++i)
                if (colunas.at(i).campo == campo)
                    executaHandler([this, i] { m_logica->DBGrid1TitleClick(i); });
            edtLoc->setFocus();
        },
        [this] { editor(false); });
    // The fiscal stock column only for a company that keeps it.
    m_estoqueFiscal = core::existe(dados.Conexao, QStringLiteral("select 1 from EMPRESA where CODIGO = :E and EXIBE_ESTOQUE_FISCAL = 'S'"),
                                   {{QStringLiteral("E"), m_logica->empresa()}});
    auto *dica = new QLabel(QStringLiteral("     Clique na tecla [DELETE] para excluir Produto"), this);

    // The serial numbers' page.
    m_fonteSerial = std::make_unique<ui::DataSource>(m_logica->qrySerial);
    DBGridSerial = new ui::Grid(this);
    DBGridSerial->setObjectName(QStringLiteral("DBGridSerial"));
    DBGridSerial->setDatasetModel(new ui::DatasetModel(*m_fonteSerial, DBGridSerial));
    DBGridSerial->setColumns({{QStringLiteral("DESCRICAO"), QStringLiteral("Produto>>"), 380},
                              {QStringLiteral("NUMERO_SERIE"), QStringLiteral("Número de Série"), 260},
                              {QStringLiteral("DATA_BAIXA"), QStringLiteral("Baixado Em"), 120},
                              {QStringLiteral("DOC_SAIDA"), QStringLiteral("Documento Baixa"), 160}});
    DBGridSerial->setReadOnly(true);
    // Copies the look of the product grid, so DBGrid1 has to be created first.
    DBGridSerial->setStyleSheet(DBGrid1->styleSheet());
    DBGridSerial->setSortHandler([this](int coluna, const QString &, Qt::SortOrder) {
        // Only the product and the serial number search and sort.
        if (coluna > 1)
            return;
        // Here the grid's own index is passed on: 0 is DESCRICAO and 1 is NUMERO_SERIE. A column
        // inserted before them would shift both the check above and this call.
        executaHandler([this, coluna] { m_logica->SerialTitleClick(coluna); });
        edtLoc->setFocus();
    });
    m_logica->aoLocalizarSerial = [this] { applyState(); };

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *paginaProdutos = new QWidget(PageControl1);
    auto *layoutProdutos = new QVBoxLayout(paginaProdutos);
    layoutProdutos->setContentsMargins(0, 0, 0, 0);
    layoutProdutos->addWidget(DBGrid1, 1);
    layoutProdutos->addWidget(dica);
    // The order of these two addTab calls fixes the page numbers: index 1 must stay the serial
    // page, as pesquisa and the F5 button test for it.
    PageControl1->addTab(paginaProdutos, QStringLiteral("Produtos"));
    PageControl1->addTab(DBGridSerial, QStringLiteral("Seriais"));

    auto *botoes = new QHBoxLayout;
    // Captures the local botoes by reference, so this helper may be used only inside the
    // constructor; the button actions themselves capture just this.
    const auto botao = [&](const QString &texto, const char *nome, std::function<void()> acao) {
        return criaBotao(botoes, texto, QString::fromLatin1(nome), std::move(acao));
    };
    cxNovo = botao(QStringLiteral("F2 | Novo"), "cxNovo", [this] { editor(true); });
    cxAlterar = botao(QStringLiteral("F3 | Alterar"), "cxAlterar", [this] { editor(false); });
    cxImprimir = botao(QStringLiteral("F4 | Imprimir"), "cxImprimir", [this] {
        executaHandler([this] { m_logica->imprime(); });
        edtLoc->setFocus();
    });
    cxAtualizar = botao(QStringLiteral("F5 | Atualizar"), "cxAtualizar", [this] {
        // On the serial page a refresh repeats the serial search; on the product page it goes to
        // atualiza, the same call that follows the editor.
        if (PageControl1->currentIndex() == 1)
            pesquisa();
        else
            executaHandler([this] { m_logica->atualiza(); });
    });
    cxHistorico = botao(QStringLiteral("F7 | Historico"), "cxHistorico", [this] {
        // A code of 0 stands for no current product, and then no stock card opens.
        if (const int codigo = m_logica->codigoAtual())
            CardexForm::executa(m_dados, codigo);
    });
    cxDuplicar = botao(QStringLiteral("F8 | Duplicar"), "cxDuplicar", [this] { duplica(); });
    botoes->addStretch();
    cxSair = botao(QStringLiteral("Fechar"), "cxSair", [this] { hide(); });

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(GroupBox1);
    raiz->addWidget(TabSet1);
    raiz->addWidget(PageControl1, 1);
    raiz->addLayout(botoes);
    resize(1000, 600);
    // Must stay last: mostraEstado uses the search box, combo, tabs, grid and buttons, and those
    // pointers have no value until the lines above set them.
    applyState();
}

// Deleting a child widget also removes it from its parent, so the QWidget destructor does not
// delete the grid a second time.
ProdutosForm::~ProdutosForm()
{
    // The serial grid reads a query of the logic, which goes before the window's children.
    delete DBGridSerial;
}

void ProdutosForm::executa(core::TDados &dados, ui::Telas &telas)
{
    ProdutosForm *tela = telas.embute<ProdutosForm>([&dados](QWidget *host) { return new ProdutosForm(dados, host); });
    // Every opening shows the list again by description, ascending.
    if (tela)
        tela->executaHandler([tela] { tela->m_logica->FormShow(); });
}

// Shared by Enter, both search buttons, the status tabs and F5 on the serial page, so they all
// follow the page that is showing.
void ProdutosForm::pesquisa()
{
    // The search of the page shown.
    if (PageControl1->currentIndex() == 1)
        executaHandler([this] { m_logica->LocalizaSerial(); });
    else
        executaHandler([this] { m_logica->localiza(); });
}

// Walks the grid's columns from the left and skips positions without a column. The field name must
// match exactly, including its case.
int ProdutosForm::colunaDaGrade(const QString &campo) const
{
    for (int c = 0; c < DBGrid1->proxy()->columnCount(); ++c)
        if (const ui::GridColumn *coluna = DBGrid1->proxy()->columnAt(c); coluna && coluna->field == campo)
            return c;
    return -1;
}

void ProdutosForm::mostraEstado()
{
    const TfrmProdutos &l = *m_logica;
    mostraBusca(l.edtLoc);
    cbCampo->setCurrentIndex(l.idx);
    TabSet1->setCurrentIndex(l.situacao);
    // idx counts in the definition, not in the grid: with idx 3, the fourth defined field is
    // looked up and the mark goes on whichever grid column shows it. idx must be a valid position
    // in the definition.
    DBGrid1->proxy()->setSortMark(colunaDaGrade(l.definicao().colunas.at(l.idx).campo));
    // Searching reopens the list, and the view shows every column again after it.
    if (const int fiscal = colunaDaGrade(QStringLiteral("QTD_FISCAL")); fiscal >= 0)
        DBGrid1->setColumnHidden(fiscal, !m_estoqueFiscal);
    cxNovo->setVisible(l.bbNovoVisivel);
    cxAlterar->setVisible(l.bbAlterarVisivel);
    cxImprimir->setEnabled(l.btnImpHabilitado);
}

void ProdutosForm::editor(bool novo)
{
    // The keys F2 and F3 come here without passing through the buttons, so a hidden button has to
    // block them too. A change also needs a current product, while a new one does not.
    if (novo ? !cxNovo->isVisible() : (!cxAlterar->isVisible() || m_logica->codigoAtual() == 0))
        return;
    // A change to a product needs a supervisor's approval, unless the user is one.
    if (!novo && !coreui::SupervisorForm::pedeSupervisor(m_dados, QStringLiteral("Alteração de produto"), true, this))
        return;
    QPushButton *botao = novo ? cxNovo : cxAlterar;
    // The button is off while the screen is open and is enabled after the catch, so a base::Error
    // does not leave it disabled.
    botao->setEnabled(false);
    try {
        registry::TFrmCadProduto tela(m_dados);
        if (novo) {
            // The record is prepared first, by novo and completaNovoDaLista or by abre, and only
            // then does FormShow run and the window appear.
            tela.novo();
            tela.completaNovoDaLista();
        } else {
            tela.abre(m_logica->codigoAtual());
        }
        tela.FormShow();
        CadProdutoForm::mostra(tela);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    botao->setEnabled(true);
    // Runs whether the screen was saved, cancelled or failed, so the list is brought up to date
    // without asking how it ended.
    executaHandler([this] { m_logica->atualiza(); });
    edtLoc->setFocus();
}

void ProdutosForm::duplica()
{
    int novo = 0;
    // editor(false) opens the current row, not a given code. If the copy is 120 and the list
    // stands on 45, opening it would edit the wrong product, so the codes are compared first. A
    // novo still at 0 means no copy was made.
    executaHandler([&] { novo = m_logica->duplica(); });
    // The copy is edited when the search lists it (its price 0 may be outside a price search).
    if (novo > 0 && m_logica->codigoAtual() == novo)
        editor(false);
}

bool ProdutosForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtLoc && event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        // Both the main Enter key and the keypad one start the search. Returning true consumes the
        // key, so it gets no further handling as Enter in the box.
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            pesquisa();
            return true;
        }
    }
    return ui::ListaForm::eventFilter(watched, event);
}

bool ProdutosForm::formKeyDown(QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ui::ListaForm::formKeyDown(event);
    switch (event->key()) {
    case Qt::Key_F2:
        editor(true);
        return true;
    case Qt::Key_F3:
        editor(false);
        return true;
    case Qt::Key_F4:
        // click() does nothing on a disabled button, so F4 obeys btnImpHabilitado just as the
        // mouse does.
        cxImprimir->click();
        return true;
    case Qt::Key_F5:
        cxAtualizar->click();
        return true;
    case Qt::Key_F6:
        edtLoc->setFocus();
        return true;
    case Qt::Key_F7:
        cxHistorico->click();
        return true;
    case Qt::Key_F8:
        duplica();
        return true;
    case Qt::Key_Delete:
        // The grid never deletes by itself.
        executaHandler([this] { m_logica->excluiRegistro(); });
        return true;
    default:
        return ui::ListaForm::formKeyDown(event);
    }
}

} // namespace registryui
