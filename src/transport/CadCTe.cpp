// The entry form's rules apart from its widgets.
#include "transport/CadCTe.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/RoundABNT.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "registry/Rotinas.h"
#include "transport/DmCTe.h"
#include "transport/LinhasDoDocumento.h"
#include "transport/NumeracaoCTe.h"
#include "transport/PreencheCTe.h"
#include "transport/TransmissaoCTe.h"

#include <QStringList>

namespace transport {

using namespace Qt::StringLiterals;

// Holds one CT-e in memory as a header map, lines and insurers, and saves, checks, sends and
// prints it. Novo or Abre loads the state, and each effective edit marks it as unsaved and blocks
// sending. Gravar writes header and children in one unit of work, then checks the stored rows, and
// only a complete document unlocks Transmitir for an open CT-e. Transmitir works from the stored
// row and reloads the state afterwards. The free functions carry the tax, validation, insert and
// printing rules and work without the form object.
base::Currency CalcularICMS(const QString &cst, const base::Currency &base, const base::Currency &aliquota)
{
    const QString c = cst.trimmed();
    // Only these three codes yield a tax amount; with another CST, or a zero base or rate, the
    // result is zero.
    const bool tributado = c == u"00"_s || c == u"20"_s || c == u"90"_s;
    if (!tributado || base == base::Currency() || aliquota == base::Currency())
        return {};
    // The rate is a percentage: a base of 1000.00 at 12 becomes 1000.00 × 0.12 = 120.00.
    return base::RoundABNTProduto(base, aliquota / base::Currency::fromUnits(100), 2);
}

// The first flag is set for situation A and the second for T; any other value, a blank one
// included, leaves both off.
HabilitacaoCTe HabilitacaoPorSituacao(const QString &situacao)
{
    return {situacao == u"A"_s, situacao == u"T"_s};
}

// Returns the first problem found as a message for the user, or an empty string when the document
// is complete. It reads the database and not the form, so it has to run after the write. An
// unknown code gives an empty row and so ends at the missing plate message.
QString ConfereGravacao(core::TDados &dados, int codigo)
{
    const QVariantMap h = core::linha(dados.Conexao,
                                      u"select M.FK_VEICULO, M.CST_ICMS, M.METRAGEM, V.PLACA, V.RNTC from CTE_MASTER M"
                                      " left join VEICULOS_CAVALO V on V.PLACA = M.FK_VEICULO where M.CODIGO = :C"_s,
                                      {{u"C"_s, codigo}});
    if (h.value(u"FK_VEICULO"_s).toString().trimmed().isEmpty())
        return u"Informe a Placa"_s;
    const QString cst = h.value(u"CST_ICMS"_s).toString().trimmed();
    if (cst.isEmpty())
        return u"Informe o CST"_s;
    if (h.value(u"METRAGEM"_s).toString().trimmed().isEmpty())
        return u"Informe a Metragem"_s;
    if (!CSTDoCTe(cst))
        return u"O CST %1 não existe no CTe. Use 00, 20, 40, 41, 51, 60 ou 90."_s.arg(cst);
    // The left join keeps the CT-e row when its plate has no vehicle, so a null PLACA here means a
    // plate was keyed but is not registered.
    if (h.value(u"PLACA"_s).isNull())
        return u"Veículo não foi encontrado!"_s;
    // The punctuation is stripped first, so a registration made only of separators counts as
    // missing.
    if (registry::semPontuacao(h.value(u"RNTC"_s).toString()).isEmpty())
        return u"Informe o RNTRC do veículo %1!"_s.arg(h.value(u"PLACA"_s).toString());
    if (!core::existe(dados.Conexao, u"select 1 from CTE_DETALHE where FK_CTE_MASTER = :C"_s, {{u"C"_s, codigo}}))
        return u"Informe os itens da NF-e"_s;
    return {};
}

// Inserts the header and returns its new code, also writing the code and number back into the
// caller's map. A SERIE already in the map wins over the one in the company parameters.
int InsereCTe(core::TDados &dados, QVariantMap &colunas)
{
    const QVariantMap p = core::linha(dados.Conexao,
                                      u"select CTE_SERIE, CTE_NUMERO from VENDAS_PARAMETROS where EMPRESA = :E"_s,
                                      {{u"E"_s, dados.idEmpresa}});
    const int serie = colunas.contains(u"SERIE"_s) ? colunas.value(u"SERIE"_s).toInt()
                                                  : NumeracaoCTe::Serie(p.value(u"CTE_SERIE"_s));
    NumeracaoCTe numeracao(dados.Conexao);
    const NumeroCTe n = numeracao.Insere(
        dados.idEmpresa, serie, NumeracaoCTe::PrimeiroRodoviario(p.value(u"CTE_NUMERO"_s)), [&](const NumeroCTe &n) {
            // The callback fills a copy, so the caller's map receives the code and number only
            // once Insere has returned.
            QVariantMap v = colunas;
            v[u"CODIGO"_s] = n.codigo;
            v[u"NUMERO"_s] = n.numero;
            v[u"SERIE"_s] = serie;
            v[u"FKEMPRESA"_s] = dados.idEmpresa;
            InsereColunasCTe(dados, v);
        });
    colunas[u"CODIGO"_s] = n.codigo;
    colunas[u"NUMERO"_s] = n.numero;
    return n.codigo;
}

// Builds the insert from the map's keys, each serving as both column and parameter name: CFOP and
// QTD give "(CFOP, QTD) values (:CFOP, :QTD)". Values are bound, but names go into the SQL text,
// so a key with anything besides letters, digits and underscores throws before the statement runs.
void InsereColunasCTe(core::TDados &dados, const QVariantMap &colunas)
{
    QStringList nomes, marcas;
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it) {
        // Column names come from this program, never from the user: each is checked anyway.
        if (it.key().isEmpty() ||
            !std::all_of(it.key().cbegin(), it.key().cend(), [](QChar ch) { return ch.isLetterOrNumber() || ch == u'_'; }))
            throw base::Error(u"Coluna inválida: %1"_s.arg(it.key()));
        nomes << it.key();
        marcas << u":"_s + it.key();
    }
    dados.Conexao.execSQL(u"insert into CTE_MASTER ("_s + nomes.join(u", "_s) + u") values ("_s + marcas.join(u", "_s) +
                              u")"_s,
                          colunas);
}

