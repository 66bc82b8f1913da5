// Rights editor window: a click on a right cell toggles it, the header boxes set a whole column.
#include "core/ui/PermissoesForm.h"

#include "core/Dados.h"
#include "core/Permissoes.h"
#include "platform/ui/Visual.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

using namespace core;

namespace coreui {

// Edits access rights through two grids: the current user on the left decides whose rights appear
// on the right, and the tabs choose the group shown. The window changes no right itself; user
// moves, tab changes, cell clicks and header boxes are each turned into a call on the logic
// object. Showing the window starts the logic and rebuilds the tabs, and closing it tells the
// logic as well. The button ends the program when the logic agrees.
PermissoesForm::PermissoesForm(TfrmPermissoes &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmPermissoes"));
    setWindowTitle(QStringLiteral("Controle de Permissões"));
    m_fonteUsuarios = std::make_unique<ui::DataSource>(m_logica.dados().qryUsuarios);
    m_fontePermissoes = std::make_unique<ui::DataSource>(m_logica.dados().qryPermissoes);

    gradeUsuarios = new ui::Grid(this);
    gradeUsuarios->setDatasetModel(new ui::DatasetModel(*m_fonteUsuarios, this));
    gradeUsuarios->setColumns({{QStringLiteral("LOGIN"), QStringLiteral("Usuários"), 180}});
    gradeUsuarios->setFixedWidth(220);

    abas = new QTabBar(this);
    chkVer = new QCheckBox(QStringLiteral("Ver"), this);
    chkIncluir = new QCheckBox(QStringLiteral("Incluir"), this);
    chkEditar = new QCheckBox(QStringLiteral("Editar"), this);
    chkExcluir = new QCheckBox(QStringLiteral("Excluir"), this);
    auto *cabecalho = new QHBoxLayout;
    cabecalho->addStretch();
    const QList<QCheckBox *> caixas{chkVer, chkIncluir, chkEditar, chkExcluir};
    for (int i = 0; i < caixas.size(); ++i) {
        cabecalho->addWidget(caixas[i]);
        // The column number is i + 1 because 0 stands for the screen name: "Ver" sends 1 and
        // "Excluir" sends 4. The order of caixas must therefore match the order of the rights.
        // clicked, unlike toggled, does not fire when code changes a box.
        connect(caixas[i], &QCheckBox::clicked, this, [this, i](bool marcado) { ui::trata([&] { m_logica.marcaTodos(i + 1, marcado); }); });
    }
    gradeDireitos = new ui::Grid(this);
    gradeDireitos->setDatasetModel(new ui::DatasetModel(*m_fontePermissoes, this));
    gradeDireitos->setColumns({{QStringLiteral("NOME"), QStringLiteral("Tela"), 320},
                               {QStringLiteral("VISUALIZAR"), QStringLiteral("Ver"), 70, true},
                               {QStringLiteral("INCLUIR"), QStringLiteral("Incluir"), 70, true},
                               {QStringLiteral("EDITAR"), QStringLiteral("Editar"), 70, true},
                               {QStringLiteral("EXCLUIR"), QStringLiteral("Excluir"), 70, true}});
    cxButton1 = new QPushButton(QStringLiteral("Aplicar e Reiniciar"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));

    auto *direita = new QVBoxLayout;
    direita->addWidget(abas);
    direita->addLayout(cabecalho);
    direita->addWidget(gradeDireitos, 1);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(cxButton1);
    direita->addLayout(rodape);
    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(10, 10, 10, 10);
    corpo->addWidget(gradeUsuarios);
    corpo->addLayout(direita, 1);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(windowTitle(), this));
    raiz->addLayout(corpo, 1);
    resize(900, 560);

    connect(m_fonteUsuarios.get(), &ui::DataSource::scrolled, this, [this] { ui::trata([this] { m_logica.usuarioMudou(); }); });
    connect(abas, &QTabBar::currentChanged, this, [this](int k) {
        // QTabBar reports -1 when no tab is left, which is no group the logic could switch to.
        if (k >= 0)
            ui::trata([&] { m_logica.abaMudou(k); });
    });
    connect(gradeDireitos, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        // The logic counts "Tela" as 0 and the rights from 1, in the order shown.
        const ui::GridColumn *coluna = gradeDireitos->proxy()->columnAt(i.column());
        // Looks the column up by field name, not by its position on screen. A missing column or a
        // field outside the rights list gives -1, which becomes 0 in the call below.
        const int direito = coluna ? int(TfrmPermissoes::colunasDireitos().indexOf(coluna->field)) : -1;
        // The row is asked of the grid as a source row, since i belongs to the proxy and its row
        // can differ from the dataset's.
        ui::trata([&] { m_logica.cliqueNaCelula(gradeDireitos->currentSourceRow(), direito + 1); });
    });
    connect(cxButton1, &QPushButton::clicked, this, [this] {
        ui::trata([this] {
            // A false result leaves the window open and the program running.
            if (m_logica.cxButton1Click())
                endProgram();
        });
    });
    bindKey(Qt::Key_Escape, [this] { close(); });
}

// Defined here because deleting the two data sources needs the full ui::DataSource type, which the
// header only declares.
PermissoesForm::~PermissoesForm() = default;

void PermissoesForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    ui::trata([this] { m_logica.FormShow(); });
    // Removing and adding tabs changes the current index, and each change would call abaMudou. The
    // signals stay blocked to the end of the method, so setCurrentIndex(0) does not reach the
    // logic either: the first tab's rights depend on FormShow.
    const QSignalBlocker bloqueio(abas);
    // Emptying the bar first keeps a second show from adding the same tabs again.
    while (abas->count() > 0)
        abas->removeTab(0);
    for (const QString &aba : m_logica.abas)
        abas->addTab(aba);
    abas->setCurrentIndex(0);
}

// The logic is told before the base class handles the event, while the window is still open.
void PermissoesForm::closeEvent(QCloseEvent *event)
{
    ui::trata([this] { m_logica.FormClose(); });
    ui::Form::closeEvent(event);
}

void PermissoesForm::executa(TDados &dados, ui::Telas &telas)
{
    // Declared before the form so that it is destroyed after it; the form keeps only a reference.
    TfrmPermissoes logica(dados);
    PermissoesForm form(logica, telas.dono());
    telas.modal(form);
}

// Each activation points vForm at this window again, for example when the user comes back from
// another window.
bool PermissoesForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        m_logica.dados().vForm = nullptr;
        m_logica.dados().vForm = this;
    }
    return ui::Form::event(event);
}

} // namespace coreui
