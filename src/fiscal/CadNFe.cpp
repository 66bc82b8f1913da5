// The NF-e editor's logic over NFE_MASTER, NFE_DETALHE and NFE_FATURA: every write bound, every
// multi-row change (an item with its stock move and the totals, a delete with the renumbering,
// the instalments) one transaction.
#include "fiscal/CadNFe.h"

#include "fiscal/ImpostosNFeDados.h"
#include "fiscal/PreencheNFe.h"

#include "core/Dados.h"
#include "core/DmForte.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/fiscalutil/Endereco.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace fiscal {

namespace {

// The header columns the editor writes; the names are ours, never the user's.
const QStringList kColunasCabecalho = {
    u"NUMERO"_s, u"SERIE"_s, u"MODELO"_s, u"CNF"_s, u"SITUACAO"_s, u"DATA_EMISSAO"_s, u"DATA_SAIDA"_s, u"FKEMPRESA"_s,
    u"ID_EMITENTE"_s, u"ID_CLIENTE"_s, u"ID_TRANSPORTADOR"_s, u"FK_USUARIO"_s, u"FINALIDADE"_s, u"MOVIMENTO"_s,
    u"CONSUMIDOR_FINAL"_s, u"CFOP"_s, u"NPEDIDO"_s, u"INDPAG"_s, u"TPPAG"_s, u"TIPO_FRETE"_s, u"PLACA"_s, u"UFPLACA"_s,
    u"RNTC"_s, u"ESPECIE"_s, u"MARCA"_s, u"QVOL"_s, u"PESOL"_s, u"PESOB"_s, u"OBSFISCO"_s, u"OBSCONTRIBUINTE"_s,
    u"FRETE"_s, u"SEGURO"_s, u"OUTROS"_s, u"DESCONTO"_s, u"TPINTEGRA"_s, u"TPBANDEIRA"_s, u"CNPJ_CARTAO"_s,
    u"NUMERO_AUTORIZACAO"_s, u"MOTIVO_CONTIGENCIA"_s};

// Edits one NF-e whose header lives in a map in memory while items, instalments and references
// live in the database. NovaNota or Abre fills the header, GravaCabecalho stores it and supplies
// codigoNota, and item saves go through gravaItem, which applies the tax rules, moves stock,
// writes the row and recomputes the totals in one transaction. Gravar spreads the header costs
// over the items and marks the note ready to transmit; saving or deleting an item clears that
// mark. m_flags caches company settings, tax context, the highest item number and CFOP counts, so
// a rollback or a deletion must invalidate the counters.
struct CampoMoeda {
    const char *coluna;
    Currency ItemNFe::*membro;
};
// The text counterpart of the money table; a pointer to member fixes the field's type, so the two
// kinds cannot share one list.
struct CampoTexto {
    const char *coluna;
    QString ItemNFe::*membro;
};

// Itens loads through this table, salvaItem writes through it and EditaItem assigns through it. A
// new row therefore needs a column of the same name in NFE_DETALHE, and the grid can change it
// only if kEditaveis names it too.
const CampoMoeda kMoedas[] = {
    {"QTD", &ItemNFe::QTD}, {"PRECO", &ItemNFe::PRECO}, {"TOTAL", &ItemNFe::TOTAL}, {"FRETE", &ItemNFe::FRETE},
    {"SEGURO", &ItemNFe::SEGURO}, {"OUTROS", &ItemNFe::OUTROS}, {"DESCONTO", &ItemNFe::DESCONTO},
    {"BASE_ICMS", &ItemNFe::BASE_ICMS}, {"ALIQ_ICMS", &ItemNFe::ALIQ_ICMS}, {"VALOR_ICMS", &ItemNFe::VALOR_ICMS},
    {"BASE_ICMS_ST", &ItemNFe::BASE_ICMS_ST}, {"VALOR_ICMS_ST", &ItemNFe::VALOR_ICMS_ST}, {"BASE_IPI", &ItemNFe::BASE_IPI},
    {"ALIQ_IPI", &ItemNFe::ALIQ_IPI}, {"VALOR_IPI", &ItemNFe::VALOR_IPI}, {"BASE_PIS_ICMS", &ItemNFe::BASE_PIS_ICMS},
    {"ALIQ_PIS_ICMS", &ItemNFe::ALIQ_PIS_ICMS}, {"VALOR_PIS_ICMS", &ItemNFe::VALOR_PIS_ICMS},
    {"BASE_COFINS_ICMS", &ItemNFe::BASE_COFINS_ICMS}, {"ALIQ_COFINS_ICMS", &ItemNFe::ALIQ_COFINS_ICMS},
    {"VALOR_COFINS_ICMS", &ItemNFe::VALOR_COFINS_ICMS}, {"VBCUFDEST", &ItemNFe::VBCUFDEST}, {"VFCP", &ItemNFe::VFCP},
    {"PICMSUFDEST", &ItemNFe::PICMSUFDEST}, {"PICMSINTER", &ItemNFe::PICMSINTER}, {"PICMSINTERPART", &ItemNFe::PICMSINTERPART},
    {"VFCPUFDEST", &ItemNFe::VFCPUFDEST}, {"VICMSUFDEST", &ItemNFe::VICMSUFDEST}, {"VICMSUFREMET", &ItemNFe::VICMSUFREMET},
    {"VICMSDESON", &ItemNFe::VICMSDESON}, {"BASE_DESONERACAO", &ItemNFe::BASE_DESONERACAO},
    {"ALIQ_DESONERACAO", &ItemNFe::ALIQ_DESONERACAO}, {"TRIB_FED", &ItemNFe::TRIB_FED}, {"TRIB_IMP", &ItemNFe::TRIB_IMP},
    {"TRIB_EST", &ItemNFe::TRIB_EST}, {"TRIB_MUN", &ItemNFe::TRIB_MUN}};
// Same use as the money table, with one exception: salvaItem shortens TIPO to one character after
// the loop has bound it.
const CampoTexto kTextos[] = {
    {"COD_BARRA", &ItemNFe::COD_BARRA}, {"NCM", &ItemNFe::NCM}, {"CFOP", &ItemNFe::CFOP}, {"CST", &ItemNFe::CST},
    {"CSOSN", &ItemNFe::CSOSN}, {"TIPO", &ItemNFe::TIPO}, {"UNIDADE", &ItemNFe::UNIDADE}, {"CST_IPI", &ItemNFe::CST_IPI},
    {"CST_PIS", &ItemNFe::CST_PIS}, {"CST_COFINS", &ItemNFe::CST_COFINS}};

QVariant moeda(const Currency &c) { return QVariant::fromValue(c); }

// A variant already holding Currency is returned without a detour through text. Null counts as 0,
// so a header cost nobody typed adds nothing to the sums; other types are parsed from their text.
Currency comoMoeda(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    return v.isNull() ? Currency(0) : Currency::fromString(v.toString());
}

// One row of a bound statement by column name; empty when there is none.
QVariantMap linha(db::Connection &c, const QString &sql, const QVariantMap &params)
{
    db::Query q(c);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    QVariantMap r;
    if (q.isEmpty())
        return r;
    // Names are stored in upper case, so callers must look columns up that way. Rows after the
    // first are not read.
    for (int i = 0; i < q.fieldCount(); ++i)
        r.insert(q.fieldNames().at(i).toUpper(), q.field(i).value());
    return r;
}

// Meant for statements with one column: the map is sorted by name, so with several columns the
// alphabetically first would be returned. No row gives an invalid variant, which toInt turns into
// 0.
QVariant valor(db::Connection &c, const QString &sql, const QVariantMap &params)
{
    const QVariantMap r = linha(c, sql, params);
    return r.isEmpty() ? QVariant() : r.first();
}

} // namespace

