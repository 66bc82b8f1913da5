// The manifest window: widgets over TCadMDFe; every edit reaches the logic at once, so that the
// buttons follow what "Gravar" and "Transmitir" allow.
#include "transport/ui/CadMDFeForm.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "platform/base/Currency.h"
#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/Query.h"
#include "platform/ui/Telas.h"
#include "registry/Transportadora.h"
#include "registry/ui/TransportadoraForm.h"
#include "transport/ui/DestinatarioForm.h"
#include "transport/ui/ImportarMDFeForm.h"
#include "transport/ui/GradeTransporte.h"
#include "transport/ui/VeiculosForm.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace transportui {

using namespace Qt::StringLiterals;
using transport::DocumentoMDFe;
using transport::SeguradoraMDFe;
using transport::TCadMDFe;

namespace {

// Shows one manifest held by TCadMDFe and writes the user's changes back to it. mostra copies the
// logic into the widgets and ends in applyState, which sets the totals and the enabled states; the
// handlers connected in ligaCampos carry changes the other way, and the grid ones then call mostra
// again. m_mostrando keeps the two directions apart: while it is true, signals raised by filling
// the widgets are not taken as edits. An editable field therefore needs its line in both mostra
// and ligaCampos.
base::Currency numero(const QString &texto)
{
    base::Currency c;
    base::Currency::tryParse(texto, c);
    return c;
}

// The data of the combo's current entry, or its text for an entry without data.
QVariant escolhido(const QComboBox *cb)
{
    return cb->currentData().isValid() ? cb->currentData() : QVariant(cb->currentText());
}

// Counterpart of escolhido: looks for the value among the items' data first and then among their
// texts, so it serves both the combos filled from tables and those with plain entries such as
// "NFE". A value found in neither gives -1, a blank combo.
void escolhe(QComboBox *cb, const QVariant &valor)
{
    int i = cb->findData(valor);
    if (i < 0)
        i = cb->findText(valor.toString());
    cb->setCurrentIndex(i);
}

} // namespace

// Puts the key name on the first line of the button and the caption on the second; the minimum
// height leaves room for both. The button belongs to `pai`, while `barra` only places it.
QPushButton *botaoDeTecla(const QString &tecla, const QString &texto, QWidget *pai, QHBoxLayout *barra)
{
    auto *b = new QPushButton(tecla + u"\r\n"_s + texto, pai);
    b->setMinimumHeight(44);
    barra->addWidget(b);
    return b;
}

