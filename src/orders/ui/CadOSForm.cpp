// The service-order editor's window: each control hands its event to one handler of TfrmCadOS.
#include "orders/ui/CadOSForm.h"

#include "orders/CadOS.h"
#include "orders/ui/CadastrosOS.h"

#include "core/CamposDataset.h"
#include "sale/ItensVenda.h"

#include "platform/base/Format.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ordersui {

using base::Currency;
using orders::TfrmCadOS;
using T = CamposCabecalho::Tipo;

namespace {

// Keeps the service-order window and a TfrmCadOS in step. Header fields are bound by name through
// m_campos, while the attendant, the client's name and the line being typed are carried by hand in
// readState, applyState, mostraLinha and gravaLinha. The constructor builds the header, lines and
// totals panels and the buttons, and calls applyState only after them, as it touches controls of
// each. Signals and keys pass their work to the logic inside executaHandler. m_aplicando is set
// while applyState writes the controls, so that a tab change, a focus loss or a read-back in that
// time does not reach the logic.
QString dinheiro(const Currency &c) { return base::formatFloat(QStringLiteral(",0.00"), c); }

// Refills a combo from a people query, each item holding its CODIGO as data. The empty first item
// holds 0, which stands for nobody, so a filled combo has one item more than the query has
// records; applyState relies on that count. The query is left at its end.
void enche(QComboBox *cb, db::Dataset &ds)
{
    cb->clear();
    cb->addItem(QString(), 0);
    for (ds.first(); !ds.eof(); ds.next())
        cb->addItem(ds.fieldByName(QStringLiteral("FANTASIA")).asString(), ds.fieldByName(QStringLiteral("CODIGO")).asInteger());
}

} // namespace

CadOSForm::CadOSForm(TfrmCadOS &logica, QWidget *parent) : ui::Form(parent), m_logica(logica), m_campos(logica)
{
    setObjectName(QStringLiteral("frmCadOS"));
    setWindowTitle(TfrmCadOS::caption());
    // Both sources must exist before the panels are built, because criaCabecalho and criaLinhas
    // dereference them for their grid models.
    m_fonteItens = std::make_unique<ui::DataSource>(m_logica.qryItens);
    m_fonteClientes = std::make_unique<ui::DataSource>(m_logica.qryClientes);

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(criaCabecalho());
    raiz->addWidget(criaLinhas(), 1);
    raiz->addWidget(criaTotais());
    auto *botoes = new QHBoxLayout;
    // Makes a named button whose click runs the action inside executaHandler. The action is
    // captured by copy, since the parameter ends with this call.
    const auto botao = [&](const QString &texto, const char *nome, std::function<void()> acao) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, this, [this, acao] { executaHandler(acao); });
        botoes->addWidget(b);
        return b;
    };
    btnSair = botao(QStringLiteral("ESC | Sair"), "btnSair", [this] { close(); });
    btnGravar = botao(QStringLiteral("F2 | Gravar"), "btnGravar", [this] { m_logica.Gravar(); });
    // The reload has to follow the register, so that the logic's product list takes in what was
    // added there. The people button below keeps the same order.
    btnProdutos = botao(QStringLiteral("F8 | Produtos"), "btnProdutos", [this] {
        novoProduto(m_logica.dados());
        m_logica.recarregaProdutos();
    });
    btnPessoas = botao(QStringLiteral("F9 | Pessoas"), "btnPessoas", [this] {
        novaPessoa(m_logica.dados(), this);
        m_logica.recarregaPessoas();
    });
    botoes->addStretch();
    // The window is accepted only when the logic raised fechar; a Finalizar that did not get that
    // far leaves the order open on screen.
    btnFinalizar = botao(QStringLiteral("F3 | Finalizar"), "btnFinalizar", [this] {
        m_logica.Finalizar();
        if (m_logica.fechar)
            accept();
    });
    raiz->addLayout(botoes);

    bindKey(Qt::Key_F2, [this] { btnGravar->click(); });
    bindKey(Qt::Key_F3, [this] { if (btnFinalizar->isEnabled()) btnFinalizar->click(); });
    // The registers open from F4 and F5 while their buttons show; F8 and F9 do nothing.
    bindKey(Qt::Key_F4, [this] { if (btnProdutos->isVisible()) btnProdutos->click(); });
    bindKey(Qt::Key_F5, [this] { if (btnPessoas->isVisible()) btnPessoas->click(); });
    bindKey(Qt::Key_F6, [this] { executaHandler([this] { m_logica.AbrirServico(); }); });
    bindKey(Qt::Key_F7, [this] { executaHandler([this] { m_logica.FinalizarServico(); }); });
    bindKey(Qt::Key_F11, [this] { edtCodBarras->setFocus(); });
    bindKey(Qt::Key_Escape, [this] { close(); });
    resize(1000, 700);
    applyState(); // shown before anything is read back
}