TfrmCadNFe::TfrmCadNFe(core::TDados &dados) : m_dados(dados), m_parcelas(std::make_unique<db::Query>(dados.Conexao))
{
    // Throwing here stops the post, so an instalment with a value of zero or less, or without a
    // valid due date, is not stored.
    m_parcelas->beforePost = [](db::Dataset &d) {
        if (d.fieldByName(u"VALOR"_s).asCurrency() <= Currency(0))
            throw base::Error(u"Informe o valor da parcela."_s);
        if (!d.fieldByName(u"DATA_VENCIMENTO"_s).asDateTime().isValid())
            throw base::Error(u"Informe o vencimento da parcela."_s);
    };
    // The closure holds the connection by reference, so dados must outlive the instalments query.
    m_parcelas->afterPost = [&conexao = dados.Conexao](db::Dataset &) { db::commitOutsideGuard(conexao); };
}

// The company stored in the header wins, so an opened note keeps using its own company's settings.
// The session's company is used when the header has no FKEMPRESA entry.
int TfrmCadNFe::empresa() const { return cabecalho.value(u"FKEMPRESA"_s, m_dados.idEmpresa).toInt(); }

// Prepares a new note in memory without writing anything; codigoNota stays 0 until GravaCabecalho
// inserts the row.
void TfrmCadNFe::NovaNota()
{
    codigoNota = 0;
    cabecalho.clear();
    esqueceFlags();
    codigoReferencia = 0;
    referencia.clear();
    const int idEmpresa = m_dados.idEmpresa;
    db::Connection &c = m_dados.Conexao;
    const QVariantMap e = linha(c, u"select coalesce(NFE_SERIE, 1) as SERIE, coalesce(N_INICIAL_NFE, 1) as INICIAL "
                                     "from EMPRESA where CODIGO = :e"_s, {{u"e"_s, idEmpresa}});
    const int serie = e.value(u"SERIE"_s, 1).toInt();
    // Numbers run per company and series. If the highest is 41 the new note gets 42; with no notes
    // yet the company's initial number is used, for example 100. The number is not reserved here,
    // which is why GravaCabecalho checks for a duplicate before it inserts.
    const int maior = valor(c, u"select coalesce(max(NUMERO), 0) from NFE_MASTER where SERIE = :s and FKEMPRESA = :e"_s,
                                   {{u"s"_s, serie}, {u"e"_s, idEmpresa}}).toInt();
    const int numero = maior != 0 ? maior + 1 : e.value(u"INICIAL"_s, 1).toInt();
    const QVariant padrao = valor(c, u"select TRANSPORTADOR_PADRAO from VENDAS_PARAMETROS where EMPRESA = :e"_s,
                                         {{u"e"_s, idEmpresa}});
    const QDate hoje = base::Clock::today();
    // SITUACAO "1" is the state that AjustaTela treats as editable. The default carrier may be
    // null when the company has no sales parameters.
    cabecalho = {{u"FKEMPRESA"_s, idEmpresa}, {u"SERIE"_s, serie}, {u"NUMERO"_s, numero}, {u"MODELO"_s, u"55"_s},
                 {u"CNF"_s, docfiscal::GerarCodigoAleatorioDFe(numero, 8)}, {u"SITUACAO"_s, u"1"_s},
                 {u"DATA_EMISSAO"_s, hoje}, {u"DATA_SAIDA"_s, hoje}, {u"FINALIDADE"_s, u"0"_s}, {u"MOVIMENTO"_s, u"S"_s},
                 {u"CONSUMIDOR_FINAL"_s, u"N"_s}, {u"INDPAG"_s, 0}, {u"TPPAG"_s, 0}, {u"TIPO_FRETE"_s, 0},
                 {u"TPINTEGRA"_s, 0}, {u"TPBANDEIRA"_s, 0},
                 {u"ID_TRANSPORTADOR"_s, padrao}};
}

void TfrmCadNFe::Abre(int codigo)
{
    const QVariantMap nota = linha(m_dados.Conexao, u"select * from NFE_MASTER where CODIGO = :c"_s, {{u"c"_s, codigo}});
    // Tested before any member changes, so a failed opening leaves the note being edited as it
    // was.
    if (nota.isEmpty())
        throw base::Error(u"NF-e não encontrada."_s);
    codigoNota = codigo;
    cabecalho.clear();
    esqueceFlags();
    // Only the editor's own columns are copied. Sums such as TOTAL stay out of the map, so a later
    // GravaCabecalho cannot put old totals over those AtualizaTotais computed.
    for (const QString &coluna : kColunasCabecalho)
        cabecalho.insert(coluna, nota.value(coluna));
    // An opened note in state "1" has to pass through Gravar again before AjustaTela offers to
    // transmit it.
    m_gravada = false;
    // The reference with the lowest key becomes the current one. Without any, the key is 0 and the
    // text empty, which makes the next GravaReferencia insert instead of update.
    const QVariantMap ref = linha(m_dados.Conexao, u"select first 1 CODIGO, REFERENCIA from NFE_REFERENCIA where FK_NFE = :n "
                                                   "order by CODIGO"_s,
                                  {{u"n"_s, codigo}});
    codigoReferencia = ref.value(u"CODIGO"_s).toInt();
    referencia = ref.value(u"REFERENCIA"_s).toString();
}

void TfrmCadNFe::SaiTransportador()
{
    const QVariantMap t = linha(m_dados.Conexao, u"select PLACA, UFPLACA, RNTC from TRANSPORTADORA where CODIGO = :c"_s,
                                {{u"c"_s, cabecalho.value(u"ID_TRANSPORTADOR"_s).toInt()}});
    if (!t.isEmpty()) {
        // The note keeps eight characters of RNTC where the carrier keeps ten: refuse rather than cut.
        const QString rntc = t.value(u"RNTC"_s).toString().trimmed();
        // The length is checked before the three vehicle fields are assigned, so a refusal does
        // not leave half of the carrier's data in the header.
        if (rntc.size() > 8)
            throw base::Error(u"O RNTC da transportadora (%1) tem mais de 8 caracteres; corrija o cadastro."_s.arg(rntc));
        cabecalho[u"PLACA"_s] = t.value(u"PLACA"_s);
        cabecalho[u"UFPLACA"_s] = t.value(u"UFPLACA"_s);
        cabecalho[u"RNTC"_s] = rntc;
    }
    // Runs even when no carrier was found, so the CFOP and the final consumer flag are still
    // derived from the recipient.
    SaiDestinatario();
}

// State "1" can be edited and offers saving until Gravar succeeds, then transmission. State "7"
// offers transmission and printing, and state "2" printing alone; other states leave the four
// flags false.
EstadoTela TfrmCadNFe::AjustaTela() const
{
    const QString s = cabecalho.value(u"SITUACAO"_s).toString();
    EstadoTela e;
    e.editavel = s == u"1";
    e.gravar = e.editavel && !m_gravada;
    e.transmitir = s == u"7" || (e.editavel && m_gravada);
    e.imprimir = s == u"2" || s == u"7";
    return e;
}

void TfrmCadNFe::GravaReferencia(const QString &chave)
{
    // The reference row needs the note's key, so an unsaved note is stored first. If that is
    // refused, neither the text nor the table changes.
    if (codigoNota == 0 && !GravaCabecalho())
        return;
    referencia = chave.trimmed();
    db::Transaction t(m_dados.Conexao);
    // Key 0 means a new reference, whose generated key is kept so that saving again updates the
    // same row.
    if (codigoReferencia == 0)
        codigoReferencia = m_dados.InsereNumerado(u"NFE_REFERENCIA"_s, u"CODIGO"_s, [&](int c) {
            m_dados.Conexao.execSQL(u"insert into NFE_REFERENCIA (CODIGO, FK_NFE, REFERENCIA) values (:c, :n, :r)"_s,
                                    {{u"c"_s, c}, {u"n"_s, codigoNota}, {u"r"_s, referencia}});
        });
    else
        m_dados.Conexao.execSQL(u"update NFE_REFERENCIA set REFERENCIA = :r where CODIGO = :c"_s,
                                {{u"c"_s, codigoReferencia}, {u"r"_s, referencia}});
    t.commit();
}

