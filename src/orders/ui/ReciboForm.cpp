// The receipt windows.
#include "orders/ui/ReciboForm.h"

#include "orders/CadRecibo.h"
#include "orders/Recibo.h"

#include "core/ui/SupervisorForm.h"

#include "platform/base/Format.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Telas.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ordersui {

using base::Currency;
using orders::TfrmRecibo;

// Builds two windows over logic objects: a receipt list that owns its TfrmRecibo, and a modal
// editor that borrows a TfrmCadRecibo. Buttons and function keys lead to the same logic methods,
// and the logic opens the editor through a callback that the list installs. The list shows its
// logic's flags in mostraEstado, while the editor copies its fields in with readState and out with
// applyState. This constructor creates the logic first and delegates, so that the base class can
// already be given the logic's search and query.
ReciboForm::ReciboForm(core::TDados &dados, QWidget *parent) : ReciboForm(std::make_unique<TfrmRecibo>(dados), dados, parent) {}

// The base class is initialised before m_logica, so its arguments still read the unmoved pointer.
// The refresh callback keeps a raw pointer, which stays valid because moving a unique_ptr does not
// move the object it owns.
ReciboForm::ReciboForm(std::unique_ptr<TfrmRecibo> logica, core::TDados &dados, QWidget *parent)
    : ListaPeriodoForm(logica->busca, logica->qryRecibo, [l = logica.get()] { l->AtualizaLista(); }, parent), m_logica(std::move(logica))
{
    TfrmRecibo &l = *m_logica;
    setObjectName(QStringLiteral("frmRecibo"));
    setWindowTitle(TfrmRecibo::caption());
    // Runs before the two callbacks below are installed, so FormCreate cannot count on this
    // window's supervisor prompt or editor.
    l.FormCreate();
    // dados is captured by reference and has to live as long as this callback can be called.
    l.aprovaSupervisor = [this, &dados] { coreui::SupervisorForm::pedeSupervisor(dados, TfrmRecibo::caption(), false, this); };
    // The editor window lives on the stack for one showModal call. The editor logic stays with the
    // caller, which can read its results after the window is gone.
    l.mostraEditor = [this](orders::TfrmCadRecibo &editor) {
        CadReciboForm janela(editor, this);
        janela.showModal();
    };
    criaGrade(l.qryRecibo, QStringLiteral("DBGrid1"), [this](int c) { m_logica->TitleClick(c); });
    criaTotal(QStringLiteral("TOTAL  |"));
    criaImpressao(QStringLiteral("Impressão | Recibo"), [this] { m_logica->Visualizar(); }, [this] { m_logica->Bobina(); },
                  [this] { m_logica->pnlImpressaoVisivel = false; });
    btnAlterar = botao(QStringLiteral("F3 | Alterar"), QStringLiteral("btnAlterar"), [this] { m_logica->Alterar(); });
    btnAtualizar = botao(QStringLiteral("F5 | Atualizar"), QStringLiteral("btnAtualizar"), [this] { m_logica->Atualizar(); });
    btnNovo = botao(QStringLiteral("F2 | Novo"), QStringLiteral("btnNovo"), [this] { m_logica->Novo(); });
    btnImprimir = botao(QStringLiteral("F6 | Imprimir"), QStringLiteral("btnImprimir"), [this] { m_logica->Imprimir(); });
    m_barra->addStretch();
    btnFechar = criaBotao(m_barra, QStringLiteral("Fechar"), QStringLiteral("btnFechar"), [this] { close(); });
    m_raiz->addLayout(m_barra);
    // A double click goes through the button, so a user for whom mostraEstado hides Alterar cannot
    // edit this way either.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (btnAlterar->isVisible())
            btnAlterar->click();
    });
}

// Members are destroyed before QWidget deletes the child widgets, so a grid left to its parent
// would still exist after m_logica and its query.
ReciboForm::~ReciboForm()
{
    delete DBGrid1; // it shows the logic's list: it goes before the logic does
}

// The host that embute supplies becomes the window's parent. FormShow runs on every call that gets
// a window, not only on the one that builds it; a null result is passed on to the caller.
ReciboForm *ReciboForm::executa(core::TDados &dados, ui::Telas &telas)
{
    ReciboForm *tela = telas.embute<ReciboForm>([&](QWidget *host) { return new ReciboForm(dados, host); });
    if (tela) {
        tela->executaHandler([tela] { tela->m_logica->FormShow(); });
        tela->m_busca->setFocus();
    }
    return tela;
}

bool ReciboForm::formKeyDown(QKeyEvent *event)
{
    // Keys from the numeric keypad carry KeypadModifier and count as plain keys. Combinations such
    // as Shift+F2 go to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ListaPeriodoForm::formKeyDown(event);
    QPushButton *botao = nullptr;
    switch (event->key()) {
    case Qt::Key_F2: botao = btnNovo; break;
    case Qt::Key_F3: botao = btnAlterar; break;
    case Qt::Key_F4: botao = btnImprimir; break; // the print panel opens with F4, whatever its caption says
    case Qt::Key_F5: botao = btnAtualizar; break;
    case Qt::Key_F6: return true;
    case Qt::Key_F9: botao = btnFiltrar; break;
    case Qt::Key_F12:
        maskInicio->setFocus();
        return true;
    default:
        return ListaPeriodoForm::formKeyDown(event);
    }
    // A shortcut obeys the same visibility and enabled state as its button. The key is consumed
    // even when the button cannot be clicked, so the base class does not act on it instead.
    if (botao->isVisible() && botao->isEnabled())
        botao->click();
    return true;
}

