// Activity-log window: the filter group, the list and the details tab that follows the list.
#include "core/ui/HistoricoUsuarioForm.h"

#include "core/HistoricoUsuario.h"
#include "platform/ui/Visual.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LookupCombo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace core;

namespace coreui {

// Shows the activity log through three queries of the logic object, each wrapped in a data source.
// Searching copies the filter controls into the logic, runs its listing and refreshes the details
// text. Moving to another row of the list refreshes the details too, so both tabs describe the
// same row. Clearing resets the four combos but keeps the dates and the record text. The
// constructor ends with a search, so the list is loaded before the window is first shown.
HistoricoUsuarioForm::HistoricoUsuarioForm(TfrmHistorico_usuario &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmHistorico_usuario"));
    setWindowTitle(QStringLiteral("Histórico de Usuários"));
    // The sources are created before the combos and the grid because each DatasetModel below takes
    // a reference to one of them.
    m_fonteUsuario = std::make_unique<ui::DataSource>(logica.qryUsuario);
    m_fonteEmpresa = std::make_unique<ui::DataSource>(logica.qryEmpresa);
    m_fonteLista = std::make_unique<ui::DataSource>(logica.qryLista);

    auto *filtros = new QGroupBox(QStringLiteral("Filtrar Histórico"), this);
    auto *g = new QGridLayout(filtros);
    cbUsuario = new ui::LookupCombo(filtros);
    cbUsuario->setListSource(new ui::DatasetModel(*m_fonteUsuario, this), QStringLiteral("CODIGO"), QStringLiteral("LOGIN"));
    // Zero is the starting choice of both lookups, and limpar returns them to it. listar sends the
    // same zero to the logic as the user or company code.
    cbUsuario->setFieldValue(0);
    cbEmpresa = new ui::LookupCombo(filtros);
    cbEmpresa->setListSource(new ui::DatasetModel(*m_fonteEmpresa, this), QStringLiteral("CODIGO"), QStringLiteral("FANTASIA"));
    cbEmpresa->setFieldValue(0);
    cbTela = new QComboBox(filtros);
    // The texts come from the logic's own lists, and listar hands the chosen text back, not its
    // index. Changing a text in those lists therefore changes the filter value too.
    cbTela->addItems(logica.telas);
    cbOperacao = new QComboBox(filtros);
    cbOperacao->addItems(logica.operacoes);
    // The starting period is the one already held by the logic, so its dates must be set before
    // the window is built.
    dtInicial = new QDateEdit(logica.dataInicial, filtros);
    dtFinal = new QDateEdit(logica.dataFinal, filtros);
    for (QDateEdit *d : {dtInicial, dtFinal})
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtRegistro = new QLineEdit(filtros);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(dtInicial);
    periodo->addWidget(new QLabel(QStringLiteral("a"), filtros));
    periodo->addWidget(dtFinal);
    auto *pesquisar = new QPushButton(QStringLiteral("Pesquisar"), filtros);
    auto *limpa = new QPushButton(QStringLiteral("Limpar"), filtros);
    g->addWidget(new QLabel(QStringLiteral("Usuário"), filtros), 0, 0);
    g->addWidget(cbUsuario, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Empresa"), filtros), 0, 1);
    g->addWidget(cbEmpresa, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Tela"), filtros), 0, 2);
    g->addWidget(cbTela, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Operação"), filtros), 0, 3);
    g->addWidget(cbOperacao, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Período"), filtros), 2, 0);
    g->addLayout(periodo, 3, 0);
    g->addWidget(new QLabel(QStringLiteral("Registro"), filtros), 2, 1);
    g->addWidget(edtRegistro, 3, 1);
    g->addWidget(pesquisar, 3, 2);
    g->addWidget(limpa, 3, 3);

    auto *abas = new QTabWidget(this);
    grade = new ui::Grid(abas);
    grade->setDatasetModel(new ui::DatasetModel(*m_fonteLista, this));
    grade->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 85},
                       {QStringLiteral("HORA"), QStringLiteral("Hora"), 70},
                       {QStringLiteral("LOGIN"), QStringLiteral("Usuário"), 110},
                       {QStringLiteral("TELA"), QStringLiteral("Tela"), 110},
                       {QStringLiteral("OPERACAO"), QStringLiteral("Operação"), 120},
                       {QStringLiteral("REGISTRO"), QStringLiteral("Registro"), 110},
                       {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 260}});
    memoDetalhe = new QPlainTextEdit(abas);
    memoDetalhe->setReadOnly(true);
    abas->addTab(grade, QStringLiteral("Lista de Movimentações"));
    abas->addTab(memoDetalhe, QStringLiteral("Detalhes"));

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(windowTitle(), this));
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(10, 10, 10, 10);
    corpo->addWidget(filtros);
    corpo->addWidget(abas, 1);
    raiz->addLayout(corpo, 1);
    resize(980, 600);

    connect(pesquisar, &QPushButton::clicked, this, [this] { ui::trata([this] { listar(); }); });
    connect(limpa, &QPushButton::clicked, this, [this] { ui::trata([this] { limpar(); }); });
    // scrolled covers row changes made by the user in the grid; listar and limpar call
    // mostraDetalhe themselves and do not wait for this signal.
    connect(m_fonteLista.get(), &ui::DataSource::scrolled, this, [this] { ui::trata([this] { mostraDetalhe(); }); });
    bindKey(Qt::Key_Escape, [this] { close(); });
    // Runs last, since listar reads every filter control and writes to memoDetalhe. Unlike the
    // button slots it is not wrapped in ui::trata, so an exception from it leaves the constructor.
    listar();
}

// Defined here, where ui::DataSource is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
HistoricoUsuarioForm::~HistoricoUsuarioForm() = default;

// All seven filters are copied on each search, so the logic never lists with a mix of old and new
// values. A lookup value that does not convert to a number becomes 0 through toInt().
void HistoricoUsuarioForm::listar()
{
    m_logica.usuario = cbUsuario->fieldValue().toInt();
    m_logica.empresa = cbEmpresa->fieldValue().toInt();
    m_logica.tela = cbTela->currentText();
    m_logica.operacao = cbOperacao->currentText();
    m_logica.dataInicial = dtInicial->date();
    m_logica.dataFinal = dtFinal->date();
    m_logica.registro = edtRegistro->text();
    m_logica.listar();
    mostraDetalhe();
}

// The dates and the record text go to the logic before its limpar runs, so it works with what is
// on screen. The combos are reset afterwards by code, and index 0 is the first entry of each text
// list.
void HistoricoUsuarioForm::limpar()
{
    m_logica.dataInicial = dtInicial->date();
    m_logica.dataFinal = dtFinal->date();
    m_logica.registro = edtRegistro->text();
    m_logica.limpar();
    cbUsuario->setFieldValue(0);
    cbEmpresa->setFieldValue(0);
    cbTela->setCurrentIndex(0);
    cbOperacao->setCurrentIndex(0);
    mostraDetalhe();
}

// linhaMudou must come first: qryDetalhe is read right after it and has to belong to the current
// row. With no detail row the memo is emptied, so the text of an earlier row does not stay behind.
void HistoricoUsuarioForm::mostraDetalhe()
{
    m_logica.linhaMudou();
    memoDetalhe->setPlainText(m_logica.qryDetalhe.isEmpty() ? QString() : m_logica.qryDetalhe.field(0).asString());
}

} // namespace coreui
