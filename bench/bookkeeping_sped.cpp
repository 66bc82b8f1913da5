// Staging a month of 10,000 documents of 5 items each (purchases, entry and exit NF-e, NFC-e) with
// 2,000 products and 500 people, beside the same copy made by bare INSERT ... SELECT statements
// (what a script run in isql would do): the staging should stay within five times the bare copy.
#include "MainBench.h"
#include "EsquemaBench.h"
#include "MassaSpedBench.h"

#include "bookkeeping/DadosSped.h"
#include "core/Sessao.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

namespace {

// Times staging one month of fiscal documents through TDadosSped, then the same kind of copy done
// with plain INSERT ... SELECT statements, on one shared database. Both benchmarks take that
// database from ambiente(), which builds it on the first call and keeps it in g_ambiente until the
// callback given by main releases it. The staging is registered first, and the plain copy empties
// its three target tables before filling them, so leftover rows do not pile up between its
// iterations.
constexpr int kDocumentosPorTipo = 2500; // four kinds: 10,000 documents
constexpr int kItens = 5;
constexpr int kProdutos = 2000;
constexpr int kPessoas = 500;
// Both ends belong to the month. The plain copy's SQL repeats these dates as literals, so a change
// here must be made there too or the two benchmarks cover different periods.
const QDate kInicio{2026, 3, 1};
const QDate kFim{2026, 3, 31};

// Members are destroyed in reverse order: sped, built from the connection and the session, goes
// before both of them.
struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    core::Sessao sessao;
    std::unique_ptr<bookkeeping::TDadosSped> sped;
};
std::unique_ptr<Ambiente> g_ambiente;

// The setup is assembled in a local pointer and stored only once complete, so an exception midway
// leaves g_ambiente null and the next call starts over. Moving the pointer does not move the
// object, so the address of sessao stays the same.
Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = benchsupport::bancoComMassaSped();
    db::Connection &c = a->banco->connection();
    a->sessao.nometerminal = QStringLiteral("BENCH");
    a->sped = std::make_unique<bookkeeping::TDadosSped>(c, a->sessao);
    // The plain copy writes this same number into fk_sped.
    a->sped->CodSped = 1;
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// The environment is fetched before the loop, which keeps building the database out of the
// measured time.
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
    // Worked out from the constant, 4 * 2500 = 10,000, not counted in the database.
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

// Key offsets keep the sources apart in the shared tables: NF-e number 7 becomes header 10007, and
// its items get fk_c100 = 7 + 10000, the same value. NFC-e uses 20000, so source keys must stay at
// 10000 or below. Participant keys are glued as text: person 11 becomes 111 as a supplier and 211
// as the customer of an exit.
void BM_CopiaInsertSelect(benchmark::State &state)
{
    db::Connection &c = ambiente().banco->connection();
    for (auto _ : state) {
        // Array order matters: items are deleted before headers, and headers inserted before the
        // items that refer to them.
        for (const char *sql : kCopiaSimples)
            c.execSQL(QString::fromLatin1(sql));
        // Inside the loop, so the cost of the commit counts in the copy's time.
        c.commit();
    }
}
BENCHMARK(BM_CopiaInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The reset is harmless when a filter selects no benchmark here, since g_ambiente is then still
// null.
int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
