// The statements of the SPED staging: which rows of the shop's documents each import reads.
#include "bookkeeping/SqlSped.h"

#include <algorithm>
#include <limits>

namespace bookkeeping::sql {

// Drops the blank, the brackets, the comma, the hyphen, the full stop and the slash, and keeps
// every other character as it stands, letters included: "12.345/0001-6" gives "1234500016".
// Nothing is checked here, so a text with no digits comes back without its punctuation and an
// empty one comes back empty.
QString semMascara(const QString &texto)
{
    QString saida;
    saida.reserve(texto.size());
    for (const QChar c : texto)
        if (!QStringView(u" (),-./").contains(c))
            saida += c;
    return saida;
}

// Runs a statement on a query object that may still hold the rows of an earlier one, which is why
// it closes before it changes the SQL. Values are bound by name, so each key of the map must be a
// parameter name of the statement, written without the colon; the map's own order does not matter.
void abre(db::Query &q, const QString &sql, const QVariantMap &parametros)
{
    q.close();
    q.setSql(sql);
    for (auto it = parametros.constBegin(); it != parametros.constEnd(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
}

namespace {
// Keys bound in one list, always this many (the last one repeated), so that one prepared
// statement serves every block. Few: the engine compares each row it finds with the keys of the
// list one by one, so that one list of 500 cost several times ten lists of 50, and lists of 20
// read the rows of a month's documents a quarter faster than lists of 50 (fewer still pay more
// in statements than they save).
constexpr int kChavesPorConsulta = 20;
// Consecutive keys read by their range from this many on: a shorter run costs less inside a list.
constexpr int kChavesPorIntervalo = 4;
} // namespace

// Takes a statement with one open "%1" where the condition on the key goes, and makes two from it:
// one for scattered keys, one for a run of consecutive keys. `coluna` is the result column holding
// the document's key, and `ordem` names the columns that order the rows within a document; both
// are read as whole numbers.
LinhasPorDocumento::LinhasPorDocumento(db::Connection &conexao, const QString &sql, const QString &coluna,
                                       const QStringList &ordem)
    : m_conexao(conexao), m_coluna(coluna), m_ordem(ordem)
{
    QStringList chaves;
    // Names :d0 to :d19, in the order in which executa binds them by position.
    for (int n = 0; n < kChavesPorConsulta; ++n)
        chaves << QStringLiteral(":d%1").arg(n);
    m_sqlLista = sql.arg(QStringLiteral("in (%1)").arg(chaves.join(u',')));
    m_sqlIntervalo = sql.arg(QStringLiteral("between :primeira and :ultima"));
}

LinhasPorDocumento::~LinhasPorDocumento() = default;

// Runs one block of keys and indexes its rows by document in m_faixas. `usadas` counts the
// readings of this kind already taken in the current call of le, so the first block takes reading
// 0, the second reading 1, and a later call of le starts again from reading 0 with its statement
// already set.
void LinhasPorDocumento::executa(std::deque<Leitura> &leituras, size_t &usadas, const QString &sql,
                                 const QList<QVariant> &parametros)
{
    // A new query is made only when all the earlier ones are in use. The deque matters: growing at
    // the end leaves its elements where they are, whereas a vector could move them and break the
    // pointers to readings kept in m_faixas.
    if (usadas == leituras.size()) {
        leituras.push_back({std::make_unique<db::Query>(m_conexao), {}});
        leituras.back().consulta->setReadOnly(true);
        leituras.back().consulta->setSql(sql);
    }
    Leitura &leitura = leituras[usadas++];
    db::Query &q = *leitura.consulta;
    // Bound by position: the values must come in the order of the parameters in the text, twenty
    // keys for the list, or the first and the last key for the range.
    for (int n = 0; n < parametros.size(); ++n)
        q.param(n).setValue(parametros.at(n));
    // The query stays open after this method, because the index holds record numbers in its rows
    // and not copies of them. The next call of le closes it.
    q.open();
    // Each row's key and order values side by side, then the row numbers sorted by them.
    std::vector<db::Field *> campos{&q.fieldByName(m_coluna)};
    for (const QString &coluna : m_ordem)
        campos.push_back(&q.fieldByName(coluna));
    // `largura` is the number of values kept per row, the key first. With two order columns it is
    // 3, and row 2 (counted from zero) takes places 6 to 8 of `valores`. The count of rows must
    // equal the rows walked below, since the sort reads that many groups.
    const size_t largura = campos.size(), linhas = size_t(q.recordCount());
    std::vector<qlonglong> valores;
    valores.reserve(linhas * largura);
    // A null takes the lowest 64-bit value, so that it sorts before every number instead of mixing
    // with the zeros.
    for (q.first(); !q.eof(); q.next())
        for (db::Field *campo : campos)
            valores.push_back(campo->isNull() ? std::numeric_limits<qlonglong>::min() : campo->asInt64());
    std::vector<int> ordem(linhas);
    for (size_t n = 0; n < linhas; ++n)
        ordem[n] = int(n);
    // The key is compared first, which brings the rows of a document together, then the order
    // columns in turn. Being stable, the sort leaves rows that are equal in all of them in the
    // order the engine returned them.
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        return std::lexicographical_compare(valores.begin() + qsizetype(size_t(a) * largura),
                                            valores.begin() + qsizetype(size_t(a + 1) * largura),
                                            valores.begin() + qsizetype(size_t(b) * largura),
                                            valores.begin() + qsizetype(size_t(b + 1) * largura));
    });
    // Record numbers count from 1, the sorted positions from 0. Rows fetched with keys 7, 5, 7
    // sort as 1, 0, 2, so `linhas` becomes 2, 1, 3; document 5 then has one row from position 0,
    // and document 7 two rows from position 1.
    leitura.linhas.resize(linhas);
    for (size_t n = 0; n < linhas; ++n) {
        leitura.linhas[n] = ordem[n] + 1;
        // One start and one count are enough for a document because its rows are adjacent after
        // the sort and all come from the same reading: le puts each distinct key in a single list
        // or range.
        Faixa &f = m_faixas[valores[size_t(ordem[n]) * largura]];
        if (f.quantas == 0) {
            f.leitura = &leitura;
            f.primeira = int(n);
        }
        ++f.quantas;
    }
}

// Reads the rows of a block of documents, replacing those of the block before, so positions
// obtained from an earlier call are no longer valid. The keys may come in any order and repeated.
// An empty list runs no statement and leaves the index empty.
void LinhasPorDocumento::le(const QList<QVariant> &documentos)
{
    // The index goes first, as it points into the results closed next. All the readings are
    // closed, including those this call will not need, so that no rows of an earlier block stay
    // open.
    m_faixas.clear();
    for (auto *leituras : {&m_listas, &m_intervalos})
        for (Leitura &l : *leituras)
            l.consulta->close();
    // The keys in order, each with the value it was given (bound as it came).
    std::vector<std::pair<qlonglong, const QVariant *>> chaves;
    chaves.reserve(size_t(documentos.size()));
    // Only the address of each value is kept, which holds because `documentos` outlives this
    // vector.
    for (const QVariant &d : documentos)
        chaves.emplace_back(d.toLongLong(), &d);
    // Numeric order is needed twice: to bring repeated keys together for their removal, and to
    // find runs of consecutive keys. A repeated key left in would break a run, since it is not the
    // previous one plus 1.
    std::sort(chaves.begin(), chaves.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    chaves.erase(std::unique(chaves.begin(), chaves.end(), [](const auto &a, const auto &b) { return a.first == b.first; }),
                 chaves.end());
    size_t listas = 0, intervalos = 0;
    QList<QVariant> avulsas;
    // Reads the keys that belong to no long run, twenty at a time. With 45 keys there are three
    // statements: two full lists and one of 5 keys with the last repeated 15 times more. Repeating
    // a key inside "in" does not repeat its rows.
    const auto leAvulsas = [&] {
        for (qsizetype inicio = 0; inicio < avulsas.size(); inicio += kChavesPorConsulta) {
            QList<QVariant> lista;
            const qsizetype fim = std::min(avulsas.size(), inicio + kChavesPorConsulta);
            for (int n = 0; n < kChavesPorConsulta; ++n)
                lista << avulsas.at(std::min(inicio + n, fim - 1));
            executa(m_listas, listas, m_sqlLista, lista);
        }
    };
    // Splits the sorted keys into runs. For 3, 10, 11, 12, 13, 20, 21 the run 10 to 13 has four
    // keys and is read as a range, while 3, 20 and 21 wait for the list. A range returns no
    // document that was not asked for, because every whole number between its ends is one of the
    // keys.
    for (size_t inicio = 0; inicio < chaves.size();) {
        size_t fim = inicio + 1;
        while (fim < chaves.size() && chaves[fim].first == chaves[fim - 1].first + 1)
            ++fim;
        if (fim - inicio >= size_t(kChavesPorIntervalo))
            executa(m_intervalos, intervalos, m_sqlIntervalo, {*chaves[inicio].second, *chaves[fim - 1].second});
        else
            for (size_t n = inicio; n < fim; ++n)
                avulsas << *chaves[n].second;
        inicio = fim;
    }
    // Done after the loop, so that short runs from all over the block share lists instead of each
    // taking a statement.
    leAvulsas();
}

// Collects the values of `coluna` from up to `quantas` rows of an open query, starting at record
// `primeira`, counted from 1. An empty `aceita` takes every row; otherwise it is called with the
// query placed on the row, so it can test that row's fields. Repeated values are kept.
QList<QVariant> chavesDasLinhas(db::Query &q, db::Field &coluna, int primeira, int quantas,
                                const std::function<bool()> &aceita)
{
    QList<QVariant> chaves;
    // The last block may be short: with 95 records, a start at 81 and 20 rows asked for, it stops
    // at 95.
    const int ultima = std::min(q.recordCount(), primeira + quantas - 1);
    for (int linha = primeira; linha <= ultima; ++linha) {
        q.setRecNo(linha);
        if (!aceita || aceita())
            chaves << coluna.value();
    }
    // The query is left on the first row of the block, not where the caller had it.
    q.setRecNo(primeira);
    return chaves;
}

// Reads a product from the query's current row. The suffix lets one method serve two kinds of
// statement: an empty one reads CODIGO from the product lists, and "_PRODUTO" reads CODIGO_PRODUTO
// from the item statements. All six columns must be in the result under that suffix.
ProdutoSped produtoDe(db::Query &q, const QString &sufixo)
{
    const auto coluna = [&](const char *nome) -> db::Field & { return q.fieldByName(QLatin1String(nome) + sufixo); };
    ProdutoSped p;
    p.codigo = coluna("CODIGO").asInteger();
    p.descricao = coluna("DESCRICAO").asString();
    p.barra = coluna("CODBARRA").asString();
    p.unidade = coluna("UNIDADE").asString();
    p.tipo = coluna("TIPO").asString();
    p.ncm = coluna("NCM").asString();
    return p;
}

// Builds the error and leaves the throwing to the caller. The query must be on the purchase's row
// and have ID and NR_NOTA, as in kFornecedores and kCompras, where a null `pessoa` marks a
// supplier that is not registered.
base::Error compraSemFornecedor(db::Query &q)
{
    return base::Error(QStringLiteral("A compra %1 (nota %2) está sem fornecedor cadastrado.\n"
                                      "Informe o fornecedor da compra e gere o SPED novamente.")
                           .arg(q.fieldByName(QStringLiteral("ID")).asString(),
                                q.fieldByName(QStringLiteral("NR_NOTA")).asString().trimmed()));
}

// Turns the note number of the current purchase into an int, or throws an error naming the
// purchase. Blanks around it and leading zeros are accepted, so " 000123 " gives 123; an empty
// text, "12A" and "-5" are refused.
int numeroNota(db::Query &q)
{
    const QString texto = q.fieldByName(QStringLiteral("NR_NOTA")).asString().trimmed();
    bool ok = !texto.isEmpty();
    // isDigit also accepts the digits of other scripts, hence the limit to codes below 128.
    for (const QChar c : texto)
        ok = ok && c.isDigit() && c.unicode() < 128;
    // The conversion sets `ok` again, because a text made only of digits can still be too long for
    // 64 bits. A number such as 3000000000 passes here and is stopped by the int limit below.
    const qlonglong numero = ok ? texto.toLongLong(&ok) : 0;
    if (!ok || numero > std::numeric_limits<int>::max())
        throw base::Error(QStringLiteral("A compra %1 tem o número de nota \"%2\", que não é um número inteiro.\n"
                                         "Corrija o número da nota e gere o SPED novamente.")
                              .arg(q.fieldByName(QStringLiteral("ID")).asString(), texto));
    return int(numero);
}

// Keeps the hand-typed (manual mode) totals of the other companies' runs.
const QStringList kOrdemDosItens{QStringLiteral("ORDEM_ITEM"), QStringLiteral("ORDEM_LINHA")};

// A row survives only if its run belongs to another company whose configuration has both ind_cart
// 'S' and config_1601 'M'. All others go: those of :empresa whatever its mode, and those with no
// run, since a null fk_sped matches nothing in the subquery.
const QString kApaga1601 = QStringLiteral(
    "delete from sped_1601 s where not exists (select 1 from sped r join sped_config c on c.fk_empresa = r.fk_empresa"
    " where r.codigo = s.fk_sped and r.fk_empresa <> :empresa and c.ind_cart = 'S' and c.config_1601 = 'M')");

// The outer join keeps a purchase whose supplier is not registered, with `pessoa` null, so that it
// can be reported; an inner join would drop it silently.
const QString kFornecedores = QStringLiteral(
    "select c.id, c.nr_nota, p.codigo as pessoa from compra c left join pessoa p on p.codigo = c.fornecedor"
    " where c.empresa = :empresa and c.dtentrada between :dtini and :dtfim and c.status = 'F'"
    " and c.modelo in ('01', '1B', '04', '55', '65') order by c.id");

// A customer with several notes comes once, and notes without a customer are excluded, as distinct
// would otherwise return a null row for them. Entries and exits both count, since there is no
// condition on the CFOP.
const QString kClientesNFe = QStringLiteral(
    "select distinct id_cliente from nfe_master where fkempresa = :empresa and data_emissao between :dtini and :dtfim"
    " and situacao = '2' and id_cliente is not null order by 1");

// Units come from the product's record, not from the purchase item. The inner joins leave out
// items whose product or unit is not registered, and purchases of every model count, unlike in
// kCompras.
const QString kUnidadesCompras = QStringLiteral(
    "select distinct u.codigo, u.descricao from compra c join compra_itens i on i.fk_compra = c.id"
    " join produto p on p.codigo = i.fk_produto join unidade u on u.codigo = p.unidade"
    " where c.empresa = :empresa and c.dtentrada between :dtini and :dtfim and c.status = 'F' order by 1");

namespace {
// Completes the inner query of kProdutoDe, which selects a column called `produto`. As the first
// branch of a union it also names the column for the branches added after it.
const QString kComprasDoPeriodo = QStringLiteral(
    "select i.fk_produto as produto from compra c join compra_itens i on i.fk_compra = c.id"
    " where c.empresa = :empresa and c.dtentrada between :dtini and :dtfim and c.status = 'F'");
// The codes are made distinct before the product rows join them: the engine then sorts the
// period's item rows by one whole number, not by every column of the product they name (three
// times slower on a month of 50,000 items).
const QString kProdutoDe = QStringLiteral(
    "select p.codigo, p.descricao, p.codbarra, p.unidade, p.tipo, p.ncm from (select distinct x.produto from (%1) x) x"
    " join produto p on p.codigo = x.produto order by p.codigo");
} // namespace

const QString kProdutosFiscal = kProdutoDe.arg(kComprasDoPeriodo);

// Adds the products of the NF-e and NFC-e that :empresa issued to those it bought. "union all" is
// enough, because kProdutoDe removes the repeated codes once, over the three sources together.
const QString kProdutosContribuicoes = kProdutoDe.arg(
    kComprasDoPeriodo
    + QStringLiteral(
        " union all select d.id_produto from nfe_master n join nfe_detalhe d on d.fknfe = n.codigo"
        " where n.data_emissao between :dtini and :dtfim and n.situacao = '2' and n.id_emitente = :empresa"
        " union all select d.id_produto from nfce_master n join nfce_detalhe d on d.fkvenda = n.codigo"
        " where n.data_emissao between :dtini and :dtfim and n.situacao = 'T' and n.id_emitente = :empresa"));

// Status 'C' is read along with 'F', so the caller must look at the status column to tell them
// apart. The note number is text and sorts as such, "10" before "9"; the id settles equal numbers.
const QString kCompras = QStringLiteral(
    "select c.id, c.nr_nota, p.codigo as pessoa, c.modelo, c.status, c.serie, c.chave, c.dtemissao, c.dtentrada,"
    " c.total, c.desconto, c.subtotal, c.seguro, c.despesas, c.frete, c.base_icm, c.total_icm, c.base_st, c.total_st,"
    " c.total_ipi, c.total_pis, c.total_cof from compra c left join pessoa p on p.codigo = c.fornecedor"
    " where c.empresa = :empresa and c.dtentrada between :dtini and :dtfim and c.status in ('F', 'C')"
    " and c.modelo in ('01', '1B', '04', '55', '65') order by c.nr_nota, c.id");

namespace {
// The item's product as block 0 stages it, read with the item (produtoDe with "_PRODUTO"; its
// code null when the product is not registered); UNIDADE_PRODUTO is in each item statement.
const QString kProdutoDoItem = QStringLiteral(
    "p.descricao, p.codigo as codigo_produto, p.descricao as descricao_produto, p.codbarra as codbarra_produto,"
    " p.tipo as tipo_produto, p.ncm as ncm_produto");
} // namespace

// Both places are filled in one call of arg, which does not look again inside the text it inserts.
// The product columns take the first, and the second receives a literal "%1", left open for
// LinhasPorDocumento to put its key condition in. There is no "order by": the aliases ordem_item
// and ordem_linha are the columns kOrdemDosItens names for sorting in memory.
const QString kItensCompra = QStringLiteral(
    "select i.fk_compra, i.fk_produto, p.unidade as unidade_produto, i.qtd, i.vl_item, i.desconto, i.cst_icm, i.cfop,"
    " i.base_icms, i.aliq_icms, i.vl_icms, i.base_st, i.aliq_st, i.vl_st, i.cst_ipi, i.base_ipi, i.aliq_ipi, i.vl_ipi,"
    " i.cst_pis, i.cst_cof, i.base_pis, i.aliq_pis, i.vl_pis, i.base_cof, i.aliq_cof, i.vl_cof, i.seguro,"
    " i.despesa, i.frete1, i.item as ordem_item, i.id as ordem_linha, %1 from compra_itens i"
    " left join produto p on p.codigo = i.fk_produto where i.fk_compra %2")
                                    .arg(kProdutoDoItem, QStringLiteral("%1"));

namespace {
// The kind of note comes from the CFOP on its header, not from its items, and a note whose header
// code is not registered is left out by the inner join. The open "%1" takes the company, situation
// and kind conditions of the two statements below.
const QString kNFe = QStringLiteral(
    "select n.codigo, n.id_cliente, n.situacao, n.serie, n.numero, n.chave, n.data_emissao, n.total, n.desconto,"
    " n.subtotal, n.seguro, n.despesas, n.frete, n.baseicms, n.totalicms, n.base_st, n.total_st, n.total_ipi,"
    " n.totalicmspis, n.totalicmscofins from nfe_master n join cfop f on f.codigo = n.cfop"
    " where n.data_emissao between :dtini and :dtfim and %1 order by n.numero, n.codigo");
} // namespace

// Entry notes are chosen by id_emitente, so only those the company itself issued come from here.
const QString kNFeEntrada =
    kNFe.arg(QStringLiteral("n.id_emitente = :empresa and n.situacao in ('2', '3', '6') and f.tipo = 'E'"));
// Exit notes are chosen by fkempresa instead, and situation '5' is read as well.
const QString kNFeSaida =
    kNFe.arg(QStringLiteral("n.fkempresa = :empresa and n.situacao in ('2', '3', '5', '6') and f.tipo = 'S'"));

// Serves entry and exit notes alike, as it filters only by the note's key. Two units come side by
// side: `unidade` as sold on the item and `unidade_produto` from the product's record, the latter
// null when the product is not registered.
const QString kItensNFe = QStringLiteral(
    "select d.fknfe, d.id_produto, p.unidade as unidade_produto, d.unidade, d.qtd, d.total, d.desconto, d.cst, d.cfop,"
    " d.base_icms, d.aliq_icms, d.valor_icms, d.base_icms_st, d.aliq_icms_st, d.valor_icms_st, d.cst_ipi, d.base_ipi,"
    " d.aliq_ipi, d.valor_ipi, d.cst_pis, d.cst_cofins, d.base_pis_icms, d.aliq_pis_icms, d.valor_pis_icms,"
    " d.base_cofins_icms, d.aliq_cofins_icms, d.valor_cofins_icms, d.seguro, d.despesas, d.frete,"
    " d.item as ordem_item, d.codigo as ordem_linha, %1"
    " from nfe_detalhe d left join produto p on p.codigo = d.id_produto where d.fknfe %2")
                                 .arg(kProdutoDoItem, QStringLiteral("%1"));

// Has no CFOP join, so no document is left out for its code. Ordered by key, neighbouring rows
// have the nearest keys, which suits the ranges that le looks for.
const QString kNFCe = QStringLiteral(
    "select codigo, id_cliente, modelo, situacao, serie, numero, chave, data_emissao, total, desconto, subtotal,"
    " outros, baseicms, totalicms, totalicmspis, totalicmscofins from nfce_master where fkempresa = :empresa"
    " and data_emissao between :dtini and :dtfim and situacao in ('T', 'C') order by codigo");

// Leaves "%1" open in the same way as kItensCompra, here on fkvenda, and gives the same two order
// aliases, so the three item statements can be read through LinhasPorDocumento with one list of
// order columns.
const QString kItensNFCe = QStringLiteral(
    "select d.fkvenda, d.id_produto, d.unidade, d.qtd, d.total, d.vdesconto, d.cst, d.cfop, d.base_icms, d.aliq_icms,"
    " d.valor_icms, d.cst_pis, d.cst_cofins, d.base_pis_icms, d.aliq_pis_icms, d.valor_pis_icms, d.base_cofins_icms,"
    " d.aliq_cofins_icms, d.valor_cofins_icms, p.unidade as unidade_produto, d.item as ordem_item,"
    " d.codigo as ordem_linha, %1 from nfce_detalhe d left join produto p on p.codigo = d.id_produto"
    " where d.fkvenda %2")
                                  .arg(kProdutoDoItem, QStringLiteral("%1"));

// Keys from :primeira on, in the order of the summaries' own columns; a missing rate or value
// is staged as zero.
const QString kResumoC190 = QStringLiteral(
    "insert into sped_c190 (codigo, fk_c100, cst_icms, cfop, aliq_icms, vl_opr, vl_bc_icms, vl_icms, vl_bc_icms_st,"
    " vl_icms_st, vl_ipi) select cast(:primeira as integer) - 1"
    " + row_number() over (order by i.fk_c100, i.cst_icms, i.cfop, i.aliq_icm), i.fk_c100, i.cst_icms, i.cfop,"
    " coalesce(i.aliq_icm, 0), coalesce(sum(i.vl_opr), 0), coalesce(sum(i.vl_bc_icms), 0), coalesce(sum(i.vl_icms), 0),"
    " coalesce(sum(i.vl_bc_icms_st), 0), coalesce(sum(i.vl_icms_st), 0), coalesce(sum(i.vl_ipi), 0)"
    " from sped_c100 c join sped_c170 i on i.fk_c100 = c.codigo"
    " where c.fk_sped = :sped and c.cod_sit not in ('02', '03', '04') and c.cod_mod in ('55', '65')"
    " group by i.fk_c100, i.cst_icms, i.cfop, i.aliq_icm");

// Fiscal stock of the company before the date (the date itself not counted), one row per product
// with a positive balance.
const QString kInventario = QStringLiteral(
    "select p.codigo, p.descricao, p.codbarra, p.unidade, p.tipo, p.ncm, p.pr_custo, p.csticms, p.csosn, p.aliq_icm,"
    " sum(m.entra) - sum(m.sai) as saldo, (sum(m.entra) - sum(m.sai)) * p.pr_custo as vl_total from ("
    " select i.fk_produto as produto, cast(i.qtd as numeric(18,6)) as entra, cast(0 as numeric(18,6)) as sai"
    " from compra c join compra_itens i on i.fk_compra = c.id where c.empresa = :empresa and c.dtentrada < :data"
    " and c.status = 'F' and c.ehfiscal = 'S'"
    " union all select d.id_produto, cast(0 as numeric(18,6)), cast(d.qtd as numeric(18,6))"
    " from nfce_master n join nfce_detalhe d on d.fkvenda = n.codigo where n.fkempresa = :empresa"
    " and n.data_emissao < :data and n.situacao = 'T'"
    " union all select d.id_produto, cast(0 as numeric(18,6)), cast(d.qtd as numeric(18,6))"
    " from nfe_master n join nfe_detalhe d on d.fknfe = n.codigo where n.fkempresa = :empresa"
    " and n.data_emissao < :data and n.situacao = '2' and n.movimento = 'S'"
    " union all select d.id_produto, cast(d.qtd as numeric(18,6)), cast(0 as numeric(18,6))"
    " from nfe_master n join nfe_detalhe d on d.fknfe = n.codigo where n.fkempresa = :empresa"
    " and n.data_emissao < :data and n.situacao = '2' and n.movimento = 'E'"
    ") m join produto p on p.codigo = m.produto"
    " group by p.codigo, p.descricao, p.codbarra, p.unidade, p.tipo, p.ncm, p.pr_custo, p.csticms, p.csosn, p.aliq_icm"
    " having sum(m.entra) - sum(m.sai) > 0 order by p.descricao, p.codigo");

// Payments through TEF, per payment institution registered with the network's CNPJ; a payment
// whose network matches no person has no institution and is left out.
const QString k1601Tef = QStringLiteral(
    "select x.pessoa, sum(x.valor) as tot_vs from (select (select min(p.codigo) from pessoa p"
    " where replace(replace(replace(p.cnpj, '.', ''), '-', ''), '/', '') = trim(f.redecnpj)) as pessoa, f.valor"
    " from vendas_fpg f join vendas_master v on v.codigo = f.vendas_master where f.fez_tef = 'S'"
    " and trim(coalesce(f.redecnpj, '')) <> '' and v.situacao = 'F' and v.fkempresa = :empresa"
    " and v.data_emissao between :dtini and :dtfim) x where x.pessoa > 0 group by x.pessoa order by x.pessoa");

// Card, instant-payment and voucher payments, per the company's default institution of the kind.
const QString k1601Padrao = QStringLiteral(
    "select x.pessoa, sum(x.valor) as tot_vs from (select case f.tipo when 'E' then c.adm_padrao_cartao_deb"
    " when 'C' then c.adm_padrao_cartao_cre when 'I' then c.adm_padrao_pix when 'R' then c.adm_padrao_vale_ali end"
    " as pessoa, f.valor from vendas_fpg f join vendas_master v on v.codigo = f.vendas_master"
    " join sped_config c on c.fk_empresa = v.fkempresa where f.tipo in ('E', 'C', 'I', 'R') and v.situacao = 'F'"
    " and v.fkempresa = :empresa and v.data_emissao between :dtini and :dtfim) x"
    " where x.pessoa > 0 group by x.pessoa order by x.pessoa");

// The hand-typed totals of the company (or of no run yet) belong to the current run.
const QString k1601Manual = QStringLiteral(
    "update sped_1601 set fk_sped = :sped where fk_sped is null or fk_sped = :sped"
    " or fk_sped in (select codigo from sped where fk_empresa = :empresa)");

} // namespace bookkeeping::sql
