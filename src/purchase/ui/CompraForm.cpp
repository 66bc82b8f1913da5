// The purchases list's window.
#include "purchase/ui/CompraForm.h"

#include "purchase/Compra.h"
#include "purchase/ui/CadCompraForm.h"
#include "purchase/ui/XmlForm.h"

#include "core/Dados.h"
#include "core/ui/SupervisorForm.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Telas.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace purchaseui {

using Modo = purchase::TfrmCadCompra::Modo;

// Builds and drives the purchases list, leaving the queries and decisions to the TfrmCompra it
// owns. The constructor first gives the logic its callbacks for opening the editor, asking for a
// supervisor, reading XML and reporting progress, then builds the controls, whose actions call the
// logic through executaHandler. State crosses in two places: readState copies the period's dates
// into the logic, and mostraEstado writes the logic's fields back to the controls. executa embeds
// the window and then runs FormShow. A panel at the bottom, hidden at first, serves the month
// close.
CompraForm::CompraForm(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas, QWidget *parent)
    : ui::ListaForm(parent), m_logica(std::make_unique<purchase::TfrmCompra>(dados, estoque))
{
    setObjectName(QStringLiteral("frmCompra"));
    setWindowTitle(purchase::TfrmCompra::Caption());
    // The callbacks hold references to dados, estoque and telas, which therefore have to outlive
    // this window. They are set before any button exists, so a click cannot find them empty.
    m_logica->abreEditor = [&dados, &estoque, &telas](Modo modo, int id) { CadCompraForm::executa(dados, estoque, modo, id, telas); };
    m_logica->aprovaSupervisor = [&dados, &telas] { coreui::SupervisorForm::pedeSupervisor(dados, purchase::TfrmCompra::Caption(), false, telas.dono()); };
    m_logica->abreXml = [&dados, &telas] { XmlForm::executa(dados, false, {}, telas); };
    // The logic calls this during a long run. A QProgressBar whose minimum and maximum are both 0
    // shows a busy animation, so an empty run is given a maximum of 1. processEvents lets the bar
    // repaint before the handler ends, but it also delivers clicks; the panel's buttons are
    // disabled while they work for that reason.
    m_logica->Progride = [this] {
        progresso->setMaximum(qMax(1, m_logica->ProgressoMaximo));
        progresso->setValue(m_logica->Progresso);
        QApplication::processEvents();
    };
    lblEmpresa = new QLabel(this);
    lblEmpresa->setAlignment(Qt::AlignCenter);
    lblEmpresa->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 13pt; }"));
    // The tab's index goes to the logic unchanged as aba, so the order of these labels carries
    // meaning: 0 is Todas and 3 is Cancelada.
    abas = criaAbas({QStringLiteral("Todas"), QStringLiteral("Aberta"), QStringLiteral("Fechada"), QStringLiteral("Cancelada")}, QStringLiteral("tabStatus"),
                    [this](int i) {
                        executaHandler([this, i] {
                            m_logica->aba = i;
                            m_logica->Localiza();
                        });
                    },
                    QTabBar::RoundedNorth);
    auto *filtro = new QHBoxLayout;
    grpPeriodo = new QGroupBox(this);
    auto *hp = new QHBoxLayout(grpPeriodo);
    dtInicio = new QDateEdit(grpPeriodo);
    dtFim = new QDateEdit(grpPeriodo);
    for (QDateEdit *d : {dtInicio, dtFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto *filtrar = new QPushButton(QStringLiteral("Filtrar"), grpPeriodo);
    // The handler does not pass the dates itself; they reach the logic through readState.
    connect(filtrar, &QPushButton::clicked, this, [this] { executaHandler([this] { m_logica->Localiza(); }); });
    hp->addWidget(dtInicio);
    hp->addWidget(new QLabel(QStringLiteral("até"), grpPeriodo));
    hp->addWidget(dtFim);
    hp->addWidget(filtrar);
    filtro->addWidget(grpPeriodo);
    auto *busca = new QGroupBox(this);
    auto *hb = new QHBoxLayout(busca);
    lblLocalizar = new QLabel(busca);
    hb->addWidget(lblLocalizar);
    // Only the first 35 characters are searched: of 40 typed, the last 5 are dropped. mostraEstado
    // later shows the search text from edtLoc, so the box follows the shortened value.
    criaBusca(busca, QStringLiteral("edtLoc"), [this](const QString &t) {
        executaHandler([this, t] {
            m_logica->edtLoc = t.left(35);
            m_logica->Localiza();
        });
    }, &m_logica->qryLista);
    hb->addWidget(m_busca, 1);
    filtro->addWidget(busca, 1);
    // A click on a title passes the column's index to TitleClick, and mostraEstado looks up the
    // marked column in a list of the same field names in the same order. Adding or moving a column
    // means changing that list and its bound too. The last callback reads cxAlterar when it is
    // called, which is why it may be given before the button is created.
    DBGrid1 = criaGrade(m_logica->qryLista, QStringLiteral("DBGrid1"),
                        {ui::GridColumn(QStringLiteral("ID"), QStringLiteral("Número"), 70),
                         ui::GridColumn(QStringLiteral("DTEMISSAO"), QStringLiteral("Dt.Emissão"), 90),
                         ui::GridColumn(QStringLiteral("DTENTRADA"), QStringLiteral("Dt.Entrada"), 90),
                         ui::GridColumn(QStringLiteral("NR_NOTA"), QStringLiteral("Nº da Nota"), 90),
                         ui::GridColumn(QStringLiteral("RAZAO"), QStringLiteral("Fornecedor"), 380),
                         ui::GridColumn(QStringLiteral("CHAVE"), QStringLiteral("Chave"), 330),
                         ui::GridColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, false, true, QStringLiteral(",0.00"))},
                        [this](int coluna, const QString &) { executaHandler([this, coluna] { m_logica->TitleClick(coluna); }); },
                        [this] { cxAlterar->click(); });
    auto *rodape = new QHBoxLayout;
    lblTotal = new QLabel(this);
    lblTotal->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 13pt; }"));
    rodape->addStretch();
    rodape->addWidget(new QLabel(QStringLiteral("TOTAL DE COMPRAS |"), this));
    rodape->addWidget(lblTotal);

    // The month-close panel, hidden until "F9 | Fechar Mês".
    pnlFechaMes = new QGroupBox(QStringLiteral("Gerar PDF / XML"), this);
    pnlFechaMes->setObjectName(QStringLiteral("pnlFechaMes"));
    auto *fm = new QFormLayout(pnlFechaMes);
    edtEmailContador = new QLineEdit(pnlFechaMes);
    edtArquivo = new QLineEdit(pnlFechaMes);
    edtArquivo->setReadOnly(true);
    progresso = new QProgressBar(pnlFechaMes);
    fm->addRow(QStringLiteral("E-Mail Contador"), edtEmailContador);
    fm->addRow(QStringLiteral("Arquivo"), edtArquivo);
    fm->addRow(progresso);
    auto *bp = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Gerar"), pnlFechaMes);
    Button1 = new QPushButton(QStringLiteral("Enviar E-mail"), pnlFechaMes);
    btnSairPainel = new QPushButton(QStringLiteral("Sair"), pnlFechaMes);
    for (QPushButton *b : {BitBtn1, Button1, btnSairPainel})
        bp->addWidget(b);
    fm->addRow(bp);
    pnlFechaMes->hide();
    // Disabled for the whole run, because the progress callback processes events and a second
    // click would otherwise start the job again inside the first.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        BitBtn1->setEnabled(false);
        executaHandler([this] { m_logica->BitBtn1Click(); });
        BitBtn1->setEnabled(true);
    });
    // The address and file name are taken from the fields at the click, so an address edited after
    // the panel opened is the one used. The button stays disabled until the handler returns.
    connect(Button1, &QPushButton::clicked, this, [this] {
        Button1->setEnabled(false);
        executaHandler([this] {
            purchase::TfrmCompra::FechamentoMes f;
            f.EmailContador = edtEmailContador->text();
            f.Arquivo = edtArquivo->text();
            m_logica->Button1Click(f);
        });
        Button1->setEnabled(true);
    });
    // Only hides the panel; the logic is not told, and the next opening fills the fields again
    // from FechaMes.
    connect(btnSairPainel, &QPushButton::clicked, pnlFechaMes, &QWidget::hide);

    auto *barra = new QHBoxLayout;
    // Turns a TfrmCompra method into a button action. The inner lambdas copy the method pointer,
    // so they stay valid after this local helper is gone.
    const auto acao = [this](void (purchase::TfrmCompra::*f)()) { return [this, f] { executaHandler([this, f] { ((*m_logica).*f)(); }); }; };
    cxNovo = criaBotao(barra, QStringLiteral("F2 | Novo"), QStringLiteral("cxNovo"), acao(&purchase::TfrmCompra::cxNovoClick));
    cxAlterar = criaBotao(barra, QStringLiteral("F3 | Alterar"), QStringLiteral("cxAlterar"), acao(&purchase::TfrmCompra::cxAlterarClick));
    cxCancelar = criaBotao(barra, QStringLiteral("F4 | Cancelar"), QStringLiteral("cxCancelar"), acao(&purchase::TfrmCompra::cxCancelarClick));
    cxAtualizar = criaBotao(barra, QStringLiteral("F5 | Atualizar"), QStringLiteral("cxAtualizar"), acao(&purchase::TfrmCompra::cxAtualizarClick));
    cxLerXML = criaBotao(barra, QStringLiteral("F6 | Ler XML"), QStringLiteral("cxLerXML"), acao(&purchase::TfrmCompra::cxLerXMLClick));
    cxVisualizar = criaBotao(barra, QStringLiteral("F7 | Visualizar"), QStringLiteral("cxVisualizar"), acao(&purchase::TfrmCompra::cxVisualizarClick));
    cxFechaMes = criaBotao(barra, QStringLiteral("F9 | Fechar Mês"), QStringLiteral("cxPDF"), [this] { mostraFechaMes(); });
    barra->addStretch();
    btnFechar = criaBotao(barra, QStringLiteral("Fechar"), QStringLiteral("SpeedButton1"), [this] { close(); });
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(lblEmpresa);
    raiz->addWidget(abas);
    raiz->addLayout(filtro);
    raiz->addWidget(DBGrid1, 1);
    raiz->addWidget(pnlFechaMes);
    raiz->addLayout(rodape);
    raiz->addLayout(barra);
    resize(1200, 680);
}