// Defined here, where ui::DataSource is a complete type, as the unique_ptr members need it to
// delete their objects.
CadOSForm::~CadOSForm() = default;

// Builds the tabs of the header. A control made by m_campos.linha or memo is tied to the header
// field it names and needs no line of its own in readState or applyState; the attendant and the
// client's name are plain widgets and are handled there one by one.
QWidget *CadOSForm::criaCabecalho()
{
    pgCabecalho = new QTabWidget(this);
    pgCabecalho->setObjectName(QStringLiteral("pgCabecalho"));
    // Created without a parent: addTab hands the page to the tab widget, which then owns it. The
    // same goes for the equipment page and the memos.
    auto *dados = new QWidget;
    auto *f = new QFormLayout(dados);
    auto *linha1 = new QHBoxLayout;
    auto *numero = m_campos.linha(dados, QStringLiteral("CODIGO"), T::Inteiro);
    numero->setReadOnly(true);
    linha1->addWidget(new QLabel(QStringLiteral("Número")));
    linha1->addWidget(numero);
    cbAtendente = new QComboBox(dados);
    cbAtendente->setObjectName(QStringLiteral("cbAtendente"));
    linha1->addWidget(new QLabel(QStringLiteral("Atendente")));
    linha1->addWidget(cbAtendente, 1);
    linha1->addWidget(new QLabel(QStringLiteral("Data Início")));
    linha1->addWidget(m_campos.linha(dados, QStringLiteral("DATA_INICIO"), T::Data));
    linha1->addWidget(new QLabel(QStringLiteral("Hora início")));
    linha1->addWidget(m_campos.linha(dados, QStringLiteral("HORA_INICIO"), T::Hora));
    linha1->addWidget(new QLabel(QStringLiteral("Previsão Entrega")));
    linha1->addWidget(m_campos.linha(dados, QStringLiteral("PREVISAO_ENTREGA"), T::Data));
    f->addRow(linha1);
    auto *linha2 = new QHBoxLayout;
    linha2->addWidget(new QLabel(QStringLiteral("Documento")));
    linha2->addWidget(m_campos.linha(dados, QStringLiteral("DOCUMENTO"), T::Texto, 20));
    linha2->addWidget(new QLabel(QStringLiteral("Fone 1")));
    linha2->addWidget(m_campos.linha(dados, QStringLiteral("FONE1"), T::Texto, 14));
    linha2->addWidget(new QLabel(QStringLiteral("Data Témino")));
    linha2->addWidget(m_campos.linha(dados, QStringLiteral("DATA_TERMINO"), T::Data));
    linha2->addWidget(new QLabel(QStringLiteral("Hora Término")));
    linha2->addWidget(m_campos.linha(dados, QStringLiteral("HORA_TERMINO"), T::Hora));
    f->addRow(linha2);
    edtNome = new QLineEdit(dados);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(50);
    // Lets eventFilter see the focus leave the field, which is when the client found is taken
    // over.
    edtNome->installEventFilter(this);
    f->addRow(QStringLiteral("Cliente | Razão Social ou CNPJ"), edtNome);
    grdClientes = new ui::Grid(dados);
    grdClientes->setObjectName(QStringLiteral("grdClientes"));
    grdClientes->setDatasetModel(new ui::DatasetModel(*m_fonteClientes, grdClientes));
    grdClientes->setColumns({ui::GridColumn(QStringLiteral("RAZAO"), QStringLiteral("Razão Social"), 420),
                             ui::GridColumn(QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 160)});
    grdClientes->setReadOnly(true);
    grdClientes->setMaximumHeight(100);
    // The list of matching clients shows only during a search; typing in edtNome brings it up.
    grdClientes->hide();
    f->addRow(grdClientes);
    // textEdited fires for the user's typing but not for setText, so the name written by
    // applyState starts no search.
    connect(edtNome, &QLineEdit::textEdited, this, [this](const QString &t) {
        executaHandler([this, t] { m_logica.PesquisaCliente(t); });
        // Decided after the search has run, against the vPessoa it leaves: the list is hidden when
        // the typed text equals it and shown otherwise.
        grdClientes->setVisible(t != m_logica.vPessoa);
    });
    connect(grdClientes, &QAbstractItemView::doubleClicked, this, [this] {
        executaHandler([this] { m_logica.aplicaCliente(); });
        grdClientes->hide();
    });
    pgCabecalho->addTab(dados, QStringLiteral("Dados da OS"));

    auto *equipamento = new QWidget;
    auto *fe = new QFormLayout(equipamento);
    fe->addRow(QStringLiteral("Descrição"), m_campos.linha(equipamento, QStringLiteral("DESCRICAO"), T::Texto, 50));
    fe->addRow(QStringLiteral("Marca"), m_campos.linha(equipamento, QStringLiteral("MARCA"), T::Texto, 30));
    fe->addRow(QStringLiteral("Modelo"), m_campos.linha(equipamento, QStringLiteral("MODELO"), T::Texto, 30));
    fe->addRow(QStringLiteral("Número de Série"), m_campos.linha(equipamento, QStringLiteral("NUMERO_SERIE"), T::Texto, 30));
    fe->addRow(QStringLiteral("Ano"), m_campos.linha(equipamento, QStringLiteral("ANO"), T::Inteiro));
    pgCabecalho->addTab(equipamento, QStringLiteral("Equipamento"));
    mmProblema = m_campos.memo(nullptr, QStringLiteral("PROBLEMA"));
    pgCabecalho->addTab(mmProblema, QStringLiteral("Defeito/Problema"));
    pgCabecalho->addTab(m_campos.memo(nullptr, QStringLiteral("OBSERVACOES")), QStringLiteral("Observações"));
    pgCabecalho->setMaximumHeight(230);
    return pgCabecalho;
}

