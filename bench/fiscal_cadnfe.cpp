// Saving one item of an NF-e that already has 300 items: the product rule, the item save rule
// with its stock move and the header totals, one transaction per save, beside the bare
// statements such a save writes (the item row, the stock update, the header totals), sent
// through our connection and run by isql-fb (FIREBIRD must point at the build's Firebird root).
#include "MainBench.h"
#include "EsquemaBench.h"
#include "IsqlBench.h"

#include "core/Dados.h"
#include "documents/nfe/DAZuNFe.h"
#include "fiscal/CadNFe.h"
#include "fiscal/PreencheNFe.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace {

constexpr int kItens = 300;

struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<fiscal::TfrmCadNFe> nota;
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
    c.execSQL(u"update or insert into EMPRESA (CODIGO, FANTASIA, UF, CRT, N_INICIAL_NFE, NFE_SERIE) values "
              "(1, 'LOJA', 'SP', 3, 1, 1) matching (CODIGO)"_s);
    c.execSQL(u"update or insert into VENDAS_PARAMETROS (EMPRESA, GERA_FI_ES, TRANSPORTADOR_PADRAO) values (1, 'S', 1) "
              "matching (EMPRESA)"_s);
    c.execSQL(u"insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, UF, ISENTO, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, "
              "DT_CADASTRO) values (1, 7, 'JURÍDICA', 'CLIENTE', '11.222.333/0001-81', 'SP', '0', 'S', 'N', 'N', 'N', 'N', 'N', "
              "'S', '2026-01-02')"_s);
    c.execSQL(u"insert into produto (codigo, empresa, descricao, tipo, grupo, unidade, dt_cadastro, ult_compra, "
              "ult_compra_anterior, pr_custo, margem, pr_venda, pr_custo_anterior, pr_venda_anterior, qtd_atual, qtd_fiscal, "
              "qtd_min, ncm, csticms, cstipi, aliq_icm, csts, aliq_pis, aliq_cof, servico, composicao) values (1, 1, 'P', 'REVENDA', "
              "1, 'UN', '2026-01-02', 0, 0, 0, 0, 20, 0, 0, 1000000, 0, 0, '22030000', '000', '99', 18, '01', 1.65, 7.6, 'N', 'N')"_s);
    c.commit();
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    a->dados->idUsuario = 1;
    a->nota = std::make_unique<fiscal::TfrmCadNFe>(*a->dados);
    a->nota->NovaNota();
    a->nota->cabecalho[u"ID_CLIENTE"_s] = 7;
    a->nota->cabecalho[u"CFOP"_s] = u"5102"_s;
    a->nota->GravaCabecalho();
    for (int i = 0; i < kItens; ++i) {
        fiscal::ItemNFe item = a->nota->NovoItem(1, 1);
        a->nota->GravaItem(item);
    }
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// One more item, then deleted again outside the timing, so the note keeps 300 items.
void BM_GravaItem_Nota300(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        fiscal::ItemNFe item = a.nota->NovoItem(1, 1);
        a.nota->GravaItem(item);
        state.PauseTiming();
        a.dados->Conexao.execSQL(u"delete from NFE_DETALHE where CODIGO = :c"_s, {{u"c"_s, item.CODIGO}});
        a.dados->Conexao.commit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GravaItem_Nota300)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same writes as bare statements: insert the row, move the stock, total the header.
void BM_SqlNu_Nota300(benchmark::State &state)
{
    Ambiente &a = ambiente();
    db::Connection &c = a.dados->Conexao;
    int chave = 1000000;
    for (auto _ : state) {
        ++chave;
        c.execSQL(u"insert into NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL, BASE_ICMS, ALIQ_ICMS, VALOR_ICMS) "
                  "values (:c, :n, 301, 1, 1, 20, 20, 20, 18, 3.6)"_s,
                  {{u"c"_s, chave}, {u"n"_s, a.nota->codigoNota}});
        c.execSQL(u"update PRODUTO set QTD_ATUAL = QTD_ATUAL - 1 where CODIGO = 1"_s);
        c.execSQL(u"update NFE_MASTER m set SUBTOTAL = (select sum(TOTAL) from NFE_DETALHE where FKNFE = m.CODIGO), "
                  "TOTALICMS = (select sum(VALOR_ICMS) from NFE_DETALHE where FKNFE = m.CODIGO) where CODIGO = :n"_s,
                  {{u"n"_s, a.nota->codigoNota}});
        c.commit();
        state.PauseTiming();
        c.execSQL(u"delete from NFE_DETALHE where CODIGO = :c"_s, {{u"c"_s, chave}});
        c.commit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SqlNu_Nota300)->Unit(benchmark::kMillisecond)->UseRealTime();

// isql-fb running the same writes as the bare statements above for kSaves items in one run;
// (this figure - BM_Isql_SoPartidaEConexao) / kSaves is isql's time per item saved.
constexpr int kSaves = 100;

void isql(benchmark::State &state, Ambiente &a, const QString &sql)
{
    QTemporaryFile saida;
    saida.open();
    if (!benchsupport::isqlParaArquivo(a.banco->path(), sql, saida.fileName()))
        state.SkipWithError("isql-fb failed");
}

void BM_Isql_MesmasInstrucoes_100Itens(benchmark::State &state)
{
    Ambiente &a = ambiente();
    db::Connection &c = a.dados->Conexao;
    c.commit();
    QString sql;
    for (int i = 0; i < kSaves; ++i)
        sql += u"insert into NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL, BASE_ICMS, ALIQ_ICMS, VALOR_ICMS) "
               "values (%1, %2, 301, 1, 1, 20, 20, 20, 18, 3.6);\n"
               "update PRODUTO set QTD_ATUAL = QTD_ATUAL - 1 where CODIGO = 1;\n"
               "update NFE_MASTER m set SUBTOTAL = (select sum(TOTAL) from NFE_DETALHE where FKNFE = m.CODIGO), "
               "TOTALICMS = (select sum(VALOR_ICMS) from NFE_DETALHE where FKNFE = m.CODIGO) where CODIGO = %2;\ncommit;\n"_s
                   .arg(2000000 + i)
                   .arg(a.nota->codigoNota);
    for (auto _ : state) {
        isql(state, a, sql);
        state.PauseTiming();
        c.execSQL(u"delete from NFE_DETALHE where CODIGO >= 2000000"_s);
        c.commit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Isql_MesmasInstrucoes_100Itens)->Unit(benchmark::kMillisecond)->UseRealTime();

// What isql-fb spends apart from the statements (start, attach, detach).
void BM_Isql_SoPartidaEConexao(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state)
        isql(state, a, u"select 1 from rdb$database;\n"_s);
}
BENCHMARK(BM_Isql_SoPartidaEConexao)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole note of 300 items into the component's document, its XML generated.
void BM_PreencheNFe_Nota300(benchmark::State &state)
{
    Ambiente &a = ambiente();
    nfe::TDAZuNFe componente;
    for (auto _ : state) {
        componente.NotasFiscais().Clear();
        fiscal::PreencheNFe(*a.dados, componente.NotasFiscais(), a.nota->codigoNota, u"1"_s);
    }
}
BENCHMARK(BM_PreencheNFe_Nota300)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
