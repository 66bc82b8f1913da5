// Carriers: the company's list by column and status, and the editor's checks in the order the
// user meets them, its drivers and its lookups.
#include "registry/Transportadora.h"

#include "registry/ValidaDocumento.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/db/NextKey.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/Report.h"
#include "platform/db/UnitOfWork.h"

namespace registry {

namespace {

// These texts are compared exactly, accents and capitals included, with what the PESSOA field
// holds.
const QString kFisica = QStringLiteral("FÍSICA");
const QString kJuridica = QStringLiteral("JURÍDICA");
// The zero documents are written with punctuation because they are compared with the field's text
// as it stands; cxGravarClick lets them through without checking their digits.
const QString kCpfZero = QStringLiteral("000.000.000-00");
const QString kCnpjZero = QStringLiteral("00.000.000/0000-00");

QString texto(db::Dataset &d, const char *campo) { return d.fieldByName(QString::fromLatin1(campo)).asString(); }

Definicao definicaoTransportadora()
{
    Definicao d;
    d.caption = QStringLiteral("Transportadores");
    d.componente = QStringLiteral("frmTransportadora");
    d.tabela = QStringLiteral("TRANSPORTADORA");
    // Rows with a negative code are kept out of the list. localiza fills the marker with its
    // conditions and order, and binds the company to id.
    d.modelo = QStringLiteral("select * from TRANSPORTADORA where codigo>=0 and empresa=:id /*where*/");
    d.porEmpresa = true;
    // The position of a column here is the idx that localiza and frxReportGetValue use to search,
    // sort and name the order, so moving an entry changes what an index means.
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Busca::Codigo, 5},
                 {QStringLiteral("NOME"), QStringLiteral("Nome/Razão"), Busca::Parte, 25},
                 {QStringLiteral("APELIDO"), QStringLiteral("Apelido/Fantasia"), Busca::Parte, 21},
                 {QStringLiteral("CNPJ"), QStringLiteral("CPF/CNPJ"), Busca::Inicio, 10},
                 {QStringLiteral("IE"), QStringLiteral("RG/IE"), Busca::Inicio, 10},
                 {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), Busca::Parte, 19},
                 {QStringLiteral("UF"), QStringLiteral("UF"), Busca::Inicio, 4}};
    d.campoNome = QStringLiteral("NOME");
    d.msgNome = QStringLiteral("Digite NOME!");
    d.relatorio = QStringLiteral("RelTransportadora.fr3");
    d.datasetRelatorio = QStringLiteral("frxDBClientes");
    return d;
}

} // namespace

TfrmTransportadora::TfrmTransportadora(core::TDados &dados) : Cadastro(dados, dados.qryTransp, definicaoTransportadora()) {}

QStringList TfrmTransportadora::situacoes()
{
    return {QStringLiteral("Todos"), QStringLiteral("Ativos"), QStringLiteral("Inativos")};
}

void TfrmTransportadora::TabSet2Click(int aba)
{
    // Keeps the tab inside the three entries of situacoes: -1 becomes 0 and 7 becomes 2.
    TabSet2 = qBound(0, aba, 2);
    localiza();
}

// Builds one clause from the typed text, the status tab and the order, then puts it in the
// template. The order must be added last, since SQL takes no condition after it. With blank text
// and tab 0 only the company limits the list.
void TfrmTransportadora::localiza()
{
    db::Clause clausula;
    const QString t = edtLoc.trimmed();
    if (!t.isEmpty())
        clausula = filtro(idx, t);
    if (TabSet2 == 1 || TabSet2 == 2)
        clausula += db::Clause(QStringLiteral(" and ATIVO = :ativo"), {{QStringLiteral("ativo"), TabSet2 == 1 ? QStringLiteral("S") : QStringLiteral("N")}});
    // Carriers are always listed in ascending order of the chosen column.
    clausula += db::Clause(QStringLiteral(" order by ") + definicao().colunas.at(idx).campo);
    db::applyTemplate(lista(), definicao().modelo, {{QStringLiteral("where"), clausula}});
    // Bound after applyTemplate, because the parameter belongs to the SQL that call has just put
    // in the query.
    lista().paramByName(QStringLiteral("id")).setAsInteger(empresa());
    lista().open();
    lista().first();
}

