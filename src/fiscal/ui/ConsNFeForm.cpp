// The NF-e list's window.
#include "fiscal/ui/ConsNFeForm.h"

#include "fiscal/CadNFe.h"
#include "fiscal/DmNFe.h"
#include "fiscal/ui/CadNFeForm.h"
#include "fiscal/ui/ConsCliForNFeForm.h"

#include "core/Dados.h"
#include "core/FrmEmail.h"
#include "core/ui/EmailForm.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fiscalui {

using fiscal::TfrmConsNFe;
using namespace Qt::StringLiterals;

namespace {

// The list paints its rows in two light shades and the selected row black on silver, bold.
const QString kCoresGrade = u"QTableView { background-color: #E7ECF1; alternate-background-color: #F5F8FA; "
                            "selection-background-color: silver; selection-color: black; }"_s;

// The share of the screen's width each list column takes.
const int kLarguras[] = {5, 7, 8, 28, 26, 9, 9};
// The width, in pixels, that the percentages in kLarguras are taken from, whatever the real screen
// is. montaLista divides in whole numbers and keeps at least 85: 28 gives 1240 * 28 / 100 = 347,
// while 5 gives 62 and becomes 85.
const int kLarguraTela = 1240;

} // namespace

// The window owns its logic and shows three of its queries: the notes, the items of the selected
// note and the correction letters. The data sources and the list's model are made before the
// pages, because montaLista and montaCarta hand them to their grids. The button bar and the
// filters stay in place while the stack between them changes page.
ConsNFeForm::ConsNFeForm(core::TDados &dados, fiscal::TdmNFe &nfe, QWidget *parent)
    : ListaDocumentosForm(dados, parent), m_logica(std::make_unique<TfrmConsNFe>(dados, nfe)), m_dados(dados)
{
    setObjectName(u"frmConsNFe"_s);
    setWindowTitle(TfrmConsNFe::caption());
    m_fonte = std::make_unique<ui::DataSource>(m_logica->qryNFe);
    m_modelo = new ui::DatasetModel(*m_fonte, this);
    m_fonteItens = std::make_unique<ui::DataSource>(m_logica->qryItens);
    m_fonteCartas = std::make_unique<ui::DataSource>(m_logica->qryCartas);

    criaAbasDeSituacao(TfrmConsNFe::TitulosDasAbas());
    // The pages are chosen elsewhere by the indexes Lista, Inutilizar, Fechamento and Carta, so
    // they must be added in the order of those values.
    paginas = new QStackedWidget(this);
    paginas->addWidget(montaLista());
    paginas->addWidget(montaInutilizacao());
    paginas->addWidget(montaFechamento());
    paginas->addWidget(montaCarta());

    auto *barra = new QHBoxLayout;
    montaBotoes(barra);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(montaFiltros());
    raiz->addWidget(abas);
    raiz->addWidget(paginas, 1);
    raiz->addLayout(barra);
    resize(1200, 660);
}

void ConsNFeForm::showEvent(QShowEvent *event)
{
    // Every showing starts again: this computer's terminal row, the current month, all clients.
    ListaDocumentosForm::showEvent(event);
    // Neither reset starts a search of its own before FormShow: carregaClientes raises m_aplicando
    // while it fills the box, and setText does not emit textEdited, the signal the code box is
    // connected to.
    carregaClientes();
    edtReferencia->setText(u"0"_s);
    executaHandler([this] { m_logica->FormShow(); });
    edtLocalizar->setFocus();
}

ConsNFeForm::~ConsNFeForm()
{
    // Hidden while the lists are still alive: the grids must not read datasets already gone.
    hide();
}

