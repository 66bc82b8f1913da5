// The CT-e OS list's window.
#include "transport/ui/ConsCTeForm.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"
#include "transport/DmCTe.h"
#include "transport/TransmissaoCTeOS.h"
#include "transport/ui/CadCTeOSForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace transportui {

using namespace Qt::StringLiterals;

namespace {

// The position in this list is the column number used throughout: filtra fills its values in the
// same order, resizeEvent holds one width per entry, and clicaColuna passes the index on as the
// sort column. A new column has to go into all of them, and into the grid's count of 6.
const QStringList kTitulos = {u"Número"_s, u"Data"_s, u"Chave"_s, u"Protocolo"_s, u"Total"_s, u"Situação"_s};

// The screen's rights: INCLUIR and EDITAR of the user on frmConsCTe under the current menu.
struct Direitos {
    // Both rights start denied, so returning {} hides every button that depends on them.
    bool incluir = false, editar = false;
};
// Reads the rights through dados.aMenu, so the menu key must already be set when the constructor
// calls this; executa sets it just before building the window.
Direitos direitos(core::TDados &dados)
{
    dados.Habilitacoes(dados.aMenu, u"frmConsCTe"_s);
    db::Query &r = dados.qryPermissoesBotao;
    if (!r.active() || r.isEmpty())
        return {};
    r.first();
    // Just the exact text "S" grants a right; any other value denies it.
    return {core::campo(r, "INCLUIR").asString() == u"S"_s, core::campo(r, "EDITAR").asString() == u"S"_s};
}

// Turns a field's text into an int or throws an error naming the field. Empty text, letters and
// values beyond the int range all fail, so a bad entry never reaches the caller as 0.
int inteiro(const QLineEdit *e, const char *campo)
{
    bool ok = false;
    const int n = e->text().trimmed().toInt(&ok);
    if (!ok)
        throw base::Error(u"'%1' não é um número válido (%2)."_s.arg(e->text(), QString::fromUtf8(campo)));
    return n;
}

} // namespace