// Leaves the row in insert state, not posted: the caller or the editor's cxGravarClick must store
// it, or cancel it. It needs no screen, only the shared dataset, which it opens if closed.
void TfrmTransportadora::novaTransportadora(core::TDados &dados)
{
    db::Query &d = dados.qryTransp;
    if (!d.active())
        d.open();
    d.append();
    d.fieldByName(QStringLiteral("CODIGO")).setAsInteger(db::nextKey(dados.Conexao, {QStringLiteral("TRANSPORTADORA"), QStringLiteral("CODIGO"), {}, {}, {}}));
    d.fieldByName(QStringLiteral("ATIVO")).setAsString(QStringLiteral("S"));
    d.fieldByName(QStringLiteral("EMPRESA")).setAsInteger(dados.idEmpresa);
    db::Query e(dados.Conexao);
    e.setSql(QStringLiteral("select UF, ID_CIDADE, CIDADE from EMPRESA where CODIGO=:id"));
    e.paramByName(QStringLiteral("id")).setAsInteger(dados.idEmpresa);
    e.open();
    // The three fields are read by their position in the select above. When the company has no
    // row, the carrier's state and city stay unset.
    if (!e.isEmpty()) {
        d.fieldByName(QStringLiteral("UF")).setValue(e.field(0).value());
        d.fieldByName(QStringLiteral("COD_CIDADE")).setValue(e.field(1).value());
        d.fieldByName(QStringLiteral("CIDADE")).setValue(e.field(2).value());
    }
}

bool TfrmTransportadora::novo()
{
    if (!bbNovoVisivel)
        return false;
    // Searching first gives the shared dataset this screen's SQL and company; otherwise
    // novaTransportadora would open it with whatever SQL it held.
    if (!lista().active())
        localiza();
    novaTransportadora(dados());
    return true;
}

void TfrmTransportadora::aposEditor()
{
    // Cancelled before the code is read, so that the code comes from a stored row and not from one
    // half typed.
    if (editando())
        lista().cancel();
    // localiza reopens the query and goes to the first row, so the code is remembered here to
    // return to the carrier. An empty or closed list gives an invalid value and the cursor stays
    // on the first row.
    const QVariant codigo = lista().active() && !lista().isEmpty() ? lista().fieldByName(QStringLiteral("CODIGO")).value() : QVariant();
    localiza();
    if (codigo.isValid())
        lista().locate(QStringLiteral("CODIGO"), codigo);
    foco = QStringLiteral("edtLoc");
}

void TfrmTransportadora::btnAtualizarClick()
{
    const QVariant codigo = lista().active() && !lista().isEmpty() ? lista().fieldByName(QStringLiteral("CODIGO")).value() : QVariant();
    localiza();
    if (codigo.isValid())
        lista().locate(QStringLiteral("CODIGO"), codigo);
}

// With tab 1, "abc" typed and the first column chosen, the result is " | SITUAÇÃO:Ativos |
// FILTRO:abc | ORDENADO: Código". The filter part is left out when nothing is typed.
QString TfrmTransportadora::frxReportGetValue() const
{
    QString s = QStringLiteral(" | SITUAÇÃO:") + situacoes().value(TabSet2);
    if (!edtLoc.isEmpty())
        s += QStringLiteral(" | FILTRO:") + edtLoc;
    return s + QStringLiteral(" | ORDENADO: ") + definicao().colunas.at(idx).titulo;
}

void TfrmTransportadora::preparaRelatorioTransp(report::Report &relatorio)
{
    preparaRelatorio(relatorio);
    relatorio.setVariable(QStringLiteral("PARAMETRO"), frxReportGetValue());
}

void TfrmTransportadora::imprimir()
{
    if (!lista().active() || lista().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Informações não encontradas!"));
        return;
    }
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaRelatorioTransp(*relatorio);
    relatorio->showPreview();
}

// The editor.

TfrmCadTransp::TfrmCadTransp(core::TDados &dados) : m_dados(dados) {}

// This is the same dataset the carrier list shows, so the editor works on the list's current row
// and its state is seen by both screens.
db::Query &TfrmCadTransp::transportadora() const { return m_dados.qryTransp; }
db::Query &TfrmCadTransp::motoristas() const { return m_dados.qryMotorista; }

bool TfrmCadTransp::editando() const
{
    const db::DatasetState s = transportadora().state();
    return s == db::DatasetState::Edit || s == db::DatasetState::Insert;
}

