// The NFC-e screen's window.
#include "fiscal/ui/NFCeForm.h"
#include "fiscal/ui/NFCeAgruparPagina.h"
#include "fiscal/ui/SatForm.h"

#include "fiscal/DmNFe.h"
#include "fiscal/DMSat.h"
#include "fiscal/NFCe.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "core/FrmEmail.h"
#include "core/ui/EmailForm.h"
#include "core/ui/TerminaisForm.h"
#include "platform/base/Error.h"
#include "registry/CadProduto.h"
#include "registry/ui/CadProdutoForm.h"
#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"

#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace fiscalui {

using fiscal::TfrmNFCe;
using namespace Qt::StringLiterals;

namespace {

// Builds the receipts window and passes clicks and keys on to a TfrmNFCe object, which holds the
// queries and the rules. Logic calls run through executaHandler, which shows errors and then has
// aplica copy the logic's state (tab, search label, totals, editing right) back into the widgets.
// The window shows one page of a stack at a time, and these values are the stack's indexes, so
// they must follow the order in which the constructor adds the pages. The grids read the logic's
// queries through data sources and models, so moving a query's cursor also moves the row shown.
// Two functions at the end open the screen and register its menu command.
enum Pagina { Lista, Itens, Inutilizar, Fechamento, Agrupar };

// The list paints its rows in two shades of the screen's own colours and the selected row black
// on silver.
const QString kCoresGrade = u"QTableView { background-color: #E7ECF1; alternate-background-color: #F5F8FA; "
                            "selection-background-color: silver; selection-color: black; }"_s;

// The list's fields in the order of the logic's column indexes.
const QStringList kCampos{u"SERIE"_s, u"NUMERO"_s, u"DATA_EMISSAO"_s, u"CHAVE"_s, u"PROTOCOLO"_s, u"CPF_NOTA"_s,
                          u"CAIXA"_s, u"LOGIN"_s,  u"VENDEDOR"_s,     u"TOTAL"_s, u"FK_VENDA"_s};

} // namespace

