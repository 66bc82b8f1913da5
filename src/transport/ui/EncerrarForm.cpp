// The closing window: a thin form over TEncerrar; each button disables itself while it runs.
#include "transport/ui/EncerrarForm.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "platform/dialogs/Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace transportui {

using namespace Qt::StringLiterals;

// Shows the open manifests by key and protocol and lets the user search again or close the
// selected one. m_logica owns the list and applyState() copies it into m_modelo in the same order,
// because Encerrar() passes the grid's row number to EncerrarMDFe() as the position. The
// constructor fills the list once through LeLista(); after that, buttons and keys lead to the same
// methods.
TfrmEncerrar::TfrmEncerrar(core::TDados &dados, fiscal::TdmNFe &status, QWidget *parent)
    : ui::Form(parent), m_logica(dados, status)
{
    setObjectName(u"frmEncerrar"_s);
    setWindowTitle(u"MDF-e  não encerrados"_s);
    resize(760, 420);
    auto *layout = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(u"Empresa:"_s, this));
    edtEmpresa = new QLineEdit(core::fantasiaEmpresa(dados.Conexao, dados.idEmpresa), this);
    edtEmpresa->setReadOnly(true);
    topo->addWidget(edtEmpresa, 1);
    layout->addLayout(topo);

    m_modelo.setHorizontalHeaderLabels({u"Chave"_s, u"Protocolo"_s});
    grdMDFe = new QTableView(this);
    grdMDFe->setModel(&m_modelo);
    grdMDFe->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMDFe->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMDFe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMDFe->setAlternatingRowColors(true);
    grdMDFe->setStyleSheet(u"QTableView { background: #E7ECF1; alternate-background-color: #F5F8FA; }"
                           " QTableView::item:selected { background: silver; color: black; font-weight: bold; }"_s);
    // Resize modes can only be set on columns that exist, which the header labels above provide.
    // The key takes the spare width, while the protocol stays at 170 pixels and cannot be dragged.
    grdMDFe->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdMDFe->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    grdMDFe->setColumnWidth(1, 170);
    grdMDFe->verticalHeader()->hide();
    layout->addWidget(grdMDFe, 1);

    auto *botoes = new QHBoxLayout;
    btnPesquisar = new QPushButton(ui::buttonCaption(u"F2"_s, u"Pesquisar"_s), this);
    btnEncerrar = new QPushButton(ui::buttonCaption(u"F3"_s, u"Encerrar"_s), this);
    btnSair = new QPushButton(ui::buttonCaption(u"Esc"_s, u"Sair"_s), this);
    for (QPushButton *b : {btnPesquisar, btnEncerrar, btnSair}) {
        b->setMinimumHeight(40);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    layout->addLayout(botoes);

    connect(btnPesquisar, &QPushButton::clicked, this, &TfrmEncerrar::Pesquisar);
    connect(btnEncerrar, &QPushButton::clicked, this, &TfrmEncerrar::Encerrar);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(Qt::Key_F2, [this] { Pesquisar(); });
    bindKey(Qt::Key_F3, [this] { Encerrar(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });

    // Called directly, so an exception here leaves the constructor and the window never opens.
    m_logica.LeLista();
    applyState();
}

// Notes the current row before emptying the model, since removing the rows loses it, then selects
// it again or the last row left: row 3 in a list now 3 long becomes row 2. removeRows() keeps the
// header titles, which clear() would drop.
void TfrmEncerrar::applyState()
{
    const int atual = grdMDFe->currentIndex().isValid() ? grdMDFe->currentIndex().row() : 0;
    m_modelo.removeRows(0, m_modelo.rowCount());
    for (const transport::MDFeAberto &a : m_logica.Lista())
        m_modelo.appendRow({new QStandardItem(a.Chave), new QStandardItem(a.Protocolo)});
    if (m_modelo.rowCount() > 0)
        grdMDFe->setCurrentIndex(m_modelo.index(std::min(atual, m_modelo.rowCount() - 1), 0));
}

void TfrmEncerrar::Pesquisar()
{
    btnPesquisar->setEnabled(false);
    // The guard brings the button back even if the search ends in an exception.
    const auto volta = qScopeGuard([this] { btnPesquisar->setEnabled(true); });
    executaHandler([this] { m_logica.Pesquisar(); });
}

void TfrmEncerrar::Encerrar()
{
    btnEncerrar->setEnabled(false);
    const auto volta = qScopeGuard([this] { btnEncerrar->setEnabled(true); });
    // Without a current row this falls back to 0, so EncerrarMDFe() can receive 0 for an empty
    // list too.
    const int linha = grdMDFe->currentIndex().isValid() ? grdMDFe->currentIndex().row() : 0;
    executaHandler([this, linha] { ui::dialogs().information(m_logica.EncerrarMDFe(linha)); });
}

} // namespace transportui
