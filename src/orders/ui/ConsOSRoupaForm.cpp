// The clothing-order list's window: buttons and keys, each to one handler of TfrmConsOS_Roupa.
#include "orders/ui/ConsOSRoupaForm.h"

#include "orders/CadOSRoupa.h"
#include "orders/ConsOSRoupa.h"
#include "orders/ui/CadOSRoupaForm.h"

#include "core/ui/SupervisorForm.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ordersui {

using orders::TfrmConsOS_Roupa;

// Builds the clothing-order list on top of ListaOSForm, which owns the logic and supplies the
// tabs, filter, grid, total and command buttons. The constructor connects the logic's requests for
// a supervisor and an editor to modal windows, and adds a company label and row colours. After the
// shared state is shown, mostraEstado fills in that label. Keys are looked at here first and then
// passed to the base, which handles F2 to F7.
ConsOSRoupaForm::ConsOSRoupaForm(core::TDados &dados, core::TDMEstoque &estoque, QWidget *parent)
    : ListaOSForm(std::make_unique<TfrmConsOS_Roupa>(dados, estoque), {8, 10, 10, 50, 10}, parent)
{
    // The cast matches the type the constructor has just handed to the base, which keeps
    // ownership.
    m_logica = static_cast<TfrmConsOS_Roupa *>(&lista());
    setObjectName(QStringLiteral("frmConsOS_Roupa"));
    setWindowTitle(TfrmConsOS_Roupa::caption());
    m_logica->FormCreate();
    m_logica->aprovaSupervisor = [this, &dados] {
        coreui::SupervisorForm::pedeSupervisor(dados, TfrmConsOS_Roupa::caption(), false, this);
    };
    m_logica->mostraEditor = [this](orders::TfrmCadOS_Roupa &editor) {
        CadOSRoupaForm janela(editor, this);
        janela.showModal();
    };
    lblEmpresa = new QLabel(this);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    // Index 0 puts the label above the tabs and moves the base's rows down by one, so a later
    // insertion by position must count it.
    raiz()->insertWidget(0, lblEmpresa);
    // The base assigns captions by position, so their order must stay new, change, cancel,
    // refresh, view, print.
    criaComandos({QStringLiteral("F2\nAbrir"), QStringLiteral("F3\nAlterar"), QStringLiteral("F4\nCancelar"), QStringLiteral("F5\nAtualizar"),
                  QStringLiteral("F6\nVer Detalhe"), QStringLiteral("F7\nImprimir")});
    barra()->addStretch();
    // Without this switch the grid would ignore the alternate-background-color set below.
    DBGrid1->setAlternatingRowColors(true);
    // The rows' colours $F1ECE7 and $FAF8F5 are written blue-green-red.
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { background: #E7ECF1; alternate-background-color: #F5F8FA; "
                                          "selection-background-color: silver; selection-color: black; }"));
}

ConsOSRoupaForm::~ConsOSRoupaForm() = default;

ConsOSRoupaForm *ConsOSRoupaForm::executa(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas)
{
    ConsOSRoupaForm *tela = telas.embute<ConsOSRoupaForm>([&](QWidget *host) { return new ConsOSRoupaForm(dados, estoque, host); });
    if (tela) {
        // FormShow runs as a handler once the window is embedded, not in the constructor; when
        // embute gives no window, both this and the focus are skipped.
        tela->executaHandler([tela] { tela->m_logica->FormShow(); });
        tela->m_busca->setFocus();
    }
    return tela;
}

void ConsOSRoupaForm::mostraEstado()
{
    ListaOSForm::mostraEstado();
    lblEmpresa->setText(m_logica->lblEmpresa);
}

bool ConsOSRoupaForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag does not count as a modifier, so digits from the numeric keypad still reach
    // the check on the search field below.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ListaOSForm::formKeyDown(event);
    // F8 moves to the place where the current column's criterion is typed: the start date for a
    // period column, the search box for the others. The base would not take this key, as its
    // commands end at F7.
    if (event->key() == Qt::Key_F8) {
        if (m_logica->colunas()[size_t(m_logica->coluna)].filtro == orders::TListaOS::Filtro::Periodo)
            maskInicio->setFocus();
        else
            m_busca->setFocus();
        return true;
    }
    // In the search field the number column takes digits only, the total a comma as well.
    if (m_busca && m_busca->hasFocus() && !event->text().isEmpty() && event->text()[0].isPrint() &&
        !m_logica->aceitaTecla(event->text()[0]))
        return true;
    // Accepted characters and the command keys F2 to F7 carry on to the base.
    return ListaOSForm::formKeyDown(event);
}

} // namespace ordersui
