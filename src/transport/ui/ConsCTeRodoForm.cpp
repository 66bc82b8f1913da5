// The road CT-e list's window.
#include "transport/ui/ConsCTeRodoForm.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/FrmEmail.h"
#include "core/ui/EmailForm.h"
#include "platform/db/Query.h"
#include "platform/report/Engine.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"
#include "transport/CadCTe.h"
#include "transport/DmCTe.h"
#include "transport/ui/CadCTeForm.h"
#include "transport/ui/GradeTransporte.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace transportui {

using namespace Qt::StringLiterals;

namespace {

// Lists the road CT-es of a period by status tab and runs the actions on the selected one, from
// editing and cancelling to voiding numbers, the correction letter, printing and sending. The hub
// is filtra: it copies the tab, dates and search text into m_filtro, refills the grid from the
// SELECT built on it, and computes the total from the same filter, which the report reuses later.
// Each grid row carries its CODIGO in the first cell, and codigoAtual hands that to the actions,
// which pass it to m_logica or to the edit form. Clicks and keys go through executaHandler, so the
// methods simply throw when they refuse. The data module transport::dmCTe must exist before
// executa opens the screen.
const QStringList kTitulos = {u"Número"_s, u"Data"_s, u"Chave"_s, u"Protocolo"_s, u"Total"_s};

// The screen's rights row, as the rights of the user on frmConsCTe_Rodo say.
// The screen's rights row, as the rights of the user on frmConsCTe_Rodo say: EDITAR, and INCLUIR
// into `incluir`.
bool podeEditar(core::TDados &dados, bool &incluir)
{
    // Cleared first, so the early return below leaves the caller without either right.
    incluir = false;
    // The rights are read from the query right after this call, and both answers leave as plain
    // bools, so nothing later depends on where that shared query stands.
    dados.Habilitacoes(dados.aMenu, u"frmConsCTe_Rodo"_s);
    db::Query &r = dados.qryPermissoesBotao;
    // A closed or empty query counts as no rights at all, not as an error.
    if (!r.active() || r.isEmpty())
        return false;
    r.first();
    incluir = core::campo(r, "INCLUIR").asString() == u"S"_s;
    return core::campo(r, "EDITAR").asString() == u"S"_s;
}

} // namespace