// The order of the steps matters: the logic comes first because the data sources bind to its
// queries, then the widgets, then the hook the logic calls back, and FormShow last. The widget
// pointers have no initial value, so nothing may run aplica before the pages and buttons exist.
NFCeForm::NFCeForm(core::TDados &dados, fiscal::TdmNFe &nfe, core::TDMEstoque &estoque, QWidget *parent)
    : ListaDocumentosForm(dados, parent), m_logica(std::make_unique<TfrmNFCe>(dados, nfe, estoque)), m_dados(dados)
{
    setObjectName(u"frmNFCe"_s);
    setWindowTitle(TfrmNFCe::caption());
    m_logica->FormCreate();
    // The source refers to a query inside m_logica. m_logica is declared before the sources in the
    // class, so it is destroyed after them.
    m_fonte = std::make_unique<ui::DataSource>(m_logica->qryNFCe);
    m_modelo = new ui::DatasetModel(*m_fonte, this);
    m_fonteItens = std::make_unique<ui::DataSource>(m_logica->qryItens);
    m_modeloItens = new ui::DatasetModel(*m_fonteItens, this);

    auto *filtros = new QGroupBox(this);
    auto *linha = new QHBoxLayout(filtros);
    // Has to run before the layout lines below, which place dtInicial and dtFinal; likewise
    // criaBuscaDeDocumentos before edtLocalizar is placed.
    criaPeriodo(filtros);
    btnFiltrar = new QPushButton(u"Filtrar Período"_s, filtros);
    btnFiltrar->setObjectName(u"btnFiltrar"_s);
    lblLocalizar = new QLabel(filtros);
    lblLocalizar->setObjectName(u"lblLocalizar"_s);
    criaBuscaDeDocumentos(filtros);
    linha->addWidget(new QLabel(u"F12 | Período:"_s, filtros));
    linha->addWidget(dtInicial);
    linha->addWidget(new QLabel(u"até"_s, filtros));
    linha->addWidget(dtFinal);
    linha->addWidget(btnFiltrar);
    linha->addSpacing(16);
    linha->addWidget(lblLocalizar);
    linha->addWidget(edtLocalizar, 1);

    // The order of these titles is part of the logic: aplica selects the tab by m_logica->Aba, so
    // 0 stands for "Transmitidos" and 6 for "Denegado".
    criaAbasDeSituacao({u"Transmitidos"_s, u"Duplicidade"_s, u"Inutilizados"_s, u"Gravados"_s, u"Contingência"_s,
                        u"Cancelados"_s, u"Denegado"_s});

    paginas = new QStackedWidget(this);
    auto *lista = new QWidget(paginas);
    auto *itens = new QWidget(paginas);
    auto *inutilizar = new QWidget(paginas);
    auto *mes = new QWidget(paginas);
    montaLista(lista);
    montaItens(itens);
    montaInutilizacao(inutilizar);
    montaFechamento(mes);
    // Added in the order of Pagina: the list gets index 0, the items 1, voiding 2, the month
    // export 3 and, further down, grouping 4. A page inserted in between without a matching enum
    // value would make the setCurrentIndex calls open the wrong one.
    paginas->addWidget(lista);
    paginas->addWidget(itens);
    paginas->addWidget(inutilizar);
    paginas->addWidget(mes);
    // The grouping page works on this screen's own logic object and borrows executaHandler, so its
    // handlers report errors and refresh this window just as the buttons below do.
    pgAgrupar = new NFCeAgruparPagina(dados, nfe, *m_logica, [this](const std::function<void()> &h) { executaHandler(h); }, paginas);
    pgAgrupar->aoSair = [this] { paginas->setCurrentIndex(Lista); };
    // Runs the same search as "Filtrar Período", so the list is read again once the page reports a
    // saved receipt.
    pgAgrupar->aoGravar = [this] { m_logica->localiza(); };
    paginas->addWidget(pgAgrupar);

    auto *botoes = new QHBoxLayout;
    // Creates a button whose click runs acao inside executaHandler. The inner lambda copies acao
    // because the parameter is gone once botao returns, long before the first click.
    const auto botao = [&](const QString &texto, const char *nome, std::function<void()> acao) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, this, [this, acao] { executaHandler(acao); });
        botoes->addWidget(b);
        return b;
    };
    btnCancelar = botao(u"F2 | Cancelar"_s, "btnCancelar", [this] { m_logica->Cancelar(); });
    btnInutilizar = botao(u"F3 | Inutilizar"_s, "btnInutilizar", [this] {
        // The panel is filled before it is shown; if preparaInutilizacao throws, the page switch
        // is not reached and the user stays where they were.
        preparaInutilizacao();
        paginas->setCurrentIndex(Inutilizar);
    });
    btnRecuperar = botao(u"F4 | Recuperar"_s, "btnRecuperar", [this] { m_logica->Recuperar(); });
    btnTransmitir = botao(u"F5 | Transmitir"_s, "btnTransmitir", [this] {
        // Blocks a second click while Transmitir runs. The repaint is needed because the handler
        // keeps the event loop busy, so the grey button would otherwise not be drawn until the
        // end. aplica enables it again when executaHandler applies the state.
        btnTransmitir->setEnabled(false);
        repaint();
        m_logica->Transmitir();
    });
    // Not made with botao because the click only opens a menu; executaHandler wraps the chosen
    // action instead, so closing the menu without a choice runs no handler.
    btnImprimir = new QPushButton(u"F6 | Imprimir"_s, this);
    btnImprimir->setObjectName(u"btnImprimir"_s);
    botoes->addWidget(btnImprimir);
    connect(btnImprimir, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        menu.addAction(u"Visualizar"_s, this, [this] { executaHandler([this] { m_logica->Visualizar(); }); });
        menu.addAction(u"Imprimir"_s, this, [this] {
            // Disabled and enabled again on the spot, since aplica restores btnTransmitir but does
            // not touch this button.
            btnImprimir->setEnabled(false);
            executaHandler([this] { m_logica->Imprimir(); });
            btnImprimir->setEnabled(true);
        });
        // exec waits until the menu closes, so the menu can live on the stack while its actions
        // run.
        menu.exec(QCursor::pos());
    });
    btnRelatorio = botao(u"F7 | Relatório"_s, "btnRelatorio", [this] { m_logica->Relatorio(); });
    btnEmail = botao(u"F8 | Email"_s, "btnEmail", [this] { enviaEmail(); });
    btnWhatsApp = botao(u"Ctrl+E Enviar"_s, "btnWhatsApp", [this] { m_logica->EnviaWhatsApp(); });
    btnFecharMes = botao(u"F11\nFechar Mês"_s, "btnFecharMes", [this] { abreFechamento(); });
    btnAgrupar = botao(u"F9\nImportar Lote"_s, "btnAgrupar", [this] {
        // The page is brought to the front first, so abrir prepares a page that is already in
        // view.
        paginas->setCurrentIndex(Agrupar);
        pgAgrupar->abrir();
    });
    botoes->addStretch();
    btnFechar = new QPushButton(u"Fechar"_s, this);
    btnFechar->setObjectName(u"btnFechar"_s);
    // Connected directly instead of through botao, so no handler state is applied to a window that
    // has just been closed.
    connect(btnFechar, &QPushButton::clicked, this, [this] { close(); });
    botoes->addWidget(btnFechar);

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(filtros);
    raiz->addWidget(abas);
    raiz->addWidget(paginas, 1);
    raiz->addLayout(botoes);
    resize(1200, 640);

    connect(btnFiltrar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica->localiza(); }); });
    // Keys act only while their button is shown and enabled.
    const auto tecla = [this](int key, QPushButton *b) {
        // The key clicks the button instead of calling the logic, so both ways share one path.
        // Because isVisible is tested, the buttons that aplica hides when podeEditar is false lose
        // their keys too: F2, F3, F4, F5 and F9 then do nothing.
        bindKey(key, [b] {
            if (b->isVisible() && b->isEnabled())
                b->click();
        });
    };
    tecla(Qt::Key_F2, btnCancelar);
    tecla(Qt::Key_F3, btnInutilizar);
    tecla(Qt::Key_F4, btnRecuperar);
    tecla(Qt::Key_F5, btnTransmitir);
    tecla(Qt::Key_F7, btnRelatorio);
    tecla(Qt::Key_F8, btnEmail);
    tecla(Qt::Key_F11, btnFecharMes);
    tecla(Qt::Key_F9, btnAgrupar);
    // Needs no test of its own: aplica does not hide this button, and Qt's click does nothing on a
    // disabled one.
    bindKey(Qt::Key_E, Qt::ControlModifier, [this] { btnWhatsApp->click(); });
    bindKey(Qt::Key_F10, [this] { edtLocalizar->setFocus(); });
    bindKey(Qt::Key_F12, [this] { dtInicial->setFocus(); });
    // Lets the logic open the product form without knowing about windows. cadastro lives only for
    // this call, so mostra must be finished with it on return; dados is held by reference and has
    // to outlive the screen.
    m_logica->AbreCadastroProduto = [&dados](int produto) {
        registry::TFrmCadProduto cadastro(dados);
        cadastro.abre(produto);
        registryui::CadProdutoForm::mostra(cadastro);
    };
    // Last step of the constructor, because the refresh after FormShow writes to the grids, labels
    // and buttons created above.
    executaHandler([this] { m_logica->FormShow(); });
}