QStringList TfrmCadNFe::Referencias() const
{
    db::Query q(m_dados.Conexao);
    q.setSql(u"select REFERENCIA from NFE_REFERENCIA where FK_NFE = :n order by CODIGO"_s);
    q.paramByName(u"n"_s).setAsInteger(codigoNota);
    q.open();
    QStringList r;
    for (; !q.eof(); q.next())
        r << q.field(0).asString();
    return r;
}

bool TfrmCadNFe::CfopCombustivel(const QString &cfop)
{
    bool ok = false;
    const int c = cfop.trimmed().toInt(&ok);
    // The bounds are inclusive: 5656 is accepted and 5102 is not. Text that is not a whole number,
    // such as "5.656", fails the conversion and gives false.
    return ok && ((c >= 5652 && c <= 5667) || (c >= 6651 && c <= 6667) || c == 7651 || c == 7654 || c == 7667);
}

bool TfrmCadNFe::GravaCombustivel(int codigoItem, const QString &codigoAnp, const QString &descricaoAnp, const QString &uf)
{
    const QString codigo = codigoAnp.trimmed();
    // Comparing the code with its own digits refuses letters and punctuation instead of dropping
    // them silently.
    if (codigo.isEmpty() || codigo.size() > 9 || dfe::SomenteNumeros(codigo) != codigo) {
        ui::dialogs().information(u"Informe o código ANP do produto (somente números, até 9 dígitos)."_s);
        return false;
    }
    if (!fiscalutil::ufValida(uf)) {
        ui::dialogs().information(u"Informe a UF de consumo do combustível."_s);
        return false;
    }
    db::Transaction t(m_dados.Conexao);
    // The condition on FKNFE keeps the update inside the open note even if the item key belongs to
    // another one. The description is cut to 95 characters.
    m_dados.Conexao.execSQL(u"update NFE_DETALHE set COD_PROD_ANP_COMB = :c, DESC_ANP_COMB = :d, UF_CON_COMB = :u "
                            "where CODIGO = :i and FKNFE = :n"_s,
                            {{u"c"_s, codigo}, {u"d"_s, descricaoAnp.trimmed().left(95)}, {u"u"_s, uf},
                             {u"i"_s, codigoItem}, {u"n"_s, codigoNota}});
    t.commit();
    return true;
}

bool TfrmCadNFe::MostraCSOSN() const
{
    // CRT 1 and 4 select the CSOSN column; a null CRT or a missing company counts as 0 and gives
    // false.
    const int crt = valor(m_dados.Conexao, u"select coalesce(CRT, 0) from EMPRESA where CODIGO = :e"_s, {{u"e"_s, empresa()}}).toInt();
    return crt == 1 || crt == 4;
}

QString TfrmCadNFe::Titulo() const
{
    // Any emission form other than 0 shows the contingency title. A company without parameters
    // reads as 0 and gets the normal one.
    const int forma = valor(m_dados.Conexao, u"select coalesce(FORMAEMISSAO, 0) from VENDAS_PARAMETROS where EMPRESA = :e"_s,
                            {{u"e"_s, empresa()}}).toInt();
    return forma != 0 ? u"Emissão de NFe - EM CONTINGÊNCIA"_s : u"Emissão de NFe"_s;
}

bool TfrmCadNFe::PodeAlterarProduto() const
{
    if (m_dados.vLiberaProduto)
        return true;
    ui::dialogs().information(u"Usuário não tem permissão para alterar os dados cadastrais do produto!"_s);
    return false;
}

void TfrmCadNFe::SaiDestinatario()
{
    const QVariantMap pessoa = linha(m_dados.Conexao, u"select UF, CNPJ from PESSOA where CODIGO = :c"_s,
                                     {{u"c"_s, cabecalho.value(u"ID_CLIENTE"_s).toInt()}});
    if (pessoa.isEmpty())
        return;
    // A CFOP that is already filled in is kept. Otherwise the states are compared: company and
    // recipient both in SP give 5102, while SP and RJ give 6102.
    if (cabecalho.value(u"CFOP"_s).toString().trimmed().isEmpty()) {
        const QString uf = valor(m_dados.Conexao, u"select UF from EMPRESA where CODIGO = :e"_s, {{u"e"_s, empresa()}}).toString();
        cabecalho[u"CFOP"_s] = pessoa.value(u"UF"_s).toString() == uf ? u"5102"_s : u"6102"_s;
    }
    // Eleven characters left after removing punctuation are a CPF, so the recipient is a private
    // individual and the flag becomes "S". Any other length leaves the flag unchanged here, unlike
    // AtualizaConsumidor, which also sets "N".
    if (fiscalutil::documentoSemPontuacao(pessoa.value(u"CNPJ"_s).toString()).size() == 11)
        cabecalho[u"CONSUMIDOR_FINAL"_s] = u"S"_s;
}

bool TfrmCadNFe::GravaCabecalho()
{
    db::Connection &c = m_dados.Conexao;
    // A blank or zero code is generated from the note's number, while an existing one is kept so
    // that saving again does not change it.
    if (cabecalho.value(u"CNF"_s).toInt() == 0)
        cabecalho[u"CNF"_s] = docfiscal::GerarCodigoAleatorioDFe(cabecalho.value(u"NUMERO"_s).toInt(), 8);
    cabecalho[u"FK_USUARIO"_s] = m_dados.idUsuario;
    cabecalho[u"ID_EMITENTE"_s] = empresa();
    if (codigoNota == 0) {
        // The duplicate check runs only before the first insert. On a later save the note itself
        // would be found and the update refused.
        const int outras = valor(c, u"select count(*) from NFE_MASTER where NUMERO = :n and FKEMPRESA = :e and SERIE = :s"_s,
                                        {{u"n"_s, cabecalho.value(u"NUMERO"_s)}, {u"e"_s, empresa()},
                                         {u"s"_s, cabecalho.value(u"SERIE"_s)}}).toInt();
        if (outras > 0) {
            ui::dialogs().information(u"Já existe nota com esta numeração!"_s);
            return false;
        }
    }
    QStringList colunas, valores, atribuicoes;
    QVariantMap params;
    for (auto it = cabecalho.begin(); it != cabecalho.end(); ++it) {
        // Column names are joined into the SQL text and cannot be bound, so keys outside the fixed
        // list are skipped. The values travel as parameters.
        if (!kColunasCabecalho.contains(it.key()))
            continue;
        colunas << it.key();
        valores << u":"_s + it.key();
        atribuicoes << it.key() + u" = :"_s + it.key();
        params.insert(it.key(), it.value());
    }
    db::Transaction t(c);
    if (codigoNota == 0) {
        // The note's key is chosen by InsereNumerado and passed to the callback. Once codigoNota
        // holds it, later calls take the update branch.
        codigoNota = m_dados.InsereNumerado(u"NFE_MASTER"_s, u"CODIGO"_s, [&](int chave) {
            QVariantMap p = params;
            p.insert(u"CODIGO"_s, chave);
            c.execSQL(u"insert into NFE_MASTER (CODIGO, %1) values (:CODIGO, %2)"_s.arg(colunas.join(u", "_s),
                                                                                         valores.join(u", "_s)),
                      p);
        });
    } else {
        params.insert(u"CODIGO"_s, codigoNota);
        c.execSQL(u"update NFE_MASTER set %1 where CODIGO = :CODIGO"_s.arg(atribuicoes.join(u", "_s)), params);
    }
    t.commit();
    return true;
}