TfrmCadMDFe::TfrmCadMDFe(core::TDados &dados, transport::TDmMDFe &dm, QWidget *parent)
    : ui::Form(parent), m_dados(dados), m_logica(dados, dm)
{
    setObjectName(u"frmCadMDFe"_s);
    setWindowTitle(u"Emissao de MDFe"_s);
    resize(1280, 720);
    auto *layout = new QVBoxLayout(this);

    pnlCabecalho = new QWidget(this);
    auto *cab = new QGridLayout(pnlCabecalho);
    const auto rotulo = [this](const QString &t) { return new QLabel(t, pnlCabecalho); };
    edtNumero = new QLineEdit(pnlCabecalho);
    edtNumero->setReadOnly(true);
    edtEmitente = new QLineEdit(pnlCabecalho);
    edtEmitente->setReadOnly(true);
    cbTransportadora = new QComboBox(pnlCabecalho);
    cbMotorista = new QComboBox(pnlCabecalho);
    cbOrigem = new QComboBox(pnlCabecalho);
    cbDestino = new QComboBox(pnlCabecalho);
    cbUFInicio = new QComboBox(pnlCabecalho);
    cbUFFim = new QComboBox(pnlCabecalho);
    // The blank first entry lets a state be left open, and carregaCidades reads a blank state as a
    // request for the cities of every state.
    for (QComboBox *cb : {cbUFInicio, cbUFFim}) {
        cb->addItem(QString());
        cb->addItems(TCadMDFe::UFs());
    }
    cbPlaca = new QComboBox(pnlCabecalho);
    cbDocOrigem = new QComboBox(pnlCabecalho);
    // These entries, and those of cbTipo below, have no data, so escolhido returns the words
    // themselves and they are what goes into TIPO_MDFE and TIPO. Changing a caption changes the
    // stored value.
    cbDocOrigem->addItems({u"NFE"_s, u"CTE"_s});
    cbTipo = new QComboBox(pnlCabecalho);
    cbTipo->addItems({u"NENHUM"_s, u"TAC"_s, u"CTC"_s, u"ETC"_s});
    chkCargaPropria = new QCheckBox(u"Carga Própria"_s, pnlCabecalho);
    edtCNPJResponsavel = new QLineEdit(pnlCabecalho);
    edtCNPJResponsavel->setMaxLength(20);
    for (QWidget *w : std::initializer_list<QWidget *>{edtNumero, edtEmitente, cbTransportadora, cbMotorista, cbOrigem,
                                                        cbDestino, cbUFInicio, cbUFFim, cbPlaca, cbDocOrigem, cbTipo,
                                                        edtCNPJResponsavel})
        w->setMinimumWidth(60);
    cab->addWidget(rotulo(u"Nº MDFe"_s), 0, 0);
    cab->addWidget(edtNumero, 0, 1);
    cab->addWidget(rotulo(u"Emitente"_s), 0, 2);
    cab->addWidget(edtEmitente, 0, 3);
    cab->addWidget(rotulo(u"Transportadora"_s), 0, 4);
    cab->addWidget(cbTransportadora, 0, 5, 1, 3);
    cab->addWidget(rotulo(u"Motorista"_s), 1, 0);
    cab->addWidget(cbMotorista, 1, 1);
    cab->addWidget(rotulo(u"Origem do Carregamento"_s), 1, 2);
    cab->addWidget(cbOrigem, 1, 3);
    cab->addWidget(cbUFInicio, 1, 4);
    cab->addWidget(rotulo(u"Responsável (CNPJ/CPF)"_s), 1, 5);
    cab->addWidget(edtCNPJResponsavel, 1, 6, 1, 2);
    cab->addWidget(rotulo(u"Destino Final do Carregamento"_s), 2, 0);
    cab->addWidget(cbDestino, 2, 1);
    cab->addWidget(cbUFFim, 2, 2);
    cab->addWidget(rotulo(u"Placa Principal"_s), 2, 3);
    cab->addWidget(cbPlaca, 2, 4);
    cab->addWidget(rotulo(u"Doc.Origem"_s), 2, 5);
    cab->addWidget(cbDocOrigem, 2, 6);
    cab->addWidget(rotulo(u"Tipo"_s), 3, 5);
    cab->addWidget(cbTipo, 3, 6);
    cab->addWidget(chkCargaPropria, 3, 7);
    layout->addWidget(pnlCabecalho);

    auto *meio = new QHBoxLayout;
    tabsCentro = new QTabWidget(this);
    auto *itens = new QWidget(tabsCentro);
    auto *li = new QVBoxLayout(itens);
    li->addWidget(new QLabel(u"     Clique nas teclas [CTRL + Delete] para excluir ITEM"_s, itens));
    // mostra and leDocumento address these columns by number, so their order is fixed: 0 number, 1
    // key, 2 recipient, 3 value, 4 weight. Column 2 holds a combo box in each row instead of text.
    grdItens = grade({u"Número"_s, u"Chave"_s, u"Destinatário"_s, u"Valor"_s, u"Peso"_s}, itens);
    grdItens->setToolTip(u"Dê Duplo Click para Alterar os Dados Produto"_s);
    grdItens->setColumnWidth(1, 330);
    grdItens->setColumnWidth(2, 200);
    li->addWidget(grdItens);
    // The titles of this tab and of "Averbação" are compared in applyState to keep both reachable
    // on a closed manifest, so a new title has to be changed there too.
    tabsCentro->addTab(itens, u"Itens"_s);
    memFisco = new QPlainTextEdit(tabsCentro);
    tabsCentro->addTab(memFisco, u"Informações do Fisco"_s);
    memContribuinte = new QPlainTextEdit(tabsCentro);
    tabsCentro->addTab(memContribuinte, u"Informações do Contribuinte"_s);
    grdSeguradora = grade({u"Responsável"_s, u"CNPJ/CPF"_s, u"Nome"_s, u"Apolice"_s}, tabsCentro);
    tabsCentro->addTab(grdSeguradora, u"Seguradora"_s);
    auto *averb = new QWidget(tabsCentro);
    auto *la = new QVBoxLayout(averb);
    // The label and the grid below it belong to the insurer on the current row of grdSeguradora;
    // mostra fills both.
    lblSeguradora = new QLabel(averb);
    la->addWidget(lblSeguradora);
    grdAverbacao = grade({u"Averbação"_s}, averb);
    la->addWidget(grdAverbacao);
    tabsCentro->addTab(averb, u"Averbação"_s);
    meio->addWidget(tabsCentro, 1);
    auto *percurso = new QTabWidget(this);
    grdPercurso = grade({u"UF"_s}, percurso);
    percurso->addTab(grdPercurso, u"Percurso"_s);
    percurso->setFixedWidth(150);
    meio->addWidget(percurso);
    layout->addLayout(meio, 1);

    auto *baixo = new QTabWidget(this);
    auto *totais = new QWidget(baixo);
    auto *lt = new QHBoxLayout(totais);
    edtQtdDocumento = new QLineEdit(totais);
    edtQtdCarga = new QLineEdit(totais);
    edtValorCarga = new QLineEdit(totais);
    for (QLineEdit *e : {edtQtdDocumento, edtQtdCarga, edtValorCarga})
        e->setReadOnly(true); // they follow the documents
    cbUnidade = new QComboBox(totais);
    // The position in this list is what UNIDADE_CARGA stores, as text, and TIPO_CARGA stores the
    // position in the TiposCarga list, as a number. Both lists must keep their order for stored
    // manifests to read the same.
    cbUnidade->addItems(TCadMDFe::UnidadesCarga());
    lt->addWidget(new QLabel(u"Qtd. Documento"_s, totais));
    lt->addWidget(edtQtdDocumento);
    lt->addWidget(new QLabel(u"Quantidade Carga"_s, totais));
    lt->addWidget(edtQtdCarga);
    lt->addWidget(new QLabel(u"Unidade Carga"_s, totais));
    lt->addWidget(cbUnidade);
    lt->addWidget(new QLabel(u"Valor da Carga"_s, totais));
    lt->addWidget(edtValorCarga);
    baixo->addTab(totais, u"Totais"_s);
    auto *produto = new QWidget(baixo);
    auto *lp = new QHBoxLayout(produto);
    cbTipoCarga = new QComboBox(produto);
    cbTipoCarga->addItems(TCadMDFe::TiposCarga());
    edtProduto = new QLineEdit(produto);
    edtProduto->setMaxLength(100);
    edtCodBarra = new QLineEdit(produto);
    edtCodBarra->setMaxLength(13);
    edtNCM = new QLineEdit(produto);
    edtNCM->setMaxLength(8);
    lp->addWidget(new QLabel(u"Tipo de Carga"_s, produto));
    lp->addWidget(cbTipoCarga);
    lp->addWidget(new QLabel(u"Produto"_s, produto));
    lp->addWidget(edtProduto, 1);
    lp->addWidget(new QLabel(u"Código de Barra"_s, produto));
    lp->addWidget(edtCodBarra);
    lp->addWidget(new QLabel(u"NCM"_s, produto));
    lp->addWidget(edtNCM);
    baixo->addTab(produto, u"Produto Predominante"_s);
    baixo->setFixedHeight(80);
    layout->addWidget(baixo);

    auto *botoes = new QHBoxLayout;
    const auto botao = [this, botoes](const QString &tecla, const QString &texto) {
        return botaoDeTecla(tecla, texto, this, botoes);
    };
    btnGravar = botao(u"F2"_s, u"Gravar"_s);
    btnTransmitir = botao(u"F3"_s, u"Transmitir"_s);
    btnImprimir = botao(u"F4"_s, u"Imprimir"_s);
    btnImportar = botao(u"F5"_s, u"Importar"_s);
    btnDestinatario = botao(u"F6"_s, u"Destinatário"_s);
    btnTransportador = botao(u"F7"_s, u"Transportador"_s);
    btnVeiculos = botao(u"F8"_s, u"Veículos"_s);
    btnSair = botao(u"F12"_s, u"Sair"_s);
    layout->addLayout(botoes);

    connect(btnGravar, &QPushButton::clicked, this, &TfrmCadMDFe::Gravar);
    connect(btnTransmitir, &QPushButton::clicked, this, &TfrmCadMDFe::Transmitir);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmCadMDFe::Imprimir);
    connect(btnDestinatario, &QPushButton::clicked, this, &TfrmCadMDFe::Destinatario);
    connect(btnTransportador, &QPushButton::clicked, this, &TfrmCadMDFe::Transportador);
    connect(btnVeiculos, &QPushButton::clicked, this, &TfrmCadMDFe::Veiculos);
    connect(btnSair, &QPushButton::clicked, this, &TfrmCadMDFe::Sair);
    connect(btnImportar, &QPushButton::clicked, this, &TfrmCadMDFe::Importar);
    const std::pair<int, QPushButton *> teclas[] = {{Qt::Key_F2, btnGravar},       {Qt::Key_F3, btnTransmitir},
                                                    {Qt::Key_F4, btnImprimir},     {Qt::Key_F5, btnImportar},
                                                    {Qt::Key_F6, btnDestinatario},
                                                    {Qt::Key_F7, btnTransportador}, {Qt::Key_F8, btnVeiculos},
                                                    {Qt::Key_F12, btnSair}};
    // The keys go through the button, so one that applyState or acao has disabled silences its key
    // as well. For instance, F5 does nothing once the manifest is no longer editable, because
    // btnImportar is off.
    for (const auto &[tecla, b] : teclas)
        bindKey(tecla, [b] {
            if (b->isEnabled())
                b->click();
        });
    bindKey(Qt::Key_Delete, Qt::ControlModifier, [this] { excluiItem(); });
    // The lists are filled before the handlers are connected, so filling them at this point cannot
    // reach the logic as edits.
    carregaListas();
    ligaCampos();
}