void TfrmCadTransp::FormShow()
{
    m_dados.qryCidade.close();
    m_dados.qryCidade.open();
    // The drop-down is placed on the carrier's city by code; a carrier without a city code leaves
    // it where opening put it.
    if (transportadora().active() && !transportadora().fieldByName(QStringLiteral("COD_CIDADE")).isNull())
        m_dados.qryCidade.locate(QStringLiteral("CODIGO"), transportadora().fieldByName(QStringLiteral("COD_CIDADE")).value());
    motoristas().close();
    // With no carrier open the drivers are asked for code 0, so the parameter always has a value
    // before the query opens.
    motoristas().paramByName(QStringLiteral("codigo")).setAsInteger(
        transportadora().active() ? transportadora().fieldByName(QStringLiteral("CODIGO")).asInteger() : 0);
    motoristas().open();
    DBComboBox1Exit();
}

// Any type other than JURÍDICA, a blank one or a closed dataset included, gets the CPF mask.
// FormShow also calls this, so the mask fits the row before the user touches the type.
void TfrmCadTransp::DBComboBox1Exit()
{
    const bool juridica = transportadora().active() && texto(transportadora(), "PESSOA") == kJuridica;
    mascaraCnpj = juridica ? QStringLiteral("##.###.###/####-##;1;") : QStringLiteral("###.###.###-##;1;");
}

void TfrmCadTransp::DBEdit22Exit()
{
    if (!editando())
        return;
    db::Field &apelido = transportadora().fieldByName(QStringLiteral("APELIDO"));
    if (apelido.asString().trimmed().isEmpty())
        apelido.setAsString(texto(transportadora(), "NOME"));
}

// Returns true when the field is missing, spaces counting as missing. Callers chain it with "or",
// so the first missing field stops the chain and the user gets one message and one focus.
bool TfrmCadTransp::falta(const char *campo, const QString &mensagem, const QString &controle)
{
    if (!texto(transportadora(), campo).trimmed().isEmpty())
        return false;
    ui::dialogs().information(mensagem);
    foco = controle;
    return true;
}

bool TfrmCadTransp::documentoValido(int tipo, const QString &valor, const QString &uf)
{
    // validaDocumento answers with the error text, and an empty text means the document passed.
    // The focus is not touched here, so the caller has to set it.
    const QString erro = validaDocumento(Documento(tipo), valor, uf);
    if (erro.isEmpty())
        return true;
    ui::dialogs().error(erro);
    return false;
}

bool TfrmCadTransp::cxGravarClick()
{
    if (!editando())
        return true;
    db::Query &d = transportadora();
    // Set beforehand for the document checks, which do not choose a control themselves; falta
    // replaces it when a field is missing.
    foco = QStringLiteral("F2 | CPF/CNPJ");
    if (falta("PESSOA", QStringLiteral("Digite o Tipo de Pessoa!"), QStringLiteral("Pessoa")) ||
        falta("CNPJ", QStringLiteral("Digite CNPJ!"), QStringLiteral("F2 | CPF/CNPJ")) ||
        falta("NOME", QStringLiteral("Digite NOME!"), QStringLiteral("Proprietário")))
        return false;
    const QString pessoa = texto(d, "PESSOA");
    const QString cnpj = texto(d, "CNPJ");
    if (pessoa == kFisica && cnpj != kCpfZero && !documentoValido(int(Documento::CPF), cnpj))
        return false;
    if (pessoa == kJuridica && cnpj != kCnpjZero && !documentoValido(int(Documento::CNPJ), cnpj))
        return false;
    // The state registration is optional: it is checked only for a company and only when filled
    // in, together with the state it belongs to.
    if (pessoa == kJuridica && !texto(d, "IE").trimmed().isEmpty() && !documentoValido(int(Documento::IE), texto(d, "IE"), texto(d, "UF")))
        return false;
    if (falta("ENDERECO", QStringLiteral("Digite ENDEREÇO!"), QStringLiteral("Endereço")) ||
        falta("BAIRRO", QStringLiteral("Digite BAIRRO!"), QStringLiteral("Bairro")) ||
        falta("CIDADE", QStringLiteral("Digite MUNICIPIO!"), QStringLiteral("Cidade")) ||
        falta("UF", QStringLiteral("Digite UF!"), QStringLiteral("UF")))
        return false;
    // The city chosen in the drop-down wins over the text a lookup wrote.
    db::Query &cidades = m_dados.qryCidade;
    if (cidades.active() && cidades.locate(QStringLiteral("CODIGO"), d.fieldByName(QStringLiteral("COD_CIDADE")).value()))
        poeTexto(d, QStringLiteral("CIDADE"), cidades.fieldByName(QStringLiteral("DESCRICAO")).asString());
    try {
        // A driver row still being typed is posted together with the carrier in one unit of work,
        // so one error covers both posts. A driver grid at rest is skipped.
        db::unitOfWork(m_dados.Conexao, [&] {
            if (motoristas().state() == db::DatasetState::Edit || motoristas().state() == db::DatasetState::Insert)
                m_dados.Posta(motoristas());
            m_dados.Posta(d);
        });
    } catch (const base::Error &e) {
        // The row stays in edit with everything typed.
        ui::dialogs().error(e.message());
        return false;
    }
    return true;
}