// Builds the widgets first, then connects them, and applies the user's rights last because that
// needs the buttons to exist. No rows are loaded here: showEvent runs the first query.
TfrmConsCTe::TfrmConsCTe(core::TDados &dados, transport::TdmCTe &dm, QWidget *parent)
    : ui::Form(parent), m_dados(dados), m_dm(dm), m_logica(dm, dados)
{
    setObjectName(u"frmConsCTe"_s);
    setWindowTitle(u"CTe OS"_s);
    auto *raiz = new QVBoxLayout(this);

    auto *grupo = new QGroupBox(u"F12 Filtro"_s, this);
    auto *filtro = new QHBoxLayout(grupo);
    const QDate hoje = base::Clock::today();
    // The period runs from the first of the month to today: on 17 May it is 01/05 to 17/05.
    // showEvent sets both dates again.
    maskInicio = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), grupo);
    maskInicio->setObjectName(u"maskInicio"_s);
    maskFim = new QDateEdit(hoje, grupo);
    maskFim->setObjectName(u"maskFim"_s);
    for (QDateEdit *d : {maskInicio, maskFim}) {
        d->setDisplayFormat(u"dd/MM/yyyy"_s);
        d->setCalendarPopup(true);
    }
    btnFiltrar = new QPushButton(u"Filtrar Período"_s, grupo);
    btnFiltrar->setObjectName(u"btnFiltrar"_s);
    lblDescricao = new QLabel(u"Localizar"_s, grupo);
    edtLoc = new QLineEdit(grupo);
    edtLoc->setObjectName(u"edtLoc"_s);
    edtLoc->setMaxLength(35);
    edtLoc->setPlaceholderText(u"Digite aqui sua pesquisa"_s);
    edtLoc->setToolTip(u"Digite aqui sua pesquisa"_s);
    cxSair = new QPushButton(u"Fechar"_s, grupo);
    cxSair->setObjectName(u"cxSair"_s);
    // "Período de  até": the caption's two halves around the first date, as the eye reads them.
    filtro->addWidget(new QLabel(u"Período de"_s, grupo));
    filtro->addWidget(maskInicio);
    filtro->addWidget(new QLabel(u" até"_s, grupo));
    filtro->addWidget(maskFim);
    filtro->addWidget(btnFiltrar);
    filtro->addWidget(lblDescricao);
    filtro->addWidget(edtLoc, 1);
    filtro->addWidget(cxSair);
    raiz->addWidget(grupo);

    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setHorizontalHeaderLabels(kTitulos);
    // The actions work on the grid's current row, so one whole row is selected at a time and the
    // cells cannot be edited.
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    // $FAF8F5 and $F1ECE7 are blue-green-red: #F5F8FA and #E7ECF1 here.
    DBGrid1->setStyleSheet(u"QTableWidget { background: #F5F8FA; alternate-background-color: #E7ECF1; }"
                           " QTableWidget::item:selected { background: silver; color: black; font-weight: bold; }"_s);
    raiz->addWidget(DBGrid1, 1);

    auto *rodape = new QHBoxLayout;
    edtChave = new QLineEdit(this);
    edtChave->setObjectName(u"edtChave"_s);
    edtChave->setReadOnly(true);
    rodape->addWidget(new QLabel(u"CHAVE CT-e:"_s, this));
    rodape->addWidget(edtChave, 1);
    raiz->addLayout(rodape);

    // The utility panel: one page at a time, its tabs hidden.
    PagUtilidade = new QTabWidget(this);
    PagUtilidade->setObjectName(u"PagUtilidade"_s);
    // With the tab bar hidden, the user cannot switch pages; abreInutilizar and abreCCe pick
    // theirs by index, 0 and 1. The order of the two addTab calls below must match those numbers.
    PagUtilidade->tabBar()->hide();
    auto *inut = new QWidget(PagUtilidade);
    auto *fi = new QFormLayout(inut);
    // The validator limits typing to whole numbers from 0 to 999999999. It does not stop a field
    // from being left empty, nor does it reject text put in by setText, such as the series, so
    // enviaInutilizar still converts each number through inteiro.
    const auto edit = [](QWidget *pai, const char *nome, bool digitos) {
        auto *e = new QLineEdit(pai);
        e->setObjectName(QLatin1String(nome));
        if (digitos)
            e->setValidator(new QIntValidator(0, 999999999, e));
        return e;
    };
    edtAno = edit(inut, "edtAno", true);
    edtAno->setReadOnly(true);
    edtModelo = edit(inut, "edtModelo", false);
    edtModelo->setReadOnly(true);
    edtSerie = edit(inut, "edtSerie", true);
    edtInicial = edit(inut, "edtInicial", true);
    edtFinal = edit(inut, "edtFinal", true);
    edtJustificativa = edit(inut, "edtJustificativa", false);
    btnInutilizar = new QPushButton(u"Enviar"_s, inut);
    btnInutilizar->setObjectName(u"btnInutilizar"_s);
    btnFechar = new QPushButton(u"Fechar"_s, inut);
    btnFechar->setObjectName(u"btnFechar"_s);
    fi->addRow(u"Ano:"_s, edtAno);
    fi->addRow(u"Modelo:"_s, edtModelo);
    fi->addRow(u"Série:"_s, edtSerie);
    fi->addRow(u"Numeração Inicial:"_s, edtInicial);
    fi->addRow(u"Numeração Final:"_s, edtFinal);
    fi->addRow(u"Justificativa:"_s, edtJustificativa);
    auto *bi = new QHBoxLayout;
    bi->addWidget(btnInutilizar);
    bi->addWidget(btnFechar);
    fi->addRow(bi);
    PagUtilidade->addTab(inut, u"Inutilizar CTe"_s);
    auto *carta = new QWidget(PagUtilidade);
    auto *fc = new QFormLayout(carta);
    fc->addRow(new QLabel(u"  Descrição da Correção"_s, carta));
    edtGrupo = edit(carta, "edtGrupo", false);
    edtCampo = edit(carta, "edtCampo", false);
    edtValor = edit(carta, "edtValor", false);
    btnCorrecao = new QPushButton(u"Enviar"_s, carta);
    btnCorrecao->setObjectName(u"btnCorrecao"_s);
    btnSairCorrecao = new QPushButton(u"Fechar"_s, carta);
    btnSairCorrecao->setObjectName(u"btnSairCorrecao"_s);
    fc->addRow(u"Grupo"_s, edtGrupo);
    fc->addRow(u"Campo"_s, edtCampo);
    fc->addRow(u"Valor"_s, edtValor);
    auto *bc = new QHBoxLayout;
    bc->addWidget(btnCorrecao);
    bc->addWidget(btnSairCorrecao);
    fc->addRow(bc);
    PagUtilidade->addTab(carta, u"Carta de Correção"_s);
    PagUtilidade->hide();
    raiz->addWidget(PagUtilidade);

    auto *barra = new QHBoxLayout;
    // Makes one button of the bottom bar and binds its key to the same action. `sempre` lets the
    // key work whatever the button's visibility; with false, hiding the button also switches its
    // key off.
    const auto botao = [&](const char *tecla, const char *texto, const char *nome, void (TfrmConsCTe::*acao)(),
                           int codigoTecla, bool sempre) {
        auto *b = new QPushButton(ui::buttonCaption(QLatin1String(tecla), QString::fromUtf8(texto)), this);
        b->setObjectName(QLatin1String(nome));
        // The inner lambdas copy `acao`, `b` and `sempre` because these are parameters of botao
        // and are gone once it returns; capturing them by reference would leave the click and the
        // key with dangling references.
        connect(b, &QPushButton::clicked, this, [this, acao] { executaHandler([this, acao] { (this->*acao)(); }); });
        // A key clicks its button even when it is disabled (the action checks the status); the
        // editing actions only while their button is shown (the user's rights).
        bindKey(codigoTecla, [this, b, acao, sempre] {
            if (sempre || b->isVisible())
                executaHandler([this, acao] { (this->*acao)(); });
        });
        barra->addWidget(b);
        return b;
    };
    // The buttons created with false are the ones shown or hidden by the user's rights at the end
    // of the constructor. A new editing button needs both the false here and a place there.
    cxNovo = botao("F2", "Novo", "cxNovo", &TfrmConsCTe::novo, Qt::Key_F2, false);
    cxAlterar = botao("F3", "Alterar", "cxAlterar", &TfrmConsCTe::alterar, Qt::Key_F3, false);
    cxTransmitir = botao("F4", "Transmitir", "cxTransmitir", &TfrmConsCTe::transmitir, Qt::Key_F4, false);
    cxInutiliza = botao("F5", "Inutilizar", "cxInutiliza", &TfrmConsCTe::abreInutilizar, Qt::Key_F5, false);
    cxCancelar = botao("F6", "Cancelar", "cxCancelar", &TfrmConsCTe::cancelar, Qt::Key_F6, false);
    cxRecuperar = botao("F7", "Recuperar", "cxRecuperar", &TfrmConsCTe::recuperar, Qt::Key_F7, false);
    cxCCe = botao("F8", "CCe", "cxCCe", &TfrmConsCTe::abreCCe, Qt::Key_F8, false);
    cxGerar = botao("F9", "Gerar PDF", "cxGerar", &TfrmConsCTe::gerarPDF, Qt::Key_F9, true);
    cxImprimir = botao("F10", "Imprimir", "cxImprimir", &TfrmConsCTe::imprimir, Qt::Key_F10, true);
    cxWhats = botao("F11", "Whats", "cxWhats", &TfrmConsCTe::whats, Qt::Key_F11, true);
    raiz->addLayout(barra);
    bindKey(Qt::Key_F12, [this] { maskInicio->setFocus(); });

    connect(cxSair, &QPushButton::clicked, this, &QWidget::close);
    connect(btnFiltrar, &QPushButton::clicked, this, [this] {
        executaHandler([this] {
            filtra();
            edtLoc->setFocus();
        });
    });
    // Lets eventFilter see the search box's keys before the box handles them.
    edtLoc->installEventFilter(this);
    // textEdited fires for the user's typing and not for setText, so writing the upper-case text
    // back does not call this slot again; textChanged would. Each edit runs the query anew.
    connect(edtLoc, &QLineEdit::textEdited, this, [this] {
        edtLoc->setText(edtLoc->text().toUpper());
        executaHandler([this] { filtra(); });
    });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { executaHandler([this, c] { clicaColuna(c); }); });
    // Moving to another row updates the buttons and the access key from data kept in the grid,
    // without a query.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { porSituacao(); });
    // A double click follows the same rule as F3: it does nothing when the user lacks the right to
    // edit. The document's status is checked inside alterar.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        if (cxAlterar->isVisible())
            executaHandler([this] { alterar(); });
    });
    connect(btnInutilizar, &QPushButton::clicked, this, [this] { executaHandler([this] { enviaInutilizar(); }); });
    // This page is hidden without being cleared. abreInutilizar refills the year, model, series
    // and justification, while the two number fields keep what was typed.
    connect(btnFechar, &QPushButton::clicked, PagUtilidade, &QWidget::hide);
    connect(btnCorrecao, &QPushButton::clicked, this, [this] { executaHandler([this] { enviaCCe(); }); });
    connect(btnSairCorrecao, &QPushButton::clicked, this, [this] {
        // Nothing is stored before "Enviar": closing discards the letter.
        edtGrupo->clear();
        edtCampo->clear();
        edtValor->clear();
        PagUtilidade->hide();
    });

    // The rights are read once, when the window is built; a change to them shows up in the next
    // window built.
    const Direitos d = direitos(m_dados);
    cxNovo->setVisible(d.incluir);
    for (QPushButton *b : {cxAlterar, cxCancelar, cxInutiliza, cxTransmitir, cxRecuperar, cxCCe})
        b->setVisible(d.editar);
    m_filtro.coluna = 0;
    m_filtro.decrescente = false;
}