// The line total is rounded to cents here, line by line: 1.333 at 10.00 gives 13.33.
base::Currency TotalDaLinha(const base::Currency &qtd, const base::Currency &preco)
{
    return (qtd * preco).round(2);
}

// Prints, writes the PDF and stores the XML from the text given, then returns the PDF path the
// report component reports for that document. Blank text, text that does not load and text that
// holds no document all raise the same error.
QString ImprimeCTe(TdmCTe &dm, const QString &xml)
{
    if (xml.trimmed().isEmpty())
        throw base::Error(u"O XML do CTe não está disponível."_s);
    dm.ConfiguraCTe();
    cte::TConhecimentos &lista = dm.DAZuCTe.Conhecimentos();
    // Emptying the list first makes element 0 the document just loaded and not one left from
    // earlier work.
    lista.Clear();
    if (!lista.LoadFromString(xml, false) || lista.Count() == 0)
        throw base::Error(u"O XML do CTe não está disponível."_s);
    cte::Conhecimento &doc = lista[0];
    doc.Imprimir();
    doc.ImprimirPDF();
    doc.GravarXML();
    return dm.DAZuCTeDACTeRL1.ArquivoPDF(doc.CTe());
}

namespace {

// The header columns the form keys; every statement names only these, never a name from outside.
const QStringList &colunasEditaveis()
{
    // AlteraCampo accepts just these columns and the update in grava writes just these, so a new
    // keyed field must be added here to be both editable and saved.
    static const QStringList c{u"CFOP"_s,          u"FKTRANSPORTADOR"_s, u"DATA_ENTREGA"_s,    u"FK_VEICULO"_s,
                               u"FK_DESTINATARIO"_s, u"TOMADOR"_s,      u"FK_REMETENTE"_s,    u"FINALIDADE"_s,
                               u"DOCUMENTO"_s,     u"CODMUNINI"_s,       u"UFINI"_s,           u"CODMUNFIM"_s,
                               u"UFFIM"_s,         u"OBS_FISCO"_s,       u"OBS_CONTRIBUINTE"_s, u"CHAVE_REFERENCIADA"_s,
                               u"QTD"_s,           u"METRAGEM"_s,        u"VALOR_CARGA"_s,     u"BASE_ICMS"_s,
                               u"ALIQUOTA_ICMS"_s, u"VALOR_SERVICO"_s,   u"RECEBIDO"_s,        u"VALOR_ICMS"_s,
                               u"OUTROS_TRIBUTOS"_s, u"CST_ICMS"_s};
    return c;
}

// The columns a new row takes from the list's starting values besides the keyed ones.
const QStringList &colunasDeNovo()
{
    // These are written on the first insert only; later saves leave them as stored. CODIGO and
    // NUMERO are absent because InsereCTe assigns them.
    static const QStringList c{u"SITUACAO"_s, u"TIPO"_s,  u"DATA"_s,  u"MODELO"_s, u"SERIE"_s, u"TOTAL"_s, u"VPIS"_s,
                               u"VCOFINS"_s,  u"VINSS"_s, u"VIR"_s,   u"VCLSS"_s,  u"VTOTTIRB"_s};
    return c;
}

QVariant decimal(const base::Currency &c)
{
    return QVariant::fromValue(c);
}

// Header values may be Currency, as Novo sets them, or another type from the form or the database;
// those are read through their text.
base::Currency moeda(const QVariant &v)
{
    if (v.userType() == qMetaTypeId<base::Currency>())
        return v.value<base::Currency>();
    base::Currency c;
    base::Currency::tryParse(v.toString(), c);
    return c;
}

} // namespace