// Each query names the shown text N and the stored value C, which is how `enche` reads them. The
// combos end up with nothing selected, so a caller that has a manifest on screen must run mostra
// afterwards, as Transportador and Veiculos do.
void TfrmCadMDFe::carregaListas()
{
    const auto enche = [this](QComboBox *cb, const QString &sql, const QVariantMap &p = {}) {
        // Clearing and refilling would otherwise raise currentIndexChanged and write passing
        // selections into the logic.
        const QSignalBlocker b(cb);
        cb->clear();
        core::consulta(m_dados.Conexao, sql, p, [cb](db::Query &q) {
            for (; !q.eof(); q.next())
                cb->addItem(q.fieldByName(u"N"_s).asString(), q.fieldByName(u"C"_s).value());
        });
        cb->setCurrentIndex(-1);
    };
    enche(cbTransportadora, u"select CODIGO C, NOME N from TRANSPORTADORA order by NOME"_s);
    enche(cbPlaca, u"select PLACA C, PLACA N from VEICULOS_CAVALO order by PLACA"_s);
    carregaCidades(cbOrigem, {});
    carregaCidades(cbDestino, {});
}

// Lists the drivers of the carrier currently chosen in cbTransportadora, so the carrier has to be
// set first. No driver is selected afterwards; mostra picks the stored one. With no carrier the
// parameter is null and matches no driver.
void TfrmCadMDFe::carregaMotoristas()
{
    const QSignalBlocker b(cbMotorista);
    cbMotorista->clear();
    core::consulta(m_dados.Conexao,
                   u"select CODIGO, NOME from TRANSPORTADORA_MOTORISTA where FK_TRANSPORTADORA = :T order by NOME"_s,
                   {{u"T"_s, cbTransportadora->currentData()}}, [this](db::Query &q) {
                       for (; !q.eof(); q.next())
                           cbMotorista->addItem(q.fieldByName(u"NOME"_s).asString(), q.fieldByName(u"CODIGO"_s).value());
                   });
    cbMotorista->setCurrentIndex(-1);
}

