// The road CT-e window: widgets over TCadCTe; every edit reaches the logic at once, so that the
// buttons follow what "Gravar" and "Transmitir" allow.
#include "transport/ui/CadCTeForm.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "platform/base/Currency.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "registry/Transportadora.h"
#include "registry/ui/TransportadoraForm.h"
#include "transport/CadMDFe.h"
#include "transport/ui/DestinatarioForm.h"
#include "transport/ui/GradeTransporte.h"
#include "transport/ui/RemetenteForm.h"
#include "transport/ui/ImportarCTeForm.h"
#include "transport/ui/VeiculosForm.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace transportui {

using namespace Qt::StringLiterals;
using transport::LinhaCTe;
using transport::SeguradoraCTe;
using transport::TCadCTe;

namespace {

// The two texts serve as combo items and as stored values: leSeguradora stores the chosen text as
// Responsavel and mostra finds it again by that text. Change the wording and rows stored with the
// old one no longer match, and mostra shows them as the first item.
const QString kEmitente = u"Emitente do CT-e"_s;
const QString kTomador = u"Tomador de Serviço"_s;

// A value typed the Brazilian way ("1.234,56"); blank is 0. Anything else is refused by name.
base::Currency valor(const QString &texto, const QString &campo)
{
    base::Currency c;
    if (texto.trimmed().isEmpty())
        return c;
    // The text is quoted trimmed beside the caller's name for the field, so 'abc' typed as the
    // rate is refused naming Alíquota. As this throws, the caller never gets to store anything.
    if (!base::Currency::tryParse(texto.trimmed(), c))
        throw base::Error(u"'%1' não é um valor válido para %2."_s.arg(texto.trimmed(), campo));
    return c;
}

// A null field converts to a default Currency, so a column with nothing in it still shows a
// formatted amount and not an empty box.
QString dinheiro(const QVariant &v)
{
    return base::formatFloat(u",0.00"_s, v.value<base::Currency>());
}

// Selects the item whose data equals the value and, failing that, the one whose text does; a null
// or a value in neither selects nothing (-1). The change signal still fires from here, so mostra
// calls it with m_mostrando set. The value must have the type of the items' data: "1" as text for
// cbTomador, 1 as a number for cbTipo.
void escolhe(QComboBox *cb, const QVariant &valor)
{
    int i = valor.isNull() ? -1 : cb->findData(valor);
    if (i < 0 && !valor.isNull())
        i = cb->findText(valor.toString());
    cb->setCurrentIndex(i);
}

} // namespace