// Builds the middle part: the services and parts tabs, the entry fields for one line, the grid of
// lines and the bar code field. The entry fields are not bound to the query; mostraLinha fills
// them from m_logica.linha and gravaLinha takes them back.
QWidget *CadOSForm::criaLinhas()
{
    auto *painel = new QWidget(this);
    auto *v = new QVBoxLayout(painel);
    auto *topo = new QHBoxLayout;
    abas = new QTabBar(painel);
    abas->setObjectName(QStringLiteral("tabItens"));
    abas->addTab(QStringLiteral("Serviços"));
    abas->addTab(QStringLiteral("Peças"));
    // Connected after the tabs were added, since adding the first one already changes the current
    // index. The flag keeps applyState's own setCurrentIndex from being taken for a click. Index 1
    // is "P", the parts; anything else is "S", the services.
    connect(abas, &QTabBar::currentChanged, this, [this](int i) {
        if (!m_aplicando)
            executaHandler([this, i] { m_logica.mudaAba(i == 1 ? QStringLiteral("P") : QStringLiteral("S")); });
    });
    topo->addWidget(abas);
    topo->addStretch();
    btnAbrirServico = new QPushButton(QStringLiteral("Abrir Serviço"), painel);
    btnAbrirServico->setObjectName(QStringLiteral("btnAbrirServico"));
    btnFinalizarServico = new QPushButton(QStringLiteral("Finalizar Serviço"), painel);
    btnFinalizarServico->setObjectName(QStringLiteral("btnFinalizarServico"));
    connect(btnAbrirServico, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.AbrirServico(); }); });
    connect(btnFinalizarServico, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.FinalizarServico(); }); });
    topo->addWidget(btnAbrirServico);
    topo->addWidget(btnFinalizarServico);
    v->addLayout(topo);

    auto *entrada = new QHBoxLayout;
    // A width above 0 caps the field and gives it no stretch. With 0 the field takes the space
    // left over, as the description does beside fields of 70 and 90.
    const auto edit = [&](const char *nome, const QString &rotulo, int largura) {
        auto *e = new QLineEdit(painel);
        e->setObjectName(QString::fromLatin1(nome));
        if (largura > 0)
            e->setMaximumWidth(largura);
        entrada->addWidget(new QLabel(rotulo, painel));
        entrada->addWidget(e, largura > 0 ? 0 : 1);
        return e;
    };
    edtCodigo = edit("edtCodigo", QStringLiteral("Cód."), 70);
    edtDescricao = edit("edtDescricao", QStringLiteral("Pesquisar por Código ou Descrição"), 0);
    edtQtd = edit("edtQtd", QStringLiteral("Qtd."), 70);
    edtPreco = edit("edtPreco", QStringLiteral("Preço"), 90);
    cbTecnico = new QComboBox(painel);
    cbTecnico->setObjectName(QStringLiteral("cbTecnico"));
    entrada->addWidget(new QLabel(QStringLiteral("Técnico"), painel));
    entrada->addWidget(cbTecnico);
    v->addLayout(entrada);
    // Fires on Enter and on leaving the field. A text that is no number gives 0 and is ignored,
    // and the code already on the line is skipped, so merely passing through the field does not
    // choose the product again.
    connect(edtCodigo, &QLineEdit::editingFinished, this, [this] {
        const int codigo = edtCodigo->text().toInt();
        if (codigo > 0 && codigo != m_logica.linha.produto)
            executaHandler([this, codigo] { m_logica.escolheProduto(codigo); });
    });
    // Reacts to typing only, so a description written by mostraLinha does not filter the products.
    connect(edtDescricao, &QLineEdit::textEdited, this, [this](const QString &t) {
        executaHandler([this, t] { m_logica.filtraProdutos(t); });
    });
    // The price is the last value typed on a line, so Enter there writes the line. Enter-as-tab is
    // switched off for this field so that the key reaches returnPressed.
    connect(edtPreco, &QLineEdit::returnPressed, this, [this] { gravaLinha(); });
    setEnterAsTab(edtPreco, false);

    grdItens = new ui::Grid(painel);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    grdItens->setDatasetModel(new ui::DatasetModel(*m_fonteItens, grdItens));
    grdItens->setColumns({ui::GridColumn(QStringLiteral("FK_PRODUTO"), QStringLiteral("Cód."), 60),
                          ui::GridColumn(QStringLiteral("DISCRIMINACAO"), QStringLiteral("Pesquisar por Código ou Descrição"), 380),
                          ui::GridColumn(QStringLiteral("QTD"), QStringLiteral("Qtd."), 70, false, true, QStringLiteral("#,##0.###")),
                          ui::GridColumn(QStringLiteral("PRECO"), QStringLiteral("Preço"), 90, false, true, QStringLiteral("#,##0.00")),
                          ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, false, true, QStringLiteral("#,##0.00")),
                          ui::GridColumn(QStringLiteral("VIRTUAL_TECNICO"), QStringLiteral("Técnico"), 140),
                          ui::GridColumn(QStringLiteral("DATA_TERMINO"), QStringLiteral("Concluído Em"), 100)});
    grdItens->setReadOnly(true);
    // Needed for the Delete key, which eventFilter handles for this grid.
    grdItens->installEventFilter(this);
    // A double click opens the current line for editing, while a single click, connected below,
    // only has the logic show it.
    connect(grdItens, &QAbstractItemView::doubleClicked, this, [this] {
        executaHandler([this] { m_logica.editaLinha(m_logica.linhaAtual()); });
    });
    connect(grdItens, &QAbstractItemView::clicked, this, [this] { executaHandler([this] { m_logica.mostraLinhaAtual(); }); });
    v->addWidget(grdItens, 1);

    auto *scan = new QGroupBox(QStringLiteral("F11 | Passe o Código de Barras para Adicionar Item"), painel);
    auto *hs = new QHBoxLayout(scan);
    edtCodBarras = new QLineEdit(scan);
    edtCodBarras->setObjectName(QStringLiteral("edtCodBarras"));
    edtCodBarras->setMaxLength(40);
    // The Enter that ends a code has to trigger the reading, not move the focus to the next field.
    setEnterAsTab(edtCodBarras, false);
    connect(edtCodBarras, &QLineEdit::returnPressed, this, [this] {
        const QString t = edtCodBarras->text();
        executaHandler([this, t] {
            if (t.trimmed().isEmpty())
                return;
            // The field is cleared only when the logic took the code. A code it did not take stays
            // visible, so the user can see or correct it.
            if (m_logica.LeCodigoBarras(t))
                edtCodBarras->clear();
        });
    });
    hs->addWidget(edtCodBarras, 1);
    hs->addWidget(new QLabel(QStringLiteral("CTRL + DEL para excluir um item da grade."), scan));
    v->addWidget(scan);
    return painel;
}