// Refills a city list for one state, or for the whole table when `uf` is blank, and keeps the
// chosen city if it is still listed.
void TfrmCadMDFe::carregaCidades(QComboBox *cb, const QString &uf)
{
    const QSignalBlocker b(cb);
    // Has to be read before clear(), which drops the selection. With city 10 chosen, a new list
    // that contains 10 selects it again at the end; one that does not leaves the combo blank.
    const QVariant atual = cb->currentData();
    cb->clear();
    const bool todas = uf.trimmed().isEmpty();
    core::consulta(m_dados.Conexao,
                   todas ? u"select CODIGO, DESCRICAO, UF from CIDADE order by DESCRICAO"_s
                         : u"select CODIGO, DESCRICAO, UF from CIDADE where UF = :UF order by DESCRICAO"_s,
                   todas ? QVariantMap() : QVariantMap{{u"UF"_s, uf}}, [cb](db::Query &q) {
                       for (; !q.eof(); q.next())
                           cb->addItem(q.fieldByName(u"DESCRICAO"_s).asString() + u" - "_s + q.fieldByName(u"UF"_s).asString(),
                                       q.fieldByName(u"CODIGO"_s).value());
                   });
    cb->setCurrentIndex(cb->findData(atual));
}

// Connects each editable widget to its column in the logic. Signals that also fire when the
// program sets a value are guarded by m_mostrando; without that guard, mostra would write back
// into the logic while it is still reading from it.
void TfrmCadMDFe::ligaCampos()
{
    const auto campo = [this](QComboBox *cb, const QString &coluna) {
        connect(cb, &QComboBox::currentIndexChanged, this, [this, cb, coluna] {
            if (!m_mostrando)
                executaHandler([&] { m_logica.AlteraCampo(coluna, escolhido(cb)); });
        });
    };
    campo(cbMotorista, u"FK_MOTORISTA"_s);
    campo(cbOrigem, u"ID_ORIGEM"_s);
    campo(cbDestino, u"ID_DESTINO"_s);
    campo(cbUFInicio, u"UF_INICIO"_s);
    campo(cbUFFim, u"UF_FIM"_s);
    campo(cbPlaca, u"PLACA"_s);
    campo(cbDocOrigem, u"TIPO_MDFE"_s);
    campo(cbTipo, u"TIPO"_s);
    // The carrier is handled apart from the other combos because the driver list depends on it:
    // the new carrier goes to the logic and then its drivers are read.
    connect(cbTransportadora, &QComboBox::currentIndexChanged, this, [this] {
        if (m_mostrando)
            return;
        executaHandler([this] { m_logica.AlteraCampo(u"FK_TRANSPORTADOR"_s, cbTransportadora->currentData()); });
        carregaMotoristas();
    });
    // These two have no m_mostrando guard, as they only refill lists and change no column. They
    // also run while mostra sets the states, which is harmless because mostra selects the cities
    // later.
    connect(cbUFInicio, &QComboBox::currentTextChanged, this, [this](const QString &uf) { carregaCidades(cbOrigem, uf); });
    connect(cbUFFim, &QComboBox::currentTextChanged, this, [this](const QString &uf) { carregaCidades(cbDestino, uf); });
    connect(cbUnidade, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_mostrando)
            executaHandler([&] { m_logica.AlteraCampo(u"UNIDADE_CARGA"_s, QString::number(i)); });
    });
    connect(cbTipoCarga, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_mostrando)
            executaHandler([&] { m_logica.AlteraCampo(u"TIPO_CARGA"_s, i); });
    });
    connect(chkCargaPropria, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_mostrando)
            executaHandler([&] { m_logica.AlteraCampo(u"CARGA_PROPRIA"_s, on ? u"S"_s : u"N"_s); });
    });
    // textEdited comes from the user's typing and not from setText, so these fields need no
    // m_mostrando check.
    const auto texto = [this](QLineEdit *e, const QString &coluna) {
        connect(e, &QLineEdit::textEdited, this, [this, coluna](const QString &t) {
            executaHandler([&] { m_logica.AlteraCampo(coluna, t); });
        });
    };
    texto(edtProduto, u"PRODUTO_PREDOMINANTE"_s);
    texto(edtCodBarra, u"COD_BARRA"_s);
    texto(edtNCM, u"NCM"_s);
    texto(edtCNPJResponsavel, u"CNPJ_RESPONSAVEL"_s);
    // QPlainTextEdit has no signal limited to the user's typing: textChanged also fires for
    // setPlainText, so the flag must be checked.
    const auto memo = [this](QPlainTextEdit *e, const QString &coluna) {
        connect(e, &QPlainTextEdit::textChanged, this, [this, e, coluna] {
            if (!m_mostrando)
                executaHandler([&] { m_logica.AlteraCampo(coluna, e->toPlainText()); });
        });
    };
    memo(memFisco, u"INFADFISCO"_s);
    memo(memContribuinte, u"INFCPL"_s);
    // Writing cells from mostra raises itemChanged too. leDocumento itself calls mostra, so
    // without the flag the two would call each other without end.
    connect(grdItens, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
        if (!m_mostrando)
            leDocumento(i->row());
    });
    connect(grdSeguradora, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
        if (!m_mostrando)
            leSeguradora(i->row());
    });
    // Moving to another insurer refreshes the window so that the "Averbação" tab shows that
    // insurer's entries. mostra sets the current cell itself, and the flag stops that from
    // starting it again.
    connect(grdSeguradora, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_mostrando)
            mostra();
    });
    connect(grdAverbacao, &QTableWidget::itemChanged, this, [this] {
        if (!m_mostrando)
            leAverbacoes();
    });
    connect(grdPercurso, &QTableWidget::itemChanged, this, [this] {
        if (!m_mostrando)
            lePercurso();
    });
}

