// The lists' shared window parts.
#include "orders/ui/ListaPeriodoForm.h"

#include "orders/BuscaLista.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ordersui {

// Supplies the parts shared by lists that filter by period and search text: the filter box, the
// grid, the total, the command bar and the print panel. The constructor places just the filter
// box; the derived window calls criaGrade, criaTotal and criaImpressao in the order the rows
// should appear, and adds m_barra itself. The criteria live in a TBuscaLista that the derived
// window owns, which must outlive their use here. readState writes the period into it, the search
// callback writes the text, and mostraBuscaEGrade shows it again.
ListaPeriodoForm::ListaPeriodoForm(orders::TBuscaLista &busca, db::Dataset &lista, std::function<void()> filtra, QWidget *parent,
                                   std::function<bool(QChar)> aceita)
    : ui::ListaForm(parent), m_buscaLista(busca)
{
    setEnterAsTab(true);
    m_filtro = new QGroupBox(QStringLiteral("F12 Filtro"), this);
    auto *hf = new QHBoxLayout(m_filtro);
    const auto data = [this](const char *nome) {
        auto *e = new QLineEdit(m_filtro);
        e->setObjectName(QString::fromLatin1(nome));
        // Nine-marks accept digits and "_" is the blank, which text() omits: a box with nothing
        // typed gives "//".
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setMaximumWidth(110);
        return e;
    };
    maskInicio = data("maskInicio");
    maskFim = data("maskFim");
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar Período"), m_filtro);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    connect(btnFiltrar, &QPushButton::clicked, this, [this, filtra] { executaHandler(filtra); });
    hf->addWidget(new QLabel(QStringLiteral("Período de"), m_filtro));
    hf->addWidget(maskInicio);
    hf->addWidget(new QLabel(QStringLiteral("até"), m_filtro));
    hf->addWidget(maskFim);
    hf->addWidget(btnFiltrar);
    hf->addSpacing(16);
    lblLocalizar = new QLabel(QStringLiteral("Localizar"), m_filtro);
    lblLocalizar->setObjectName(QStringLiteral("lblLocalizar"));
    hf->addWidget(lblLocalizar);
    // The text goes into the search state first, as `filtra` takes no argument and reads its
    // criteria from there. `filtra` is copied into the callback because the filter button uses it
    // too.
    ui::ListaForm::criaBusca(m_filtro, QStringLiteral("edtLoc"), [this, filtra](const QString &t) {
        executaHandler([this, t, filtra] {
            m_buscaLista.edtLoc = t;
            filtra();
        });
    }, &lista, std::move(aceita));
    m_busca->setMaxLength(35);
    m_busca->setPlaceholderText(QStringLiteral("Digite aqui sua pesquisa"));
    hf->addWidget(m_busca, 1);
    m_barra = new QHBoxLayout;
    m_raiz = new QVBoxLayout(this);
    m_raiz->addWidget(m_filtro);
    // Created here but placed by criaTotal, so mostraBuscaEGrade has a label to write to.
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 13pt; }"));
    resize(1100, 640);
}

// Adds the grid as the next row, with a column for each one the search knows. The click handler
// receives the column's index, which follows the same order.
void ListaPeriodoForm::criaGrade(db::Dataset &lista, const QString &nome, std::function<void(int)> aoClicar)
{
    QVector<ui::GridColumn> cols;
    // The kind of filter decides the format: a column searched by "greater or equal" is shown as
    // an amount with two decimals, the others as they come.
    for (const auto &c : m_buscaLista.colunas())
        cols.append(ui::GridColumn(c.campo, c.titulo, 130, false, true,
                                   c.filtro == orders::TBuscaLista::Filtro::MaiorIgual ? QStringLiteral(",0.00") : QString()));
    DBGrid1 = ui::ListaForm::criaGrade(lista, nome, cols, [this, aoClicar](int coluna, const QString &) {
        executaHandler([aoClicar, coluna] { aoClicar(coluna); });
    });
    // The stretch of 1 gives the grid the spare height when the window grows.
    m_raiz->addWidget(DBGrid1, 1);
}

void ListaPeriodoForm::criaTotal(const QString &legenda)
{
    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(new QLabel(legenda, this));
    rodape->addWidget(lblTotal);
    m_raiz->addLayout(rodape);
}

// Wraps the action in executaHandler, so derived windows pass the bare call to their logic. The
// button goes to the end of the bar, which makes the order of the calls the order on screen.
QPushButton *ListaPeriodoForm::botao(const QString &texto, const QString &nome, std::function<void()> acao)
{
    return criaBotao(m_barra, texto, nome, [this, acao] { executaHandler(acao); });
}

// The panel starts hidden and is later shown or hidden from the flag given to mostraBuscaEGrade.
// `sair` therefore has to clear the logic's flag; hiding the widget alone would not last.
void ListaPeriodoForm::criaImpressao(const QString &titulo, std::function<void()> visualizar, std::function<void()> bobina,
                                     std::function<void()> sair)
{
    pnlImpressao = new QGroupBox(titulo, this);
    pnlImpressao->setObjectName(QStringLiteral("pnlImpressao"));
    auto *hp = new QHBoxLayout(pnlImpressao);
    criaBotao(hp, QStringLiteral("Visualizar"), QStringLiteral("btnImprimeA4"), [this, visualizar] { executaHandler(visualizar); });
    criaBotao(hp, QStringLiteral("Bobina"), QStringLiteral("btnImprimeBobina"), [this, bobina] { executaHandler(bobina); });
    criaBotao(hp, QStringLiteral("Sair"), QStringLiteral("btnSairImpressao"), [this, sair] { executaHandler(sair); });
    m_raiz->addWidget(pnlImpressao);
    pnlImpressao->hide();
}

void ListaPeriodoForm::readState()
{
    if (!m_mostrado) // the period boxes are empty until the logic's period is first shown
        return;
    m_buscaLista.maskInicio = maskInicio->text();
    m_buscaLista.maskFim = maskFim->text();
}

void ListaPeriodoForm::mostraBuscaEGrade(const QString &total, bool impressaoVisivel)
{
    // Set together with the first filling of the boxes; until then readState would replace the
    // logic's period with blank dates.
    m_mostrado = true;
    maskInicio->setText(m_buscaLista.maskInicio);
    maskFim->setText(m_buscaLista.maskFim);
    mostraBusca(m_buscaLista.edtLoc);
    // An empty caption in the search state keeps the one on screen, which is "Localizar" at first.
    if (!m_buscaLista.lblLocalizar.isEmpty())
        lblLocalizar->setText(m_buscaLista.lblLocalizar);
    lblTotal->setText(total);
    // A window that has not created a print panel or a grid can still use this method; the missing
    // part is skipped.
    if (pnlImpressao)
        pnlImpressao->setVisible(impressaoVisivel);
    // The index is checked against the columns before atual() is asked for the current one.
    if (DBGrid1 && m_buscaLista.coluna >= 0 && m_buscaLista.coluna < int(m_buscaLista.colunas().size()))
        marcaColunaDeBusca(DBGrid1, m_buscaLista.atual().campo);
}

} // namespace ordersui
