// The CT-e OS entry window over the rules of CadCTeOS.
#include "transport/ui/CadCTeOSForm.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "platform/base/Currency.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "transport/CadCTeOS.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace transportui {

using namespace Qt::StringLiterals;

namespace {

// Builds the CT-e OS window, fills it from one row and turns it back into a row to store. Novo and
// Abre reload the drop-downs, put the row in m_linha and let mostra copy it to the controls; the
// lists must come first, because a combo can only be set on an item it already holds. Salvar goes
// the other way: colunas lays the controls over a copy of m_linha, ConfereCTeOS checks the result
// and SalvaCTeOS stores it.
const QStringList kUFs = {u"AC"_s, u"AL"_s, u"AM"_s, u"AP"_s, u"BA"_s, u"CE"_s, u"DF"_s, u"ES"_s, u"GO"_s,
                          u"MA"_s, u"MG"_s, u"MS"_s, u"MT"_s, u"PA"_s, u"PB"_s, u"PE"_s, u"PI"_s, u"PR"_s,
                          u"RJ"_s, u"RN"_s, u"RO"_s, u"RR"_s, u"RS"_s, u"SC"_s, u"SE"_s, u"SP"_s, u"TO"_s};

// Sets the combo on the item whose data is `valor`; none (-1) when it holds no such item.
void seleciona(QComboBox *cb, const QVariant &valor)
{
    // Items carry their data as strings, so the value is turned into one before the search: a
    // stored 7 is looked up as "7". An unknown code gives -1 from findData and leaves the combo
    // blank, just as a null does.
    cb->setCurrentIndex(valor.isNull() ? -1 : cb->findData(valor.toString()));
}

// Gives a null value, not an empty string, when nothing is chosen, so colunas passes the column on
// as null.
QVariant escolhido(const QComboBox *cb)
{
    return cb->currentIndex() < 0 ? QVariant() : cb->currentData();
}

// Fills `cb` with the rows of `sql`: the first column as the item's data, the others as its text.
void preenche(core::TDados &d, QComboBox *cb, const QString &sql)
{
    cb->clear();
    core::consulta(d.Conexao, sql, {}, [cb](db::Query &q) {
        for (; !q.eof(); q.next()) {
            QStringList partes;
            // The text starts at the second column: a city row (10, CAMPOS, RJ) becomes the item
            // "CAMPOS - RJ" with data "10".
            for (int i = 1; i < q.fieldCount(); ++i)
                partes << q.field(i).asString();
            cb->addItem(partes.join(u" - "_s), q.field(0).asString());
        }
    });
    // QComboBox selects the first item added to an empty list by itself; this undoes it, so that
    // nothing counts as chosen until mostra or the user picks an item.
    cb->setCurrentIndex(-1);
}

} // namespace