void ReciboForm::mostraEstado()
{
    const TfrmRecibo &l = *m_logica;
    mostraBuscaEGrade(l.lblTotal, l.pnlImpressaoVisivel);
    btnNovo->setVisible(l.btnNovoVisivel);
    btnNovo->setEnabled(l.btnNovoHabilitado);
    btnAlterar->setVisible(l.btnAlterarVisivel);
    btnImprimir->setEnabled(l.btnImprimirHabilitado);
    // Titles are matched to columns by position: titulos[2] becomes the caption of column 2, so
    // the list must keep the grid's column order.
    for (int i = 0; i < l.busca.titulos.size(); ++i)
        DBGrid1->model()->setHeaderData(i, Qt::Horizontal, l.busca.titulos[i]);
}

CadReciboForm::CadReciboForm(orders::TfrmCadRecibo &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmCadRecibo"));
    setWindowTitle(orders::TfrmCadRecibo::caption());
    setEnterAsTab(true);
    auto *raiz = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    // A tamanho of 0 leaves Qt's default length limit in place. The object name matters beyond
    // styling, because applyState finds the field to focus by it.
    const auto edit = [this](const char *nome, int tamanho, bool leitura) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (tamanho > 0)
            e->setMaxLength(tamanho);
        e->setReadOnly(leitura);
        return e;
    };
    edtCodigo = edit("edtCodigo", 0, true);
    f->addRow(QStringLiteral("Código"), edtCodigo);
    edtEmissao = new QDateEdit(this);
    edtEmissao->setObjectName(QStringLiteral("edtEmissao"));
    edtEmissao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    f->addRow(QStringLiteral("Emissão"), edtEmissao);
    edtNominal = edit("edtNominal", 200, false);
    f->addRow(QStringLiteral("Recebi de"), edtNominal);
    edtReferente1 = edit("edtReferente1", 150, false);
    edtReferente2 = edit("edtReferente2", 150, false);
    f->addRow(QStringLiteral("Referente a"), edtReferente1);
    f->addRow(QString(), edtReferente2);
    edtValor = edit("edtValor", 0, false);
    // The handler has no action of its own; whatever leaving the field does comes from
    // executaHandler.
    connect(edtValor, &QLineEdit::editingFinished, this, [this] { executaHandler([] {}); });
    f->addRow(QStringLiteral("Valor"), edtValor);
    edtExtenso = edit("edtExtenso", 0, true);
    f->addRow(QStringLiteral("Extenso"), edtExtenso);
    raiz->addLayout(f);
    auto *barra = new QHBoxLayout;
    btnSair = new QPushButton(QStringLiteral("ESC | Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSalvar = new QPushButton(QStringLiteral("F5 | Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    connect(btnSair, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.Sair(); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica.Salvar(); }); });
    barra->addWidget(btnSair);
    barra->addStretch();
    barra->addWidget(btnSalvar);
    raiz->addLayout(barra);
    resize(720, 320);
    // Has to come last, since it writes to every field created above.
    applyState();
}

// F5 clicks the button and so respects its enabled state. Escape calls the logic's Esc, not the
// Sair that the button calls.
bool CadReciboForm::formKeyDown(QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (event->key() == Qt::Key_F5) {
            btnSalvar->click();
            return true;
        }
        if (event->key() == Qt::Key_Escape) {
            executaHandler([this] { m_logica.Esc(); });
            return true;
        }
    }
    return ui::Form::formKeyDown(event);
}

// The other fields are copied as they stand, but an amount that tryParse rejects leaves valor at
// its previous value, which the next applyState writes back into the edit.
void CadReciboForm::readState()
{
    m_logica.dataEmissao = edtEmissao->date();
    m_logica.nominal = edtNominal->text();
    m_logica.referente1 = edtReferente1->text();
    m_logica.referente2 = edtReferente2->text();
    Currency v;
    if (Currency::tryParse(edtValor->text(), v))
        m_logica.valor = v;
}

void CadReciboForm::applyState()
{
    edtCodigo->setText(QString::number(m_logica.codigo));
    edtEmissao->setDate(m_logica.dataEmissao);
    edtNominal->setText(m_logica.nominal);
    edtReferente1->setText(m_logica.referente1);
    edtReferente2->setText(m_logica.referente2);
    edtValor->setText(base::formatFloat(QStringLiteral(",0.00"), m_logica.valor));
    edtExtenso->setText(m_logica.extenso());
    // foco is a one-time request holding an object name. It is cleared even when no widget
    // matches, so that a later applyState does not move the focus again.
    if (!m_logica.foco.isEmpty()) {
        if (QWidget *w = findChild<QWidget *>(m_logica.foco))
            w->setFocus();
        m_logica.foco.clear();
    }
    if (m_logica.fechar)
        close();
}

} // namespace ordersui