// Members are destroyed after this body but before the base class deletes the child widgets. Left
// to the base, the grid would outlive m_logica and the qryLista inside it.
CompraForm::~CompraForm()
{
    // The grid goes before the list it shows.
    delete DBGrid1;
}

CompraForm *CompraForm::executa(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas)
{
    // The result may be null, so FormShow runs only for a window that was obtained. It runs after
    // construction, when the callbacks and controls it may need are in place.
    CompraForm *tela = telas.embute<CompraForm>([&](QWidget *host) { return new CompraForm(dados, estoque, telas, host); });
    if (tela)
        tela->executaHandler([tela] { tela->m_logica->FormShow(); });
    return tela;
}

// Showing the panel is the last step: if FechaMes throws, the fields keep their values and the
// panel's visibility does not change.
void CompraForm::mostraFechaMes()
{
    executaHandler([this] {
        const purchase::TfrmCompra::FechamentoMes f = m_logica->FechaMes();
        edtEmailContador->setText(f.EmailContador);
        edtArquivo->setText(f.Arquivo);
        pnlFechaMes->show();
    });
}

bool CompraForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is ignored, but Shift, Ctrl or Alt sends the key on to the base class, so
    // Shift+F2 does not open a new purchase.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QPushButton *botao = nullptr;
        switch (event->key()) {
        case Qt::Key_F2: botao = cxNovo; break;
        case Qt::Key_F3: botao = cxAlterar; break;
        case Qt::Key_F4: botao = cxCancelar; break;
        case Qt::Key_F5: botao = cxAtualizar; break;
        case Qt::Key_F6: botao = cxLerXML; break;
        case Qt::Key_F7: botao = cxVisualizar; break;
        case Qt::Key_F8: botao = cxAtualizar; break;
        case Qt::Key_F9:
            if (m_logica->buscaVisivel)
                m_busca->setFocus();
            else
                dtInicio->setFocus();
            return true;
        default: break;
        }
        if (botao) {
            // A key whose button is disabled is still consumed, so the base class does not give it
            // another meaning.
            if (botao->isEnabled())
                botao->click();
            return true;
        }
    }
    return ui::ListaForm::formKeyDown(event);
}

