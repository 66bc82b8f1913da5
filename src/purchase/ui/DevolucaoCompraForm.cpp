// The purchase-return list's window.
#include "purchase/ui/DevolucaoCompraForm.h"

#include "purchase/CadDevolucaoCompra.h"
#include "purchase/DevolucaoCompra.h"
#include "purchase/ui/CadDevolucaoCompraForm.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Telas.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace purchaseui {

using Modo = purchase::TfrmCadDevolucaoCompra::Modo;

// Shows the list of purchase returns and opens their editor, with TfrmDevolucaoCompra holding the
// filter, the query and the totals. The constructor runs the logic's FormCreate, installs the
// editor callback and builds the controls; executa then embeds the window and runs FormShow.
// Controls act on the logic through executaHandler. readState brings the dates in, and
// mostraEstado shows the results, including which buttons the logic wants visible or enabled.
DevolucaoCompraForm::DevolucaoCompraForm(core::TDados &dados, core::TDMEstoque &estoque, QWidget *parent)
    : ui::ListaForm(parent), m_logica(std::make_unique<purchase::TfrmDevolucaoCompra>(dados))
{
    setObjectName(QStringLiteral("frmDevolucaoCompra"));
    setWindowTitle(purchase::TfrmDevolucaoCompra::Caption());
    m_logica->FormCreate();
    // Runs one editing session on the stack. The editor logic is declared before its window, which
    // keeps a reference to it, so the window is destroyed first. In the Novo mode codigo is not
    // used.
    m_logica->abreEditor = [this, &dados, &estoque](Modo modo, int codigo) {
        purchase::TfrmCadDevolucaoCompra editor(dados, estoque);
        if (modo == Modo::Novo)
            editor.Novo();
        else
            editor.Abre(codigo, modo);
        CadDevolucaoCompraForm janela(editor, this);
        // Novo or Abre has already prepared the editor, so this handler has no work of its own; it
        // is run before the window is shown.
        janela.executaHandler([] {});
        janela.showModal();
    };
    // The index becomes aba as it stands: 0 is Todas, 1 Aberta, 2 Fechada. Reordering the labels
    // would change what the logic filters on.
    abas = criaAbas({QStringLiteral("Todas"), QStringLiteral("Aberta"), QStringLiteral("Fechada")}, QStringLiteral("tabSituacao"), [this](int i) {
        executaHandler([this, i] {
            m_logica->aba = i;
            m_logica->Localiza();
        });
    }, QTabBar::RoundedNorth);
    auto *filtro = new QGroupBox(this);
    auto *hf = new QHBoxLayout(filtro);
    dtInicio = new QDateEdit(filtro);
    dtFim = new QDateEdit(filtro);
    for (QDateEdit *d : {dtInicio, dtFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto *filtrar = new QPushButton(QStringLiteral("Filtrar Período"), filtro);
    // The period itself comes in through readState. Focus then moves to the search box so that
    // typing can go on from there.
    connect(filtrar, &QPushButton::clicked, this, [this] {
        executaHandler([this] { m_logica->Localiza(); });
        m_busca->setFocus();
    });
    hf->addWidget(dtInicio);
    hf->addWidget(new QLabel(QStringLiteral("até"), filtro));
    hf->addWidget(dtFim);
    hf->addWidget(filtrar);
    lblLocalizar = new QLabel(filtro);
    hf->addWidget(lblLocalizar);
    // The logic also judges each character through AceitaTecla, so what may be typed is decided
    // there and not in the window.
    criaBusca(filtro, QStringLiteral("edtLoc"), [this](const QString &t) {
        executaHandler([this, t] {
            m_logica->edtLoc = t;
            m_logica->Localiza();
        });
    }, &m_logica->qryLista, [this](QChar c) { return m_logica->AceitaTecla(c); });
    hf->addWidget(m_busca, 1);
    // Goes through the button's click, so the key and the mouse share one path, including the move
    // of focus.
    bindKey(Qt::Key_F8, [filtrar] { filtrar->click(); });
    // The order of these fields is repeated in mostraEstado, which turns the logic's column index
    // back into a field name; the two have to change together.
    DBGrid1 = criaGrade(m_logica->qryLista, QStringLiteral("DBGrid1"),
                        {ui::GridColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 80),
                         ui::GridColumn(QStringLiteral("NUMERO_COMPRA"), QStringLiteral("NºCompra"), 100),
                         ui::GridColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 100),
                         ui::GridColumn(QStringLiteral("RAZAO"), QStringLiteral("Forncedor"), 500),
                         ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 110, false, true, QStringLiteral(",0.00"))},
                        [this](int coluna, const QString &) { executaHandler([this, coluna] { m_logica->TitleClick(coluna); }); },
                        [this] {
                            // click() works on a hidden button too, so the visibility is tested
                            // first; otherwise a row could open for editing while the logic keeps
                            // the button hidden.
                            if (bbAlterar->isVisible())
                                bbAlterar->click();
                        });
    auto *rodape = new QHBoxLayout;
    lblTotal = new QLabel(this);
    lblTotal->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 13pt; }"));
    rodape->addStretch();
    rodape->addWidget(new QLabel(QStringLiteral("TOTAL DE DEVOLUÇÕES |"), this));
    rodape->addWidget(lblTotal);
    auto *barra = new QHBoxLayout;
    // The returned action holds its own copy of the method pointer, so it does not depend on this
    // local helper after the constructor ends.
    const auto acao = [this](void (purchase::TfrmDevolucaoCompra::*f)()) { return [this, f] { executaHandler([this, f] { ((*m_logica).*f)(); }); }; };
    bbNovo = criaBotao(barra, QStringLiteral("F2 | Novo"), QStringLiteral("bbNovo"), acao(&purchase::TfrmDevolucaoCompra::bbNovoClick));
    bbAlterar = criaBotao(barra, QStringLiteral("F3 | Alterar"), QStringLiteral("bbAlterar"), acao(&purchase::TfrmDevolucaoCompra::bbAlterarClick));
    bbView = criaBotao(barra, QStringLiteral("F4 | Visualizar"), QStringLiteral("bbView"), acao(&purchase::TfrmDevolucaoCompra::bbViewClick));
    btnAtualizar = criaBotao(barra, QStringLiteral("F5 | Atualizar"), QStringLiteral("btnAtualizar"), acao(&purchase::TfrmDevolucaoCompra::Localiza));
    btnImp = criaBotao(barra, QStringLiteral("F7 | Imprimir"), QStringLiteral("btnImp"), acao(&purchase::TfrmDevolucaoCompra::btnImpClick));
    barra->addStretch();
    btnFechar = criaBotao(barra, QStringLiteral("Fechar"), QStringLiteral("SpeedButton1"), [this] { close(); });
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(abas);
    raiz->addWidget(filtro);
    raiz->addWidget(DBGrid1, 1);
    raiz->addLayout(rodape);
    raiz->addLayout(barra);
    resize(1100, 640);
}