// The grids and models are Qt children, deleted by the base class after this class's own members,
// so for a short while they outlive the logic and its queries.
NFCeForm::~NFCeForm()
{
    // Hidden while the lists are still alive: closing the screen on the items page would
    // otherwise let the grids read datasets already destroyed.
    hide();
}

// Builds the receipts grid and the footer with the access key and the total. It uses m_modelo, so
// the constructor must have created the model before calling it.
void NFCeForm::montaLista(QWidget *pagina)
{
    grdNFCe = new ui::Grid(pagina);
    grdNFCe->setObjectName(u"grdNFCe"_s);
    grdNFCe->setDatasetModel(m_modelo);
    grdNFCe->setReadOnly(true);
    grdNFCe->setAlternatingRowColors(true);
    grdNFCe->setStyleSheet(kCoresGrade);
    const QStringList &campos = kCampos;
    // Widths in pixels, matched by position with kCampos and the logic's titles: CHAVE, index 3,
    // gets 330 and TOTAL, index 9, gets 90. The loop runs over kCampos, so a field added there
    // needs a width and a title at the same position, or the read goes past the end.
    const int larguras[] = {50, 70, 90, 330, 130, 110, 110, 90, 120, 90, 80};
    QVector<ui::GridColumn> cols;
    for (int i = 0; i < campos.size(); ++i)
        cols.append(ui::GridColumn(campos[i], TfrmNFCe::TitulosDasColunas()[i], larguras[i], false, true,
                                   campos[i] == u"TOTAL"_s ? u",0.00"_s : QString()));
    grdNFCe->setColumns(cols);
    // A click on a header hands over the field's name; the column number and the sort direction
    // are ignored, and escolheColuna finds the field in kCampos.
    grdNFCe->setSortHandler([this](int, const QString &campo, Qt::SortOrder) { escolheColuna(kCampos, campo, {2}); });
    connect(grdNFCe, &QAbstractItemView::doubleClicked, this, [this] { mostraItens(); });
    lblChave = new QLabel(pagina);
    lblChave->setObjectName(u"lblChave"_s);
    lblTotal = new QLabel(pagina);
    lblTotal->setObjectName(u"lblTotal"_s);
    lblTotal->setStyleSheet(u"QLabel { font-weight: bold; font-size: 12pt; }"_s);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(lblChave);
    rodape->addStretch();
    rodape->addWidget(lblTotal);
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(grdNFCe, 1);
    l->addLayout(rodape);
    // Qt gives a view a new selection model when its model is set, so this connection must come
    // after setDatasetModel; made earlier, it would listen to an object no longer in use.
    connect(grdNFCe->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { lblChave->setText(u"Chave: "_s + m_logica->ChaveAtual()); });
}

