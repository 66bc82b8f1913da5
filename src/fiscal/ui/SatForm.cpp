// The SAT screen's window.
#include "fiscal/ui/SatForm.h"

#include "fiscal/DMSat.h"

#include "core/Dados.h"
#include "core/ui/SupervisorForm.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Telas.h"
#include "registry/CadProduto.h"
#include "registry/ui/CadProdutoForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace fiscalui {

using fiscal::TfrmSat;
using namespace Qt::StringLiterals;

namespace {

// Odd rows red 231, green 236, blue 241; even rows 245, 248, 250; the selected row black on silver.
const QString kCoresGrade = u"QTableView { background-color: #E7ECF1; alternate-background-color: #F5F8FA; "
                            "selection-background-color: silver; selection-color: black; }"_s;

// The list's fields in the order of the logic's column indexes.
const QStringList kCampos{u"SERIE"_s, u"SAT_NUMERO_CFE"_s, u"DATA_EMISSAO"_s, u"CHAVE"_s, u"PROTOCOLO"_s,
                          u"CPF_NOTA"_s, u"CAIXA"_s,       u"LOGIN"_s,        u"VENDEDOR"_s, u"TOTAL"_s};
// Per cent of the screen's width, on the window's width of 1200.
const int kLarguras[] = {4, 7, 6, 21, 9, 9, 9, 9, 9, 8};

} // namespace