// Builds the controls, connects the signals and reads the lists, but loads no row: m_linha is
// still empty afterwards, so Novo or Abre has to run before the window is of use.
TfrmCadCTeOS::TfrmCadCTeOS(core::TDados &dados, QWidget *parent) : ui::Form(parent), m_dados(dados)
{
    setObjectName(u"frmCadCTeOS"_s);
    setWindowTitle(u"Cadastro de CTe OS"_s);
    auto *raiz = new QVBoxLayout(this);
    auto *cabecalho = new QFormLayout;
    const auto combo = [this](const char *nome) {
        auto *cb = new QComboBox(this);
        cb->setObjectName(QLatin1String(nome));
        cb->setEditable(false);
        return cb;
    };
    edtNumero = new QLineEdit(this);
    edtNumero->setObjectName(u"edtNumero"_s);
    // Taken from the series' sequence at the save: shown, never typed.
    edtNumero->setReadOnly(true);
    cbTomador = combo("cbTomador");
    cbTransportadora = combo("cbTransportadora");
    cbCFOP = combo("cbCFOP");
    cbOrigem = combo("cbOrigem");
    cbUFOrigem = combo("cbUFOrigem");
    cbDestino = combo("cbDestino");
    cbUFDestino = combo("cbUFDestino");
    // The states are a fixed list filled once here; carregaListas does not touch them. Text and
    // data are the same, so a stored "SP" finds its item directly.
    for (QComboBox *cb : {cbUFOrigem, cbUFDestino})
        for (const QString &uf : kUFs)
            cb->addItem(uf, uf);
    cabecalho->addRow(u"Número CTe"_s, edtNumero);
    cabecalho->addRow(u"Tomador do Serviço"_s, cbTomador);
    cabecalho->addRow(u"Transportadora"_s, cbTransportadora);
    cabecalho->addRow(u"CFOP"_s, cbCFOP);
    cabecalho->addRow(u"Municípo de Origem "_s, cbOrigem);
    cabecalho->addRow(u"UF Origem"_s, cbUFOrigem);
    cabecalho->addRow(u"Municípo de Destino"_s, cbDestino);
    cabecalho->addRow(u"UF Destino"_s, cbUFDestino);
    raiz->addLayout(cabecalho);

    abas = new QTabWidget(this);
    auto *servico = new QWidget(abas);
    auto *fs = new QFormLayout(servico);
    edtDescricao = new QLineEdit(servico);
    edtDescricao->setObjectName(u"edtDescricao"_s);
    edtDescricao->setMaxLength(30);
    // textEdited fires for the user's typing and not for setText, so writing the upper-case text
    // back does not call this handler again. setText moves the cursor to the end, hence the saved
    // position: typing in the middle of a word goes on from there.
    connect(edtDescricao, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int cursor = edtDescricao->cursorPosition();
        edtDescricao->setText(t.toUpper());
        edtDescricao->setCursorPosition(cursor);
    });
    edtQtd = new QLineEdit(servico);
    cbTipoServico = combo("cbTipoServico");
    // TIPOSERVICO stores the position in this list as text, from "0" for Normal to "7" for the
    // last entry. Reordering the entries or inserting one in the middle would change the meaning
    // of rows already stored.
    int codigoServico = 0;
    for (const char *t : {"Normal", "Subcontratacao", "Redespacho", "Intermediario", "Multimodal", "TranspPessoas",
                          "TranspValores", "ExcessoBagagem "})
        cbTipoServico->addItem(QString::fromLatin1(t), QString::number(codigoServico++));
    fs->addRow(u"Descrição do Serviço"_s, edtDescricao);
    fs->addRow(u"Quantidade"_s, edtQtd);
    fs->addRow(u"Tipo de Serviço"_s, cbTipoServico);
    abas->addTab(servico, u"Descrição do Serviço"_s);

    auto *totais = new QWidget(abas);
    auto *ft = new QFormLayout(totais);
    const auto valor = [&](const char *rotulo, const char *nome) {
        auto *e = new QLineEdit(totais);
        e->setObjectName(QLatin1String(nome));
        e->setAlignment(Qt::AlignRight);
        ft->addRow(QString::fromUtf8(rotulo), e);
        return e;
    };
    edtTotal = valor("Total Serviço:", "edtTotal");
    edtRecebido = valor("Valor à Receber:", "edtRecebido");
    edtCofins = valor("Valor Cofins:", "edtCofins");
    edtPis = valor("Valor Pis:", "edtPis");
    edtINSS = valor("Valor INSS:", "edtINSS");
    edtIR = valor("Valor IR:", "edtIR");
    edtTributos = valor("Totais de Tributo:", "edtTributos");
    edtCLSS = valor("Valor CLSS", "edtCLSS");
    abas->addTab(totais, u"Totais"_s);

    auto *adicionais = new QWidget(abas);
    auto *fa = new QFormLayout(adicionais);
    cbRespSeg = combo("cbRespSeg");
    // RESPSEG follows the same rule: "0" is Remetente and "5" is TomadorServico, so the order here
    // is part of the stored data.
    int codigoResp = 0;
    for (const char *t : {"Remetente", "Expedidor", "Recebedor", "Destinatario", "EmitenteCTe", "TomadorServico"})
        cbRespSeg->addItem(QString::fromLatin1(t), QString::number(codigoResp++));
    edtApolice = new QLineEdit(adicionais);
    edtSeguradora = new QLineEdit(adicionais);
    edtTAF = new QLineEdit(adicionais);
    edtTAF->setObjectName(u"edtTAF"_s);
    edtTAF->setMaxLength(12);
    edtRegEstadual = new QLineEdit(adicionais);
    edtRegEstadual->setObjectName(u"edtRegEstadual"_s);
    edtRegEstadual->setMaxLength(25);
    fa->addRow(u"Responsavel Seguro"_s, cbRespSeg);
    fa->addRow(u"Nº Apólice"_s, edtApolice);
    fa->addRow(u"Seguradora"_s, edtSeguradora);
    fa->addRow(u"TAF"_s, edtTAF);
    fa->addRow(u"Nº Registro Estadual"_s, edtRegEstadual);
    // Has to stay the third tab, because Salvar opens it by index 2.
    abas->addTab(adicionais, u"Adicionais"_s);
    raiz->addWidget(abas, 1);

    auto *barra = new QHBoxLayout;
    barra->addStretch(1);
    btnSair = new QPushButton(ui::buttonCaption(u"ESC"_s, u"Sair"_s), this);
    btnSair->setObjectName(u"btnSair"_s);
    btnSalvar = new QPushButton(ui::buttonCaption(u"F5"_s, u"Salvar"_s), this);
    btnSalvar->setObjectName(u"btnSalvar"_s);
    barra->addWidget(btnSair);
    barra->addWidget(btnSalvar);
    raiz->addLayout(barra);

    connect(btnSalvar, &QPushButton::clicked, this, [this] { executaHandler([this] { Salvar(); }); });
    connect(btnSair, &QPushButton::clicked, this, [this] { Sair(); });
    bindKey(Qt::Key_F5, [this] { executaHandler([this] { Salvar(); }); });
    bindKey(Qt::Key_Escape, [this] { Sair(); });
    // Choosing a city brings its state and name, whatever state was picked before.
    const auto cidade = [this](QComboBox *cidades, QComboBox *uf) {
        // activated comes from a choice made by the user and not from setCurrentIndex, so mostra
        // can load a stored city and state without the city overwriting the state. The user may
        // still change the state after choosing the city.
        connect(cidades, &QComboBox::activated, this, [this, cidades, uf] {
            seleciona(uf, core::linha(m_dados.Conexao, u"select UF from CIDADE where CODIGO = :C"_s,
                                      {{u"C"_s, escolhido(cidades)}})
                              .value(u"UF"_s));
        });
    };
    cidade(cbOrigem, cbUFOrigem);
    cidade(cbDestino, cbUFDestino);
    carregaListas();
}

