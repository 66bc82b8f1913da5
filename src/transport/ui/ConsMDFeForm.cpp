// The MDF-e list window: a thin layer over TConsMDFe; the grid's current row is the list's.
#include "transport/ui/ConsMDFeForm.h"

#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"
#include "transport/DmMDFe.h"
#include "transport/ui/CadMDFeForm.h"
#include "transport/ui/EncerrarForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

namespace transportui {

using namespace Qt::StringLiterals;
using transport::TConsMDFe;

// Lets the user filter, sort and act on the manifests that m_logica holds in its query qryMDFe.
// Input goes from the controls into m_logica, which refreshes the query, and mostraLista() then
// copies the query into m_modelo for the grid, so a handler changes the logic first and redraws
// second. Grid and query have separate current rows: m_linha remembers the grid's, and
// posicionaLinha() moves the query to it by CODIGO before an action reads the query. Button
// visibility, set by applyState(), also decides whether several of the function keys do anything.
TfrmConsMDFe::TfrmConsMDFe(core::TDados &dados, transport::TDmMDFe &dm, QWidget *parent)
    : ui::Form(parent), m_dados(dados), m_dm(dm), m_logica(dados, dm)
{
    setObjectName(u"frmConsMDFe"_s);
    setWindowTitle(TConsMDFe::caption());
    resize(1100, 600);
    auto *layout = new QVBoxLayout(this);

    auto *filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(u"F12 Filtro   Período de "_s, this));
    dtInicial = new QDateEdit(this);
    dtFinal = new QDateEdit(this);
    for (QDateEdit *d : {dtInicial, dtFinal}) {
        d->setDisplayFormat(u"dd/MM/yyyy"_s);
        d->setCalendarPopup(true);
    }
    filtro->addWidget(dtInicial);
    filtro->addWidget(new QLabel(u" até "_s, this));
    filtro->addWidget(dtFinal);
    btnFiltrar = new QPushButton(u"Filtrar Período"_s, this);
    filtro->addWidget(btnFiltrar);
    lblLocalizar = new QLabel(this);
    filtro->addWidget(lblLocalizar);
    edtLocalizar = new QLineEdit(this);
    edtLocalizar->setMaxLength(35);
    edtLocalizar->setPlaceholderText(u"Digite aqui sua pesquisa"_s);
    filtro->addWidget(edtLocalizar, 1);
    layout->addLayout(filtro);

    abas = new QTabBar(this);
    // The tabs go in before currentChanged is connected below, because adding the first tab
    // already makes it current and would otherwise start a search in the middle of construction.
    // The tab's index is later handed over as m_logica.Aba, so the order of these titles matters.
    for (const QString &t : TConsMDFe::TitulosDasAbas())
        abas->addTab(t);
    abas->setShape(QTabBar::RoundedNorth);
    layout->addWidget(abas);

    grdMDFe = new QTableView(this);
    // The model has to be set before selectionModel() is connected further down: setModel() gives
    // the view a new selection model, and a connection to the earlier one would go quiet.
    grdMDFe->setModel(&m_modelo);
    grdMDFe->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMDFe->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMDFe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMDFe->setAlternatingRowColors(true);
    grdMDFe->setStyleSheet(u"QTableView { background: #E7ECF1; alternate-background-color: #F5F8FA; }"
                           " QTableView::item:selected { background: silver; color: black; font-weight: bold; }"_s);
    grdMDFe->verticalHeader()->hide();
    layout->addWidget(grdMDFe, 1);

    auto *chave = new QHBoxLayout;
    chave->addWidget(new QLabel(u"CHAVE MDF-e:"_s, this));
    edtChave = new QLineEdit(this);
    edtChave->setReadOnly(true);
    chave->addWidget(edtChave, 1);
    layout->addLayout(chave);