// Builds the window for SAT receipts, with pages for the list, the items and the month export, and
// leaves the work to a TfrmSat object. Button actions run through executaHandler, after which
// aplica copies the logic's state into the widgets. In the other direction the logic uses hooks
// set here to switch the send button, report progress, ask for a supervisor and open a product.
// The hooks and widgets must be in place before FormShow, the last step of the constructor. The
// grids read the logic's queries, so the current row of the list decides which key and total are
// shown.
SatForm::SatForm(core::TDados &dados, fiscal::TDMSat &sat, QWidget *parent)
    : ListaDocumentosForm(dados, parent), m_logica(std::make_unique<TfrmSat>(dados, sat))
{
    setObjectName(u"frmSat"_s);
    setWindowTitle(TfrmSat::caption());
    m_logica->FormCreate();
    m_fonte = std::make_unique<ui::DataSource>(m_logica->qrySat);
    m_modelo = new ui::DatasetModel(*m_fonte, this);
    m_fonteItens = std::make_unique<ui::DataSource>(m_logica->qryItens);
    m_modeloItens = new ui::DatasetModel(*m_fonteItens, this);

    auto *filtros = new QGroupBox(this);
    auto *linha = new QHBoxLayout(filtros);
    // This call and criaBuscaDeDocumentos come before the layout lines because those place
    // dtInicial, dtFinal and edtLocalizar.
    criaPeriodo(filtros);
    btnFiltrar = new QPushButton(u"Filtrar Período"_s, filtros);
    btnFiltrar->setObjectName(u"btnFiltrar"_s);
    lblLocalizar = new QLabel(filtros);
    lblLocalizar->setObjectName(u"lblLocalizar"_s);
    criaBuscaDeDocumentos(filtros);
    edtLocalizar->setMaxLength(35);
    linha->addWidget(new QLabel(u"Período de"_s, filtros));
    linha->addWidget(dtInicial);
    linha->addWidget(new QLabel(u"até"_s, filtros));
    linha->addWidget(dtFinal);
    linha->addWidget(btnFiltrar);
    linha->addSpacing(16);
    // A starting text only; aplica replaces it with the logic's own label.
    lblLocalizar->setText(u"F9 | Localizar "_s);
    linha->addWidget(lblLocalizar);
    linha->addWidget(edtLocalizar, 1);

    // The titles come from the same class that holds Aba, the index aplica uses to select a tab,
    // so both orders are kept in one place.
    criaAbasDeSituacao(TfrmSat::TitulosDasAbas());

    paginas = new QStackedWidget(this);
    auto *lista = new QWidget(paginas);
    auto *itens = new QWidget(paginas);
    auto *exportacao = new QWidget(paginas);
    montaLista(lista);
    montaItens(itens);
    montaExportacao(exportacao);
    // The order of these three calls sets the indexes that Vendas, Itens and Exportacao must match
    // wherever a page is selected.
    paginas->addWidget(lista);
    paginas->addWidget(itens);
    paginas->addWidget(exportacao);

    auto *botoes = new QHBoxLayout;
    // The click handler keeps its own copy of acao, as the parameter ends with this call; botoes
    // is used only while the constructor runs.
    const auto botao = [&](const QString &texto, const char *nome, std::function<void()> acao) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, this, [this, acao] { executaHandler(acao); });
        botoes->addWidget(b);
        return b;
    };
    btnCancelar = botao(u"F2 | Cancelar"_s, "btnCancelar", [this] { m_logica->Cancelar(); });
    btnEnviarTodos = botao(u"F3 | Envia Todos"_s, "btnEnviarTodos", [this] { m_logica->EnviarTodos(); });
    btnEnviar = botao(u"F4 | Enviar"_s, "btnEnviar", [this] { m_logica->Enviar(); });
    btnImprimir = botao(u"F5 | Imprimir"_s, "btnImprimir", [this] { m_logica->Imprimir(); });
    btnRelatorio = botao(u"F6 | Relatório"_s, "btnRelatorio", [this] {
        // aplica does not set this button, so the handler has to restore it itself.
        btnRelatorio->setEnabled(false);
        // The destructor enables the button however the handler ends. If Relatorio throws, a plain
        // line after it would be skipped and the button would stay grey, while the exception still
        // travels on to executaHandler.
        struct Reabilita {
            QPushButton *b;
            ~Reabilita() { b->setEnabled(true); }
        } reabilita{btnRelatorio};
        m_logica->Relatorio();
    });
    btnGerarPdf = botao(u"F10 | Gerar PDF"_s, "btnGerarPdf", [this] { abreExportacao(); });
    botoes->addStretch();
    btnFechar = new QPushButton(u"Fechar"_s, this);
    btnFechar->setObjectName(u"btnFechar"_s);
    // Closes without going through executaHandler, so no refresh follows on the closed window.
    connect(btnFechar, &QPushButton::clicked, this, [this] { close(); });
    botoes->addWidget(btnFechar);

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(filtros);
    raiz->addWidget(abas);
    raiz->addWidget(paginas, 1);
    raiz->addLayout(botoes);
    resize(1200, 640);

    connect(btnFiltrar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica->localiza(); }); });
    const auto tecla = [this](int key, QPushButton *b) {
        // The key does what a click does, and only while the button could be clicked; with
        // podeEditar false, aplica disables three buttons and so F2, F3 and F4 go quiet as well.
        bindKey(key, [b] {
            if (b->isVisible() && b->isEnabled())
                b->click();
        });
    };
    tecla(Qt::Key_F2, btnCancelar);
    tecla(Qt::Key_F3, btnEnviarTodos);
    tecla(Qt::Key_F4, btnEnviar);
    tecla(Qt::Key_F5, btnImprimir);
    tecla(Qt::Key_F6, btnRelatorio);
    tecla(Qt::Key_F10, btnGerarPdf);
    bindKey(Qt::Key_F9, [this] { edtLocalizar->setFocus(); });

    // Lets the logic switch the send button in the middle of a handler. The repaint draws the
    // change at once, since the event loop does not run until the handler returns. When it ends,
    // aplica sets the button again from podeEditar.
    m_logica->HabilitaEnvio = [this](bool habilitado) {
        btnEnviar->setEnabled(habilitado);
        repaint();
    };
    // Shows progress while a long handler is still running: 3 of 12 fills a quarter of the bar.
    // The maximum is at least 1, since a range of 0 to 0 would turn the bar into a busy animation.
    m_logica->Progride = [this] {
        pbExportacao->setRange(0, std::max(1, m_logica->ProgressoMaximo));
        pbExportacao->setValue(m_logica->Progresso);
        lblStatus->setText(m_logica->StatusEmail);
        // Lets the bar and the status text be drawn but holds back clicks and keys; letting them
        // in could start a second handler inside the running one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The logic asks for approval through this hook and needs no window of its own; the dialog
    // gets this form as its parent.
    m_logica->aprovaSupervisor = [this, &dados] { coreui::SupervisorForm::pedeSupervisor(dados, TfrmSat::caption(), false, this); };
    // cadastro exists only during the call, so the form shown must not hold on to it afterwards.
    m_logica->AbreCadastroProduto = [&dados](int produto) {
        registry::TFrmCadProduto cadastro(dados);
        cadastro.abre(produto);
        registryui::CadProdutoForm::mostra(cadastro);
    };
    // Runs last because the refresh that follows writes to widgets from all three pages and to the
    // buttons.
    executaHandler([this] { m_logica->FormShow(); });
}

