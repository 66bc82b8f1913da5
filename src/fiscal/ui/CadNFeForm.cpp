// The NF-e editor's window: each control writes its header column into the logic, each button
// calls one logic method and the grids are reopened from the database afterwards.
#include "fiscal/ui/CadNFeForm.h"
#include "fiscal/ui/ImportarNFeForm.h"

#include "fiscal/CadNFe.h"
#include "fiscal/CadNFeTransmissao.h"
#include "fiscal/ui/Status.h"
#include "fiscal/ui/ConsCliForNFeForm.h"

#include "core/Dados.h"
#include "core/DmForte.h"
#include "registry/CadProduto.h"
#include "registry/Transportadora.h"
#include "registry/ui/CadPessoaForm.h"
#include "registry/ui/CadProdutoForm.h"
#include "registry/ui/TransportadoraForm.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Visual.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ValidadorNumero.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QIntValidator>
#include <QScopedValueRollback>
#include <QTimer>
#include <QFrame>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace fiscalui {

namespace {

// The note's items as the two grids show them: a typed cell goes through the editor's rules
// (the item save rule with its stock move), never straight into NFE_DETALHE.
class ItensEditaveis : public db::Query {
public:
    using db::Query::Query;
    // Receives the item's CODIGO and only the changed columns. Until the window sets it, a posted
    // edit goes nowhere, so it must be assigned before the grid can be edited.
    std::function<void(int codigo, const QVariantMap &valores)> grava;

protected:
    // Replaces the dataset's own write: it compares the edited fields with the row as read and
    // hands the differences to grava, without touching the table itself. If QTD of item 57 goes
    // from 2 to 3, grava receives 57 and a map holding just QTD = 3.
    void doPost(bool inserting, const db::Row *old, db::Row &) override
    {
        if (inserting || !old)
            throw base::Error(u"Inclua o item pelo código do produto e \"Incluir Item\"."_s);
        // The typed values as the fields give them, against the row as it was read.
        const int linha = recNo() - 1;
        // Keys are upper-cased because the kDigitaveis lists that filter them later are in upper
        // case. Calculated fields are left out, as they are derived and not typed.
        QVariantMap mudou;
        for (int i = 0; i < fieldCount(); ++i)
            if (!field(i).calculated() && field(i).value() != value(linha, i))
                mudou.insert(field(i).fieldName().toUpper(), field(i).value());
        if (!mudou.isEmpty() && grava)
            grava(value(linha, fieldIndex(u"CODIGO"_s)).toInt(), mudou);
    }
    void doDelete(const db::Row &) override { throw base::Error(u"Exclua o item com [CTRL + Delete]."_s); }
};

// The columns each grid lets the user type (the rest are read-only).
const QStringList kDigitaveisItens = {u"ID_PRODUTO"_s, u"CFOP"_s, u"CST"_s, u"CSOSN"_s, u"PRECO"_s, u"QTD"_s, u"NPEDIDO"_s};
// Besides making cells editable in coluna, these lists decide which changed values reach
// EditaItem; a column missing from both is read-only on either grid and is discarded if it
// changes.
const QStringList kDigitaveisImpostos = {u"DESCRICAO_COMPLEMENTAR"_s, u"SEGURO"_s, u"FRETE"_s, u"OUTROS"_s, u"DESCONTO"_s,
                                         u"ALIQ_IPI"_s, u"VALOR_IPI"_s, u"BASE_ICMS"_s, u"ALIQ_ICMS"_s, u"VALOR_ICMS"_s,
                                         u"ALIQ_PIS_ICMS"_s, u"VALOR_PIS_ICMS"_s, u"ALIQ_COFINS_ICMS"_s,
                                         u"VALOR_COFINS_ICMS"_s, u"MOTDESICMS"_s, u"BASE_DESONERACAO"_s, u"ALIQ_DESONERACAO"_s};

// Money and rates with two decimals; quantities, codes and texts as they are.
const QStringList kDuasCasas = {u"PRECO"_s, u"TOTAL"_s, u"SEGURO"_s, u"FRETE"_s, u"OUTROS"_s, u"DESCONTO"_s, u"ALIQ_IPI"_s,
                                u"VALOR_IPI"_s, u"BASE_ICMS"_s, u"ALIQ_ICMS"_s, u"VALOR_ICMS"_s, u"ALIQ_PIS_ICMS"_s,
                                u"VALOR_PIS_ICMS"_s, u"ALIQ_COFINS_ICMS"_s, u"VALOR_COFINS_ICMS"_s, u"BASE_DESONERACAO"_s,
                                u"ALIQ_DESONERACAO"_s, u"VICMSDESON"_s};

// Derives read-only state and format from the column name, so both grids treat a column alike: QTD
// is editable and shown as it is, PRECO is editable with two decimals, TOTAL is read-only with two
// decimals.
ui::GridColumn coluna(const QString &campo, const QString &titulo, int largura)
{
    const bool digitavel = kDigitaveisItens.contains(campo) || kDigitaveisImpostos.contains(campo);
    return ui::GridColumn(campo, titulo, largura, false, !digitavel, kDuasCasas.contains(campo) ? u"#,##0.00"_s : QString());
}

// The module's slips when the program made it, otherwise one of the window's own.
core::TdmForte &moduloBoleto(std::unique_ptr<core::TdmForte> &proprio)
{
    // The shared module wins whenever it exists. The fallback is made on first use and kept in the
    // caller's pointer, so later slips reuse it and it lives as long as its owner.
    if (core::dmForte)
        return *core::dmForte;
    if (!proprio)
        proprio = std::make_unique<core::TdmForte>();
    return *proprio;
}

} // namespace