// Builds the filter row. criaPeriodo and criaBuscaDeDocumentos provide the date boxes and the
// search box, so both have to run before those controls are put in a layout.
QWidget *ConsNFeForm::montaFiltros()
{
    auto *filtros = new QWidget(this);
    auto *linha = new QHBoxLayout(filtros);
    linha->setContentsMargins(0, 0, 0, 0);
    criaPeriodo(filtros);
    btnFiltrar = new QPushButton(u"Filtrar"_s, filtros);
    btnFiltrar->setObjectName(u"btnFiltrar"_s);
    cbCliente = new QComboBox(filtros);
    cbCliente->setObjectName(u"cbCliente"_s);
    cbCliente->setMinimumWidth(260);
    edtReferencia = new QLineEdit(u"0"_s, filtros);
    edtReferencia->setObjectName(u"edtReferencia"_s);
    // Digits only; the pattern also accepts an empty box, so the user can delete the code and type
    // another.
    edtReferencia->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), edtReferencia));
    edtReferencia->setMaximumWidth(70);
    btnBuscaCliente = new QPushButton(u"..."_s, filtros);
    btnBuscaCliente->setObjectName(u"btnBuscaCliente"_s);
    grpLocalizar = new QGroupBox(filtros);
    auto *l = new QHBoxLayout(grpLocalizar);
    criaBuscaDeDocumentos(grpLocalizar);
    l->addWidget(edtLocalizar);
    l->addStretch();
    auto *periodo = new QGroupBox(u"Período"_s, filtros);
    auto *lp = new QHBoxLayout(periodo);
    lp->addWidget(dtInicial);
    lp->addWidget(new QLabel(u"até"_s, periodo));
    lp->addWidget(dtFinal);
    lp->addWidget(btnFiltrar);
    auto *cliente = new QGroupBox(u"Cliente"_s, filtros);
    auto *lc = new QHBoxLayout(cliente);
    lc->addWidget(edtReferencia);
    lc->addWidget(btnBuscaCliente);
    lc->addWidget(cbCliente, 1);
    linha->addWidget(grpLocalizar, 1);
    linha->addWidget(periodo);
    linha->addWidget(cliente, 1);

    // The filter button, the client box, the typed code and the picker all end in this one call.
    // Each of the last three sets the logic's Cliente first, because the search is not given the
    // client here.
    const auto refiltra = [this] { executaHandler([this] { m_logica->localiza(m_logica->NovoPedidoFiltro()); }); };
    connect(btnFiltrar, &QPushButton::clicked, this, refiltra);
    // This signal also comes when code changes the box. m_aplicando marks those changes, so that
    // they neither overwrite the Cliente just chosen nor search a second time.
    connect(cbCliente, &QComboBox::currentIndexChanged, this, [this, refiltra] {
        if (m_aplicando)
            return;
        m_logica->Cliente = cbCliente->currentData().toInt();
        refiltra();
    });
    // textEdited comes only from the user's typing. The logic resolves the code first, and the box
    // then follows the resulting Cliente; a client the box does not list gives -1 from findData,
    // which std::max turns into row 0.
    connect(edtReferencia, &QLineEdit::textEdited, this, [this, refiltra] {
        m_logica->SelecionaReferencia(edtReferencia->text());
        m_aplicando = true;
        cbCliente->setCurrentIndex(std::max(0, cbCliente->findData(m_logica->Cliente)));
        m_aplicando = false;
        refiltra();
    });
    // The picker answers the person's code: the box takes that client when it lists it.
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this, refiltra] {
        const int codigo = ConsCliForNFeForm::executa(m_dados, this);
        if (codigo <= 0)
            return;
        // Cliente is set directly and not through the box, so the search uses the picked person
        // even if the box does not list it. With an unlisted 57 the box shows row 0, but Cliente
        // stays 57 because m_aplicando stops the box's handler.
        m_logica->Cliente = codigo;
        m_aplicando = true;
        cbCliente->setCurrentIndex(std::max(0, cbCliente->findData(codigo)));
        m_aplicando = false;
        refiltra();
    });
    return filtros;
}

