// Staging a month of 10,000 documents of 5 items each (purchases, entry and exit NF-e, NFC-e) with
// 2,000 products and 500 people, beside the same copy made by bare INSERT ... SELECT statements
// (what a script run in isql would do): the staging should stay within five times the bare copy.
#include "EsquemaBench.h"

#include "bookkeeping/DadosSped.h"
#include "core/Sessao.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kDocumentosPorTipo = 2500; // four kinds: 10,000 documents
constexpr int kItens = 5;
constexpr int kProdutos = 2000;
constexpr int kPessoas = 500;
const QDate kInicio{2026, 3, 1};
const QDate kFim{2026, 3, 31};

struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    core::Sessao sessao;
    std::unique_ptr<bookkeeping::TDadosSped> sped;
};
std::unique_ptr<Ambiente> g_ambiente;

// The month's documents, written by the engine itself so that the set-up takes seconds.
const char *const kMassa = R"(execute block as
declare i integer; declare j integer; declare d date;
begin
  insert into empresa (codigo, razao, id_cidade) values (1, 'EMPRESA', 4106902);
  i = 1;
  while (i <= 500) do begin
    insert into pessoa (codigo, empresa, tipo, cnpj, ie, razao, endereco, codmun, cli, fun, forn, adm, fab, tran,
      ativo, dt_cadastro) values (:i + 10, 1, 'JURIDICA', lpad(:i, 14, '0'), '123', 'PESSOA ' || :i, 'RUA', 4106902,
      'S', 'N', 'S', iif(:i <= 5, 'S', 'N'), 'N', 'N', 'S', '2026-01-02');
    i = i + 1;
  end
  i = 1;
  while (i <= 2000) do begin
    insert into produto (codigo, empresa, descricao, tipo, grupo, unidade, dt_cadastro, ult_compra, ult_compra_anterior,
      pr_custo, margem, pr_venda, pr_custo_anterior, pr_venda_anterior, qtd_atual, qtd_min, ncm, aliq_icm, aliq_pis,
      aliq_cof, csticms, csosn, codbarra) values (:i, 1, 'PRODUTO ' || :i, '00-REVENDA', 1, 'UN', '2026-01-02', 0, 0,
      10, 0, 20, 0, 0, 0, 0, '22021000', 18, 0, 0, '000', '102', '789' || :i);
    i = i + 1;
  end
  i = 1;
  while (i <= 2500) do begin
    d = dateadd(mod(:i, 28) day to date '2026-03-01');
    insert into compra (id, empresa, dtentrada, dtemissao, fornecedor, modelo, serie, nr_nota, status, gera_cp, gera_es,
      ajusta_pv, ajusta_pc, leuxml, ehfiscal, subtotal, frete, despesas, seguro, desconto, base_icm, total_icm, base_st,
      total_st, base_ipi, total_ipi, base_pis, total_pis, base_cof, total_cof, total) values (:i, 1, :d, :d,
      mod(:i, 500) + 11, '55', '1', :i, 'F', 'N', 'N', 'N', 'N', 'N', 'S', 50, 0, 0, 0, 0, 50, 9, 0, 0, 0, 0, 0, 0, 0,
      0, 50);
    insert into nfe_master (codigo, numero, serie, modelo, situacao, data_emissao, fkempresa, id_emitente, id_cliente,
      cfop, movimento, subtotal, total, baseicms, totalicms) values (:i, :i, '1', '55', '2', :d, 1, 1, mod(:i, 500) + 11,
      5102, 'S', 50, 50, 50, 9);
    insert into nfe_master (codigo, numero, serie, modelo, situacao, data_emissao, fkempresa, id_emitente, id_cliente,
      cfop, movimento, subtotal, total, baseicms, totalicms) values (:i + 2500, :i + 2500, '1', '55', '2', :d, 1, 1,
      mod(:i, 500) + 11, 1202, 'E', 50, 50, 50, 9);
    insert into nfce_master (codigo, numero, serie, modelo, situacao, data_emissao, fkempresa, id_emitente, subtotal,
      total, baseicms, totalicms) values (:i, :i, '1', '65', 'T', :d, 1, 1, 50, 50, 50, 9);
    j = 1;
    while (j <= 5) do begin
      insert into compra_itens (id, fk_compra, empresa, item, fk_produto, cfop, cst_icm, qtd, vl_unitario, vl_item,
        base_icms, aliq_icms, vl_icms, base_st, vl_st, base_ipi, aliq_ipi, vl_ipi, base_pis, aliq_pis, vl_pis, base_cof,
        aliq_cof, vl_cof, frete1, despesa, seguro, desconto, cst_pis, cst_cof) values (:i * 10 + :j, :i, 1, :j,
        mod(:i * 5 + :j, 2000) + 1, '1102', '000', 1, 10, 10, 10, 18, 1.8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        '01', '01');
      insert into nfe_detalhe (codigo, fknfe, item, id_produto, cfop, cst, unidade, qtd, total, base_icms, aliq_icms,
        valor_icms, cst_pis, cst_cofins) values (:i * 10 + :j, :i, :j, mod(:i * 7 + :j, 2000) + 1, '5102', '000', 'UN',
        1, 10, 10, 18, 1.8, '01', '01');
      insert into nfe_detalhe (codigo, fknfe, item, id_produto, cfop, cst, unidade, qtd, total, base_icms, aliq_icms,
        valor_icms, cst_pis, cst_cofins) values (:i * 10 + :j + 100000, :i + 2500, :j, mod(:i * 3 + :j, 2000) + 1,
        '1202', '000', 'UN', 1, 10, 10, 18, 1.8, '01', '01');
      insert into nfce_detalhe (codigo, fkvenda, item, id_produto, cfop, cst, unidade, qtd, valor_item, vdesconto,
        base_icms, aliq_icms, valor_icms, cst_pis, cst_cofins) values (:i * 10 + :j, :i, :j, mod(:i * 11 + :j, 2000) + 1,
        '5102', '000', 'UN', 1, 10, 0, 10, 18, 1.8, '01', '01');
      j = j + 1;
    end
    i = i + 1;
  end
  insert into sped (codigo, fk_empresa, data_ini, data_fim) values (1, 1, '2026-03-01', '2026-03-31');