std::vector<ItemNFe> TfrmCadNFe::Itens() const
{
    db::Query q(m_dados.Conexao);
    // The order by ITEM matters to ExcluiItem, which renumbers the rows in the sequence returned
    // here.
    q.setSql(u"select * from NFE_DETALHE where FKNFE = :n order by ITEM"_s);
    q.paramByName(u"n"_s).setAsInteger(codigoNota);
    q.open();
    std::vector<ItemNFe> itens;
    for (; !q.eof(); q.next()) {
        ItemNFe i;
        i.CODIGO = q.fieldByName(u"CODIGO"_s).asInteger();
        i.ITEM = q.fieldByName(u"ITEM"_s).asInteger();
        i.ID_PRODUTO = q.fieldByName(u"ID_PRODUTO"_s).asInteger();
        for (const auto &m : kMoedas)
            i.*m.membro = q.fieldByName(QString::fromLatin1(m.coluna)).asCurrency();
        for (const auto &t : kTextos)
            i.*t.membro = q.fieldByName(QString::fromLatin1(t.coluna)).asString();
        itens.push_back(i);
    }
    return itens;
}

// A note is edited item after item: the company's flags, its parameters and the recipient's
// state are read once (again when the recipient changes), not on every save of a long note.
const TfrmCadNFe::Flags &TfrmCadNFe::flags() const
{
    const int cliente = cabecalho.value(u"ID_CLIENTE"_s).toInt();
    if (m_flags.lidas && m_flags.idCliente == cliente)
        return m_flags;
    // These two settings depend on the company alone, so a new recipient does not cause them to be
    // read again; the tax context below does depend on the recipient.
    if (!m_flags.lidas) {
        m_flags.GERA_FI_ES = valor(m_dados.Conexao, u"select GERA_FI_ES from VENDAS_PARAMETROS where EMPRESA = :e"_s,
                                   {{u"e"_s, empresa()}}).toString();
        m_flags.PUXA_CFOP_PRODUTO = valor(m_dados.Conexao, u"select PUXA_CFOP_PRODUTO from EMPRESA where CODIGO = :e"_s,
                                          {{u"e"_s, empresa()}}).toString();
    }
    m_flags.contexto = LeContextoImpostos(m_dados, empresa(), cliente);
    m_flags.idCliente = cliente;
    m_flags.lidas = true;
    return m_flags;
}

ContextoImpostos TfrmCadNFe::contexto() const { return flags().contexto; }

CabecalhoNFe TfrmCadNFe::cabecalhoImpostos(bool comSubtotal) const
{
    CabecalhoNFe c;
    c.CFOP = cabecalho.value(u"CFOP"_s).toString();
    c.CONSUMIDOR_FINAL = cabecalho.value(u"CONSUMIDOR_FINAL"_s).toString();
    c.FINALIDADE = cabecalho.value(u"FINALIDADE"_s).toString();
    c.DESCONTO = comoMoeda(cabecalho.value(u"DESCONTO"_s));
    c.SEGURO = comoMoeda(cabecalho.value(u"SEGURO"_s));
    c.OUTROS = comoMoeda(cabecalho.value(u"OUTROS"_s));
    c.FRETE = comoMoeda(cabecalho.value(u"FRETE"_s));
    // The sum costs a query, so it is made on request: rateia asks for it to spread the header
    // costs, and the per-item rules run without it.
    if (comSubtotal)
        c.SUBTOTAL = comoMoeda(valor(m_dados.Conexao, u"select coalesce(sum(TOTAL), 0) from NFE_DETALHE where FKNFE = :n"_s,
                                 {{u"n"_s, codigoNota}}));
    return c;
}

// An item of a product that does not exist would reach the XML without description or NCM.
static const ProdutoNFe &exigeProduto(const ProdutoNFe &p, int idProduto)
{
    if (!p.existe)
        throw base::Error(u"Produto %1 não encontrado!"_s.arg(idProduto));
    return p;
}

// The product of a new item is read once for its rule and its save, which follows at once.
ProdutoNFe TfrmCadNFe::produto(int idProduto) const
{
    // The kept product serves one call. It is dropped after use, and also when another product is
    // asked for, so a later edit reads the current registration from the database.
    if (m_produtoNovo && m_idProdutoNovo == idProduto) {
        ProdutoNFe p = std::move(*m_produtoNovo);
        m_produtoNovo.reset();
        return p;
    }
    m_produtoNovo.reset();
    return LeProdutoNFe(m_dados, idProduto);
}

// Builds the item without storing it; its CODIGO stays 0, which is how gravaItem recognises an
// insert.
ItemNFe TfrmCadNFe::NovoItem(int idProduto, const Currency &qtd) const
{
    const ProdutoNFe p = exigeProduto(LeProdutoNFe(m_dados, idProduto), idProduto);
    ItemNFe item;
    item.ID_PRODUTO = idProduto;
    item.QTD = qtd;
    AplicaProduto(item, p, cabecalhoImpostos(), contexto());
    // Kept only after the product was found and its rules ran without an exception, ready for the
    // GravaItem call that follows.
    m_produtoNovo = p;
    m_idProdutoNovo = idProduto;
    return item;
}

bool TfrmCadNFe::geraEstoque(const ItemNFe &item) const
{
    // An import leaves stock alone, whatever the company's settings say.
    if (importando)
        return false;
    const QString &gera = flags().GERA_FI_ES;
    // A new item has no row to ask, so its EVENDA counts as blank without a query.
    const QString evenda = item.CODIGO == 0 ? QString()
                                            : valor(m_dados.Conexao, u"select EVENDA from NFE_DETALHE where CODIGO = :c"_s,
                                                                         {{u"c"_s, item.CODIGO}}).toString();
    const QString mov = cabecalho.value(u"MOVIMENTO"_s).toString();
    // Stock moves when the company's flag is "S", EVENDA is blank or "N", and the note is outbound
    // or inbound. Any other MOVIMENTO value moves nothing.
    return gera == u"S" && (evenda.isEmpty() || evenda == u"N") && (mov == u"S" || mov == u"E");
}

// Outbound notes take goods out of stock, inbound ones bring them in; `devolve` undoes a move.
void TfrmCadNFe::moveEstoque(const ItemNFe &item, const Currency &quantidade, bool devolve)
{
    const bool saida = cabecalho.value(u"MOVIMENTO"_s).toString() == u"S";
    // With a quantity of 5, an outbound note passes -5 and its undo +5; an inbound one passes +5
    // and its undo -5. The quantity may itself be negative: an outbound item reduced from 8 to 5
    // arrives as -3 and puts 3 back.
    m_dados.AtualizaEstoque(saida != devolve ? -quantidade : quantidade, item.ID_PRODUTO);
}