void TfrmCadMDFe::Novo()
{
    executaHandler([this] { m_logica.Novo(); });
    mostra();
}

void TfrmCadMDFe::Abre(int codigo)
{
    executaHandler([&] { m_logica.Abre(codigo); });
    mostra();
}

// The logic's manifest into the widgets, with one spare row at the end of each grid for the next entry.
void TfrmCadMDFe::mostra()
{
    // Must be set before the first widget is touched, since the handlers check it.
    m_mostrando = true;
    // The scope guard clears the flag on each way out, including an exception from a query; a flag
    // left on would make the window ignore later edits. applyState follows so that totals and
    // buttons match what was loaded.
    const auto fim = qScopeGuard([this] {
        m_mostrando = false;
        applyState();
    });
    const TCadMDFe &l = m_logica;
    edtNumero->setText(l.Campo(u"NUMERO_MDFE"_s).toString());
    edtEmitente->setText(core::fantasiaEmpresa(m_dados.Conexao, l.Campo(u"FK_EMPRESA"_s).toInt()));
    // The order matters from here to the cities: the carrier decides which drivers are listed, and
    // the states decide which cities are. The carrier's own handler is silent while m_mostrando is
    // set, so the drivers have to be loaded explicitly.
    escolhe(cbTransportadora, l.Campo(u"FK_TRANSPORTADOR"_s));
    carregaMotoristas();
    escolhe(cbMotorista, l.Campo(u"FK_MOTORISTA"_s));
    escolhe(cbUFInicio, l.Campo(u"UF_INICIO"_s));
    escolhe(cbUFFim, l.Campo(u"UF_FIM"_s));
    // Loaded explicitly because the state's handler runs only when its text changes. If the state
    // was already "SP" and carregaListas has just listed every city, this is what narrows the list
    // again.
    carregaCidades(cbOrigem, cbUFInicio->currentText());
    carregaCidades(cbDestino, cbUFFim->currentText());
    escolhe(cbOrigem, l.Campo(u"ID_ORIGEM"_s));
    escolhe(cbDestino, l.Campo(u"ID_DESTINO"_s));
    escolhe(cbPlaca, l.Campo(u"PLACA"_s));
    escolhe(cbDocOrigem, l.Campo(u"TIPO_MDFE"_s));
    escolhe(cbTipo, l.Campo(u"TIPO"_s));
    chkCargaPropria->setChecked(l.Campo(u"CARGA_PROPRIA"_s).toString() == u"S"_s);
    edtCNPJResponsavel->setText(l.Campo(u"CNPJ_RESPONSAVEL"_s).toString());
    memFisco->setPlainText(l.Campo(u"INFADFISCO"_s).toString());
    memContribuinte->setPlainText(l.Campo(u"INFCPL"_s).toString());
    // The column holds the list position as text; a blank or unreadable value converts to 0 and
    // shows the first unit.
    cbUnidade->setCurrentIndex(l.Campo(u"UNIDADE_CARGA"_s).toString().trimmed().toInt());
    cbTipoCarga->setCurrentIndex(l.Campo(u"TIPO_CARGA"_s).toInt());
    edtProduto->setText(l.Campo(u"PRODUTO_PREDOMINANTE"_s).toString());
    edtCodBarra->setText(l.Campo(u"COD_BARRA"_s).toString());
    edtNCM->setText(l.Campo(u"NCM"_s).toString());

    // The recipients are read once and then used for the combo of each row. The two lists run in
    // parallel: codigos[k] is the code of destinatarios[k].
    QStringList destinatarios;
    QList<int> codigos;
    core::consulta(m_dados.Conexao, u"select CODIGO, NOME from CTE_DESTINATARIO order by NOME"_s, {}, [&](db::Query &q) {
        for (; !q.eof(); q.next()) {
            codigos << q.fieldByName(u"CODIGO"_s).asInteger();
            destinatarios << q.fieldByName(u"NOME"_s).asString();
        }
    });
    grdItens->setRowCount(int(l.Documentos().size()) + 1);
    for (int i = 0; i <= l.Documentos().size(); ++i) {
        // With three documents, i runs from 0 to 3, and row 3 gets an empty DocumentoMDFe: the
        // spare row.
        const DocumentoMDFe d = i < l.Documentos().size() ? l.Documentos()[i] : DocumentoMDFe{};
        poeCelula(grdItens, i, 0, d.Numero ? QString::number(d.Numero) : QString());
        poeCelula(grdItens, i, 1, d.Chave);
        // A new combo is made for each row at each refresh, and setCellWidget hands it to the
        // grid, which owns it from then on. Entry 0, blank with code 0, stands for no recipient.
        auto *cb = new QComboBox(grdItens);
        cb->addItem(QString(), 0);
        for (int k = 0; k < codigos.size(); ++k)
            cb->addItem(destinatarios[k], codigos[k]);
        // A recipient no longer in the registry gives -1 from findData, which max raises to 0, so
        // the row shows the blank entry.
        cb->setCurrentIndex(std::max(0, cb->findData(d.Destinatario)));
        connect(cb, &QComboBox::currentIndexChanged, this, [this, i] {
            if (!m_mostrando)
                leDocumento(i);
        });
        grdItens->setCellWidget(i, 2, cb);
        // The spare row is left blank instead of showing a formatted zero, so it does not look
        // like a document.
        poeCelula(grdItens, i, 3, i < l.Documentos().size() ? base::formatFloat(u",0.00"_s, d.Valor) : QString());
        poeCelula(grdItens, i, 4, i < l.Documentos().size() ? d.Peso.toString() : QString());
    }
    grdPercurso->setRowCount(int(l.Percurso().size()) + 1);
    for (int i = 0; i <= l.Percurso().size(); ++i)
        poeCelula(grdPercurso, i, 0, l.Percurso().value(i));
    // Remembers the insurer in view before the grid is resized; with no current row, -1 becomes 0
    // and the first one is used.
    const int seguradora = std::max(0, grdSeguradora->currentRow());
    grdSeguradora->setRowCount(int(l.Seguradoras().size()) + 1);
    for (int i = 0; i <= l.Seguradoras().size(); ++i) {
        SeguradoraMDFe s;
        if (i < l.Seguradoras().size())
            s = l.Seguradoras()[i];
        else
            s.Responsavel.clear(); // the row for a new insurer starts blank
        poeCelula(grdSeguradora, i, 0, s.Responsavel);
        poeCelula(grdSeguradora, i, 1, s.CNPJ);
        poeCelula(grdSeguradora, i, 2, s.Nome);
        poeCelula(grdSeguradora, i, 3, s.Apolice);
    }
    // The clamp matters when the list has shrunk: if row 3 was current and one insurer is left,
    // the grid has two rows and the cursor goes to row 1, the spare one. The entries and the name
    // then come out empty, as they do whenever the spare row is current.
    grdSeguradora->setCurrentCell(std::min(seguradora, grdSeguradora->rowCount() - 1), 0);
    const QStringList averbacoes =
        seguradora < l.Seguradoras().size() ? l.Seguradoras()[seguradora].Averbacoes : QStringList();
    lblSeguradora->setText(seguradora < l.Seguradoras().size() ? l.Seguradoras()[seguradora].Nome : QString());
    grdAverbacao->setRowCount(int(averbacoes.size()) + 1);
    for (int i = 0; i <= averbacoes.size(); ++i)
        poeCelula(grdAverbacao, i, 0, averbacoes.value(i));
}