// Builds the page for the items of the current receipt, on the logic's qryItens. The grid is
// read-only; a double click goes to the logic instead of opening a cell editor.
void NFCeForm::montaItens(QWidget *pagina)
{
    grdItens = new ui::Grid(pagina);
    grdItens->setObjectName(u"grdItens"_s);
    grdItens->setDatasetModel(m_modeloItens);
    grdItens->setReadOnly(true);
    grdItens->setAlternatingRowColors(true);
    grdItens->setStyleSheet(kCoresGrade);
    // Quantities show three decimals and amounts two, through the format given as the last
    // argument; columns without one show the field as it comes.
    grdItens->setColumns({ui::GridColumn(u"ITEM"_s, u"Item"_s, 50, false, true),
                          ui::GridColumn(u"COD_BARRA"_s, u"Cód. Barra"_s, 130, false, true),
                          ui::GridColumn(u"ID_PRODUTO"_s, u"Produto"_s, 70, false, true),
                          ui::GridColumn(u"DESCRICAO"_s, u"Descrição"_s, 320, false, true),
                          ui::GridColumn(u"QTD"_s, u"Qtd"_s, 70, false, true, u",0.000"_s),
                          ui::GridColumn(u"UNIDADE"_s, u"Un"_s, 50, false, true),
                          ui::GridColumn(u"PRECO"_s, u"Preço"_s, 90, false, true, u",0.00"_s),
                          ui::GridColumn(u"VALOR_ITEM"_s, u"Valor"_s, 90, false, true, u",0.00"_s),
                          ui::GridColumn(u"VDESCONTO"_s, u"Desconto"_s, 90, false, true, u",0.00"_s),
                          ui::GridColumn(u"TOTAL"_s, u"Total"_s, 90, false, true, u",0.00"_s)});
    connect(grdItens, &QAbstractItemView::doubleClicked, this, [this] {
        executaHandler([this] { m_logica->EditaProdutoDoItem(); });
    });
    lblTotalItens = new QLabel(pagina);
    lblTotalItens->setObjectName(u"lblTotalItens"_s);
    lblTotalItens->setStyleSheet(u"QLabel { font-weight: bold; font-size: 12pt; }"_s);
    auto *voltar = new QPushButton(u"Voltar"_s, pagina);
    connect(voltar, &QPushButton::clicked, this, [this] { paginas->setCurrentIndex(Lista); });
    btnRecuperarItens = new QPushButton(u"Recuperar NFCe"_s, pagina);
    btnRecuperarItens->setObjectName(u"btnRecuperarItens"_s);
    connect(btnRecuperarItens, &QPushButton::clicked, this, [this] {
        executaHandler([this] {
            // Works on the row that is current in the receipts list, taking its CODIGO and XML.
            // AbreItens then reads the items again so the grid shows the result; if the recovery
            // throws, that second step is skipped.
            m_logica->RecuperaItensXML(m_logica->qryNFCe.fieldByName(u"CODIGO"_s).asInteger(),
                                       m_logica->qryNFCe.fieldByName(u"XML"_s).asString());
            m_logica->AbreItens();
        });
    });
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(voltar);
    rodape->addWidget(btnRecuperarItens);
    rodape->addStretch();
    rodape->addWidget(lblTotalItens);
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(grdItens, 1);
    l->addLayout(rodape);
}

// The base class builds the voiding panel; this screen supplies the title and the way back, since
// the page index is known only here.
void NFCeForm::montaInutilizacao(QWidget *pagina)
{
    criaInutilizacao(u"Inutilizar NFC-e"_s, pagina, [this] { paginas->setCurrentIndex(Lista); });
}

