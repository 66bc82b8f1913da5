// The pickers' windows over TfrmConsCliente and ConsultaPorNome.
#include "registry/ui/ConsultasPessoasForm.h"

#include "registry/ConsCliente.h"
#include "registry/ConsNome.h"

#include "core/Dados.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace registryui {

// Provides two modal pickers, one for customers and one for names, the latter serving both sellers
// and the people of the entregador list. Typing runs the logic's search, and Enter or a double
// click asks the logic to accept the current row, closing the dialog only if it agrees. The static
// entry functions create logic and window on the stack and, once the dialog closes, copy the
// logic's fields into the caller's references. The constructors only build and bind widgets;
// FormShow runs from the show event.
ConsClienteForm::ConsClienteForm(registry::TfrmConsCliente &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmConsCliente"));
    setWindowTitle(QStringLiteral("Consulta Cliente"));
    auto *cabecalho = new QLabel(QStringLiteral("PRÉ VENDA - CONSULTA DE CLIENTES"), this);
    auto *empresa = new QLineEdit(logica.razaoEmpresa, this);
    empresa->setReadOnly(true);
    GroupBox1 = new QGroupBox(this);
    edtLoc = new ui::Edit(GroupBox1);
    edtLoc->setUpperCase(true);
    (new QVBoxLayout(GroupBox1))->addWidget(edtLoc);
    // The lambda uses DBGrid1, which is created further down, so no text may be put in the edit
    // before then. The sort mark is set again after each search to match the logic's current idx.
    connect(edtLoc, &ui::Edit::textChanged, this, [this] {
        m_logica.edtLocChange(edtLoc->text());
        DBGrid1->proxy()->setSortMark(m_logica.idx);
    });
    m_fonte = std::make_unique<ui::DataSource>(logica.qryClientes);
    DBGrid1 = new ui::Grid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDatasetModel(new ui::DatasetModel(*m_fonte, this));
    QVector<ui::GridColumn> colunas;
    const QStringList campos = registry::TfrmConsCliente::campos();
    const QStringList titulos = registry::TfrmConsCliente::titulos();
    // Columns 1 and 2 get 220 and the others 120. Titles are taken by the same index, so both
    // lists must have the same order and length.
    for (int i = 0; i < campos.size(); ++i)
        colunas.append(ui::GridColumn(campos.at(i), titulos.at(i), i == 1 || i == 2 ? 220 : 120));
    DBGrid1->setColumns(colunas);
    DBGrid1->setReadOnly(true);
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { selection-background-color: grey; selection-color: white; }"
                                          "QTableView::item:selected { font-weight: bold; }"));
    // A title click can change the caption and search text as well as the order, so the whole
    // state is copied back, not just the sort mark.
    DBGrid1->setSortHandler([this](int coluna, const QString &, Qt::SortOrder) {
        m_logica.DBGrid1TitleClick(coluna);
        sincroniza();
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { escolhe(); });
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(cabecalho);
    raiz->addWidget(empresa);
    raiz->addWidget(GroupBox1);
    raiz->addWidget(DBGrid1, 1);
    resize(900, 500);
}

ConsClienteForm::~ConsClienteForm() = default;

void ConsClienteForm::executa(core::TDados &dados, int &codigo, QString &razao, QString &fantasia, QWidget *dono)
{
    registry::TfrmConsCliente logica(dados);
    ConsClienteForm form(logica, dono);
    form.showModal();
    // The dialog's result is not consulted: the three references are overwritten after a cancel
    // too, with what the logic then holds.
    codigo = logica.iCodCliente;
    razao = logica.sRazao;
    fantasia = logica.sFantasia;
}

void ConsClienteForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // FormShow comes first because sincroniza displays the state it leaves in the logic.
    m_logica.FormShow();
    sincroniza();
}

void ConsClienteForm::sincroniza()
{
    GroupBox1->setTitle(m_logica.captionLocalizar);
    // Without the blocker, setText would emit textChanged and send the logic's own text back to it
    // as a new search. It stays in force until the function returns.
    QSignalBlocker bloqueio(edtLoc);
    edtLoc->setText(m_logica.edtLoc);
    DBGrid1->proxy()->setSortMark(m_logica.idx);
    edtLoc->setFocus();
}