// The order of the steps matters: the panel and the buttons are created first, then the signals
// connected, then the rights read, and only then do porAba and the first listing run, since both
// use those widgets. The first listing is called directly, so a database error in it leaves the
// constructor as an exception.
ConsCTeRodoForm::ConsCTeRodoForm(core::TDados &dados, transport::TdmCTe &dm, QWidget *parent)
    : ui::Form(parent), m_dados(dados), m_dm(dm), m_logica(dm, dados)
{
    setObjectName(u"frmConsCTe_Rodo"_s);
    setWindowTitle(u"CTe"_s);
    auto *raiz = new QVBoxLayout(this);
    abas = new QTabBar(this);
    abas->setObjectName(u"abas"_s);
    // The position of a tab is its meaning: porAba tests 0 and 2, and filtra puts the index in
    // m_filtro.aba. Reordering these captions changes which buttons show and which CT-es are
    // listed. The tabs are added before currentChanged is connected, so filling the bar does not
    // start a listing.
    for (const char *t : {"Transmitido", "Aberto", "Cancelado", "Duplicidade", "Inutilizado"})
        abas->addTab(QString::fromUtf8(t));
    raiz->addWidget(abas);

    auto *filtro = new QHBoxLayout;
    // The period starts as the current month up to today: opened on 17 March, it runs from 1 to 17
    // March.
    const QDate hoje = base::Clock::today();
    dtInicial = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), this);
    dtFinal = new QDateEdit(hoje, this);
    for (QDateEdit *d : {dtInicial, dtFinal}) {
        d->setDisplayFormat(u"dd/MM/yyyy"_s);
        d->setCalendarPopup(true);
    }
    auto *btnFiltrar = new QPushButton(u"Filtrar Período"_s, this);
    lblLocalizar = new QLabel(u"Localizar"_s, this);
    edtLocalizar = new QLineEdit(this);
    edtLocalizar->setObjectName(u"edtLocalizar"_s);
    edtLocalizar->setMaxLength(35);
    edtLocalizar->setPlaceholderText(u"Digite aqui sua pesquisa"_s);
    filtro->addWidget(new QLabel(u"Período de"_s, this));
    filtro->addWidget(dtInicial);
    filtro->addWidget(new QLabel(u"até"_s, this));
    filtro->addWidget(dtFinal);
    filtro->addWidget(btnFiltrar);
    filtro->addWidget(lblLocalizar);
    filtro->addWidget(edtLocalizar, 1);
    raiz->addLayout(filtro);

    grade = new QTableWidget(0, 5, this);
    grade->setObjectName(u"grdCTe"_s);
    grade->setHorizontalHeaderLabels(kTitulos);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setAlternatingRowColors(true);
    grade->setStyleSheet(u"QTableWidget { background: #F5F8FA; alternate-background-color: #E7ECF1; }"
                         " QTableWidget::item:selected { background: silver; color: black; font-weight: bold; }"_s);
    grade->horizontalHeader()->setStretchLastSection(false);
    // The key column takes the spare width, so the last column must not stretch as well.
    grade->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    raiz->addWidget(grade, 1);
    montaPainel();
    raiz->addWidget(pnlEventos);

    auto *rodape = new QHBoxLayout;
    edtChave = new QLineEdit(this);
    edtChave->setReadOnly(true);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(u"lblTotal"_s);
    rodape->addWidget(new QLabel(u"CHAVE CT-e:"_s, this));
    rodape->addWidget(edtChave, 1);
    rodape->addWidget(lblTotal);
    raiz->addLayout(rodape);

    auto *barra = new QHBoxLayout;
    // Creates one button of the bar and ties its click and its function key to the same method.
    // The button is captured by value, while the four members compared in the key handler are read
    // when the key is pressed, after all of them have been assigned.
    const auto botao = [&](const char *tecla, const char *texto, const char *nome, void (ConsCTeRodoForm::*acao)(),
                           int codigoTecla) {
        auto *b = new QPushButton(ui::buttonCaption(QLatin1String(tecla), QString::fromUtf8(texto)), this);
        b->setObjectName(QLatin1String(nome));
        connect(b, &QPushButton::clicked, this, [this, acao] { executaHandler([this, acao] { (this->*acao)(); }); });
        // Hiding a button also turns off its key, which is how the rights set in porAba reach the
        // keyboard. F7, F9, F10 and F11 are exempt and act on tabs where their button is hidden;
        // their methods do their own checks, as imprimir does by stopping when the CT-e has no
        // XML.
        bindKey(codigoTecla, [this, b, acao] {
            // The keys of the editing actions act only while their button is shown.
            if (b->isVisible() || b == btnImprimir || b == btnWhats || b == btnEmail || b == btnRelatorio)
                executaHandler([this, acao] { (this->*acao)(); });
        });
        barra->addWidget(b);
        return b;
    };
    btnNovo = botao("F2", "Novo", "btnNovo", &ConsCTeRodoForm::novo, Qt::Key_F2);
    btnAlterar = botao("F3", "Alterar", "btnAlterar", &ConsCTeRodoForm::alterar, Qt::Key_F3);
    btnCancelar = botao("F4", "Cancelar", "btnCancelar", &ConsCTeRodoForm::cancelar, Qt::Key_F4);
    btnInutilizar = botao("F5", "Inutilizar", "btnInutilizar", &ConsCTeRodoForm::inutilizar, Qt::Key_F5);
    btnRecuperar = botao("F6", "Recuperar", "btnRecuperar", &ConsCTeRodoForm::recuperar, Qt::Key_F6);
    btnImprimir = btnWhats = btnEmail = btnRelatorio = nullptr;
    btnImprimir = botao("F7", "Imprimir", "btnImprimir", &ConsCTeRodoForm::imprimir, Qt::Key_F7);
    btnCCe = botao("F8", "CCe", "btnCCe", &ConsCTeRodoForm::cce, Qt::Key_F8);
    btnEmail = botao("F9", "Email", "btnEmail", &ConsCTeRodoForm::email, Qt::Key_F9);
    btnRelatorio = botao("F10", "Relatório", "btnRelatorio", &ConsCTeRodoForm::relatorio, Qt::Key_F10);
    btnWhats = botao("F11", "Whats", "btnWhats", &ConsCTeRodoForm::whats, Qt::Key_F11);
    btnFechar = new QPushButton(u"Fechar"_s, this);
    barra->addWidget(btnFechar);
    raiz->addLayout(barra);
    bindKey(Qt::Key_F12, [this] { dtInicial->setFocus(); });

    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { executaHandler([this] { filtra(); }); });
    connect(edtLocalizar, &QLineEdit::textEdited, this, [this] {
        // QLineEdit emits textEdited for typing but not for setText, so writing the capitals back
        // does not call this handler again. The list is read anew at each keystroke.
        edtLocalizar->setText(edtLocalizar->text().toUpper());
        executaHandler([this] { filtra(); });
    });
    // The buttons are set before the list is read, so they already match the new tab if the query
    // raises.
    connect(abas, &QTabBar::currentChanged, this, [this] { executaHandler([this] { porAba(); filtra(); }); });
    connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { executaHandler([this, c] { clicaColuna(c); }); });
    // A double click follows the visibility of the edit button, so it opens nothing for a user
    // without the EDITAR right.
    connect(grade, &QTableWidget::cellDoubleClicked, this, [this] {
        if (btnAlterar->isVisible())
            executaHandler([this] { alterar(); });
    });
    // The key box follows the current row. With no current row the index is -1, and the cell may
    // not exist yet while rows are being inserted; both cases give an empty box.
    connect(grade, &QTableWidget::currentCellChanged, this, [this](int linha) {
        edtChave->setText(linha >= 0 && grade->item(linha, 2) ? grade->item(linha, 2)->text() : QString());
    });

    m_editar = podeEditar(m_dados, m_incluir);
    porAba();
    // The first show lists by number, newest first, as a title click on "Número" would.
    m_filtro.coluna = 0;
    // clicaColuna flips the direction when the column repeats. Starting from column 0 and false,
    // the call below turns it to true, which is descending; starting from true would list the
    // oldest first.
    m_filtro.decrescente = false;
    clicaColuna(0);
    edtLocalizar->setFocus();
}