// Builds the month export page. Its fields are filled by abreFechamento when the page is opened
// and read back by fechamento when a button is pressed.
void NFCeForm::montaFechamento(QWidget *pagina)
{
    auto *grupo = new QGroupBox(u"Gerar PDF / XML"_s, pagina);
    auto *f = new QFormLayout(grupo);
    cbEmailContador = new QComboBox(grupo);
    cbEmailContador->setObjectName(u"cbEmailContador"_s);
    // Editable, so an address that is not in the list can be typed. The list itself is loaded
    // once, when the window is built.
    cbEmailContador->setEditable(true);
    cbEmailContador->addItems(m_logica->EmailsContadores());
    edtArquivo = new QLineEdit(grupo);
    edtArquivo->setObjectName(u"edtArquivo"_s);
    edtCaminhoRelatorio = new QLineEdit(grupo);
    edtCaminhoRelatorio->setObjectName(u"edtCaminhoRelatorio"_s);
    pbExportacao = new QProgressBar(grupo);
    lstArquivos = new QListWidget(grupo);
    lstArquivos->setObjectName(u"lstArquivos"_s);
    f->addRow(u"E-Mail Contador"_s, cbEmailContador);
    f->addRow(u"Arquivo"_s, edtArquivo);
    f->addRow(u"Caminho Relatório"_s, edtCaminhoRelatorio);
    f->addRow(pbExportacao);
    f->addRow(lstArquivos);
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
    connect(btnSairMes, &QPushButton::clicked, this, [this] { paginas->setCurrentIndex(Lista); });
    connect(btnGerar, &QPushButton::clicked, this, [this] {
        // The button is off while the files are made and on again after executaHandler returns,
        // because aplica does not handle it.
        btnGerar->setEnabled(false);
        executaHandler([this] {
            m_logica->Gerar(fechamento());
            lstArquivos->clear();
            lstArquivos->addItems(m_logica->Arquivos);
            // The maximum is kept at 1 or more because a QProgressBar with the range 0 to 0 shows
            // a busy animation. With ProgressoMaximo 0 the range becomes 0 to 1. The bar is set
            // after Gerar returns, so it shows the final count.
            pbExportacao->setRange(0, std::max(1, m_logica->ProgressoMaximo));
            pbExportacao->setValue(m_logica->Progresso);
        });
        btnGerar->setEnabled(true);
    });
    connect(btnEnviarEmail, &QPushButton::clicked, this, [this] {
        btnEnviarEmail->setEnabled(false);
        // The fields are read at the moment of the click, so what the user changed after opening
        // the page is what gets used.
        executaHandler([this] { m_logica->EnviarEmail(fechamento()); });
        btnEnviarEmail->setEnabled(true);
    });
    auto *l = new QVBoxLayout(pagina);
    l->addWidget(grupo);
}

// Opens the export page with the values FechaMes proposes. An empty result means there is nothing
// to open, and the current page stays.
void NFCeForm::abreFechamento()
{
    const std::optional<TfrmNFCe::FechamentoMes> f = m_logica->FechaMes();
    if (!f)
        return;
    // Without a proposed address the combo keeps what it already shows, including one typed
    // earlier.
    if (!f->EmailContador.isEmpty())
        cbEmailContador->setCurrentText(f->EmailContador);
    edtArquivo->setText(f->Arquivo);
    edtCaminhoRelatorio->setText(f->CaminhoRelatorio);
    // Clears the file names and progress left from an earlier run before the page comes into view.
    lstArquivos->clear();
    pbExportacao->setValue(0);
    paginas->setCurrentIndex(Fechamento);
}

// The three values are matched by position with the members of FechamentoMes, so their order must
// not change. Blanks are trimmed from the address but kept in the two paths.
TfrmNFCe::FechamentoMes NFCeForm::fechamento() const
{
    return {cbEmailContador->currentText().trimmed(), edtArquivo->text(), edtCaminhoRelatorio->text()};
}

// Lets the user walk through the receipts without leaving the search box. Other keys and other
// watched objects go on to the base class.
bool NFCeForm::eventFilter(QObject *watched, QEvent *event)
{
    // Up and Down in the search box move the list's current row; the text stays where it is.
    if (watched == edtLocalizar && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
            db::Query &lista = m_logica->qryNFCe;
            // A query that is not open has no row to move from, so the cursor stays put, but the
            // key is still consumed.
            if (lista.active())
                tecla == Qt::Key_Up ? lista.prior() : lista.next();
            lblChave->setText(u"Chave: "_s + m_logica->ChaveAtual());
            // Returning true stops the event here, so the line edit does not get the arrow key.
            return true;
        }
    }
    return ListaDocumentosForm::eventFilter(watched, event);
}

