// The NF-e editor's window: each control writes its header column into the logic, each button
// calls one logic method and the grids are reopened from the database afterwards.
#include "fiscal/ui/CadNFeForm.h"

#include "fiscal/CadNFe.h"
#include "fiscal/CadNFeTransmissao.h"
#include "fiscal/ui/FrmStatus.h"
#include "fiscal/ui/ConsCliForNFeForm.h"

#include "core/Dados.h"
#include "registry/CadProduto.h"
#include "registry/Transportadora.h"
#include "registry/ui/CadPessoaForm.h"
#include "registry/ui/CadProdutoForm.h"
#include "registry/ui/TransportadoraForm.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QComboBox>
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

CadNFeForm::CadNFeForm(core::TDados &dados, fiscal::TfrmCadNFe &logica, QWidget *parent)
    : ui::Form(parent), m_dados(dados), m_logica(logica), m_itens(dados.Conexao), m_parcelas(dados.Conexao)
{
    setObjectName(u"frmCadNFe"_s);
    m_transmissao = std::make_unique<fiscal::TransmissaoNFe>(dados);
    m_transmissao->Modulo().CriarJanelaStatus = [this] { return std::make_unique<TfrmStatus>(this); };
    setWindowTitle(m_logica.Titulo());
    m_itens.setReadOnly(true);
    m_parcelas.setReadOnly(true);
    m_fonteItens = std::make_unique<ui::DataSource>(m_itens);
    m_fonteParcelas = std::make_unique<ui::DataSource>(m_parcelas);

    gridItens = new ui::Grid(this);
    gridItens->setDatasetModel(new ui::DatasetModel(*m_fonteItens, this));
    gridItens->setReadOnly(true);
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

    gridParcelas = new ui::Grid(this);
    gridParcelas->setDatasetModel(new ui::DatasetModel(*m_fonteParcelas, this));
    gridParcelas->setColumns({ui::GridColumn(u"NUMERO"_s, u"Número"_s, 70), ui::GridColumn(u"DATA_VENCIMENTO"_s, u"Vencimento"_s, 110),
                              ui::GridColumn(u"VALOR"_s, u"Valor"_s, 100)});
    gridParcelas->setReadOnly(true);
    edtParcelas = new QLineEdit(u"1"_s, this);
    btnGerar = new QPushButton(u"Gerar"_s, this);
    connect(btnGerar, &QPushButton::clicked, this, [this] { gerar(); });
    auto *pagamento = new QWidget(this);
    auto *lp = new QVBoxLayout(pagamento);
    auto *parc = new QHBoxLayout;
    parc->addWidget(new QLabel(u"Parcelas"_s, pagamento));
    parc->addWidget(edtParcelas);
    parc->addWidget(btnGerar);
    parc->addStretch(1);
    lp->addLayout(parc);
    lp->addWidget(gridParcelas, 1);

    pgCentro = new QTabWidget(this);
    pgCentro->addTab(itens, u"Itens"_s);
    pgCentro->addTab(pagamento, u"Pagamento"_s);

    lblSubtotal = new QLabel(this);
    lblTotal = new QLabel(this);
    auto *totais = new QHBoxLayout;
    totais->addStretch(1);
    totais->addWidget(lblSubtotal);
    totais->addSpacing(24);
    totais->addWidget(lblTotal);

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(montaCabecalho());
    raiz->addWidget(pgCentro, 1);
    raiz->addLayout(totais);
    raiz->addWidget(montaCombustivel());
    raiz->addWidget(montaRodape());
    raiz->addWidget(montaBotoes());
    resize(1000, 620);
    atualiza();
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
    edtCliente = new QLineEdit(painel);
    btnBuscaCliente = new QPushButton(u"..."_s, painel);
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this] { buscaCliente(); });
    lblCliente = new QLabel(painel);
    edtCfop = new QLineEdit(painel);
    cbFinalidade = new QComboBox(painel);
    cbFinalidade->addItems({u"NORMAL"_s, u"COMPLEMENTAR"_s, u"AJUSTE"_s, u"DEVOLUÇÃO"_s});
    cbMovimento = new QComboBox(painel);
    cbMovimento->addItems({u"ENTRADA"_s, u"SAÍDA"_s});
    cbIndPag = new QComboBox(painel);
    cbIndPag->addItems({u"À VISTA"_s, u"À PRAZO"_s, u"OUTRAS"_s, u"NENHUM"_s});
    g->addWidget(new QLabel(u"Nº Nota"_s, painel), 0, 0);
    g->addWidget(edtNumero, 1, 0);
    g->addWidget(new QLabel(u"Cliente/Fornecedor"_s, painel), 0, 1);
    auto *cli = new QHBoxLayout;
    cli->addWidget(edtCliente);
    cli->addWidget(btnBuscaCliente);
    cli->addWidget(lblCliente, 1);
    g->addLayout(cli, 1, 1);
    g->addWidget(new QLabel(u"Natureza da Operação"_s, painel), 0, 2);
    g->addWidget(edtCfop, 1, 2);
    g->addWidget(new QLabel(u"Finalidade"_s, painel), 2, 0);
    g->addWidget(cbFinalidade, 3, 0);
    g->addWidget(new QLabel(u"Movimento"_s, painel), 2, 1);
    g->addWidget(cbMovimento, 3, 1);
    g->addWidget(new QLabel(u"Forma de Pgto"_s, painel), 2, 2);
    g->addWidget(cbIndPag, 3, 2);
    g->setColumnStretch(1, 1);
    return painel;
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
    // The item import comes with the screen that drives it.
    btnTransmitir->setEnabled(false);
    btnImprimir->setEnabled(false);
    btnImportar->setEnabled(false);
    connect(btnTransmitir, &QPushButton::clicked, this, [this] { transmitir(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { imprimir(); });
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
    edtPlaca = campo(transp, 7);
    edtUfPlaca = campo(transp, 2);
    cbTipoFrete = new QComboBox(transp);
    // "Frete por Conta": the shown text and the modFrete it stands for (4 is not offered).
    for (auto [texto, codigo] : {std::pair{"EMITENTE", 0}, {"DESTINÁRIO", 1}, {"TERCEIRO", 2}, {"REMETENTE", 3}, {"SEM FRETE", 5}})
        cbTipoFrete->addItem(QString::fromUtf8(texto), codigo);
    connect(edtTransportador, &QLineEdit::editingFinished, this, [this] { saiTransportador(); });
    ft->addWidget(new QLabel(u"Transportador"_s, transp));
    ft->addWidget(edtTransportador);
    ft->addWidget(lblTransportador, 1);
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
    fr->addWidget(new QLabel(u"Chave Referenciada"_s, ref));
    fr->addWidget(edtReferencia, 1);
    pgRodape->addTab(ref, u"Referência"_s);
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

void CadNFeForm::atualiza()
{
    const QVariantMap &c = m_logica.cabecalho;
    edtNumero->setText(c.value(u"NUMERO"_s).toString());
    edtCliente->setText(c.value(u"ID_CLIENTE"_s).toString());
    lblCliente->setText(m_dados.PegaNomePessoa(c.value(u"ID_CLIENTE"_s).toInt()));
    edtCfop->setText(c.value(u"CFOP"_s).toString());
    cbFinalidade->setCurrentIndex(c.value(u"FINALIDADE"_s).toInt());
    cbMovimento->setCurrentIndex(c.value(u"MOVIMENTO"_s).toString() == u"S" ? 1 : 0);
    cbIndPag->setCurrentIndex(c.value(u"INDPAG"_s).toInt());
    m_itens.setSql(u"select d.*, p.DESCRICAO as DESCRICAO_PRODUTO from NFE_DETALHE d left join PRODUTO p on p.CODIGO = d.ID_PRODUTO "
                   "where d.FKNFE = :n order by d.ITEM"_s);
    m_itens.paramByName(u"n"_s).setAsInteger(m_logica.codigoNota);
    m_itens.open();
    m_parcelas.setSql(u"select NUMERO, DATA_VENCIMENTO, VALOR from NFE_FATURA where FKNFE = :n order by CODIGO"_s);
    m_parcelas.paramByName(u"n"_s).setAsInteger(m_logica.codigoNota);
    m_parcelas.open();
    db::Query t(m_dados.Conexao);
    t.setSql(u"select SUBTOTAL, TOTAL from NFE_MASTER where CODIGO = :n"_s);
    t.paramByName(u"n"_s).setAsInteger(m_logica.codigoNota);
    t.open();
    const base::Currency sub = t.isEmpty() ? base::Currency(0) : t.fieldByName(u"SUBTOTAL"_s).asCurrency();
    const base::Currency tot = t.isEmpty() ? base::Currency(0) : t.fieldByName(u"TOTAL"_s).asCurrency();
    lblSubtotal->setText(u"Subtotal: "_s + base::formatMoney(sub));
    lblTotal->setText(u"Total da Nota: "_s + base::formatMoney(tot));
    edtEspecie->setText(c.value(u"ESPECIE"_s).toString());
    edtMarca->setText(c.value(u"MARCA"_s).toString());
    edtQVol->setText(c.value(u"QVOL"_s).toString());
    edtPesoL->setText(c.value(u"PESOL"_s).toString());
    edtPesoB->setText(c.value(u"PESOB"_s).toString());
    edtObsFisco->setText(c.value(u"OBSFISCO"_s).toString());
    edtObsContribuinte->setText(c.value(u"OBSCONTRIBUINTE"_s).toString());
    edtTransportador->setText(c.value(u"ID_TRANSPORTADOR"_s).toString());
    db::Query nome(m_dados.Conexao);
    nome.setSql(u"select NOME from TRANSPORTADORA where CODIGO = :c"_s);
    nome.paramByName(u"c"_s).setAsInteger(c.value(u"ID_TRANSPORTADOR"_s).toInt());
    nome.open();
    lblTransportador->setText(nome.isEmpty() ? QString() : nome.field(0).asString());
    edtPlaca->setText(c.value(u"PLACA"_s).toString());
    edtUfPlaca->setText(c.value(u"UFPLACA"_s).toString());
    cbTipoFrete->setCurrentIndex(std::max(0, cbTipoFrete->findData(c.value(u"TIPO_FRETE"_s).toInt())));
    edtReferencia->setText(m_logica.referencia);
    // CST for the normal regime, CSOSN for Simples Nacional.
    const bool csosn = m_logica.MostraCSOSN();
    gridItens->setColumns({ui::GridColumn(u"ITEM"_s, u"Item"_s, 45), ui::GridColumn(u"ID_PRODUTO"_s, u"Cod."_s, 60),
                           ui::GridColumn(u"DESCRICAO_PRODUTO"_s, u"Produto"_s, 260), ui::GridColumn(u"CFOP"_s, u"CFOP"_s, 55),
                           csosn ? ui::GridColumn(u"CSOSN"_s, u"CSOSN"_s, 55) : ui::GridColumn(u"CST"_s, u"CST"_s, 45),
                           ui::GridColumn(u"PRECO"_s, u"Preço"_s, 80), ui::GridColumn(u"QTD"_s, u"Qtd."_s, 70),
                           ui::GridColumn(u"UNIDADE"_s, u"Und."_s, 45), ui::GridColumn(u"TOTAL"_s, u"Total"_s, 90)});
    aplicaEstado();
}

void CadNFeForm::aplicaEstado()
{
    const fiscal::EstadoTela e = m_logica.AjustaTela();
    btnGravar->setEnabled(e.gravar);
    btnTransmitir->setEnabled(e.transmitir);
    btnImprimir->setEnabled(e.imprimir);
    // F6 stays off until the item import is built.
    pnlCabecalho->setEnabled(e.editavel);
    btnIncluir->setEnabled(e.editavel);
    btnGerar->setEnabled(e.editavel);
    edtParcelas->setEnabled(e.editavel);
    for (int i = 0; i < pgRodape->count(); ++i)
        pgRodape->widget(i)->setEnabled(e.editavel);
}

int CadNFeForm::itemAtual()
{
    if (!m_itens.active() || m_itens.isEmpty())
        return 0;
    const QModelIndex i = gridItens->currentIndex();
    if (i.isValid())
        m_itens.setRecNo(i.row() + 1);
    return m_itens.fieldByName(u"CODIGO"_s).asInteger();
}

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
    c[u"QVOL"_s] = base::strToIntDef(edtQVol->text(), 0);
    c[u"PESOL"_s] = QVariant::fromValue(base::strToCurrDef(edtPesoL->text(), base::Currency(0)));
    c[u"PESOB"_s] = QVariant::fromValue(base::strToCurrDef(edtPesoB->text(), base::Currency(0)));
    c[u"OBSFISCO"_s] = edtObsFisco->text();
    c[u"OBSCONTRIBUINTE"_s] = edtObsContribuinte->text();
    c[u"ID_TRANSPORTADOR"_s] = base::strToIntDef(edtTransportador->text(), 0);
    c[u"PLACA"_s] = edtPlaca->text().trimmed().toUpper();
    c[u"UFPLACA"_s] = edtUfPlaca->text().trimmed().toUpper();
    c[u"TIPO_FRETE"_s] = cbTipoFrete->currentData().toInt();
    m_logica.HeaderAlterado();
}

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
    btnPessoas->setEnabled(false);
    try {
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
    atualiza();
}

void CadNFeForm::okCombustivel()
{
    try {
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
        leCabecalho();
        m_logica.cabecalho[u"ID_CLIENTE"_s] = codigo;
        m_logica.SaiDestinatario();
        atualiza();
    }
}

void CadNFeForm::incluiItem()
{
    try {
        leCabecalho();
        if (m_logica.codigoNota == 0 && !m_logica.GravaCabecalho())
            return;
        fiscal::ItemNFe item = m_logica.NovoItem(edtProduto->text().toInt(), base::Currency::fromString(edtQtd->text()));
        m_logica.GravaItem(item);
        edtProduto->clear();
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

void CadNFeForm::transmitir()
{
    pgCentro->setCurrentIndex(0);
    btnTransmitir->setEnabled(false);
    QApplication::processEvents();
    fiscal::TransmissaoNFe::Resultado r;
    try {
        r = m_transmissao->Transmitir(m_logica.codigoNota);
    } catch (const std::exception &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    // The status the answer left; an open note offers F3 again.
    m_logica.cabecalho[u"SITUACAO"_s] = m_transmissao->Situacao(m_logica.codigoNota);
    atualiza();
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
        return ui::Form::formKeyDown(event);
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return ui::Form::formKeyDown(event);
    }
}

} // namespace fiscalui