QWidget *ConsNFeForm::montaLista()
{
    auto *pagina = new QWidget(this);
    grdNFe = new ui::Grid(pagina);
    grdNFe->setObjectName(u"grdNFe"_s);
    grdNFe->setDatasetModel(m_modelo);
    grdNFe->setReadOnly(true);
    grdNFe->setAlternatingRowColors(true);
    grdNFe->setStyleSheet(kCoresGrade);
    QVector<ui::GridColumn> cols;
    // Fields, titles and kLarguras are read by the same index, so a new column needs an entry at
    // the same position in all three, and a new limit here. Only TOTAL gets a number format.
    for (int i = 0; i < 7; ++i) {
        const QString &campo = TfrmConsNFe::CamposDasColunas()[i];
        cols.append(ui::GridColumn(campo, TfrmConsNFe::TitulosDasColunas()[i], std::max(85, kLarguraTela * kLarguras[i] / 100), false, true,
                                   campo == u"TOTAL"_s ? u",0.00"_s : QString()));
    }
    grdNFe->setColumns(cols);
    // The date columns search by the period; the others by the search box.
    grdNFe->setSortHandler([this](int, const QString &campo, Qt::SortOrder) {
        // The 1 and 2 are positions in CamposDasColunas. If the columns change order, these must
        // change with them.
        escolheColuna(TfrmConsNFe::CamposDasColunas(), campo, {1, 2});
    });
    // Double click goes through the button, so it behaves as F3 does and does nothing while the
    // button is off. btnAlterar is created later, in montaBotoes; the lambda reads the member only
    // when the signal comes.
    connect(grdNFe, &QAbstractItemView::doubleClicked, this, [this] { btnAlterar->click(); });
    // Setting a model on a view replaces its selection model, so this connection has to follow
    // setDatasetModel. Moving to another row shows that note's key and opens its items; row
    // changes made while aplica runs are skipped.
    connect(grdNFe->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_aplicando)
            return;
        edtChave->setText(m_logica->ChaveAtual());
        m_logica->AbreItens();
    });

    grdItens = new ui::Grid(pagina);
    grdItens->setObjectName(u"grdItens"_s);
    grdItens->setDatasetModel(new ui::DatasetModel(*m_fonteItens, this));
    grdItens->setReadOnly(true);
    grdItens->setColumns({ui::GridColumn(u"ITEM"_s, u"Item"_s, 50, false, true),
                          ui::GridColumn(u"COD_BARRA"_s, u"Cód. Barra"_s, 130, false, true),
                          ui::GridColumn(u"DESCRICAO"_s, u"Descrição"_s, 380, false, true),
                          ui::GridColumn(u"QTD"_s, u"Qtd"_s, 80, false, true, u",0.000"_s),
                          ui::GridColumn(u"UNIDADE"_s, u"Un"_s, 50, false, true),
                          ui::GridColumn(u"PRECO"_s, u"Preço"_s, 100, false, true, u",0.00"_s),
                          ui::GridColumn(u"TOTAL"_s, u"Total"_s, 100, false, true, u",0.00"_s)});
    auto *detalhe = new QTabWidget(pagina);
    detalhe->addTab(grdItens, u"Itens"_s);

    edtChave = new QLineEdit(pagina);
    edtChave->setObjectName(u"edtChave"_s);
    edtChave->setReadOnly(true);
    edtChave->setMinimumWidth(360);
    lblTotal = new QLabel(pagina);
    lblTotal->setObjectName(u"lblTotal"_s);
    lblTotal->setStyleSheet(u"QLabel { font-weight: bold; font-size: 12pt; }"_s);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(u"Chave:"_s, pagina));
    rodape->addWidget(edtChave);
    rodape->addStretch();
    rodape->addWidget(lblTotal);
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(grdNFe, 3);
    l->addWidget(detalhe, 1);
    l->addLayout(rodape);
    return pagina;
}