void TfrmCadTransp::cxSairClick()
{
    // The driver's pending row is dropped before the carrier it belongs to. Datasets that are not
    // being edited are left alone, so closing twice does no harm.
    if (motoristas().state() == db::DatasetState::Edit || motoristas().state() == db::DatasetState::Insert)
        motoristas().cancel();
    if (editando())
        transportadora().cancel();
}

bool TfrmCadTransp::novoMotorista()
{
    // An error raised while appending ends here as a message and false, so the grid's caller need
    // not catch it.
    try {
        motoristas().append();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return false;
    }
    return true;
}

void TfrmCadTransp::btnBuscaCNPJClick()
{
    if (!editando())
        return;
    db::Query &d = transportadora();
    const QString cnpj = texto(d, "CNPJ");
    if (texto(d, "PESSOA") != kJuridica) {
        ui::dialogs().information(QStringLiteral("Não é possivel buscar informações de pessoas físicas!"));
        return;
    }
    // Checked before the lookup, so a malformed number never reaches the service. Here a zero CNPJ
    // is not exempt, unlike in cxGravarClick.
    if (!documentoValido(int(Documento::CNPJ), cnpj))
        return;
    // Emptied first so that nothing from an earlier lookup can be copied into this carrier.
    rotinas.Pessoa.Clear();
    // A failed lookup was told to the user and leaves the row as it was.
    if (!rotinas.BuscaCNPJ(semPontuacao(cnpj)))
        return;
    const TPessoa &p = rotinas.Pessoa;
    poeTexto(d, QStringLiteral("NOME"), p.razao);
    poeTexto(d, QStringLiteral("ENDERECO"), p.logradouro);
    poeTexto(d, QStringLiteral("NUMERO"), p.numero);
    poeTexto(d, QStringLiteral("BAIRRO"), p.bairro);
    poeTexto(d, QStringLiteral("CIDADE"), p.municipio);
    poeTexto(d, QStringLiteral("UF"), p.uf);
    poeTexto(d, QStringLiteral("CEP"), semPontuacao(p.cep));
    // Must follow the copies above, since the city code is looked up from the CIDADE and UF just
    // written to the row. The row stays in edit; cxGravarClick stores it.
    d.fieldByName(QStringLiteral("COD_CIDADE")).setAsInteger(m_dados.BuscaCodigoIbge(texto(d, "CIDADE"), texto(d, "UF")));
    if (m_dados.qryCidade.active())
        m_dados.qryCidade.locate(QStringLiteral("CODIGO"), d.fieldByName(QStringLiteral("COD_CIDADE")).value());
}

void TfrmCadTransp::BitBtn2Click(const QString &cep)
{
    if (!editando())
        return;
    const auto enderecos = rotinas.BuscaCEP(net::WebServiceCep::RepublicaVirtual, cep);
    // Only the first address is used when the postal code has several. With no answer or an empty
    // one the carrier keeps its address.
    if (enderecos && !enderecos->isEmpty()) {
        TDMRotinas::copiaEndereco(enderecos->first(), transportadora(), DestinoCep::Transportadora, m_dados);
        if (m_dados.qryCidade.active())
            m_dados.qryCidade.locate(QStringLiteral("CODIGO"), transportadora().fieldByName(QStringLiteral("COD_CIDADE")).value());
    }
}

} // namespace registry