void TfrmCadNFe::salvaItem(const ItemNFe &i, bool novo, bool moveuEstoque)
{
    QVariantMap p{{u"CODIGO"_s, i.CODIGO}, {u"FKNFE"_s, codigoNota}, {u"ITEM"_s, i.ITEM}, {u"ID_PRODUTO"_s, i.ID_PRODUTO}};
    // CODIGO is left out of this list because it is the row's key: the insert names it separately
    // and the update uses it in the condition.
    QStringList colunas{u"FKNFE"_s, u"ITEM"_s, u"ID_PRODUTO"_s};
    for (const auto &m : kMoedas) {
        colunas << QString::fromLatin1(m.coluna);
        p.insert(QString::fromLatin1(m.coluna), moeda(i.*m.membro));
    }
    for (const auto &t : kTextos) {
        colunas << QString::fromLatin1(t.coluna);
        p.insert(QString::fromLatin1(t.coluna), i.*t.membro);
    }
    // NFE_DETALHE.TIPO holds one character of the product's kind ("R" for "REVENDA").
    p.insert(u"TIPO"_s, i.TIPO.left(1));
    // Records whether this save is one that moves stock, as decided by geraEstoque in the caller.
    p.insert(u"GERA_ES"_s, moveuEstoque ? u"S"_s : u"N"_s);
    colunas << u"GERA_ES"_s;
    QStringList valores, atribuicoes;
    // The names come from constant tables in the code, so joining them into the statement is
    // possible; the values are bound.
    for (const QString &c : colunas) {
        valores << u":"_s + c;
        atribuicoes << c + u" = :"_s + c;
    }
    if (novo)
        m_dados.Conexao.execSQL(u"insert into NFE_DETALHE (CODIGO, %1) values (:CODIGO, %2)"_s.arg(colunas.join(u", "_s),
                                                                                                   valores.join(u", "_s)),
                                p);
    else
        m_dados.Conexao.execSQL(u"update NFE_DETALHE set %1 where CODIGO = :CODIGO"_s.arg(atribuicoes.join(u", "_s)), p);
}

void TfrmCadNFe::GravaItem(ItemNFe &item) { gravaItem(item, nullptr); }

// Wraps the save so that any exception also discards the cached item number and CFOP counts, then
// passes the exception on. Without this, the next insert could continue from numbers that the
// rollback had removed.
void TfrmCadNFe::gravaItem(ItemNFe &item, const ExtrasItem *extras)
{
    try {
        gravaItemNaTransacao(item, extras);
    } catch (...) {
        // Rolled back: what this editor counted of the note is read again next time.
        m_flags.maiorItem = -1;
        m_flags.cfops.reset();
        throw;
    }
}

void TfrmCadNFe::gravaItemNaTransacao(ItemNFe &item, const ExtrasItem *extras)
{
    // When the header is refused, for instance for a duplicate number, the method returns quietly
    // and the new item still has CODIGO 0.
    if (codigoNota == 0 && !GravaCabecalho())
        return;
    m_gravada = false; // a changed item is saved with F2 again before it is transmitted
    if (cabecalho.value(u"SITUACAO"_s).toString() != u"1")
        throw base::Error(u"A NF-e não está aberta para alteração."_s);
    if (item.QTD <= 0)
        throw base::Error(u"Informe a quantidade do item."_s);
    db::Transaction t(m_dados.Conexao);
    const bool novo = item.CODIGO == 0;
    // The tax rules run on the item before the row is written, so the stored values and the totals
    // summed later already include them.
    RegraGravacaoItem(item, produto(item.ID_PRODUTO), cabecalhoImpostos(), contexto());
    const bool move = geraEstoque(item);
    // An edit moves just the difference: from 5 to 8 it moves 3. AlteraQuantidade and EditaItem
    // must set QuantidadeAnterior beforehand, because at 0 the whole quantity would move again.
    if (move)
        moveEstoque(item, novo ? item.QTD : item.QTD - Currency::fromDouble(QuantidadeAnterior), false);
    if (novo) {
        // A value of -1 means the highest item number is unknown. It is read from the table once
        // and then follows the inserts, so a long note does not repeat the query.
        if (m_flags.maiorItem < 0)
            m_flags.maiorItem = valor(m_dados.Conexao, u"select coalesce(max(ITEM), 0) from NFE_DETALHE where FKNFE = :n"_s,
                                      {{u"n"_s, codigoNota}}).toInt();
        item.ITEM = m_flags.maiorItem + 1;
        item.CODIGO = m_dados.InsereNumerado(u"NFE_DETALHE"_s, u"CODIGO"_s, [&](int chave) {
            // salvaItem takes the key from the item itself, so it has to be set inside the
            // callback before the row is written.
            item.CODIGO = chave;
            salvaItem(item, true, move);
        });
    } else {
        salvaItem(item, false, move);
    }
    // GravaItem passes no extras, which leaves these three columns as they are; EditaItem passes
    // them with the stored values filled in. The description is cut to 300 characters.
    if (extras)
        m_dados.Conexao.execSQL(u"update NFE_DETALHE set DESCRICAO_COMPLEMENTAR = :d, NPEDIDO = :p, MOTDESICMS = :m "
                                "where CODIGO = :c"_s,
                                {{u"d"_s, extras->DESCRICAO_COMPLEMENTAR.left(300)}, {u"p"_s, extras->NPEDIDO},
                                 {u"m"_s, extras->MOTDESICMS}, {u"c"_s, item.CODIGO}});
    // Comes after the item is written, because the totals are summed from the rows in the
    // database.
    AtualizaTotais();
    if (!novo)
        m_flags.cfops.reset(); // an edit may have changed the item's CFOP: counted again
    // A null string tells cfopDosItens that no row was added to the counts it holds.
    cfopDosItens(novo ? item.CFOP : QString());
    t.commit();
    // Advanced only after the commit, so the cached number matches what the table really holds.
    if (novo)
        m_flags.maiorItem = item.ITEM;
    // Cleared so that the next save does not subtract this item's old quantity.
    QuantidadeAnterior = 0;
}

// Unless the company keeps the header's CFOP ("N"), the header takes the CFOP most items carry;
// among equal counts the lowest code, as the database groups them. The counts are read once per
// note and then follow this editor's saves; `novo` is the CFOP of an item just inserted.
void TfrmCadNFe::cfopDosItens(const QString &novo)
{
    if (flags().PUXA_CFOP_PRODUTO == u"N")
        return;
    // The first count already includes a row inserted in this transaction, so the new CFOP is
    // added only in the other branch; doing both would count it twice.
    if (!m_flags.cfops) {
        std::map<QString, int> contagem;
        db::Query q(m_dados.Conexao);
        q.setSql(u"select CFOP, count(*) from NFE_DETALHE where FKNFE = :n group by CFOP"_s);
        q.paramByName(u"n"_s).setAsInteger(codigoNota);
        q.open();
        for (; !q.eof(); q.next())
            contagem[q.field(0).asString()] = q.field(1).asInteger();
        m_flags.cfops = std::move(contagem);
    } else if (!novo.isNull()) {
        ++(*m_flags.cfops)[novo];
    }
    QString cfop;
    int maior = 0;
    for (const auto &[codigo, quantos] : *m_flags.cfops)
        if (!codigo.isEmpty() && quantos > maior) {
            cfop = codigo;
            maior = quantos;
        }
    // With no coded item, or when the leader is already in the header, the update is spared.
    if (cfop.isEmpty() || cfop == cabecalho.value(u"CFOP"_s).toString())
        return;
    cabecalho[u"CFOP"_s] = cfop;
    m_dados.Conexao.execSQL(u"update NFE_MASTER set CFOP = :c where CODIGO = :n"_s, {{u"c"_s, cfop}, {u"n"_s, codigoNota}});
}

void TfrmCadNFe::AlteraQuantidade(int codigoItem, const Currency &qtd)
{
    for (ItemNFe item : Itens()) {
        if (item.CODIGO != codigoItem)
            continue;
        // The stored quantity is noted before it is replaced, so gravaItem moves only the
        // difference in stock. A key that is not in this note changes nothing.
        QuantidadeAnterior = item.QTD.toDouble();
        item.QTD = qtd;
        CalculaTotalItem(item);
        GravaItem(item);
        return;
    }
}