TCadCTe::TCadCTe(core::TDados &dados, TdmCTe &dm) : m_dados(dados), m_dm(dm) {}

const QStringList &TCadCTe::Unidades()
{
    static const QStringList u{u"M3"_s, u"KG"_s, u"TON"_s, u"UNIDADE"_s, u"LITROS"_s};
    return u;
}

// Prepares a blank document in memory without inserting a row. The number set here is provisional:
// the first save obtains the real one from InsereCTe, and grava copies it back. A missing series
// throws before the current document is touched.
void TCadCTe::Novo()
{
    const QVariantMap p = core::linha(m_dados.Conexao,
                                      u"select CTE_SERIE, CTE_NUMERO from VENDAS_PARAMETROS where EMPRESA = :E"_s,
                                      {{u"E"_s, m_dados.idEmpresa}});
    if (p.value(u"CTE_SERIE"_s).toString().trimmed().isEmpty())
        throw base::Error(u"Cadaste o numero de Série do CTe"_s);
    const int serie = NumeracaoCTe::Serie(p.value(u"CTE_SERIE"_s));
    // Code zero marks a document not yet inserted; grava chooses between insert and update by it.
    m_codigo = 0;
    m_linhas.clear();
    m_seguradoras.clear();
    m_cabecalho = {{u"FKEMPRESA"_s, m_dados.idEmpresa}, {u"SITUACAO"_s, u"A"_s}, {u"TIPO"_s, u"CTE"_s},
                   {u"DATA"_s, base::Clock::today()},   {u"TOMADOR"_s, u"0"_s},  {u"FINALIDADE"_s, 0},
                   {u"DOCUMENTO"_s, u"N"_s},            {u"MODELO"_s, 57},       {u"METRAGEM"_s, u"0"_s},
                   {u"SERIE"_s, serie},                 {u"QTD"_s, decimal(base::Currency::fromUnits(1))},
                   {u"FK_VEICULO"_s, QString()},         {u"CST_ICMS"_s, QString()}};
    for (const char *c : {"TOTAL", "RECEBIDO", "VALOR_CARGA", "VALOR_SERVICO", "VPIS", "VCOFINS", "VINSS", "VIR",
                          "VCLSS", "VTOTTIRB", "BASE_ICMS", "ALIQUOTA_ICMS", "VALOR_ICMS", "OUTROS_TRIBUTOS"})
        m_cabecalho[QLatin1String(c)] = decimal({});
    m_cabecalho[u"NUMERO"_s] = NumeracaoCTe(m_dados.Conexao)
                                   .ProximoNumero(m_dados.idEmpresa, serie,
                                                  NumeracaoCTe::PrimeiroRodoviario(p.value(u"CTE_NUMERO"_s)));
    m_gravar = true;
    m_transmitir = false;
}

