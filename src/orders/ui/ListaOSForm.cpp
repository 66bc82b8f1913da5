// The order lists' shared window parts.
#include "orders/ui/ListaOSForm.h"

#include "orders/ListaOS.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ordersui {

// Builds the window parts shared by the two order lists and keeps them in step with a TListaOS.
// The logic is moved into m_dono first and m_lista then refers to it, which relies on the order of
// the members in the class. User actions write their input to the logic and call its methods
// inside executaHandler; readState carries the period from the boxes to the logic, and
// mostraEstado carries the logic's state back to the widgets. A derived constructor must call
// criaComandos, since the key handling and mostraEstado use the six buttons.
ListaOSForm::ListaOSForm(std::unique_ptr<orders::TListaOS> logica, const QVector<int> &partes, QWidget *parent)
    : ui::ListaForm(parent), m_dono(std::move(logica)), m_lista(*m_dono), m_partes(partes)
{
    setEnterAsTab(true);
    abas = criaAbas({QStringLiteral("Todas"), QStringLiteral("Aberta"), QStringLiteral("Finalizada"), QStringLiteral("Cancelada")},
                    QStringLiteral("tabSituacao"), [this](int i) {
                        // The tab's index is the logic's status filter, so the order of the
                        // captions above matters: clicking "Finalizada" stores 2 and then reloads
                        // the list.
                        executaHandler([this, i] {
                            m_lista.aba = i;
                            m_lista.AtualizaLista();
                        });
                    }, QTabBar::RoundedNorth);
    auto *filtro = new QGroupBox(QStringLiteral("F12 Filtro"), this);
    auto *hf = new QHBoxLayout(filtro);
    const auto data = [&](const char *nome) {
        auto *e = new QLineEdit(filtro);
        e->setObjectName(QString::fromLatin1(nome));
        // Each 9 asks for a digit and the part after the semicolon makes "_" the blank. text()
        // leaves the blanks out but keeps the slashes, so an untouched box reads "//" and not an
        // empty string.
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setMaximumWidth(110);
        return e;
    };
    maskInicio = data("maskInicio");
    maskFim = data("maskFim");
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar Período"), filtro);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_lista.AtualizaLista(); }); });
    hf->addWidget(new QLabel(QStringLiteral("Período de"), filtro));
    hf->addWidget(maskInicio);
    hf->addWidget(new QLabel(QStringLiteral("até"), filtro));
    hf->addWidget(maskFim);
    hf->addWidget(btnFiltrar);
    hf->addSpacing(16);
    lblLocalizar = new QLabel(filtro);
    lblLocalizar->setObjectName(QStringLiteral("lblLocalizar"));
    hf->addWidget(lblLocalizar);
    criaBusca(filtro, QStringLiteral("edtLoc"), [this](const QString &t) {
        // The text is stored before the reload, because AtualizaLista gets no argument and has to
        // find it in the logic.
        executaHandler([this, t] {
            m_lista.edtLoc = t;
            m_lista.AtualizaLista();
        });
    }, &m_lista.qryOS);
    m_busca->setMaxLength(35);
    m_busca->setPlaceholderText(QStringLiteral("Digite aqui sua pesquisa"));
    hf->addWidget(m_busca, 1);

    QVector<ui::GridColumn> cols;
    // The width of 100 is provisional. The real widths are measured with the grid's font, so the
    // grid has to exist before colunas() can set them.
    for (const auto &c : m_lista.colunas())
        cols.append(ui::GridColumn(c.campo, c.titulo, 100, false, true, c.campo == QLatin1String("TOTAL_GERAL") ? QStringLiteral(",0.00") : QString()));
    DBGrid1 = criaGrade(m_lista.qryOS, QStringLiteral("DBGrid1"), cols,
                        [this](int coluna, const QString &) { executaHandler([this, coluna] { m_lista.TitleClick(coluna); }); });
    colunas();

    auto *rodape = new QHBoxLayout;
    lblDescricao = new QLabel(this);
    lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 13pt; }"));
    rodape->addWidget(lblDescricao, 1);
    rodape->addWidget(new QLabel(QStringLiteral("TOTAL  |"), this));
    rodape->addWidget(lblTotal);

    m_barra = new QHBoxLayout;
    // The rows end up as tabs 0, filter 1, grid 2, total 3 and buttons 4. Derived windows insert
    // their own rows by these positions, so changing the order here moves their parts too.
    m_raiz = new QVBoxLayout(this);
    m_raiz->addWidget(abas);
    m_raiz->addWidget(filtro);
    m_raiz->addWidget(DBGrid1, 1);
    m_raiz->addLayout(rodape);
    m_raiz->addLayout(m_barra);
    resize(1100, 640);
}

// The grid is a child widget, which QWidget would delete after the members, m_dono among them, had
// already been destroyed.
ListaOSForm::~ListaOSForm()
{
    delete DBGrid1; // it shows the logic's list: it goes before the logic does
}