DevolucaoCompraForm::~DevolucaoCompraForm()
{
    // The grid goes before the list it shows, which the logic holds and the members release
    // before the base deletes the child widgets.
    delete DBGrid1;
}

DevolucaoCompraForm *DevolucaoCompraForm::executa(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas)
{
    // No window may come back, hence the test before FormShow, which runs once the constructor has
    // finished.
    DevolucaoCompraForm *tela = telas.embute<DevolucaoCompraForm>([&](QWidget *host) { return new DevolucaoCompraForm(dados, estoque, host); });
    if (tela)
        tela->executaHandler([tela] { tela->m_logica->FormShow(); });
    return tela;
}

bool DevolucaoCompraForm::formKeyDown(QKeyEvent *event)
{
    // With Shift, Ctrl or Alt held the key goes to the base class; the keypad flag alone does not
    // count as a modifier.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QPushButton *botao = event->key() == Qt::Key_F2 ? bbNovo : event->key() == Qt::Key_F3 ? bbAlterar : event->key() == Qt::Key_F4 ? bbView : nullptr;
        if (botao) {
            // A hidden or disabled button is not clicked, since click() by itself would still fire
            // on a hidden one. The key is consumed either way.
            if (botao->isVisible() && botao->isEnabled())
                botao->click();
            return true;
        }
        if (event->key() == Qt::Key_F12) {
            dtInicio->setFocus();
            return true;
        }
    }
    return ui::ListaForm::formKeyDown(event);
}

void DevolucaoCompraForm::readState()
{
    // The date boxes start with Qt's default dates; reading them before the first mostraEstado
    // would replace the period set by the logic.
    if (!m_mostrado)
        return;
    m_logica->dtInicio = dtInicio->date();
    m_logica->dtFim = dtFim->date();
}

void DevolucaoCompraForm::mostraEstado()
{
    m_mostrado = true;
    dtInicio->setDate(m_logica->dtInicio);
    dtFim->setDate(m_logica->dtFim);
    mostraBusca(m_logica->edtLoc);
    lblLocalizar->setText(m_logica->lblLocalizar);
    lblTotal->setText(m_logica->lblTotal);
    abas->setCurrentIndex(m_logica->aba);
    // Visibility set here also governs F2, F3 and opening a row from the grid, because those paths
    // test isVisible.
    bbNovo->setVisible(m_logica->btnNovoVisivel);
    bbAlterar->setVisible(m_logica->btnAlterarVisivel);
    btnImp->setEnabled(m_logica->btnImpHabilitado);
    static const char *const campos[] = {"CODIGO", "NUMERO_COMPRA", "DATA", "RAZAO", "TOTAL"};
    // Only 0 to 4 are valid indexes into campos; 3, for example, marks RAZAO, and any other value
    // marks nothing.
    if (m_logica->coluna >= 0 && m_logica->coluna < 5)
        marcaColunaDeBusca(DBGrid1, QString::fromLatin1(campos[m_logica->coluna]));
}

} // namespace purchaseui
