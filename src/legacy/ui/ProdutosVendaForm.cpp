// The receivables list's sale items tab and order print panel.
#include "legacy/ui/ProdutosVendaForm.h"

#include "legacy/ProdutosVendaReceber.h"

#include "core/CamposDataset.h"
#include "finance/ConsReceber.h"
#include "finance/ui/ConsReceberForm.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Visual.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

namespace legacyui {

// Puts the list's settlements grid and a sale's items into two tabs, and drives order printing
// from the second one. The widgets hold no rules: each button runs a method of the logic object
// through executa, and mostra then copies the panel's visibility back from that object. Changing
// the tab or the instalment row goes through segueParcela, which hands the instalment's sale
// number to the logic so that its item query, shown by the grid, follows the list. The grid
// depends on the data source and the logic, so both must outlive it.
ProdutosVendaForm::ProdutosVendaForm(financeui::ConsReceberForm &tela, QVBoxLayout &detalhe)
    : QTabWidget(&tela), m_tela(tela), m_logica(std::make_unique<legacy::TProdutosVendaReceber>(tela.dados()))
{
    setObjectName(QStringLiteral("PageControlReceber"));
    // The settlements' grid moves into the first tab.
    detalhe.removeWidget(tela.gradeBaixas);
    addTab(tela.gradeBaixas, QStringLiteral("Desdobramentos"));

    TabSheet3 = new QWidget(this);
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    m_fonte = std::make_unique<ui::DataSource>(m_logica->QryItensVenda);
    DBGrid3 = new ui::Grid(TabSheet3);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    // The grid is the model's parent, so deleting the grid takes the model with it while the data
    // source it reads is still alive.
    DBGrid3->setDatasetModel(new ui::DatasetModel(*m_fonte, DBGrid3));
    DBGrid3->setColumns({ui::GridColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 70),
                         ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 360),
                         ui::GridColumn(QStringLiteral("QTD"), QStringLiteral("Qtd."), 80, false, true, QStringLiteral(",0.000")),
                         ui::GridColumn(QStringLiteral("PRECO"), QStringLiteral("Preço"), 90, false, true, QStringLiteral(",0.00")),
                         ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, false, true, QStringLiteral(",0.00"))});
    DBGrid3->setMaximumHeight(130);

    PnlImprimir1 = new QGroupBox(QStringLiteral("Impressão | Pedido de Venda"), TabSheet3);
    PnlImprimir1->setObjectName(QStringLiteral("PnlImprimir1"));
    chkEntrega = new QCheckBox(QStringLiteral("Imprime Endereço do Cliente"), PnlImprimir1);
    chkEntrega->setObjectName(QStringLiteral("chkEntrega"));
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), PnlImprimir1);
    btnBobina = new QPushButton(QStringLiteral("Bobina"), PnlImprimir1);
    btnSair = new QPushButton(QStringLiteral("Sair"), PnlImprimir1);
    auto *lp = new QVBoxLayout(PnlImprimir1);
    lp->addWidget(chkEntrega);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnVisualizar, btnBobina, btnSair})
        botoes->addWidget(b);
    lp->addLayout(botoes);

    PnlImprimir = new QPushButton(QStringLiteral("Imprimir"), TabSheet3);
    PnlImprimir->setObjectName(QStringLiteral("PnlImprimir"));
    auto *direita = new QVBoxLayout;
    direita->addWidget(PnlImprimir);
    direita->addStretch(1);
    auto *linha = new QHBoxLayout(TabSheet3);
    linha->addWidget(DBGrid3, 1);
    linha->addWidget(PnlImprimir1);
    linha->addLayout(direita);
    addTab(TabSheet3, QStringLiteral("Produtos da Venda"));
    detalhe.addWidget(this);

    legacy::TProdutosVendaReceber &l = *m_logica;
    // The tick is only stored for the logic to use; mostra does not depend on it, so there is no
    // need for executa.
    connect(chkEntrega, &QCheckBox::toggled, this, [&l](bool on) { l.chkEntrega = on; });
    connect(PnlImprimir, &QPushButton::clicked, this, [this, &l] { executa([&l] { l.PnlImprimirClick(); }); });
    connect(btnSair, &QPushButton::clicked, this, [this, &l] { executa([&l] { l.Button6Click(); }); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this, &l] { executa([&l] { l.Button4Click(); }); });
    connect(btnBobina, &QPushButton::clicked, this, [this, &l] { executa([&l] { l.Button5Click(); }); });
    // Connected after both addTab calls, because adding the first tab already emits
    // currentChanged.
    connect(this, &QTabWidget::currentChanged, this, [this] { segueParcela(); });
    connect(tela.DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { segueParcela(); });
    // Sets the panel's starting visibility, before any button has been pressed.
    mostra();
}

// The tabs are Qt children, which the base class would delete only after m_fonte and m_logica are
// gone.
ProdutosVendaForm::~ProdutosVendaForm()
{
    // The grid reads the logic's query: it goes before the logic.
    delete DBGrid3;
}

// Gives 0 when the list is closed or empty, so segueParcela can call the logic without a row to
// stand on.
int ProdutosVendaForm::vendaDaParcela() const
{
    db::Query &cr = m_tela.logica().qryCR;
    return cr.active() && !cr.isEmpty() ? int(core::campo(cr, "FK_VENDA").asInteger()) : 0;
}

void ProdutosVendaForm::segueParcela()
{
    // Only while the tab is shown: the list's scrolling does not read every sale's items.
    if (currentWidget() == TabSheet3)
        executa([this] { m_logica->TabSheet3Show(vendaDaParcela()); });
}

// mostra comes after the action because the action may change PnlImprimir1Visivel, and no signal
// reports that change to the widgets.
void ProdutosVendaForm::executa(const std::function<void()> &acao)
{
    ui::trata(acao);
    mostra();
}

void ProdutosVendaForm::mostra() { PnlImprimir1->setVisible(m_logica->PnlImprimir1Visivel); }

} // namespace legacyui