end)";

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    c.run(QString::fromLatin1(kMassa), {}); // positional: the block's own :variables are no parameters
    c.commit();
    a->sessao.nometerminal = QStringLiteral("BENCH");
    a->sped = std::make_unique<bookkeeping::TDadosSped>(c, a->sessao);
    a->sped->CodSped = 1;
    g_ambiente = std::move(a);
    return *g_ambiente;
}

void BM_EstagioDoMes(benchmark::State &state)
{
    bookkeeping::TDadosSped &s = *ambiente().sped;
    for (auto _ : state) {
        s.Executa([&] {
            s.ApagaRegistro();
            s.ImportaParticipante(kInicio, kFim, 1);
            s.ImportaUNidade(kInicio, kFim, 1);
            s.ImportaProduto(kInicio, kFim, 1, QStringLiteral("P"));
            s.ImportaEntradaCompra(kInicio, kFim, 1);
            s.ImportaEntradaNFe(kInicio, kFim, 1);
            s.ImportaSaidaNCFe(kInicio, kFim, 1);
            s.ImportaSaidaNFe(kInicio, kFim, 1);
            s.REGC190(kInicio, kFim, 1);
        });
    }
    state.counters["documentos"] = 4 * kDocumentosPorTipo;
}
BENCHMARK(BM_EstagioDoMes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same documents and items copied with one statement per source, keys offset per source.
const char *const kCopiaSimples[] = {
    "delete from sped_c170", "delete from sped_c100", "delete from sped_c190",
    "insert into sped_c100 (codigo, ind_oper, ind_emit, cod_mod, cod_sit, ser, num_doc, chv_nfe, dt_doc, dt_e_s, vl_doc,"
    " vl_desc, vl_merc, vl_bc_icms, vl_icms, fk_participantes, fk_sped) select c.id, '0', '1', c.modelo, '00', c.serie,"
    " cast(c.nr_nota as integer), c.chave, c.dtemissao, c.dtentrada, c.total, c.desconto, c.subtotal, c.base_icm,"
    " c.total_icm, cast('1' || c.fornecedor as integer), 1 from compra c where c.empresa = 1 and c.dtentrada between"
    " '2026-03-01' and '2026-03-31' and c.status = 'F'",
    "insert into sped_c100 (codigo, ind_oper, ind_emit, cod_mod, cod_sit, ser, num_doc, chv_nfe, dt_doc, dt_e_s, vl_doc,"
    " vl_desc, vl_merc, vl_bc_icms, vl_icms, fk_participantes, fk_sped) select n.codigo + 10000, iif(n.movimento = 'E',"
    " '0', '1'), '0', '55', '00', n.serie, n.numero, n.chave, n.data_emissao, n.data_emissao, n.total, n.desconto,"
    " n.subtotal, n.baseicms, n.totalicms, cast(iif(n.movimento = 'E', '1', '2') || n.id_cliente as integer), 1"
    " from nfe_master n join cfop f on f.codigo = n.cfop where n.fkempresa = 1 and n.data_emissao between"
    " '2026-03-01' and '2026-03-31' and n.situacao = '2'",
    "insert into sped_c100 (codigo, ind_oper, ind_emit, cod_mod, cod_sit, ser, num_doc, chv_nfe, dt_doc, dt_e_s, vl_doc,"
    " vl_desc, vl_merc, vl_bc_icms, vl_icms, fk_sped) select n.codigo + 20000, '1', '0', '65', '00', n.serie, n.numero,"
    " n.chave, n.data_emissao, n.data_emissao, n.total, n.desconto, n.subtotal, n.baseicms, n.totalicms, 1"
    " from nfce_master n where n.fkempresa = 1 and n.data_emissao between '2026-03-01' and '2026-03-31'"
    " and n.situacao = 'T'",
    "insert into sped_c170 (codigo, fk_c100, fk_produto, descricao, qtd, vl_item, vl_desc, vl_opr, ind_mov, cfop,"
    " cst_icms, vl_bc_icms, aliq_icm, vl_icms, cst_pis, cst_cofins) select i.id, i.fk_compra, i.fk_produto, p.descricao,"
    " i.qtd, i.vl_item, i.desconto, i.vl_item - i.desconto, '0', i.cfop, i.cst_icm, i.base_icms, i.aliq_icms, i.vl_icms,"
    " i.cst_pis, i.cst_cof from compra_itens i join produto p on p.codigo = i.fk_produto",
    "insert into sped_c170 (codigo, fk_c100, fk_produto, descricao, qtd, vl_item, vl_desc, vl_opr, ind_mov, cfop,"
    " cst_icms, vl_bc_icms, aliq_icm, vl_icms, cst_pis, cst_cofins) select d.codigo + 1000000, d.fknfe + 10000,"
    " d.id_produto, p.descricao, d.qtd, d.total, d.desconto, d.total - d.desconto, '0', d.cfop, d.cst, d.base_icms,"
    " d.aliq_icms, d.valor_icms, d.cst_pis, d.cst_cofins from nfe_detalhe d join produto p on p.codigo = d.id_produto",
    "insert into sped_c170 (codigo, fk_c100, fk_produto, descricao, qtd, vl_item, vl_desc, vl_opr, ind_mov, cfop,"
    " cst_icms, vl_bc_icms, aliq_icm, vl_icms, cst_pis, cst_cofins) select d.codigo + 2000000, d.fkvenda + 20000,"
    " d.id_produto, p.descricao, d.qtd, d.total, d.vdesconto, d.total, '0', d.cfop, d.cst, d.base_icms,"
    " d.aliq_icms, d.valor_icms, d.cst_pis, d.cst_cofins from nfce_detalhe d join produto p on p.codigo = d.id_produto",
};

void BM_CopiaInsertSelect(benchmark::State &state)
{
    db::Connection &c = ambiente().banco->connection();
    for (auto _ : state) {
        for (const char *sql : kCopiaSimples)
            c.execSQL(QString::fromLatin1(sql));
        c.commit();
    }
}
BENCHMARK(BM_CopiaInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