    auto *botoes = new QHBoxLayout;
    const auto botao = [this, botoes](const QString &tecla, const QString &texto) {
        return botaoDeTecla(tecla, texto, this, botoes);
    };
    btnNovo = botao(u"F2"_s, u"Novo"_s);
    btnAlterar = botao(u"F3"_s, u"Alterar"_s);
    btnCancelar = botao(u"F4"_s, u"Cancelar"_s);
    btnRecuperar = botao(u"F6"_s, u"Recuperar"_s);
    btnEncerrar = botao(u"F7"_s, u"Encerrar"_s);
    btnImprimir = botao(u"F8"_s, u"Imprimir"_s);
    btnRelatorio = botao(u"F10"_s, u"Relatório"_s);
    btnEnviar = botao(u"F11"_s, u"Enviar"_s);
    // Both buttons exist but stay hidden and have no click connection; F10 and F11 call their
    // methods directly, and Relatorio() still switches btnRelatorio off and on.
    btnRelatorio->hide();
    btnEnviar->hide();
    botoes->addStretch();
    btnFechar = new QPushButton(u"Fechar"_s, this);
    btnFechar->setMinimumHeight(44);
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);

    connect(btnNovo, &QPushButton::clicked, this, &TfrmConsMDFe::Novo);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmConsMDFe::Alterar);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmConsMDFe::Cancelar);
    connect(btnRecuperar, &QPushButton::clicked, this, &TfrmConsMDFe::Recuperar);
    connect(btnEncerrar, &QPushButton::clicked, this, &TfrmConsMDFe::Encerrar);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmConsMDFe::Imprimir);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmConsMDFe::Filtrar);
    connect(grdMDFe, &QTableView::doubleClicked, this, &TfrmConsMDFe::Alterar);
    connect(grdMDFe->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        executaHandler([&] { m_logica.ClicaColuna(coluna); });
        // QDateEdit and QLineEdit pointers have no common type for the conditional operator, hence
        // the cast of one side to QWidget.
        mostraLista();
        (coluna == 1 || coluna == 2 ? static_cast<QWidget *>(dtInicial) : edtLocalizar)->setFocus();
    });
    connect(abas, &QTabBar::currentChanged, this, [this](int aba) {
        // Aba must be set before localiza(), so that the search already runs for the new tab.
        m_logica.Aba = aba;
        executaHandler([this] { m_logica.localiza(); });
        mostraLista();
    });
    // textEdited fires for typing only and not for setText(), so writing the upper-case text back
    // does not call this handler again.
    connect(edtLocalizar, &QLineEdit::textEdited, this, [this](const QString &t) {
        edtLocalizar->setText(t.toUpper());
        executaHandler([this] { m_logica.localiza(); });
        mostraLista();
    });
    // Keeps three things in step with the selected row: m_linha for the next redraw, the query's
    // cursor, and the key shown under the grid.
    connect(grdMDFe->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        m_linha = i.row();
        posicionaLinha();
        edtChave->setText(m_logica.ChaveAtual());
    });
    bindKey(Qt::Key_F2, [this] { Novo(); });
    bindKey(Qt::Key_F3, [this] { Alterar(); });
    bindKey(Qt::Key_F4, [this] { Cancelar(); });
    bindKey(Qt::Key_F6, [this] { Recuperar(); });
    bindKey(Qt::Key_F7, [this] { Encerrar(); });
    bindKey(Qt::Key_F8, [this] { Imprimir(); });
    bindKey(Qt::Key_F10, [this] { Relatorio(); });
    bindKey(Qt::Key_F11, [this] { Enviar(); });
    bindKey(Qt::Key_F12, [this] { dtInicial->setFocus(); });

    // The rights depend on two earlier steps: objectName() is set at the top of this constructor,
    // and executa() sets dados.aMenu before it builds the window.
    executaHandler([&] { m_logica.LeDireitos(dados.aMenu, objectName()); });
    dtInicial->setDate(m_logica.DataInicial);
    dtFinal->setDate(m_logica.DataFinal);
}

// Each showing starts afresh: the period goes back to the first of the current month up to today
// (shown on 17 March, it runs from 1 to 17 March), replacing whatever dates were picked before.
// Column 0 is then clicked on the logic's side and the last row is selected, which the selection
// handler records in m_linha.
void TfrmConsMDFe::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    m_logica.DataInicial = QDate(base::Clock::today().year(), base::Clock::today().month(), 1);
    m_logica.DataFinal = base::Clock::today();
    dtInicial->setDate(m_logica.DataInicial);
    dtFinal->setDate(m_logica.DataFinal);
    executaHandler([this] { m_logica.ClicaColuna(0); });
    mostraLista();
    if (m_modelo.rowCount() > 0)
        grdMDFe->setCurrentIndex(m_modelo.index(m_modelo.rowCount() - 1, 0));
    edtLocalizar->setFocus();
}

// Copies the period and search text only; the tab is missing here because its own handler writes
// m_logica.Aba directly.
void TfrmConsMDFe::readState()
{
    m_logica.DataInicial = dtInicial->date();
    m_logica.DataFinal = dtFinal->date();
    m_logica.Pesquisa = edtLocalizar->text();
}