void TfrmConsCTe::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A missing terminal just warns; the list is still loaded afterwards.
    if (!core::existe(m_dados.Conexao, u"select 1 from VENDAS_TERMINAIS where NOME = :N"_s, {{u"N"_s, m_dados.nometerminal}}))
        ui::dialogs().warning(u"Terminal não cadastrado!"_s);
    // Each showing: the current month, ordered by number, newest first, at the last row.
    const QDate hoje = base::Clock::today();
    maskInicio->setDate(QDate(hoje.year(), hoje.month(), 1));
    maskFim->setDate(hoje);
    // clicaColuna(0) flips the direction when the column is already the current one, so starting
    // from column 0 ascending gives descending. Without this reset, a second showing would flip
    // the earlier descending order back to ascending. The search text is not reset and still
    // filters the list.
    m_filtro.coluna = 0;
    m_filtro.decrescente = false;
    executaHandler([this] { clicaColuna(0); });
    // filtra leaves its own choice of row selected, so this must come after it. With 12 rows, the
    // selection moves to row 11.
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(DBGrid1->rowCount() - 1, 0);
    edtLoc->setFocus();
}

bool TfrmConsCTe::eventFilter(QObject *objeto, QEvent *evento)
{
    // Up and Down in the search box walk the list.
    if (objeto == edtLoc && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // The row count is tested first because std::clamp needs its upper bound not to be below
        // the lower one; an empty list would give it 0 and -1.
        if ((tecla == Qt::Key_Up || tecla == Qt::Key_Down) && DBGrid1->rowCount() > 0) {
            // The selection stops at both ends. With 5 rows, Down on row 4 asks for 5 and stays at
            // 4; Up with no current row asks for -2 and lands on 0.
            const int r = std::clamp(DBGrid1->currentRow() + (tecla == Qt::Key_Down ? 1 : -1), 0, DBGrid1->rowCount() - 1);
            DBGrid1->setCurrentCell(r, 0);
            // Consumes the key so that the search box does not handle it as well; the focus stays
            // there and typing can go on.
            return true;
        }
    }
    return ui::Form::eventFilter(objeto, evento);
}

