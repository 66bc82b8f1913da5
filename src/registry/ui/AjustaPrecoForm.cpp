// The bulk price adjustment window: a changed cell is posted as the grid leaves it, and the
// logic recomputes the row, refuses a purchase price above the sale price and dates the price.
#include "registry/ui/AjustaPrecoForm.h"

#include "registry/AjustaPreco.h"
#include "registry/ui/CadastroForm.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace registryui {

namespace {

// Shows the logic object's price list in an editable grid with a search box above it. Typing,
// title clicks and the first show are passed to the logic through executaHandler, while sincroniza
// copies the logic's captions, search text and focus request back to the widgets. The flag
// m_sincronizando keeps that copy from being taken for typing. The form only refers to the logic,
// which must outlive it.
constexpr int kColunasFixas = 4; // code, reference, barcode and description: read and searched, never typed

// Paints a column's cells in one colour: silver where nothing is typed, green where prices are.
class FundoDaColuna : public QStyledItemDelegate {
public:
    FundoDaColuna(const QColor &cor, QObject *parent) : QStyledItemDelegate(parent), m_cor(cor) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call comes first because it fills the option from the model, including the
        // background, and would overwrite the colour set here.
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = m_cor;
    }

private:
    QColor m_cor;
};

} // namespace

AjustaPrecoForm::AjustaPrecoForm(registry::TFrmAjustaPreco &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmAjustaPreco"));
    setWindowTitle(logica.definicao().caption);
    m_fonte = std::make_unique<ui::DataSource>(logica.lista());
    m_modelo = new ui::DatasetModel(*m_fonte, this);
    // Read-only mode is set on the model here and on the grid below, both from the same answer of
    // the logic.
    m_modelo->setReadOnly(logica.somenteLeitura());

    auto *aviso = new QLabel(registry::TFrmAjustaPreco::kAviso, this);
    aviso->setWordWrap(true);

    GroupBox1 = new QGroupBox(logica.captionLocalizar, this);
    edtLoc = new ui::Edit(GroupBox1);
    edtLoc->setObjectName(QStringLiteral("edtLoc"));
    edtLoc->setUpperCase(true);
    edtLoc->setMaxLength(35);
    edtLoc->installEventFilter(this);
    (new QVBoxLayout(GroupBox1))->addWidget(edtLoc);
    // The box's text as it is now: the typed letter's own change arrives after its upper-cased one.
    connect(edtLoc, &ui::Edit::textChanged, this, [this] {
        // Without this test, text written by sincroniza would start another search.
        if (!m_sincronizando)
            executaHandler([this] { m_logica.edtLocChange(edtLoc->text()); });
    });

    DBGrid1 = new ui::Grid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDatasetModel(m_modelo);
    QVector<ui::GridColumn> colunas;
    const auto &definidas = logica.definicao().colunas;
    for (int c = 0; c < definidas.size(); ++c) {
        // Columns 0 to 3 are fixed by position and PR_CUSTO2 by name, so reordering the
        // definition's columns can change which cells accept typing.
        const bool fixa = c < kColunasFixas || definidas.at(c).campo == QLatin1String("PR_CUSTO2");
        colunas.append(ui::GridColumn(definidas.at(c).campo, logica.tituloGrade(c), definidas.at(c).largura, false, fixa,
                                      definidas.at(c).formato));
        // Qt views do not take ownership of a delegate, so the grid is made its parent to have it
        // freed with the grid.
        DBGrid1->setItemDelegateForColumn(c, new FundoDaColuna(fixa ? QColor(Qt::lightGray) : QColor(0xC8, 0xF0, 0xC8), DBGrid1));
    }
    DBGrid1->setColumns(colunas);
    DBGrid1->setReadOnly(logica.somenteLeitura());
    DBGrid1->setSortHandler([this](int coluna, const QString &, Qt::SortOrder) {
        executaHandler([&] { m_logica.DBGrid1TitleClick(coluna); });
    });

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(aviso);
    raiz->addWidget(GroupBox1);
    raiz->addWidget(DBGrid1, 1);
    resize(1100, 600);
}

AjustaPrecoForm::~AjustaPrecoForm()
{
    // A row left half-typed is not written when the window closes.
    db::Dataset &lista = m_logica.lista();
    if (lista.state() == db::DatasetState::Edit || lista.state() == db::DatasetState::Insert)
        lista.cancel();
}

void AjustaPrecoForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Qt can send a show event again, for instance after the window was hidden, and FormShow must
    // run only once.
    if (m_mostrado)
        return;
    m_mostrado = true;
    executaHandler([this] { m_logica.FormShow(); });
}

void AjustaPrecoForm::sincroniza()
{
    m_sincronizando = true;
    GroupBox1->setTitle(m_logica.captionLocalizar);
    // Written only when different, because setText moves the cursor to the end and would disturb
    // someone typing in the middle.
    if (edtLoc->text() != m_logica.edtLoc)
        edtLoc->setText(m_logica.edtLoc);
    // Starts from the grid's present columns so that only the titles change, for example after a
    // title click picks another search column.
    QVector<ui::GridColumn> colunas = DBGrid1->proxy()->columns();
    for (int c = 0; c < colunas.size(); ++c)
        colunas[c].title = m_logica.tituloGrade(c);
    DBGrid1->setColumns(colunas);
    if (m_logica.foco == QLatin1String("edtLoc"))
        edtLoc->setFocus();
    m_sincronizando = false;
}

bool AjustaPrecoForm::eventFilter(QObject *watched, QEvent *event)
{
    // Keys that teclaNaBusca handles stop here and never reach the edit box.
    if (watched == edtLoc && event->type() == QEvent::KeyPress && teclaNaBusca(m_logica, static_cast<QKeyEvent *>(event)))
        return true;
    return ui::Form::eventFilter(watched, event);
}

bool AjustaPrecoForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is dropped so that keys on the numeric pad match the same shortcuts.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    // Rows are neither added nor removed here.
    if (event->key() == Qt::Key_Insert || (event->key() == Qt::Key_Delete && mods == Qt::ControlModifier))
        return true;
    if (mods == Qt::NoModifier && event->key() == Qt::Key_F6) {
        edtLoc->setFocus();
        return true;
    }
    // Escape closes the window only from outside the grid; with the grid focused it goes on to the
    // base form.
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Escape && !DBGrid1->hasFocus()) {
        reject();
        return true;
    }
    return ui::Form::formKeyDown(event);
}

void AjustaPrecoForm::executa(core::TDados &dados, ui::Telas &telas)
{
    registry::TFrmAjustaPreco logica(dados);
    // FormCreate runs before the form is built, since the constructor already reads the
    // definition, captions and list. Declaring the logic first also means it is destroyed last,
    // which the form's destructor needs to cancel a pending row.
    logica.FormCreate();
    AjustaPrecoForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