// Builds the widgets, fills the lists and only then connects the fields. A combo selects its first
// item as soon as one is added, so with the handlers connected earlier the addItem calls below
// would write choices nobody made into the logic. The fields show a document only after Novo or
// Abre.
TfrmCadCTe::TfrmCadCTe(core::TDados &dados, transport::TdmCTe &dm, QWidget *parent)
    : ui::Form(parent), m_dados(dados), m_logica(dados, dm)
{
    setObjectName(u"frmCadCTe"_s);
    setWindowTitle(u"Emissao de CTe"_s);
    resize(1280, 720);
    auto *layout = new QVBoxLayout(this);

    pnlCabecalho = new QWidget(this);
    auto *cab = new QGridLayout(pnlCabecalho);
    const auto rotulo = [this](const QString &t) { return new QLabel(t, pnlCabecalho); };
    const auto caixa = [this](bool soLeitura = false) {
        auto *e = new QLineEdit(pnlCabecalho);
        e->setReadOnly(soLeitura);
        return e;
    };
    const auto lista = [this] { return new QComboBox(pnlCabecalho); };
    edtNumero = caixa(true);
    edtEmitente = caixa(true);
    cbCFOP = lista();
    edtDescricaoCFOP = caixa(true);
    edtTransportador = caixa();
    cbTransportador = lista();
    edtData = caixa(true);
    edtDataEntrega = caixa();
    edtDataEntrega->setInputMask(u"99/99/9999;_"_s);
    cbPlaca = lista();
    edtDestinatario = caixa();
    cbDestinatario = lista();
    cbTomador = lista();
    // The data are texts here and numbers in cbTipo below; mostra converts each field to match
    // before it searches.
    cbTomador->addItem(u"REMETENTE"_s, u"0"_s);
    cbTomador->addItem(u"DESTINATÁRIO"_s, u"1"_s);
    edtRemetente = caixa();
    cbRemetente = lista();
    cbTipo = lista();
    cbTipo->addItem(u"NORMAL"_s, 0);
    cbTipo->addItem(u"COMPLEMENTAR"_s, 1);
    chkDocumento = new QCheckBox(u"Informar Documentos Avulso"_s, pnlCabecalho);
    cbOrigem = lista();
    cbUFIni = lista();
    cbDestino = lista();
    cbUFFim = lista();
    // These items carry no data, only their text, so ligaCampos stores them through currentText
    // and mostra looks them up with findText.
    for (QComboBox *cb : {cbUFIni, cbUFFim})
        cb->addItems(transport::TCadMDFe::UFs());
    for (QLineEdit *e : {edtTransportador, edtDestinatario, edtRemetente})
        e->setMaximumWidth(70);
    cab->addWidget(rotulo(u"Nº CTe"_s), 0, 0);
    cab->addWidget(edtNumero, 0, 1);
    cab->addWidget(rotulo(u"Emitente"_s), 0, 2);
    cab->addWidget(edtEmitente, 0, 3, 1, 2);
    cab->addWidget(rotulo(u"Natureza de Operação / CFOP"_s), 0, 5);
    cab->addWidget(cbCFOP, 0, 6);
    cab->addWidget(edtDescricaoCFOP, 0, 7, 1, 3);
    cab->addWidget(rotulo(u"Transportador"_s), 1, 0);
    cab->addWidget(edtTransportador, 1, 1);
    cab->addWidget(cbTransportador, 1, 2, 1, 3);
    cab->addWidget(rotulo(u"Data de Emissão"_s), 1, 5);
    cab->addWidget(edtData, 1, 6);
    cab->addWidget(rotulo(u"Data de Entrega"_s), 1, 7);
    cab->addWidget(edtDataEntrega, 1, 8);
    cab->addWidget(rotulo(u"Placa Principal"_s), 2, 0);
    cab->addWidget(cbPlaca, 2, 1);
    cab->addWidget(rotulo(u"Destinatário"_s), 2, 2);
    cab->addWidget(edtDestinatario, 2, 3);
    cab->addWidget(cbDestinatario, 2, 4, 1, 2);
    cab->addWidget(rotulo(u"Tomador Serviço"_s), 2, 6);
    cab->addWidget(cbTomador, 2, 7);
    cab->addWidget(rotulo(u"Remetente"_s), 3, 0);
    cab->addWidget(edtRemetente, 3, 1);
    cab->addWidget(cbRemetente, 3, 2, 1, 3);
    cab->addWidget(rotulo(u"Tipo"_s), 3, 5);
    cab->addWidget(cbTipo, 3, 6);
    cab->addWidget(chkDocumento, 3, 7, 1, 2);
    cab->addWidget(rotulo(u"Origem do Carregamento"_s), 4, 0);
    cab->addWidget(cbOrigem, 4, 1, 1, 3);
    cab->addWidget(cbUFIni, 4, 4);
    cab->addWidget(rotulo(u"Destino Final do Carregamento"_s), 4, 5);
    cab->addWidget(cbDestino, 4, 6, 1, 2);
    cab->addWidget(cbUFFim, 4, 8);
    layout->addWidget(pnlCabecalho);

    auto *meio = new QHBoxLayout;
    tabsCentro = new QTabWidget(this);
    auto *itens = new QWidget(tabsCentro);
    auto *li = new QVBoxLayout(itens);
    li->addWidget(new QLabel(u"Clique nas teclas [CTRL + Delete] para excluir ITEM"_s, itens));
    // mostra and leLinha address these columns by number, so a column moved or added here has to
    // be moved in both. Total is the exception on the way back: it is shown in column 5 but
    // leLinha doesn't read it.
    grdItens = grade({u"Documento"_s, u"Descrição"_s, u"Chave Documento"_s, u"Preço"_s, u"Qtd."_s, u"Total"_s}, itens);
    grdItens->setColumnWidth(1, 260);
    grdItens->setColumnWidth(2, 330);
    li->addWidget(grdItens);
    tabsCentro->addTab(itens, u"Itens"_s);
    memFisco = new QPlainTextEdit(tabsCentro);
    tabsCentro->addTab(memFisco, u"Informações do Fisco"_s);
    memContribuinte = new QPlainTextEdit(tabsCentro);
    tabsCentro->addTab(memContribuinte, u"Informações do Contribuinte"_s);
    // Columns go by number in mostra and leSeguradora. Column 0 holds a combo box as cell widget
    // instead of an ordinary cell, so its changes don't come through itemChanged and are connected
    // row by row in mostra.
    grdSeguradora = grade({u"Responsável"_s, u"Nome"_s, u"Valor"_s, u"Apolice"_s, u"Averbação"_s}, tabsCentro);
    grdSeguradora->setColumnWidth(0, 170);
    grdSeguradora->setColumnWidth(1, 260);
    tabsCentro->addTab(grdSeguradora, u"Seguradora"_s);
    auto *referenciada = new QWidget(tabsCentro);
    auto *lr = new QFormLayout(referenciada);
    edtChaveReferenciada = new QLineEdit(referenciada);
    edtChaveReferenciada->setMaxLength(44);
    lr->addRow(u"Chave Referenciada"_s, edtChaveReferenciada);
    tabsCentro->addTab(referenciada, u"Chave Referenciada"_s);
    meio->addWidget(tabsCentro, 1);
    grdReboques = grade({u"Reboques"_s}, this);
    grdReboques->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdReboques->setFixedWidth(130);
    meio->addWidget(grdReboques);
    layout->addLayout(meio, 1);

    tabsTotais = new QTabWidget(this);
    auto *totais = new QWidget(tabsTotais);
    auto *lt = new QGridLayout(totais);
    const auto numero = [totais] {
        auto *e = new QLineEdit(totais);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    edtQtd = numero();
    cbUnidade = new QComboBox(totais);
    cbUnidade->addItems(TCadCTe::Unidades());
    edtValorCarga = numero();
    edtBase = numero();
    edtAliquota = numero();
    edtValorServico = numero();
    edtRecebido = numero();
    edtValorICMS = numero();
    edtOutros = numero();
    edtCST = new QLineEdit(totais);
    edtCST->setMaxLength(3);
    const std::pair<const char *, QWidget *> campos[] = {
        {"Quantidade", edtQtd},           {"Unidade", cbUnidade},        {"Valor da Carga", edtValorCarga},
        {"Base Calculo", edtBase},        {"Alíquota", edtAliquota},     {"Valor do Serviço", edtValorServico},
        {"Valor Recebido", edtRecebido}, {"Valor ICMS", edtValorICMS},  {"Outros Tributos", edtOutros},
        {"CST", edtCST}};
    int coluna = 0;
    for (const auto &[texto, w] : campos) {
        lt->addWidget(new QLabel(QString::fromUtf8(texto), totais), 0, coluna);
        // The counter moves on only here, after label and box have both used it, which keeps each
        // label in row 0 right above its box in row 1.
        lt->addWidget(w, 1, coluna++);
    }
    tabsTotais->addTab(totais, u"Totais / Impostos"_s);
    tabsTotais->setFixedHeight(90);
    layout->addWidget(tabsTotais);

    auto *barra = new QHBoxLayout;
    const auto botao = [this, barra](const char *tecla, const char *texto) {
        auto *b = new QPushButton(ui::buttonCaption(QLatin1String(tecla), QString::fromUtf8(texto)), this);
        b->setMinimumHeight(40);
        barra->addWidget(b);
        return b;
    };
    btnTransmitir = botao("F3", "Transmitir");
    btnImportar = botao("F5", "Importar");
    btnSair = botao("F12", "Sair");
    btnGravar = botao("F2", "Gravar");
    btnImprimir = botao("F4", "Imprimir");
    btnDestinatario = botao("F6", "Destinat.");
    btnVeiculos = botao("F8", "Veículos");
    btnTransportador = botao("F7", "Transp.");
    btnRemetente = botao("F9", "Remet.");
    btnDestinatario->setVisible(m_dados.vLiberaPessoa);
    layout->addLayout(barra);

    const std::pair<QPushButton *, void (TfrmCadCTe::*)()> acoes[] = {
        {btnGravar, &TfrmCadCTe::Gravar},           {btnTransmitir, &TfrmCadCTe::Transmitir},
        {btnImprimir, &TfrmCadCTe::Imprimir},       {btnDestinatario, &TfrmCadCTe::Destinatario},
        {btnTransportador, &TfrmCadCTe::Transportador}, {btnVeiculos, &TfrmCadCTe::Veiculos},
        {btnRemetente, &TfrmCadCTe::Remetente},     {btnSair, &TfrmCadCTe::Sair},
        {btnImportar, &TfrmCadCTe::Importar}};
    // The member pointer is copied into the lambda because the table is local to the constructor,
    // while the connection lives as long as the window. The same goes for the keys below.
    for (const auto &[b, f] : acoes)
        connect(b, &QPushButton::clicked, this, [this, f] { (this->*f)(); });
    // A key runs its action whatever the button's state; the action checks for itself.
    const std::pair<int, void (TfrmCadCTe::*)()> teclas[] = {
        {Qt::Key_F2, &TfrmCadCTe::Gravar},        {Qt::Key_F3, &TfrmCadCTe::Transmitir},
        {Qt::Key_F4, &TfrmCadCTe::Imprimir},      {Qt::Key_F7, &TfrmCadCTe::Transportador},
        {Qt::Key_F8, &TfrmCadCTe::Veiculos},      {Qt::Key_F9, &TfrmCadCTe::Remetente}};
    for (const auto &[tecla, f] : teclas)
        bindKey(tecla, [this, f] { (this->*f)(); });
    // The key leaves at once; the button asks first. What was not stored is dropped either way.
    bindKey(Qt::Key_F12, [this] { reject(); });
    // The recipients registry is open only where the company lets people be registered here.
    bindKey(Qt::Key_F6, [this] {
        if (btnDestinatario->isVisible())
            Destinatario();
    });
    // The import writes into the document, so its key acts only while the CT-e is open.
    bindKey(Qt::Key_F5, [this] {
        if (m_logica.Editavel())
            Importar();
    });
    // The button actions get their executaHandler inside acao; this one has no button, so it is
    // wrapped here.
    bindKey(Qt::Key_Delete, Qt::ControlModifier, [this] { executaHandler([this] { excluiItem(); }); });
    carregaListas();
    ligaCampos();
}

// Refills every list that comes from a table, keeping each selection by its code. It runs once at
// construction and again after a registry or the import may have changed the tables. It doesn't
// touch the logic, so those later callers follow it with mostra to bring the widgets back in line
// with the document.
void TfrmCadCTe::carregaListas()
{
    const auto enche = [this](QComboBox *cb, const QString &sql) {
        // Without the blocker, clear() and the first addItem would each signal a change of
        // selection, and the handlers would store it in the CT-e as if the user had made it.
        const QSignalBlocker b(cb);
        // The code is remembered, not the position, since a new row can shift the others in the
        // ordering. When the code is gone from the table, findData gives -1 and nothing stays
        // selected.
        const QVariant atual = cb->currentData();
        cb->clear();
        core::consulta(m_dados.Conexao, sql, {}, [cb](db::Query &q) {
            for (; !q.eof(); q.next())
                cb->addItem(q.fieldByName(u"N"_s).asString(), q.fieldByName(u"C"_s).value());
        });
        cb->setCurrentIndex(atual.isValid() ? cb->findData(atual) : -1);
    };
    // Only active codes of TIPO 'S' are offered. A CT-e that holds another code shows an empty
    // selection, but mostra doesn't write that back, so the stored code remains until the user
    // picks one.
    enche(cbCFOP, u"select CODIGO C, CODIGO N from CFOP where ATIVO = 'S' and TIPO = 'S' order by CODIGO"_s);
    enche(cbTransportador, u"select CODIGO C, NOME N from TRANSPORTADORA order by NOME"_s);
    enche(cbPlaca, u"select PLACA C, PLACA N from VEICULOS_CAVALO order by PLACA"_s);
    enche(cbDestinatario, u"select CODIGO C, NOME N from CTE_DESTINATARIO order by NOME"_s);
    enche(cbRemetente, u"select CODIGO C, NOME N from CTE_REMETENTE order by NOME"_s);
    // The coalesce is needed because joining a null UF would make the whole name null; such a city
    // shows as its name followed by " - ".
    for (QComboBox *cb : {cbOrigem, cbDestino})
        enche(cb, u"select CODIGO C, trim(DESCRICAO) || ' - ' || coalesce(UF, '') N from CIDADE order by DESCRICAO"_s);
}

// Connects each widget to its column in the logic. Signals that also fire when a program sets the
// value check m_mostrando, or mostra would write back what it has just read. The handlers without
// that check only refresh other widgets, or hang on textEdited, which only the user's typing
// raises.
void TfrmCadCTe::ligaCampos()
{
    const auto campo = [this](QComboBox *cb, const QString &coluna) {
        connect(cb, &QComboBox::currentIndexChanged, this, [this, cb, coluna] {
            // An empty selection has no data, so AlteraCampo then receives an invalid QVariant.
            if (!m_mostrando)
                executaHandler([&] { m_logica.AlteraCampo(coluna, cb->currentData()); });
        });
    };
    campo(cbCFOP, u"CFOP"_s);
    campo(cbPlaca, u"FK_VEICULO"_s);
    campo(cbTomador, u"TOMADOR"_s);
    campo(cbTipo, u"FINALIDADE"_s);
    campo(cbOrigem, u"CODMUNINI"_s);
    campo(cbDestino, u"CODMUNFIM"_s);
    for (const auto &[cb, coluna] : {std::pair{cbUFIni, u"UFINI"_s}, std::pair{cbUFFim, u"UFFIM"_s}})
        connect(cb, &QComboBox::currentIndexChanged, this, [this, cb, coluna] {
            if (!m_mostrando)
                executaHandler([&] { m_logica.AlteraCampo(coluna, cb->currentText()); });
        });
    // A second connection on the same combo, made after the one that stores the code and with no
    // m_mostrando check, so that opening a CT-e fills the description as well. With nothing
    // selected the code asked for is 0, and an empty result leaves the box blank.
    connect(cbCFOP, &QComboBox::currentIndexChanged, this, [this] {
        edtDescricaoCFOP->setText(core::linha(m_dados.Conexao, u"select DESCRICAO from CFOP where CODIGO = :C"_s,
                                              {{u"C"_s, cbCFOP->currentData().toInt()}})
                                      .value(u"DESCRICAO"_s)
                                      .toString());
        // setText leaves the cursor at the end, which would scroll a long description to its last
        // words.
        edtDescricaoCFOP->setCursorPosition(0);
    });
    connect(cbPlaca, &QComboBox::currentIndexChanged, this, [this] { mostraReboques(); });
    // A registry chosen by its code box or by its name list: both show the same row.
    const auto codigoENome = [this, &campo](QLineEdit *e, QComboBox *cb, const QString &coluna) {
        // The combo is the only way to the logic: a typed code merely moves the combo, whose
        // signal then stores the new code and rewrites the code box. Typing 7 selects the item
        // whose data is 7, and that change calls AlteraCampo once.
        campo(cb, coluna);
        connect(cb, &QComboBox::currentIndexChanged, this,
                [e, cb] { e->setText(cb->currentIndex() < 0 ? QString() : cb->currentData().toString()); });
        connect(e, &QLineEdit::editingFinished, this, [this, e, cb] {
            if (m_mostrando)
                return;
            const QString t = e->text().trimmed();
            // Text that is no number becomes 0 in toInt, so "abc" is looked up as code 0. A blank
            // box skips the search and clears the selection.
            const int i = t.isEmpty() ? -1 : cb->findData(t.toInt());
            if (!t.isEmpty() && i < 0) {
                ui::dialogs().information(u"Código %1 não encontrado!"_s.arg(t));
                // The combo was not moved, so the logic still has the earlier code; the box goes
                // back to it to agree with the list.
                e->setText(cb->currentIndex() < 0 ? QString() : cb->currentData().toString());
                return;
            }
            cb->setCurrentIndex(i);
        });
    };
    codigoENome(edtTransportador, cbTransportador, u"FKTRANSPORTADOR"_s);
    codigoENome(edtDestinatario, cbDestinatario, u"FK_DESTINATARIO"_s);
    codigoENome(edtRemetente, cbRemetente, u"FK_REMETENTE"_s);
    connect(chkDocumento, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_mostrando)
            executaHandler([&] { m_logica.AlteraCampo(u"DOCUMENTO"_s, on ? u"S"_s : u"N"_s); });
    });
    // METRAGEM keeps the position in the list as text, so the third unit is stored as "2". The
    // order of TCadCTe::Unidades is therefore part of the stored data: reordering it would change
    // the unit of CT-es already saved.
    connect(cbUnidade, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_mostrando)
            executaHandler([&] { m_logica.AlteraCampo(u"METRAGEM"_s, QString::number(i)); });
    });
    connect(edtDataEntrega, &QLineEdit::editingFinished, this, [this] {
        if (m_mostrando)
            return;
        executaHandler([this] {
            const QString t = edtDataEntrega->text();
            // The input mask leaves its slashes in text() even with no digits typed, so isEmpty on
            // the raw text would never be true.
            const bool vazio = QString(t).remove(u'/').remove(u'_').trimmed().isEmpty();
            const QDate d = QDate::fromString(t, u"dd/MM/yyyy"_s);
            // The mask accepts eight digits in any combination: 31/02/2024 fits it and yet is no
            // date. The stored date is put back before the throw because this handler, unlike the
            // money boxes, doesn't call mostra.
            if (!vazio && !d.isValid()) {
                const QDate atual = m_logica.Campo(u"DATA_ENTREGA"_s).toDate();
                edtDataEntrega->setText(atual.isValid() ? atual.toString(u"dd/MM/yyyy"_s) : QString());
                throw base::Error(u"'%1' não é uma data válida."_s.arg(t));
            }
            m_logica.AlteraCampo(u"DATA_ENTREGA"_s, vazio ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(d));
        });
    });
    // Money and quantity boxes: a value that is no number is refused and the stored one shown again.
    const auto decimal = [this](QLineEdit *e, const QString &coluna, const QString &nome, bool icms) {
        connect(e, &QLineEdit::editingFinished, this, [this, e, coluna, nome, icms] {
            if (m_mostrando)
                return;
            executaHandler([&] {
                // Runs on success and on refusal alike. When valor throws, AlteraCampo was not
                // reached, and mostra puts the stored amount back in the box; when it succeeds,
                // mostra shows the amount formatted along with whatever CalcularICMS changed.
                const auto volta = qScopeGuard([this] { mostra(); });
                m_logica.AlteraCampo(coluna, QVariant::fromValue(valor(e->text(), nome)));
                // Set for the base and the rate only; the CST box below recalculates too. Valor
                // ICMS passes false, so a tax amount typed by hand is stored without being
                // recalculated at once.
                if (icms)
                    m_logica.CalcularICMS();
            });
        });
    };
    decimal(edtQtd, u"QTD"_s, u"Quantidade"_s, false);
    decimal(edtValorCarga, u"VALOR_CARGA"_s, u"Valor da Carga"_s, false);
    decimal(edtBase, u"BASE_ICMS"_s, u"Base Calculo"_s, true);
    decimal(edtAliquota, u"ALIQUOTA_ICMS"_s, u"Alíquota"_s, true);
    decimal(edtValorServico, u"VALOR_SERVICO"_s, u"Valor do Serviço"_s, false);
    decimal(edtRecebido, u"RECEBIDO"_s, u"Valor Recebido"_s, false);
    decimal(edtValorICMS, u"VALOR_ICMS"_s, u"Valor ICMS"_s, false);
    decimal(edtOutros, u"OUTROS_TRIBUTOS"_s, u"Outros Tributos"_s, false);
    // setText doesn't raise textEdited, so this doesn't call itself again.
    connect(edtCST, &QLineEdit::textEdited, this, [this](const QString &t) { edtCST->setText(t.toUpper()); });
    connect(edtCST, &QLineEdit::editingFinished, this, [this] {
        if (m_mostrando)
            return;
        executaHandler([this] {
            const auto volta = qScopeGuard([this] { mostra(); });
            m_logica.AlteraCampo(u"CST_ICMS"_s, edtCST->text());
            m_logica.CalcularICMS();
        });
    });
    // Only the user's typing raises textEdited, so no m_mostrando check is needed here. mostra
    // isn't called either, as it would rewrite the box while the key is being typed.
    connect(edtChaveReferenciada, &QLineEdit::textEdited, this, [this](const QString &t) {
        executaHandler([&] { m_logica.AlteraCampo(u"CHAVE_REFERENCIADA"_s, t.trimmed()); });
    });
    const auto memo = [this](QPlainTextEdit *e, const QString &coluna) {
        // textChanged also fires for the setPlainText in mostra, hence the check. The handler
        // stores at each keystroke and leaves the widget alone, since setting the text again would
        // send the cursor back to the start.
        connect(e, &QPlainTextEdit::textChanged, this, [this, e, coluna] {
            if (!m_mostrando)
                executaHandler([&] { m_logica.AlteraCampo(coluna, e->toPlainText()); });
        });
    };
    memo(memFisco, u"OBS_FISCO"_s);
    memo(memContribuinte, u"OBS_CONTRIBUINTE"_s);
    connect(grdItens, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
        if (!m_mostrando)
            executaHandler([this, i] { leLinha(i->row()); });
    });
    // Enter in the lines moves to the next column, from the last to the next line's first.
    connect(grdItens, &QTableWidget::activated, this, [this](const QModelIndex &i) {
        // With six columns, Enter on column 5 goes to column 0 of the next row. On the last row
        // the row number is held at rowCount - 1, so the cursor returns to the start of that same
        // row.
        const bool ultima = i.column() + 1 >= grdItens->columnCount();
        grdItens->setCurrentCell(ultima ? std::min(i.row() + 1, grdItens->rowCount() - 1) : i.row(),
                                 ultima ? 0 : i.column() + 1);
    });
    connect(grdSeguradora, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
        if (!m_mostrando)
            executaHandler([this, i] { leSeguradora(i->row()); });
    });
}