// Rebuilds the whole grid from qryMDFe as it stands and runs no search itself, so callers refresh
// the query first. An inactive query leaves just the titles. The loop runs the query to its end,
// which is why the row has to be selected and located again afterwards.
void TfrmConsMDFe::mostraLista()
{
    m_modelo.clear();
    QStringList titulos;
    for (int i = 0; i < TConsMDFe::TitulosDasColunas().size(); ++i)
        titulos << m_logica.TituloDaColuna(i);
    m_modelo.setHorizontalHeaderLabels(titulos);
    db::Query &q = m_logica.qryMDFe;
    if (q.active())
        for (q.first(); !q.eof(); q.next()) {
            // These five cells must keep the order of TitulosDasColunas() and of the width shares
            // in `partes` below.
            QList<QStandardItem *> linha{new QStandardItem(q.fieldByName(u"NUMERO_MDFE"_s).asString()),
                                         new QStandardItem(q.fieldByName(u"DATA"_s).asDate().toString(u"dd/MM/yyyy"_s)),
                                         new QStandardItem(q.fieldByName(u"CHAVE"_s).asString()),
                                         new QStandardItem(q.fieldByName(u"PROTOCOLO"_s).asString()),
                                         new QStandardItem(base::formatFloat(u",0.00"_s,
                                                                             q.fieldByName(u"VALOR_CARGA"_s).asCurrency()))};
            // The row's CODIGO travels unseen in the first cell; posicionaLinha() reads it from
            // there to find the record.
            linha[0]->setData(q.fieldByName(u"CODIGO"_s).asInteger(), Qt::UserRole);
            m_modelo.appendRow(linha);
        }
    // Widths are shares of the window, counted as at least 800 pixels, with a floor of 80 per
    // column. At 1100 wide, the first share gives 71 and is raised to 80, while the last gives 110
    // and stays.
    const int largura = std::max(width(), 800);
    const double partes[] = {0.065, 0.055, 0.65, 0.09, 0.10};
    for (int i = 0; i < 5; ++i)
        grdMDFe->setColumnWidth(i, std::max(80, int(largura * partes[i])));
    QFont negrito = grdMDFe->horizontalHeader()->font();
    negrito.setBold(true);
    // clear() dropped the old header items along with their fonts, so only the column at idx is
    // bold after each redraw. idx must be a valid column, since a missing header item would be a
    // null pointer here.
    m_modelo.horizontalHeaderItem(m_logica.idx)->setFont(negrito);
    lblLocalizar->setText(m_logica.lblLocalizar());
    // Puts the selection back on the remembered row, or on the last one if the list got shorter:
    // m_linha 7 with 5 rows left selects row 4. The count is tested first because std::clamp needs
    // its upper bound not to be below the lower one, and an empty list would make it -1.
    if (m_modelo.rowCount() > 0)
        grdMDFe->setCurrentIndex(m_modelo.index(std::clamp(m_linha, 0, m_modelo.rowCount() - 1), 0));
    posicionaLinha();
    edtChave->setText(m_logica.ChaveAtual());
    applyState();
}

// Moves the query's cursor to the record of the selected grid row, matching by CODIGO and not by
// position. With no selected row or an inactive query the cursor stays where it is.
void TfrmConsMDFe::posicionaLinha()
{
    const QModelIndex i = grdMDFe->currentIndex();
    if (i.isValid() && m_logica.qryMDFe.active())
        m_logica.qryMDFe.locate(u"CODIGO"_s, m_modelo.item(i.row(), 0)->data(Qt::UserRole));
}

// Applies the rights read by LeDireitos(). Novo(), Alterar(), Cancelar(), Recuperar() and
// Encerrar() test isHidden() on their buttons, so hiding one here also disarms its function key.
void TfrmConsMDFe::applyState()
{
    btnNovo->setVisible(m_logica.Incluir);
    for (QPushButton *b : {btnAlterar, btnCancelar, btnEncerrar, btnRecuperar})
        b->setVisible(m_logica.Editar);
    btnImprimir->setVisible(m_logica.ImprimirVisivel());
}

// readState() comes first, otherwise localiza() would search with the previous period and text.
void TfrmConsMDFe::Filtrar()
{
    readState();
    executaHandler([this] { m_logica.localiza(); });
    mostraLista();
    edtLocalizar->setFocus();
}

// The window lives on the stack and is gone when this returns. Refreshing the list is left to the
// callers, Novo() and Alterar().
void TfrmConsMDFe::abreCadastro(int codigo)
{
    TfrmCadMDFe cadastro(m_dados, m_dm, this);
    if (codigo == 0)
        cadastro.Novo();
    else
        cadastro.Abre(codigo);
    ui::telas().modal(cadastro);
}

void TfrmConsMDFe::Novo()
{
    // isHidden() reports an explicit hide only, so the test still reflects the right to include
    // even if a parent widget is not on screen.
    if (btnNovo->isHidden())
        return;
    btnNovo->setEnabled(false);
    // The guard also runs when abreCadastro() throws, so the button comes back and the list is
    // refreshed either way.
    const auto volta = qScopeGuard([this] {
        btnNovo->setEnabled(true);
        executaHandler([this] { m_logica.localiza(); });
        mostraLista();
    });
    abreCadastro(0);
}