void ConsNFeForm::montaBotoes(QHBoxLayout *barra)
{
    // Makes one button of the bar. The click handler outlives this function, so it takes copies of
    // the button pointer and the action instead of references. The function keys below test
    // isEnabled, so a key pressed again during the action does nothing either.
    const auto botao = [&](const QString &tecla, const QString &texto, const char *nome, std::function<void()> acao) {
        auto *b = new QPushButton(ui::buttonCaption(tecla, texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, this, [b, acao] {
            // The button stays off while its action runs and comes back also after an error.
            b->setEnabled(false);
            acao();
            b->setEnabled(true);
        });
        barra->addWidget(b);
        return b;
    };
    btnNovo = botao(u"F2"_s, u"Novo"_s, "btnNovo", [this] { abreEditor(true); });
    btnAlterar = botao(u"F3"_s, u"Alterar"_s, "btnAlterar", [this] { abreEditor(false); });
    btnCancelar = botao(u"F4"_s, u"Cancelar"_s, "btnCancelar", [this] { executaHandler([this] { m_logica->Cancelar(); }); });
    btnInutilizar = botao(u"F5"_s, u"Inutilizar"_s, "btnInutilizar", [this] { abreInutilizacao(); });
    btnRecuperar = botao(u"F6"_s, u"Recuperar"_s, "btnRecuperar", [this] { executaHandler([this] { m_logica->Recuperar(); }); });
    btnImprimir = botao(u"F7"_s, u"Imprimir"_s, "btnImprimir", [this] { executaHandler([this] { m_logica->Imprimir(); }); });
    btnCCe = botao(u"F8"_s, u"CCe"_s, "btnCCe", [this] { abreCarta(); });
    btnEmail = botao(u"F9"_s, u"Email"_s, "btnEmail", [this] {
        executaHandler([this] { enviaEmail(); });
    });
    btnRelatorio = botao(u"F10"_s, u"Relatório"_s, "btnRelatorio", [this] { executaHandler([this] { m_logica->Relatorio(); }); });
    btnWhats = botao(u"F11"_s, u"Whats"_s, "btnWhats", [this] {
        executaHandler([this] { m_logica->EnviaWhatsApp(); });
        edtLocalizar->setFocus();
    });
    btnFecharMes = botao(u"F12"_s, u"Fechar Mês"_s, "btnFecharMes", [this] { abreFechamento(); });
    // Added buttons come after the function-key ones and before the stretch, which leaves Fechar
    // alone at the right end.
    extensoes().aplica(*this, *barra);
    barra->addStretch();
    btnFechar = new QPushButton(u"Fechar"_s, this);
    btnFechar->setObjectName(u"btnFechar"_s);
    connect(btnFechar, &QPushButton::clicked, this, [this] { close(); });
    barra->addWidget(btnFechar);
    // The logic asks for the number through this callback, so the dialog stays on the window's
    // side.
    m_logica->PedeNumeroWhatsApp = [] { return coreui::EnvioWhatsAppForm::executa(); };

    // Each function key presses its button, only while the button is shown and enabled.
    const std::pair<int, QPushButton *> teclas[] = {
        {Qt::Key_F2, btnNovo},     {Qt::Key_F3, btnAlterar},  {Qt::Key_F4, btnCancelar},    {Qt::Key_F5, btnInutilizar},
        {Qt::Key_F6, btnRecuperar}, {Qt::Key_F7, btnImprimir}, {Qt::Key_F8, btnCCe},         {Qt::Key_F9, btnEmail},
        {Qt::Key_F10, btnRelatorio}, {Qt::Key_F11, btnWhats},  {Qt::Key_F12, btnFecharMes}};
    for (const auto &[key, b] : teclas)
        bindKey(key, [b] {
            if (b->isVisible() && b->isEnabled())
                b->click();
        });
}

QWidget *ConsNFeForm::montaInutilizacao()
{
    auto *pagina = new QWidget(this);
    // The base class fills the page; the callback tells it how to return to the list.
    criaInutilizacao(u"Inutilizar NF-e"_s, pagina, [this] { paginas->setCurrentIndex(Lista); });
    return pagina;
}

QWidget *ConsNFeForm::montaFechamento()
{
    auto *pagina = new QWidget(this);
    auto *grupo = new QGroupBox(u"Finalizar Mês Fiscal"_s, pagina);
    auto *f = new QFormLayout(grupo);
    edtEmailContador = new QLineEdit(grupo);
    edtEmailContador->setObjectName(u"edtEmailContador"_s);
    edtArquivo = new QLineEdit(grupo);
    edtArquivo->setObjectName(u"edtArquivo"_s);
    edtCaminhoRelatorio = new QLineEdit(grupo);
    edtCaminhoRelatorio->setObjectName(u"edtCaminhoRelatorio"_s);
    f->addRow(u"E-Mail Contador"_s, edtEmailContador);
    f->addRow(u"Caminho Arquivos  XML e PDF"_s, edtArquivo);
    f->addRow(u"Caminho Relatório"_s, edtCaminhoRelatorio);
    btnGerar = new QPushButton(u"Gerar"_s, grupo);
    btnGerar->setObjectName(u"btnGerar"_s);
    btnEnviarEmail = new QPushButton(u"Enviar E-mail"_s, grupo);
    btnEnviarEmail->setObjectName(u"btnEnviarEmail"_s);
    btnSairMes = new QPushButton(u"Sair"_s, grupo);
    auto *b = new QHBoxLayout;
    b->addWidget(btnGerar);
    b->addWidget(btnEnviarEmail);
    b->addWidget(btnSairMes);
    f->addRow(b);
    pbFechamento = new QProgressBar(grupo);
    pbFechamento->setObjectName(u"pbFechamento"_s);
    f->addRow(pbFechamento);
    // The range is set before the value because QProgressBar ignores a value outside its range.
    // The maximum is kept at 1 or more, so a ProgressoMaximo of 0 gives the range 1 to 1 and not
    // one that ends below its start.
    m_logica->aoProgredir = [this] {
        pbFechamento->setRange(1, std::max(1, m_logica->ProgressoMaximo));
        pbFechamento->setValue(m_logica->Progresso);
    };
    connect(btnSairMes, &QPushButton::clicked, this, [this] { paginas->setCurrentIndex(Lista); });
    // The paths and the address are read by fechamento() at the click, so what the user changed on
    // the page since it opened is what the logic gets.
    connect(btnGerar, &QPushButton::clicked, this, [this] {
        btnGerar->setEnabled(false);
        executaHandler([this] { m_logica->Gerar(fechamento()); });
        btnGerar->setEnabled(true);
    });
    connect(btnEnviarEmail, &QPushButton::clicked, this, [this] {
        btnEnviarEmail->setEnabled(false);
        executaHandler([this] { m_logica->EnviarEmail(fechamento()); });
        btnEnviarEmail->setEnabled(true);
    });
    auto *l = new QVBoxLayout(pagina);
    l->addWidget(grupo);
    l->addStretch();
    return pagina;
}

// Builds the correction letter page: the sequence label, the text to send and, below, the letters
// of qryCartas. abreCarta fills it each time it is shown.
QWidget *ConsNFeForm::montaCarta()
{
    auto *pagina = new QWidget(this);
    auto *grupo = new QGroupBox(u"Carta de Correção"_s, pagina);
    auto *l = new QVBoxLayout(grupo);
    lblSequencia = new QLabel(grupo);
    lblSequencia->setObjectName(u"lblSequencia"_s);
    memCorrecao = new QPlainTextEdit(grupo);
    memCorrecao->setObjectName(u"memCorrecao"_s);
    grdCartas = new ui::Grid(grupo);
    grdCartas->setObjectName(u"grdCartas"_s);
    grdCartas->setDatasetModel(new ui::DatasetModel(*m_fonteCartas, this));
    grdCartas->setReadOnly(true);
    grdCartas->setColumns({ui::GridColumn(u"SEQUENCIA"_s, u"Sequência"_s, 80, false, true),
                           ui::GridColumn(u"DATA"_s, u"Data"_s, 100, false, true),
                           ui::GridColumn(u"CORRECAO"_s, u"Correção"_s, 700, false, true)});
    btnEnviarCarta = new QPushButton(u"Enviar"_s, grupo);
    btnEnviarCarta->setObjectName(u"btnEnviarCarta"_s);
    btnFecharCarta = new QPushButton(u"Fechar"_s, grupo);
    auto *b = new QHBoxLayout;
    b->addWidget(btnEnviarCarta);
    b->addWidget(btnFecharCarta);
    b->addStretch();
    l->addWidget(lblSequencia);
    l->addWidget(memCorrecao, 1);
    l->addLayout(b);
    l->addWidget(grdCartas, 2);
    // Nothing is stored before the letter is registered: closing discards the typed text alone.
    connect(btnFecharCarta, &QPushButton::clicked, this, [this] {
        memCorrecao->clear();
        paginas->setCurrentIndex(Lista);
    });
    connect(btnEnviarCarta, &QPushButton::clicked, this, [this] {
        btnEnviarCarta->setEnabled(false);
        executaHandler([this] {
            // The text is cleared only after EnviaCarta answers true. A refused letter, or one
            // that ends in an error, stays in the box to be corrected and sent again.
            if (m_logica->EnviaCarta(memCorrecao->toPlainText()))
                memCorrecao->clear();
            // AbreCarta is called again even after a refusal, so the label shows the number the
            // logic gives now and not the one from when the page opened.
            lblSequencia->setText(u"Sequência: "_s + QString::number(m_logica->AbreCarta()));
        });
        btnEnviarCarta->setEnabled(true);
    });
    auto *lp = new QVBoxLayout(pagina);
    lp->addWidget(grupo);
    return pagina;
}

// Clearing and filling the box emits currentIndexChanged, which would set Cliente and search;
// m_aplicando holds that back until the list is complete. Each entry carries the client's code as
// its data, which the filters use to go from box to code and back. The logic's own Cliente is not
// changed here.
void ConsNFeForm::carregaClientes()
{
    m_aplicando = true;
    cbCliente->clear();
    for (const TfrmConsNFe::ItemCliente &c : m_logica->Clientes())
        cbCliente->addItem(c.texto, c.codigo);
    cbCliente->setCurrentIndex(0);
    m_aplicando = false;
}

// Opens the editor on a new note or on the selected one. The editor works on cad by reference, so
// cad is declared first and is destroyed last. The editor's state is applied before it is shown,
// and showModal returns only when the user leaves it.
void ConsNFeForm::abreEditor(bool novo)
{
    executaHandler([this, novo] {
        fiscal::TfrmCadNFe cad(m_dados);
        std::optional<TfrmConsNFe::EstadoEdicao> estado;
        if (novo) {
            m_logica->Novo(cad);
            // A new note has no stored row to take a state from, so it starts with the controls of
            // state "1" and with transmitting switched on.
            estado = TfrmConsNFe::EstadoDaEdicao(u"1"_s);
            estado->transmitir = true;
        } else {
            estado = m_logica->Alterar(cad);
        }
        // Alterar gives no state when there is nothing to open. The return leaves only the lambda,
        // so the list is still searched again below.
        if (!estado)
            return;
        CadNFeForm editor(m_dados, cad, this);
        aplicaEstadoEdicao(editor, *estado);
        editor.showModal();
    });
    // A separate handler call, so the list is refreshed even when the first one ended in an error.
    // Here localiza runs without the argument that the filter controls pass.
    executaHandler([this] { m_logica->localiza(); });
}

// The list is built at the first call, so a library may register while the program's static
// objects are still being set up, in whatever order that happens. montaBotoes applies it while a
// window is being built, so additions belong before that.
ui::Extensoes<ConsNFeForm &, QHBoxLayout &> &ConsNFeForm::extensoes()
{
    static ui::Extensoes<ConsNFeForm &, QHBoxLayout &> e;
    return e;
}

// Turns the logic's flags into enabled controls. Disabling pnlCabecalho or pgRodape also disables
// everything inside it, as Qt does for child widgets. Editor buttons not named here keep the state
// the editor gave them.
void ConsNFeForm::aplicaEstadoEdicao(CadNFeForm &editor, const TfrmConsNFe::EstadoEdicao &estado)
{
    editor.btnGravar->setEnabled(estado.gravar);
    editor.btnTransmitir->setEnabled(estado.transmitir);
    editor.btnSair->setEnabled(estado.sair);
    editor.btnIncluir->setEnabled(estado.itens);
    editor.pnlCabecalho->setEnabled(estado.cabecalho);
    editor.edtNumero->setEnabled(estado.numero);
    editor.pgRodape->setEnabled(estado.abas);
}

void ConsNFeForm::abreInutilizacao()
{
    // The page changes only after the preparation has succeeded; an error there leaves the user on
    // the page they were on.
    executaHandler([this] {
        preparaInutilizacao();
        paginas->setCurrentIndex(Inutilizar);
    });
}

void ConsNFeForm::abreFechamento()
{
    // The fields are refilled from the logic at each opening, so text typed earlier and not kept
    // by the logic is replaced. The bar goes back to its minimum, and the page is shown last.
    executaHandler([this] {
        const TfrmConsNFe::FechamentoMes f = m_logica->AbreFechamento();
        edtEmailContador->setText(f.EmailContador);
        edtArquivo->setText(f.Arquivo);
        edtCaminhoRelatorio->setText(f.CaminhoRelatorio);
        pbFechamento->setValue(pbFechamento->minimum());
        paginas->setCurrentIndex(Fechamento);
    });
}

void ConsNFeForm::abreCarta()
{
    executaHandler([this] {
        // With no current note there is nothing to correct: the key does nothing and the page
        // stays.
        if (m_logica->CodigoAtual() == 0)
            return;
        lblSequencia->setText(u"Sequência: "_s + QString::number(m_logica->AbreCarta()));
        memCorrecao->clear();
        paginas->setCurrentIndex(Carta);
        memCorrecao->setFocus();
    });
}

// The values are listed in the order of FechamentoMes's fields. Only the address loses its outer
// spaces; both paths go as typed.
TfrmConsNFe::FechamentoMes ConsNFeForm::fechamento() const
{
    return {edtEmailContador->text().trimmed(), edtArquivo->text(), edtCaminhoRelatorio->text()};
}

bool ConsNFeForm::eventFilter(QObject *watched, QEvent *event)
{
    // Up and Down in the search box move the list's selection; the text stays as it is.
    if (watched == edtLocalizar && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
            // Without a current row the index is -1, so Down goes to row 0 and Up gives -2, which
            // is ignored. With 10 rows, Down on row 9 gives 10 and the selection stays.
            const int linha = grdNFe->currentIndex().row() + (tecla == Qt::Key_Up ? -1 : 1);
            if (linha >= 0 && linha < grdNFe->model()->rowCount())
                grdNFe->setCurrentIndex(grdNFe->model()->index(linha, 0));
            // The key is consumed even at either end of the list, so it does not go on to the
            // search box.
            return true;
        }
    }
    return ListaDocumentosForm::eventFilter(watched, event);
}