// Sets what depends on the logic's state: the read-only totals, the buttons and what may be
// edited. It leaves btnDestinatario, btnTransportador, btnVeiculos and btnSair alone, which is why
// the registry actions switch their own buttons back on.
void TfrmCadMDFe::applyState()
{
    const TCadMDFe &l = m_logica;
    edtQtdDocumento->setText(l.Campo(u"QTD_CTE"_s).toString());
    edtQtdCarga->setText(l.Campo(u"QTD_CARGA"_s).value<base::Currency>().toString());
    edtValorCarga->setText(base::formatFloat(u",0.00"_s, l.Campo(u"VALOR_CARGA"_s).value<base::Currency>()));
    btnGravar->setEnabled(l.GravarHabilitado());
    btnTransmitir->setEnabled(l.TransmitirHabilitado());
    btnImprimir->setEnabled(l.ImprimirHabilitado());
    const bool aberto = l.Editavel();
    pnlCabecalho->setEnabled(aberto);
    grdItens->setEnabled(aberto);
    // The items tab stays open for reading with its grid disabled, and "Averbação" stays open as
    // well; the other tabs cannot be opened when the manifest is not editable.
    for (int i = 0; i < tabsCentro->count(); ++i)
        if (tabsCentro->tabText(i) != u"Averbação"_s && tabsCentro->tabText(i) != u"Itens"_s)
            tabsCentro->setTabEnabled(i, aberto);
    cbUnidade->setEnabled(aberto);
    btnImportar->setEnabled(aberto);
}

