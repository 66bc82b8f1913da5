// The return list's window.
#include "orders/ui/DevolucaoForm.h"

#include "orders/CadDevolucao.h"
#include "orders/Devolucao.h"
#include "orders/ui/CadDevolucaoForm.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Telas.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace ordersui {

using orders::TfrmDevolucao;

// Shows the return list over a TfrmDevolucao that the window owns. The public constructor creates
// the logic and delegates to the private one, because the base needs references into that object
// before the member m_logica exists. Buttons, tabs and title clicks change the logic inside
// executaHandler, and mostraEstado brings the widgets into line with it. executa embeds the
// window, runs FormShow and puts the cursor in the search box.
DevolucaoForm::DevolucaoForm(core::TDados &dados, core::TDMEstoque &estoque, QWidget *parent)
    : DevolucaoForm(std::make_unique<TfrmDevolucao>(dados, estoque), parent)
{
}

// The base is initialised before m_logica, so its arguments are taken while `logica` still owns
// the object; the move afterwards changes the owner, not the address. The filter lambda therefore
// holds the raw pointer, which stays valid, and not the unique_ptr that is about to be emptied.
DevolucaoForm::DevolucaoForm(std::unique_ptr<TfrmDevolucao> logica, QWidget *parent)
    : ListaPeriodoForm(logica->busca, logica->qryDevolucao, [l = logica.get()] { l->Filtrar(); }, parent), m_logica(std::move(logica))
{
    TfrmDevolucao &l = *m_logica;
    setObjectName(QStringLiteral("frmDevolucao"));
    setWindowTitle(TfrmDevolucao::caption());
    l.FormCreate();
    l.mostraEditor = [this](orders::TfrmCadDevolucao &editor) { CadDevolucaoForm::mostra(editor, this); };
    abas = criaAbas(TfrmDevolucao::abas(), QStringLiteral("tabSituacao"), [this](int i) {
        // The tab index must be stored before Filtrar runs, since the logic has no other way here
        // to learn which tab was clicked.
        executaHandler([this, i] {
            m_logica->aba = i;
            m_logica->Filtrar();
        });
    }, QTabBar::RoundedNorth);
    // The base has put just the filter box in the layout, so index 1 places the tabs under it; the
    // grid, total and print panel follow in the order of the calls below.
    m_raiz->insertWidget(1, abas);
    criaGrade(l.qryDevolucao, QStringLiteral("DBGrid1"), [this](int c) { m_logica->TitleClick(c); });
    criaTotal(QStringLiteral("TOTAL DE DEVOLUÇÕES |"));
    criaImpressao(QStringLiteral("Impressão | Devolução"), [this] { m_logica->Imprime(false); }, [this] { m_logica->Imprime(true); },
                  [this] { m_logica->pnlImpressaoVisivel = false; });
    btnNovo = botao(QStringLiteral("F2 | Novo"), QStringLiteral("btnNovo"), [this] { m_logica->Novo(); });
    btnAlterar = botao(QStringLiteral("F3 | Alterar"), QStringLiteral("btnAlterar"), [this] { m_logica->Alterar(); });
    btnVisualizar = botao(QStringLiteral("F4 | Visualizar"), QStringLiteral("btnVisualizar"), [this] { m_logica->Visualizar(); });
    btnAtualizar = botao(QStringLiteral("F5 | Atualizar"), QStringLiteral("btnAtualizar"), [this] { m_logica->Atualizar(); });
    btnImprimir = botao(QStringLiteral("F7 | Imprimir"), QStringLiteral("btnImprimir"), [this] { m_logica->Imprimir(); });
    m_barra->addStretch();
    btnFechar = criaBotao(m_barra, QStringLiteral("Fechar"), QStringLiteral("btnFechar"), [this] { close(); });
    // The base creates the button bar without placing it. Adding it last keeps it at the bottom,
    // below the print panel.
    m_raiz->addLayout(m_barra);
    // A double click goes through the button, so it does nothing while the logic hides the change
    // command.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (btnAlterar->isVisible())
            btnAlterar->click();
    });
}

// Members are destroyed before QWidget deletes its children. Left to that order, the grid would
// still exist after m_logica and its dataset were gone.
DevolucaoForm::~DevolucaoForm()
{
    delete DBGrid1; // it shows the logic's list: it goes before the logic does
}

DevolucaoForm *DevolucaoForm::executa(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas)
{
    DevolucaoForm *tela = telas.embute<DevolucaoForm>([&](QWidget *host) { return new DevolucaoForm(dados, estoque, host); });
    if (tela) {
        tela->executaHandler([tela] { tela->m_logica->FormShow(); });
        tela->m_busca->setFocus();
    }
    return tela;
}

bool DevolucaoForm::formKeyDown(QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ListaPeriodoForm::formKeyDown(event);
    // Keys click the button instead of calling the logic, so key and mouse take the same path. F6
    // has no command here and goes to the base.
    QPushButton *botao = nullptr;
    switch (event->key()) {
    case Qt::Key_F2: botao = btnNovo; break;
    case Qt::Key_F3: botao = btnAlterar; break;
    case Qt::Key_F4: botao = btnVisualizar; break;
    case Qt::Key_F5: botao = btnAtualizar; break;
    case Qt::Key_F7: botao = btnImprimir; break;
    case Qt::Key_F8: botao = btnFiltrar; break;
    case Qt::Key_F12:
        maskInicio->setFocus();
        return true;
    default:
        return ListaPeriodoForm::formKeyDown(event);
    }
    // A hidden command does nothing from its key.
    if (botao->isVisible() && botao->isEnabled())
        botao->click();
    // The key counts as handled even when its button was hidden or disabled, so the base does not
    // see it.
    return true;
}

void DevolucaoForm::mostraEstado()
{
    const TfrmDevolucao &l = *m_logica;
    // The base shows the period, search, total and print panel; the tab and the two buttons that
    // can be hidden are this window's own.
    mostraBuscaEGrade(l.lblTotal, l.pnlImpressaoVisivel);
    abas->setCurrentIndex(l.aba);
    btnNovo->setVisible(l.btnNovoVisivel);
    btnAlterar->setVisible(l.btnAlterarVisivel);
}

} // namespace ordersui
