// The recipient picker's window: kind, search box and list bound to the logic; F5/Enter/double
// click confirm, F6 goes to the search box, Esc leaves.
#include "fiscal/ui/ConsCliForNFeForm.h"

#include "fiscal/ConsCliForNFe.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace fiscalui {

// Builds the picker around a logic object it only references: the controls pass what the user does
// to the logic, the grid shows the logic's qryPessoas, and the answer stays in the logic for
// executa to read. Typing goes first through eventFilter, which can refuse a character, and then
// through textChanged to the search. Buttons, keys and double click share confirma and sai. The
// kinds are put in cbTipo before its signal is connected, so filling the box does not call
// cbTipoChange.
ConsCliForNFeForm::ConsCliForNFeForm(fiscal::TfrmConsCliForNFe &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(u"frmConsCliForNFe"_s);
    setWindowTitle(u"Consulta Cliente/Fornecedor NFe"_s);
    cbTipo = new QComboBox(this);
    cbTipo->addItems(fiscal::TfrmConsCliForNFe::tiposBusca());
    GroupBox1 = new QGroupBox(u"F6 | Localizar "_s, this);
    edtLoc = new ui::Edit(GroupBox1);
    edtLoc->setObjectName(u"edtLoc"_s);
    edtLoc->setUpperCase(true);
    edtLoc->setMaxLength(fiscal::TfrmConsCliForNFe::kTamanhoBusca);
    edtLoc->installEventFilter(this);
    auto *busca = new QHBoxLayout(GroupBox1);
    busca->addWidget(new QLabel(u"Tipo Busca"_s, GroupBox1));
    busca->addWidget(cbTipo);
    busca->addWidget(edtLoc, 1);
    // The logic learns the new kind first. The old text is then cleared with the box's signals
    // blocked, so edtLocChange is not called with an empty search.
    connect(cbTipo, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_logica.cbTipoChange(i);
        QSignalBlocker b(edtLoc);
        edtLoc->clear();
        edtLoc->setFocus();
    });
    connect(edtLoc, &ui::Edit::textChanged, this, [this] { m_logica.edtLocChange(edtLoc->text()); });
    m_fonte = std::make_unique<ui::DataSource>(logica.qryPessoas);
    DBGrid1 = new ui::Grid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setDatasetModel(new ui::DatasetModel(*m_fonte, this));
    // Fields and titles are parallel lists read by the same index, so they need the same order and
    // length. Column 0 is 70 wide, column 3 is 150 and the rest are 260.
    const QStringList campos = fiscal::TfrmConsCliForNFe::campos();
    const QStringList titulos = fiscal::TfrmConsCliForNFe::titulos();
    QVector<ui::GridColumn> colunas;
    for (int i = 0; i < campos.size(); ++i)
        colunas.append(ui::GridColumn(campos.at(i), titulos.at(i), i == 0 ? 70 : i == 3 ? 150 : 260));
    DBGrid1->setColumns(colunas);
    DBGrid1->setReadOnly(true);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { confirma(); });
    btnConfirmar = new QPushButton(u"F5 | Confirmar"_s, this);
    btnSair = new QPushButton(u"Esc | Sair"_s, this);
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { confirma(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { sai(); });
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnSair);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(GroupBox1);
    raiz->addWidget(DBGrid1, 1);
    raiz->addLayout(botoes);
    resize(820, 460);
}

ConsCliForNFeForm::~ConsCliForNFeForm() = default;

// The form is declared after the logic and so is destroyed before it, which its reference needs.
// The answer is iCodigo, not the dialog's result.
int ConsCliForNFeForm::executa(core::TDados &dados, QWidget *dono)
{
    fiscal::TfrmConsCliForNFe logica(dados);
    ConsCliForNFeForm form(logica, dono);
    form.showModal();
    return logica.iCodigo;
}

void ConsCliForNFeForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    edtLoc->setFocus();
}

// Confirmar may refuse: on false the window stays open.
void ConsCliForNFeForm::confirma()
{
    if (m_logica.Confirmar())
        done(QDialog::Accepted);
}

void ConsCliForNFeForm::sai()
{
    m_logica.Sair();
    reject();
}

bool ConsCliForNFeForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtLoc && event->type() == QEvent::KeyPress) {
        // Keys without printable text, such as Backspace or the arrows, skip the check and reach
        // the box.
        const QString texto = static_cast<QKeyEvent *>(event)->text();
        if (!texto.isEmpty() && texto.at(0).isPrint() && !m_logica.edtLocKeyPress(texto.at(0)))
            return true; // not a character of this kind of search
    }
    return ui::Form::eventFilter(watched, event);
}

bool ConsCliForNFeForm::formKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        sai();
        return true;
    case Qt::Key_F5:
        confirma();
        return true;
    case Qt::Key_F6:
        edtLoc->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter confirms only from the list; with the focus elsewhere the base form decides.
        if (DBGrid1->hasFocus()) {
            confirma();
            return true;
        }
        return ui::Form::formKeyDown(event);
    default:
        return ui::Form::formKeyDown(event);
    }
}

} // namespace fiscalui
