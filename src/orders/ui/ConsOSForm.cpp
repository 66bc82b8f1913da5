// The service-order list's window: buttons and keys, each to one handler of TfrmConsOS.
#include "orders/ui/ConsOSForm.h"

#include "orders/CadOS.h"
#include "orders/ConsOS.h"
#include "orders/ui/CadOSForm.h"
#include "orders/ui/GradeOSForm.h"

#include "core/ui/SupervisorForm.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace ordersui {

using orders::TfrmConsOS;

// Builds the service-order list on top of ListaOSForm, which owns the logic object and draws the
// tabs, filter, grid and total. The constructor adds what this list has of its own: the hooks
// through which the logic asks for a supervisor or an editor, the captions, and the print panel.
// Buttons run logic methods through executaHandler, and mostraEstado copies the resulting state to
// the widgets. executa embeds the window and then runs FormShow.
ConsOSForm::ConsOSForm(core::TDados &dados, core::TDMEstoque &estoque, QWidget *parent)
    : ListaOSForm(std::make_unique<TfrmConsOS>(dados, estoque), {5, 9, 7, 7, 30, 30, 6}, parent)
{
    // The base stores the logic as a TListaOS; the downcast holds because the constructor above
    // passed it a TfrmConsOS. This pointer does not own the object.
    m_logica = static_cast<TfrmConsOS *>(&lista());
    setObjectName(QStringLiteral("frmConsOS"));
    setWindowTitle(TfrmConsOS::caption());
    m_logica->FormCreate();
    m_logica->aprovaSupervisor = [this, &dados] {
        coreui::SupervisorForm::pedeSupervisor(dados, TfrmConsOS::caption(), false, this);
    };
    // The editor belongs to the logic and the window is a local around it, so the window is gone
    // before control returns to the logic. The variant picker must be hooked up before the window
    // is shown.
    m_logica->mostraEditor = [this, &dados](orders::TfrmCadOS &editor) {
        editor.escolheGrade = [this, &dados](int produto) { return GradeOSForm::escolhe(dados, produto, this); };
        CadOSForm janela(editor, this);
        janela.showModal();
    };
    criaComandos({QStringLiteral("F2 | Novo"), QStringLiteral("F3 | Alterar"), QStringLiteral("F4 | Cancelar"), QStringLiteral("F5 | Atualizar"),
                  QStringLiteral("F6 | Visualizar"), QStringLiteral("F7 | Imprimir")});
    barra()->addStretch();
    btnFechar = criaBotao(barra(), QStringLiteral("Fechar"), QStringLiteral("btnFechar"), [this] { close(); });
    const auto acao = [this](std::function<void()> f) { return [this, f] { executaHandler(f); }; };

    auto *painel = new QGroupBox(QStringLiteral("Impressão | Ordem de Serviço"), this);
    pnlImpressao = painel;
    pnlImpressao->setObjectName(QStringLiteral("pnlImpressao"));
    auto *hp = new QHBoxLayout(painel);
    criaBotao(hp, QStringLiteral("Visualizar"), QStringLiteral("btnImprimeA4"), acao([this] { m_logica->ImprimeOS(false); }));
    criaBotao(hp, QStringLiteral("Bobina"), QStringLiteral("btnImprimeBobina"), acao([this] { m_logica->ImprimeOS(true); }));
    // Leaving the panel just clears the logic's flag; mostraEstado is what hides the widget.
    criaBotao(hp, QStringLiteral("Sair"), QStringLiteral("btnSairImpressao"), acao([this] { m_logica->pnlImpressaoVisivel = false; }));
    // Position 3 is right after the tabs (0), the filter (1) and the grid (2), so the panel opens
    // between the grid and the total.
    raiz()->insertWidget(3, painel);
    painel->hide();
}

ConsOSForm::~ConsOSForm() = default;

ConsOSForm *ConsOSForm::executa(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas)
{
    ConsOSForm *tela = telas.embute<ConsOSForm>([&](QWidget *host) { return new ConsOSForm(dados, estoque, host); });
    if (tela) {
        tela->executaHandler([tela] { tela->m_logica->FormShow(); });
        tela->m_busca->setFocus();
    }
    return tela;
}

void ConsOSForm::mostraEstado()
{
    ListaOSForm::mostraEstado();
    pnlImpressao->setVisible(m_logica->pnlImpressaoVisivel);
}

bool ConsOSForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is masked out before the test; F12 with Ctrl, Shift or Alt goes on to the
    // base.
    if (event->key() == Qt::Key_F12 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        maskInicio->setFocus();
        return true;
    }
    return ListaOSForm::formKeyDown(event);
}

} // namespace ordersui