// Builds the window in dependency order: datasets and their hooks, data sources, grids and pages,
// then the lists and the first refresh. m_itens refers to the object m_itensEditaveis owns, while
// the instalments belong to the logic. The footer sets number rules on fields made by the header
// and by this constructor, so those must be built before it.
CadNFeForm::CadNFeForm(core::TDados &dados, fiscal::TfrmCadNFe &logica, QWidget *parent)
    : ui::Form(parent), m_dados(dados), m_logica(logica), m_itensEditaveis(std::make_unique<ItensEditaveis>(dados.Conexao)),
      m_itens(*m_itensEditaveis), m_parcelas(logica.qryParcelas())
{
    setObjectName(u"frmCadNFe"_s);
    m_transmissao = std::make_unique<fiscal::TransmissaoNFe>(dados);
    m_transmissao->Modulo().CriarJanelaStatus = [this] { return std::make_unique<TfrmStatus>(this); };
    setWindowTitle(m_logica.Titulo());
    // The cast holds because m_itens was created as ItensEditaveis in the initialiser list. An
    // error thrown by EditaItem passes out through doPost to whoever posted the row, and the
    // refresh below is then not scheduled.
    static_cast<ItensEditaveis &>(m_itens).grava = [this](int codigo, const QVariantMap &valores) {
        QVariantMap digitados;
        for (auto it = valores.begin(); it != valores.end(); ++it)
            if (kDigitaveisItens.contains(it.key()) || kDigitaveisImpostos.contains(it.key()))
                digitados.insert(it.key(), it.value());
        if (digitados.isEmpty())
            return;
        m_logica.EditaItem(codigo, digitados);
        if (digitados.contains(u"CFOP"_s) && fiscal::TfrmCadNFe::CfopCombustivel(digitados.value(u"CFOP"_s).toString())) {
            // The item's code is remembered because the user may select another row before
            // pressing OK; okCombustivel stores the fuel data under this code.
            m_itemCombustivel = codigo;
            edtCodAnp->clear();
            edtDescAnp->clear();
            pnlCombustivel->show();
            edtCodAnp->setFocus();
        }
        // The rules changed more than the typed cell: shown once the cell's editor is closed.
        QTimer::singleShot(0, this, [this] { atualiza(); });
    };
    // Instalments typed in their grid are stored by the logic's rules; the window then shows
    // the new sums.
    m_parcelas.afterPost = [this, grava = m_parcelas.afterPost](db::Dataset &d) {
        // The logic's own handler, captured before being replaced, has to run first: it stores the
        // instalment, and the refresh then shows the stored sums. The zero timer waits until the
        // post has finished, because atualiza reopens the grids.
        grava(d);
        QTimer::singleShot(0, this, [this] { atualiza(); });
    };
    // The item source feeds two models, one for "Itens" and one for "Impostos", so both grids show
    // the same dataset. The sources must exist before montaImpostos and montaPagamento, which
    // build models on them.
    m_fonteItens = std::make_unique<ui::DataSource>(m_itens);
    m_fonteParcelas = std::make_unique<ui::DataSource>(m_parcelas);

    gridItens = new ui::Grid(this);
    auto *modeloItens = new ui::DatasetModel(*m_fonteItens, this);
    modeloItens->setReadOnly(false); // cells go through the item rules (ItensEditaveis)
    gridItens->setDatasetModel(modeloItens);
    gridItens->setToolTip(u"Dê Duplo Click para Alterar os Dados Produto"_s);
    connect(gridItens, &QAbstractItemView::doubleClicked, this, [this] { editaProduto(); });
    edtProduto = new QLineEdit(this);
    edtProduto->setPlaceholderText(u"Cód. Produto"_s);
    edtQtd = new QLineEdit(u"1"_s, this);
    btnIncluir = new QPushButton(u"Incluir Item"_s, this);
    connect(btnIncluir, &QPushButton::clicked, this, [this] { incluiItem(); });
    auto *itens = new QWidget(this);
    auto *li = new QVBoxLayout(itens);
    auto *novo = new QHBoxLayout;
    novo->addWidget(new QLabel(u"Produto"_s, itens));
    novo->addWidget(edtProduto);
    novo->addWidget(new QLabel(u"Qtd."_s, itens));
    novo->addWidget(edtQtd);
    novo->addWidget(btnIncluir);
    novo->addStretch(1);
    li->addLayout(novo);
    li->addWidget(gridItens, 1);
    li->addWidget(new QLabel(u"     Clique nas teclas [CTRL + Delete] para excluir ITEM"_s, itens));

    pgCentro = new QTabWidget(this);
    pgCentro->addTab(itens, u"Itens"_s);
    pgCentro->addTab(montaImpostos(), u"Impostos  / Outros"_s);
    pgCentro->addTab(montaPagamento(), u"Pagamento"_s);

    lblSubtotal = new QLabel(this);
    lblTotal = new QLabel(this);
    auto *totais = new QHBoxLayout;
    totais->addStretch(1);
    totais->addWidget(lblSubtotal);
    totais->addSpacing(24);
    totais->addWidget(lblTotal);

    // The note scrolls where the screen is narrower than its header (a 1024-pixel screen); its
    // totals and the buttons below it stay in sight.
    auto *nota = new QWidget;
    auto *corpo = new QVBoxLayout(nota);
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->addWidget(montaCabecalho());
    corpo->addWidget(pgCentro, 1);
    corpo->addWidget(montaCombustivel());
    corpo->addWidget(montaRodape());
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(ui::comRolagem(nota, this), 1);
    raiz->addLayout(totais);
    raiz->addWidget(montaBotoes());
    resize(1200, 700);
    // With the CFOP taken from the products the list alone shows the header's CFOP.
    edtCfop->setVisible(m_logica.contexto().PUXA_CFOP_PRODUTO != u"S");
    // The lists are filled before the refresh, because atualiza selects entries by searching the
    // lists' data for the header's codes.
    carregaListas();
    atualiza();
    // Run last, when the controls exist and hold the note's data, so an extension can add to the
    // finished layout.
    extensoes().aplica(*this, *corpo);
}

// One registry for the program's windows of this kind, created on first use. That lets other units
// register extensions during start-up without depending on the order in which static objects are
// initialised.
ui::Extensoes<CadNFeForm &, QVBoxLayout &> &CadNFeForm::extensoes()
{
    static ui::Extensoes<CadNFeForm &, QVBoxLayout &> e;
    return e;
}

// Hidden while the grids' sources still live: hiding later, in the dialog's own destructor, makes
// the grids read headers from sources already gone.
CadNFeForm::~CadNFeForm() { hide(); }

QWidget *CadNFeForm::montaCabecalho()
{
    auto *painel = new QWidget(this);
    pnlCabecalho = painel;
    auto *g = new QGridLayout(painel);
    edtNumero = new QLineEdit(painel);
    edtNumero->setMaximumWidth(110);
    lblEmpresa = new QLabel(painel);
    edtCliente = new QLineEdit(painel);
    edtCliente->setMaximumWidth(70);
    cbCliente = new QComboBox(painel);
    cbCliente->setMinimumWidth(320);
    btnBuscaCliente = new QPushButton(u"..."_s, painel);
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this] { buscaCliente(); });
    // Leaving the box without a new code does nothing, so the recipient rules are not run again
    // for no reason. The header's code is the reference: with 12 stored, typing 12 is ignored and
    // 15 calls escolheCliente.
    connect(edtCliente, &QLineEdit::editingFinished, this, [this] {
        if (!m_mostrando && edtCliente->text().toInt() != m_logica.cabecalho.value(u"ID_CLIENTE"_s).toInt())
            escolheCliente();
    });
    // activated comes only from the user's choice, unlike currentIndexChanged, so the selections
    // made by atualiza do not come back here. The code is copied to the box first because
    // leCabecalho reads the box, not the list.
    connect(cbCliente, &QComboBox::activated, this, [this] {
        edtCliente->setText(cbCliente->currentData().toString());
        escolheCliente();
    });
    lblCliente = new QLabel(painel);
    lblCliente->hide(); // the list shows the recipient's name
    lblUf = new QLabel(painel);
    lblCnpj = new QLabel(painel);
    edtCfop = new QLineEdit(painel);
    edtCfop->setMaximumWidth(60);
    cbCfop = new QComboBox(painel);
    cbCfop->setMinimumWidth(260);
    connect(cbCfop, &QComboBox::activated, this, [this] {
        edtCfop->setText(cbCfop->currentData().toString());
        escolheCfop();
    });
    // The guard keeps a focus change caused by a refresh from reading half-updated controls into
    // the header.
    connect(edtCfop, &QLineEdit::editingFinished, this, [this] {
        if (!m_mostrando)
            escolheCfop();
    });
    edtNPedido = new QLineEdit(painel);
    edtNPedido->setMaxLength(15);
    edtDataEmissao = new QDateEdit(painel);
    edtDataSaida = new QDateEdit(painel);
    for (QDateEdit *d : {edtDataEmissao, edtDataSaida}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"dd/MM/yyyy"_s);
    }
    // For this list the position is what gets stored, so the order must stay: "DEVOLUÇÃO" is at
    // index 3 and is saved as "3". The two payment lists below, and the card integration and card
    // brand lists in montaPagamento, depend on their order in the same way.
    cbFinalidade = new QComboBox(painel);
    cbFinalidade->addItems({u"NORMAL"_s, u"COMPLEMENTAR"_s, u"AJUSTE"_s, u"DEVOLUÇÃO"_s});
    // Index 0 is saved as "E" and index 1 as "S"; leCabecalho and atualiza both rely on this
    // order.
    cbMovimento = new QComboBox(painel);
    cbMovimento->addItems({u"ENTRADA"_s, u"SAÍDA"_s});
    cbIndPag = new QComboBox(painel);
    cbIndPag->addItems({u"À VISTA"_s, u"À PRAZO"_s, u"OUTRAS"_s, u"NENHUM"_s});
    cbTpPag = new QComboBox(painel);
    cbTpPag->addItems({u"DINHEIRO"_s, u"CHEQUE"_s, u"CARTÃO CREDITO"_s, u"CARTÃO DEBITO"_s, u"CREDITO LOJA"_s,
                       u"VALE ALIMENTAÇÃO"_s, u"VALE REFEIÇÃO"_s, u"VALE PRESENTE"_s, u"VALE COMBUSTÍVEL"_s,
                       u"DUPLICATA MERCANTIL"_s, u"BOLETO BANCÁRIO"_s, u"DEPOSITO BANCÁRIO"_s, u"PIX"_s,
                       u"TRANSF. BANCÁRIO"_s, u"PROGRAMA FIDELIDADE"_s, u"SEM PAGAMENTO"_s, u"REGIME ESPECIAL"_s,
                       u"OUTRO"_s});
    chkConsumidor = new QCheckBox(u"Cliente é Consumidor Final"_s, painel);
    const auto rotulo = [painel](const char *t) { return new QLabel(QString::fromUtf8(t), painel); };
    g->addWidget(rotulo("Nº Nota"), 0, 0);
    g->addWidget(edtNumero, 1, 0);
    g->addWidget(rotulo("Empresa"), 0, 1);
    g->addWidget(lblEmpresa, 1, 1);
    g->addWidget(rotulo("Cliente/Fornecedor"), 0, 2);
    auto *cli = new QHBoxLayout;
    cli->addWidget(edtCliente);
    cli->addWidget(cbCliente, 1);
    cli->addWidget(btnBuscaCliente);
    cli->addWidget(lblCliente);
    g->addLayout(cli, 1, 2);
    g->addWidget(rotulo("UF"), 0, 3);
    g->addWidget(lblUf, 1, 3);
    g->addWidget(rotulo("CNPJ"), 0, 4);
    g->addWidget(lblCnpj, 1, 4);
    g->addWidget(rotulo("Natureza da Operação"), 2, 0, 1, 2);
    auto *nat = new QHBoxLayout;
    nat->addWidget(edtCfop);
    nat->addWidget(cbCfop, 1);
    g->addLayout(nat, 3, 0, 1, 2);
    g->addWidget(rotulo("Nº Pedido"), 2, 2);
    g->addWidget(edtNPedido, 3, 2);
    g->addWidget(rotulo("Data Emissão"), 2, 3);
    g->addWidget(edtDataEmissao, 3, 3);
    g->addWidget(rotulo("Data Saída"), 2, 4);
    g->addWidget(edtDataSaida, 3, 4);
    g->addWidget(rotulo("Finalidade"), 4, 0);
    g->addWidget(cbFinalidade, 5, 0);
    g->addWidget(rotulo("Movimento"), 4, 1);
    g->addWidget(cbMovimento, 5, 1);
    g->addWidget(rotulo("Forma de Pgto"), 4, 2);
    auto *pg = new QHBoxLayout;
    pg->addWidget(cbIndPag);
    pg->addWidget(rotulo("Meio de Pgto"));
    pg->addWidget(cbTpPag, 1);
    g->addLayout(pg, 5, 2);
    g->addWidget(chkConsumidor, 5, 3, 1, 2);
    g->setColumnStretch(2, 1);
    return painel;
}

