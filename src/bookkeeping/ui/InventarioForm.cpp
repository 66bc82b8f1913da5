// The fiscal inventory window over TFrmInventario: reference date, book, the editable list.
#include "bookkeeping/ui/InventarioForm.h"

#include "bookkeeping/Inventario.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace bookkeepingui {

// Puts the fiscal inventory logic behind a window. The grid works on the logic's qryInventario
// through a data source and a model, while date, book and search text are copied into the logic
// just before it is called. gera and imprime hand over the fields and start the logic, which moves
// the progress bar through a callback. The first show event runs the logic's opening steps.
// executa creates logic and window for one modal run, and registraComando ties that to a menu
// item.
InventarioForm::InventarioForm(bookkeeping::TFrmInventario &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmInventario"));
    setWindowTitle(QStringLiteral("Inventário"));
    edtLivro = new ui::Edit(this);
    // The pattern takes digits and also the empty text, so the book can be left blank as far as
    // this box is concerned.
    edtLivro->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtLivro));
    MaskInicio = new QDateEdit(this);
    MaskInicio->setCalendarPopup(true);
    MaskInicio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    btnGerar = new QPushButton(QStringLiteral("F3 | Gerar Inventário"), this);
    btnImp = new QPushButton(QStringLiteral("F4 | Imprimir"), this);
    edtLoc = new ui::Edit(this);
    edtLoc->setUpperCase(true);
    barra = new QProgressBar(this);
    barra->setValue(0);
    m_fonte = std::make_unique<ui::DataSource>(logica.qryInventario);
    DBGrid1 = new ui::Grid(this);
    auto *modelo = new ui::DatasetModel(*m_fonte, this);
    modelo->setReadOnly(false); // "Qtd" only: the grid's other columns are read-only
    modelo->setKeyField(QStringLiteral("FK_PRODUTO"));
    DBGrid1->setDatasetModel(modelo);
    DBGrid1->setColumns({ui::GridColumn(QStringLiteral("FK_PRODUTO"), QStringLiteral("Código"), 80, false, true),
                         ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 420, false, true),
                         ui::GridColumn(QStringLiteral("PR_CUSTO"), QStringLiteral("Pr.Custo"), 100, false, true),
                         ui::GridColumn(QStringLiteral("QTD"), QStringLiteral("Qtd"), 100),
                         ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 110, false, true)});
    DBGrid1->setReadOnly(false);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Livro"), this));
    topo->addWidget(edtLivro);
    topo->addWidget(new QLabel(QStringLiteral("Data de Referência"), this));
    topo->addWidget(MaskInicio);
    topo->addWidget(btnGerar);
    topo->addStretch();
    auto *busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Localizar Produto (Descrição)"), this));
    busca->addWidget(edtLoc, 1);
    busca->addWidget(btnImp);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(topo);
    raiz->addWidget(DBGrid1, 1);
    raiz->addLayout(busca);
    raiz->addWidget(barra);
    resize(900, 600);

    m_logica.progresso = [this](int posicao, int maximo) {
        barra->setMaximum(maximo);
        barra->setValue(posicao);
    };
    connect(btnGerar, &QPushButton::clicked, this, &InventarioForm::gera);
    connect(btnImp, &QPushButton::clicked, this, &InventarioForm::imprime);
    // textChanged comes with each change of the text, so the search follows the typing without a
    // button. The text goes into the logic first because edtLocChange takes no argument.
    connect(edtLoc, &QLineEdit::textChanged, this, [this](const QString &texto) {
        executaHandler([this, texto] {
            m_logica.edtLoc = texto;
            m_logica.edtLocChange();
        });
    });
    bindKey(Qt::Key_F3, [this] { gera(); });
    bindKey(Qt::Key_F4, [this] { imprime(); });
}

InventarioForm::~InventarioForm()
{
    // In executa the logic outlives the form, and the callback captures this; clearing it keeps
    // the logic from calling into a destroyed window.
    m_logica.progresso = nullptr;
}

void InventarioForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Qt sends a show event again when a hidden or minimized window comes back. Without the flag
    // the opening steps would run again and the date the user typed would be overwritten.
    if (m_mostrado)
        return;
    // Set before FormShow runs, so a show event arriving during that call does not start it a
    // second time.
    m_mostrado = true;
    executaHandler([this] { m_logica.FormShow(); });
    m_logica.FormActivate();
    // Copied after both calls, so a reference date they set is the one shown.
    MaskInicio->setDate(m_logica.MaskInicio);
}

void InventarioForm::gera()
{
    // F3 calls this method directly, so the button's disabled state is checked here as well.
    if (!btnGerar->isEnabled())
        return;
    m_logica.MaskInicio = MaskInicio->date();
    m_logica.edtLivro = edtLivro->text();
    btnGerar->setEnabled(false);
    barra->setValue(0);
    m_logica.btnGerarClick();
    // The logic decides whether the button comes back: with btnGerarHabilitado false it stays off,
    // and F3 with it.
    btnGerar->setEnabled(m_logica.btnGerarHabilitado);
}

void InventarioForm::imprime()
{
    // Copied here as well as in gera, since date or book may have changed since the last
    // generation, or none was run.
    m_logica.MaskInicio = MaskInicio->date();
    m_logica.edtLivro = edtLivro->text();
    executaHandler([this] { m_logica.btnImpClick(); });
}

void InventarioForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Declared before the form, which keeps a reference to it and writes to it in its destructor;
    // locals are destroyed in reverse order.
    bookkeeping::TFrmInventario logica(dados.Conexao, dados.sessao());
    InventarioForm form(logica, telas.dono());
    telas.modal(form);
}

void InventarioForm::registraComando(ui::TabelaComandos &tabela, core::TDados &dados)
{
    // The lambda keeps a reference to dados, so dados must live as long as the command can be
    // called.
    tabela.registra(QStringLiteral("MnInventario"), ui::Abertura::Modal, QStringLiteral("MnInventario"),
                    [&dados](ui::Telas &t) { executa(dados, t); });
}

} // namespace bookkeepingui