void TfrmConsCTe::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    // Percentages of the window's width, one per column, adding up to 80. A window 1000 pixels
    // wide gives 70, 70, 400, 90, 90 and 80.
    static const int partes[] = {7, 7, 40, 9, 9, 8};
    for (int i = 0; i < 6; ++i)
        DBGrid1->setColumnWidth(i, int(std::lround(width() * partes[i] / 100.0)));
}

// Sorts by the clicked header. Besides the clicks, showEvent calls it to make the first load.
void TfrmConsCTe::clicaColuna(int coluna)
{
    // A second click on the same column reverses the order, and a different column starts
    // descending. The comparison needs the previous column, so m_filtro.coluna is assigned
    // afterwards.
    m_filtro.decrescente = coluna == m_filtro.coluna ? !m_filtro.decrescente : true;
    m_filtro.coluna = coluna;
    // The mark goes on a fresh copy of the titles, which also removes it from the column marked
    // before.
    QStringList titulos = kTitulos;
    titulos[coluna] = u">>"_s + titulos[coluna];
    DBGrid1->setHorizontalHeaderLabels(titulos);
    // setHorizontalHeaderLabels changes the text of the existing header items and keeps their
    // fonts, so the bold of the previous column has to be taken off here.
    for (int i = 0; i < kTitulos.size(); ++i) {
        QFont f = DBGrid1->horizontalHeaderItem(i)->font();
        f.setBold(i == coluna);
        DBGrid1->horizontalHeaderItem(i)->setFont(f);
    }
    lblDescricao->setText(u"Localizar <<"_s + kTitulos[coluna] + u">>"_s);
    filtra();
    (coluna == 1 || coluna == 2 ? static_cast<QWidget *>(maskInicio) : edtLoc)->setFocus();
}

