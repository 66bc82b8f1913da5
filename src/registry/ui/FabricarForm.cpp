// The production-run window: the list follows the search box, the column titles and the period;
// a new run is typed in its own line and stored through the list, whose before-post checks it
// and stores it with its stock moves; the grid's delete reverses a run.
#include "registry/ui/FabricarForm.h"

#include "registry/Fabricar.h"

#include "platform/base/Error.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace registryui {

namespace {
using registry::ColunaFabricar;

// Binds TfrmFabricar to a search row, a grid over qryFabricados and a line for a new run. incluir
// appends to the same dataset the grid shows, so a row left in Insert state has to be cancelled
// when the post fails or the window goes away. sincroniza copies the caption, search text and
// column titles from the logic to the widgets, and m_sincronizando keeps that copy from starting
// another search.
const char *const kCampos[] = {"DATA", "FK_PRODUTO", "DESCRICAO", "QUANTIDADE", "NUMERO_NFE"};
// One width for each entry of kCampos, in the same order. The constructor's loop up to 5 also uses
// the index as a ColunaFabricar, so a new column has to be added in all of these places.
const int kLarguras[] = {90, 60, 420, 110, 90};

// A quantity as typed, with a comma or a point for decimals; 0 (refused as a quantity) when it is
// not a number.
double numeroDigitado(const QString &texto)
{
    // "2,5" gives 2.5, but "1.234,5" turns into "1.234.5", which is not a number, and gives 0:
    // thousands separators are not accepted.
    bool ok = false;
    const double v = QString(texto.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? v : 0.0;
}
} // namespace

FabricarForm::FabricarForm(registry::TfrmFabricar &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmFabricar"));
    setWindowTitle(QStringLiteral("Fabricar Produto"));
    m_fonte = std::make_unique<ui::DataSource>(logica.qryFabricados);
    m_modelo = new ui::DatasetModel(*m_fonte, this);
    // Cells are never typed into (every column is read-only); the model lets the grid delete.
    m_modelo->setReadOnly(logica.somenteLeitura);

    GroupBox1 = new QGroupBox(logica.captionLocalizar, this);
    edtLoc = new ui::Edit(GroupBox1);
    edtLoc->setObjectName(QStringLiteral("edtLoc"));
    edtLoc->setUpperCase(true);
    edtLoc->setMaxLength(35);
    edtLoc->installEventFilter(this);
    edtData1 = new QDateEdit(logica.data1, GroupBox1);
    edtData2 = new QDateEdit(logica.data2, GroupBox1);
    for (QDateEdit *d : {edtData1, edtData2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar"), GroupBox1);
    auto *linhaBusca = new QHBoxLayout(GroupBox1);
    linhaBusca->addWidget(edtLoc, 1);
    linhaBusca->addWidget(new QLabel(QStringLiteral("Período"), GroupBox1));
    linhaBusca->addWidget(edtData1);
    linhaBusca->addWidget(new QLabel(QStringLiteral("até"), GroupBox1));
    linhaBusca->addWidget(edtData2);
    linhaBusca->addWidget(btnFiltrar);
    // setText in sincroniza fires this signal too; the flag keeps that from being taken for
    // typing.
    connect(edtLoc, &ui::Edit::textChanged, this, [this] {
        if (!m_sincronizando)
            executaHandler([this] { m_logica.edtLocChange(edtLoc->text()); });
    });
    connect(btnFiltrar, &QPushButton::clicked, this, [this] {
        executaHandler([this] {
            // The dates reach the logic only on this button, so after a date is changed the logic
            // keeps the previous period until Filtrar is pressed.
            m_logica.data1 = edtData1->date();
            m_logica.data2 = edtData2->date();
            m_logica.localiza();
        });
    });

    DBGrid1 = new ui::Grid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDatasetModel(m_modelo);
    QVector<ui::GridColumn> colunas;
    // Only the quantity gets a number format, with three decimals: 12.5 shows a final 500 after
    // the decimal mark.
    for (int c = 0; c < 5; ++c)
        colunas.append(ui::GridColumn(QString::fromLatin1(kCampos[c]), logica.titulo(ColunaFabricar(c)), kLarguras[c], false, true,
                                      c == int(ColunaFabricar::Quantidade) ? QStringLiteral("#,##0.000") : QString()));
    DBGrid1->setColumns(colunas);
    // Cells are never typed into; without the edit right no run is deleted either.
    DBGrid1->setReadOnly(logica.somenteLeitura);
    // The position of the clicked column is passed on as a ColunaFabricar, so the grid's columns
    // have to stay in the order of that enum.
    DBGrid1->setSortHandler([this](int coluna, const QString &, Qt::SortOrder) {
        executaHandler([&] { m_logica.DBGrid1TitleClick(ColunaFabricar(coluna)); });
    });

    auto *novo = new QGroupBox(QStringLiteral("Nova produção"), this);
    edtProduto = new QLineEdit(novo);
    edtProduto->setObjectName(QStringLiteral("edtProduto"));
    edtProduto->setPlaceholderText(QStringLiteral("Pesquisar por Código ou Descrição"));
    lblProduto = new QLabel(novo);
    lblProduto->setMinimumWidth(260);
    edtQuantidade = new QLineEdit(novo);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    edtNFe = new QLineEdit(novo);
    edtNFe->setObjectName(QStringLiteral("edtNFe"));
    btnIncluir = new QPushButton(QStringLiteral("Incluir"), novo);
    auto *linhaNovo = new QHBoxLayout(novo);
    linhaNovo->addWidget(edtProduto, 1);
    linhaNovo->addWidget(lblProduto, 2);
    linhaNovo->addWidget(new QLabel(QStringLiteral("Quantidade"), novo));
    linhaNovo->addWidget(edtQuantidade);
    linhaNovo->addWidget(new QLabel(QStringLiteral("NFe"), novo));
    linhaNovo->addWidget(edtNFe);
    linhaNovo->addWidget(btnIncluir);
    // Without the edit right the whole entry line is disabled, button included, so incluir cannot
    // be reached from it.
    novo->setEnabled(!logica.somenteLeitura);
    connect(edtProduto, &QLineEdit::textChanged, this, [this] { mostraProduto(); });
    connect(btnIncluir, &QPushButton::clicked, this, [this] { incluir(); });

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(GroupBox1);
    raiz->addWidget(DBGrid1, 1);
    raiz->addWidget(novo);
    resize(1000, 560);
}

// The dataset belongs to the logic, which outlives the form, so an unfinished insert is dropped
// here and does not stay behind in it.
FabricarForm::~FabricarForm()
{
    db::Dataset &lista = m_logica.qryFabricados;
    if (lista.state() == db::DatasetState::Insert)
        lista.cancel();
}

void FabricarForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Only the first show loads the list; a later one keeps the rows and the position as they are.
    if (m_mostrado)
        return;
    // Set before the search, so a show event that arrives while localiza is running does not start
    // a second one.
    m_mostrado = true;
    executaHandler([this] { m_logica.localiza(); });
}

void FabricarForm::sincroniza()
{
    m_sincronizando = true;
    GroupBox1->setTitle(m_logica.captionLocalizar);
    // Compared first because setText moves the cursor to the end, which would disturb someone
    // typing in the middle of the text.
    if (edtLoc->text() != m_logica.edtLoc)
        edtLoc->setText(m_logica.edtLoc);
    // Works on the columns already set and replaces just the titles, so fields, widths and formats
    // are kept.
    QVector<ui::GridColumn> colunas = DBGrid1->proxy()->columns();
    for (int c = 0; c < colunas.size(); ++c)
        colunas[c].title = m_logica.titulo(ColunaFabricar(c));
    DBGrid1->setColumns(colunas);
    m_sincronizando = false;
}

// The product is picked letter by letter, as typing in the product column picks it: by code when
// only digits are typed, else by the start of the description.
void FabricarForm::mostraProduto()
{
    // The text may have been changed at any position, so the pick is rebuilt from nothing by
    // replaying each character.
    m_logica.limpaLetras();
    m_produto = 0;
    for (QChar c : edtProduto->text()) {
        const int antes = m_logica.vLetras.size();
        const int escolhido = m_logica.digitaProduto(c);
        // A character that leaves vLetras at the same length does not count, and the earlier pick
        // stands. With "12", if both digits lengthen it, the product returned for the "2" is the
        // one kept.
        if (m_logica.vLetras.size() != antes)
            m_produto = escolhido;
    }
    // 0 means that no product is picked, and the label is then empty.
    lblProduto->setText(m_produto > 0 ? QString::number(m_produto) + QStringLiteral(" - ") + m_logica.descricaoProduto(m_produto)
                                      : QString());
}

// Stores the typed line as a new run and returns whether it was posted. The entry boxes are
// emptied only after a successful post.
bool FabricarForm::incluir()
{
    db::Dataset &lista = m_logica.qryFabricados;
    bool gravou = false;
    executaHandler([&] {
        // Appending needs an open dataset, so the list is loaded first if it is closed.
        if (!lista.active())
            m_logica.localiza();
        lista.append();
        try {
            // With no product picked this writes 0 and the next line an empty description; the
            // checking is left to post.
            lista.fieldByName(QStringLiteral("FK_PRODUTO")).setAsInteger(m_produto);
            lista.fieldByName(QStringLiteral("DESCRICAO")).setAsString(m_produto > 0 ? m_logica.descricaoProduto(m_produto) : QString());
            lista.fieldByName(QStringLiteral("QUANTIDADE")).setAsFloat(numeroDigitado(edtQuantidade->text()));
            const QString nfe = edtNFe->text().trimmed();
            // An empty box leaves NUMERO_NFE untouched instead of writing 0 into it.
            if (!nfe.isEmpty())
                lista.fieldByName(QStringLiteral("NUMERO_NFE")).setAsInteger(nfe.toInt());
            lista.post();
        } catch (...) {
            // A refused run leaves the typed line as it is, for correction, and no row in the list.
            if (lista.state() == db::DatasetState::Insert)
                lista.cancel();
            // Passed on so that executaHandler receives the error; the line that sets gravou is
            // skipped and the typed values stay.
            throw;
        }
        gravou = true;
    });
    if (gravou) {
        // Emptying the box fires textChanged, so mostraProduto also resets m_produto and the label
        // for the next run.
        edtProduto->clear();
        edtQuantidade->clear();
        edtNFe->clear();
        edtProduto->setFocus();
    }
    return gravou;
}

bool FabricarForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtLoc && event->type() == QEvent::KeyPress) {
        const QString texto = static_cast<QKeyEvent *>(event)->text();
        // Only printable characters are put to the logic, and a refused one is swallowed here;
        // Backspace and the cursor keys pass.
        if (!texto.isEmpty() && texto.at(0).isPrint() && !m_logica.edtLocKeyPress(texto.at(0)))
            return true;
    }
    return ui::Form::eventFilter(watched, event);
}

bool FabricarForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is dropped so that a key from the numeric keypad counts as unmodified.
    // Combinations with Ctrl, Alt or Shift go to the base class.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F4:
            executaHandler([this] { m_logica.btnImpClick(); });
            return true;
        case Qt::Key_F6:
            edtLoc->setFocus();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            break;
        }
    }
    return ui::Form::formKeyDown(event);
}

void FabricarForm::executa(core::TDados &dados, ui::Telas &telas)
{
    registry::TfrmFabricar logica(dados);
    // Has to come before the form, whose constructor reads the caption, period, column titles and
    // somenteLeitura from the logic.
    logica.FormCreate();
    // Destroyed before the logic, whose list the form's destructor still uses.
    FabricarForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