// Rebuilds a whole document from its row. Past the last document the row is the spare one, and it
// becomes a document only once it has a key or a number. A value of 100 typed there first simply
// waits in its cell and is picked up when the number follows.
void TfrmCadMDFe::leDocumento(int linha)
{
    DocumentoMDFe d;
    d.Numero = celula(grdItens, linha, 0).toInt();
    d.Chave = celula(grdItens, linha, 1);
    if (auto *cb = qobject_cast<QComboBox *>(grdItens->cellWidget(linha, 2)))
        d.Destinatario = cb->currentData().toInt();
    d.Valor = numero(celula(grdItens, linha, 3));
    d.Peso = numero(celula(grdItens, linha, 4));
    if (linha < m_logica.Documentos().size())
        m_logica.AlteraDocumento(linha, d);
    else if (!d.Chave.isEmpty() || d.Numero != 0)
        m_logica.InsereDocumento(d);
    else
        return;
    // Shows the row as the logic now holds it and adds a new spare row after an insertion.
    mostra();
}

void TfrmCadMDFe::leSeguradora(int linha)
{
    SeguradoraMDFe s;
    // Only the exact word "Tomador" is kept; other text, and a blank cell, becomes "Emitente".
    s.Responsavel = celula(grdSeguradora, linha, 0) == u"Tomador"_s ? u"Tomador"_s : u"Emitente"_s;
    s.CNPJ = celula(grdSeguradora, linha, 1);
    s.Nome = celula(grdSeguradora, linha, 2);
    s.Apolice = celula(grdSeguradora, linha, 3);
    if (linha < m_logica.Seguradoras().size()) {
        // These two have no column in this grid, and AlteraSeguradora is given a whole record, so
        // they are copied from the current one; otherwise changing a name would pass them on
        // empty.
        s.ValorSegurado = m_logica.Seguradoras()[linha].ValorSegurado;
        s.Averbacoes = m_logica.Seguradoras()[linha].Averbacoes;
        m_logica.AlteraSeguradora(linha, s);
    } else if (!s.Nome.isEmpty() || !s.CNPJ.isEmpty()) {
        m_logica.InsereSeguradora(s);
    } else {
        return;
    }
    mostra();
}