// Shows the items dataset through a second model, so a tax typed here takes the same path as a
// cell on the "Itens" tab: doPost, grava, EditaItem. Its columns are set once, whereas atualiza
// sets the item grid's again on each refresh because CST or CSOSN can take turns there.
QWidget *CadNFeForm::montaImpostos()
{
    auto *aba = new QWidget(this);
    auto *l = new QVBoxLayout(aba);
    gridImpostos = new ui::Grid(aba);
    auto *modeloImpostos = new ui::DatasetModel(*m_fonteItens, this);
    modeloImpostos->setReadOnly(false);
    gridImpostos->setDatasetModel(modeloImpostos);
    gridImpostos->setColumns({coluna(u"ID_PRODUTO"_s, u"Cod."_s, 55), coluna(u"DESCRICAO_COMPLEMENTAR"_s, u"Informações Adicionais do Produto"_s, 220),
                              coluna(u"TOTAL"_s, u"Total"_s, 75), coluna(u"SEGURO"_s, u"Seguro"_s, 60),
                              coluna(u"FRETE"_s, u"Frete"_s, 60), coluna(u"OUTROS"_s, u"Outros"_s, 60),
                              coluna(u"DESCONTO"_s, u"Desconto"_s, 65), coluna(u"ALIQ_IPI"_s, u"Aliq.IPI"_s, 60),
                              coluna(u"VALOR_IPI"_s, u"Valor IPI"_s, 65), coluna(u"BASE_ICMS"_s, u"Base ICMS"_s, 70),
                              coluna(u"ALIQ_ICMS"_s, u"Aliq.ICMS"_s, 65), coluna(u"VALOR_ICMS"_s, u"Valor ICMS"_s, 70),
                              coluna(u"ALIQ_PIS_ICMS"_s, u"Aliq.PIS"_s, 60), coluna(u"VALOR_PIS_ICMS"_s, u"Valor PIS"_s, 65),
                              coluna(u"ALIQ_COFINS_ICMS"_s, u"Aliq.COF"_s, 60), coluna(u"VALOR_COFINS_ICMS"_s, u"Valor COFINS"_s, 75),
                              coluna(u"MOTDESICMS"_s, u"Motivo da Desoneração"_s, 70), coluna(u"BASE_DESONERACAO"_s, u"Base Deson"_s, 70),
                              coluna(u"ALIQ_DESONERACAO"_s, u"Desc. Deson"_s, 70), coluna(u"VICMSDESON"_s, u"Valor Deson"_s, 70)});
    l->addWidget(gridImpostos);
    return aba;
}

