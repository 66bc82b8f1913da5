// The web-app windows.
#include "orders/ui/PedidoWebForm.h"

#include "orders/DadosWeb.h"
#include "orders/PedidoWeb.h"
#include "orders/Sincronizar.h"

#include "platform/base/Error.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Telas.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ordersui {

// The null test is made here once, so callers get a reference they can use directly, or an error
// and no window.
orders::TDadosWeb &dadosWeb()
{
    if (!orders::DadosWeb)
        throw base::Error(QStringLiteral("O módulo do aplicativo web não foi iniciado."));
    return *orders::DadosWeb;
}

// The logic is only referenced, so the caller must keep it alive longer than the window; m_fonte
// reads its dataset from the start.
PedidoWebForm::PedidoWebForm(orders::TFrmPedidoWeb &logica, QWidget *parent)
    : ui::Form(parent), m_logica(logica), m_fonte(std::make_unique<ui::DataSource>(logica.qryOrcamentos))
{
    setObjectName(QStringLiteral("FrmPedidoWeb"));
    setWindowTitle(orders::TFrmPedidoWeb::caption());
    auto *raiz = new QVBoxLayout(this);
    grdPedidos = new ui::Grid(this);
    grdPedidos->setObjectName(QStringLiteral("grdPedidos"));
    grdPedidos->setDatasetModel(new ui::DatasetModel(*m_fonte, grdPedidos));
    grdPedidos->setColumns({ui::GridColumn(QStringLiteral("data"), QStringLiteral("Data do Pedido"), 110),
                            ui::GridColumn(QStringLiteral("razao"), QStringLiteral("Cliente"), 360),
                            ui::GridColumn(QStringLiteral("total"), QStringLiteral("Total"), 110, false, true, QStringLiteral(",0.00"))});
    raiz->addWidget(grdPedidos, 1);
    auto *barra = new QHBoxLayout;
    btnAtualizar = new QPushButton(QStringLiteral("Atualizar"), this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    btnBaixar = new QPushButton(QStringLiteral("Baixar"), this);
    btnBaixar->setObjectName(QStringLiteral("btnBaixar"));
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.Atualizar(); }); });
    connect(btnBaixar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.Baixar(); }); });
    barra->addStretch();
    barra->addWidget(btnAtualizar);
    barra->addWidget(btnBaixar);
    raiz->addLayout(barra);
    resize(640, 420);
    // Called last because it touches both buttons. Inside a constructor the call reaches this
    // class's own version.
    applyState();
}

// The grid reads through m_fonte, which is destroyed right after this body, before Qt would delete
// the child widgets.
PedidoWebForm::~PedidoWebForm()
{
    delete grdPedidos;
}

// Both objects live on the stack. The logic is declared first and so destroyed last, after the
// window that refers to it.
void PedidoWebForm::executa(core::TDados &dados, ui::Telas &telas)
{
    orders::TFrmPedidoWeb logica(dados, dadosWeb());
    PedidoWebForm janela(logica);
    telas.modal(janela);
}

void PedidoWebForm::applyState()
{
    btnAtualizar->setEnabled(m_logica.btnAtualizarHabilitado);
    btnBaixar->setEnabled(m_logica.btnBaixarHabilitado);
}

SincronizarForm::SincronizarForm(orders::TFrmSincronizar &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmSincronizar"));
    setWindowTitle(orders::TFrmSincronizar::caption());
    auto *raiz = new QVBoxLayout(this);
    chkCidades = new QCheckBox(QStringLiteral("Cidades"), this);
    chkClientes = new QCheckBox(QStringLiteral("Clientes"), this);
    chkProdutos = new QCheckBox(QStringLiteral("Produtos"), this);
    chkVendedores = new QCheckBox(QStringLiteral("Vendedores"), this);
    // The label gives the object name, "Cidades" becoming "chkCidades", and applyState also
    // compares it with the logic's current step, so a reworded label would change both.
    for (QCheckBox *c : {chkCidades, chkClientes, chkProdutos, chkVendedores}) {
        c->setObjectName(QStringLiteral("chk") + c->text());
        raiz->addWidget(c);
    }
    progresso = new QProgressBar(this);
    progresso->setObjectName(QStringLiteral("progresso"));
    progresso->setRange(0, 100);
    raiz->addWidget(progresso);
    btnExecutar = new QPushButton(QStringLiteral("Executar"), this);
    btnExecutar->setObjectName(QStringLiteral("btnExecutar"));
    connect(btnExecutar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.Executar(); }); });
    raiz->addWidget(btnExecutar);
    // The logic calls this while Executar is still running, when the click handler hasn't yet
    // returned to the event loop. repaint draws at once, where update would only queue the
    // drawing.
    m_logica.aoProgredir = [this](bool pausa) {
        applyState();
        repaint();
        if (pausa && pausaMs > 0) {
            // The local loop keeps painting and timers alive for the pause, 500 ms by default, but
            // holds back user input, so "Executar" can't be clicked again midway. With pausaMs at
            // 0 no loop is started.
            QEventLoop espera;
            QTimer::singleShot(pausaMs, &espera, &QEventLoop::quit);
            espera.exec(QEventLoop::ExcludeUserInputEvents);
        }
    };
    resize(360, 240);
    applyState();
}

void SincronizarForm::executa(core::TDados &dados, ui::Telas &telas)
{
    orders::TFrmSincronizar logica(dados, dadosWeb());
    SincronizarForm janela(logica);
    telas.modal(janela);
}

// Carries the ticks to the logic, which has no access to the check boxes.
void SincronizarForm::readState()
{
    m_logica.chkCidades = chkCidades->isChecked();
    m_logica.chkClientes = chkClientes->isChecked();
    m_logica.chkProdutos = chkProdutos->isChecked();
    m_logica.chkVendedores = chkVendedores->isChecked();
}

void SincronizarForm::applyState()
{
    for (QCheckBox *c : {chkCidades, chkClientes, chkProdutos, chkVendedores}) {
        QFont f = c->font();
        // Bold marks the step in progress; since each box is set either way, the previous step
        // loses its bold in the same pass.
        f.setBold(c->text() == m_logica.etapaEmNegrito);
        c->setFont(f);
    }
    // QProgressBar ignores a value outside its range of 0 to 100 and keeps the former one.
    progresso->setValue(m_logica.progresso);
    btnExecutar->setEnabled(m_logica.btnExecutarHabilitado);
}

} // namespace ordersui