// Shows the buttons by tab and by right: printing on Transmitido and Cancelado, e-mail on
// Transmitido, Novo by INCLUIR, and the other editing buttons by EDITAR on whichever tab. It needs
// m_editar and m_incluir already read. The status of a single CT-e is not judged here; alterar and
// cancelar check it themselves.
void ConsCTeRodoForm::porAba()
{
    const int aba = abas->currentIndex();
    btnImprimir->setVisible(aba == 0 || aba == 2);
    btnEmail->setVisible(aba == 0);
    btnNovo->setVisible(m_incluir);
    for (QPushButton *b : {btnAlterar, btnCancelar, btnInutilizar, btnRecuperar, btnCCe})
        b->setVisible(m_editar);
}

void ConsCTeRodoForm::novo()
{
    btnNovo->setEnabled(false);
    const auto fim = qScopeGuard([this] {
        btnNovo->setEnabled(true);
        filtra();
    });
    // Declared after the guard, so the edit form is destroyed before the list is read again.
    TfrmCadCTe cadastro(m_dados, m_dm, this);
    cadastro.Novo();
    cadastro.showModal();
}

void ConsCTeRodoForm::alterar()
{
    // Zero means no current row, and the action ends without a message.
    const int c = codigoAtual();
    if (!c)
        return;
    // The status is read from the table and not taken from the tab, because the row may have
    // changed since it was listed. A status other than A raises before the edit form is built.
    if (core::linha(m_dados.Conexao, u"select SITUACAO from CTE_MASTER where CODIGO = :C"_s, {{u"C"_s, c}})
            .value(u"SITUACAO"_s)
            .toString() != u"A"_s)
        throw base::Error(u"Não é possivel alterar CTe!"_s);
    const auto fim = qScopeGuard([this] { filtra(); });
    TfrmCadCTe cadastro(m_dados, m_dm, this);
    cadastro.Abre(c);
    cadastro.showModal();
}

