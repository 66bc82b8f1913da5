// The statements of the Sintegra file and of the fiscal inventory.
#include "bookkeeping/SintegraSql.h"

namespace bookkeeping::sintegra::sql {

namespace {

// An NF-e item's value of the operation: the product with its IPI, insurance, expenses, freight
// and ST, less its discount (the SPED staging reads the item the same way).
const QString kValorOperacao = QStringLiteral(
    "(coalesce(d.total, 0) + coalesce(d.valor_ipi, 0) + coalesce(d.seguro, 0) + coalesce(d.despesas, 0)"
    " + coalesce(d.frete, 0) + coalesce(d.valor_icms_st, 0) - coalesce(d.desconto, 0))");

// The item's CFOP row, found by the table's key: an item's CFOP of four digits is that code
// (anything else in the four characters matches nothing, instead of stopping the query on a
// conversion). An outer join keeps the items as the driving rows, one key lookup each; the
// conditions on the CFOP's columns then drop the items without one, as an inner join would.
const QString kJoinCfop = QStringLiteral(
    " left join cfop f on f.codigo = iif(d.cfop similar to '[0-9]{4}', cast(d.cfop as integer), null)");

// Purchases received in the period (documents issued by others): closed, model 55, not series
// 920, of the company. A purchase without series is still a purchase.
const QString kComprasPeriodo = QStringLiteral(
    " from compra c join compra_itens i on i.fk_compra = c.id"
    " where c.dtentrada between :dt1 and :dt2 and c.status = 'F' and c.modelo = '55'"
    " and coalesce(c.serie, '') <> '920' and c.empresa = :empresa");

// The company's authorised NF-e of the period, entries and exits, but series 920 (register 61).
const QString kNFePeriodo = QStringLiteral(
    " from nfe_master n join nfe_detalhe d on d.fknfe = n.codigo%1"
    " where n.data_emissao between :dt1 and :dt2 and f.tipo in ('E', 'S') and n.situacao = '2'"
    " and coalesce(n.serie, '') <> '920' and n.fkempresa = :empresa").arg(kJoinCfop);

// Consumer documents of register 61: transmitted NFC-e and series-920 NF-e of the period.
const QString kNFCePeriodo = QStringLiteral(
    " from nfce_master n join nfce_detalhe d on d.fkvenda = n.codigo"
    " where n.data_emissao between :dt1 and :dt2 and n.situacao = 'T' and n.fkempresa = :empresa");
const QString kNFe920Periodo = QStringLiteral(
    " from nfe_master n join nfe_detalhe d on d.fknfe = n.codigo"
    " where n.data_emissao between :dt1 and :dt2 and n.situacao = '2' and n.serie = '920' and n.fkempresa = :empresa");

} // namespace

const QString kEmpresa = QStringLiteral(
    "select e.codigo, e.cnpj, e.ie, e.razao, coalesce(nullif(trim(e.cidade), ''), c.descricao) as cidade, e.uf, e.fone,"
    " e.endereco, e.numero, e.complemento, e.bairro, e.cep, e.responsavel_empresa, e.crt"
    " from empresa e left join cidade c on c.codigo = e.id_cidade where e.codigo = :empresa");

// The items of the period's documents that registers 50 and 54 are built from, read as they are
// (registers 50 and 54 group and order them in the program: the engine's sorts and groupings of
// these wide rows took most of the file's time). Purchases received in the period:
const QString kItensCompras = QStringLiteral(
    "select c.id as documento, c.fornecedor as participante, c.dtentrada as data, c.modelo, c.serie, c.nr_nota as numero,"
    " cast(i.cfop as varchar(4)) as cfop,"
    " i.cst_icm as cst, i.csosn, i.item, i.fk_produto as produto, i.qtd, i.vl_item as valor, i.desconto,"
    " i.base_icms as base, i.base_st, i.vl_st as valor_st, i.vl_icms as icms, i.vl_ipi as ipi,"
    " i.aliq_icms as aliquota%1").arg(kComprasPeriodo);

// The company's NF-e of the period but series 920, with the item's CFOP as typed: the program
// keeps the items whose CFOP is a registered entry or exit code (as the join of the other
// registers does). The columns come as stored, NULL included: the program reads a NULL amount
// as 0 and sums the value of the operation itself (the engine's expressions over these wide
// rows cost more than the rows' reading).
const QString kItensNFe = QStringLiteral(
    "select n.codigo as documento, n.id_cliente as participante, n.data_emissao as data, n.modelo, n.serie, n.numero,"
    " d.cfop, d.cst, d.csosn, d.item, d.id_produto as produto, d.qtd, d.total, d.valor_ipi, d.seguro, d.despesas,"
    " d.frete, d.desconto, d.base_icms as base, d.base_icms_st as base_st, d.valor_icms_st as valor_st,"
    " d.valor_icms as icms, d.aliq_icms as aliquota"
    " from nfe_master n join nfe_detalhe d on d.fknfe = n.codigo where n.data_emissao between :dt1 and :dt2"
    " and n.situacao = '2' and coalesce(n.serie, '') <> '920' and n.fkempresa = :empresa");

// The registered CFOP codes: their kind (E entry, S exit) and whether they move stock.
const QString kCfops = QStringLiteral("select codigo, tipo, mov_es from cfop");

// The participants of the documents ("%1": their keys).
const QString kPessoas = QStringLiteral("select codigo, cnpj, uf, ie from pessoa where codigo %1 order by codigo");

const QString kRegistro53 = QStringLiteral(
    "select g.emitente, p.codigo as pessoa, p.cnpj, p.uf, p.ie, g.data, g.modelo, g.serie, g.numero, g.cfop,"
    " g.base, g.valor from ("
    " select 'T' as emitente, c.fornecedor as participante, c.dtentrada as data, c.modelo, c.serie,"
    " c.nr_nota as numero, i.cfop, sum(i.base_st) as base, sum(i.vl_st) as valor%1"
    " and c.total_st > 0 and i.base_st > 0 group by 1, 2, 3, 4, 5, 6, 7"
    " union all select 'P', n.id_cliente, n.data_emissao, n.modelo, n.serie, cast(n.numero as varchar(15)), d.cfop,"
    " sum(coalesce(d.base_icms_st, 0)), sum(coalesce(d.valor_icms_st, 0))%2"
    " and n.valor_icms_st > 0 group by 1, 2, 3, 4, 5, 6, 7"
    ") g left join pessoa p on p.codigo = g.participante"
    " order by g.data, g.emitente, g.modelo, g.serie, g.numero, g.cfop").arg(kComprasPeriodo, kNFePeriodo);

const QString kRegistro61 = QStringLiteral(
    "select n.data_emissao as data, n.modelo, n.serie, coalesce(d.aliq_icms, 0) as aliquota,"
    " min(n.numero) as primeiro, max(n.numero) as ultimo, sum(coalesce(d.total, 0)) as total,"
    " sum(coalesce(d.base_icms, 0)) as base, sum(coalesce(d.valor_icms, 0)) as valor%1 group by 1, 2, 3, 4"
    " union all select n.data_emissao, n.modelo, n.serie, coalesce(d.aliq_icms, 0), min(n.numero), max(n.numero),"
    " sum(%3), sum(coalesce(d.base_icms, 0)), sum(coalesce(d.valor_icms, 0))%2 group by 1, 2, 3, 4"
    " order by 1, 2, 3, 4").arg(kNFCePeriodo, kNFe920Periodo, kValorOperacao);

// A month's summary per product and rate, as the register is defined: one line per product,
// month and rate, whatever the days it was sold on.
const QString kRegistro61R = QStringLiteral(
    "select x.ano, x.mes, x.produto, x.aliquota, sum(x.qtd) as qtd, sum(x.valor) as valor, sum(x.base) as base from ("
    " select extract(year from n.data_emissao) as ano, extract(month from n.data_emissao) as mes, d.id_produto as produto,"
    " coalesce(d.aliq_icms, 0) as aliquota, coalesce(d.qtd, 0) as qtd, cast(coalesce(d.valor_item, 0) as numeric(18,3)) as valor,"
    " coalesce(d.base_icms, 0) as base%1"
    " union all select extract(year from n.data_emissao), extract(month from n.data_emissao), d.id_produto,"
    " coalesce(d.aliq_icms, 0), coalesce(d.qtd, 0), coalesce(d.total, 0), coalesce(d.base_icms, 0)%2"
    ") x group by 1, 2, 3, 4 order by 1, 2, 3, 4").arg(kNFCePeriodo, kNFe920Periodo);

// The stock movements of registers 74 and 75 up to :data, one statement per source, their
// columns as stored: the program balances them per product (one statement with the three
// sources, its signs and its conversions took twice the time of these). Closed fiscal purchases
// enter:
const QString kMovimentosCompras = QStringLiteral(
    "select i.fk_produto as produto, i.e_medio as qtd from compra c join compra_itens i on i.fk_compra = c.id"
    " where c.status = 'F' and c.ehfiscal = 'S' and c.dtentrada <= :data and c.empresa = :empresa");
// Transmitted NFC-e leave:
const QString kMovimentosNFCe = QStringLiteral(
    "select d.id_produto as produto, d.qtd from nfce_master n join nfce_detalhe d on d.fkvenda = n.codigo"
    " where n.situacao = 'T' and n.data_emissao <= :data and n.fkempresa = :empresa");
// Authorised NF-e that enter (MOVIMENTO "E") or leave ("S"), with the item's CFOP: a row counts
// only when its CFOP is a registered code that moves stock.
const QString kMovimentosNFe = QStringLiteral(
    "select d.id_produto as produto, d.qtd, d.cfop, n.movimento from nfe_master n join nfe_detalhe d on d.fknfe = n.codigo"
    " where n.situacao = '2' and n.movimento in ('E', 'S') and n.data_emissao <= :data and n.fkempresa = :empresa");

// The products registers 74 and 75 name, from the first key to the last (:primeiro, :ultimo):
// one statement, the program keeping the ones it names.
const QString kProdutos = QStringLiteral(
    "select codigo, descricao, pr_custo, unidade, ncm from produto where codigo between :primeiro and :ultimo");

namespace {
// The eight fiscal movement sources before the reference date; NF-e exits and entries count
// whether their CFOP is internal or interstate, so that a product's balance is one.
const QString kMovimentosInventario = QStringLiteral(
    "select i.fk_produto as produto, cast(coalesce(i.e_medio, 0) as numeric(18,3)) as entra,"
    " cast(0 as numeric(18,3)) as sai from compra c join compra_itens i on i.fk_compra = c.id"
    " where c.dtentrada < :data and c.status = 'F' and c.ehfiscal = 'S' and c.empresa = :empresa"
    " union all select d.id_produto, 0, coalesce(d.qtd, 0) from nfce_master n"
    " join nfce_detalhe d on d.fkvenda = n.codigo where n.data_emissao < :data and n.situacao = 'T'"
    " and n.fkempresa = :empresa"
    " union all select d.id_produto, case when f.tipo = 'E' then coalesce(d.qtd, 0) else 0 end,"
    " case when f.tipo = 'S' then coalesce(d.qtd, 0) else 0 end"
    " from nfe_master n join nfe_detalhe d on d.fknfe = n.codigo%1"
    " where n.data_emissao < :data and n.situacao = '2' and f.tipo in ('E', 'S') and f.mov_es = 'S'"
    " and f.operacao in ('I', 'E') and n.fkempresa = :empresa"
    // Adjustments carry no company: every company's are counted.
    " union all select a.fkproduto, case when a.e_s = 'E' then a.qtd_f else 0 end,"
    " case when a.e_s = 'S' then a.qtd_f else 0 end from acerta_estoque a"
    " where a.data < :data and a.e_s in ('E', 'S') and a.qtd_f > 0").arg(kJoinCfop);
} // namespace

const QString kInventario = QStringLiteral(
    "select p.codigo as fk_produto, p.descricao, p.pr_custo, t.codigo as classe, t.descricao as tributacao, s.saldo"
    " from (select m.produto, sum(m.entra) - sum(m.sai) as saldo from (%1) m group by m.produto"
    " having sum(m.entra) - sum(m.sai) > 0) s join produto p on p.codigo = s.produto"
    " join (select 1 as simples, codigo, descricao from csosn union all select 0, codigo, descricao from cst_icms) t"
    " on t.simples = :simples and t.codigo = case when :simples = 1 then trim(p.csosn)"
    " else substring(p.csticms from 2 for 2) end"
    " where p.tipo not starting with '07' and trim(t.codigo) <> ''"
    " order by t.descricao, p.descricao, p.codigo").arg(kMovimentosInventario);

} // namespace bookkeeping::sintegra::sql