// Builds the subtotals, the discounts and the totals. The labels are plain text filled by
// applyState, while the four discount fields are bound to the header through m_campos.
QWidget *CadOSForm::criaTotais()
{
    auto *painel = new QWidget(this);
    auto *h = new QHBoxLayout(painel);
    const auto rotulo = [painel](const char *nome) {
        auto *l = new QLabel(painel);
        l->setObjectName(QString::fromLatin1(nome));
        l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        return l;
    };
    auto *sub = new QGroupBox(QStringLiteral("SubTotal"), painel);
    auto *fs = new QFormLayout(sub);
    // The assignment inside the call keeps the label's pointer for applyState, which writes the
    // amount later.
    fs->addRow(QStringLiteral("Peças"), lblSubPecas = rotulo("lblSubPecas"));
    fs->addRow(QStringLiteral("Serviços"), lblSubServicos = rotulo("lblSubServicos"));
    fs->addRow(QStringLiteral("Geral"), lblSubGeral = rotulo("lblSubGeral"));
    auto *desc = new QGroupBox(QStringLiteral("Descontos"), painel);
    auto *fd = new QFormLayout(desc);
    edtPercPecas = m_campos.linha(desc, QStringLiteral("DESC_PERC_PECAS"), T::Numero);
    edtValorPecas = m_campos.linha(desc, QStringLiteral("VL_DESC_PECAS"), T::Numero);
    edtPercServicos = m_campos.linha(desc, QStringLiteral("DESC_PERC_SERVICOS"), T::Numero);
    edtValorServicos = m_campos.linha(desc, QStringLiteral("VL_DESC_SERVICOS"), T::Numero);
    auto *lp = new QHBoxLayout;
    lp->addWidget(edtPercPecas);
    lp->addWidget(new QLabel(QStringLiteral("%")));
    lp->addWidget(edtValorPecas);
    auto *ls = new QHBoxLayout;
    ls->addWidget(edtPercServicos);
    ls->addWidget(new QLabel(QStringLiteral("%")));
    ls->addWidget(edtValorServicos);
    fd->addRow(QStringLiteral("Peças"), lp);
    fd->addRow(QStringLiteral("Serviços"), ls);
    // Percentage and value describe the same discount, so each pair reports to its own handler and
    // the logic knows which of the two the user has just left.
    for (QLineEdit *e : {edtPercPecas, edtPercServicos})
        connect(e, &QLineEdit::editingFinished, this, [this] { executaHandler([this] { m_logica.saiPercentual(); }); });
    for (QLineEdit *e : {edtValorPecas, edtValorServicos})
        connect(e, &QLineEdit::editingFinished, this, [this] { executaHandler([this] { m_logica.saiValor(); }); });
    auto *tot = new QGroupBox(QStringLiteral("Total"), painel);
    auto *ft = new QFormLayout(tot);
    ft->addRow(QStringLiteral("Peças"), lblTotPecas = rotulo("lblTotPecas"));
    ft->addRow(QStringLiteral("Serviços"), lblTotServicos = rotulo("lblTotServicos"));
    ft->addRow(QStringLiteral("Geral"), lblTotGeral = rotulo("lblTotGeral"));
    lblSituacao = rotulo("lblSituacao");
    h->addWidget(sub);
    h->addWidget(desc);
    h->addWidget(tot);
    h->addWidget(lblSituacao);
    // applyState finds this panel by its object name, as no member keeps it. The name must be the
    // same in both places, or the lookup there yields null.
    painel->setObjectName(QStringLiteral("pnlTotais"));
    return painel;
}

