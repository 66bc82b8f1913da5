// The people list window: each slot calls one handler of TfrmPessoas and shows the result.
#include "registry/ui/PessoasForm.h"

#include "registry/Pessoas.h"
#include "registry/ui/CadPessoaForm.h"

#include "core/Dados.h"
#include "core/ui/SupervisorForm.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace registryui {

using registry::TfrmPessoas;

// Runs the people list as a thin view over one TfrmPessoas, which holds the state behind the
// search, tabs, sort mark and buttons. Tabs, buttons and keys pass their calls to that object
// through executaHandler, and mostraEstado copies its fields back to the widgets. The search box
// and the grid come from helpers of ListaCadastroForm and must exist before the layout takes them.
// Editing goes in three steps: the logic says whether the editor may open, CadPessoaForm runs, and
// aposEditor follows.
PessoasForm::PessoasForm(core::TDados &dados, QWidget *parent)
    : ListaCadastroForm(parent), m_logica(std::make_unique<TfrmPessoas>(dados)), m_dados(dados)
{
    setObjectName(QStringLiteral("frmPessoas"));
    setWindowTitle(QStringLiteral("Contatos"));
    setEnterAsTab(true);
    m_logica->FormCreate();
    // The form owns m_logica, so the this captured here and in listaMostrada stays valid for as
    // long as the logic can call it.
    m_logica->aprovaSupervisor = [this] {
        return coreui::SupervisorForm::pedeSupervisor(m_dados, QStringLiteral("Exclusão de pessoa"), false, this);
    };
    m_logica->listaMostrada = [this] { applyState(); };

    montaBusca(*m_logica, true);

    TabSet1 = criaAbas(TfrmPessoas::papeis(), QStringLiteral("TabSet1"),
                       [this](int i) { executaHandler([this, i] { m_logica->TabSet1Change(i); }); });
    TabSet2 = criaAbas(TfrmPessoas::situacoes(), QStringLiteral("TabSet2"),
                       [this](int i) { executaHandler([this, i] { m_logica->TabSet2Click(i); }); });
    montaGrade(*m_logica, [this] { editor(false); });

    auto *botoes = new QHBoxLayout;
    cxNovo = criaBotao(botoes, QStringLiteral("F2 | Novo"), QStringLiteral("cxNovo"), [this] { editor(true); });
    cxAlterar = criaBotao(botoes, QStringLiteral("F3 | Alterar"), QStringLiteral("cxAlterar"), [this] { editor(false); });
    cxImprimir = criaBotao(botoes, QStringLiteral("F4 | Imprimir"), QStringLiteral("cxImprimir"),
                           [this] { executaHandler([this] { m_logica->cxImprimirClick(); }); });
    cxAtualizar = criaBotao(botoes, QStringLiteral("F5 | Atualizar"), QStringLiteral("cxAtualizar"),
                            [this] { executaHandler([this] { m_logica->cxAtualizarClick(); }); });
    botoes->addStretch();
    // Closing only hides the window: executa shows the same instance again, so its widgets and its
    // logic are kept.
    cxSair = criaBotao(botoes, QStringLiteral("Fechar"), QStringLiteral("cxSair"), [this] { hide(); });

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

void PessoasForm::mostraEstado()
{
    const TfrmPessoas &l = *m_logica;
    mostraBuscaDoCadastro(l);
    TabSet1->setCurrentIndex(l.TabSet1);
    TabSet2->setCurrentIndex(l.TabSet2);
    // idx goes in directly as a grid column number, so the grid's columns must stay in the order
    // that idx counts.
    DBGrid1->proxy()->setSortMark(l.idx);
    cxNovo->setVisible(l.bbNovoVisivel);
    cxAlterar->setVisible(l.bbAlterarVisivel);
    cxImprimir->setEnabled(l.btnImpHabilitado);
    cxAtualizar->setEnabled(l.btnAtualizarHabilitado);
}

void PessoasForm::editor(bool novo)
{
    // Stays false when the handler ends before assigning it, and then no editor opens.
    bool abrir = false;
    executaHandler([&] { abrir = novo ? m_logica->cxNovoClick() : m_logica->cxAlterarClick(); });
    if (!abrir)
        return;
    // A base::Error from the editor is reported and ends here, so aposEditor runs after a failure
    // just as it does after a normal close.
    try {
        CadPessoaForm::executa(m_dados, this);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    executaHandler([this] { m_logica->aposEditor(); });
}

bool PessoasForm::formKeyDown(QKeyEvent *event)
{
    // Qt marks keypad keys with KeypadModifier, so that bit is masked out: Delete on the keypad
    // still works, while Shift+F2 goes to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ListaCadastroForm::formKeyDown(event);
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
        return ListaCadastroForm::formKeyDown(event);
    }
}

} // namespace registryui