// Copies the logic's state to the controls: tab, period, search title, key, total and buttons. The
// logic is the source, so a value it has corrected replaces what the control showed. If no column
// is found for the search, the search box keeps its width; a column 347 wide makes it 397.
void ConsNFeForm::aplica()
{
    // Raised for the whole copy, so that the handlers testing it do not take these changes for the
    // user's. It must be lowered on every way out: left raised, the client box and the row
    // selection would stop responding.
    m_aplicando = true;
    if (abas->currentIndex() != m_logica->Aba)
        abas->setCurrentIndex(m_logica->Aba);
    if (dtInicial->date() != m_logica->DataInicial)
        dtInicial->setDate(m_logica->DataInicial);
    if (dtFinal->date() != m_logica->DataFinal)
        dtFinal->setDate(m_logica->DataFinal);
    grpLocalizar->setTitle(m_logica->lblLocalizar());
    // The search box as wide as the search column, and a little more.
    if (const int i = mostraColunaDeBusca(grdNFe, TfrmConsNFe::CamposDasColunas()); i >= 0)
        edtLocalizar->setFixedWidth(std::max(120, grdNFe->columnWidth(i) + 50));
    edtChave->setText(m_logica->ChaveAtual());
    lblTotal->setText(textoDoTotal(u"NF-E"_s));
    // Only the actions that depend on the tab are set here. Novo, Alterar, Inutilizar, Relatório
    // and Fechar Mês are left as they are.
    const TfrmConsNFe::Botoes b = TfrmConsNFe::BotoesDaAba(m_logica->Aba);
    btnCancelar->setEnabled(b.cancelar);
    btnRecuperar->setEnabled(b.recuperar);
    btnImprimir->setEnabled(b.imprimir);
    btnCCe->setEnabled(b.cce);
    btnEmail->setEnabled(b.email);
    btnWhats->setEnabled(b.whats);
    m_aplicando = false;
}

// Opens the list inside the main window. The window needs the fiscal module's data object, so a
// null one is reported as an error before anything in dados changes. aMenu is set before the
// window is requested, and vForm after, since it holds the resulting window.
ConsNFeForm *ConsNFeForm::executa(core::TDados &dados, ui::Telas &telas)
{
    if (!fiscal::dmNFe)
        throw base::Error(u"O módulo fiscal não foi iniciado."_s);
    dados.aMenu = u"MnNFe"_s;
    ConsNFeForm *tela =
        telas.embute<ConsNFeForm>([&dados](QWidget *host) { return new ConsNFeForm(dados, *fiscal::dmNFe, host); });
    dados.vForm = tela;
    return tela;
}

// The stored callback keeps a reference to dados, which therefore has to live as long as the table
// can run the command.
void ConsNFeForm::registraComando(ui::TabelaComandos &tabela, core::TDados &dados)
{
    tabela.registra(u"MnNFe"_s, ui::Abertura::Embutida, u"MnNFe"_s, [&dados](ui::Telas &t) { executa(dados, t); });
}

} // namespace fiscalui