// The same column flips the direction and another one starts ascending. From column 0 descending,
// a click on 0 gives ascending, a click on 1 gives ascending by date, and a second click on 1
// gives descending. The index must be within kTitulos, as it is used there unchecked. Focus then
// goes to the start date for columns 1 and 2 and to the search box for the others.
void ConsCTeRodoForm::clicaColuna(int coluna)
{
    m_filtro.decrescente = coluna == m_filtro.coluna && !m_filtro.decrescente;
    m_filtro.coluna = coluna;
    // The titles are copied afresh each time, so the ">>" of the previous column disappears and
    // marks do not pile up.
    QStringList titulos = kTitulos;
    titulos[coluna] = u">>"_s + titulos[coluna];
    grade->setHorizontalHeaderLabels(titulos);
    lblLocalizar->setText(u"Localizar <<"_s + kTitulos[coluna] + u">>"_s);
    filtra();
    (coluna == 1 || coluna == 2 ? static_cast<QWidget *>(dtInicial) : edtLocalizar)->setFocus();
}

void ConsCTeRodoForm::filtra()
{
    // The whole filter is refreshed from the widgets here, while the column and direction stay as
    // clicaColuna left them. The report uses m_filtro as it stands, so it follows the last
    // listing, even if the dates on screen were edited afterwards.
    m_filtro.aba = abas->currentIndex();
    m_filtro.de = dtInicial->date();
    m_filtro.ate = dtFinal->date();
    m_filtro.busca = edtLocalizar->text();
    // Read at each listing, so a change in the company's setting takes effect without reopening
    // the screen.
    m_filtro.porParte = core::linha(m_dados.Conexao, u"select PESQUISA_POR_PARTE from EMPRESA where CODIGO = :E"_s,
                                    {{u"E"_s, m_dados.idEmpresa}})
                            .value(u"PESQUISA_POR_PARTE"_s)
                            .toString() == u"S"_s;
    const transport::SelectCTeRodo s = transport::SelectDaLista(m_filtro, m_dados.idEmpresa);
    grade->setRowCount(0);
    core::consulta(m_dados.Conexao, s.sql, s.parametros, [this](db::Query &q) {
        for (; !q.eof(); q.next()) {
            const int r = grade->rowCount();
            grade->insertRow(r);
            // The order must match kTitulos; the key has to stay in column 2, where the key box
            // reads it.
            const QStringList valores = {q.fieldByName(u"NUMERO"_s).asString(),
                                         q.fieldByName(u"DATA"_s).value().toDate().toString(u"dd/MM/yyyy"_s),
                                         q.fieldByName(u"CHAVE"_s).asString(), q.fieldByName(u"PROTOCOLO"_s).asString(),
                                         base::formatFloat(u",0.00"_s, q.fieldByName(u"VALOR_SERVICO"_s).value().value<base::Currency>())};
            for (int c = 0; c < valores.size(); ++c) {
                auto *item = new QTableWidgetItem(valores[c]);
                // The CODIGO travels hidden in the first cell and codigoAtual reads it back;
                // without it the actions would take the row as no selection.
                if (c == 0)
                    item->setData(Qt::UserRole, q.fieldByName(u"CODIGO"_s).value());
                if (c == 4 || c == 0)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grade->setItem(r, c, item);
            }
        }
    });
    // The first row is selected after the loop, when its key cell already exists for the key box
    // to read. With no rows, the key of the previous list is wiped explicitly.
    if (grade->rowCount() > 0)
        grade->setCurrentCell(0, 0);
    else
        edtChave->clear();
    lblTotal->setText(u"TOTAL DE CT-e  |  "_s +
                      base::formatFloat(u",0.00"_s, transport::TotalDaLista(m_dados, m_filtro)));
}