// Reloads the grid from the dates, the search text and the current sort, keeping the same document
// selected when it is still in the result. The sort column and direction must already be in
// m_filtro.
void TfrmConsCTe::filtra()
{
    m_filtro.de = maskInicio->date();
    m_filtro.ate = maskFim->date();
    m_filtro.busca = edtLoc->text();
    // Read on every load, so a change to the company's setting takes effect at the next filter.
    // Anything but "S", including a missing value, turns it off.
    m_filtro.porParte = core::linha(m_dados.Conexao, u"select PESQUISA_POR_PARTE from EMPRESA where CODIGO = :E"_s,
                                    {{u"E"_s, m_dados.idEmpresa}})
                            .value(u"PESQUISA_POR_PARTE"_s)
                            .toString() == u"S"_s;
    const transport::SelectCTeOS s = transport::SelectDaListaOS(m_filtro, m_dados.idEmpresa);
    // Must be read before the rows are removed, since the code lives in the current row's first
    // cell.
    const int atual = codigoAtual();
    DBGrid1->setRowCount(0);
    int volta = -1;
    core::consulta(m_dados.Conexao, s.sql, s.parametros, [&](db::Query &q) {
        for (; !q.eof(); q.next()) {
            const int r = DBGrid1->rowCount();
            DBGrid1->insertRow(r);
            const QString situacao = q.fieldByName(u"SITUACAO"_s).asString();
            const QStringList valores = {
                q.fieldByName(u"NUMERO"_s).asString(),
                q.fieldByName(u"DATA"_s).value().toDate().toString(u"dd/MM/yyyy"_s),
                q.fieldByName(u"CHAVE"_s).asString(),
                q.fieldByName(u"PROTOCOLO"_s).asString(),
                base::formatFloat(u",0.00"_s, q.fieldByName(u"TOTAL"_s).value().value<base::Currency>()),
                transport::TextoDaSituacaoOS(situacao)};
            const int codigo = q.fieldByName(u"CODIGO"_s).value().toInt();
            for (int c = 0; c < valores.size(); ++c) {
                auto *item = new QTableWidgetItem(valores[c]);
                if (c == 0) {
                    // The first cell carries the row's code and its raw status. codigoAtual and
                    // porSituacao read them from there, because the last column holds the status
                    // as display text.
                    item->setData(Qt::UserRole, codigo);
                    item->setData(Qt::UserRole + 1, situacao);
                }
                if (c == 4 || c == 0)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                DBGrid1->setItem(r, c, item);
            }
            if (codigo == atual)
                volta = r;
        }
    });
    // Goes back to the document selected before the reload, or to the first row if it dropped out.
    // If code 50 was current and now comes third, volta is 2.
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(volta >= 0 ? volta : 0, 0);
    // Called directly so that the buttons and the key field are also brought up to date when the
    // list comes back empty and no row is selected.
    porSituacao();
}

// Returns 0 when no row is selected, and the actions take 0 as "nothing to do".
int TfrmConsCTe::codigoAtual() const
{
    const int r = DBGrid1->currentRow();
    return r >= 0 && DBGrid1->item(r, 0) ? DBGrid1->item(r, 0)->data(Qt::UserRole).toInt() : 0;
}

// Fetches the record again instead of using the grid, so alterar decides on the status stored now,
// not on the one from the last load. The map is empty when no row is selected.
QVariantMap TfrmConsCTe::linhaAtual() const
{
    const int c = codigoAtual();
    return c ? core::linha(m_dados.Conexao, u"select * from CTE_MASTER where CODIGO = :C"_s, {{u"C"_s, c}}) : QVariantMap();
}

