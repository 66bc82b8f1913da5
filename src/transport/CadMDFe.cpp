// The manifest being keyed: read whole, kept in memory, stored whole by "Gravar".
#include "transport/CadMDFe.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "transport/DmMDFe.h"
#include "transport/LinhasDoDocumento.h"
#include "transport/NumeracaoMDFe.h"
#include "transport/TransmissaoMDFe.h"

namespace transport {

using namespace Qt::StringLiterals;

namespace {

// The header columns the form keys; every statement names only these, never a name from outside.
const QStringList &colunasEditaveis()
{
    // AlteraCampo refuses any name outside this list, which keeps company, series and status out
    // of the user's reach. grava joins the same names into its SQL text, so they must remain
    // literals.
    static const QStringList c{u"DATA"_s,          u"TIPO_MDFE"_s,       u"TIPO"_s,         u"FK_TRANSPORTADOR"_s,
                               u"FK_MOTORISTA"_s,  u"PLACA"_s,           u"CARGA_PROPRIA"_s, u"UF_INICIO"_s,
                               u"UF_FIM"_s,        u"ID_ORIGEM"_s,       u"ID_DESTINO"_s,   u"ID_MUNICIPIO"_s,
                               u"QTD_CTE"_s,       u"VALOR_CARGA"_s,     u"QTD_CARGA"_s,    u"UNIDADE_CARGA"_s,
                               u"TIPO_CARGA"_s,    u"PRODUTO_PREDOMINANTE"_s, u"COD_BARRA"_s, u"NCM"_s,
                               u"CNPJ_RESPONSAVEL"_s, u"INFADFISCO"_s,   u"INFCPL"_s,       u"RESP_SEGURO"_s,
                               u"NUMERO_MDFE"_s};
    return c;
}

// Null, empty and all-space values are treated alike, because a null variant turns into an empty
// text.
bool branco(const QVariant &v)
{
    return v.toString().trimmed().isEmpty();
}

// A money or weight column, as the data layer binds and reads a DECIMAL.
QVariant decimal(const base::Currency &c)
{
    return QVariant::fromValue(c);
}

} // namespace

TCadMDFe::TCadMDFe(core::TDados &dados, TDmMDFe &dm) : m_dados(dados), m_dm(dm) {}

// The header stores the position, counted from 0, as text: "1" is KG and "2" is TON, the two that
// confere accepts. Reordering the list would change the meaning of stored manifests.
const QStringList &TCadMDFe::UnidadesCarga()
{
    static const QStringList u{u"M3"_s, u"KG"_s, u"TON"_s, u"UNIDADE"_s, u"LITROS"_s, u"MMBTU"_s};
    return u;
}

// Order matters here as well: Novo starts TIPO_CARGA at 4, which counted from 0 is "cargaGeral".
const QStringList &TCadMDFe::TiposCarga()
{
    static const QStringList t{u"GranelSolido"_s,          u"GranelLiquido"_s,          u"Frigorificada"_s,
                               u"Conteinerizada"_s,        u"cargaGeral"_s,             u"Neogranel"_s,
                               u"PerigosaGranelSolido"_s,  u"PerigosaGranelLiquido"_s,  u"PerigosaCargaFrigorificada"_s,
                               u"PerigosaConteinerizada"_s, u"PerigosaCargaGeral"_s};
    return t;
}

// The 27 abbreviations, in alphabetical order.
const QStringList &TCadMDFe::UFs()
{
    static const QStringList u{u"AC"_s, u"AL"_s, u"AM"_s, u"AP"_s, u"BA"_s, u"CE"_s, u"DF"_s, u"ES"_s, u"GO"_s,
                               u"MA"_s, u"MG"_s, u"MS"_s, u"MT"_s, u"PA"_s, u"PB"_s, u"PE"_s, u"PI"_s, u"PR"_s,
                               u"RJ"_s, u"RN"_s, u"RO"_s, u"RR"_s, u"RS"_s, u"SC"_s, u"SE"_s, u"SP"_s, u"TO"_s};
    return u;
}

// Builds the new manifest in memory only; no row exists until Gravar. The starting values already
// satisfy the unit check of confere, but documents, plate, both states and the predominant product
// are still to be keyed.
void TCadMDFe::Novo()
{
    const int empresa = m_dados.idEmpresa;
    // A missing parameters row or an unset series reads as 0; nothing is raised at this step.
    const int serie = core::linha(m_dados.Conexao, u"select MDFE_SERIE from VENDAS_PARAMETROS where EMPRESA = :E"_s,
                                  {{u"E"_s, empresa}})
                          .value(u"MDFE_SERIE"_s)
                          .toInt();
    // A key of 0 is what makes grava insert instead of update, so it has to be reset when another
    // manifest was open before.
    m_codigo = 0;
    m_documentos.clear();
    m_percurso.clear();
    m_seguradoras.clear();
    // Text columns start empty rather than unset, so that "Gravar" names what is missing.
    m_cabecalho = {{u"FK_EMPRESA"_s, empresa},      {u"SITUACAO"_s, u"A"_s},    {u"DATA"_s, base::Clock::today()},
                   {u"VALOR_CARGA"_s, decimal(0)},  {u"QTD_CARGA"_s, decimal(0)},   {u"ID_MUNICIPIO"_s, u"0"_s},
                   {u"QTD_CTE"_s, 1},               {u"TIPO_CARGA"_s, 4},       {u"SERIE"_s, serie},
                   {u"RESP_SEGURO"_s, 1},           {u"UNIDADE_CARGA"_s, u"1"_s}, {u"TIPO_MDFE"_s, u"NFE"_s},
                   {u"TIPO"_s, u"NENHUM"_s},        {u"CARGA_PROPRIA"_s, u"N"_s}, {u"PLACA"_s, QString()},
                   {u"UF_INICIO"_s, QString()},     {u"UF_FIM"_s, QString()},   {u"PRODUTO_PREDOMINANTE"_s, QString()},
                   {u"CNPJ_RESPONSAVEL"_s, QString()}};
    // Shown to the user but not reserved. The first save replaces it with the number InsereMDFe
    // returns.
    m_cabecalho[u"NUMERO_MDFE"_s] = NumeracaoMDFe(m_dados.Conexao).ProximoNumero(empresa, serie);
    m_gravar = true;
    m_transmitir = false;
}

// Replaces everything in memory with the stored state, so unsaved edits are lost. The header is
// read and checked first: an unknown key raises while the manifest open before is still intact.
// Transmitir calls this too, to pick up what the sending recorded.
void TCadMDFe::Abre(int codigo)
{
    const QVariantMap h = core::linha(m_dados.Conexao, u"select * from MDFE_MASTER where CODIGO = :C"_s, {{u"C"_s, codigo}});
    if (h.isEmpty())
        throw base::Error(u"MDFe não encontrado!"_s);
    m_cabecalho = h; // core::linha names the columns in upper case
    m_codigo = codigo;
    m_documentos.clear();
    // Ordering by key gives back the keyed order, as grava inserts the lines one after another in
    // list order.
    core::consulta(m_dados.Conexao,
                   u"select CHAVE, NUMERO, FK_DESTINATARIO, VALOR, PESO from MDFE_DETALHE where FK_MDFE_MASTER = :C"
                   " order by CODIGO"_s,
                   {{u"C"_s, codigo}}, [this](db::Query &q) {
                       for (; !q.eof(); q.next())
                           m_documentos << DocumentoMDFe{q.fieldByName(u"CHAVE"_s).asString(),
                                                         q.fieldByName(u"NUMERO"_s).asInteger(),
                                                         q.fieldByName(u"FK_DESTINATARIO"_s).asInteger(),
                                                         q.fieldByName(u"VALOR"_s).asCurrency(),
                                                         q.fieldByName(u"PESO"_s).asCurrency()};
                   });
    m_percurso.clear();
    core::consulta(m_dados.Conexao, u"select UF from MDFE_PERCURSO where FK_MDFE_MASTER = :C order by CODIGO"_s,
                   {{u"C"_s, codigo}}, [this](db::Query &q) {
                       for (; !q.eof(); q.next())
                           m_percurso << q.fieldByName(u"UF"_s).asString();
                   });
    m_seguradoras.clear();
    // Keys are collected beside the insurers, one for each, so that position i means the same
    // insurer in both lists when the endorsements are read below.
    QList<int> codigos;
    core::consulta(m_dados.Conexao,
                   u"select CODIGO, RESPONSAVEL, CNPJ, NOME, APOLICE, VALOR_SEGURADO from MDFE_SEGURADORA"
                   " where FK_MDFE = :C order by CODIGO"_s,
                   {{u"C"_s, codigo}}, [&](db::Query &q) {
                       for (; !q.eof(); q.next()) {
                           codigos << q.fieldByName(u"CODIGO"_s).asInteger();
                           m_seguradoras << SeguradoraMDFe{q.fieldByName(u"RESPONSAVEL"_s).asString(),
                                                           q.fieldByName(u"CNPJ"_s).asString(),
                                                           q.fieldByName(u"NOME"_s).asString(),
                                                           q.fieldByName(u"APOLICE"_s).asString(),
                                                           q.fieldByName(u"VALOR_SEGURADO"_s).asCurrency(),
                                                           {}};
                       }
                   });
    // Runs after the insurers' query has been read to its end, with one query for each insurer.
    // The key serves only for this lookup and is not kept, since grava gives the insurers new keys
    // on each save.
    for (int i = 0; i < codigos.size(); ++i)
        core::consulta(m_dados.Conexao,
                       u"select AVERBACAO from MDFE_AVERBACAO where FK_MDFE_SEGURADORA = :S order by CODIGO"_s,
                       {{u"S"_s, codigos[i]}}, [&](db::Query &q) {
                           for (; !q.eof(); q.next())
                               m_seguradoras[i].Averbacoes << q.fieldByName(u"AVERBACAO"_s).asString();
                       });
    // A manifest just opened has not passed confere in this session, so it must go through Gravar
    // before it can be sent.
    m_gravar = true;
    m_transmitir = false;
}

// A value equal to the present one returns early. Otherwise a field merely left without a change
// would switch Transmitir off and force another save.
void TCadMDFe::AlteraCampo(const QString &coluna, const QVariant &valor)
{
    if (!colunasEditaveis().contains(coluna))
        throw base::Error(u"Campo desconhecido: %1"_s.arg(coluna));
    if (m_cabecalho.value(coluna) == valor)
        return;
    m_cabecalho[coluna] = valor;
    alterado();
}

// Called after each real change, so that what is sent is always what was last stored and checked.
void TCadMDFe::alterado()
{
    m_transmitir = false;
    m_gravar = true;
}

// Derives the three header totals from the documents, replacing whatever was keyed in them.
// Documents of 100.00 and 250.50 weighing 10 and 20 give QTD_CTE 2, VALOR_CARGA 350.50 and
// QTD_CARGA 30; an empty list gives zeros. It ends in alterado, so callers need not call that
// themselves.
void TCadMDFe::recalculaTotais()
{
    base::Currency valor, peso;
    for (const DocumentoMDFe &d : m_documentos) {
        valor += d.Valor;
        peso += d.Peso;
    }
    m_cabecalho[u"QTD_CTE"_s] = int(m_documentos.size());
    m_cabecalho[u"VALOR_CARGA"_s] = decimal(valor);
    m_cabecalho[u"QTD_CARGA"_s] = decimal(peso);
    alterado();
}

void TCadMDFe::InsereDocumento(const DocumentoMDFe &d)
{
    m_documentos << d;
    recalculaTotais();
}

void TCadMDFe::AlteraDocumento(int indice, const DocumentoMDFe &d)
{
    // Totals and buttons move only when substituiEm reports that it replaced the line; otherwise
    // the manifest stays as it was.
    if (substituiEm(m_documentos, indice, d))
        recalculaTotais();
}

void TCadMDFe::ExcluiDocumento(int indice)
{
    if (removeDe(m_documentos, indice))
        recalculaTotais();
}

// Blank entries are dropped and the rest trimmed and put in upper case: " sp", "" and "mg" become
// "SP", "MG". Order and repeats are kept, since the list is a route. The comparison comes after
// this clean-up, so a difference in case or spaces alone is no change.
void TCadMDFe::DefinePercurso(const QStringList &ufs)
{
    QStringList p;
    for (const QString &uf : ufs)
        if (!uf.trimmed().isEmpty())
            p << uf.trimmed().toUpper();
    if (p == m_percurso)
        return;
    m_percurso = p;
    alterado();
}

void TCadMDFe::InsereSeguradora(SeguradoraMDFe s)
{
    // Overwrites any insured value passed in with the cargo value of this moment. Documents added
    // later do not move it; AlteraSeguradora can set another.
    s.ValorSegurado = m_cabecalho.value(u"VALOR_CARGA"_s).value<base::Currency>();
    m_seguradoras << s;
    alterado();
}

void TCadMDFe::AlteraSeguradora(int indice, const SeguradoraMDFe &s)
{
    if (substituiEm(m_seguradoras, indice, s))
        alterado();
}

void TCadMDFe::ExcluiSeguradora(int indice)
{
    if (removeDe(m_seguradoras, indice))
        alterado();
}

// The header and every child row in one unit of work: the children are written again whole,
// in their keyed order (the route's order is that of its keys).
void TCadMDFe::grava()
{
    db::Connection &c = m_dados.Conexao;
    // Key and number are worked out in locals, and the members change only after the unit of work
    // has succeeded. A failed first save thus leaves m_codigo at 0, and the next attempt inserts
    // again.
    int codigo = m_codigo;
    int numero = m_cabecalho.value(u"NUMERO_MDFE"_s).toInt();
    db::unitOfWork(c, [&] {
        // Set again inside the block, so that a repeated run would start from the members and not
        // from a key that an undone run had obtained.
        codigo = m_codigo;
        numero = m_cabecalho.value(u"NUMERO_MDFE"_s).toInt();
        if (codigo == 0) {
            QVariantMap colunas;
            for (const QString &col : colunasEditaveis())
                if (m_cabecalho.contains(col))
                    colunas.insert(col, m_cabecalho.value(col));
            // These three are not editable, so they are added by name, and only on the insert. The
            // update below never touches company, series or status.
            for (const char *col : {"FK_EMPRESA", "SERIE", "SITUACAO"})
                colunas.insert(QLatin1String(col), m_cabecalho.value(QLatin1String(col)));
            const ManifestoNumerado n = NumeracaoMDFe(c).InsereMDFe(colunas);
            codigo = n.codigo;
            numero = n.numero;
        } else {
            QStringList atribuicoes;
            QVariantMap params{{u"CODIGO"_s, codigo}};
            for (const QString &col : colunasEditaveis()) {
                // The number is fixed once the row exists: a NUMERO_MDFE changed in memory
                // afterwards is not written.
                if (col == u"NUMERO_MDFE"_s || !m_cabecalho.contains(col))
                    continue;
                atribuicoes << col + u" = :"_s + col;
                params.insert(col, m_cabecalho.value(col));
            }
            c.execSQL(u"update MDFE_MASTER set "_s + atribuicoes.join(u", "_s) + u" where CODIGO = :CODIGO"_s, params);
        }
        const QVariantMap m{{u"M"_s, codigo}};
        // Endorsements go first, because they are found through their insurers' rows. With the
        // insurers already deleted, the subquery would return nothing and the endorsements would
        // stay behind. On a new manifest these four deletes find no rows.
        c.execSQL(u"delete from MDFE_AVERBACAO where FK_MDFE_SEGURADORA in (select CODIGO from MDFE_SEGURADORA where FK_MDFE = :M)"_s, m);
        c.execSQL(u"delete from MDFE_SEGURADORA where FK_MDFE = :M"_s, m);
        c.execSQL(u"delete from MDFE_DETALHE where FK_MDFE_MASTER = :M"_s, m);
        c.execSQL(u"delete from MDFE_PERCURSO where FK_MDFE_MASTER = :M"_s, m);
        for (const DocumentoMDFe &d : m_documentos)
            m_dados.InsereNumerado(u"MDFE_DETALHE"_s, u"CODIGO"_s, [&](int chave) {
                // A recipient of 0 or less is stored as null, so a line without one refers to no
                // record. The key is trimmed only on its way to the database; the line in memory
                // keeps its spaces until the manifest is opened again.
                c.execSQL(u"insert into MDFE_DETALHE (CODIGO, FK_MDFE_MASTER, CHAVE, NUMERO, FK_DESTINATARIO, VALOR, PESO,"
                          " FK_EMPRESA, FK_USUARIO) values (:K, :M, :CH, :N, :D, :V, :P, :E, :U)"_s,
                          {{u"K"_s, chave},
                           {u"M"_s, codigo},
                           {u"CH"_s, d.Chave.trimmed()},
                           {u"N"_s, d.Numero},
                           {u"D"_s, d.Destinatario > 0 ? QVariant(d.Destinatario) : QVariant()},
                           {u"V"_s, decimal(d.Valor)},
                           {u"P"_s, decimal(d.Peso)},
                           {u"E"_s, m_dados.idEmpresa},
                           {u"U"_s, m_dados.idUsuario}});
            });
        for (const QString &uf : m_percurso)
            m_dados.InsereNumerado(u"MDFE_PERCURSO"_s, u"CODIGO"_s, [&](int chave) {
                c.execSQL(u"insert into MDFE_PERCURSO (CODIGO, FK_MDFE_MASTER, UF) values (:K, :M, :UF)"_s,
                          {{u"K"_s, chave}, {u"M"_s, codigo}, {u"UF"_s, uf}});
            });
        for (const SeguradoraMDFe &s : m_seguradoras) {
            // The new key is needed right after, as each endorsement row points to its insurer
            // through it.
            const int seg = m_dados.InsereNumerado(u"MDFE_SEGURADORA"_s, u"CODIGO"_s, [&](int chave) {
                c.execSQL(u"insert into MDFE_SEGURADORA (CODIGO, FK_MDFE, RESPONSAVEL, NOME, CNPJ, APOLICE, VALOR_SEGURADO)"
                          " values (:K, :M, :R, :N, :C, :A, :V)"_s,
                          {{u"K"_s, chave},
                           {u"M"_s, codigo},
                           {u"R"_s, s.Responsavel},
                           {u"N"_s, s.Nome},
                           {u"C"_s, s.CNPJ},
                           {u"A"_s, s.Apolice},
                           {u"V"_s, decimal(s.ValorSegurado)}});
            });
            for (const QString &a : s.Averbacoes)
                m_dados.InsereNumerado(u"MDFE_AVERBACAO"_s, u"CODIGO"_s, [&](int chave) {
                    c.execSQL(u"insert into MDFE_AVERBACAO (CODIGO, FK_MDFE_SEGURADORA, AVERBACAO) values (:K, :S, :A)"_s,
                              {{u"K"_s, chave}, {u"S"_s, seg}, {u"A"_s, a}});
                });
        }
    });
    // From here on a further Gravar updates this row. The number shown becomes the one really
    // stored, which may differ from the one Novo proposed.
    m_codigo = codigo;
    m_cabecalho[u"NUMERO_MDFE"_s] = numero;
}

// Returns the first missing item, or an empty text when the manifest may be sent. It reads only
// memory and changes nothing; Gravar calls it after storing. For a manifest of type CTE the
// responsible's document needs at least one digit, so a field holding only punctuation counts as
// missing.
QString TCadMDFe::confere() const
{
    const auto campo = [this](const char *c) { return m_cabecalho.value(QLatin1String(c)); };
    if (m_documentos.isEmpty())
        return u"Informe os itens da NF-e"_s;
    if (branco(campo("PLACA")))
        return u"Informe a Placa"_s;
    // Kept apart from the KG or TON test below, so that an empty unit is reported as missing and
    // not as a wrong choice.
    if (branco(campo("UNIDADE_CARGA")))
        return u"Informe a Unidade de Carga"_s;
    // KG and TON are the only units of the layout in use.
    const QString unidade = campo("UNIDADE_CARGA").toString().trimmed();
    if (unidade != u"1"_s && unidade != u"2"_s)
        return u"A Unidade de Carga do MDFe deve ser KG ou TON!"_s;
    if (branco(campo("UF_INICIO")))
        return u"Informe a UF de Origem!"_s;
    if (branco(campo("UF_FIM")))
        return u"Informe a UF de Destino!"_s;
    if (branco(campo("PRODUTO_PREDOMINANTE")))
        return u"Informe o Produto Predominante"_s;
    // A manifest of CT-e names the party that contracted the transport.
    if (campo("TIPO_MDFE").toString().trimmed() == u"CTE"_s && base::onlyDigits(campo("CNPJ_RESPONSAVEL").toString()).isEmpty())
        return u"Informe o CNPJ/CPF do Responsável pela contratação do transporte!"_s;
    return {};
}

// The text returned is either the first failing check or the success message, and only
// TransmitirHabilitado's flag m_transmitir tells them apart. An empty text means that nothing was
// done.
QString TCadMDFe::Gravar()
{
    // A manifest sent, cancelled or closed is the authority's record: it is never rewritten.
    if (!Editavel())
        return {};
    // Stored before it is checked: an incomplete manifest is kept and can be finished later, while
    // a failed check only holds back the sending. A database error raises before either flag
    // changes.
    grava();
    const QString falta = confere();
    if (!falta.isEmpty()) {
        m_transmitir = false;
        return falta;
    }
    // Both flags turn together: nothing is left to save, and sending is allowed until the next
    // change brings alterado into play.
    m_gravar = false;
    m_transmitir = true;
    return u"MDFe gravado com sucesso!"_s;
}

// Works on the stored row by its key, not on the values in memory, hence the need for a successful
// Gravar first. Returns the message of TransmiteMDFe, or an empty text when there was nothing to
// send.
QString TCadMDFe::Transmitir()
{
    if (!m_transmitir || m_codigo == 0)
        return {};
    // Switched off before the call, so that a second request arriving while the first is running
    // returns at once.
    m_transmitir = false;
    try {
        const QString msg = TransmiteMDFe(m_dm, m_codigo);
        // Reading the row again brings in what the transmission stored, such as a new status. Abre
        // switches m_gravar on, so it has to be switched off after this call and not before.
        Abre(m_codigo);
        m_gravar = false;
        return msg;
    } catch (...) {
        // The row is read again after a failure too, since part of the outcome may have been
        // recorded. Transmitir is then enabled once more, so the user can retry without saving,
        // and the error goes on to the caller.
        Abre(m_codigo);
        m_gravar = false;
        m_transmitir = true;
        throw;
    }
}

void TCadMDFe::Imprimir()
{
    // Prints the XML held in the header as Abre read it, not a document built from the keyed
    // fields. When printing is not enabled the call does nothing.
    if (ImprimirHabilitado())
        ImprimeMDFe(m_dm, m_cabecalho.value(u"XML"_s).toString());
}

// Leaves exactly the given document's content in the component's shared list, which
// ArquivoPDFCarregado and ImprimeMDFe then read. The company's configuration is applied before
// loading.
void CarregaMDFe(TDmMDFe &dm, const QString &xml)
{
    dm.ConfiguraMDFe();
    mdfe::TManifestos &lista = dm.DAZuMDFe.Manifestos();
    // Without this the list could still hold a manifest loaded earlier, and position 0 would not
    // be the one asked for.
    lista.Clear();
    // Evaluated from left to right: a blank text is never handed to the loader, and a load that
    // yields no manifest is refused too, so callers may use position 0 afterwards.
    if (xml.trimmed().isEmpty() || !lista.LoadFromString(xml, false) || lista.Count() == 0)
        throw base::Error(u"O XML do MDFe não está disponível."_s);
}

// Gives the path for whichever manifest is loaded now, so it belongs after CarregaMDFe. With an
// empty list it returns an empty text instead of reading position 0.
QString ArquivoPDFCarregado(TDmMDFe &dm)
{
    mdfe::TManifestos &lista = dm.DAZuMDFe.Manifestos();
    return lista.Count() == 0 ? QString() : dm.DAZuMDFeDAMDFeRL1.NomeArquivoPDF(lista[0].MDFe());
}

// Loading comes first and raises without a usable XML, so nothing is printed or written in that
// case. The printout, the PDF and the XML file then all come from the same loaded manifest, and
// the PDF's path is returned.
QString ImprimeMDFe(TDmMDFe &dm, const QString &xml)
{
    CarregaMDFe(dm, xml);
    mdfe::TManifestos &lista = dm.DAZuMDFe.Manifestos();
    lista.Imprimir();
    // Always the PDF folder, where the WhatsApp action looks for it.
    lista.ImprimirPDF();
    lista[0].GravarXML();
    return ArquivoPDFCarregado(dm);
}

} // namespace transport