// Returns the CODIGO stored by filtra in the current row, or 0 when there is no row or no cell.
// Callers treat 0 as nothing selected.
int ConsCTeRodoForm::codigoAtual() const
{
    const int r = grade->currentRow();
    return r >= 0 && grade->item(r, 0) ? grade->item(r, 0)->data(Qt::UserRole).toInt() : 0;
}

void ConsCTeRodoForm::cancelar()
{
    const int c = codigoAtual();
    if (!c || !ui::dialogs().question(u"Deseja Cancelar CTe?"_s))
        return;
    // Checked in the table after the user confirms, so a CT-e that changed meanwhile is judged by
    // its present status. Anything but T ends the action silently, before the justification is
    // asked.
    if (core::linha(m_dados.Conexao, u"select SITUACAO from CTE_MASTER where CODIGO = :C"_s, {{u"C"_s, c}})
            .value(u"SITUACAO"_s)
            .toString() != u"T"_s)
        return;
    const QString just = ui::dialogs().inputBox(u"Cancelamento CTe"_s, u"Justificativa"_s, QString());
    ui::dialogs().information(m_logica.Cancelar(c, just));
    filtra();
}

// The hidden panel of the events, one tab shown at a time: the voiding of a number range and
// the correction letter with its lines.
void ConsCTeRodoForm::montaPainel()
{
    // The order of the two addTab calls fixes the indexes used by mostraAba: 0 for the voiding and
    // 1 for the letter.
    pnlEventos = new QTabWidget(this);
    pnlEventos->setObjectName(u"pnlEventos"_s);
    auto *inutiliza = new QWidget(pnlEventos);
    auto *fi = new QFormLayout(inutiliza);
    // The validator accepts digits only but also an empty box, so enviaInutilizacao still has to
    // check each one. The longest limit used is 9 digits, and 999999999 fits in an int.
    const auto digitos = [inutiliza](int maximo) {
        auto *e = new QLineEdit(inutiliza);
        e->setMaxLength(maximo);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), e));
        return e;
    };
    edtAno = digitos(4);
    edtModelo = digitos(2);
    edtSerie = digitos(3);
    edtNumInicial = digitos(9);
    edtNumFinal = digitos(9);
    edtJustificativa = new QLineEdit(inutiliza);
    edtJustificativa->setMaxLength(255);
    fi->addRow(u"Ano:"_s, edtAno);
    fi->addRow(u"Modelo:"_s, edtModelo);
    fi->addRow(u"Série:"_s, edtSerie);
    fi->addRow(u"Numeração Inicial:"_s, edtNumInicial);
    fi->addRow(u"Numeração Final:"_s, edtNumFinal);
    fi->addRow(u"Justificativa:"_s, edtJustificativa);
    // Each tab ends with its "Enviar" and "Fechar".
    const auto botoes = [](QWidget *pagina, QPushButton *&enviar, QPushButton *&fechar) {
        // The two buttons go back through the reference parameters, so the members are set only
        // once this has run. The connects at the end of the method depend on that.
        auto *b = new QHBoxLayout;
        enviar = new QPushButton(u"Enviar"_s, pagina);
        fechar = new QPushButton(u"Fechar"_s, pagina);
        b->addWidget(enviar);
        b->addWidget(fechar);
        return b;
    };
    fi->addRow(botoes(inutiliza, btnEnviarInutilizacao, btnFecharInutilizacao));
    pnlEventos->addTab(inutiliza, u"Inutilizar CT-e"_s);

    auto *carta = new QWidget(pnlEventos);
    auto *lc = new QVBoxLayout(carta);
    // The namespace is spelled out because the member grade, the list's table, hides the function
    // of the same name inside this class.
    grdCarta = transportui::grade({u"Grupo"_s, u"Campo"_s, u"Valor"_s}, carta);
    grdCarta->setObjectName(u"grdCarta"_s);
    lc->addWidget(grdCarta);
    lc->addLayout(botoes(carta, btnEnviarCCe, btnFecharCCe));
    pnlEventos->addTab(carta, u"Carta de Correção"_s);
    pnlEventos->setMaximumHeight(260);
    pnlEventos->hide();

    connect(btnEnviarInutilizacao, &QPushButton::clicked, this, [this] { executaHandler([this] { enviaInutilizacao(); }); });
    connect(btnEnviarCCe, &QPushButton::clicked, this, [this] { executaHandler([this] { enviaCCe(); }); });
    connect(btnFecharInutilizacao, &QPushButton::clicked, pnlEventos, &QWidget::hide);
    // The pending edit of the grid is dropped: only Enviar stores the lines.
    connect(btnFecharCCe, &QPushButton::clicked, this, [this] {
        grdCarta->setRowCount(0);
        pnlEventos->hide();
    });
}