// Sets the buttons that depend on the status: one flag covers transmitting and editing, the other
// PDF, cancelling and printing. With no row the status is an empty string and the key field is
// cleared. The remaining buttons are left as they are.
void TfrmConsCTe::porSituacao()
{
    const int r = DBGrid1->currentRow();
    const QString situacao = r >= 0 && DBGrid1->item(r, 0) ? DBGrid1->item(r, 0)->data(Qt::UserRole + 1).toString() : QString();
    const transport::HabilitacaoCTeOS h = transport::HabilitacaoPorSituacaoOS(situacao);
    cxTransmitir->setEnabled(h.transmite);
    cxAlterar->setEnabled(h.transmite);
    cxGerar->setEnabled(h.autorizado);
    cxCancelar->setEnabled(h.autorizado);
    cxImprimir->setEnabled(h.autorizado);
    edtChave->setText(r >= 0 && DBGrid1->item(r, 2) ? DBGrid1->item(r, 2)->text() : QString());
}

// Runs an action with its button disabled, so that a second click cannot start it again while it
// works or shows a dialog. With `relista`, the list is reloaded after success and after failure
// alike, since an action may have changed the record before it threw; the error then goes on to
// the caller.
void TfrmConsCTe::longa(QPushButton *botao, const std::function<void()> &acao, bool relista)
{
    botao->setEnabled(false);
    try {
        acao();
    } catch (...) {
        botao->setEnabled(true);
        if (relista)
            filtra();
        throw;
    }
    // Enabling comes before filtra because filtra ends in porSituacao, which has the last word for
    // the buttons that depend on the status. In the reverse order, Transmitir would be enabled
    // again even on a document that can no longer be sent.
    botao->setEnabled(true);
    if (relista)
        filtra();
}

void TfrmConsCTe::novo()
{
    longa(cxNovo, [this] {
        // The window is a local object, so it is gone by the time longa reloads the list.
        TfrmCadCTeOS cad(m_dados, this);
        cad.Novo();
        ui::telas().modal(cad);
    });
}

void TfrmConsCTe::alterar()
{
    const QVariantMap l = linhaAtual();
    if (l.isEmpty())
        return;
    // F3 and the double click reach this point even while the button is disabled, so the status is
    // tested here too; just "1" may be edited.
    if (l.value(u"SITUACAO"_s).toString() != u"1"_s) {
        ui::dialogs().information(u"CTe não pode ser alterado!"_s);
        return;
    }
    // Capturing `l` by reference works because longa runs the action before it returns.
    longa(cxAlterar, [this, &l] {
        TfrmCadCTeOS cad(m_dados, this);
        cad.Abre(l.value(u"CODIGO"_s).toInt());
        ui::telas().modal(cad);
    });
}

// The code is taken before the action starts, so the whole transmission concerns the document
// selected at that moment. The resulting message is shown inside the action, which keeps the
// button disabled until the dialog is closed.
void TfrmConsCTe::transmitir()
{
    const int c = codigoAtual();
    if (!c)
        return;
    longa(cxTransmitir, [this, c] { ui::dialogs().information(transport::TransmiteCTeOS(m_dm, m_dados, c)); });
}

// Needs no selected row, as it deals with a range of numbers and not with a document. The
// configuration is loaded first, so an error there leaves the panel closed.
void TfrmConsCTe::abreInutilizar()
{
    m_dm.ConfiguraCTe();
    const QVariantMap p = core::linha(m_dados.Conexao, u"select CTE_SERIE from VENDAS_PARAMETROS where EMPRESA = :E"_s,
                                      {{u"E"_s, m_dados.idEmpresa}});
    edtAno->setText(QString::number(base::Clock::today().year()));
    // The CT-e OS rows' model: the request goes out with it.
    edtModelo->setText(u"67"_s);
    // If the company has no series on record the field stays empty, and inteiro refuses it on
    // sending until one is typed.
    edtSerie->setText(p.value(u"CTE_SERIE"_s).toString().trimmed());
    edtJustificativa->setText(u"QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO"_s);
    PagUtilidade->setCurrentIndex(0);
    PagUtilidade->show();
    edtInicial->setFocus();
}

void TfrmConsCTe::enviaInutilizar()
{
    longa(btnInutilizar, [this] {
        // The four numbers are converted before Inutilizar is called, so one invalid field stops
        // the request. The panel is hidden after the call succeeds; on an error it stays open with
        // the typed values for correction.
        const QString msg = m_logica.Inutilizar(inteiro(edtAno, "Ano"), inteiro(edtSerie, "Série"),
                                                inteiro(edtInicial, "Numeração Inicial"),
                                                inteiro(edtFinal, "Numeração Final"), edtJustificativa->text());
        PagUtilidade->hide();
        ui::dialogs().information(msg);
    });
}