// Refilling the lists drops what was selected in them, so Novo and Abre call mostra afterwards to
// set the selections from m_linha.
void TfrmCadCTeOS::carregaListas()
{
    preenche(m_dados, cbTomador, u"select CODIGO, RAZAO from TOMADOR order by RAZAO"_s);
    preenche(m_dados, cbTransportadora, u"select CODIGO, NOME from TRANSPORTADORA order by NOME"_s);
    // The code is selected twice because preenche keeps the first column as data and shows only
    // the others: code 5357 has data "5357" and a text that starts with "5357 - ".
    preenche(m_dados, cbCFOP, u"select CODIGO, CODIGO as CFOP, DESCRICAO from CFOP where ATIVO = 'S' and TIPO = 'S' order by 1"_s);
    for (QComboBox *cb : {cbOrigem, cbDestino})
        preenche(m_dados, cb, u"select CODIGO, DESCRICAO, UF from CIDADE order by DESCRICAO"_s);
}

void TfrmCadCTeOS::Novo()
{
    carregaListas();
    m_linha = transport::NovoCTeOS(m_dados);
    mostra();
    edtNumero->setFocus();
}

void TfrmCadCTeOS::Abre(int codigo)
{
    carregaListas();
    // The company is part of the search, so a row that belongs to another company is reported as
    // not found.
    m_linha = core::linha(m_dados.Conexao, u"select * from CTE_MASTER where CODIGO = :C and FKEMPRESA = :E"_s,
                          {{u"C"_s, codigo}, {u"E"_s, m_dados.idEmpresa}});
    if (m_linha.isEmpty())
        throw base::Error(u"CTe não encontrado!"_s);
    // Only a row in SITUACAO 1 may be changed. The comparison is made on text, so it holds whether
    // the column arrives as a number or as a string.
    if (m_linha.value(u"SITUACAO"_s).toString() != u"1"_s)
        throw base::Error(u"CTe não pode ser alterado!"_s);
    mostra();
    edtNumero->setFocus();
}