// Qt deletes the child grids in the base class, after this class's own members are gone, so they
// must be out of view by then.
SatForm::~SatForm()
{
    // Hidden while the lists are still alive: the grids must not read datasets already destroyed.
    hide();
}

// Builds the receipts grid with the key and total below it; the model must already exist.
void SatForm::montaLista(QWidget *pagina)
{
    grdSat = new ui::Grid(pagina);
    grdSat->setObjectName(u"grdSat"_s);
    grdSat->setDatasetModel(m_modelo);
    grdSat->setReadOnly(true);
    grdSat->setAlternatingRowColors(true);
    grdSat->setStyleSheet(kCoresGrade);
    QVector<ui::GridColumn> cols;
    // kLarguras holds per cents of 1200 pixels, so one point is 12 pixels: CHAVE with 21 gets 252
    // and TOTAL with 8 gets 96, and the ten columns together take 1092. Fields, titles and widths
    // are matched by index, so the three lists must keep the same length and order.
    for (int i = 0; i < kCampos.size(); ++i)
        cols.append(ui::GridColumn(kCampos[i], TfrmSat::TitulosDasColunas()[i], kLarguras[i] * 12, false, true,
                                   kCampos[i] == u"TOTAL"_s ? u",0.00"_s : QString()));
    grdSat->setColumns(cols);
    // Passes on the clicked field's name and ignores the column number and direction.
    grdSat->setSortHandler([this](int, const QString &campo, Qt::SortOrder) { escolheColuna(kCampos, campo, {2}); });
    connect(grdSat, &QAbstractItemView::doubleClicked, this, [this] { mostraItens(); });
    // A read-only line edit instead of a label, so the key can be selected and copied but not
    // changed.
    edtChave = new QLineEdit(pagina);
    edtChave->setObjectName(u"edtChave"_s);
    edtChave->setReadOnly(true);
    lblTotal = new QLabel(pagina);
    lblTotal->setObjectName(u"lblTotal"_s);
    lblTotal->setStyleSheet(u"QLabel { font-weight: bold; font-size: 12pt; }"_s);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(u"CHAVE NFC-e:"_s, pagina));
    rodape->addWidget(edtChave, 1);
    rodape->addStretch();
    rodape->addWidget(lblTotal);
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(grdSat, 1);
    l->addLayout(rodape);
    // Connected after setDatasetModel, because setting a view's model replaces its selection model
    // and drops the one listened to before.
    connect(grdSat->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { edtChave->setText(m_logica->ChaveAtual()); });
}

// Builds the items page on qryItens. Its two footer labels stay empty until aplica finds the items
// open and a receipt in the list.
void SatForm::montaItens(QWidget *pagina)
{
    grdItens = new ui::Grid(pagina);
    grdItens->setObjectName(u"grdItens"_s);
    grdItens->setDatasetModel(m_modeloItens);
    grdItens->setReadOnly(true);
    grdItens->setAlternatingRowColors(true);
    grdItens->setStyleSheet(kCoresGrade);
    grdItens->setColumns({ui::GridColumn(u"ITEM"_s, u"Item"_s, 50, false, true),
                          ui::GridColumn(u"COD_BARRA"_s, u"Cód.Barra"_s, 130, false, true),
                          ui::GridColumn(u"ID_PRODUTO"_s, u"Cód."_s, 70, false, true),
                          ui::GridColumn(u"DESCRICAO"_s, u"Descrição"_s, 320, false, true),
                          ui::GridColumn(u"QTD"_s, u"Quantidade"_s, 80, false, true, u",0.000"_s),
                          ui::GridColumn(u"UNIDADE"_s, u"Und."_s, 50, false, true),
                          ui::GridColumn(u"PRECO"_s, u"Preço"_s, 90, false, true, u",0.00"_s),
                          ui::GridColumn(u"VALOR_ITEM"_s, u"Total"_s, 90, false, true, u",0.00"_s),
                          ui::GridColumn(u"VDESCONTO"_s, u"Desconto"_s, 90, false, true, u",0.00"_s),
                          ui::GridColumn(u"TOTAL"_s, u"Total"_s, 90, false, true, u",0.00"_s)});
    // The double click goes through executaHandler, so an error while the product is opened is
    // shown like that of a button.
    connect(grdItens, &QAbstractItemView::doubleClicked, this, [this] {
        executaHandler([this] { m_logica->EditaProdutoDoItem(); });
    });
    lblTotalRecibo = new QLabel(pagina);
    lblTotalRecibo->setObjectName(u"lblTotalRecibo"_s);
    lblTotalItens = new QLabel(pagina);
    lblTotalItens->setObjectName(u"lblTotalItens"_s);
    auto *voltar = new QPushButton(u"Voltar"_s, pagina);
    // Returns to the list without calling the logic; the items query is left as it is.
    connect(voltar, &QPushButton::clicked, this, [this] { paginas->setCurrentIndex(Vendas); });
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(voltar);
    rodape->addStretch();
    rodape->addWidget(lblTotalRecibo);
    rodape->addSpacing(24);
    rodape->addWidget(lblTotalItens);
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(grdItens, 1);
    l->addLayout(rodape);
}