void ConsCTeRodoForm::mostraAba(int aba)
{
    // The other tab is hidden as well as left, so the user cannot switch from one event to the
    // other inside the panel.
    for (int i = 0; i < pnlEventos->count(); ++i)
        pnlEventos->setTabVisible(i, i == aba);
    pnlEventos->setCurrentIndex(aba);
    pnlEventos->show();
}

// Prepares the voiding page: this year, the model of the current row, the series from the sales
// parameters and a standard justification, rewritten at each opening. No selected row is required,
// since a number range is voided and not a listed CT-e.
void ConsCTeRodoForm::inutilizar()
{
    const int c = codigoAtual();
    const QVariantMap l = core::linha(m_dados.Conexao, u"select MODELO from CTE_MASTER where CODIGO = :C"_s, {{u"C"_s, c}});
    const QVariantMap p = core::linha(m_dados.Conexao, u"select CTE_SERIE from VENDAS_PARAMETROS where EMPRESA = :E"_s,
                                      {{u"E"_s, m_dados.idEmpresa}});
    edtAno->setText(QString::number(base::Clock::today().year()));
    // The 57 is used when the map has no MODELO entry; an entry that is present but null gives an
    // empty box instead.
    edtModelo->setText(l.value(u"MODELO"_s, 57).toString());
    edtSerie->setText(p.value(u"CTE_SERIE"_s).toString().trimmed());
    edtJustificativa->setText(u"QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO"_s);
    // The number boxes keep what they had.
    mostraAba(0);
    edtNumInicial->setFocus();
}

void ConsCTeRodoForm::enviaInutilizacao()
{
    // Turns a box into a number or raises with the text and the field's name. An empty final
    // number gives "'' não é um número válido (Numeração Final)."
    const auto numero = [](QLineEdit *e, const char *campo) {
        bool ok = false;
        const int n = e->text().trimmed().toInt(&ok);
        if (!ok)
            throw base::Error(u"'%1' não é um número válido (%2)."_s.arg(e->text(), QString::fromUtf8(campo)));
        return n;
    };
    // All five boxes are converted before a button is disabled or anything is sent, so a bad value
    // stops the action with nothing done.
    const int ano = numero(edtAno, "Ano");
    const int modelo = numero(edtModelo, "Modelo");
    const int serie = numero(edtSerie, "Série");
    const int inicial = numero(edtNumInicial, "Numeração Inicial");
    const int final = numero(edtNumFinal, "Numeração Final");
    btnInutilizar->setEnabled(false);
    btnEnviarInutilizacao->setEnabled(false);
    const auto fim = qScopeGuard([this] {
        btnInutilizar->setEnabled(true);
        btnEnviarInutilizacao->setEnabled(true);
    });
    // If this raises, the guard enables the buttons again and the panel keeps what was typed. On
    // success the list is refreshed first, so it is already current behind the message.
    const QString msg = m_logica.Inutilizar(ano, modelo, serie, inicial, final, edtJustificativa->text());
    filtra();
    ui::dialogs().information(msg);
}

