// The NF-e screen's product panel over 100,000 products: a keystroke in the product field to the
// first 20 rows of the description search, beside isql-fb running the same "first 20" select on
// the same database in the same run; and adding an item (Enter on the price) to the note's items
// read again, as the screen's grid reads them (FIREBIRD must point at the build's Firebird root).
#include "MainBench.h"
#include "EsquemaBench.h"
#include "IsqlBench.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "fiscal/CadNFe.h"
#include "legacy/PainelProdutoNFe.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kProdutos = 100000;

struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<core::TDMEstoque> estoque;
    std::unique_ptr<fiscal::TfrmCadNFe> nota;
    std::unique_ptr<legacy::TPainelProdutoNFe> painel;
};
std::unique_ptr<Ambiente> g_ambiente;

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    c.execSQL(u"update or insert into EMPRESA (CODIGO, FANTASIA, UF, CRT, N_INICIAL_NFE, NFE_SERIE, PESQUISA_POR_PARTE, "
              "CHECA_ESTOQUE_FISCAL) values (1, 'LOJA', 'SP', 3, 1, 1, 'N', 'S') matching (CODIGO)"_s);
    c.execSQL(u"update or insert into VENDAS_PARAMETROS (EMPRESA, GERA_FI_ES, TRANSPORTADOR_PADRAO) values (1, 'S', 1) "
              "matching (EMPRESA)"_s);
    c.execSQL(u"insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, UF, ISENTO, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, "
              "DT_CADASTRO) values (1, 7, 'JURÍDICA', 'CLIENTE', '11.222.333/0001-81', 'SP', '0', 'S', 'N', 'N', 'N', 'N', 'N', "
              "'S', '2026-01-02')"_s);
    // The products in one statement of the engine's own: descriptions spread over the alphabet.
    c.execSQL(u"execute block as declare i integer = 1; begin while (i <= %1) do begin "
              "insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, GRUPO, UNIDADE, DT_CADASTRO, ULT_COMPRA, ULT_COMPRA_ANTERIOR, "
              "PR_CUSTO, MARGEM, PR_VENDA, PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, QTD_ATUAL, QTD_FISCAL, QTD_MIN, NCM, CSTICMS, CSTIPI, "
              "ALIQ_ICM, CSTS, ALIQ_PIS, ALIQ_COF, SERVICO, COMPOSICAO, ATIVO, CODBARRA, REFERENCIA) values (:i, 1, "
              "ascii_char(65 + mod(:i, 26)) || ' PRODUTO ' || :i, 'REVENDA', 1, 'UN', '2026-01-02', 0, 0, 0, 0, 20, 0, 0, 1000000, "
              "0, 0, '22030000', '000', '99', 18, '01', 1.65, 7.6, 'N', 'N', 'S', 7890000000000 + :i, 'R' || :i); "
              "i = i + 1; end end"_s.arg(kProdutos));
    c.commit();
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    a->dados->idUsuario = 1;
    a->estoque = std::make_unique<core::TDMEstoque>(*a->dados);
    a->nota = std::make_unique<fiscal::TfrmCadNFe>(*a->dados);
    a->nota->NovaNota();
    a->nota->cabecalho[u"ID_CLIENTE"_s] = 7;
    a->nota->cabecalho[u"CFOP"_s] = u"5102"_s;
    a->nota->GravaCabecalho();
    a->painel = std::make_unique<legacy::TPainelProdutoNFe>(*a->dados, *a->estoque, *a->nota);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// One keystroke: the text "M PRODUTO 1" (about 1/26 of the products start with "M") searched,
// its first 20 rows fetched with their computed price.
void BM_Painel_TeclaBuscaDescricao_100mil(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        a.painel->EdtProdutoPChange(u"M PRODUTO 1"_s);
        benchmark::DoNotOptimize(a.painel->qryPesqProd().recordCount());
    }
    if (a.painel->qryPesqProd().recordCount() != legacy::TPainelProdutoNFe::kLinhasBusca)
        state.SkipWithError("the search did not give its first 20 rows");
}
BENCHMARK(BM_Painel_TeclaBuscaDescricao_100mil)->Unit(benchmark::kMillisecond)->UseRealTime();

// isql-fb's read of the same first 20 rows (its start and attachment taken off), seconds in the
// counter "isql_s"; the panel's keystroke should stay within twice it.
void BM_Isql_MesmaBusca_First20(benchmark::State &state)
{
    Ambiente &a = ambiente();
    a.dados->Conexao.commit();
    const QString sql =
        u"select first 20 PRO.CODIGO, PRO.DESCRICAO, PRO.CFOP, PRO.CODBARRA, PRO.NCM, PRO.REFERENCIA, PRO.PR_VENDA, "
        "PRO.PRECO_ATACADO, PRO.QTD_ATACADO, PRO.QTD_ATUAL, PRO.QTD_FISCAL, PRO.PR_CUSTO, PRO.UNIDADE, PRO.EFISCAL, PRO.E_MEDIO, "
        "PRO.LOCALIZACAO, PRO.PRODUTO_PESADO, PRO.PRECO_PROMO_VAREJO, PRO.PRECO_PROMO_ATACADO, PRO.PRECO_VARIAVEL, PRO.DESCONTO, "
        "PRO.INICIO_PROMOCAO, PRO.FIM_PROMOCAO, PRO.SERVICO, PRO.REMEDIO, PRO.GRADE, PRO.SERIAL, PRO.PREFIXO_BALANCA, "
        "PRO.COMPOSICAO from PRODUTO PRO where PRO.EMPRESA = 1 and PRO.ATIVO = 'S' and (PRO.DESCRICAO starting with 'M PRODUTO 1' "
        "or PRO.REFERENCIA starting with 'M PRODUTO 1') order by PRO.DESCRICAO"_s;
    double segundos = 0;
    for (auto _ : state)
        segundos = benchsupport::leituraIsql(a.banco->path(), {sql}, 3);
    if (segundos < 0)
        state.SkipWithError("isql-fb failed");
    state.counters["isql_s"] = segundos;
}
BENCHMARK(BM_Isql_MesmaBusca_First20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Enter on the price: the item of the product found by its code checked, written through the
// NF-e screen's rules with its stock move, and the note's items read again; the item is deleted
// outside the timing, so the note stays small.
void BM_Painel_IncluiItem(benchmark::State &state)
{
    Ambiente &a = ambiente();
    legacy::TPainelProdutoNFe &p = *a.painel;
    p.itemIncluido = [&a](int) { benchmark::DoNotOptimize(a.nota->Itens().size()); };
    for (auto _ : state) {
        state.PauseTiming();
        p.EdtProdutoPChange(u"2*50000"_s);
        p.ConfirmaProduto();
        p.edtQtdPKeyDown();
        p.edtQtdPExit();
        state.ResumeTiming();
        p.edtPrecoPKeyDown();
        p.edtPrecoPExit();
        state.PauseTiming();
        if (p.ultimoItem == 0)
            state.SkipWithError("no item was added");
        a.dados->Conexao.execSQL(u"delete from NFE_DETALHE where CODIGO = :c"_s, {{u"c"_s, p.ultimoItem}});
        a.dados->Conexao.commit();
        p.ultimoItem = 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Painel_IncluiItem)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