// Moves the entry fields into the logic's current line and asks it to write that line. Enter in
// the price field calls it.
void CadOSForm::gravaLinha()
{
    executaHandler([this] {
        // A line with no code, product or description has not been started yet. It is begun before
        // the fields are copied, so that nothing novaLinha sets can replace what the user typed.
        if (m_logica.linha.codigo == 0 && m_logica.linha.produto == 0 && m_logica.linha.discriminacao.isEmpty())
            m_logica.novaLinha();
        m_logica.linha.qtd = sale::TItensVenda::numero(edtQtd->text(), Currency::fromUnits(1));
        m_logica.linha.preco = sale::TItensVenda::numero(edtPreco->text(), m_logica.linha.preco);
        // The empty item carries 0, so a line without a technician is written with 0.
        m_logica.linha.funcionario = cbTecnico->currentData().toInt();
        // After a successful write the focus returns to the description for the next line;
        // otherwise it stays where it is, on the values to correct.
        if (m_logica.GravaLinha())
            edtDescricao->setFocus();
    });
}

// Copies the controls into the logic. Nothing is read while applyState is writing, because some
// controls would still hold the previous values.
void CadOSForm::readState()
{
    if (m_aplicando)
        return;
    m_campos.le();
    // An unfilled combo also answers 0 here. That is why applyState has to run before the first
    // read: an order whose attendant is 7 would otherwise be changed to 0.
    const int atendente = cbAtendente->currentData().toInt();
    // The field is altered only when the choice differs, so reading back an untouched combo
    // changes nothing.
    if (atendente != m_logica.valor(QStringLiteral("FK_ATENDENDE")).toInt())
        m_logica.altera(QStringLiteral("FK_ATENDENDE"), atendente);
}

