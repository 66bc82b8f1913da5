// The people list window: each slot calls one handler of TfrmPessoas and shows the result.
#include "registry/ui/PessoasForm.h"

#include "registry/Pessoas.h"
#include "registry/ui/CadPessoaForm.h"

#include "core/Dados.h"
#include "core/ui/SupervisorForm.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace registryui {

using registry::TfrmPessoas;

PessoasForm::PessoasForm(core::TDados &dados, QWidget *parent)
    : ui::Form(parent), m_logica(std::make_unique<TfrmPessoas>(dados)), m_dados(dados)
{
    setObjectName(QStringLiteral("frmPessoas"));
    setWindowTitle(QStringLiteral("Contatos"));
    setEnterAsTab(true);
    m_logica->FormCreate();
    m_logica->aprovaSupervisor = [this] {
        return coreui::SupervisorForm::pedeSupervisor(m_dados, QStringLiteral("Exclusão de pessoa"), false, this);
    };
    m_logica->listaMostrada = [this] { sincroniza(); };
    m_fonte = std::make_unique<ui::DataSource>(m_logica->lista());
    m_modelo = new ui::DatasetModel(*m_fonte, this);

    GroupBox1 = new QGroupBox(m_logica->captionLocalizar, this);
    edtLoc = new ui::Edit(GroupBox1);
    edtLoc->setObjectName(QStringLiteral("edtLoc"));
    edtLoc->setUpperCase(true);
    edtLoc->installEventFilter(this);
    (new QVBoxLayout(GroupBox1))->addWidget(edtLoc);
    connect(edtLoc, &ui::Edit::textChanged, this, [this] {
        if (!m_sincronizando)
            executaHandler([this] { m_logica->edtLocChange(edtLoc->text()); });
    });

    const auto abas = [this](const QStringList &nomes, const char *nome) {
        auto *t = new QTabBar(this);
        t->setObjectName(QString::fromLatin1(nome));
        for (const QString &n : nomes)
            t->addTab(n);
        t->setShape(QTabBar::RoundedSouth);
        return t;
    };
    TabSet1 = abas(TfrmPessoas::papeis(), "TabSet1");
    TabSet2 = abas(TfrmPessoas::situacoes(), "TabSet2");
    connect(TabSet1, &QTabBar::currentChanged, this, [this](int i) {
        if (!m_sincronizando)
            executaHandler([this, i] { m_logica->TabSet1Change(i); });
    });
    connect(TabSet2, &QTabBar::currentChanged, this, [this](int i) {
        if (!m_sincronizando)
            executaHandler([this, i] { m_logica->TabSet2Click(i); });
    });

    DBGrid1 = new ui::Grid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDatasetModel(m_modelo);
    QVector<ui::GridColumn> colunas;
    for (const registry::ColunaLista &c : m_logica->definicao().colunas)
        colunas.append(ui::GridColumn(c.campo, c.titulo, c.largura * 10)); // shares of a 1000-point width
    DBGrid1->setColumns(colunas);
    DBGrid1->setReadOnly(true);
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { selection-background-color: silver; selection-color: black; }"
                                          "QTableView::item:selected { font-weight: bold; }"));
    DBGrid1->setSortHandler([this](int coluna, const QString &, Qt::SortOrder) {
        executaHandler([this, coluna] { m_logica->DBGrid1TitleClick(coluna); });
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { editor(false); });

    auto *botoes = new QHBoxLayout;
    const auto botao = [&](const QString &texto, const char *nome, std::function<void()> acao) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, this, acao);
        botoes->addWidget(b);
        return b;
    };
    cxNovo = botao(QStringLiteral("F2 | Novo"), "cxNovo", [this] { editor(true); });
    cxAlterar = botao(QStringLiteral("F3 | Alterar"), "cxAlterar", [this] { editor(false); });
    cxImprimir = botao(QStringLiteral("F4 | Imprimir"), "cxImprimir", [this] { executaHandler([this] { m_logica->cxImprimirClick(); }); });
    cxAtualizar = botao(QStringLiteral("F5 | Atualizar"), "cxAtualizar", [this] { executaHandler([this] { m_logica->cxAtualizarClick(); }); });
    botoes->addStretch();
    cxSair = botao(QStringLiteral("Fechar"), "cxSair", [this] { hide(); });

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(GroupBox1);
    raiz->addWidget(DBGrid1, 1);
    auto *abasLinha = new QHBoxLayout;
    abasLinha->addWidget(TabSet1);
    abasLinha->addStretch();
    abasLinha->addWidget(TabSet2);
    raiz->addLayout(abasLinha);
    raiz->addLayout(botoes);
    resize(1000, 600);
}

PessoasForm::~PessoasForm() = default;

void PessoasForm::executa(core::TDados &dados, ui::Telas &telas)
{
    PessoasForm *tela = telas.embute<PessoasForm>([&dados](QWidget *host) { return new PessoasForm(dados, host); });
    // Every opening runs FormShow again: code order, customers, active ones.
    if (tela)
        tela->executaHandler([tela] { tela->m_logica->FormShow(); });
}

void PessoasForm::executaHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    sincroniza();
}

void PessoasForm::sincroniza()
{
    m_sincronizando = true;
    const TfrmPessoas &l = *m_logica;
    GroupBox1->setTitle(l.captionLocalizar);
    if (edtLoc->text() != l.edtLoc)
        edtLoc->setText(l.edtLoc);
    TabSet1->setCurrentIndex(l.TabSet1);
    TabSet2->setCurrentIndex(l.TabSet2);
    DBGrid1->proxy()->setSortMark(l.idx);
    cxNovo->setVisible(l.bbNovoVisivel);
    cxAlterar->setVisible(l.bbAlterarVisivel);
    cxImprimir->setEnabled(l.btnImpHabilitado);
    cxAtualizar->setEnabled(l.btnAtualizarHabilitado);
    if (l.foco == QLatin1String("edtLoc") && isVisible())
        edtLoc->setFocus();
    m_sincronizando = false;
}

void PessoasForm::editor(bool novo)
{
    bool abrir = false;
    executaHandler([&] { abrir = novo ? m_logica->cxNovoClick() : m_logica->cxAlterarClick(); });
    if (!abrir)
        return;
    try {
        CadPessoaForm::executa(m_dados, this);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    executaHandler([this] { m_logica->aposEditor(); });
}

bool PessoasForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtLoc && event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        db::Dataset &lista = m_logica->lista();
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

bool PessoasForm::formKeyDown(QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ui::Form::formKeyDown(event);
    switch (event->key()) {
    case Qt::Key_F2:
        editor(true);
        return true;
    case Qt::Key_F3:
        editor(false);
        return true;
    case Qt::Key_F4:
        executaHandler([this] { m_logica->cxImprimirClick(); });
        return true;
    case Qt::Key_F5:
        executaHandler([this] { m_logica->cxAtualizarClick(); });
        return true;
    case Qt::Key_F6:
        edtLoc->setFocus();
        return true;
    case Qt::Key_Delete:
        // The grid never deletes by itself.
        executaHandler([this] { m_logica->excluiPessoa(); });
        return true;
    default:
        return ui::Form::formKeyDown(event);
    }
}

} // namespace registryui