void ConsCTeRodoForm::cce()
{
    const int c = codigoAtual();
    if (!c)
        return;
    // The letter remembers its own CT-e, because the panel stays open beside the list and the
    // selection may move before Enviar is pressed.
    m_cteDaCarta = c;
    leCarta();
    mostraAba(1);
    grdCarta->setFocus();
}

// The correction lines of the letter's CT-e, the newest first, and a spare row for the next one.
void ConsCTeRodoForm::leCarta()
{
    grdCarta->setRowCount(0);
    core::consulta(m_dados.Conexao,
                   u"select CODIGO, GRUPO, CAMPO, VALOR from CTE_CARTA where FK_CTE = :C order by SEQUENCIA desc"_s,
                   {{u"C"_s, m_cteDaCarta}}, [this](db::Query &q) {
                       for (; !q.eof(); q.next()) {
                           const int r = grdCarta->rowCount();
                           grdCarta->insertRow(r);
                           poeCelula(grdCarta, r, 0, q.fieldByName(u"GRUPO"_s).asString());
                           poeCelula(grdCarta, r, 1, q.fieldByName(u"CAMPO"_s).asString());
                           poeCelula(grdCarta, r, 2, q.fieldByName(u"VALOR"_s).asString());
                           // The line's CODIGO is kept in its first cell and tells enviaCCe to
                           // update it. The cell must already exist, so this comes after
                           // poeCelula.
                           grdCarta->item(r, 0)->setData(Qt::UserRole, q.fieldByName(u"CODIGO"_s).value());
                       }
                   });
    // The spare row gets no CODIGO, which is how enviaCCe knows it as a new line.
    const int r = grdCarta->rowCount();
    grdCarta->insertRow(r);
    for (int c = 0; c < 3; ++c)
        poeCelula(grdCarta, r, c, QString());
}

// Checks the CT-e, stores the grid's lines, reads them back and then sends. With two stored lines
// and a filled spare row, it makes two AlteraCorrecao calls and one NovaCorrecao.
void ConsCTeRodoForm::enviaCCe()
{
    if (!m_cteDaCarta)
        return;
    // A CT-e that cannot receive the letter keeps no lines for it.
    m_logica.ConfereCCe(m_cteDaCarta);
    btnEnviarCCe->setEnabled(false);
    const auto fim = qScopeGuard([this] { btnEnviarCCe->setEnabled(true); });
    // The lines as keyed are stored first: a failed send keeps them for the next try.
    for (int r = 0; r < grdCarta->rowCount(); ++r) {
        const QString grupo = celula(grdCarta, r, 0), campo = celula(grdCarta, r, 1), valor = celula(grdCarta, r, 2);
        const int linha = grdCarta->item(r, 0) ? grdCarta->item(r, 0)->data(Qt::UserRole).toInt() : 0;
        // A stored line is updated even if its cells were emptied; a row without CODIGO is
        // inserted when at least one cell has text, so an untouched spare row is skipped.
        if (linha)
            m_logica.AlteraCorrecao(linha, grupo, campo, valor);
        else if (!grupo.isEmpty() || !campo.isEmpty() || !valor.isEmpty())
            m_logica.NovaCorrecao(m_cteDaCarta, grupo, campo, valor);
    }
    // Reading the lines back gives the new ones their CODIGO before the send. Without it, a retry
    // after a failed send would insert the same lines again.
    leCarta();
    const QString protocolo = m_logica.EnviarCCe(m_cteDaCarta);
    ui::dialogs().information(u"Carta de Correção enviada! Protocolo: "_s + protocolo);
}

