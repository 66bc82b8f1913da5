// Label-printer window: F2 to F8 as the pages show them; the panel picks the layout and prints.
#include "registry/ui/EtiquetasForm.h"

#include "registry/Etiquetas.h"

#include "core/Dados.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Visual.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace registryui {

namespace {

// Shows the print list (page 0) and the product list (page 1) of TfrmEtiquetas, plus a panel for
// choosing the label layout. Button clicks go through acao, which runs the logic and then mostra,
// so the logic decides which page and panel are seen and the widgets follow. Text typed in the two
// search boxes goes straight to the logic without that refresh. The function keys act only for the
// page in view.
QGroupBox *grupoBusca(const QString &titulo, QLineEdit *&edit, QWidget *parent)
{
    auto *g = new QGroupBox(titulo, parent);
    auto *l = new QHBoxLayout(g);
    edit = new QLineEdit(g);
    l->addWidget(edit);
    return g;
}

} // namespace

EtiquetasForm::EtiquetasForm(registry::TfrmEtiquetas &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmEtiquetas"));
    setWindowTitle(QStringLiteral("Impressão de Etiquetas"));
    m_impressao = std::make_unique<ui::DataSource>(logica.qryImpressao);
    m_produtos = std::make_unique<ui::DataSource>(logica.qryProdutos);
    // Unlike the two lists above, the layouts come from a query of the data object that the logic
    // was given, not from one of the logic's own.
    m_etiquetas = std::make_unique<ui::DataSource>(logica.dados().qryEtiqueta);
    paginas = new QStackedWidget(this);

    auto *pImpressao = new QWidget(paginas);
    auto *v1 = new QVBoxLayout(pImpressao);
    // The helper takes the edit by reference and stores the new widget in the member edtLoc, so
    // the member is unset until this call.
    grpLoc = grupoBusca(QStringLiteral("F5 | Localizar "), edtLoc, pImpressao);
    gradeImpressao = new ui::Grid(pImpressao);
    gradeImpressao->setDatasetModel(new ui::DatasetModel(*m_impressao, this));
    // The ">>" is part of the title text; tituloClicado strips it before naming the search group
    // after the column.
    gradeImpressao->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código>>"), 80},
                                {QStringLiteral("CODBARRA"), QStringLiteral("Cód.Barra"), 130},
                                {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 330},
                                {QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 160}});
    btnPesquisar = new QPushButton(QStringLiteral("F2 | Pesquisar"), pImpressao);
    btnLimpar = new QPushButton(QStringLiteral("F3 | Limpar"), pImpressao);
    btnImprimir = new QPushButton(QStringLiteral("F4 | Imprimir"), pImpressao);
    auto *b1 = new QHBoxLayout;
    b1->addStretch();
    b1->addWidget(btnPesquisar);
    b1->addWidget(btnLimpar);
    b1->addWidget(btnImprimir);
    v1->addWidget(grpLoc);
    v1->addWidget(gradeImpressao, 1);
    v1->addLayout(b1);

    auto *pProdutos = new QWidget(paginas);
    auto *v2 = new QVBoxLayout(pProdutos);
    ChckSeleciona = new QCheckBox(pProdutos);
    gradeProdutos = new ui::Grid(pProdutos);
    gradeProdutos->setDatasetModel(new ui::DatasetModel(*m_produtos, this));
    gradeProdutos->setColumns({{QStringLiteral("ETQ"), QStringLiteral("__"), 30, true, true},
                               {QStringLiteral("CODIGO"), QStringLiteral("Código>>"), 80},
                               {QStringLiteral("CODBARRA"), QStringLiteral("Cód. Barras"), 130},
                               {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300},
                               {QStringLiteral("GRUPO_SL"), QStringLiteral("Grupo"), 160}});
    grpLocProduto = grupoBusca(QStringLiteral("F7 | Localizar "), edtLocProduto, pProdutos);
    auto *grpQtd = grupoBusca(QStringLiteral("F8 | Quantidade"), edtQuantidade, pProdutos);
    btnAdicionar = new QPushButton(QStringLiteral("F6 | Adicionar"), pProdutos);
    auto *b2 = new QHBoxLayout;
    b2->addWidget(grpLocProduto, 2);
    b2->addWidget(grpQtd, 1);
    b2->addWidget(btnAdicionar);
    v2->addWidget(ChckSeleciona);
    v2->addWidget(gradeProdutos, 1);
    v2->addLayout(b2);
    // The order of these two calls gives the page numbers, 0 for the print list and 1 for the
    // products, which m_logica.pagina and the key bindings rely on.
    paginas->addWidget(pImpressao);
    paginas->addWidget(pProdutos);

    pnImpressao = new QFrame(this);
    pnImpressao->setFrameShape(QFrame::Panel);
    pnImpressao->setAutoFillBackground(true);
    auto *vp = new QVBoxLayout(pnImpressao);
    cbEtiqueta = new ui::LookupCombo(pnImpressao);
    cbEtiqueta->setListSource(new ui::DatasetModel(*m_etiquetas, this), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), pnImpressao);
    btnSair = new QPushButton(QStringLiteral("Sair"), pnImpressao);
    vp->addWidget(new QLabel(QStringLiteral("Selecione a Etiqueta"), pnImpressao));
    vp->addWidget(cbEtiqueta);
    auto *bp = new QHBoxLayout;
    bp->addWidget(btnConfirmar);
    bp->addWidget(btnSair);
    vp->addLayout(bp);
    // Hidden until mostra finds pnImpressaoVisivel set in the logic.
    pnImpressao->hide();

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(paginas);
    raiz->addWidget(pnImpressao);
    resize(820, 560);

    connect(btnPesquisar, &QPushButton::clicked, this, [this] { acao([this] { m_logica.btnPesquisarClick(); }); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { acao([this] { m_logica.btnLimparClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { acao([this] { m_logica.btnImprimirClick(); }); });
    connect(btnAdicionar, &QPushButton::clicked, this, [this] {
        acao([this] {
            // The quantity reaches the logic only here, as the text typed; reading it as a number
            // is left to the logic.
            m_logica.edtQuantidade = edtQuantidade->text();
            m_logica.btnAdicionarClick();
        });
    });
    connect(btnConfirmar, &QPushButton::clicked, this, [this] {
        // Disabled while the handler runs, so a click processed in the meantime, for example while
        // a message is open, cannot start a second print.
        btnConfirmar->setEnabled(false);
        acao([this] {
            // Stored before the handler and before the refresh in acao, because mostra writes
            // etiquetaEscolhida back into the combo and would otherwise replace the user's choice.
            // A value that is not a number gives 0.
            m_logica.etiquetaEscolhida = cbEtiqueta->fieldValue().toInt();
            m_logica.btnConfirmarClick();
        });
        btnConfirmar->setEnabled(true);
    });
    connect(btnSair, &QPushButton::clicked, this, [this] { acao([this] { m_logica.btnSairClick(); }); });
    // clicked, unlike toggled, fires only for a user's action, so a check mark set by code would
    // not run the logic.
    connect(ChckSeleciona, &QCheckBox::clicked, this, [this](bool on) { acao([this, on] { m_logica.ChckSelecionaClick(on); }); });
    // A click on a cell of any column counts, not only one in the ETQ column.
    connect(gradeProdutos, &QAbstractItemView::clicked, this, [this] { acao([this] { m_logica.marcaProduto(); }); });
    // textChanged also fires when code changes the text, which is why tituloClicado blocks the
    // box's signals before clearing it.
    connect(edtLoc, &QLineEdit::textChanged, this, [this](const QString &t) { ui::trata([&] { m_logica.edtLocChange(t); }); });
    connect(edtLocProduto, &QLineEdit::textChanged, this, [this](const QString &t) { ui::trata([&] { m_logica.edtLocProdutoChange(t); }); });
    gradeImpressao->setSortHandler([this](int coluna, const QString &, Qt::SortOrder) { tituloClicado(registry::TfrmEtiquetas::Impressao, coluna); });
    gradeProdutos->setSortHandler([this](int coluna, const QString &, Qt::SortOrder) { tituloClicado(registry::TfrmEtiquetas::Produtos, coluna); });
    for (QLineEdit *e : {edtLoc, edtLocProduto, edtQuantidade})
        e->installEventFilter(this);

    // The page test is needed because click() also works on a button of a hidden page: without it
    // F2 would run the print list's search while the products are shown. F2 to F5 belong to page
    // 0, F6 to F8 to page 1.
    bindKey(Qt::Key_F2, [this] { if (paginas->currentIndex() == 0) btnPesquisar->click(); });
    bindKey(Qt::Key_F3, [this] { if (paginas->currentIndex() == 0) btnLimpar->click(); });
    bindKey(Qt::Key_F4, [this] { if (paginas->currentIndex() == 0) btnImprimir->click(); });
    bindKey(Qt::Key_F5, [this] { if (paginas->currentIndex() == 0) edtLoc->setFocus(); });
    bindKey(Qt::Key_F6, [this] { if (paginas->currentIndex() == 1) btnAdicionar->click(); });
    bindKey(Qt::Key_F7, [this] { if (paginas->currentIndex() == 1) edtLocProduto->setFocus(); });
    bindKey(Qt::Key_F8, [this] { if (paginas->currentIndex() == 1) edtQuantidade->setFocus(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
}

// The DataSource type is complete only in this file, so the unique_ptr members have to be
// destroyed here.
EtiquetasForm::~EtiquetasForm() = default;

// Lets the logic handle the clicked title, then names the matching search group after that column.
// In the print list, a click on "Código>>" gives the group title "F5 | Localizar <<Código>>".
void EtiquetasForm::tituloClicado(int lista, int coluna)
{
    acao([&] {
        m_logica.tituloClicado(registry::TfrmEtiquetas::Lista(lista), coluna);
        ui::Grid *g = lista == registry::TfrmEtiquetas::Produtos ? gradeProdutos : gradeImpressao;
        QGroupBox *grupo = lista == registry::TfrmEtiquetas::Produtos ? grpLocProduto : grpLoc;
        QLineEdit *busca = lista == registry::TfrmEtiquetas::Produtos ? edtLocProduto : edtLoc;
        const QString base = lista == registry::TfrmEtiquetas::Produtos ? QStringLiteral("F7 | Localizar ") : QStringLiteral("F5 | Localizar ");
        // Without the removal, a title that already ends in ">>" would show the marks twice.
        const QString titulo = g->proxy()->headerData(coluna, Qt::Horizontal).toString().remove(QStringLiteral(">>"));
        grupo->setTitle(base + QStringLiteral("<<") + titulo + QStringLiteral(">>"));
        // The box keeps a margin over its column: a column 130 pixels wide asks for at least 180.
        busca->setMinimumWidth(g->columnWidth(coluna) + 50);
        // Clearing would otherwise fire textChanged and run a search for the empty text right
        // after the title click.
        const QSignalBlocker bloqueio(busca);
        busca->clear();
        busca->setFocus();
    });
}

void EtiquetasForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Goes through acao so that the page and panel chosen by FormShow are on screen before the
    // search box takes the focus.
    acao([this] { m_logica.FormShow(); });
    edtLoc->setFocus();
}

bool EtiquetasForm::event(QEvent *event)
{
    // Done at each activation and not just at the first show, so the shared data object points to
    // this window again if another one had taken vForm. vForm is set before GetComponentes is
    // called.
    if (event->type() == QEvent::WindowActivate) {
        m_logica.dados().vForm = this;
        m_logica.dados().GetComponentes();
    }
    return ui::Form::event(event);
}

// A step that can change pagina, pnImpressaoVisivel or etiquetaEscolhida has to run through here,
// or the screen keeps showing the old state.
void EtiquetasForm::acao(const std::function<void()> &f)
{
    ui::trata(f);
    mostra();
}

void EtiquetasForm::mostra()
{
    paginas->setCurrentIndex(m_logica.pagina);
    pnImpressao->setVisible(m_logica.pnImpressaoVisivel);
    // The combo is written only while the panel is in view; a hidden panel keeps its last value
    // until it is shown again.
    if (m_logica.pnImpressaoVisivel)
        cbEtiqueta->setFieldValue(m_logica.etiquetaEscolhida);
}

bool EtiquetasForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // The arrows move the product list while the focus stays in the search or quantity box, so
        // several products can be handled without leaving it. edtLoc is left out, as it belongs to
        // the other list.
        if ((watched == edtLocProduto || watched == edtQuantidade) && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            ui::trata([&] {
                if (k->key() == Qt::Key_Up)
                    m_logica.qryProdutos.prior();
                else
                    m_logica.qryProdutos.next();
            });
            return true;
        }
        // Refuses printable characters that the logic does not accept, in these three boxes only.
        // Backspace and other control characters are not printable and pass.
        if (!k->text().isEmpty() && k->text().at(0).isPrint() && !m_logica.aceitaTecla(k->text().at(0)) &&
            (watched == edtLocProduto || watched == edtQuantidade || watched == edtLoc))
            return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void EtiquetasForm::executa(core::TDados &dados, ui::Telas &telas)
{
    registry::TfrmEtiquetas logica(dados);
    // Built after the logic it refers to, and therefore destroyed before it.
    EtiquetasForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