void ConsClienteForm::escolhe()
{
    // When the logic refuses the choice, the dialog stays open for another try.
    if (m_logica.DBGrid1DblClick())
        done(QDialog::Accepted);
}

bool ConsClienteForm::formKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Leaving without a choice answers no customer.
        reject();
        return true;
    case Qt::Key_F6:
        edtLoc->setFocus();
        return true;
    // Return is the main key and Enter the one on the keypad. The key counts as handled even when
    // the choice is refused.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        escolhe();
        return true;
    default:
        return ui::Form::formKeyDown(event);
    }
}

ConsNomeForm::ConsNomeForm(registry::ConsultaPorNome &logica, const QString &titulo, QWidget *parent)
    : ui::Form(parent), m_logica(logica)
{
    setWindowTitle(titulo);
    edtLoc = new ui::Edit(this);
    edtLoc->setObjectName(QStringLiteral("edtLoc"));
    edtLoc->setUpperCase(true);
    // Only the text is passed on; the grid shows the result through the data source bound to the
    // same query.
    connect(edtLoc, &ui::Edit::textChanged, this, [this] { m_logica.edtLocChange(edtLoc->text()); });
    m_fonte = std::make_unique<ui::DataSource>(logica.qry);
    DBGrid1 = new ui::Grid(this);
    DBGrid1->setDatasetModel(new ui::DatasetModel(*m_fonte, this));
    DBGrid1->setColumns({ui::GridColumn(QStringLiteral("NOME"), QStringLiteral("NOME"), 360)});
    DBGrid1->setReadOnly(true);
    // Follows the same rule as Enter in formKeyDown: the dialog closes only when the logic accepts
    // the row.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_logica.escolhe())
            done(QDialog::Accepted);
    });
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(edtLoc);
    raiz->addWidget(DBGrid1, 1);
    resize(420, 420);
}

ConsNomeForm::~ConsNomeForm() = default;

namespace {
// The picker shown with the caller's choice in, and the choice read back.
void mostra(registry::ConsultaPorNome &logica, const QString &titulo, const char *nome, int &codigo, QString &vNome, QWidget *dono)
{
    // The caller's values go in first because they are copied back however the dialog closes. If
    // the caller passes code 7 and leaves with Esc, the 7 placed here is what returns.
    logica.codigo = codigo;
    logica.vNome = vNome;
    ConsNomeForm form(logica, titulo, dono);
    // Both lists share one window class, so the object name is what tells them apart.
    form.setObjectName(QString::fromLatin1(nome));
    form.showModal();
    codigo = logica.codigo;
    vNome = logica.vNome;
}
} // namespace

// Only the logic class, title and object name differ between this picker and the entregador one;
// mostra does the rest through the common base.
void ConsNomeForm::vendedor(core::TDados &dados, int &idVendedor, QString &vNome, QWidget *dono)
{
    registry::TFrmConsVendedor logica(dados);
    mostra(logica, QStringLiteral("Lista de Vendedores"), "FrmConsVendedor", idVendedor, vNome, dono);
}

void ConsNomeForm::entregador(core::TDados &dados, int &idEntregador, QString &vNome, QWidget *dono)
{
    registry::TFrmConsEntregador logica(dados);
    mostra(logica, QStringLiteral("Lista de Entregadores"), "FrmConsEntregador", idEntregador, vNome, dono);
}

void ConsNomeForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Runs on each show event, after the base class has handled it; the search box then takes the
    // focus so that typing filters at once.
    m_logica.FormShow();
    edtLoc->setFocus();
}

bool ConsNomeForm::formKeyDown(QKeyEvent *event)
{
    // Up and Down move the query's cursor directly, so the user can change rows while the focus
    // stays in the search box. A closed query is left alone, but the key is still taken.
    db::Dataset &q = m_logica.qry;
    switch (event->key()) {
    case Qt::Key_Up:
        if (q.active())
            q.prior();
        return true;
    case Qt::Key_Down:
        if (q.active())
            q.next();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_logica.escolhe())
            done(QDialog::Accepted);
        return true;
    case Qt::Key_Escape:
        // The caller's values stay: Esc chooses nothing.
        reject();
        return true;
    default:
        return ui::Form::formKeyDown(event);
    }
}

} // namespace registryui
