// The staging module's run: the generation lock and transaction, the emptying of the staging
// tables, the keys and what the run has staged, and block 0 (participants, units, items).
#include "bookkeeping/DadosSped.h"

#include "bookkeeping/BloqueioSped.h"
#include "bookkeeping/SqlSped.h"

#include "platform/base/Error.h"
#include "platform/db/NextKey.h"
#include "platform/db/Query.h"
#include "platform/db/Value.h"

#include <optional>

namespace bookkeeping {

TDadosSped *DadosSped = nullptr;

// Only references are kept, so the connection and the session must outlive this object.
TDadosSped::TDadosSped(db::Connection &conexao, core::Sessao &sessao) : m_conexao(conexao), m_sessao(sessao) {}

// The steps run with m_emExecucao set, which makes chave count keys in memory instead of reading
// them from the table for each row. An exception from a step, or from the commit itself, travels
// on to the caller after the state kept in memory has been dropped.
void TDadosSped::Executa(const std::function<void()> &etapas)
{
    // The lock comes before the transaction because its constructor commits what is pending, which
    // must not happen inside a guard. Being declared first it is also destroyed last: the claim is
    // given back only after the transaction has been committed or rolled back, so another computer
    // cannot start on half-finished tables.
    BloqueioSped bloqueio(m_conexao, m_sessao.nometerminal, m_sessao.idUsuario, m_sessao.idEmpresa);
    db::Transaction t(m_conexao);
    // Under the lock nobody else writes the staging tables: each key is read once as the
    // table's maximum plus one inside this transaction and counted on from there.
    m_chaves.clear();
    // Set only after m_chaves is emptied, so no key counted in an earlier run can be handed out in
    // this one.
    m_emExecucao = true;
    try {
        etapas();
        // Inside the try on purpose: a commit that fails is handled like a failed step, and the
        // cache does not go on listing rows that were not kept.
        t.commit();
    } catch (...) {
        m_emExecucao = false;
        esqueceEstagio(); // what the cache knew was rolled back with the rows
        throw;
    }
    m_emExecucao = false;
}

// Inside a run the first call for a table reads its next key, and later calls only advance the
// counter. If the table's next key is 41, a call for one key returns 41 and leaves 42; a call with
// `quantas` 0 then returns 42 without taking it.
int TDadosSped::chave(const QString &tabela, int quantas)
{
    // Without the generation lock a counter in memory could fall behind the table, so the key is
    // read again at each call and `quantas` has no effect.
    if (!m_emExecucao)
        return db::nextKey(m_conexao, {tabela, QStringLiteral("CODIGO"), {}, {}, {}});
    auto it = m_chaves.find(tabela);
    if (it == m_chaves.end())
        it = m_chaves.insert(tabela, db::nextKey(m_conexao, {tabela, QStringLiteral("CODIGO"), {}, {}, {}}));
    const int primeira = it.value();
    it.value() += quantas;
    return primeira;
}

// Writes one row and returns its CODIGO, which callers use as the foreign key of dependent rows
// (the C100 key in its C170 items, the unit key in its products).
int TDadosSped::insere(const QString &tabela, const LinhaSped &campos)
{
    const int codigo = chave(tabela);
    // Positional parameters in the columns' order: tens of thousands of rows are staged per run,
    // and naming them would parse the statement again for each one. The statement of the last
    // set of columns of each table is kept, so that it is not written out again for every row.
    Insercao &insercao = m_insercoes[tabela];
    const std::vector<LinhaSped::Coluna> &colunas = campos.colunas();
    // The kept statement is reused only if the columns have the same names in the same order. The
    // same names in another order must rebuild it, because the values are bound by position.
    bool mesmasColunas = insercao.colunas.size() == qsizetype(colunas.size());
    for (size_t n = 0; mesmasColunas && n < colunas.size(); ++n)
        mesmasColunas = insercao.colunas.at(qsizetype(n)) == colunas[n].first;
    // On a change of columns the list and the text are replaced together, so they always describe
    // the same statement.
    if (!mesmasColunas) {
        insercao.colunas.clear();
        for (const LinhaSped::Coluna &c : colunas)
            insercao.colunas << c.first;
        // For SPED_UNIDADE with the columns UNIDADE and DESCRICAO this gives "insert into
        // SPED_UNIDADE (CODIGO,UNIDADE,DESCRICAO) values (?,?,?)": one mark for the key and one
        // for each column.
        insercao.sql = QStringLiteral("insert into %1 (CODIGO,%2) values (?%3)")
                           .arg(tabela, insercao.colunas.join(u','), QStringLiteral(",?").repeated(colunas.size()));
    }
    std::vector<db::ParamValue> parametros;
    parametros.reserve(colunas.size() + 1);
    // The key goes first because CODIGO is the first column of the statement; the values follow in
    // the order of `colunas`.
    parametros.push_back(db::value::paramFrom(codigo));
    for (const LinhaSped::Coluna &c : colunas)
        parametros.push_back(db::value::paramFrom(c.second));
    m_conexao.run(insercao.sql, parametros);
    return codigo;
}

// Looks at the next key without taking it, lets the database insert the rows, then takes as many
// keys as rows were written. With 41 free and 30 rows inserted, the rows hold 41 to 70 and the
// next call of chave returns 71.
int TDadosSped::insereSelecao(const QString &tabela, const QString &sql, QVariantMap parametros)
{
    // The rows take consecutive keys from the first free one, in the order the statement gives
    // them (its "primeira" parameter is the first key).
    const int primeira = chave(tabela, 0);
    // The map was received by value, so the extra parameter does not reach the caller's own map.
    parametros.insert(QStringLiteral("primeira"), primeira);
    const qint64 linhas = m_conexao.execSQL(sql, parametros);
    // Outside a run there is no counter to advance: the next call of chave reads the table again
    // and finds the new rows.
    if (m_emExecucao)
        chave(tabela, int(linhas));
    return int(linhas);
}

int TDadosSped::empresaDaExecucao()
{
    db::Query q(m_conexao);
    q.setReadOnly(true);
    q.setSql(QStringLiteral("select fk_empresa from sped where codigo = :codigo"));
    q.paramByName(QStringLiteral("codigo")).setValue(CodSped);
    q.open();
    // A missing run and a run without a company are treated alike. CodSped starts at 0, so this is
    // also what stops an import when no registered run was set and no row has that code.
    if (q.isEmpty() || q.field(0).isNull())
        throw base::Error(QStringLiteral("A geração do SPED %1 não está registrada.\n"
                                         "Abra novamente a tela do SPED e gere o arquivo.")
                              .arg(CodSped));
    return q.field(0).asInteger();
}

// A company without a configuration row and a column that is null both convert to an empty text,
// so a caller comparing with a letter gets a plain "no match" instead of an error.
QVariant TDadosSped::configuracao(int empresa, const QString &coluna)
{
    db::Query q(m_conexao);
    q.setReadOnly(true);
    // The column name is one of this module's own, never input.
    q.setSql(QStringLiteral("select %1 from sped_config where fk_empresa = :empresa").arg(coluna));
    q.paramByName(QStringLiteral("empresa")).setValue(empresa);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

bool TDadosSped::Apaga1601() { return apaga1601(empresaDaExecucao()); }

// Both conditions are needed. A company with no configuration row fails the first, so its
// SPED_1601 rows are kept; one with IND_CART "S" and an empty CONFIG_1601 passes both, because
// only "M" marks the totals as manual.
bool TDadosSped::apaga1601(int empresa)
{
    return configuracao(empresa, QStringLiteral("IND_CART")).toString() == u"S"
        && configuracao(empresa, QStringLiteral("CONFIG_1601")).toString() != u"M";
}

// Must run before the imports of a generation. The tables are emptied without a filter, so it
// belongs inside Executa, where a later error brings the rows back.
void TDadosSped::ApagaRegistro()
{
    for (const char *tabela : {"SPED_PRODUTOS", "SPED_PARTICIPANTES", "SPED_UNIDADE", "SPED_H005", "SPED_H010",
                               "SPED_C190", "SPED_C170", "SPED_C100"})
        m_conexao.execSQL(QStringLiteral("delete from %1").arg(QLatin1String(tabela)));
    // Raises when the run is not registered; inside Executa the deletes above are then rolled
    // back.
    const int empresa = empresaDaExecucao();
    // Another company's hand-typed totals are that company's own data: they stay.
    if (apaga1601(empresa))
        m_conexao.execSQL(sql::kApaga1601, {{QStringLiteral("empresa"), empresa}});
    // The rows behind the cache are gone. If it were kept, the garante methods would find their
    // codes in it and skip the inserts, leaving documents without their participant, unit or
    // product.
    esqueceEstagio();
    // Makes the next insert into each table read its key from the emptied table instead of
    // counting on from the old rows.
    m_chaves.clear();
    m_cidades.clear(); // a company's municipality may have been corrected since the last run
}

// The -1 pair makes the next carregaEstagio miss its early return and read the tables again. The
// keys and the municipalities are not touched here.
void TDadosSped::esqueceEstagio()
{
    m_estagioSped = m_estagioEmpresa = -1;
    m_participantes.clear();
    m_unidades.clear();
    m_produtos.clear();
}

// Called at the start of each garante method. While run and company stay the same it costs two
// comparisons; when either changes, the three sets are rebuilt from the tables, so rows staged
// earlier for that pair are not staged twice.
void TDadosSped::carregaEstagio(int empresa)
{
    if (m_estagioSped == CodSped && m_estagioEmpresa == empresa)
        return;
    // Cleared before reading, so the codes of two companies never mix and a read that fails
    // half-way leaves the cache marked as not loaded.
    esqueceEstagio();
    db::Query q(m_conexao);
    q.setReadOnly(true);
    // Runs one statement and calls `linha` on each row. It sets both parameters every time, so a
    // statement passed to it must use :sped and :empresa.
    const auto le = [&](const QString &sql, const std::function<void()> &linha) {
        q.close();
        q.setSql(sql);
        q.paramByName(QStringLiteral("sped")).setValue(CodSped);
        q.paramByName(QStringLiteral("empresa")).setValue(empresa);
        q.open();
        for (q.first(); !q.eof(); q.next())
            linha();
    };
    le(QStringLiteral("select cod_part from sped_participantes where fk_sped = :sped and fk_empresa = :empresa"),
       [&] { m_participantes.insert(q.field(0).value().toLongLong()); });
    le(QStringLiteral("select unidade, codigo from sped_unidade where fk_sped = :sped and fk_empresa = :empresa"),
       [&] { m_unidades.insert(q.field(0).asString(), q.field(1).asInteger()); });
    le(QStringLiteral("select fk_produto from sped_produtos where fk_sped = :sped and fk_empresa = :empresa"),
       [&] { m_produtos.insert(q.field(0).asInteger()); });
    // Marked as loaded only after all three reads have succeeded.
    m_estagioSped = CodSped;
    m_estagioEmpresa = empresa;
}

// A company that is not found gives 0, and that answer is cached too; ApagaRegistro empties the
// cache before the next generation.
int TDadosSped::cidadeDaEmpresa(int empresa)
{
    auto it = m_cidades.find(empresa);
    if (it != m_cidades.end())
        return it.value();
    db::Query q(m_conexao);
    q.setReadOnly(true);
    q.setSql(QStringLiteral("select id_cidade from empresa where codigo = :empresa"));
    q.paramByName(QStringLiteral("empresa")).setValue(empresa);
    q.open();
    return m_cidades.insert(empresa, q.isEmpty() ? 0 : q.field(0).asInteger()).value();
}

// The kind is part of the code, so one person can be staged once as supplier (1), once as customer
// (2) and once under kind 3.
void TDadosSped::garanteParticipante(int tipo, int pessoa, int empresa)
{
    carregaEstagio(empresa);
    // Kind 1 and person 45 give 145, kind 2 gives 245. It is 64 bits wide because a digit in front
    // of a large person code no longer fits an int. The function participante builds the same
    // number for FK_PARTICIPANTES, so the two must change together.
    const qint64 codPart = QStringLiteral("%1%2").arg(tipo).arg(pessoa).toLongLong();
    if (m_participantes.contains(codPart))
        return;
    db::Query q(m_conexao);
    q.setReadOnly(true);
    q.setSql(QStringLiteral("select razao, cnpj, ie, endereco, numero, bairro, codmun from pessoa where codigo = :codigo"));
    q.paramByName(QStringLiteral("codigo")).setValue(pessoa);
    q.open();
    // The error leaves through Executa, so one unregistered person undoes the whole run.
    if (q.isEmpty())
        throw base::Error(QStringLiteral("A pessoa %1 citada nos documentos do período não está cadastrada.\n"
                                         "Corrija o documento e gere o SPED novamente.")
                              .arg(pessoa));
    const QString documento = sql::semMascara(q.fieldByName(QStringLiteral("CNPJ")).asString());
    // Fourteen characters without the mask mean a CNPJ. Anything else goes to the CPF column, cut
    // to 11, and the state registration is then left empty.
    const bool cnpj = documento.size() == 14;
    // A person without a positive municipality code is staged with the company's municipality.
    const int municipio = q.fieldByName(QStringLiteral("CODMUN")).asInteger();
    const QString endereco = q.fieldByName(QStringLiteral("ENDERECO")).asString().trimmed();
    insere(QStringLiteral("SPED_PARTICIPANTES"),
           {{QStringLiteral("COD_PART"), codPart},
            {QStringLiteral("NOME"), q.fieldByName(QStringLiteral("RAZAO")).asString().left(100)},
            {QStringLiteral("COD_PAIS"), QStringLiteral("1058")},
            {QStringLiteral("CNPJ"), cnpj ? documento : QString()},
            {QStringLiteral("CPF"), cnpj ? QString() : documento.left(11)},
            {QStringLiteral("IE"), cnpj ? sql::semMascara(q.fieldByName(QStringLiteral("IE")).asString()) : QString()},
            {QStringLiteral("COD_MUN"), municipio > 0 ? municipio : cidadeDaEmpresa(empresa)},
            {QStringLiteral("ENDERECO"), endereco.isEmpty() ? QStringLiteral("SEM ENDEREÇO") : endereco},
            {QStringLiteral("NUMERO"), q.fieldByName(QStringLiteral("NUMERO")).asString()},
            {QStringLiteral("COMPLEMENTO"), QString()},
            {QStringLiteral("BAIRRO"), q.fieldByName(QStringLiteral("BAIRRO")).asString()},
            {QStringLiteral("FK_SPED"), CodSped},
            {QStringLiteral("FK_EMPRESA"), empresa},
            {QStringLiteral("FK_USUARIO"), m_sessao.idUsuario}});
    // Remembered after the insert, so a failed insert does not leave a code marked as staged.
    m_participantes.insert(codPart);
}

// Returns the key of the staged unit for FK_UNIDADE. A caller that has already read the
// description passes it and saves the query; with a null pointer it is looked up here.
QVariant TDadosSped::garanteUnidade(const QString &codigo, int empresa, const QString *descricao)
{
    // An item without a unit gets a null FK_UNIDADE and no unit row is created.
    if (codigo.isEmpty())
        return {};
    carregaEstagio(empresa);
    // Exact, case-sensitive: "un" and "UN" are two units.
    if (auto it = m_unidades.constFind(codigo); it != m_unidades.constEnd())
        return it.value();
    QString texto;
    if (descricao) {
        texto = *descricao;
    } else {
        db::Query q(m_conexao);
        q.setReadOnly(true);
        q.setSql(QStringLiteral("select descricao from unidade where codigo = :codigo"));
        q.paramByName(QStringLiteral("codigo")).setValue(codigo);
        q.open();
        // An unregistered unit is no error, unlike a person or a product: its description is just
        // the code and the dash, "CX-" for "CX".
        texto = q.isEmpty() ? QString() : q.field(0).asString();
    }
    // "CX" described as "CAIXA" is staged with the description "CX-CAIXA".
    const int chaveUnidade = insere(QStringLiteral("SPED_UNIDADE"),
                                    {{QStringLiteral("UNIDADE"), codigo.left(3)},
                                     {QStringLiteral("DESCRICAO"), (codigo + u'-' + texto).left(50)},
                                     {QStringLiteral("FK_SPED"), CodSped},
                                     {QStringLiteral("FK_EMPRESA"), empresa},
                                     {QStringLiteral("FK_USUARIO"), m_sessao.idUsuario}});
    m_unidades.insert(codigo, chaveUnidade);
    return chaveUnidade;
}

// The unit is staged while the columns are being put together, because the product row needs its
// key. The first version of a product wins: later calls with the same code change nothing.
void TDadosSped::garanteProduto(const ProdutoSped &p, int empresa, const base::Currency &aliqIcms)
{
    carregaEstagio(empresa);
    if (m_produtos.contains(p.codigo))
        return;
    insere(QStringLiteral("SPED_PRODUTOS"),
           {{QStringLiteral("FK_PRODUTO"), p.codigo},
            {QStringLiteral("FK_UNIDADE"), garanteUnidade(p.unidade, empresa)},
            {QStringLiteral("DESCRICAO"), p.descricao.left(120)},
            {QStringLiteral("COD_BARRA"), p.barra.left(20)},
            {QStringLiteral("TIPO_ITEM"), p.tipo.left(2)},
            {QStringLiteral("COD_NCM"), p.ncm.left(10)},
            {QStringLiteral("ALIQ_ICMS"), QVariant::fromValue(aliqIcms)},
            {QStringLiteral("FK_SPED"), CodSped},
            {QStringLiteral("FK_EMPRESA"), empresa},
            {QStringLiteral("FK_USUARIO"), m_sessao.idUsuario}});
    m_produtos.insert(p.codigo);
}

// Used by the document items, whose row already carries the product's columns with the suffix
// "_PRODUTO", so no query per product is needed.
void TDadosSped::garanteProduto(int codigo, db::Query &item, int empresa)
{
    carregaEstagio(empresa);
    // Tested here as well as in the other overload, so a product seen before costs no reading of
    // its fields.
    if (m_produtos.contains(codigo))
        return;
    // A null code in the joined columns means the item names a product that does not exist.
    if (item.fieldByName(QStringLiteral("CODIGO_PRODUTO")).isNull())
        throw base::Error(QStringLiteral("O produto %1 citado nos documentos do período não está cadastrado.\n"
                                         "Corrija o documento e gere o SPED novamente.")
                              .arg(codigo));
    garanteProduto(sql::produtoDe(item, QStringLiteral("_PRODUTO")), empresa);
}

// Stages three groups under their own kind digit: suppliers as 1, NF-e customers as 2, and the
// people marked adm = 'S' as 3. Only the first two depend on the period.
void TDadosSped::ImportaParticipante(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    const QVariantMap periodo{{QStringLiteral("empresa"), Empresa}, {QStringLiteral("dtini"), dtini},
                              {QStringLiteral("dtfim"), dtfim}};
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, sql::kFornecedores, periodo);
    for (q.first(); !q.eof(); q.next()) {
        // A purchase without a supplier stops the run here, before any document is staged.
        if (q.fieldByName(QStringLiteral("PESSOA")).isNull())
            throw sql::compraSemFornecedor(q);
        garanteParticipante(1, q.fieldByName(QStringLiteral("PESSOA")).asInteger(), Empresa);
    }
    sql::abre(q, sql::kClientesNFe, periodo);
    for (q.first(); !q.eof(); q.next())
        garanteParticipante(2, q.field(0).asInteger(), Empresa);
    sql::abre(q, QStringLiteral("select codigo from pessoa where adm = 'S' order by codigo"), {});
    for (q.first(); !q.eof(); q.next())
        garanteParticipante(3, q.field(0).asInteger(), Empresa);
}

void TDadosSped::ImportaUNidade(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, sql::kUnidadesCompras,
              {{QStringLiteral("empresa"), Empresa}, {QStringLiteral("dtini"), dtini}, {QStringLiteral("dtfim"), dtfim}});
    for (q.first(); !q.eof(); q.next()) {
        // Passed by pointer to spare garanteUnidade its own query. If a code comes more than once,
        // the first description is the one kept.
        const QString descricao = q.field(1).asString();
        garanteUnidade(q.field(0).asString(), Empresa, &descricao);
    }
}

// Any value of `Tela` other than "P" selects the fiscal list of products.
void TDadosSped::ImportaProduto(const QDate &dtini, const QDate &dtfim, int Empresa, const QString &Tela)
{
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, Tela == u"P" ? sql::kProdutosContribuicoes : sql::kProdutosFiscal,
              {{QStringLiteral("empresa"), Empresa}, {QStringLiteral("dtini"), dtini}, {QStringLiteral("dtfim"), dtfim}});
    for (q.first(); !q.eof(); q.next())
        garanteProduto(sql::produtoDe(q), Empresa);
}

} // namespace bookkeeping