QWidget *CadNFeForm::montaPagamento()
{
    auto *pagamento = new QWidget(this);
    gridParcelas = new ui::Grid(pagamento);
    auto *modeloParcelas = new ui::DatasetModel(*m_fonteParcelas, this);
    modeloParcelas->setReadOnly(false);
    gridParcelas->setDatasetModel(modeloParcelas);
    gridParcelas->setColumns({ui::GridColumn(u"NUMERO"_s, u"Número"_s, 70), ui::GridColumn(u"DATA_VENCIMENTO"_s, u"Vencimento"_s, 110),
                              ui::GridColumn(u"VALOR"_s, u"Valor"_s, 100, false, false, u"#,##0.00"_s),
                              ui::GridColumn(u"BOLETO"_s, u"Boleto"_s, 60, false, true)});
    mnuParcelas = new QMenu(gridParcelas);
    acGerarBoleto = mnuParcelas->addAction(u"Gerar Boleto"_s, this, [this] { boletoDaParcela(false); });
    acImprimirBoleto = mnuParcelas->addAction(u"Imprimir Boleto"_s, this, [this] { boletoDaParcela(true); });
    gridParcelas->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area this position is already relative to the viewport, so the viewport has to
    // do the mapping; mapping from the grid would shift the menu by the headers.
    connect(gridParcelas, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { mnuParcelas->popup(gridParcelas->viewport()->mapToGlobal(p)); });
    edtParcelas = new QLineEdit(u"1"_s, pagamento);
    // Limits typing to whole numbers up to 999. A blank box can still be read when "Gerar" is
    // pressed, and toInt then passes 0 to GerarParcelas.
    edtParcelas->setValidator(new QIntValidator(0, 999, edtParcelas));
    btnGerar = new QPushButton(u"Gerar"_s, pagamento);
    connect(btnGerar, &QPushButton::clicked, this, [this] { gerar(); });
    btnGerarBoletos = new QPushButton(u"Gerar Boletos"_s, pagamento);
    connect(btnGerarBoletos, &QPushButton::clicked, this, [this] { gerarBoletos(); });
    lblTotalNota = new QLabel(pagamento);
    lblSomaParcelas = new QLabel(pagamento);

    grpCartao = new QGroupBox(u"Cartão de Crédito"_s, pagamento);
    auto *fc = new QFormLayout(grpCartao);
    cbTpIntegra = new QComboBox(grpCartao);
    cbTpIntegra->addItems({u"Pagamento integrado com o sistema de automação da empresa "_s,
                           u"Pagamento não integrado com o sistema de automação da empresa"_s});
    edtCnpjCartao = new QLineEdit(grpCartao);
    edtCnpjCartao->setMaxLength(20);
    cbBandeira = new QComboBox(grpCartao);
    cbBandeira->addItems({u"Visa"_s, u"Mastercard"_s, u"American Express"_s, u"Sorocred"_s, u"Diners Club"_s, u"Elo"_s,
                          u"Hipercard"_s, u"Aura"_s, u"Cabal"_s, u"Outros"_s});
    edtAutorizacao = new QLineEdit(grpCartao);
    edtAutorizacao->setMaxLength(50);
    fc->addRow(u"Tipo de Integração para pagamento"_s, cbTpIntegra);
    fc->addRow(u"CNPJ da Credenciadora de cartão"_s, edtCnpjCartao);
    fc->addRow(u"Bandeira da operadora de cartão"_s, cbBandeira);
    fc->addRow(u"Número de Autorização"_s, edtAutorizacao);

    auto *lp = new QGridLayout(pagamento);
    auto *parc = new QHBoxLayout;
    parc->addWidget(new QLabel(u"Parcelas"_s, pagamento));
    parc->addWidget(edtParcelas);
    parc->addWidget(btnGerar);
    parc->addWidget(btnGerarBoletos);
    parc->addStretch(1);
    lp->addLayout(parc, 0, 0);
    lp->addWidget(gridParcelas, 1, 0);
    auto *somas = new QHBoxLayout;
    somas->addWidget(lblTotalNota);
    somas->addStretch(1);
    somas->addWidget(lblSomaParcelas);
    lp->addLayout(somas, 2, 0);
    lp->addWidget(grpCartao, 0, 1, 3, 1);
    lp->setColumnStretch(0, 1);
    return pagamento;
}

QWidget *CadNFeForm::montaTotais()
{
    auto *aba = new QWidget(this);
    auto *g = new QGridLayout(aba);
    lblTotais = new QLabel(aba);
    lblTotais->setTextInteractionFlags(Qt::TextSelectableByMouse);
    edtFrete = new QLineEdit(aba);
    edtSeguro = new QLineEdit(aba);
    edtOutras = new QLineEdit(aba);
    edtDesconto = new QLineEdit(aba);
    int col = 0;
    for (auto [rotulo, e] : {std::pair{"Frete", edtFrete}, {"Seguro", edtSeguro}, {"Outras", edtOutras}, {"Desconto", edtDesconto}}) {
        e->setMaximumWidth(90);
        e->setAlignment(Qt::AlignRight);
        g->addWidget(new QLabel(QString::fromUtf8(rotulo), aba), 0, col);
        g->addWidget(e, 1, col++);
    }
    // After the loop col is 4, the first free column: the sums span all five, and the stretch goes
    // to the empty one so the four cost boxes stay together at the left.
    g->addWidget(lblTotais, 2, 0, 1, col + 1);
    g->setColumnStretch(col, 1);
    return aba;
}

