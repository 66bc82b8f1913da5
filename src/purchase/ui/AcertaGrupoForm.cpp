// The corrections-by-group picker's window.
#include "purchase/ui/AcertaGrupoForm.h"

#include "purchase/AcertaGrupo.h"
#include "purchase/ui/AcertaForm.h"
#include "purchase/ui/GradeLeitura.h"

#include "platform/ui/TelasMantidas.h"
#include "platform/ui/DataSource.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace purchaseui {

// Lets the user filter products by brand, group, stock and status, and opens a stock correction
// for the row chosen. readState copies the choices into TFrmAcertaGrupo, applyState fills combos
// and radios from it, and its Pesquisar and Escolhe do the work. The correction window is reached
// through the abreAcerta callback, which liga sets before mostra runs. The window is either built
// for one use by executa or handed over by mantem to be kept and shown again.
AcertaGrupoForm::AcertaGrupoForm(purchase::TFrmAcertaGrupo &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmAcertaGrupo"));
    setWindowTitle(purchase::TFrmAcertaGrupo::Caption());
    auto *v = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    cbMarca = new QComboBox(this);
    cbGrupo = new QComboBox(this);
    topo->addWidget(new QLabel(QStringLiteral("Marca"), this));
    topo->addWidget(cbMarca, 1);
    topo->addWidget(new QLabel(QStringLiteral("Grupo"), this));
    topo->addWidget(cbGrupo, 1);
    const auto radios = [this](const QString &titulo, const QStringList &itens, QButtonGroup *&grupo) {
        auto *g = new QGroupBox(titulo, this);
        auto *h = new QHBoxLayout(g);
        grupo = new QButtonGroup(g);
        int i = 0;
        for (const QString &t : itens) {
            auto *r = new QRadioButton(t, g);
            // Explicit ids from 0 make checkedId equal the position in the list, which is the
            // number the logic holds: NEGATIVO is 1, ZERADO is 2. Ids assigned by Qt itself would
            // be negative.
            grupo->addButton(r, i++);
            h->addWidget(r);
        }
        return g;
    };
    topo->addWidget(radios(QStringLiteral("Com (Estoque)"), {QStringLiteral("ATUAL"), QStringLiteral("NEGATIVO"), QStringLiteral("ZERADO")}, rgEstoque));
    topo->addWidget(radios(QStringLiteral("Status"), {QStringLiteral("ATIVO"), QStringLiteral("INATIVO")}, rgStatus));
    auto *pesquisar = new QPushButton(QStringLiteral("F5 | Pesquisar"), this);
    connect(pesquisar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.Pesquisar(); }); });
    topo->addWidget(pesquisar);
    v->addLayout(topo);
    grdProdutos = gradeLeitura(this, QStringLiteral("grdProdutos"), m_logica.qryProdutos, m_fonte,
                               {ui::GridColumn(QStringLiteral("CODBARRA"), QStringLiteral("Código"), 140),
                                ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Produto"), 420),
                                ui::GridColumn(QStringLiteral("QTD_ATUAL"), QStringLiteral("Qtd. Atual"), 100, false, true, QStringLiteral("#,##0.000"))});
    connect(grdProdutos, &QAbstractItemView::doubleClicked, this, [this] { executaHandler([this] { m_logica.Escolhe(); }); });
    v->addWidget(grdProdutos, 1);
    bindKey(Qt::Key_F5, [pesquisar] { pesquisar->click(); });
    // Return picks a row only with the focus in the grid, so pressing it in a filter opens no
    // correction.
    bindKey(Qt::Key_Return, [this] {
        if (grdProdutos->hasFocus())
            executaHandler([this] { m_logica.Escolhe(); });
    });
    bindKey(Qt::Key_Escape, [this] { reject(); });
    resize(900, 520);
}

AcertaGrupoForm::~AcertaGrupoForm() = default;

void AcertaGrupoForm::readState()
{
    if (!m_mostrado)
        return;
    m_logica.marca = cbMarca->currentData().toInt();
    m_logica.grupo = cbGrupo->currentData().toInt();
    // checkedId is -1 when nothing is checked; that becomes 0, the first option.
    m_logica.estoque = qMax(0, rgEstoque->checkedId());
    m_logica.status = qMax(0, rgStatus->checkedId());
}

void AcertaGrupoForm::applyState()
{
    m_mostrado = true;
    const auto enche = [](QComboBox *c, const std::vector<std::pair<int, QString>> &l, int atual) {
        // Refilled only when the count differs; otherwise just the selection moves. A code not in
        // the list falls back to the first item.
        if (c->count() != int(l.size())) {
            c->clear();
            for (const auto &[codigo, texto] : l)
                c->addItem(texto, codigo);
        }
        c->setCurrentIndex(qMax(0, c->findData(atual)));
    };
    enche(cbMarca, m_logica.marcas, m_logica.marca);
    enche(cbGrupo, m_logica.grupos, m_logica.grupo);
    // button() returns null for an id outside the group, so estoque must be 0 to 2 and status 0 or
    // 1.
    rgEstoque->button(m_logica.estoque)->setChecked(true);
    rgStatus->button(m_logica.status)->setChecked(true);
}

void AcertaGrupoForm::executa(core::TDados &dados, core::TDMEstoque &estoque, QWidget *pai)
{
    // A kept window works with the dados and estoque given to mantem; the ones passed here are
    // then not used.
    if (AcertaGrupoForm *mantida = ui::mantida<AcertaGrupoForm>()) {
        mantida->mostra();
        return;
    }
    purchase::TFrmAcertaGrupo logica(dados);
    AcertaGrupoForm janela(logica, pai);
    janela.liga(dados, estoque);
    janela.mostra();
}

// The window refers to the logic object itself, which stays in place when its unique_ptr is moved.
// liga captures dados and estoque by reference, so they must outlive the kept window.
void AcertaGrupoForm::mantem(core::TDados &dados, core::TDMEstoque &estoque, ui::TelasMantidas &mantidas)
{
    auto logica = std::make_unique<purchase::TFrmAcertaGrupo>(dados);
    auto janela = std::make_unique<AcertaGrupoForm>(*logica);
    janela->liga(dados, estoque);
    mantidas.mantem(std::move(logica), std::move(janela));
}

void AcertaGrupoForm::liga(core::TDados &dados, core::TDMEstoque &estoque)
{
    // The mode is fixed at 2, so corrections opened from this picker are the fiscal ones.
    m_logica.abreAcerta = [this, &dados, &estoque](int produto) { AcertaForm::executa(dados, estoque, 2, this, produto); };
}

void AcertaGrupoForm::mostra()
{
    // FormShow runs at every showing, reuse of a kept window included, and before the window
    // appears.
    executaHandler([this] { m_logica.FormShow(); });
    showModal();
}

} // namespace purchaseui