void TfrmConsMDFe::Alterar()
{
    // A CodigoAtual() of 0 counts as no manifest selected, and nothing happens.
    if (btnAlterar->isHidden() || m_logica.CodigoAtual() == 0)
        return;
    posicionaLinha();
    // The logic answers with a reason when the manifest may not be edited; an empty text means the
    // entry window can open.
    if (const QString recusa = m_logica.RecusaAlterar(); !recusa.isEmpty()) {
        ui::dialogs().information(recusa);
        return;
    }
    abreCadastro(m_logica.CodigoAtual());
    executaHandler([this] { m_logica.localiza(); });
    mostraLista();
}

void TfrmConsMDFe::Cancelar()
{
    if (btnCancelar->isHidden() || m_logica.CodigoAtual() == 0)
        return;
    posicionaLinha();
    if (!ui::dialogs().question(u"Tem Certeza de que Deseja Cancelar MDFe?"_s))
        return;
    executaHandler([this] {
        QString justificativa;
        // A justification is asked for only in situation "T"; in other situations an empty one is
        // passed on.
        if (m_logica.SituacaoAtual() == u"T"_s)
            justificativa = ui::dialogs().inputBox(u"Cancelamento MDFe"_s, u"Justificativa"_s, QString());
        if (const QString msg = m_logica.Cancelar(justificativa); !msg.isEmpty())
            ui::dialogs().information(msg);
    });
    mostraLista();
}

void TfrmConsMDFe::Recuperar()
{
    if (btnRecuperar->isHidden() || m_logica.CodigoAtual() == 0)
        return;
    // Recuperar() takes no argument and works from the logic's own position, so the query is
    // aligned with the grid first.
    posicionaLinha();
    executaHandler([this] { m_logica.Recuperar(); });
    mostraLista();
}

void TfrmConsMDFe::Encerrar()
{
    if (btnEncerrar->isHidden())
        return;
    // Needs no selected row, as the closing window has its own list. ConfiguraMDFe() runs before
    // that window is built on m_dm.Status(), and if it throws, the window does not open. The list
    // is searched again afterwards because a closing may have changed it.
    executaHandler([this] {
        m_dm.ConfiguraMDFe();
        TfrmEncerrar encerrar(m_dados, m_dm.Status(), this);
        ui::telas().modal(encerrar);
        m_logica.localiza();
    });
    mostraLista();
}

void TfrmConsMDFe::Imprimir()
{
    posicionaLinha();
    executaHandler([this] { m_logica.Imprimir(); });
}

void TfrmConsMDFe::Relatorio()
{
    btnRelatorio->setEnabled(false);
    const auto volta = qScopeGuard([this] { btnRelatorio->setEnabled(true); });
    executaHandler([this] { m_logica.Relatorio(); });
}

void TfrmConsMDFe::Enviar()
{
    posicionaLinha();
    executaHandler([this] {
        // Checked before the number is asked for, so the user is not prompted for a message that
        // cannot go out.
        if (!m_logica.PodeEnviarWhatsApp())
            return;
        const QString numero = ui::dialogs().inputBox(u"Digite o numero do whatsapp"_s, u"Número:"_s, QString());
        if (const QString msg = m_logica.EnviaWhatsApp(numero); !msg.isEmpty())
            ui::dialogs().warning(msg);
    });
}

// Fails before touching `dados` if the DmMDFe module does not exist, since the window keeps a
// reference to it. aMenu has to be set before embute(), because the constructor reads the rights
// through it.
TfrmConsMDFe *TfrmConsMDFe::executa(core::TDados &dados, ui::Telas &telas)
{
    if (!transport::DmMDFe)
        throw base::Error(u"O módulo do MDF-e não foi iniciado."_s);
    dados.aMenu = u"MnMDFe"_s;
    TfrmConsMDFe *tela =
        telas.embute<TfrmConsMDFe>([&dados](QWidget *host) { return new TfrmConsMDFe(dados, *transport::DmMDFe, host); });
    dados.vForm = tela;
    return tela;
}

void TfrmConsMDFe::registraComando(ui::TabelaComandos &tabela, core::TDados &dados)
{
    // The command keeps `dados` by reference, so it must outlive the table.
    tabela.registra(u"MnMDFe"_s, ui::Abertura::Embutida, u"MnMDFe"_s, [&dados](ui::Telas &t) { executa(dados, t); });
}

} // namespace transportui