// Builds the export page with empty fields. abreExportacao fills them at each opening, and
// Progride updates lblStatus and the bar while the logic works.
void SatForm::montaExportacao(QWidget *pagina)
{
    lblStatus = new QLabel(pagina);
    lblStatus->setObjectName(u"lblStatus"_s);
    btnGerar = new QPushButton(u"Gerar"_s, pagina);
    btnGerar->setObjectName(u"btnGerar"_s);
    btnSairMes = new QPushButton(u"Sair"_s, pagina);
    btnSairMes->setObjectName(u"btnSairMes"_s);
    pbExportacao = new QProgressBar(pagina);
    lstArquivos = new QListWidget(pagina);
    lstArquivos->setObjectName(u"lstArquivos"_s);
    lstArquivos->hide();
    auto *grupo = new QGroupBox(u"Enviar Email"_s, pagina);
    auto *f = new QFormLayout(grupo);
    cbEmailContador = new QComboBox(grupo);
    cbEmailContador->setObjectName(u"cbEmailContador"_s);
    // Lets the user type an address that is not among the suggestions.
    cbEmailContador->setEditable(true);
    edtArquivo = new QLineEdit(grupo);
    edtArquivo->setObjectName(u"edtArquivo"_s);
    edtCaminhoRelatorio = new QLineEdit(grupo);
    edtCaminhoRelatorio->setObjectName(u"edtCaminhoRelatorio"_s);
    f->addRow(u"E-Mail Contador"_s, cbEmailContador);
    f->addRow(u"Arquivo"_s, edtArquivo);
    f->addRow(u"Caminho Relatório"_s, edtCaminhoRelatorio);
    btnEnviarEmail = new QPushButton(u"Enviar E-mail"_s, grupo);
    btnEnviarEmail->setObjectName(u"btnEnviarEmail"_s);
    f->addRow(btnEnviarEmail);

    auto *acoes = new QHBoxLayout;
    acoes->addWidget(btnGerar);
    acoes->addWidget(btnSairMes);
    acoes->addStretch();
    auto *l = new QVBoxLayout(pagina);
    auto *titulo = new QLabel(u"Gerar PDF / XML"_s, pagina);
    titulo->setStyleSheet(u"QLabel { font-weight: bold; font-size: 12pt; }"_s);
    l->addWidget(titulo);
    l->addWidget(lblStatus);
    l->addLayout(acoes);
    l->addWidget(pbExportacao);
    l->addWidget(lstArquivos);
    l->addWidget(grupo);
    l->addStretch();

    connect(btnSairMes, &QPushButton::clicked, this, [this] { paginas->setCurrentIndex(Vendas); });
    connect(btnGerar, &QPushButton::clicked, this, [this] {
        // Prevents a second run while this one is busy. The bar is not set here because Progride
        // already moves it during the work.
        btnGerar->setEnabled(false);
        executaHandler([this] {
            m_logica->Gerar(exportacao());
            // Cleared first, so a second run replaces the names instead of adding to them.
            lstArquivos->clear();
            lstArquivos->addItems(m_logica->Arquivos);
        });
        btnGerar->setEnabled(true);
    });
    connect(btnEnviarEmail, &QPushButton::clicked, this, [this] {
        btnEnviarEmail->setEnabled(false);
        // exportacao is called inside the handler, so it picks up the fields as they stand at the
        // click.
        executaHandler([this] { m_logica->EnviarEmail(exportacao()); });
        btnEnviarEmail->setEnabled(true);
    });
}