// Loads a CT-e of the current company; a code belonging to another company is reported as not
// found. The header is replaced only after the row was found, so that error leaves the current
// document in place.
void TCadCTe::Abre(int codigo)
{
    const QVariantMap h = core::linha(m_dados.Conexao, u"select * from CTE_MASTER where CODIGO = :C and FKEMPRESA = :E"_s,
                                      {{u"C"_s, codigo}, {u"E"_s, m_dados.idEmpresa}});
    if (h.isEmpty())
        throw base::Error(u"CTe não encontrado!"_s);
    m_cabecalho = h; // core::linha names the columns in upper case
    m_codigo = codigo;
    m_linhas.clear();
    core::consulta(m_dados.Conexao,
                   u"select NUMERO, DESCRICAO, CHAVE, PRECO, QTD, TOTAL from CTE_DETALHE where FK_CTE_MASTER = :C"
                   " order by CODIGO"_s,
                   {{u"C"_s, codigo}}, [this](db::Query &q) {
                       for (; !q.eof(); q.next())
                           m_linhas << LinhaCTe{q.fieldByName(u"NUMERO"_s).asInteger(),
                                                q.fieldByName(u"DESCRICAO"_s).asString(),
                                                q.fieldByName(u"CHAVE"_s).asString(),
                                                q.fieldByName(u"PRECO"_s).asCurrency(),
                                                q.fieldByName(u"QTD"_s).asCurrency(),
                                                q.fieldByName(u"TOTAL"_s).asCurrency()};
                   });
    m_seguradoras.clear();
    core::consulta(m_dados.Conexao,
                   u"select RESPONSAVEL, NOME, APOLICE, AVERBACAO, CNPJ, VALOR_SEGURADO from CTE_SEGURADORA"
                   " where FK_CTE = :C order by CODIGO"_s,
                   {{u"C"_s, codigo}}, [this](db::Query &q) {
                       for (; !q.eof(); q.next())
                           m_seguradoras << SeguradoraCTe{q.fieldByName(u"RESPONSAVEL"_s).asString(),
                                                          q.fieldByName(u"NOME"_s).asString(),
                                                          q.fieldByName(u"APOLICE"_s).asString(),
                                                          q.fieldByName(u"AVERBACAO"_s).asString(),
                                                          q.fieldByName(u"CNPJ"_s).asString(),
                                                          q.fieldByName(u"VALOR_SEGURADO"_s).asCurrency()};
                   });
    m_gravar = true;
    // Sending stays locked after opening, so an open CT-e must pass through Gravar and its checks
    // again before Transmitir accepts it.
    m_transmitir = false;
}

// Changes one header field in memory. The column must be in the editable list because grava later
// puts these names into SQL text.
void TCadCTe::AlteraCampo(const QString &coluna, const QVariant &valor)
{
    if (!colunasEditaveis().contains(coluna))
        throw base::Error(u"Campo desconhecido: %1"_s.arg(coluna));
    QVariant v = valor;
    // The CST is normalised before the comparison, so " 00 " over a stored "00" is no change.
    if (coluna == u"CST_ICMS"_s)
        v = valor.toString().trimmed().toUpper();
    // An equal value returns early, which keeps a saved document ready to send when a field is
    // merely left as it was.
    if (m_cabecalho.value(coluna) == v)
        return;
    m_cabecalho[coluna] = v;
    alterado();
}

// Recomputes the tax from the header's CST, base and rate. AlteraCampo does not trigger this, so
// the caller must run it after changing one of the three.
void TCadCTe::CalcularICMS()
{
    // The namespace qualifier picks the free function; the bare name would find this member, which
    // takes no arguments.
    const base::Currency icms = transport::CalcularICMS(m_cabecalho.value(u"CST_ICMS"_s).toString(),
                                                        moeda(m_cabecalho.value(u"BASE_ICMS"_s)),
                                                        moeda(m_cabecalho.value(u"ALIQUOTA_ICMS"_s)));
    AlteraCampo(u"VALOR_ICMS"_s, decimal(icms));
}

// An edit exists only in memory while sending works from the stored row, so each change requires a
// new save before Transmitir.
void TCadCTe::alterado()
{
    m_gravar = true;
    m_transmitir = false;
}

