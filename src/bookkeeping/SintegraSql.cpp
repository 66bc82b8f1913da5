// The statements of the Sintegra file and of the fiscal inventory.
#include "bookkeeping/SintegraSql.h"

namespace bookkeeping::sintegra::sql {

namespace {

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

// The company's authorised NF-e of the period, entries and exits, but series 920 (register 53).
const QString kNFePeriodo = QStringLiteral(
    " from nfe_master n join nfe_detalhe d on d.fknfe = n.codigo%1"
    " where n.data_emissao between :dt1 and :dt2 and f.tipo in ('E', 'S') and n.situacao = '2'"
    " and coalesce(n.serie, '') <> '920' and n.fkempresa = :empresa").arg(kJoinCfop);

} // namespace

const QString kEmpresa = QStringLiteral(
    "select e.codigo, e.cnpj, e.ie, e.razao, coalesce(nullif(trim(e.cidade), ''), c.descricao) as cidade, e.uf, e.fone,"
    " e.endereco, e.numero, e.complemento, e.bairro, e.cep, e.responsavel_empresa, e.crt"
    " from empresa e left join cidade c on c.codigo = e.id_cidade where e.codigo = :empresa");

// Each item table is read once for the period: every register of the period's documents (50,
// 54, 61, 61R) and the stock balances of registers 74 and 75 for those days come from that pass,
// which the program groups and orders (the engine's sorts and groupings of these wide rows, and
// a second reading of the same rows, took most of the file's time). The columns come as stored,
// NULL included. Purchases closed in the period: those of model 55 but series 920 for registers
// 50 and 54, the fiscal ones (EHFISCAL) for the stock.
const QString kItensCompras = QStringLiteral(
    "select c.id as documento, c.fornecedor as participante, c.dtentrada as data, c.modelo, c.serie, c.nr_nota as numero,"
    " c.ehfiscal, cast(i.cfop as varchar(4)) as cfop,"
    " i.cst_icm as cst, i.csosn, i.item, i.fk_produto as produto, i.qtd, i.e_medio, i.vl_item as valor, i.desconto,"
    " i.base_icms as base, i.base_st, i.vl_st as valor_st, i.vl_icms as icms, i.vl_ipi as ipi,"
    " i.aliq_icms as aliquota from compra c join compra_itens i on i.fk_compra = c.id"
    " where c.dtentrada between :dt1 and :dt2 and c.status = 'F' and c.empresa = :empresa"
    " and ((c.modelo = '55' and coalesce(c.serie, '') <> '920') or c.ehfiscal = 'S')");

// The company's authorised NF-e of the period, every series: series 920 for registers 61 and 61R,
// the others for registers 50 and 54 when the item's CFOP is a registered entry or exit code (as
// the join of register 53 reads it), and those that enter or leave (MOVIMENTO) for the stock.
const QString kItensNFe = QStringLiteral(
    "select n.codigo as documento, n.id_cliente as participante, n.data_emissao as data, n.modelo, n.serie, n.numero,"
    " n.movimento, d.cfop, d.cst, d.csosn, d.item, d.id_produto as produto, d.qtd, d.total, d.valor_ipi, d.seguro,"
    " d.despesas, d.frete, d.desconto, d.base_icms as base, d.base_icms_st as base_st, d.valor_icms_st as valor_st,"
    " d.valor_icms as icms, d.aliq_icms as aliquota"
    " from nfe_master n join nfe_detalhe d on d.fknfe = n.codigo where n.data_emissao between :dt1 and :dt2"
    " and n.situacao = '2' and n.fkempresa = :empresa");

// The company's transmitted NFC-e of the period: registers 61 and 61R, and the stock.
const QString kItensNFCe = QStringLiteral(
    "select n.data_emissao as data, n.modelo, n.serie, n.numero, d.id_produto as produto, d.qtd, d.valor_item,"
    " d.total, d.base_icms as base, d.valor_icms as icms, d.aliq_icms as aliquota"
    " from nfce_master n join nfce_detalhe d on d.fkvenda = n.codigo"
    " where n.data_emissao between :dt1 and :dt2 and n.situacao = 'T' and n.fkempresa = :empresa");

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

// The stock movements of registers 74 and 75 up to :data outside the period (the period's own
// come with its items), one statement per source, their columns as stored: the program balances
// them per product. Closed fiscal purchases enter:
const QString kMovimentosCompras = QStringLiteral(
    "select i.fk_produto as produto, i.e_medio as qtd from compra c join compra_itens i on i.fk_compra = c.id"
    " where c.status = 'F' and c.ehfiscal = 'S' and c.dtentrada <= :data and (c.dtentrada < :dt1 or c.dtentrada > :dt2)"
    " and c.empresa = :empresa");
// Transmitted NFC-e leave:
const QString kMovimentosNFCe = QStringLiteral(
    "select d.id_produto as produto, d.qtd from nfce_master n join nfce_detalhe d on d.fkvenda = n.codigo"
    " where n.situacao = 'T' and n.data_emissao <= :data and (n.data_emissao < :dt1 or n.data_emissao > :dt2)"
    " and n.fkempresa = :empresa");
// Authorised NF-e that enter (MOVIMENTO "E") or leave ("S"), with the item's CFOP: a row counts
// only when its CFOP is a registered code that moves stock.
const QString kMovimentosNFe = QStringLiteral(
    "select d.id_produto as produto, d.qtd, d.cfop, n.movimento from nfe_master n join nfe_detalhe d on d.fknfe = n.codigo"
    " where n.situacao = '2' and n.movimento in ('E', 'S') and n.data_emissao <= :data"
    " and (n.data_emissao < :dt1 or n.data_emissao > :dt2) and n.fkempresa = :empresa");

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
