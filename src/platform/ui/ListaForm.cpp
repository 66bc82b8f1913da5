// Base of the list screens.
#include "platform/ui/ListaForm.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace ui {

ListaForm::ListaForm(QWidget *parent) : Form(parent) {}

ListaForm::~ListaForm() = default;

void ListaForm::atualizaMantendoLinha(db::Dataset &lista, const std::function<void()> &consulta, const QString &campoChave)
{
    // The key is read before the query runs, because reading the list again loses the current row.
    // A closed or empty list leaves it invalid, and then no row is looked for.
    const QVariant chave = lista.active() && !lista.isEmpty() ? lista.fieldByName(campoChave).value() : QVariant();
    executaHandler([&] {
        consulta();
        if (chave.isValid() && lista.active())
            lista.locate(campoChave, chave);
    });
}

Edit *ListaForm::criaBusca(QWidget *pai, const QString &nome, std::function<void(const QString &)> aoDigitar, db::Dataset *lista,
                           std::function<bool(QChar)> aceita)
{
    m_busca = new Edit(pai);
    m_busca->setObjectName(nome);
    m_busca->setUpperCase(true);
    m_busca->installEventFilter(this);
    m_listaDaBusca = lista;
    m_aceitaNaBusca = std::move(aceita);
    // textChanged fires for setText as well as for typing, so the flag is what keeps text set by
    // mostraBusca during mostraEstado from running the search again.
    connect(m_busca, &Edit::textChanged, this, [this, aoDigitar = std::move(aoDigitar)] {
        if (!m_mostrandoEstado)
            aoDigitar(m_busca->text());
    });
    return m_busca;
}

QTabBar *ListaForm::criaAbas(const QStringList &titulos, const QString &nome, std::function<void(int)> aoMudar, QTabBar::Shape forma)
{
    auto *abas = new QTabBar(this);
    abas->setObjectName(nome);
    for (const QString &t : titulos)
        abas->addTab(t);
    abas->setShape(forma);
    // Connected only after the tabs are in: the first addTab makes tab 0 current and emits
    // currentChanged, which would call aoMudar while the screen is still being built.
    connect(abas, &QTabBar::currentChanged, this, [this, aoMudar = std::move(aoMudar)](int aba) {
        if (!m_mostrandoEstado)
            aoMudar(aba);
    });
    return abas;
}

Grid *ListaForm::criaGrade(db::Dataset &lista, const QString &nome, const QVector<GridColumn> &colunas,
                           std::function<void(int, const QString &)> aoEscolherColuna, std::function<void()> aoAbrir)
{
    // Held by pointer so that the source keeps its address when m_fontes grows for a second grid;
    // the model below is built on that object.
    m_fontes.push_back(std::make_unique<DataSource>(lista));
    auto *grade = new Grid(this);
    grade->setObjectName(nome);
    grade->setDatasetModel(new DatasetModel(*m_fontes.back(), this));
    grade->setColumns(colunas);
    grade->setReadOnly(true);
    grade->setStyleSheet(QStringLiteral("QTableView { selection-background-color: silver; selection-color: black; }"
                                        "QTableView::item:selected { font-weight: bold; }"));
    // Setting a handler takes the sorting out of the grid's memory. The direction it passes is
    // dropped here, so the screen's logic has to keep its own.
    grade->setSortHandler([escolhe = std::move(aoEscolherColuna)](int coluna, const QString &campo, Qt::SortOrder) {
        escolhe(coluna, campo);
    });
    if (aoAbrir)
        connect(grade, &QAbstractItemView::doubleClicked, this, [abre = std::move(aoAbrir)] { abre(); });
    return grade;
}

QPushButton *ListaForm::criaBotao(QHBoxLayout *barra, const QString &texto, const QString &nome, std::function<void()> acao)
{
    auto *botao = new QPushButton(texto, this);
    botao->setObjectName(nome);
    connect(botao, &QPushButton::clicked, this, std::move(acao));
    barra->addWidget(botao);
    return botao;
}

void ListaForm::mostraBusca(const QString &texto)
{
    if (m_busca && m_busca->text() != texto)
        m_busca->setText(texto);
}

int ListaForm::marcaColunaDeBusca(Grid *grade, const QString &campo)
{
    // Columns are matched by field name and not by title, and counted in the proxy, so the index
    // fits setSortMark. Without a match the earlier mark stays as it was.
    for (int c = 0; c < grade->proxy()->columnCount(); ++c)
        if (grade->proxy()->headerData(c, Qt::Horizontal, FieldNameRole).toString() == campo) {
            grade->proxy()->setSortMark(c);
            return c;
        }
    return -1;
}

void ListaForm::applyState()
{
    // The controls emit their signals synchronously while mostraEstado fills them, so raising the
    // flag around the call covers them; a queued connection would run after it is lowered.
    m_mostrandoEstado = true;
    mostraEstado();
    m_mostrandoEstado = false;
}

bool ListaForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_busca && event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        // Up and Down are consumed even when the list is closed, so the edit does not see them
        // once a list was given.
        if (m_listaDaBusca && (tecla->key() == Qt::Key_Up || tecla->key() == Qt::Key_Down)) {
            if (m_listaDaBusca->active())
                tecla->key() == Qt::Key_Up ? m_listaDaBusca->prior() : m_listaDaBusca->next();
            return true;
        }
        const QString texto = tecla->text();
        // Keys without text, such as the arrows, and control characters, such as Backspace, are
        // not printable and go on to the edit without being put to the test.
        if (m_aceitaNaBusca && !texto.isEmpty() && texto.at(0).isPrint() && !m_aceitaNaBusca(texto.at(0)))
            return true;
    }
    return Form::eventFilter(watched, event);
}

} // namespace ui
