// The NF-e editor's window: each control writes its header column into the logic, each button
// calls one logic method and the grids are reopened from the database afterwards.
#include "fiscal/ui/CadNFeForm.h"

#include "fiscal/CadNFe.h"
#include "fiscal/ui/ConsCliForNFeForm.h"

#include "core/Dados.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QComboBox>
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
    setWindowTitle(u"Emissão de NFe"_s);
    m_itens.setReadOnly(true);
    m_parcelas.setReadOnly(true);
    m_fonteItens = std::make_unique<ui::DataSource>(m_itens);
    m_fonteParcelas = std::make_unique<ui::DataSource>(m_parcelas);

    gridItens = new ui::Grid(this);
    gridItens->setDatasetModel(new ui::DatasetModel(*m_fonteItens, this));
    gridItens->setColumns({ui::GridColumn(u"ITEM"_s, u"Item"_s, 45), ui::GridColumn(u"ID_PRODUTO"_s, u"Cod."_s, 60),
                           ui::GridColumn(u"DESCRICAO_PRODUTO"_s, u"Produto"_s, 260), ui::GridColumn(u"CFOP"_s, u"CFOP"_s, 55),
                           ui::GridColumn(u"CST"_s, u"CST"_s, 45), ui::GridColumn(u"PRECO"_s, u"Preço"_s, 80),
                           ui::GridColumn(u"QTD"_s, u"Qtd."_s, 70), ui::GridColumn(u"UNIDADE"_s, u"Und."_s, 45),
                           ui::GridColumn(u"TOTAL"_s, u"Total"_s, 90)});
    gridItens->setReadOnly(true);
    gridItens->setToolTip(u"Dê Duplo Click para Alterar os Dados Produto"_s);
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
    raiz->addWidget(montaBotoes());
    resize(1000, 620);
    atualiza();
}

CadNFeForm::~CadNFeForm() = default;

QWidget *CadNFeForm::montaCabecalho()
{
    auto *painel = new QWidget(this);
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
    // Transmission, printing and the item import come with the screens that drive them.
    btnTransmitir->setEnabled(false);
    btnImprimir->setEnabled(false);
    btnImportar->setEnabled(false);
    btnProdutos->setEnabled(false);
    btnPessoas->setEnabled(false);
    btnTransp->setEnabled(false);
    connect(btnGravar, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { reject(); });
    for (QPushButton *b : {btnGravar, btnTransmitir, btnImprimir, btnImportar, btnProdutos, btnPessoas, btnTransp, btnSair})
        h->addWidget(b);
    return barra;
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
    const bool aberta = c.value(u"SITUACAO"_s).toString() == u"1";
    btnGravar->setEnabled(aberta);
    btnIncluir->setEnabled(aberta);
    btnGerar->setEnabled(aberta);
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
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    atualiza();
}

void CadNFeForm::gravar()
{
    try {
        leCabecalho();
        if (m_logica.GravaCabecalho())
            m_logica.Gravar();
    } catch (const base::Error &e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    }
    atualiza();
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
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return ui::Form::formKeyDown(event);
    }
}

} // namespace fiscalui
