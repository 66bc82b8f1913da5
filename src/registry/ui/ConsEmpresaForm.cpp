// The company list window: each slot calls one handler of TfrmConsEmpresa and shows the result.
#include "registry/ui/ConsEmpresaForm.h"

#include "registry/ConsEmpresa.h"
#include "registry/Empresa.h"
#include "registry/ui/EmpresaForm.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace registryui {

using registry::TfrmConsEmpresa;

ConsEmpresaForm::ConsEmpresaForm(core::TDados &dados, QWidget *parent)
    : ui::Form(parent), m_logica(std::make_unique<TfrmConsEmpresa>(dados))
{
    setObjectName(QStringLiteral("frmConsEmpresa"));
    setWindowTitle(QStringLiteral("Empresa"));
    setEnterAsTab(true);
    m_logica->FormCreate();
    m_logica->mostraEmpresa = [this](registry::TfrmEmpresa &form) { EmpresaForm::mostra(form); };
    m_fonte = std::make_unique<ui::DataSource>(m_logica->qryEmpresa);

    GroupBox1 = new QGroupBox(m_logica->captionLocalizar, this);
    edtLoc = new ui::Edit(GroupBox1);
    edtLoc->setObjectName(QStringLiteral("edtLoc"));
    edtLoc->setUpperCase(true);
    edtLoc->setMaxLength(35);
    edtLoc->setPlaceholderText(QStringLiteral("Digite aqui sua pesquisa"));
    edtLoc->setToolTip(QStringLiteral("Digite aqui sua pesquisa"));
    edtLoc->installEventFilter(this);
    (new QVBoxLayout(GroupBox1))->addWidget(edtLoc);
    connect(edtLoc, &ui::Edit::textChanged, this, [this] {
        if (!m_sincronizando)
            executaHandler([this] { m_logica->edtLocChange(edtLoc->text()); });
    });

    DBGrid1 = new ui::Grid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDatasetModel(new ui::DatasetModel(*m_fonte, this));
    DBGrid1->setColumns(colunas(width()));
    DBGrid1->setReadOnly(true);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { background: #F5F8FA; alternate-background-color: #E7ECF1; "
                                          "selection-background-color: silver; selection-color: white; }"
                                          "QTableView::item:selected { font-weight: bold; }"));
    DBGrid1->setSortHandler([this](int coluna, const QString &, Qt::SortOrder) {
        executaHandler([this, coluna] { m_logica->DBGrid1TitleClick(coluna); });
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_logica->bbAlterarVisivel)
            executaHandler([this] { m_logica->bbAlterarClick(); });
    });

    auto *botoes = new QHBoxLayout;
    const auto botao = [&](const QString &texto, const char *nome, std::function<void()> acao) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, this, acao);
        botoes->addWidget(b);
        return b;
    };
    cxNovo = botao(QStringLiteral("F2 | Novo"), "cxNovo", [this] { executaHandler([this] { m_logica->cxNovoClick(); }); });
    bbAlterar = botao(QStringLiteral("F3 | Editar"), "bbAlterar", [this] { executaHandler([this] { m_logica->bbAlterarClick(); }); });
    botoes->addStretch();
    cxSair = botao(QStringLiteral("Fechar"), "cxSair", [this] { hide(); });

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(GroupBox1);
    raiz->addWidget(DBGrid1, 1);
    raiz->addLayout(botoes);
    resize(1000, 600);
}

ConsEmpresaForm::~ConsEmpresaForm() = default;

// The six columns with their shares of the window's width.
QVector<ui::GridColumn> ConsEmpresaForm::colunas(int largura)
{
    static const QStringList campos = {QStringLiteral("CODIGO"), QStringLiteral("FANTASIA"), QStringLiteral("RAZAO"),
                                       QStringLiteral("CIDADE"), QStringLiteral("CNPJ"),     QStringLiteral("IE")};
    const QList<int> larguras = TfrmConsEmpresa::largurasColunas(largura);
    QVector<ui::GridColumn> colunas;
    for (int c = 0; c < campos.size(); ++c)
        colunas.append(ui::GridColumn(campos.at(c), TfrmConsEmpresa::titulosColunas().at(c), larguras.at(c)));
    return colunas;
}

void ConsEmpresaForm::mostraTitulos()
{
    for (int c = 0; c < TfrmConsEmpresa::titulosColunas().size(); ++c)
        DBGrid1->model()->setHeaderData(c, Qt::Horizontal, m_logica->titulo(c));
    DBGrid1->proxy()->setSortMark(m_logica->idx);
}

void ConsEmpresaForm::executa(core::TDados &dados, ui::Telas &telas)
{
    ConsEmpresaForm *tela = telas.embute<ConsEmpresaForm>([&dados](QWidget *host) { return new ConsEmpresaForm(dados, host); });
    if (tela)
        tela->executaHandler([tela] { tela->m_logica->FormShow(); });
}

void ConsEmpresaForm::executaHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    sincroniza();
}

void ConsEmpresaForm::sincroniza()
{
    m_sincronizando = true;
    const TfrmConsEmpresa &l = *m_logica;
    GroupBox1->setTitle(l.captionLocalizar);
    if (edtLoc->text() != l.edtLoc)
        edtLoc->setText(l.edtLoc);
    mostraTitulos();
    cxNovo->setVisible(l.cxNovoVisivel);
    bbAlterar->setVisible(l.bbAlterarVisivel);
    if (l.foco == QLatin1String("edtLoc") && isVisible())
        edtLoc->setFocus();
    m_sincronizando = false;
}

void ConsEmpresaForm::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    // Bound as columns, so that reopening the list keeps the widths of this size.
    DBGrid1->setColumns(colunas(width()));
    mostraTitulos();
}

bool ConsEmpresaForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtLoc && event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        db::Dataset &lista = m_logica->qryEmpresa;
        if (tecla->key() == Qt::Key_Up || tecla->key() == Qt::Key_Down) {
            if (lista.active())
                tecla->key() == Qt::Key_Up ? lista.prior() : lista.next();
            return true;
        }
        const QString texto = tecla->text();
        if (!texto.isEmpty() && texto.at(0).isPrint() && !m_logica->edtLocKeyPress(texto.at(0)))
            return true; // the code column takes digits only
    }
    return ui::Form::eventFilter(watched, event);
}

bool ConsEmpresaForm::formKeyDown(QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ui::Form::formKeyDown(event);
    switch (event->key()) {
    case Qt::Key_F2:
        if (m_logica->cxNovoVisivel)
            executaHandler([this] { m_logica->cxNovoClick(); });
        return true;
    case Qt::Key_F3:
        if (m_logica->bbAlterarVisivel)
            executaHandler([this] { m_logica->bbAlterarClick(); });
        return true;
    case Qt::Key_F5:
        edtLoc->setFocus();
        return true;
    default:
        return ui::Form::formKeyDown(event);
    }
}

} // namespace registryui
