// The company list window: each slot calls one handler of TfrmConsEmpresa and shows the result.
#include "registry/ui/ConsEmpresaForm.h"

#include "registry/ConsEmpresa.h"
#include "registry/Empresa.h"
#include "registry/ui/EmpresaForm.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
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

// Lists the companies in a searchable, sortable grid and opens the company form to add or edit
// one. Search, sort, new and edit go through executaHandler to the logic object, and mostraEstado
// copies the logic's caption, search text, button visibility and focus request back to the
// widgets. FormCreate must run before the constructor reads the caption or binds the query, while
// FormShow runs whenever executa brings the list up. Column widths depend on the window's width,
// so a resize rebuilds the columns.
ConsEmpresaForm::ConsEmpresaForm(core::TDados &dados, QWidget *parent)
    : ui::ListaForm(parent), m_logica(std::make_unique<TfrmConsEmpresa>(dados))
{
    setObjectName(QStringLiteral("frmConsEmpresa"));
    setWindowTitle(QStringLiteral("Empresa"));
    setEnterAsTab(true);
    m_logica->FormCreate();
    // The logic hands over its own TfrmEmpresa through this callback, and the window class for it
    // is chosen only here.
    m_logica->mostraEmpresa = [this](registry::TfrmEmpresa &form) { EmpresaForm::mostra(form); };

    GroupBox1 = new QGroupBox(m_logica->captionLocalizar, this);
    // The inner lambda copies the text, so the handler does not depend on how long the signal's
    // reference lives. The key filter returns the logic's verdict on each typed character.
    edtLoc = criaBusca(
        GroupBox1, QStringLiteral("edtLoc"), [this](const QString &texto) { executaHandler([this, texto] { m_logica->edtLocChange(texto); }); },
        &m_logica->qryEmpresa, [this](QChar c) { return m_logica->edtLocKeyPress(c); });
    edtLoc->setMaxLength(35);
    edtLoc->setPlaceholderText(QStringLiteral("Digite aqui sua pesquisa"));
    edtLoc->setToolTip(QStringLiteral("Digite aqui sua pesquisa"));
    (new QVBoxLayout(GroupBox1))->addWidget(edtLoc);

    // The width used here is the one before the final size is set; resizeEvent computes the shares
    // again from the real width.
    DBGrid1 = criaGrade(
        m_logica->qryEmpresa, QStringLiteral("DBGrid1"), colunas(width()),
        [this](int coluna, const QString &) { executaHandler([this, coluna] { m_logica->DBGrid1TitleClick(coluna); }); },
        [this] {
            // A double click stands for the edit button, so it does nothing while the logic keeps
            // that button hidden.
            if (m_logica->bbAlterarVisivel)
                executaHandler([this] { m_logica->bbAlterarClick(); });
        });
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { background: #F5F8FA; alternate-background-color: #E7ECF1; "
                                          "selection-background-color: silver; selection-color: white; }"
                                          "QTableView::item:selected { font-weight: bold; }"));

    auto *botoes = new QHBoxLayout;
    cxNovo = criaBotao(botoes, QStringLiteral("F2 | Novo"), QStringLiteral("cxNovo"),
                       [this] { executaHandler([this] { m_logica->cxNovoClick(); }); });
    bbAlterar = criaBotao(botoes, QStringLiteral("F3 | Editar"), QStringLiteral("bbAlterar"),
                          [this] { executaHandler([this] { m_logica->bbAlterarClick(); }); });
    botoes->addStretch();
    // Closing only hides the window; the embedded instance stays alive, and executa can show it
    // again.
    cxSair = criaBotao(botoes, QStringLiteral("Fechar"), QStringLiteral("cxSair"), [this] { hide(); });

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(GroupBox1);
    raiz->addWidget(DBGrid1, 1);
    raiz->addLayout(botoes);
    resize(1000, 600);
}

// Defined here because the header only forward-declares TfrmConsEmpresa, which unique_ptr must see
// complete to delete.
ConsEmpresaForm::~ConsEmpresaForm() = default;

// The six columns with their shares of the window's width.
QVector<ui::GridColumn> ConsEmpresaForm::colunas(int largura)
{
    // The position links each field to its title and width, so this list, titulosColunas and
    // largurasColunas must keep the same order, and the latter two need at least six entries.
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
    // The columns are built with the static titles, while titulo(c) gives this instance's current
    // ones, so this has to run after any rebuild of the columns.
    for (int c = 0; c < TfrmConsEmpresa::titulosColunas().size(); ++c)
        DBGrid1->model()->setHeaderData(c, Qt::Horizontal, m_logica->titulo(c));
    DBGrid1->proxy()->setSortMark(m_logica->idx);
}

void ConsEmpresaForm::executa(core::TDados &dados, ui::Telas &telas)
{
    ConsEmpresaForm *tela = telas.embute<ConsEmpresaForm>([&dados](QWidget *host) { return new ConsEmpresaForm(dados, host); });
    // FormShow runs on every call that yields a window, whether it was just made or reused; a null
    // result is simply skipped.
    if (tela)
        tela->executaHandler([tela] { tela->m_logica->FormShow(); });
}

void ConsEmpresaForm::mostraEstado()
{
    const TfrmConsEmpresa &l = *m_logica;
    GroupBox1->setTitle(l.captionLocalizar);
    mostraBusca(l.edtLoc);
    mostraTitulos();
    cxNovo->setVisible(l.cxNovoVisivel);
    bbAlterar->setVisible(l.bbAlterarVisivel);
    // The focus request is applied only while the list is on screen.
    if (l.foco == QLatin1String("edtLoc") && isVisible())
        edtLoc->setFocus();
}

void ConsEmpresaForm::resizeEvent(QResizeEvent *event)
{
    ui::ListaForm::resizeEvent(event);
    // Bound as columns, so that reopening the list keeps the widths of this size.
    DBGrid1->setColumns(colunas(width()));
    // The columns were just replaced, so the current titles and sort mark are put on again.
    mostraTitulos();
}

bool ConsEmpresaForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is ignored, but a key with Ctrl, Shift or Alt is left to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ui::ListaForm::formKeyDown(event);
    switch (event->key()) {
    case Qt::Key_F2:
        // The key is taken even when the button is hidden, so F2 then does nothing instead of
        // reaching the base class. F3 follows the same rule.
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
        return ui::ListaForm::formKeyDown(event);
    }
}

} // namespace registryui