// Novo and Abre load the logic first and then draw everything from it. If the logic throws, mostra
// is not reached and the window keeps what it showed.
void TfrmCadCTe::Novo()
{
    m_logica.Novo();
    mostra();
}

void TfrmCadCTe::Abre(int codigo)
{
    m_logica.Abre(codigo);
    mostra();
}

// The logic's CT-e into the widgets, with one spare row at the end of the grids for the next entry.
void TfrmCadCTe::mostra()
{
    m_mostrando = true;
    // The flag must come down even if a query in here throws, or every later edit would be ignored
    // as if it were still drawing. applyState follows because what the buttons allow depends on
    // the document just shown.
    const auto fim = qScopeGuard([this] {
        m_mostrando = false;
        applyState();
    });
    const TCadCTe &l = m_logica;
    edtNumero->setText(l.Campo(u"NUMERO"_s).toString());
    edtEmitente->setText(core::fantasiaEmpresa(m_dados.Conexao, l.Campo(u"FKEMPRESA"_s).toInt()));
    escolhe(cbCFOP, l.Campo(u"CFOP"_s));
    escolhe(cbTransportador, l.Campo(u"FKTRANSPORTADOR"_s));
    edtData->setText(l.Campo(u"DATA"_s).toDate().toString(u"dd/MM/yyyy"_s));
    edtDataEntrega->setText(l.Campo(u"DATA_ENTREGA"_s).toDate().toString(u"dd/MM/yyyy"_s));
    escolhe(cbPlaca, l.Campo(u"FK_VEICULO"_s));
    escolhe(cbDestinatario, l.Campo(u"FK_DESTINATARIO"_s));
    escolhe(cbTomador, l.Campo(u"TOMADOR"_s).toString().trimmed());
    escolhe(cbRemetente, l.Campo(u"FK_REMETENTE"_s));
    // A null FINALIDADE becomes 0 and shows as NORMAL. A blank METRAGEM below selects the first
    // unit in the same way.
    escolhe(cbTipo, l.Campo(u"FINALIDADE"_s).toInt());
    chkDocumento->setChecked(l.Campo(u"DOCUMENTO"_s).toString() == u"S"_s);
    escolhe(cbOrigem, l.Campo(u"CODMUNINI"_s));
    cbUFIni->setCurrentIndex(cbUFIni->findText(l.Campo(u"UFINI"_s).toString()));
    escolhe(cbDestino, l.Campo(u"CODMUNFIM"_s));
    cbUFFim->setCurrentIndex(cbUFFim->findText(l.Campo(u"UFFIM"_s).toString()));
    memFisco->setPlainText(l.Campo(u"OBS_FISCO"_s).toString());
    memContribuinte->setPlainText(l.Campo(u"OBS_CONTRIBUINTE"_s).toString());
    edtChaveReferenciada->setText(l.Campo(u"CHAVE_REFERENCIADA"_s).toString());
    edtQtd->setText(base::formatFloat(u",0.000"_s, l.Campo(u"QTD"_s).value<base::Currency>()));
    cbUnidade->setCurrentIndex(l.Campo(u"METRAGEM"_s).toString().trimmed().toInt());
    edtValorCarga->setText(dinheiro(l.Campo(u"VALOR_CARGA"_s)));
    edtBase->setText(dinheiro(l.Campo(u"BASE_ICMS"_s)));
    edtAliquota->setText(dinheiro(l.Campo(u"ALIQUOTA_ICMS"_s)));
    edtValorServico->setText(dinheiro(l.Campo(u"VALOR_SERVICO"_s)));
    edtRecebido->setText(dinheiro(l.Campo(u"RECEBIDO"_s)));
    edtValorICMS->setText(dinheiro(l.Campo(u"VALOR_ICMS"_s)));
    edtOutros->setText(dinheiro(l.Campo(u"OUTROS_TRIBUTOS"_s)));
    edtCST->setText(l.Campo(u"CST_ICMS"_s).toString().trimmed());

    grdItens->setRowCount(int(l.Linhas().size()) + 1);
    // The <= gives the spare row: with two lines stored, rows 0 and 1 show them and row 2 gets an
    // empty LinhaCTe. leLinha and leSeguradora rely on this, taking the row whose number equals
    // the size for a new entry.
    for (int i = 0; i <= l.Linhas().size(); ++i) {
        const bool existe = i < l.Linhas().size();
        const LinhaCTe d = existe ? l.Linhas()[i] : LinhaCTe{};
        // Number 0 is shown as a blank cell, which leLinha reads back as 0.
        poeCelula(grdItens, i, 0, d.Numero ? QString::number(d.Numero) : QString());
        poeCelula(grdItens, i, 1, d.Descricao);
        poeCelula(grdItens, i, 2, d.Chave);
        poeCelula(grdItens, i, 3, existe ? base::formatFloat(u",0.00"_s, d.Preco) : QString());
        poeCelula(grdItens, i, 4, existe ? d.Qtd.toString() : QString());
        poeCelula(grdItens, i, 5, existe ? base::formatFloat(u",0.00"_s, d.Total) : QString(), false);
    }
    grdSeguradora->setRowCount(int(l.Seguradoras().size()) + 1);
    for (int i = 0; i <= l.Seguradoras().size(); ++i) {
        const bool existe = i < l.Seguradoras().size();
        const SeguradoraCTe s = existe ? l.Seguradoras()[i] : SeguradoraCTe{};
        // A fresh combo is made for every row on each call; setCellWidget hands it to the table,
        // which disposes of the one it replaces.
        auto *cb = new QComboBox(grdSeguradora);
        cb->addItems({kEmitente, kTomador});
        // Set before the connect, so it raises no edit. A stored text that is neither of the two
        // gives -1 from findText and is shown as the first item; the spare row really stays at -1.
        cb->setCurrentIndex(existe ? std::max(0, int(cb->findText(s.Responsavel))) : -1);
        // The row number is captured by value. It stays right because any change in the rows ends
        // in mostra, which builds all the combos again.
        connect(cb, &QComboBox::currentIndexChanged, this, [this, i] {
            if (!m_mostrando)
                executaHandler([this, i] { leSeguradora(i); });
        });
        grdSeguradora->setCellWidget(i, 0, cb);
        poeCelula(grdSeguradora, i, 1, s.Nome);
        poeCelula(grdSeguradora, i, 2, existe ? base::formatFloat(u",0.00"_s, s.ValorSegurado) : QString());
        poeCelula(grdSeguradora, i, 3, s.Apolice);
        poeCelula(grdSeguradora, i, 4, s.Averbacao);
    }
    mostraReboques();
}