// Shows the logic's current line in the entry fields. A product code of 0 is shown as an empty
// field.
void CadOSForm::mostraLinha()
{
    const orders::LinhaOS &l = m_logica.linha;
    // What the user is typing stays as typed.
    const auto mostra = [](QLineEdit *e, const QString &t) {
        if (!e->hasFocus())
            e->setText(t);
    };
    mostra(edtCodigo, l.produto > 0 ? QString::number(l.produto) : QString());
    mostra(edtDescricao, l.discriminacao);
    mostra(edtQtd, base::formatFloat(QStringLiteral("0.###"), l.qtd));
    mostra(edtPreco, base::formatFloat(QStringLiteral("0.00"), l.preco));
    // findData answers -1 for a technician who is not in the list; the maximum turns that into
    // index 0, the empty item.
    cbTecnico->setCurrentIndex(qMax(0, cbTecnico->findData(l.funcionario)));
}

void CadOSForm::applyState()
{
    m_aplicando = true;
    const auto m = [this](const char *c) { return m_logica.moedaDe(QString::fromLatin1(c)); };
    // The combo is refilled only when its count does not fit the query: with 3 records and 4 items
    // it is left alone. A new combo has 0 items and even an empty query calls for 1, so the first
    // pass with an active query fills it.
    if (cbAtendente->count() != m_logica.qryAtendentes.recordCount() + 1 && m_logica.qryAtendentes.active())
        enche(cbAtendente, m_logica.qryAtendentes);
    if (cbTecnico->count() != m_logica.qryTecnicos.recordCount() + 1 && m_logica.qryTecnicos.active())
        enche(cbTecnico, m_logica.qryTecnicos);
    // Has to come after the refill, which clears the selection. A code not found falls back to the
    // empty item.
    cbAtendente->setCurrentIndex(qMax(0, cbAtendente->findData(m_logica.valor(QStringLiteral("FK_ATENDENDE")).toInt())));
    m_campos.mostra();
    // The name is left alone while the user is typing a search in it.
    if (!edtNome->hasFocus())
        edtNome->setText(m_logica.valor(QStringLiteral("NOME")).toString());
    abas->setCurrentIndex(m_logica.aba == QLatin1String("P") ? 1 : 0);
    // Column 6, counted from 0, is DATA_TERMINO, the completion date, which is shown for services
    // only. The index must follow any change in the order of the columns set in criaLinhas.
    grdItens->setColumnHidden(6, m_logica.aba == QLatin1String("P"));
    mostraLinha();
    lblSubPecas->setText(dinheiro(m("SUBTOTAL_PECAS")));
    lblSubServicos->setText(dinheiro(m("SUBTOTAL_SERVICOS")));
    lblSubGeral->setText(dinheiro(m("SUBTOTAL")));
    lblTotPecas->setText(dinheiro(m("TOTAL_PRODUTOS")));
    lblTotServicos->setText(dinheiro(m("TOTAL_SERVICOS")));
    lblTotGeral->setText(dinheiro(m("TOTAL_GERAL")));
    lblSituacao->setText(m_logica.situacaoTexto());
    btnFinalizar->setEnabled(m_logica.btnFinalizarHabilitado);
    btnSair->setEnabled(m_logica.btnSairHabilitado);
    btnProdutos->setVisible(m_logica.btnProdutosVisivel());
    btnPessoas->setVisible(m_logica.btnPessoasVisivel());
    findChild<QWidget *>(QStringLiteral("pnlTotais"))->setEnabled(m_logica.pnlTotaisHabilitado);
    m_campos.habilita(m_logica.paginasHabilitadas);
    edtNome->setReadOnly(!m_logica.paginasHabilitadas);
    cbAtendente->setEnabled(m_logica.paginasHabilitadas);
    // Both flags must be set: the first covers the whole service area, the bar code field
    // included, and the second the single button.
    btnAbrirServico->setEnabled(m_logica.pnlServicoHabilitado && m_logica.btnAbrirServicoHabilitado);
    btnFinalizarServico->setEnabled(m_logica.pnlServicoHabilitado && m_logica.btnFinalizarServicoHabilitado);
    edtCodBarras->setEnabled(m_logica.pnlServicoHabilitado);
    m_aplicando = false;
}

// Watches two widgets: the lines grid for Delete and the name field for the loss of focus. Only
// the Delete handled here is swallowed; other events go on to the base form.
bool CadOSForm::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // A line is deleted only from the grid: Del in a text field edits the text.
        if (obj == grdItens && k->key() == Qt::Key_Delete) {
            executaHandler([this] { m_logica.ExcluiItem(); });
            return true;
        }
    }
    // Leaving the name field while the list is open takes over the client the logic has current,
    // then hides the list. With the list hidden there was no search to conclude, so nothing is
    // applied. The event still goes on, as the line edit needs its own focus handling.
    if (obj == edtNome && event->type() == QEvent::FocusOut && !m_aplicando && grdClientes->isVisible()) {
        executaHandler([this] { m_logica.aplicaCliente(); });
        grdClientes->hide();
    }
    return ui::Form::eventFilter(obj, event);
}

} // namespace ordersui
