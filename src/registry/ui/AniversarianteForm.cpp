// The birthday list window over TFrmAniversariante.
#include "registry/ui/AniversarianteForm.h"

#include "registry/Aniversariante.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/TelasMantidas.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace registryui {

// Shows the birthday list and passes the filter choices to the logic object. A click on the filter
// button copies the check box, dates and sort choice into m_logica and runs its handler. Rows
// reach the grid through m_fonte, which sits on the logic's QryCons, and applyState brings the
// logic's dates back to the edits. The window holds only a reference to the logic, so executa and
// mantem each have to keep the logic alive as long as the window.
AniversarianteForm::AniversarianteForm(registry::TFrmAniversariante &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmAniversariante"));
    setWindowTitle(QStringLiteral("Relação Aniversariantes"));
    auto *filtro = new QGroupBox(QStringLiteral("Filtrar"), this);
    chkPeriodo = new QCheckBox(QStringLiteral("Informar Período"), filtro);
    edtInicio = new ui::Edit(filtro);
    edtFim = new ui::Edit(filtro);
    for (ui::Edit *e : {edtInicio, edtFim})
        e->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar Período"), filtro);
    auto *linhaFiltro = new QHBoxLayout(filtro);
    linhaFiltro->addWidget(chkPeriodo);
    linhaFiltro->addWidget(edtInicio);
    linhaFiltro->addWidget(edtFim);
    linhaFiltro->addWidget(btnFiltrar);
    auto *ordem = new QGroupBox(QStringLiteral("Ordenar por:"), this);
    cbOrdem = new QComboBox(ordem);
    // The position in this list is what the logic receives as ordem: Nome is 0, Código 1 and Dt.
    // Nascimento 2. Reordering the items would change the sort each caption asks for.
    cbOrdem->addItems({QStringLiteral("Nome"), QStringLiteral("Código"), QStringLiteral("Dt. Nascimento")});
    (new QVBoxLayout(ordem))->addWidget(cbOrdem);
    btnImp = new QPushButton(QStringLiteral("F4 | Imprimir"), this);
    // Made before the grid's model, which is built on a reference to this source.
    m_fonte = std::make_unique<ui::DataSource>(logica.QryCons);
    DBGrid1 = new ui::Grid(this);
    DBGrid1->setDatasetModel(new ui::DatasetModel(*m_fonte, this));
    DBGrid1->setColumns({ui::GridColumn(QStringLiteral("CODIGO"), QStringLiteral("CÓDIGO"), 70),
                         ui::GridColumn(QStringLiteral("RAZAO"), QStringLiteral("NOME"), 240),
                         ui::GridColumn(QStringLiteral("FANTASIA"), QStringLiteral("APELIDO"), 160),
                         ui::GridColumn(QStringLiteral("DT_NASC"), QStringLiteral("DT. NASC."), 90),
                         ui::GridColumn(QStringLiteral("CELULAR1"), QStringLiteral("CELULAR 1"), 110),
                         ui::GridColumn(QStringLiteral("CELULAR2"), QStringLiteral("CELULAR 2"), 110),
                         ui::GridColumn(QStringLiteral("ENDERECO"), QStringLiteral("ENDEREÇO"), 220),
                         ui::GridColumn(QStringLiteral("MUNICIPIO"), QStringLiteral("CIDADE"), 150)});
    DBGrid1->setReadOnly(true);
    connect(btnFiltrar, &QPushButton::clicked, this, [this] {
        executaHandler([this] {
            // btnFiltrarClick takes no arguments, so all four values must be in the logic before
            // it is called. The dates go over as the edit's text, not as date values.
            m_logica.informarPeriodo = chkPeriodo->isChecked();
            m_logica.dataInicial = edtInicio->text();
            m_logica.dataFinal = edtFim->text();
            m_logica.ordem = cbOrdem->currentIndex();
            m_logica.btnFiltrarClick();
        });
    });
    connect(btnImp, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.btnImpClick(); }); });
    auto *topo = new QHBoxLayout;
    topo->addWidget(filtro, 1);
    topo->addWidget(ordem);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(topo);
    raiz->addWidget(DBGrid1, 1);
    auto *baixo = new QHBoxLayout;
    baixo->addStretch();
    baixo->addWidget(btnImp);
    raiz->addLayout(baixo);
    resize(1000, 560);
}

// Defined here because the header only forward-declares ui::DataSource, and unique_ptr needs the
// complete type to delete it.
AniversarianteForm::~AniversarianteForm() = default;

void AniversarianteForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // A window kept by mantem is shown again with its own logic, and dados is then not used.
    if (AniversarianteForm *mantida = ui::mantida<AniversarianteForm>()) {
        telas.modal(*mantida);
        return;
    }
    // Declared before the form so that it is destroyed after it.
    registry::TFrmAniversariante logica(dados);
    AniversarianteForm form(logica, telas.dono());
    telas.modal(form);
}

void AniversarianteForm::mantem(core::TDados &dados, ui::TelasMantidas &mantidas)
{
    auto logica = std::make_unique<registry::TFrmAniversariante>(dados);
    auto form = std::make_unique<AniversarianteForm>(*logica);
    // Moving the unique_ptrs hands over ownership without moving the objects, so the form's
    // reference to the logic stays valid.
    mantidas.mantem(std::move(logica), std::move(form));
}

bool AniversarianteForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is ignored, but F4 with Shift, Ctrl or Alt goes on to the base class.
    if (event->key() == Qt::Key_F4 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        executaHandler([this] { m_logica.btnImpClick(); });
        return true;
    }
    return ui::Form::formKeyDown(event);
}

void AniversarianteForm::applyState()
{
    // The fields show the window the filter used (today's when no period was given).
    if (edtInicio->text() != m_logica.dataInicial && !m_logica.dataInicial.isEmpty())
        edtInicio->setText(m_logica.dataInicial);
    // An empty date in the logic leaves what the user typed, and an equal one is not written
    // again.
    if (edtFim->text() != m_logica.dataFinal && !m_logica.dataFinal.isEmpty())
        edtFim->setText(m_logica.dataFinal);
}

} // namespace registryui