// Adds a line once the header's CFOP is found as an active one of type S; a blank CFOP is looked
// up as 0. The Total passed in is replaced by quantity times price.
void TCadCTe::InsereLinha(LinhaCTe l)
{
    if (!core::existe(m_dados.Conexao, u"select 1 from CFOP where CODIGO = :C and ATIVO = 'S' and TIPO = 'S'"_s,
                      {{u"C"_s, m_cabecalho.value(u"CFOP"_s).toInt()}}))
        throw base::Error(u"CFOP não encontrado!"_s);
    l.Total = TotalDaLinha(l.Qtd, l.Preco);
    m_linhas << l;
    alterado();
}

// Recomputes the total as the insert does, but does not check the CFOP again. The document is
// marked as changed only if the helper reports a replacement.
void TCadCTe::AlteraLinha(int indice, LinhaCTe l)
{
    l.Total = TotalDaLinha(l.Qtd, l.Preco);
    if (substituiEm(m_linhas, indice, l))
        alterado();
}

void TCadCTe::ExcluiLinha(int indice)
{
    if (removeDe(m_linhas, indice))
        alterado();
}

void TCadCTe::InsereSeguradora(SeguradoraCTe s)
{
    if (s.Responsavel.trimmed().isEmpty())
        s.Responsavel = u"Emitente do CT-e"_s;
    // The insured value is taken from the cargo value at this moment, whatever the caller passed.
    // A later change of VALOR_CARGA does not reach insurers already added; AlteraSeguradora stores
    // the value it is given.
    s.ValorSegurado = moeda(m_cabecalho.value(u"VALOR_CARGA"_s));
    m_seguradoras << s;
    alterado();
}

void TCadCTe::AlteraSeguradora(int indice, const SeguradoraCTe &s)
{
    if (substituiEm(m_seguradoras, indice, s))
        alterado();
}

void TCadCTe::ExcluiSeguradora(int indice)
{
    if (removeDe(m_seguradoras, indice))
        alterado();
}

QStringList TCadCTe::Reboques(const QString &placa) const
{
    QStringList r;
    core::consulta(m_dados.Conexao, u"select PLACA from VEICULOS_REBOQUE where PLACA_CAVALO = :P order by CODIGO"_s,
                   {{u"P"_s, placa}}, [&r](db::Query &q) {
                       for (; !q.eof(); q.next())
                           r << q.fieldByName(u"PLACA"_s).asString();
                   });
    return r;
}

// The header and its lines and insurers in one unit of work; the children are written again whole
// in their keyed order.
void TCadCTe::grava()
{
    db::Connection &c = m_dados.Conexao;
    // Code and number are kept in locals and reach the members only after the unit of work
    // succeeds. If it throws, a new document still has code zero and the next save inserts it
    // again.
    int codigo = m_codigo;
    int numero = m_cabecalho.value(u"NUMERO"_s).toInt();
    db::unitOfWork(c, [&] {
        // Reading the member again makes a repeated run of this block start from the original
        // state, not from a code assigned by a failed run.
        codigo = m_codigo;
        if (codigo == 0) {
            QVariantMap colunas;
            // Only columns present in the header are passed on, so the insert does not name the
            // others.
            for (const QStringList *lista : {&colunasEditaveis(), &colunasDeNovo()})
                for (const QString &col : *lista)
                    if (m_cabecalho.contains(col))
                        colunas.insert(col, m_cabecalho.value(col));
            codigo = InsereCTe(m_dados, colunas);
            numero = colunas.value(u"NUMERO"_s).toInt();
        } else {
            // The update tests the situation in the same statement that writes, leaving no gap
            // between check and change. If it does not change exactly one row, the error is thrown
            // before the children are deleted.
            QStringList atribuicoes;
            QVariantMap params{{u"CODIGO"_s, codigo}};
            for (const QString &col : colunasEditaveis()) {
                if (!m_cabecalho.contains(col))
                    continue;
                atribuicoes << col + u" = :"_s + col;
                params.insert(col, m_cabecalho.value(col));
            }
            // Only an open CT-e is rewritten: another terminal may have sent it meanwhile.
            if (c.execSQL(u"update CTE_MASTER set "_s + atribuicoes.join(u", "_s) +
                              u" where CODIGO = :CODIGO and SITUACAO = 'A'"_s,
                          params) != 1)
                throw base::Error(u"Não é possivel alterar CTe!"_s);
        }
        const QVariantMap m{{u"M"_s, codigo}};
        // Lines and insurers are removed and inserted anew on each save, so their CODIGO values do
        // not last and must not be kept as references.
        c.execSQL(u"delete from CTE_DETALHE where FK_CTE_MASTER = :M"_s, m);
        c.execSQL(u"delete from CTE_SEGURADORA where FK_CTE = :M"_s, m);
        for (const LinhaCTe &l : m_linhas)
            m_dados.InsereNumerado(u"CTE_DETALHE"_s, u"CODIGO"_s, [&](int chave) {
                c.execSQL(u"insert into CTE_DETALHE (CODIGO, FK_CTE_MASTER, NUMERO, CHAVE, DESCRICAO, QTD, PRECO, TOTAL)"
                          " values (:K, :M, :N, :CH, :D, :Q, :P, :T)"_s,
                          {{u"K"_s, chave},
                           {u"M"_s, codigo},
                           {u"N"_s, l.Numero},
                           {u"CH"_s, l.Chave.trimmed()},
                           {u"D"_s, l.Descricao},
                           {u"Q"_s, decimal(l.Qtd)},
                           {u"P"_s, decimal(l.Preco)},
                           {u"T"_s, decimal(l.Total)}});
            });
        for (const SeguradoraCTe &s : m_seguradoras)
            m_dados.InsereNumerado(u"CTE_SEGURADORA"_s, u"CODIGO"_s, [&](int chave) {
                c.execSQL(u"insert into CTE_SEGURADORA (CODIGO, FK_CTE, RESPONSAVEL, NOME, CNPJ, APOLICE, AVERBACAO,"
                          " VALOR_SEGURADO) values (:K, :M, :R, :N, :C, :A, :AV, :V)"_s,
                          {{u"K"_s, chave},
                           {u"M"_s, codigo},
                           {u"R"_s, s.Responsavel},
                           {u"N"_s, s.Nome},
                           {u"C"_s, s.CNPJ},
                           {u"A"_s, s.Apolice},
                           {u"AV"_s, s.Averbacao},
                           {u"V"_s, decimal(s.ValorSegurado)}});
            });
    });
    m_codigo = codigo;
    m_cabecalho[u"CODIGO"_s] = codigo;
    m_cabecalho[u"NUMERO"_s] = numero;
}