bool TfrmCadNFe::ExcluiItem(int codigoItem)
{
    // The state comes from the table rather than from the header in memory, so a note whose stored
    // state is no longer "1" loses no item.
    const QString situacao = valor(m_dados.Conexao, u"select SITUACAO from NFE_MASTER where CODIGO = :c"_s,
                                                        {{u"c"_s, codigoNota}}).toString();
    if (situacao != u"1")
        return false;
    m_gravada = false;
    db::Transaction t(m_dados.Conexao);
    // Stock is returned before the delete, because both the item's quantity and the EVENDA flag
    // come from the row about to disappear.
    for (const ItemNFe &item : Itens())
        if (item.CODIGO == codigoItem && geraEstoque(item))
            moveEstoque(item, item.QTD, true);
    m_dados.Conexao.execSQL(u"delete from NFE_DETALHE where CODIGO = :c"_s, {{u"c"_s, codigoItem}});
    // Closes the gap in the numbering: after deleting the third of four items, the numbers 1, 2
    // and 4 become 1, 2 and 3.
    int n = 0;
    for (const ItemNFe &item : Itens())
        m_dados.Conexao.execSQL(u"update NFE_DETALHE set ITEM = :i where CODIGO = :c"_s, {{u"i"_s, ++n}, {u"c"_s, item.CODIGO}});
    AtualizaTotais();
    // Marked unknown before the commit, so a failure there makes the next insert read the table
    // again. After a successful commit, the number of remaining items is the highest number.
    m_flags.maiorItem = -1;
    m_flags.cfops.reset();
    t.commit();
    m_flags.maiorItem = n;
    return true;
}

// Header total ← sum of the item column, as AtualizaTotais sums them; summed by the database so
// a save does not read every item of a long note back.
const std::pair<const char *, const char *> kSomas[] = {
    {"SUBTOTAL", "TOTAL"}, {"BASE_IPI", "BASE_IPI"}, {"BASEICMS", "BASE_ICMS"}, {"BASE_ICMS_ST", "BASE_ICMS_ST"},
    {"BASEICMSPIS", "BASE_PIS_ICMS"}, {"BASEICMSCOF", "BASE_COFINS_ICMS"}, {"TOTAL_IPI", "VALOR_IPI"},
    {"TOTALICMS", "VALOR_ICMS"}, {"VALOR_ICMS_ST", "VALOR_ICMS_ST"}, {"TOTALICMSPIS", "VALOR_PIS_ICMS"},
    {"TOTALICMSCOFINS", "VALOR_COFINS_ICMS"}, {"TOTAL_DESONERACAO", "VICMSDESON"}, {"VFCPUFDEST", "VFCPUFDEST"},
    {"VICMSUFDEST", "VICMSUFDEST"}, {"VICMSUFREMET", "VICMSUFREMET"}, {"TRIB_MUN", "TRIB_MUN"}, {"TRIB_IMP", "TRIB_IMP"},
    {"TRIB_EST", "TRIB_EST"}, {"TRIB_FED", "TRIB_FED"}};

// One statement: the sums of the note's items (0 without items) and TOTAL as AtualizaTotais
// defines it, with the header's own typed costs.
void TfrmCadNFe::AtualizaTotais()
{
    QStringList somas, atribuicoes;
    for (const auto &[cabecalhoColuna, itemColuna] : kSomas) {
        somas << u"coalesce(sum(d.%1), 0) as %2"_s.arg(QLatin1String(itemColuna), QLatin1String(cabecalhoColuna));
        atribuicoes << u"%1 = s.%1"_s.arg(QLatin1String(cabecalhoColuna));
    }
    // These costs belong to the header and are not summed from the items. Freight 10 and discount
    // 4 give 6; with SUBTOTAL 100, IPI 5, ST 3 and desoneração 2, TOTAL becomes 100 + 5 + 3 - 2 +
    // 6 = 112.
    const CabecalhoNFe c = cabecalhoImpostos();
    // The left join keeps the note's row when it has no items, so deleting the last one brings the
    // sums back to 0 instead of leaving the old values.
    m_dados.Conexao.execSQL(
        u"merge into NFE_MASTER m using (select n.CODIGO, %1 from NFE_MASTER n left join NFE_DETALHE d on d.FKNFE = n.CODIGO "
        "where n.CODIGO = :n group by n.CODIGO) s on m.CODIGO = s.CODIGO when matched then update set %2, "
        "TOTAL = s.SUBTOTAL + s.TOTAL_IPI + s.VALOR_ICMS_ST - s.TOTAL_DESONERACAO + cast(:custos as numeric(18,4))"_s
            .arg(somas.join(u", "_s), atribuicoes.join(u", "_s)),
        {{u"n"_s, codigoNota}, {u"custos"_s, moeda(c.FRETE + c.OUTROS + c.SEGURO - c.DESCONTO)}});
}

bool TfrmCadNFe::Gravar()
{
    if (Itens().empty()) {
        ui::dialogs().information(u"Informe os itens da NF-e"_s);
        return false;
    }
    // A FINALIDADE other than "0" requires the key of the referenced note; a reference made only
    // of spaces counts as missing.
    if (cabecalho.value(u"FINALIDADE"_s).toString() != u"0" && referencia.trimmed().isEmpty()) {
        ui::dialogs().information(u"Informe a chave referenciada"_s);
        return false;
    }
    // The mark that allows transmission is set only after the costs were spread and stored.
    if (!rateia())
        return false;
    m_gravada = true;
    return true;
}

bool TfrmCadNFe::rateia()
{
    std::vector<ItemNFe> itens = Itens();
    // Filled in the same order as the items, so both lists have the same length and a product
    // shares its item's position.
    std::vector<ProdutoNFe> produtos;
    for (const ItemNFe &i : itens)
        produtos.push_back(LeProdutoNFe(m_dados, i.ID_PRODUTO));
    const CabecalhoNFe c = cabecalhoImpostos(true);
    // The spread works in memory and the transaction opens afterwards, so when it is refused the
    // message is shown and no row has changed.
    try {
        RateiaValores(itens, produtos, c, contexto());
    } catch (const base::Error &e) {
        ui::dialogs().information(QString::fromUtf8(e.what()));
        return false;
    }
    db::Transaction t(m_dados.Conexao);
    // The spread changes no quantity: no stock moves, GERA_ES as the item's last save left it.
    for (const ItemNFe &i : itens)
        salvaItem(i, false, geraEstoque(i));
    AtualizaTotais();
    t.commit();
    return true;
}

bool TfrmCadNFe::GerarParcelas(int n)
{
    // INDPAG 0 produces no instalments and leaves any existing ones in place.
    if (cabecalho.value(u"INDPAG"_s).toInt() == 0)
        return false;
    if (n < 1) {
        ui::dialogs().information(u"Informe o número de parcelas (1 ou mais)."_s);
        return false;
    }
    // Spreading first brings TOTAL up to date, so the instalments divide the final amount of the
    // note.
    if (!rateia())
        return false;
    const Currency total = comoMoeda(valor(m_dados.Conexao, u"select TOTAL from NFE_MASTER where CODIGO = :c"_s,
                                                                 {{u"c"_s, codigoNota}}));
    const std::vector<Currency> valores = ValoresParcelas(total, n);
    db::Transaction t(m_dados.Conexao);
    // Generating again replaces the previous instalments; the delete and the inserts share a
    // transaction, so a failure does not leave the note with part of them.
    m_dados.Conexao.execSQL(u"delete from NFE_FATURA where FKNFE = :n"_s, {{u"n"_s, codigoNota}});
    for (int i = 1; i <= n; ++i)
        m_dados.InsereNumerado(u"NFE_FATURA"_s, u"CODIGO"_s, [&](int chave) {
            // Three instalments are numbered 001, 002 and 003 and fall due 30, 60 and 90 days from
            // today, not from the issue date. The list of values starts at 0, hence i - 1.
            m_dados.Conexao.execSQL(u"insert into NFE_FATURA (CODIGO, FKNFE, FKEMPRESA, NUMERO, DATA_VENCIMENTO, VALOR) values "
                                    "(:c, :n, :e, :num, :v, :valor)"_s,
                                    {{u"c"_s, chave}, {u"n"_s, codigoNota}, {u"e"_s, empresa()},
                                     {u"num"_s, QString::number(i).rightJustified(3, u'0')},
                                     {u"v"_s, base::Clock::today().addDays(30 * i)}, {u"valor"_s, moeda(valores[size_t(i - 1)])}});
        });
    t.commit();
    return true;
}