void TfrmConsCTe::cancelar()
{
    const int c = codigoAtual();
    if (!c)
        return;
    // The code was read before the input box opens, so the justification applies to the document
    // that was selected when the action began.
    longa(cxCancelar, [this, c] {
        const QString just = ui::dialogs().inputBox(u"Cancelamento"_s, u"Justificativa do Cancelamento"_s, QString());
        ui::dialogs().information(m_logica.Cancelar(c, just));
    });
}

void TfrmConsCTe::recuperar()
{
    const int c = codigoAtual();
    if (!c)
        return;
    longa(cxRecuperar, [this, c] {
        // Recovery comes before printing, so when it throws, nothing is printed and no message is
        // shown.
        const QString msg = m_logica.Recuperar(c);
        m_logica.Imprimir(c);
        ui::dialogs().information(msg);
    });
}

// Opens the letter with empty fields and needs a selected document. The code is not kept: enviaCCe
// reads the current row again when "Enviar" is pressed, so the letter goes to the row selected
// then.
void TfrmConsCTe::abreCCe()
{
    if (!codigoAtual())
        return;
    m_dm.ConfiguraCTe();
    edtGrupo->clear();
    edtCampo->clear();
    edtValor->clear();
    PagUtilidade->setCurrentIndex(1);
    PagUtilidade->show();
    edtGrupo->setFocus();
}

void TfrmConsCTe::enviaCCe()
{
    const int c = codigoAtual();
    if (!c)
        return;
    longa(
        btnCorrecao,
        [this, c] {
            // The panel stays open after sending, with its fields as typed; "Fechar" clears and
            // hides it. The list is not reloaded, as the false below tells longa.
            const QString protocolo = m_logica.EnviarCorrecao(c, edtGrupo->text(), edtCampo->text(), edtValor->text());
            ui::dialogs().information(u"Carta de Correção enviada! Protocolo: "_s + protocolo);
        },
        false);
}

// Runs without longa: the button is not disabled meanwhile and the list is not reloaded.
void TfrmConsCTe::gerarPDF()
{
    if (const int c = codigoAtual())
        m_logica.GerarPDF(c);
}

void TfrmConsCTe::imprimir()
{
    const int c = codigoAtual();
    if (!c)
        return;
    longa(cxImprimir, [this, c] { m_logica.Imprimir(c); }, false);
}

void TfrmConsCTe::whats()
{
    // The record is read from the database because the grid does not hold the XML. A document
    // whose XML is empty or blank ends here, before the number is asked for.
    const QVariantMap l = linhaAtual();
    if (l.isEmpty() || l.value(u"XML"_s).toString().trimmed().isEmpty())
        return;
    const QString celular = ui::dialogs().inputBox(u"Digite o numero do whatsapp"_s, u"Número:"_s, QString());
    m_logica.Whats(l.value(u"CODIGO"_s).toInt(), celular);
    ui::dialogs().information(u"Mensagem enviada para a fila do WhatsApp!"_s);
}

// Opens the list embedded in the shell. The data module must exist beforehand, because the window
// is built with a reference to it.
TfrmConsCTe *TfrmConsCTe::executa(core::TDados &dados, ui::Telas &telas)
{
    if (!transport::dmCTe)
        throw base::Error(u"O módulo de CTe não foi iniciado."_s);
    // Must come before embute: the window's constructor looks up the user's rights under this menu
    // key, and an earlier value would give another screen's rights.
    dados.aMenu = u"MnCTEOS"_s;
    TfrmConsCTe *tela =
        telas.embute<TfrmConsCTe>([&dados](QWidget *host) { return new TfrmConsCTe(dados, *transport::dmCTe, host); });
    dados.vForm = tela;
    return tela;
}

void TfrmConsCTe::registraComando(ui::TabelaComandos &tabela, core::TDados &dados)
{
    // The command keeps a reference to `dados`, which therefore has to outlive the table. Nothing
    // is built until the menu item is used.
    tabela.registra(u"MnCTEOS"_s, ui::Abertura::Embutida, u"MnCTEOS"_s, [&dados](ui::Telas &t) { executa(dados, t); });
}

} // namespace transportui