void CompraForm::readState()
{
    // Until mostraEstado has run once, the date boxes hold Qt's own default dates, and copying
    // them would overwrite the logic's period.
    if (!m_mostrado)
        return;
    m_logica->dtInicio = dtInicio->date();
    m_logica->dtFim = dtFim->date();
}

void CompraForm::mostraEstado()
{
    m_mostrado = true;
    lblEmpresa->setText(m_logica->lblEmpresa);
    dtInicio->setDate(m_logica->dtInicio);
    dtFim->setDate(m_logica->dtFim);
    mostraBusca(m_logica->edtLoc);
    m_busca->setVisible(m_logica->buscaVisivel);
    lblLocalizar->setText(m_logica->lblLocalizar);
    grpPeriodo->setTitle(m_logica->lblPeriodo);
    lblTotal->setText(m_logica->lblTotal);
    abas->setCurrentIndex(m_logica->aba);
    static const char *const campos[] = {"ID", "DTEMISSAO", "DTENTRADA", "NR_NOTA", "RAZAO", "CHAVE", "TOTAL"};
    // An index outside 0 to 6 would read past the array, so no column is marked then. With idx 4
    // the marked column is RAZAO.
    if (m_logica->idx >= 0 && m_logica->idx < 7)
        marcaColunaDeBusca(DBGrid1, QString::fromLatin1(campos[m_logica->idx]));
}

} // namespace purchaseui