// The items are read before the page is switched, so the grid and the total written by aplica are
// already current when the page appears.
void NFCeForm::mostraItens()
{
    executaHandler([this] { m_logica->AbreItens(); });
    paginas->setCurrentIndex(Itens);
}

// Copies the logic's state into the widgets. It is what mostraEstado calls, so it runs after
// handlers and must cope with closed queries and an empty list.
void NFCeForm::aplica()
{
    abas->setCurrentIndex(m_logica->Aba);
    lblLocalizar->setText(m_logica->lblLocalizar());
    mostraColunaDeBusca(grdNFCe, kCampos);
    lblChave->setText(u"Chave: "_s + m_logica->ChaveAtual());
    lblTotal->setText(textoDoTotal(u"NFC-E"_s));
    // Adds up TOTAL over the items, for example 10 and 5.5 to 15.5. Before a receipt's items have
    // been opened the query is closed and a default Currency is shown instead.
    const base::Currency itens = m_logica->qryItens.active() ? m_logica->qryItens.sum(u"TOTAL"_s) : base::Currency();
    lblTotalItens->setText(u"TOTAL  |  "_s + base::formatFloat(u",0.00"_s, itens));
    // Hidden, not just disabled, when the user may not edit; the test in the constructor's key
    // bindings then blocks their shortcuts too.
    for (QPushButton *b : {btnCancelar, btnInutilizar, btnRecuperar, btnTransmitir, btnRecuperarItens, btnAgrupar})
        b->setVisible(m_logica->podeEditar);
    // Undoes the disabling done by the "Transmitir" click, whether the transmission succeeded or
    // ended in an error.
    btnTransmitir->setEnabled(true);
}

// Both modules are dereferenced in the factory below, so they are checked first and an error is
// thrown before any window is built.
NFCeForm *NFCeForm::executa(core::TDados &dados, ui::Telas &telas)
{
    if (!fiscal::dmNFe || !core::DMEstoque)
        throw base::Error(u"O módulo fiscal não foi iniciado."_s);
    dados.aMenu = u"MnNFCe"_s;
    // The window is built by the callback, on the host widget it receives, so the caller does not
    // create a form that embute might not need.
    return telas.embute<NFCeForm>(
        [&dados](QWidget *host) { return new NFCeForm(dados, *fiscal::dmNFe, *core::DMEstoque, host); });
}

// Called with a dados that must outlive the table, because the registered command keeps a
// reference to it.
void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados)
{
    // "Testar SAT" of the terminal settings sets up the SAT data module this program created.
    coreui::TerminaisForm::configuraSat = []() -> devices::Sat & {
        // Tested on each call instead of at registration, so the SAT module may be created after
        // this function has run.
        if (!fiscal::DMSat)
            throw base::Error(u"O módulo SAT não foi criado neste programa."_s);
        // The device is configured before it is handed out, so the settings screen gets it ready
        // for its test. The reference stays valid only as long as DMSat exists.
        fiscal::DMSat->ConfiguraSAT();
        return fiscal::DMSat->DAZuSAT1;
    };
    tabela.registra(u"MnNFCe"_s, ui::Abertura::Embutida, u"MnNFCe"_s, [&dados](ui::Telas &t) {
        // Companies issuing SAT receipts (TIPO_APLICATIVO 'S') have the SAT screen under this entry.
        db::Query q(dados.Conexao);
        // Asked at each opening, so a changed setting or company takes effect the next time the
        // entry is used.
        q.setSql(u"select TIPO_APLICATIVO from VENDAS_PARAMETROS where EMPRESA = :E"_s);
        q.paramByName(u"E"_s).setAsInteger(dados.idEmpresa);
        q.open();
        // The value is trimmed, so "S" padded with blanks still counts. A missing row or another
        // value falls through to the NFC-e screen.
        if (!q.isEmpty() && q.fieldByName(u"TIPO_APLICATIVO"_s).asString().trimmed() == u"S"_s) {
            SatForm::executa(dados, t);
            return;
        }
        NFCeForm::executa(dados, t);
    });
}

} // namespace fiscalui