void TfrmCadNFe::AtualizaConsumidor()
{
    const int cliente = cabecalho.value(u"ID_CLIENTE"_s).toInt();
    if (cliente <= 0)
        return;
    const QVariantMap p = linha(m_dados.Conexao, u"select CNPJ from PESSOA where CODIGO = :c"_s, {{u"c"_s, cliente}});
    if (p.isEmpty())
        return;
    QString documento = p.value(u"CNPJ"_s).toString().trimmed();
    for (QChar c : {u',', u'-', u'.', u'/'})
        documento.remove(c);
    // An 11-character CPF gives "S" and a 14-character CNPJ gives "N". An empty document is also
    // shorter than 12 and gives "S".
    cabecalho[u"CONSUMIDOR_FINAL"_s] = documento.size() < 12 ? u"S"_s : u"N"_s;
}

bool TfrmCadNFe::PodeIncluirItem() const
{
    bool numero = false;
    const int cfop = cabecalho.value(u"CFOP"_s).toString().trimmed().toInt(&numero);
    // The CFOP must be a number and be active in its table; blank text fails the conversion and
    // spares the query.
    if (!numero || valor(m_dados.Conexao, u"select count(*) from CFOP where CODIGO = :c and ATIVO = 'S'"_s, {{u"c"_s, cfop}}).toInt() == 0) {
        ui::dialogs().information(u"CFOP não encontrado!"_s);
        return false;
    }
    const int cliente = cabecalho.value(u"ID_CLIENTE"_s).toInt();
    // A recipient key of 0 or less is refused without a query, otherwise the person must exist.
    if (cliente <= 0 || valor(m_dados.Conexao, u"select count(*) from PESSOA where CODIGO = :c"_s, {{u"c"_s, cliente}}).toInt() == 0) {
        ui::dialogs().information(u"Cliente não encontrado!"_s);
        return false;
    }
    return true;
}

// Applies the typed columns to a copy of the item and saves it through gravaItem. A column outside
// the two lists throws before anything is written, so the edit is taken whole or not at all.
void TfrmCadNFe::EditaItem(int codigoItem, const QVariantMap &valores)
{
    static const QStringList kExtras = {u"DESCRICAO_COMPLEMENTAR"_s, u"NPEDIDO"_s, u"MOTDESICMS"_s};
    // What the two grids let the user type; the rest is the rules' to compute.
    static const QStringList kEditaveis = {
        u"ID_PRODUTO"_s, u"CFOP"_s, u"CST"_s, u"CSOSN"_s, u"PRECO"_s, u"QTD"_s, u"SEGURO"_s, u"FRETE"_s, u"OUTROS"_s,
        u"DESCONTO"_s, u"ALIQ_IPI"_s, u"VALOR_IPI"_s, u"BASE_ICMS"_s, u"ALIQ_ICMS"_s, u"VALOR_ICMS"_s, u"ALIQ_PIS_ICMS"_s,
        u"VALOR_PIS_ICMS"_s, u"ALIQ_COFINS_ICMS"_s, u"VALOR_COFINS_ICMS"_s, u"BASE_DESONERACAO"_s, u"ALIQ_DESONERACAO"_s};
    std::optional<ItemNFe> achado;
    // The search covers just the open note, so the key of another note's item ends in the error
    // below.
    for (const ItemNFe &i : Itens())
        if (i.CODIGO == codigoItem)
            achado = i;
    if (!achado)
        throw base::Error(u"Item não encontrado na NF-e."_s);
    ItemNFe item = *achado;
    const QVariantMap guardados = linha(m_dados.Conexao, u"select DESCRICAO_COMPLEMENTAR, NPEDIDO, MOTDESICMS from NFE_DETALHE "
                                                         "where CODIGO = :c"_s,
                                        {{u"c"_s, codigoItem}});
    // Starts from the stored values because gravaItem writes the three columns together; one the
    // user did not touch would otherwise be erased.
    ExtrasItem extras{guardados.value(u"DESCRICAO_COMPLEMENTAR"_s).toString(), guardados.value(u"NPEDIDO"_s),
                      guardados.value(u"MOTDESICMS"_s)};
    const int produtoAnterior = item.ID_PRODUTO;
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        const QString coluna = it.key().toUpper();
        if (!kEditaveis.contains(coluna) && !kExtras.contains(coluna))
            throw base::Error(u"A coluna %1 do item não se altera na grade."_s.arg(coluna));
        if (coluna == u"ID_PRODUTO")
            item.ID_PRODUTO = it.value().toInt();
        else if (coluna == u"DESCRICAO_COMPLEMENTAR")
            extras.DESCRICAO_COMPLEMENTAR = it.value().toString().trimmed();
        else if (coluna == u"NPEDIDO")
            extras.NPEDIDO = it.value().toString().trimmed().isEmpty() ? QVariant() : QVariant(it.value().toInt());
        else if (coluna == u"MOTDESICMS")
            extras.MOTDESICMS = it.value().toString().trimmed().isEmpty() ? QVariant() : QVariant(it.value().toInt());
        // The tables are searched by name, so the columns handled above find no match here and are
        // not assigned twice.
        for (const auto &m : kMoedas)
            if (coluna == QLatin1String(m.coluna))
                item.*m.membro = comoMoeda(it.value());
        for (const auto &t : kTextos)
            if (coluna == QLatin1String(t.coluna))
                item.*t.membro = it.value().toString().trimmed();
    }
    // Opened before any stock moves, so the return of the old product and the save of the new one
    // belong together.
    db::Transaction t(m_dados.Conexao);
    QuantidadeAnterior = achado->QTD.toDouble();
    if (item.ID_PRODUTO != produtoAnterior) {
        AplicaProduto(item, exigeProduto(LeProdutoNFe(m_dados, item.ID_PRODUTO), item.ID_PRODUTO), cabecalhoImpostos(),
                      contexto());
        // Another product: the first one gets its whole quantity back and the new one gives
        // its whole quantity, instead of the difference landing on the new product alone.
        if (geraEstoque(*achado))
            moveEstoque(*achado, achado->QTD, true);
        // With no previous quantity, gravaItem treats the whole amount as new: changing 5 of one
        // product into 5 of another returns 5 and then moves 5.
        QuantidadeAnterior = 0;
    } else if (valores.contains(u"PRECO"_s) || valores.contains(u"QTD"_s)) {
        // A new price or quantity makes the typed line's total outdated, so it is computed again
        // before the save.
        CalculaTotalItem(item);
    }
    gravaItem(item, &extras);
    t.commit();
}

std::vector<std::pair<int, QString>> TfrmCadNFe::ReferenciasNota() const
{
    db::Query q(m_dados.Conexao);
    q.setSql(u"select CODIGO, REFERENCIA from NFE_REFERENCIA where FK_NFE = :n order by CODIGO"_s);
    q.paramByName(u"n"_s).setAsInteger(codigoNota);
    q.open();
    std::vector<std::pair<int, QString>> r;
    for (; !q.eof(); q.next())
        r.emplace_back(q.field(0).asInteger(), q.field(1).asString());
    return r;
}

// Clears the current reference without touching the table; the key 0 makes the next
// GravaReferencia insert a row.
void TfrmCadNFe::NovaReferencia()
{
    codigoReferencia = 0;
    referencia.clear();
}

void TfrmCadNFe::AbreReferencia(int codigo)
{
    // A key that does not belong to this note leaves the current reference selected.
    for (const auto &[c, chave] : ReferenciasNota())
        if (c == codigo) {
            codigoReferencia = c;
            referencia = chave;
            return;
        }
}