// Replaces the entries of the insurer on the current row. On the spare row there is no insurer to
// hold them, so nothing is stored.
void TfrmCadMDFe::leAverbacoes()
{
    const int linha = grdSeguradora->currentRow();
    if (linha < 0 || linha >= m_logica.Seguradoras().size())
        return;
    SeguradoraMDFe s = m_logica.Seguradoras()[linha];
    s.Averbacoes.clear();
    // Blank cells are skipped, so clearing a cell removes its entry: "A", blank, "B" becomes "A",
    // "B".
    for (int i = 0; i < grdAverbacao->rowCount(); ++i)
        if (const QString a = celula(grdAverbacao, i, 0); !a.isEmpty())
            s.Averbacoes << a;
    m_logica.AlteraSeguradora(linha, s);
    mostra();
}

// Hands over the route as one list in row order. Blank cells, such as an unused spare row, are
// passed along too, unlike in leAverbacoes.
void TfrmCadMDFe::lePercurso()
{
    QStringList ufs;
    for (int i = 0; i < grdPercurso->rowCount(); ++i)
        ufs << celula(grdPercurso, i, 0);
    m_logica.DefinePercurso(ufs);
    mostra();
}

// Ctrl+Delete is not tied to a button, so the check that the manifest may be edited has to be made
// here. currentRow is -1 when no row is current.
void TfrmCadMDFe::excluiItem()
{
    if (!m_logica.Editavel() || grdItens->currentRow() < 0)
        return;
    m_logica.ExcluiDocumento(grdItens->currentRow());
    mostra();
}

// The button is off while the action runs, so neither a click nor its key can start it a second
// time. applyState then sets it as the logic allows, which may leave it off; buttons that
// applyState does not cover must be enabled again by the caller.
void TfrmCadMDFe::acao(QPushButton *botao, const std::function<void()> &f)
{
    botao->setEnabled(false);
    executaHandler(f);
    applyState();
}

void TfrmCadMDFe::Gravar()
{
    acao(btnGravar, [this] {
        const QString msg = m_logica.Gravar();
        // The number is refreshed before the message opens, so the user sees it in the window
        // behind the dialog.
        edtNumero->setText(m_logica.Campo(u"NUMERO_MDFE"_s).toString());
        ui::dialogs().information(msg);
    });
}

void TfrmCadMDFe::Transmitir()
{
    acao(btnTransmitir, [this] {
        // The guard refreshes the window even when Transmitir throws, since the manifest may have
        // changed before the failure. On the normal path it runs after the message has been
        // closed.
        const auto releitura = qScopeGuard([this] { mostra(); });
        const QString msg = m_logica.Transmitir();
        if (!msg.isEmpty())
            ui::dialogs().information(msg);
    });
}

void TfrmCadMDFe::Imprimir()
{
    acao(btnImprimir, [this] { m_logica.Imprimir(); });
}

// The import form works directly on m_logica, so the widgets know nothing of its result until
// mostra runs. btnImportar needs no manual switch because applyState covers it.
void TfrmCadMDFe::Importar()
{
    acao(btnImportar, [this] { ImportarMDFeForm::Executa(this, m_dados, m_logica); });
    mostra();
}

// mostra reads the recipients from the table itself, so a new one appears in the grid's combos
// without a call to carregaListas.
void TfrmCadMDFe::Destinatario()
{
    acao(btnDestinatario, [this] { DestinatarioForm::executa(m_dados); });
    btnDestinatario->setEnabled(true);
    mostra();
}

void TfrmCadMDFe::Transportador()
{
    acao(btnTransportador, [this] {
        registry::TfrmTransportadora::novaTransportadora(m_dados);
        registryui::CadTranspForm::executa(m_dados, this);
    });
    btnTransportador->setEnabled(true);
    // A carrier added in the form is missing from the combo until the lists are read again. That
    // clears the carrier, plate and city selections, so mostra must come after it to restore them
    // from the logic.
    carregaListas();
    mostra();
}

void TfrmCadMDFe::Veiculos()
{
    acao(btnVeiculos, [this] { VeiculosForm::executaNovo(m_dados); });
    btnVeiculos->setEnabled(true);
    // Reads the plates again so that a new vehicle can be chosen; as in Transportador, mostra then
    // restores the selections.
    carregaListas();
    mostra();
}

// The window closes, as rejected, only when the question is confirmed; otherwise it stays as it
// is.
void TfrmCadMDFe::Sair()
{
    if (ui::dialogs().question(u"Tem Certeza de que deseja sair da tela?"_s))
        reject();
}

} // namespace transportui
