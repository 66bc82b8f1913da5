// The ICMS-by-state window: rates typed into the grid are stored when the row is left.
#include "registry/ui/ICMSForm.h"

#include "registry/ICMS.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace registryui {

// Shows the rates as a grid with one column for the origin and one for each destination state
// listed by the logic. The grid, the search box and the arrow keys all act on the same query,
// logic.qryICMS: typing calls localiza(), and Up or Down in the box steps through the rows. The
// form keeps a reference to the logic, which has to outlive it.
ICMSForm::ICMSForm(registry::TFrmICMS &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmICMS"));
    setWindowTitle(QStringLiteral("Tabela de ICMS"));
    m_fonte = std::make_unique<ui::DataSource>(logica.qryICMS);
    m_modelo = new ui::DatasetModel(*m_fonte, this);
    m_modelo->setKeyField(QStringLiteral("ORIGEM"));
    m_modelo->setReadOnly(logica.somenteLeitura);

    DBGrid1 = new ui::Grid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDatasetModel(m_modelo);
    QVector<ui::GridColumn> colunas{ui::GridColumn(QStringLiteral("ORIGEM"), QStringLiteral("UF>>"), 50, false, true)};
    // The state code is only the title; the field name comes from colunaDe(). A state added to
    // destinos() gets its column without a change here.
    for (const QString &uf : registry::TFrmICMS::destinos())
        colunas.append(ui::GridColumn(registry::TFrmICMS::colunaDe(uf), uf, 52, false, false, QStringLiteral("#,##0.00")));
    DBGrid1->setColumns(colunas);
    DBGrid1->setReadOnly(logica.somenteLeitura);
    // A title click only takes the user to the search box.
    DBGrid1->setSortHandler([this](int, const QString &, Qt::SortOrder) {
        DBGrid1->proxy()->setSortMark(-1);
        edtLoc->setFocus();
    });

    GroupBox1 = new QGroupBox(QStringLiteral("F6 | Localizar  <<UF>>"), this);
    edtLoc = new ui::Edit(GroupBox1);
    edtLoc->setObjectName(QStringLiteral("edtLoc"));
    edtLoc->setUpperCase(true);
    edtLoc->setMaxLength(35);
    edtLoc->installEventFilter(this);
    (new QVBoxLayout(GroupBox1))->addWidget(edtLoc);
    // The box's text as it is now: the typed letter's own change arrives after its upper-cased one.
    connect(edtLoc, &ui::Edit::textChanged, this, [this] {
        // Qt does not support exceptions leaving a slot, so a failed search is shown as a message
        // here.
        try {
            m_logica.localiza(edtLoc->text());
        } catch (const base::Error &e) {
            ui::dialogs().error(e.message());
        }
    });

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(DBGrid1, 1);
    raiz->addWidget(GroupBox1);
    resize(1100, 620);
    // Called directly because nothing has been typed yet, so textChanged has not fired.
    m_logica.localiza();
}

ICMSForm::~ICMSForm() = default;

// Lets the user move through the rows without leaving the search box. Returning true keeps Up and
// Down from the edit itself; other keys and other objects go to the base class.
bool ICMSForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtLoc && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            key == Qt::Key_Up ? m_logica.qryICMS.prior() : m_logica.qryICMS.next();
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

bool ICMSForm::formKeyDown(QKeyEvent *event)
{
    // Keypad keys carry an extra modifier flag. Without dropping it, Ctrl+Del on the keypad would
    // not equal ControlModifier and would miss the test below.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    // Rows are never added or removed here.
    if (event->key() == Qt::Key_Insert || (event->key() == Qt::Key_Delete && mods == Qt::ControlModifier))
        return true;
    if (mods == Qt::NoModifier && event->key() == Qt::Key_F6) {
        edtLoc->setFocus();
        return true;
    }
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return ui::Form::formKeyDown(event);
}

void ICMSForm::executa(core::TDados &dados, ui::Telas &telas)
{
    registry::TFrmICMS logica(dados);
    // Has to come before the form, whose constructor reads somenteLeitura and the query once.
    logica.FormCreate();
    ICMSForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