void TfrmCadCTeOS::mostra()
{
    const auto v = [this](const char *c) { return m_linha.value(QLatin1String(c)); };
    // A null amount converts to a default Currency and is formatted like a number, unlike QTD
    // below, which stays blank when null.
    const auto dinheiro = [&](QLineEdit *e, const char *c) {
        e->setText(base::formatFloat(u",0.00"_s, v(c).value<base::Currency>()));
    };
    edtNumero->setText(v("NUMERO").toString());
    seleciona(cbTomador, v("FKTOMADOR"));
    seleciona(cbTransportadora, v("FKTRANSPORTADOR"));
    seleciona(cbCFOP, v("CFOP"));
    seleciona(cbOrigem, v("CODMUNINI"));
    seleciona(cbUFOrigem, v("UFINI"));
    seleciona(cbDestino, v("CODMUNFIM"));
    seleciona(cbUFDestino, v("UFFIM"));
    edtDescricao->setText(v("DESCRICAOSERVICO").toString());
    // A null quantity shows as blank, but colunas reads a blank as 0, so saving an untouched null
    // stores 0. The mask shows up to three decimals without trailing zeros.
    edtQtd->setText(v("QTD").isNull() ? QString() : base::formatFloat(u"0.###"_s, v("QTD").value<base::Currency>()));
    seleciona(cbTipoServico, v("TIPOSERVICO"));
    dinheiro(edtTotal, "TOTAL");
    dinheiro(edtRecebido, "RECEBIDO");
    dinheiro(edtCofins, "VCOFINS");
    dinheiro(edtPis, "VPIS");
    dinheiro(edtINSS, "VINSS");
    dinheiro(edtIR, "VIR");
    dinheiro(edtTributos, "VTOTTIRB");
    dinheiro(edtCLSS, "VCLSS");
    seleciona(cbRespSeg, v("RESPSEG"));
    edtApolice->setText(v("NAPOLICE").toString());
    edtSeguradora->setText(v("XSEG").toString());
    edtTAF->setText(v("TAF").toString());
    edtRegEstadual->setText(v("NROREGESTADUAL").toString());
}