void ConsCTeRodoForm::recuperar()
{
    // With no row selected, this only refreshes the list.
    if (const int c = codigoAtual())
        m_logica.Recuperar(c);
    filtra();
}

void ConsCTeRodoForm::imprimir()
{
    const int c = codigoAtual();
    if (!c)
        return;
    // The printing works from the stored XML, so a CT-e without one has nothing to print and the
    // action ends silently.
    const QVariantMap l = core::linha(m_dados.Conexao, u"select XML from CTE_MASTER where CODIGO = :C"_s, {{u"C"_s, c}});
    if (l.value(u"XML"_s).toString().trimmed().isEmpty())
        return;
    btnImprimir->setEnabled(false);
    const auto fim = qScopeGuard([this] { btnImprimir->setEnabled(true); });
    transport::ImprimeCTe(m_dm, l.value(u"XML"_s).toString());
}

void ConsCTeRodoForm::whats()
{
    const int c = codigoAtual();
    if (!c)
        return;
    const QString celular = ui::dialogs().inputBox(u"Digite o numero do whatsapp"_s, u"Número:"_s, QString());
    // A blank number ends the action before anything is handed to m_logica.
    if (celular.trimmed().isEmpty())
        return;
    m_logica.Whats(c, celular);
    ui::dialogs().information(u"Mensagem enviada para a fila do WhatsApp!"_s);
}

void ConsCTeRodoForm::email()
{
    const int c = codigoAtual();
    if (!c)
        return;
    core::TFrmEmail dialogo(m_dados);
    // The dialog's data is filled before the window opens on it; if this raises, no window
    // appears.
    m_logica.PreparaEmail(c, dialogo);
    coreui::EmailForm::executa(dialogo);
}

// Previews the report of the last filter applied, and does nothing when the list is empty. The
// engine and both queries are locals that live until showPreview returns, and the button is
// enabled again on either way out, with an error passed on to the caller.
void ConsCTeRodoForm::relatorio()
{
    if (grade->rowCount() == 0)
        return;
    btnRelatorio->setEnabled(false);
    try {
        report::Engine engine;
        db::Query lista(m_dados.Conexao), empresa(m_dados.Conexao);
        transport::PreparaRelatorioCTe(m_dados, m_filtro, engine, lista, empresa);
        engine.showPreview();
    } catch (...) {
        btnRelatorio->setEnabled(true);
        throw;
    }
    btnRelatorio->setEnabled(true);
}

ConsCTeRodoForm *ConsCTeRodoForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // The constructor below takes the module by reference, so a null pointer has to be stopped
    // here.
    if (!transport::dmCTe)
        throw base::Error(u"O módulo de CTe não foi iniciado."_s);
    // Set before the form is created, because the constructor looks up the user's rights under
    // this menu.
    dados.aMenu = u"MnCTE"_s;
    ConsCTeRodoForm *tela = telas.embute<ConsCTeRodoForm>(
        [&dados](QWidget *host) { return new ConsCTeRodoForm(dados, *transport::dmCTe, host); });
    dados.vForm = tela;
    return tela;
}

void ConsCTeRodoForm::registraComando(ui::TabelaComandos &tabela, core::TDados &dados)
{
    // The command keeps a reference to dados, which must therefore outlive the table.
    tabela.registra(u"MnCTE"_s, ui::Abertura::Embutida, u"MnCTE"_s, [&dados](ui::Telas &t) { executa(dados, t); });
}

} // namespace transportui