// Sets captions and widths from the logic's columns. A width is the column's percentage of the
// screen, raised where needed to fit its title or a date.
void ListaOSForm::colunas()
{
    const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen();
    // 1366 pixels stand in when there is no screen to measure.
    const int largura = tela ? tela->availableGeometry().width() : 1366;
    // A column is never narrower than its marked title and a date or amount.
    const QFontMetrics medida(DBGrid1->font());
    const int minima = medida.horizontalAdvance(QStringLiteral("00/00/0000")) + 16;
    QVector<ui::GridColumn> cols;
    int i = 0;
    for (const auto &c : m_lista.colunas()) {
        // The title is measured with its ">>" mark although the mark is not shown, so the width is
        // the same whether or not the column is the marked one.
        const int titulo = medida.horizontalAdvance(QStringLiteral(">>") + c.titulo) + 24;
        // value(i) yields a copy, so removing ">>" leaves the logic's own title as it was. A
        // column without a percentage gets 0 and falls back to the text width. On a 1920-pixel
        // screen a share of 5 gives 1920 * 5 / 100 = 96 pixels, used when neither text is wider.
        cols.append(ui::GridColumn(c.campo, m_lista.titulos.value(i).remove(QStringLiteral(">>")),
                                   qMax(qMax(minima, titulo), largura * m_partes.value(i) / 100),
                                   false, true, c.campo == QLatin1String("TOTAL_GERAL") ? QStringLiteral(",0.00") : QString()));
        ++i;
    }
    DBGrid1->setColumns(cols);
}

// Captions are taken by position, and one missing from the list leaves its button blank. The
// buttons land in the bar in this order, before whatever the derived window adds afterwards.
void ListaOSForm::criaComandos(const QStringList &legendas)
{
    const auto botao = [this, &legendas](int i, const char *nome, void (orders::TListaOS::*acao)()) {
        // The method pointer is captured by value because the click comes long after this function
        // has returned.
        return criaBotao(m_barra, legendas.value(i), QString::fromLatin1(nome), [this, acao] { executaHandler([this, acao] { (m_lista.*acao)(); }); });
    };
    btnNovo = botao(0, "btnNovo", &orders::TListaOS::Novo);
    btnAlterar = botao(1, "btnAlterar", &orders::TListaOS::Alterar);
    btnCancelar = botao(2, "btnCancelar", &orders::TListaOS::Cancelar);
    btnAtualizar = botao(3, "btnAtualizar", &orders::TListaOS::Atualizar);
    btnVisualizar = botao(4, "btnVisualizar", &orders::TListaOS::Visualizar);
    btnImprimir = botao(5, "btnImprimir", &orders::TListaOS::Imprimir);
    // Clicking the button instead of calling Alterar keeps a double click without effect while the
    // command is hidden.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (btnAlterar->isVisible())
            btnAlterar->click();
    });
}

bool ListaOSForm::formKeyDown(QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A hidden or disabled command does nothing from its key.
        QPushButton *const teclas[] = {btnNovo, btnAlterar, btnCancelar, btnAtualizar, btnVisualizar, btnImprimir};
        // The codes of the function keys are consecutive, so the difference is the index in
        // `teclas`: F2 gives 0, F4 gives 2 (cancel) and F7 gives 5. F8 gives 6 and goes to the
        // base, as do keys below F2, which give a negative number.
        const int i = event->key() - Qt::Key_F2;
        if (i >= 0 && i < 6) {
            if (teclas[i]->isVisible() && teclas[i]->isEnabled())
                teclas[i]->click();
            // Reached for a hidden or disabled command as well, so its key is swallowed.
            return true;
        }
    }
    return ui::ListaForm::formKeyDown(event);
}

// Carries just the period; the search text and the tab are written to the logic by their own
// callbacks.
void ListaOSForm::readState()
{
    if (!m_mostrado) // the period boxes are empty until the logic's period is first shown
        return;
    m_lista.maskInicio = maskInicio->text();
    m_lista.maskFim = maskFim->text();
}

void ListaOSForm::mostraEstado()
{
    // From here on the boxes hold the logic's period, so readState may copy them back without
    // wiping it.
    m_mostrado = true;
    maskInicio->setText(m_lista.maskInicio);
    maskFim->setText(m_lista.maskFim);
    mostraBusca(m_lista.edtLoc);
    lblLocalizar->setText(m_lista.lblLocalizar);
    lblTotal->setText(m_lista.lblTotal);
    lblDescricao->setText(m_lista.lblDescricao);
    abas->setCurrentIndex(m_lista.aba);
    // New, change and cancel disappear when they do not apply, while refresh, view and print stay
    // in place greyed out.
    btnNovo->setVisible(m_lista.btnNovoVisivel);
    btnAlterar->setVisible(m_lista.btnAlterarVisivel);
    btnCancelar->setVisible(m_lista.btnCancelarVisivel);
    btnAtualizar->setEnabled(m_lista.btnAtualizarHabilitado);
    btnVisualizar->setEnabled(m_lista.btnVisualizarHabilitado);
    btnImprimir->setEnabled(m_lista.btnImprimirHabilitado);
    // The search column is marked only if its index is valid; with -1, for example, the marking is
    // left as it is.
    if (m_lista.coluna >= 0 && m_lista.coluna < int(m_lista.colunas().size()))
        marcaColunaDeBusca(DBGrid1, m_lista.colunas()[size_t(m_lista.coluna)].campo);
}

} // namespace ordersui