// Called by the plate's change signal and again at the end of mostra, because setting the same
// index raises no signal although the trailers may have changed in the registry. No plate selected
// means no rows.
void TfrmCadCTe::mostraReboques()
{
    const QStringList placas = cbPlaca->currentIndex() < 0 ? QStringList() : m_logica.Reboques(cbPlaca->currentText());
    grdReboques->setRowCount(int(placas.size()));
    for (int i = 0; i < placas.size(); ++i)
        poeCelula(grdReboques, i, 0, placas[i], false);
}

// Sets what can be used from the logic's own answers and decides nothing itself. It runs after
// every mostra and every acao. The registry buttons are left out, so a CT-e that is closed to
// editing still lets the registries be opened.
void TfrmCadCTe::applyState()
{
    const TCadCTe &l = m_logica;
    btnGravar->setEnabled(l.GravarHabilitado());
    btnTransmitir->setEnabled(l.TransmitirHabilitado());
    btnImprimir->setEnabled(l.ImprimirHabilitado());
    const bool aberto = l.Editavel();
    btnImportar->setEnabled(aberto);
    pnlCabecalho->setEnabled(aberto);
    for (int i = 0; i < tabsCentro->count(); ++i)
        if (tabsCentro->tabText(i) != u"Itens"_s)
            tabsCentro->setTabEnabled(i, aberto);
    tabsTotais->setEnabled(aberto);
    grdItens->setEditTriggers(aberto ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

// Reads the whole row again after any cell changes. A row below the number of lines replaces that
// line; the spare row becomes a new one as soon as number, description, key or price has content.
// Typing only the number therefore creates the line, and the cells filled after it alter that
// line.
void TfrmCadCTe::leLinha(int linha)
{
    if (!m_logica.Editavel())
        return;
    auto volta = qScopeGuard([this] { mostra(); });
    LinhaCTe d;
    d.Numero = celula(grdItens, linha, 0).toInt();
    d.Descricao = celula(grdItens, linha, 1);
    d.Chave = celula(grdItens, linha, 2);
    d.Preco = valor(celula(grdItens, linha, 3), u"Preço"_s);
    const QString qtd = celula(grdItens, linha, 4);
    // A blank quantity keeps the default of LinhaCTe instead of the 0 that valor would give for
    // empty text.
    if (!qtd.isEmpty())
        d.Qtd = valor(qtd, u"Qtd."_s);
    if (linha < m_logica.Linhas().size()) {
        m_logica.AlteraLinha(linha, d);
        return;
    }
    // A quantity alone doesn't start a line: 5 typed under Qtd. in the spare row returns here, and
    // the guard draws the row blank again.
    if (d.Numero == 0 && d.Descricao.isEmpty() && d.Chave.isEmpty() && d.Preco == base::Currency())
        return;
    try {
        m_logica.InsereLinha(d);
    } catch (...) {
        // Refused (no CFOP yet): what was typed stays in the spare row.
        volta.dismiss();
        throw;
    }
}

void TfrmCadCTe::leSeguradora(int linha)
{
    if (!m_logica.Editavel())
        return;
    const auto volta = qScopeGuard([this] { mostra(); });
    SeguradoraCTe s;
    // With nothing chosen in the combo, Responsavel keeps the default of SeguradoraCTe.
    if (auto *cb = qobject_cast<QComboBox *>(grdSeguradora->cellWidget(linha, 0)); cb && cb->currentIndex() >= 0)
        s.Responsavel = cb->currentText();
    s.Nome = celula(grdSeguradora, linha, 1);
    s.Apolice = celula(grdSeguradora, linha, 3);
    s.Averbacao = celula(grdSeguradora, linha, 4);
    if (linha < m_logica.Seguradoras().size()) {
        // The grid has no column for the CNPJ, so it is carried over from the stored entry;
        // otherwise any edit of the row would hand AlteraSeguradora an empty one.
        s.CNPJ = m_logica.Seguradoras()[linha].CNPJ;
        s.ValorSegurado = valor(celula(grdSeguradora, linha, 2), u"Valor"_s);
        // A new insurer, in the branch after this, starts with a name, policy or averbação. Its
        // value cell is not read on that first entry, only once the row exists.
        m_logica.AlteraSeguradora(linha, s);
    } else if (!s.Nome.isEmpty() || !s.Apolice.isEmpty() || !s.Averbacao.isEmpty()) {
        m_logica.InsereSeguradora(s);
    }
}

void TfrmCadCTe::excluiItem()
{
    const int linha = grdItens->currentRow();
    // The spare row has the number Linhas().size() and is no line yet, so it can't be deleted; -1
    // means that no cell is current.
    if (!m_logica.Editavel() || linha < 0 || linha >= m_logica.Linhas().size())
        return;
    if (!ui::dialogs().question(u"Tem certeza que Excluir Item?"_s, u"Confirmação"_s))
        return;
    m_logica.ExcluiLinha(linha);
    mostra();
}

// Every button action passes through here. The button is off while the action runs, so a second
// click can't start it again from under an open dialog. The earlier state is put back for the
// buttons applyState doesn't cover, such as the registries; applyState then decides the others,
// which saving or transmitting may have changed.
void TfrmCadCTe::acao(QPushButton *botao, const std::function<void()> &f)
{
    const bool antes = botao->isEnabled();
    botao->setEnabled(false);
    executaHandler(f);
    botao->setEnabled(antes);
    applyState();
}

void TfrmCadCTe::informa(QPushButton *botao, const std::function<QString()> &f)
{
    acao(botao, [this, &f] {
        // The guard runs when the lambda is left, so the user reads the message first and the
        // fields are redrawn after it is closed. It also redraws when f throws, since the logic
        // may have changed before the refusal.
        const auto releitura = qScopeGuard([this] { mostra(); });
        if (const QString msg = f(); !msg.isEmpty())
            ui::dialogs().information(msg);
    });
}

// For the actions that open a registry. The lists are refilled before mostra because escolhe can
// only select what is in them; a plate just registered must be in cbPlaca before it can be shown.
void TfrmCadCTe::registro(QPushButton *botao, const std::function<void()> &f)
{
    acao(botao, f);
    // Whatever happened inside, the lists show the registry as it is now.
    carregaListas();
    mostra();
}

void TfrmCadCTe::Gravar()
{
    informa(btnGravar, [this] { return m_logica.Gravar(); });
}

void TfrmCadCTe::Transmitir()
{
    informa(btnTransmitir, [this] { return m_logica.Transmitir(); });
}

void TfrmCadCTe::Imprimir()
{
    // Printing goes through acao alone: the fields aren't read again, only the state of the
    // buttons.
    acao(btnImprimir, [this] { m_logica.Imprimir(); });
}

void TfrmCadCTe::Destinatario()
{
    registro(btnDestinatario, [this] { DestinatarioForm::executa(m_dados); });
}

void TfrmCadCTe::Remetente()
{
    registro(btnRemetente, [this] { RemetenteForm::executa(m_dados); });
}

void TfrmCadCTe::Transportador()
{
    registro(btnTransportador, [this] {
        registry::TfrmTransportadora::novaTransportadora(m_dados);
        registryui::CadTranspForm::executa(m_dados, this);
    });
}

void TfrmCadCTe::Veiculos()
{
    registro(btnVeiculos, [this] { VeiculosForm::executaNovo(m_dados); });
}

// "F5 | Importar": the import dialog writes into the stored CT-e, so what was keyed here is stored
// first (its checks come again at "Gravar"); the CT-e and the recipients are read again after.
void TfrmCadCTe::Importar()
{
    // Checked before acao, so the button is never switched off and the focus can go straight to
    // the missing field.
    if (cbCFOP->currentIndex() < 0) {
        ui::dialogs().information(u"Informe a Natureza de operação, antes de importar"_s);
        cbCFOP->setFocus();
        return;
    }
    acao(btnImportar, [this] {
        // Lists first and then the fields, as in registro. As a guard it also covers a save that
        // throws, in which case the import dialog doesn't open.
        const auto releitura = qScopeGuard([this] {
            carregaListas();
            mostra();
        });
        // The text Gravar returns is dropped here, so the save before an import passes without a
        // message. When saving isn't enabled, the import goes ahead on what is already stored.
        if (m_logica.GravarHabilitado())
            m_logica.Gravar();
        // The logic still holds the CT-e as it was before the dialog wrote to the database, so it
        // is opened again by its own code; mostra alone would only redraw the old copy.
        if (ImportarCTeForm::Executa(this, m_dados, m_logica.Codigo()))
            m_logica.Abre(m_logica.Codigo());
    });
}

void TfrmCadCTe::Sair()
{
    if (ui::dialogs().question(u"Tem Certeza de que deseja sair da tela?"_s, u"Confirmação"_s))
        reject();
}

} // namespace transportui