QVariantMap TfrmCadCTeOS::colunas() const
{
    // Starting from m_linha keeps the columns that have no control here, such as CODIGO and
    // SITUACAO; building the map from nothing would lose them at the save.
    QVariantMap c = m_linha;
    // An amount typed the Brazilian way ("1.234,50"); one that does not read is named, never taken as 0.
    const auto numero = [](QLineEdit *e, const char *campo) -> QVariant {
        const QString t = e->text().trimmed();
        // A blank field counts as zero and is not an error; only text that fails to parse is
        // refused below.
        if (t.isEmpty())
            return 0;
        base::Currency v;
        if (!base::Currency::tryParse(t, v)) {
            // The focus is set before the throw so that the user lands on the field named in the
            // message. The exception leaves Salvar before anything is checked or stored.
            e->setFocus();
            throw base::Error(u"Valor inválido em \"%1\": '%2'"_s.arg(QString::fromUtf8(campo), t));
        }
        return QVariant::fromValue(v);
    };
    c[u"FKTOMADOR"_s] = escolhido(cbTomador);
    c[u"FKTRANSPORTADOR"_s] = escolhido(cbTransportadora);
    c[u"CFOP"_s] = escolhido(cbCFOP);
    c[u"CODMUNINI"_s] = escolhido(cbOrigem);
    c[u"UFINI"_s] = escolhido(cbUFOrigem);
    c[u"CODMUNFIM"_s] = escolhido(cbDestino);
    c[u"UFFIM"_s] = escolhido(cbUFDestino);
    // The names always those of the cities chosen, however they were chosen.
    const auto nome = [this](const QVariant &cidade) {
        // With no city chosen the code is null, which an SQL equality does not match, so the name
        // comes back null as well.
        return core::linha(m_dados.Conexao, u"select DESCRICAO from CIDADE where CODIGO = :C"_s, {{u"C"_s, cidade}})
            .value(u"DESCRICAO"_s);
    };
    c[u"MUNICIPIOINI"_s] = nome(c.value(u"CODMUNINI"_s));
    c[u"MINICIPIOFIM"_s] = nome(c.value(u"CODMUNFIM"_s));
    c[u"DESCRICAOSERVICO"_s] = edtDescricao->text().trimmed();
    c[u"QTD"_s] = numero(edtQtd, "Quantidade");
    c[u"TIPOSERVICO"_s] = escolhido(cbTipoServico);
    c[u"TOTAL"_s] = numero(edtTotal, "Total Serviço:");
    c[u"RECEBIDO"_s] = numero(edtRecebido, "Valor à Receber:");
    c[u"VCOFINS"_s] = numero(edtCofins, "Valor Cofins:");
    c[u"VPIS"_s] = numero(edtPis, "Valor Pis:");
    c[u"VINSS"_s] = numero(edtINSS, "Valor INSS:");
    c[u"VIR"_s] = numero(edtIR, "Valor IR:");
    c[u"VTOTTIRB"_s] = numero(edtTributos, "Totais de Tributo:");
    c[u"VCLSS"_s] = numero(edtCLSS, "Valor CLSS");
    c[u"RESPSEG"_s] = escolhido(cbRespSeg);
    c[u"NAPOLICE"_s] = edtApolice->text().trimmed();
    c[u"XSEG"_s] = edtSeguradora->text().trimmed();
    c[u"TAF"_s] = edtTAF->text().trimmed();
    c[u"NROREGESTADUAL"_s] = edtRegEstadual->text().trimmed();
    return c;
}

// Finds the control for the column that ConfereCTeOS reports. A column not listed here falls
// through to edtTAF, so a new check on another column needs its own branch, or the cursor goes to
// the wrong field.
QWidget *TfrmCadCTeOS::campoDa(const QString &coluna) const
{
    if (coluna == u"FKTOMADOR"_s)
        return cbTomador;
    if (coluna == u"FKTRANSPORTADOR"_s)
        return cbTransportadora;
    if (coluna == u"CFOP"_s)
        return cbCFOP;
    if (coluna == u"CODMUNINI"_s)
        return cbOrigem;
    if (coluna == u"CODMUNFIM"_s)
        return cbDestino;
    return edtTAF;
}

void TfrmCadCTeOS::Salvar()
{
    // The edits are gathered in a separate map, so a failed check leaves m_linha as it was loaded.
    QVariantMap c = colunas();
    const transport::ConferenciaCTeOS conf = transport::ConfereCTeOS(c);
    if (!conf.ok()) {
        QWidget *campo = campoDa(conf.coluna);
        // The header combos are visible whichever tab is open, but edtTAF lies on the third tab,
        // which must be brought forward before the field can take the cursor.
        if (campo == edtTAF)
            abas->setCurrentIndex(2);
        ui::dialogs().information(conf.mensagem);
        campo->setFocus();
        return;
    }
    // A row without a positive CODIGO is new, and the number on screen is provisional, so it is
    // taken out before the save. A stored row keeps its NUMERO.
    if (c.value(u"CODIGO"_s).toInt() <= 0)
        c.remove(u"NUMERO"_s);
    transport::SalvaCTeOS(m_dados, c);
    // Comes after the store, so that an exception from SalvaCTeOS leaves m_linha unchanged and the
    // window open with what was typed.
    m_linha = c;
    accept();
}

void TfrmCadCTeOS::Sair()
{
    reject();
}

} // namespace transportui