void TfrmCadNFe::ExcluiReferencia(int codigo)
{
    db::Transaction t(m_dados.Conexao);
    m_dados.Conexao.execSQL(u"delete from NFE_REFERENCIA where CODIGO = :c and FK_NFE = :n"_s,
                            {{u"c"_s, codigo}, {u"n"_s, codigoNota}});
    t.commit();
    const auto resto = ReferenciasNota();
    // The remaining reference with the lowest key becomes current; with none left, the fields
    // return to the state that leads to an insert.
    codigoReferencia = resto.empty() ? 0 : resto.front().first;
    referencia = resto.empty() ? QString() : resto.front().second;
}

int TfrmCadNFe::GerarBoletos(core::TdmForte &dm)
{
    m_dados.CarregarParametrosBoleto(dm);
    db::Query q(m_dados.Conexao);
    q.setSql(u"select CODIGO from NFE_FATURA where FKNFE = :n and coalesce(trim(PATH_PDF_BOLETO), '') = '' order by CODIGO"_s);
    q.paramByName(u"n"_s).setAsInteger(codigoNota);
    q.open();
    // The keys are collected before any slip is made, because each success updates the very column
    // this query filters on.
    std::vector<int> faturas;
    for (; !q.eof(); q.next())
        faturas.push_back(q.field(0).asInteger());
    int feitos = 0;
    // A failed instalment is not counted and does not stop the following ones.
    for (int f : faturas)
        feitos += GeraBoletoFatura(dm, f) ? 1 : 0;
    return feitos;
}

bool TfrmCadNFe::GerarBoleto(core::TdmForte &dm, int codigoFatura)
{
    const QVariantMap f = linha(m_dados.Conexao, u"select PATH_PDF_BOLETO from NFE_FATURA where CODIGO = :c and FKNFE = :n"_s,
                                {{u"c"_s, codigoFatura}, {u"n"_s, codigoNota}});
    // An instalment that already has a slip, or that belongs to another note, returns false before
    // the module is configured.
    if (f.isEmpty() || !f.value(u"PATH_PDF_BOLETO"_s).toString().trimmed().isEmpty())
        return false;
    m_dados.CarregarParametrosBoleto(dm);
    return GeraBoletoFatura(dm, codigoFatura);
}

namespace {

// The instalment's slip in the module's list: the recipient, the note's issue date, the
// instalment's due date and value, and its key with nine digits as the document number.
bool incluiBoletoFatura(core::TDados &dados, core::TdmForte &dm, const QVariantMap &fatura, QString &codBarras)
{
    // The list is emptied first so that it holds this instalment alone. Key 123 becomes document
    // number 000000123.
    dados.ZerarListaBoleto(dm);
    return dados.IncluiBoleto(dm, fatura.value(u"ID_CLIENTE"_s).toInt(), fatura.value(u"DATA_VENCIMENTO"_s).toDate(),
                              QString::number(fatura.value(u"CODIGO"_s).toInt()).rightJustified(9, u'0'),
                              comoMoeda(fatura.value(u"VALOR"_s)), Currency(), Currency(), Currency(), Currency(), QString(),
                              QString(), QString(), QString(), QString(), QString(),
                              fatura.value(u"DATA_EMISSAO"_s).toDate(), codBarras);
}

QVariantMap leFatura(core::TDados &dados, int codigoNota, int codigoFatura)
{
    // The join brings the recipient and the issue date from the header, and the condition on FKNFE
    // makes another note's instalment come back empty.
    return linha(dados.Conexao, u"select f.CODIGO, f.DATA_VENCIMENTO, f.VALOR, f.PATH_PDF_BOLETO, m.ID_CLIENTE, m.DATA_EMISSAO "
                                "from NFE_FATURA f join NFE_MASTER m on m.CODIGO = f.FKNFE "
                                "where f.CODIGO = :c and f.FKNFE = :n"_s,
                 {{u"c"_s, codigoFatura}, {u"n"_s, codigoNota}});
}

} // namespace

// The slip is added to the list, registered, turned into a file, and only then recorded. A failure
// at any earlier step leaves PATH_PDF_BOLETO blank, so GerarBoletos picks the instalment up again.
bool TfrmCadNFe::GeraBoletoFatura(core::TdmForte &dm, int codigoFatura)
{
    const QVariantMap fatura = leFatura(m_dados, codigoNota, codigoFatura);
    if (fatura.isEmpty())
        return false;
    QString codBarras;
    if (!incluiBoletoFatura(m_dados, dm, fatura, codBarras))
        return false;
    if (!m_dados.RegistraBoleto(dm)) {
        ui::dialogs().error(u"Falha ao registrar Boleto da \r\nFatura: "_s + QString::number(codigoFatura));
        return false;
    }
    QString caminho, erro;
    m_dados.GerarBoleto(dm, caminho, erro, false);
    if (!erro.trimmed().isEmpty()) {
        ui::dialogs().error(erro);
        return false;
    }
    // The stored path marks the instalment as done; GerarBoletos and GerarBoleto skip it from then
    // on, and ImprimirBoleto requires it.
    db::Transaction t(m_dados.Conexao);
    m_dados.Conexao.execSQL(u"update NFE_FATURA set PATH_PDF_BOLETO = :p where CODIGO = :c"_s,
                            {{u"p"_s, caminho}, {u"c"_s, codigoFatura}});
    t.commit();
    m_dados.GravarNoGerenciadorBoleto(dm, u"NFeFatura"_s, caminho, 0, codigoFatura, codBarras);
    return true;
}

bool TfrmCadNFe::ImprimirBoleto(core::TdmForte &dm, int codigoFatura)
{
    const QVariantMap fatura = leFatura(m_dados, codigoNota, codigoFatura);
    // Printing is limited to an instalment whose slip was already generated. The list is rebuilt
    // from the stored row, without registering the slip again.
    if (fatura.isEmpty() || fatura.value(u"PATH_PDF_BOLETO"_s).toString().trimmed().isEmpty())
        return false;
    m_dados.CarregarParametrosBoleto(dm);
    QString codBarras;
    if (!incluiBoletoFatura(m_dados, dm, fatura, codBarras))
        return false;
    dm.DAZuBoleto.Imprimir(QString());
    return true;
}

nfe::NotaFiscal &TfrmCadNFe::PreencheNFe(nfe::TNotasFiscais &notas, const QString &numero)
{
    // PreencheNFe is given the note by its key, and a key of 0 means there is no stored row yet.
    if (codigoNota == 0)
        throw base::Error(u"Grave a NF-e antes de transmiti-la."_s);
    return fiscal::PreencheNFe(m_dados, notas, codigoNota, numero, cabecalho);
}

void TfrmCadNFe::LeDadosCombustivel(core::TDados &dados, int idProduto, Currency &glp, Currency &gnn, Currency &gni,
                                    Currency &pesoLiquido)
{
    // Set before the query so that a product that is not found also gives four zeros instead of
    // the caller's earlier values.
    glp = gnn = gni = pesoLiquido = Currency(0);
    try {
        const QVariantMap p = linha(dados.Conexao, u"select GLP, GNN, GNI, PESO_LIQ from PRODUTO where CODIGO = :p"_s,
                                    {{u"p"_s, idProduto}});
        if (p.isEmpty())
            return;
        glp = comoMoeda(p.value(u"GLP"_s));
        gnn = comoMoeda(p.value(u"GNN"_s));
        gni = comoMoeda(p.value(u"GNI"_s));
        pesoLiquido = comoMoeda(p.value(u"PESO_LIQ"_s));
    } catch (const std::exception &) {
        // A failed read leaves the four values at 0, as the fuel group then carries no shares.
    }
}

} // namespace fiscal