// Prepares and shows the export page. When FechaMes gives no result, the method returns before
// changing any field or page.
void SatForm::abreExportacao()
{
    const std::optional<TfrmSat::FechamentoMes> f = m_logica->FechaMes();
    if (!f)
        return;
    // Emptied before the addresses are added, or each opening would append them again.
    cbEmailContador->clear();
    cbEmailContador->addItems(m_logica->EmailsContadores());
    // With no proposed address the first suggestion stays selected, as Qt selects the first item
    // added to an empty combo. A proposed one is shown even if the list lacks it, because the
    // combo is editable.
    if (!f->EmailContador.isEmpty())
        cbEmailContador->setCurrentText(f->EmailContador);
    edtArquivo->setText(f->Arquivo);
    edtCaminhoRelatorio->setText(f->CaminhoRelatorio);
    lstArquivos->clear();
    pbExportacao->setValue(0);
    // The status text of the previous run would otherwise still be there on the fresh page.
    lblStatus->clear();
    paginas->setCurrentIndex(Exportacao);
}

// Collects the page's values for Gerar and EnviarEmail. They are matched by position with the
// struct's members; only the address is trimmed.
TfrmSat::FechamentoMes SatForm::exportacao() const
{
    return {cbEmailContador->currentText().trimmed(), edtArquivo->text(), edtCaminhoRelatorio->text()};
}

// Reads the items first, so aplica has written both totals by the time the page is shown.
void SatForm::mostraItens()
{
    executaHandler([this] { m_logica->AbreItens(); });
    paginas->setCurrentIndex(Itens);
}

// Brings the widgets in line with the logic after a handler, including after FormShow when the
// screen opens.
void SatForm::aplica()
{
    abas->setCurrentIndex(m_logica->Aba);
    lblLocalizar->setText(m_logica->lblLocalizar());
    mostraColunaDeBusca(grdSat, kCampos);
    edtChave->setText(m_logica->ChaveAtual());
    lblTotal->setText(textoDoTotal(u"NFC-E"_s));
    // The receipt total is read from the list's current row, so the list must have one, and the
    // sum needs an open items query. If either is missing, both labels keep their last text.
    if (m_logica->qryItens.active() && !m_logica->qrySat.isEmpty()) {
        lblTotalRecibo->setText(u"Total (Sem Desconto)>> "_s + base::formatFloat(u",0.00"_s, m_logica->qrySat.fieldByName(u"TOTAL"_s).asCurrency()));
        // This figure is the sum over the item rows, while the one above comes from the receipt's
        // own TOTAL field, so the two can be compared.
        lblTotalItens->setText(u"Total Items (Sem Desconto)>> "_s + base::formatFloat(u",0.00"_s, m_logica->qryItens.sum(u"TOTAL"_s)));
    }
    // Has the last word on btnEnviar after a handler, overriding whatever HabilitaEnvio set during
    // it.
    for (QPushButton *b : {btnCancelar, btnEnviarTodos, btnEnviar})
        b->setEnabled(m_logica->podeEditar);
}

// Handles the two arrow keys for the search box and leaves everything else to the base class.
bool SatForm::eventFilter(QObject *watched, QEvent *event)
{
    // Up and Down in the search box move the list's current receipt; the text stays where it is.
    if (watched == edtLocalizar && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
            db::Query &lista = m_logica->qrySat;
            // Moving the query's cursor is enough to change receipt; a closed query is left alone.
            if (lista.active())
                tecla == Qt::Key_Up ? lista.prior() : lista.next();
            // Written here directly, since no handler runs for these keys and so aplica is not
            // called.
            edtChave->setText(m_logica->ChaveAtual());
            // Marks the key as handled, so it does not reach the text box.
            return true;
        }
    }
    return ListaDocumentosForm::eventFilter(watched, event);
}

// Throws before a window is made if the SAT module is missing, because the callback below
// dereferences it.
SatForm *SatForm::executa(core::TDados &dados, ui::Telas &telas)
{
    if (!fiscal::DMSat)
        throw base::Error(u"O módulo SAT não foi criado neste programa."_s);
    // The same menu name as the NFC-e screen uses, since both open from that one entry.
    dados.aMenu = u"MnNFCe"_s;
    return telas.embute<SatForm>([&dados](QWidget *host) { return new SatForm(dados, *fiscal::DMSat, host); });
}

} // namespace fiscalui