QWidget *CadNFeForm::montaBotoes()
{
    auto *barra = new QWidget(this);
    auto *h = new QHBoxLayout(barra);
    btnGravar = new QPushButton(u"F2 | Gravar"_s, barra);
    btnTransmitir = new QPushButton(u"F3 | Transmitir"_s, barra);
    btnImprimir = new QPushButton(u"F4 | Imprimir"_s, barra);
    btnImportar = new QPushButton(u"F6 | Importar"_s, barra);
    btnProdutos = new QPushButton(u"F8 | Produtos"_s, barra);
    btnPessoas = new QPushButton(u"F9 | Pessoas"_s, barra);
    btnTransp = new QPushButton(u"F10 | Transp."_s, barra);
    btnSair = new QPushButton(u"ESC | Sair"_s, barra);
    btnTransmitir->setEnabled(false);
    btnImprimir->setEnabled(false);
    btnImportar->setEnabled(false);
    connect(btnImportar, &QPushButton::clicked, this, [this] { importar(); });
    connect(btnTransmitir, &QPushButton::clicked, this, [this] { transmitir(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { imprimir(); });
    // Visibility carries the user's permission, and formKeyDown tests it too, so hiding a button
    // also shuts off its F8 or F9 key.
    btnProdutos->setVisible(m_dados.vLiberaProduto);
    btnPessoas->setVisible(m_dados.vLiberaPessoa);
    connect(btnGravar, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btnProdutos, &QPushButton::clicked, this, [this] { novoProduto(); });
    connect(btnPessoas, &QPushButton::clicked, this, [this] { novaPessoa(); });
    connect(btnTransp, &QPushButton::clicked, this, [this] { novaTransportadora(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { reject(); });
    for (QPushButton *b : {btnGravar, btnTransmitir, btnImprimir, btnImportar, btnProdutos, btnPessoas, btnTransp, btnSair})
        h->addWidget(b);
    return barra;
}

QWidget *CadNFeForm::montaRodape()
{
    pgRodape = new QTabWidget(this);
    // Must come first, since it creates the four cost boxes that the numeric rules further down
    // are applied to.
    pgRodape->addTab(montaTotais(), u"Totais"_s);
    const auto campo = [](QWidget *pai, int maximo) {
        auto *e = new QLineEdit(pai);
        if (maximo > 0)
            e->setMaxLength(maximo);
        return e;
    };
    auto *volumes = new QWidget(pgRodape);
    auto *fv = new QHBoxLayout(volumes);
    edtEspecie = campo(volumes, 60);
    edtMarca = campo(volumes, 60);
    edtQVol = campo(volumes, 9);
    edtPesoL = campo(volumes, 15);
    edtPesoB = campo(volumes, 15);
    for (auto [rotulo, e] : {std::pair{"Espécie", edtEspecie}, {"Marca", edtMarca}, {"Quantidade", edtQVol},
                             {"Peso Líquido", edtPesoL}, {"Peso Bruto", edtPesoB}}) {
        fv->addWidget(new QLabel(QString::fromUtf8(rotulo), volumes));
        fv->addWidget(e);
    }
    pgRodape->addTab(volumes, u"Volumes"_s);
    edtObsFisco = campo(pgRodape, 0);
    pgRodape->addTab(edtObsFisco, u"Informações do Fisco"_s);
    edtObsContribuinte = campo(pgRodape, 0);
    pgRodape->addTab(edtObsContribuinte, u"Informações de Contribuinte"_s);

    auto *transp = new QWidget(pgRodape);
    auto *ft = new QHBoxLayout(transp);
    edtTransportador = campo(transp, 9);
    lblTransportador = new QLabel(transp);
    // The note's numbers and amounts take only what their columns hold.
    for (auto [e, decimais] : {std::pair{edtProduto, 0}, {edtQtd, 3}, {edtNumero, 0}, {edtCliente, 0}, {edtFrete, 2},
                               {edtSeguro, 2}, {edtOutras, 2}, {edtDesconto, 2}, {edtQVol, 0}, {edtPesoL, 3},
                               {edtPesoB, 3}, {edtTransportador, 0}})
        ui::campoNumerico(e, decimais);
    edtPlaca = campo(transp, 7);
    edtUfPlaca = campo(transp, 2);
    cbTipoFrete = new QComboBox(transp);
    // "Frete por Conta": the shown text and the modFrete it stands for (4 is not offered).
    for (auto [texto, codigo] : {std::pair{"EMITENTE", 0}, {"DESTINÁRIO", 1}, {"TERCEIRO", 2}, {"REMETENTE", 3}, {"SEM FRETE", 5}})
        cbTipoFrete->addItem(QString::fromUtf8(texto), codigo);
    connect(edtTransportador, &QLineEdit::editingFinished, this, [this] { saiTransportador(); });
    cbTransportador = new QComboBox(transp);
    cbTransportador->setMinimumWidth(220);
    connect(cbTransportador, &QComboBox::activated, this, [this] { escolheTransportador(); });
    lblTransportador->hide(); // the list shows the carrier's name
    ft->addWidget(new QLabel(u"Transportador"_s, transp));
    ft->addWidget(edtTransportador);
    ft->addWidget(cbTransportador, 1);
    ft->addWidget(lblTransportador);
    ft->addWidget(new QLabel(u"Placa"_s, transp));
    ft->addWidget(edtPlaca);
    ft->addWidget(new QLabel(u"UF"_s, transp));
    ft->addWidget(edtUfPlaca);
    ft->addWidget(new QLabel(u"Frete por Conta"_s, transp));
    ft->addWidget(cbTipoFrete);
    pgRodape->addTab(transp, u"Transportadora"_s);

    auto *ref = new QWidget(pgRodape);
    auto *fr = new QHBoxLayout(ref);
    edtReferencia = campo(ref, 44);
    connect(edtReferencia, &QLineEdit::editingFinished, this, [this] { gravaReferencia(); });
    lstReferencias = new QListWidget(ref);
    lstReferencias->setMaximumHeight(60);
    // Each refresh clears and refills this list, which can also emit the signal; without the guard
    // a refresh would open a reference and start another refresh.
    connect(lstReferencias, &QListWidget::currentRowChanged, this, [this] {
        if (!m_mostrando)
            abreReferencia();
    });
    btnNovaReferencia = new QPushButton(u"Nova Chave"_s, ref);
    connect(btnNovaReferencia, &QPushButton::clicked, this, [this] { novaReferencia(); });
    fr->addWidget(new QLabel(u"Chave Referenciada"_s, ref));
    fr->addWidget(edtReferencia, 1);
    fr->addWidget(btnNovaReferencia);
    fr->addWidget(lstReferencias, 1);
    pgRodape->addTab(ref, u"Referência"_s);

    auto *cont = new QWidget(pgRodape);
    auto *fcont = new QHBoxLayout(cont);
    edtMotivoContingencia = campo(cont, 100);
    fcont->addWidget(new QLabel(u"Motivo de Entrada em Contigência"_s, cont));
    fcont->addWidget(edtMotivoContingencia, 1);
    pgRodape->addTab(cont, u"Contingência"_s);
    return pgRodape;
}

QWidget *CadNFeForm::montaCombustivel()
{
    auto *painel = new QFrame(this);
    pnlCombustivel = painel;
    painel->setFrameShape(QFrame::StyledPanel);
    auto *h = new QHBoxLayout(painel);
    edtCodAnp = new QLineEdit(painel);
    edtCodAnp->setMaxLength(9);
    // Digits only, as the ANP code is.
    edtCodAnp->setInputMask(u"999999999;_"_s);
    edtDescAnp = new QLineEdit(painel);
    edtDescAnp->setMaxLength(95);
    cbUfCombustivel = new QComboBox(painel);
    cbUfCombustivel->addItems({u"AC"_s, u"AL"_s, u"AM"_s, u"AP"_s, u"BA"_s, u"CE"_s, u"DF"_s, u"ES"_s, u"GO"_s,
                               u"MA"_s, u"MG"_s, u"MS"_s, u"MT"_s, u"PA"_s, u"PB"_s, u"PE"_s, u"PI"_s, u"PR"_s,
                               u"RJ"_s, u"RN"_s, u"RO"_s, u"RR"_s, u"RS"_s, u"SC"_s, u"SE"_s, u"SP"_s, u"TO"_s});
    btnOkCombustivel = new QPushButton(u"OK"_s, painel);
    connect(btnOkCombustivel, &QPushButton::clicked, this, [this] { okCombustivel(); });
    h->addWidget(new QLabel(u"Combustiveis"_s, painel));
    h->addWidget(new QLabel(u"Cód. Produto ANP"_s, painel));
    h->addWidget(edtCodAnp);
    h->addWidget(new QLabel(u"Descrição Produto ANP"_s, painel));
    h->addWidget(edtDescAnp, 1);
    h->addWidget(new QLabel(u"UF"_s, painel));
    h->addWidget(cbUfCombustivel);
    h->addWidget(btnOkCombustivel);
    painel->hide();
    return painel;
}

void CadNFeForm::carregaListas()
{
    // The previous value comes back on scope exit, also after an exception, so the handlers that
    // test the flag cannot stay muted.
    const QScopedValueRollback<bool> mostrando(m_mostrando, true);
    // Each entry carries its code as item data, which is how atualiza finds it and how the choice
    // handlers read it. Clearing also drops the selection, so a caller that refills the lists must
    // run atualiza afterwards.
    const auto enche = [](QComboBox *cb, const std::vector<std::pair<int, QString>> &linhas) {
        cb->clear();
        for (const auto &[codigo, texto] : linhas)
            cb->addItem(texto, codigo);
    };
    enche(cbCliente, m_logica.Destinatarios());
    enche(cbTransportador, m_logica.Transportadoras());
    enche(cbCfop, m_logica.CfopsAtivos());
}

// Copies the logic's header to the controls and rereads items, totals and references. Text typed
// but not yet taken by leCabecalho is replaced, so a handler that must keep it reads the header
// first. aplicaEstado closes the refresh, so what can be edited follows from the note just shown.
void CadNFeForm::atualiza()
{
    const QScopedValueRollback<bool> mostrando(m_mostrando, true);
    const QVariantMap &c = m_logica.cabecalho;
    edtNumero->setText(c.value(u"NUMERO"_s).toString());
    edtCliente->setText(c.value(u"ID_CLIENTE"_s).toString());
    lblCliente->setText(m_dados.PegaNomePessoa(c.value(u"ID_CLIENTE"_s).toInt()));
    edtCfop->setText(c.value(u"CFOP"_s).toString());
    cbFinalidade->setCurrentIndex(c.value(u"FINALIDADE"_s).toInt());
    cbMovimento->setCurrentIndex(c.value(u"MOVIMENTO"_s).toString() == u"S" ? 1 : 0);
    cbIndPag->setCurrentIndex(c.value(u"INDPAG"_s).toInt());
    m_logica.AbreGrades(m_itens);
    // The first total is the subtotal and the last the note's total, so the vector must not be
    // empty and its order matters here.
    const std::vector<base::Currency> totais = m_logica.TotaisNota();
    const base::Currency sub = totais.front();
    const base::Currency tot = totais.back();
    lblSubtotal->setText(u"Subtotal: "_s + base::formatMoney(sub));
    lblTotal->setText(u"Total da Nota: "_s + base::formatMoney(tot));
    lblTotalNota->setText(u"Total da Nota: "_s + base::formatMoney(tot));
    lblSomaParcelas->setText(u"Soma das Parcelas: "_s + base::formatMoney(m_parcelas.sum(u"VALOR"_s)));
    edtEspecie->setText(c.value(u"ESPECIE"_s).toString());
    edtMarca->setText(c.value(u"MARCA"_s).toString());
    edtQVol->setText(c.value(u"QVOL"_s).toString());
    edtPesoL->setText(c.value(u"PESOL"_s).toString());
    edtPesoB->setText(c.value(u"PESOB"_s).toString());
    edtObsFisco->setText(c.value(u"OBSFISCO"_s).toString());
    edtObsContribuinte->setText(c.value(u"OBSCONTRIBUINTE"_s).toString());
    edtTransportador->setText(c.value(u"ID_TRANSPORTADOR"_s).toString());
    lblTransportador->setText(m_logica.NomeTransportador());
    edtPlaca->setText(c.value(u"PLACA"_s).toString());
    edtUfPlaca->setText(c.value(u"UFPLACA"_s).toString());
    // findData gives -1 for a code the list does not hold; the maximum turns that into index 0, so
    // the list falls back to "EMITENTE" instead of showing nothing.
    cbTipoFrete->setCurrentIndex(std::max(0, cbTipoFrete->findData(c.value(u"TIPO_FRETE"_s).toInt())));
    edtReferencia->setText(m_logica.referencia);
    lstReferencias->clear();
    // The count before an entry is added is the row it will take: with two keys listed, the third
    // gets row 2. When no key matches the open reference, -1 leaves the list without a selection.
    int atual = -1;
    for (const auto &[codigo, chave] : m_logica.ReferenciasNota()) {
        if (codigo == m_logica.codigoReferencia)
            atual = lstReferencias->count();
        lstReferencias->addItem(chave);
    }
    lstReferencias->setCurrentRow(atual);
    mostraTotais();
    // CST for the normal regime, CSOSN for Simples Nacional.
    const bool csosn = m_logica.MostraCSOSN();
    gridItens->setColumns({coluna(u"ITEM"_s, u"Item"_s, 45), coluna(u"ID_PRODUTO"_s, u"Cod."_s, 60),
                           coluna(u"DESCRICAO_PRODUTO"_s, u"Produto"_s, 260), coluna(u"CFOP"_s, u"CFOP"_s, 55),
                           csosn ? coluna(u"CSOSN"_s, u"CSOSN"_s, 55) : coluna(u"CST"_s, u"CST"_s, 45),
                           coluna(u"PRECO"_s, u"Preço"_s, 80), coluna(u"QTD"_s, u"Qtd."_s, 70), coluna(u"UNIDADE"_s, u"Und."_s, 45),
                           coluna(u"TOTAL"_s, u"Total"_s, 90), coluna(u"NPEDIDO"_s, u"Pedido"_s, 60)});
    // The rest of the header.
    lblEmpresa->setText(m_logica.FantasiaEmpresa());
    cbCliente->setCurrentIndex(cbCliente->findData(c.value(u"ID_CLIENTE"_s).toInt()));
    const auto [uf, cnpj] = m_logica.UfCnpjDestinatario();
    lblUf->setText(uf);
    lblCnpj->setText(cnpj);
    // The header keeps the CFOP as text and the list as a number, so it is converted before the
    // search: "5102" finds 5102. Blank text becomes 0, and a code that is not listed leaves the
    // list without a choice.
    cbCfop->setCurrentIndex(cbCfop->findData(c.value(u"CFOP"_s).toString().trimmed().toInt()));
    edtNPedido->setText(c.value(u"NPEDIDO"_s).toString());
    edtDataEmissao->setDate(c.value(u"DATA_EMISSAO"_s).toDate());
    edtDataSaida->setDate(c.value(u"DATA_SAIDA"_s).toDate());
    cbTpPag->setCurrentIndex(c.value(u"TPPAG"_s).toInt());
    chkConsumidor->setChecked(c.value(u"CONSUMIDOR_FINAL"_s).toString() == u"S");
    cbTpIntegra->setCurrentIndex(c.value(u"TPINTEGRA"_s).toInt());
    edtCnpjCartao->setText(c.value(u"CNPJ_CARTAO"_s).toString());
    cbBandeira->setCurrentIndex(c.value(u"TPBANDEIRA"_s).toInt());
    edtAutorizacao->setText(c.value(u"NUMERO_AUTORIZACAO"_s).toString());
    edtMotivoContingencia->setText(c.value(u"MOTIVO_CONTIGENCIA"_s).toString());
    cbTransportador->setCurrentIndex(cbTransportador->findData(c.value(u"ID_TRANSPORTADOR"_s).toInt()));
    aplicaEstado();
}

// "Totais": the typed costs in their boxes and the sums the items gave the header.
void CadNFeForm::mostraTotais()
{
    const QVariantMap &c = m_logica.cabecalho;
    // The header holds a Currency after leCabecalho but may hold another type when loaded, so
    // other values go through text; what cannot be parsed shows as zero.
    const auto dinheiro = [](const QVariant &v) {
        return base::formatMoney(v.metaType() == QMetaType::fromType<base::Currency>() ? v.value<base::Currency>()
                                                                                       : base::strToCurrDef(v.toString(), base::Currency(0)));
    };
    edtFrete->setText(dinheiro(c.value(u"FRETE"_s)));
    edtSeguro->setText(dinheiro(c.value(u"SEGURO"_s)));
    edtOutras->setText(dinheiro(c.value(u"OUTROS"_s)));
    edtDesconto->setText(dinheiro(c.value(u"DESCONTO"_s)));
    const std::vector<base::Currency> totais = m_logica.TotaisNota();
    QStringList partes;
    // RotulosTotais runs parallel to TotaisNota and needs at least as many entries, since at()
    // does not accept an index past the end.
    for (size_t i = 0; i < totais.size(); ++i)
        partes << fiscal::TfrmCadNFe::RotulosTotais().at(qsizetype(i)) + u": "_s + base::formatMoney(totais[i]);
    lblTotais->setText(partes.join(u"    "_s));
}

// Applies the single set of flags that AjustaTela derives from the note. Grids become read-only
// instead of disabled, so their rows can still be selected, scrolled and, for instalments, used
// from the slip menu when the note cannot be edited.
void CadNFeForm::aplicaEstado()
{
    const fiscal::EstadoTela e = m_logica.AjustaTela();
    btnGravar->setEnabled(e.gravar);
    btnTransmitir->setEnabled(e.transmitir);
    btnImprimir->setEnabled(e.imprimir);
    btnImportar->setEnabled(e.editavel);
    pnlCabecalho->setEnabled(e.editavel);
    gridItens->setReadOnly(!e.editavel);
    gridImpostos->setReadOnly(!e.editavel);
    gridParcelas->setReadOnly(!e.editavel);
    grpCartao->setEnabled(e.editavel);
    btnIncluir->setEnabled(e.editavel);
    btnGerar->setEnabled(e.editavel);
    edtParcelas->setEnabled(e.editavel);
    // The pages are disabled one by one rather than the tab widget, so the user can still move
    // between tabs and read them.
    for (int i = 0; i < pgRodape->count(); ++i)
        pgRodape->widget(i)->setEnabled(e.editavel);
}

// Returns the CODIGO of the chosen item, or 0 when there is none. It also moves the dataset to the
// selected row, which editaProduto needs when it reads ID_PRODUTO afterwards. Rows count from 0
// and records from 1, so row 2 is record 3; with no valid selection the dataset's current record
// is used.
int CadNFeForm::itemAtual()
{
    if (!m_itens.active() || m_itens.isEmpty())
        return 0;
    const QModelIndex i = gridItens->currentIndex();
    if (i.isValid())
        m_itens.setRecNo(i.row() + 1);
    return m_itens.fieldByName(u"CODIGO"_s).asInteger();
}

// The reverse of atualiza: takes the controls into the header map and then tells the logic through
// HeaderAlterado. It throws on a bad cost; by then the other fields are already copied, but
// HeaderAlterado has not run, so a caller must not go on to store the note.
void CadNFeForm::leCabecalho()
{
    QVariantMap &c = m_logica.cabecalho;
    c[u"NUMERO"_s] = edtNumero->text().toInt();
    c[u"ID_CLIENTE"_s] = edtCliente->text().toInt();
    c[u"CFOP"_s] = edtCfop->text().trimmed();
    c[u"FINALIDADE"_s] = QString::number(cbFinalidade->currentIndex());
    c[u"MOVIMENTO"_s] = cbMovimento->currentIndex() == 1 ? u"S"_s : u"E"_s;
    c[u"INDPAG"_s] = cbIndPag->currentIndex();
    c[u"ESPECIE"_s] = edtEspecie->text().trimmed();
    c[u"MARCA"_s] = edtMarca->text().trimmed();
    // Quantity and weights that cannot be read become 0 without a message, unlike the costs below,
    // which are refused.
    c[u"QVOL"_s] = base::strToIntDef(edtQVol->text(), 0);
    c[u"PESOL"_s] = QVariant::fromValue(base::strToCurrDef(edtPesoL->text(), base::Currency(0)));
    c[u"PESOB"_s] = QVariant::fromValue(base::strToCurrDef(edtPesoB->text(), base::Currency(0)));
    c[u"OBSFISCO"_s] = edtObsFisco->text();
    c[u"OBSCONTRIBUINTE"_s] = edtObsContribuinte->text();
    c[u"ID_TRANSPORTADOR"_s] = base::strToIntDef(edtTransportador->text(), 0);
    c[u"PLACA"_s] = edtPlaca->text().trimmed().toUpper();
    c[u"UFPLACA"_s] = edtUfPlaca->text().trimmed().toUpper();
    // Uses the entry's data, not its position, because the offered codes have a gap: "SEM FRETE"
    // is at index 4 but stands for 5.
    c[u"TIPO_FRETE"_s] = cbTipoFrete->currentData().toInt();
    c[u"NPEDIDO"_s] = edtNPedido->text().trimmed();
    c[u"DATA_EMISSAO"_s] = edtDataEmissao->date();
    c[u"DATA_SAIDA"_s] = edtDataSaida->date();
    c[u"TPPAG"_s] = cbTpPag->currentIndex();
    c[u"CONSUMIDOR_FINAL"_s] = chkConsumidor->isChecked() ? u"S"_s : u"N"_s;
    c[u"TPINTEGRA"_s] = cbTpIntegra->currentIndex();
    c[u"CNPJ_CARTAO"_s] = edtCnpjCartao->text().trimmed();
    c[u"TPBANDEIRA"_s] = cbBandeira->currentIndex();
    c[u"NUMERO_AUTORIZACAO"_s] = edtAutorizacao->text().trimmed();
    c[u"MOTIVO_CONTIGENCIA"_s] = edtMotivoContingencia->text().trimmed();
    // The costs typed on "Totais", spread over the items at F2 and at "Gerar".
    for (auto [coluna, e] : {std::pair{"FRETE", edtFrete}, {"SEGURO", edtSeguro}, {"OUTROS", edtOutras}, {"DESCONTO", edtDesconto}}) {
        const QString texto = e->text().trimmed();
        // An empty box means 0. The default of -1 marks text that is not a number, so one test
        // refuses both that and a negative amount: "abc" and "-5" each raise the error.
        const base::Currency v = texto.isEmpty() ? base::Currency(0) : base::strToCurrDef(texto, base::Currency(-1));
        if (v < base::Currency(0))
            throw base::Error(u"Valor inválido em %1: %2"_s.arg(QString::fromLatin1(coluna), e->text()));
        c[QString::fromLatin1(coluna)] = QVariant::fromValue(v);
    }
    m_logica.HeaderAlterado();
}

// The header is read first so that SaiTransportador works on the code just typed. The refresh also
// runs after an error, which puts the controls back to what the header holds.
void CadNFeForm::saiTransportador()
{
    try {
        leCabecalho();
        m_logica.SaiTransportador();
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    atualiza();
}

// Called on leaving the box and before saving, closing or changing reference. The early return
// matters: without it each of those would store the same key again and run a full refresh. Errors
// are shown here and not passed on, so callers continue after a failure.
void CadNFeForm::gravaReferencia()
{
    if (edtReferencia->text().trimmed() == m_logica.referencia)
        return;
    try {
        leCabecalho();
        m_logica.GravaReferencia(edtReferencia->text());
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    atualiza();
}

void CadNFeForm::excluiItem()
{
    const int codigo = itemAtual();
    if (codigo == 0 || !ui::dialogs().question(u"Tem certeza que Excluir Item?"_s, u"Confirmação"_s))
        return;
    try {
        m_logica.ExcluiItem(codigo);
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    atualiza();
}

void CadNFeForm::editaProduto()
{
    if (!m_logica.PodeAlterarProduto())
        return;
    const int codigo = itemAtual();
    if (codigo == 0)
        return;
    try {
        registry::TFrmCadProduto cadastro(m_dados);
        cadastro.abre(m_itens.fieldByName(u"ID_PRODUTO"_s).asInteger());
        registryui::CadProdutoForm::mostra(cadastro);
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    atualiza();
}

void CadNFeForm::novoProduto()
{
    try {
        registry::TFrmCadProduto cadastro(m_dados);
        cadastro.novo();
        registryui::CadProdutoForm::mostra(cadastro);
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    atualiza();
}

void CadNFeForm::novaPessoa()
{
    // Keeps F9 and the button from opening a second dialog while this one runs; it is restored
    // after the catch, so an error does not leave it off.
    btnPessoas->setEnabled(false);
    try {
        // The people dataset is shared through m_dados, so it may be open already and is then used
        // as it is. The new record is appended before the dialog runs, as the dialog is handed
        // m_dados and not a record.
        db::Query &pessoas = m_dados.qryPessoas;
        if (!pessoas.active()) {
            pessoas.paramByName(u"id"_s).setAsInteger(m_dados.idEmpresa);
            pessoas.open();
        }
        pessoas.append();
        registryui::CadPessoaForm::executa(m_dados, this);
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    btnPessoas->setEnabled(true);
    // Refilled so the new person can be chosen, and followed by atualiza because refilling loses
    // the selection.
    carregaListas();
    atualiza();
}

void CadNFeForm::novaTransportadora()
{
    btnTransp->setEnabled(false);
    try {
        registry::TfrmTransportadora::novaTransportadora(m_dados);
        registryui::CadTranspForm::executa(m_dados, this);
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    btnTransp->setEnabled(true);
    carregaListas();
    atualiza();
}

void CadNFeForm::okCombustivel()
{
    try {
        // A false result leaves the panel open with the typed data, as an error does, so the user
        // can correct it; only a stored record hides it.
        if (!m_logica.GravaCombustivel(m_itemCombustivel, edtCodAnp->text(), edtDescAnp->text(), cbUfCombustivel->currentText()))
            return;
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
        return;
    }
    pnlCombustivel->hide();
    gridItens->setFocus();
}

void CadNFeForm::buscaCliente()
{
    const int codigo = ConsCliForNFeForm::executa(m_dados, this);
    if (codigo > 0) {
        // The header is read before the code is set, because leCabecalho would put the box's old
        // code back over the new one.
        leCabecalho();
        m_logica.cabecalho[u"ID_CLIENTE"_s] = codigo;
        m_logica.SaiDestinatario();
        m_logica.AtualizaConsumidor();
        atualiza();
    }
}

// Adds one item from the typed code and quantity. A note without a code is stored first, so that
// the item has a note to belong to; if the logic refuses, the item is not created. Product and
// quantity come from text, so a blank product becomes code 0 and is left to NovoItem.
void CadNFeForm::incluiItem()
{
    try {
        leCabecalho();
        if (!m_logica.PodeIncluirItem() || (m_logica.codigoNota == 0 && !m_logica.GravaCabecalho())) {
            atualiza();
            return;
        }
        fiscal::ItemNFe item = m_logica.NovoItem(edtProduto->text().toInt(), base::Currency::fromString(edtQtd->text()));
        m_logica.GravaItem(item);
        edtProduto->clear();
        // CODIGO is read only after GravaItem, so the fuel panel refers to the item as stored.
        if (fiscal::TfrmCadNFe::CfopCombustivel(item.CFOP)) {
            m_itemCombustivel = item.CODIGO;
            edtCodAnp->clear();
            edtDescAnp->clear();
            pnlCombustivel->show();
            edtCodAnp->setFocus();
        }
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    atualiza();
}

// F2 goes in three steps: the pending reference, the typed header, then the logic's save, which
// runs only if GravaCabecalho agrees. The reference goes first because storing it ends in a
// refresh; the header is read from the controls after that.
void CadNFeForm::gravar()
{
    try {
        gravaReferencia();
        leCabecalho();
        pgCentro->setCurrentIndex(0);
        if (m_logica.GravaCabecalho())
            m_logica.Gravar();
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    atualiza();
}

// "F6 | Importar": the note as typed, then the import dialog over it; the note is shown again as
// the import left it.
void CadNFeForm::importar()
{
    // Catches std::exception, not just base::Error, so that a failure of another kind while
    // importing is also shown and the refresh still runs.
    try {
        leCabecalho();
        ImportarNFeForm::executa(m_dados, m_logica, this);
    } catch (const std::exception &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    atualiza();
}

void CadNFeForm::transmitir()
{
    pgCentro->setCurrentIndex(0);
    // Disabled before the call, which blocks until it ends; processEvents lets the window show the
    // new state, and the disabled button keeps F3 from sending twice.
    btnTransmitir->setEnabled(false);
    QApplication::processEvents();
    // Stays at its defaults when Transmitir throws; the status is then still read back below, as
    // the attempt may have changed it.
    fiscal::TransmissaoNFe::Resultado r;
    try {
        r = m_transmissao->Transmitir(m_logica.codigoNota);
    } catch (const std::exception &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    // The status the answer left; an open note offers F3 again.
    m_logica.cabecalho[u"SITUACAO"_s] = m_transmissao->Situacao(m_logica.codigoNota);
    atualiza();
    // Checked after the refresh; accept closes the window directly, without the saving that reject
    // does.
    if (r.fechar)
        accept();
}

void CadNFeForm::imprimir()
{
    try {
        m_transmissao->Imprimir(m_logica.codigoNota);
    } catch (const std::exception &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
}

// leCabecalho comes first because GerarParcelas needs the costs typed on "Totais"; a bad cost
// stops it before any instalment is made.
void CadNFeForm::gerar()
{
    try {
        leCabecalho();
        m_logica.GerarParcelas(edtParcelas->text().toInt());
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    atualiza();
}

// Closing saves: a stored note that can still be edited has its reference and header written
// first, and a refused or failing header keeps the window open. A note with no code yet, or one no
// longer editable, closes at once with nothing stored. Esc and the "Sair" button both come here.
void CadNFeForm::reject()
{
    if (m_logica.codigoNota != 0 && m_logica.AjustaTela().editavel) {
        try {
            gravaReferencia();
            leCabecalho();
            if (!m_logica.GravaCabecalho())
                return;
        } catch (const base::Error &e) {
            ui::dialogs().error(QString::fromUtf8(e.what()));
            return;
        }
    }
    ui::Form::reject();
}

// Reading the header first gives SaiDestinatario the new recipient, and AtualizaConsumidor follows
// it; buscaCliente runs the same two calls in the same order, so a change here belongs there too.
void CadNFeForm::escolheCliente()
{
    try {
        leCabecalho();
        m_logica.SaiDestinatario();
        m_logica.AtualizaConsumidor();
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    atualiza();
}

void CadNFeForm::escolheTransportador()
{
    edtTransportador->setText(cbTransportador->currentData().toString());
    saiTransportador();
}

// The CFOP has no rules of its own here: it is taken into the header and the refresh brings the
// list and the box into line.
void CadNFeForm::escolheCfop()
{
    try {
        leCabecalho();
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    atualiza();
}

// Works as itemAtual does, on the instalment grid: 0 for none, and the dataset is left on the
// selected row.
int CadNFeForm::parcelaAtual()
{
    if (!m_parcelas.active() || m_parcelas.isEmpty())
        return 0;
    const QModelIndex i = gridParcelas->currentIndex();
    if (i.isValid())
        m_parcelas.setRecNo(i.row() + 1);
    return m_parcelas.fieldByName(u"CODIGO"_s).asInteger();
}

void CadNFeForm::gerarBoletos()
{
    try {
        m_logica.GerarBoletos(moduloBoleto(m_dmProprio));
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    atualiza();
}

// Serves both menu commands; the flag picks printing or generating. The module is fetched inside
// the try, so a base::Error raised while creating it is shown like one from the slip itself.
void CadNFeForm::boletoDaParcela(bool imprimir)
{
    const int codigo = parcelaAtual();
    if (codigo == 0)
        return;
    try {
        core::TdmForte &dm = moduloBoleto(m_dmProprio);
        if (imprimir)
            m_logica.ImprimirBoleto(dm, codigo);
        else
            m_logica.GerarBoleto(dm, codigo);
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    atualiza();
}

void CadNFeForm::novaReferencia()
{
    // The key being typed is stored before NovaReferencia, and the refresh then shows the logic's
    // new reference in the box, ready for typing.
    gravaReferencia();
    m_logica.NovaReferencia();
    atualiza();
    edtReferencia->setFocus();
}

// The row and the codes are taken before gravaReferencia, because that may refresh and rebuild the
// list. The list is filled in the order of ReferenciasNota, so row 1 is refs[1]; a row of -1,
// which means no selection, or one past the end is ignored.
void CadNFeForm::abreReferencia()
{
    const int linha = lstReferencias->currentRow();
    const auto refs = m_logica.ReferenciasNota();
    if (linha < 0 || size_t(linha) >= refs.size())
        return;
    const int codigo = refs[size_t(linha)].first;
    gravaReferencia();
    m_logica.AbreReferencia(codigo);
    atualiza();
}

// A true result means the key is used up. Each function key tests its button's state, so keyboard
// and mouse follow the same rules, and a disabled command swallows its key instead of passing it
// on.
bool CadNFeForm::formKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        if (btnGravar->isEnabled())
            gravar();
        return true;
    case Qt::Key_F3:
        if (btnTransmitir->isEnabled())
            transmitir();
        return true;
    case Qt::Key_F4:
        if (btnImprimir->isEnabled())
            imprimir();
        return true;
    case Qt::Key_F6:
        if (btnImportar->isEnabled())
            importar();
        return true;
    case Qt::Key_F8:
        if (btnProdutos->isVisible() && btnProdutos->isEnabled())
            novoProduto();
        return true;
    case Qt::Key_F9:
        if (btnPessoas->isVisible() && btnPessoas->isEnabled())
            novaPessoa();
        return true;
    case Qt::Key_F10:
        if (btnTransp->isEnabled())
            novaTransportadora();
        return true;
    case Qt::Key_Delete:
        // Ctrl+Delete anywhere, or Delete in the item grid, deletes the current item.
        if ((event->modifiers() & Qt::ControlModifier) || gridItens->hasFocus()) {
            excluiItem();
            return true;
        }
        // Without Ctrl and outside the grid, Delete stays an ordinary editing key, also in a cell
        // being edited, where the focus is on the cell's editor and not on the grid.
        return ui::Form::formKeyDown(event);
    case Qt::Key_Escape:
        // Esc in a cell being typed leaves the cell, not the screen.
        if (QWidget *foco = QApplication::focusWidget();
            foco && (gridItens->viewport()->isAncestorOf(foco) || gridImpostos->viewport()->isAncestorOf(foco)))
            return false;
        reject();
        return true;
    default:
        return ui::Form::formKeyDown(event);
    }
}

} // namespace fiscalui