// Saves first and checks afterwards, so an incomplete document is still stored and can be finished
// later. The result is the first missing item, or empty when complete; it is also empty when the
// document is not editable and nothing was written.
QString TCadCTe::Gravar()
{
    // A CT-e sent, cancelled or voided is the authority's record: it is never rewritten here.
    if (!Editavel())
        return {};
    grava();
    const QString falta = ConfereGravacao(m_dados, m_codigo);
    // Exactly one of the two flags ends up set: a complete document can be sent, an incomplete one
    // must be saved again. If grava throws, both keep their earlier values.
    m_transmitir = falta.isEmpty();
    m_gravar = !falta.isEmpty();
    return falta;
}

QString TCadCTe::Transmitir()
{
    // A transmitted one is only asked to the authority (and recorded as it answers); a cancelled,
    // duplicate or voided one is never sent again from here.
    const bool transmitido = Situacao() == u"T"_s;
    // An open document needs the flag set by a successful Gravar, while one in situation T gets
    // through without it. An empty result means that nothing was attempted.
    if (m_codigo == 0 || !(transmitido || (Editavel() && m_transmitir)))
        return {};
    // Clearing the flag before the call turns away a second request for an open document while the
    // first is still running.
    m_transmitir = false;
    // Sending may change the stored row, so the state is read again. Abre sets m_gravar, hence it
    // is cleared after the reload and not before.
    const auto releitura = [this] {
        Abre(m_codigo);
        m_gravar = false;
    };
    try {
        const QString msg = TransmiteCTe(m_dm, m_dados, m_codigo);
        releitura();
        return msg;
    } catch (...) {
        // The reload comes before Editavel is asked, so the answer rests on the stored situation.
        // A document still open can be retried without another save, and the original error then
        // goes on to the caller.
        releitura();
        m_transmitir = Editavel();
        throw;
    }
}

// Returns false when printing is not enabled; other failures come as exceptions from ImprimeCTe.
// The XML is taken from the header in memory, which holds that column after Abre but not after
// Novo.
bool TCadCTe::Imprimir()
{
    if (!ImprimirHabilitado())
        return false;
    ImprimeCTe(m_dm, m_cabecalho.value(u"XML"_s).toString());
    return true;
}

} // namespace transport
