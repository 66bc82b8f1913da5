// The Sintegra file of a month of 10,000 documents of 5 items each (purchases, entry and exit
// NF-e, NFC-e), its queries and its file, beside the engine's own read of the same statements by
// isql-fb on the same database and a plain buffered write of the same bytes (the goal: within 1.5
// times the two together, and twice the plain write's peak memory); and the fiscal inventory of 20,000
// products beside isql-fb running its query on the same database (the goal: within 3 times).
#include "MainBench.h"
#include "EsquemaBench.h"
#include "IsqlBench.h"
#include "MedidasBench.h"

#include "bookkeeping/Inventario.h"
#include "bookkeeping/Sintegra.h"
#include "bookkeeping/SintegraSql.h"
#include "core/Sessao.h"
#include "platform/db/Query.h"
#include "platform/db/RowReader.h"
#include "platform/base/Paths.h"
#include "platform/dialogs/ConsoleDialogs.h"
#include "support/Artifacts.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <fstream>

namespace {

using benchsupport::Medida;

constexpr int kDocumentosPorTipo = 2500; // four kinds: 10,000 documents
constexpr int kProdutos = 20000;

struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    core::Sessao sessao;
    QTemporaryDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
};
std::unique_ptr<Ambiente> g_ambiente;

// The month's documents and every product's stock adjustment, written by the engine itself.
const char *const kMassa = R"(execute block as
declare i integer; declare j integer; declare d date;
begin
  insert into empresa (codigo, razao, cnpj, ie, uf, cidade, id_cidade, crt)
    values (1, 'EMPRESA', '12345678000195', '123456789', 'PR', 'CURITIBA', 4106902, 1);
  i = 1;
  while (i <= 500) do begin
    insert into pessoa (codigo, empresa, tipo, cnpj, ie, uf, razao, endereco, codmun, cli, fun, forn, adm, fab, tran,
      ativo, dt_cadastro) values (:i + 10, 1, 'JURIDICA', lpad(:i, 14, '0'), '123', 'SP', 'PESSOA ' || :i, 'RUA',
      3550308, 'S', 'N', 'S', 'N', 'N', 'N', 'S', '2026-01-02');
    i = i + 1;
  end
  i = 1;
  while (i <= 20000) do begin
    insert into produto (codigo, empresa, descricao, tipo, grupo, unidade, dt_cadastro, ult_compra, ult_compra_anterior,
      pr_custo, margem, pr_venda, pr_custo_anterior, pr_venda_anterior, qtd_atual, qtd_min, ncm, aliq_icm, aliq_pis,
      aliq_cof, csticms, csosn, codbarra) values (:i, 1, 'PRODUTO ' || :i, '00-REVENDA', 1, 'UN', '2026-01-02', 0, 0,
      10, 0, 20, 0, 0, 0, 0, '22021000', 18, 0, 0, '000', '102', '789' || :i);
    insert into acerta_estoque (codigo, fkproduto, data, e_s, qtd_f) values (:i, :i, '2026-01-05', 'E', 100);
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
      insert into compra_itens (id, fk_compra, empresa, item, fk_produto, cfop, cst_icm, qtd, e_medio, vl_unitario,
        vl_item, base_icms, aliq_icms, vl_icms, base_st, vl_st, base_ipi, aliq_ipi, vl_ipi, base_pis, aliq_pis, vl_pis,
        base_cof, aliq_cof, vl_cof, frete1, despesa, seguro, desconto, cst_pis, cst_cof) values (:i * 10 + :j, :i, 1, :j,
        mod(:i * 5 + :j, 20000) + 1, '1102', '000', 1, 1, 10, 10, 10, 18, 1.8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, '01', '01');
      insert into nfe_detalhe (codigo, fknfe, item, id_produto, cfop, cst, unidade, qtd, total, base_icms, aliq_icms,
        valor_icms, cst_pis, cst_cofins) values (:i * 10 + :j, :i, :j, mod(:i * 7 + :j, 20000) + 1, '5102', '000', 'UN',
        1, 10, 10, 18, 1.8, '01', '01');
      insert into nfe_detalhe (codigo, fknfe, item, id_produto, cfop, cst, unidade, qtd, total, base_icms, aliq_icms,
        valor_icms, cst_pis, cst_cofins) values (:i * 10 + :j + 100000, :i + 2500, :j, mod(:i * 3 + :j, 20000) + 1,
        '1202', '000', 'UN', 1, 10, 10, 18, 1.8, '01', '01');
      insert into nfce_detalhe (codigo, fkvenda, item, id_produto, cfop, cst, unidade, qtd, valor_item, total, vdesconto,
        base_icms, aliq_icms, valor_icms, cst_pis, cst_cofins) values (:i * 10 + :j, :i, :j, mod(:i * 11 + :j, 20000) + 1,
        '5102', '000', 'UN', 1, 10, 10, 0, 10, 18, 1.8, '01', '01');
      j = j + 1;
    end
    i = i + 1;
  end
end)";

// Five earlier months of the same documents (October 2025 to February 2026), keys after the month's.
const char *const kHistorico = R"(execute block as
declare m integer; declare i integer; declare j integer; declare d date; declare o integer;
begin
  m = 1;
  while (m <= 5) do begin
    o = m * 100000;
    i = 1;
    while (i <= 2500) do begin
      d = dateadd(mod(:i, 28) day to dateadd(-:m month to date '2026-03-01'));
      insert into compra (id, empresa, dtentrada, dtemissao, fornecedor, modelo, serie, nr_nota, status, gera_cp, gera_es,
        ajusta_pv, ajusta_pc, leuxml, ehfiscal, subtotal, frete, despesas, seguro, desconto, base_icm, total_icm, base_st,
        total_st, base_ipi, total_ipi, base_pis, total_pis, base_cof, total_cof, total) values (:i + :o, 1, :d, :d,
        mod(:i, 500) + 11, '55', '1', :i + :o, 'F', 'N', 'N', 'N', 'N', 'N', 'S', 50, 0, 0, 0, 0, 50, 9, 0, 0, 0, 0, 0, 0, 0,
        0, 50);
      insert into nfe_master (codigo, numero, serie, modelo, situacao, data_emissao, fkempresa, id_emitente, id_cliente,
        cfop, movimento, subtotal, total, baseicms, totalicms) values (:i + :o, :i + :o, '1', '55', '2', :d, 1, 1,
        mod(:i, 500) + 11, 5102, 'S', 50, 50, 50, 9);
      insert into nfe_master (codigo, numero, serie, modelo, situacao, data_emissao, fkempresa, id_emitente, id_cliente,
        cfop, movimento, subtotal, total, baseicms, totalicms) values (:i + 2500 + :o, :i + 2500 + :o, '1', '55', '2', :d, 1,
        1, mod(:i, 500) + 11, 1202, 'E', 50, 50, 50, 9);
      insert into nfce_master (codigo, numero, serie, modelo, situacao, data_emissao, fkempresa, id_emitente, subtotal,
        total, baseicms, totalicms) values (:i + :o, :i + :o, '1', '65', 'T', :d, 1, 1, 50, 50, 50, 9);
      j = 1;
      while (j <= 5) do begin
        insert into compra_itens (id, fk_compra, empresa, item, fk_produto, cfop, cst_icm, qtd, e_medio, vl_unitario,
          vl_item, base_icms, aliq_icms, vl_icms, base_st, vl_st, base_ipi, aliq_ipi, vl_ipi, base_pis, aliq_pis, vl_pis,
          base_cof, aliq_cof, vl_cof, frete1, despesa, seguro, desconto, cst_pis, cst_cof) values ((:i + :o) * 10 + :j,
          :i + :o, 1, :j, mod(:i * 5 + :j, 20000) + 1, '1102', '000', 1, 1, 10, 10, 10, 18, 1.8, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0, 0, 0, 0, 0, 0, '01', '01');
        insert into nfe_detalhe (codigo, fknfe, item, id_produto, cfop, cst, unidade, qtd, total, base_icms, aliq_icms,
          valor_icms, cst_pis, cst_cofins) values ((:i + :o) * 10 + :j, :i + :o, :j, mod(:i * 7 + :j, 20000) + 1, '5102',
          '000', 'UN', 1, 10, 10, 18, 1.8, '01', '01');
        insert into nfe_detalhe (codigo, fknfe, item, id_produto, cfop, cst, unidade, qtd, total, base_icms, aliq_icms,
          valor_icms, cst_pis, cst_cofins) values ((:i + :o) * 10 + :j + 100000, :i + 2500 + :o, :j,
          mod(:i * 3 + :j, 20000) + 1, '1202', '000', 'UN', 1, 10, 10, 18, 1.8, '01', '01');
        insert into nfce_detalhe (codigo, fkvenda, item, id_produto, cfop, cst, unidade, qtd, valor_item, total,
          vdesconto, base_icms, aliq_icms, valor_icms, cst_pis, cst_cofins) values ((:i + :o) * 10 + :j, :i + :o, :j,
          mod(:i * 11 + :j, 20000) + 1, '5102', '000', 'UN', 1, 10, 10, 0, 10, 18, 1.8, '01', '01');
        j = j + 1;
      end
      i = i + 1;
    end
    m = m + 1;
  end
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
    a->sessao.idEmpresa = 1;
    a->programa = std::make_unique<base::ProgramFolderOverride>(a->pasta.path());
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// The peak resident size starts again from the current one (Linux), so that the peak read
// afterwards is that of the generation (the plain write's child keeps the one it was forked with).
void reiniciaPico() { std::ofstream("/proc/self/clear_refs") << "5"; }

// One generation of March 2026 with the inventory at its end, measured in the process that runs it
// (its peak from the generation's start).
Medida geraSintegra(Ambiente &a, QString &arquivo)
{
    reiniciaPico();
    QElapsedTimer relogio;
    relogio.start();
    const double cpu = benchsupport::segundosCpu();
    bookkeeping::TfrmSintegra tela(a.banco->connection(), a.sessao);
    tela.CheckBox1 = true;
    tela.MaskEdit3 = QStringLiteral("31/03/2026");
    tela.gera(QDate(2026, 3, 1), QDate(2026, 3, 31));
    arquivo = tela.arquivo;
    Medida m;
    m.segundos = double(relogio.nsecsElapsed()) / 1e9;
    m.segundosCpu = benchsupport::segundosCpu() - cpu;
    m.picoKb = benchsupport::picoMemoriaKb();
    return m;
}

// The month's statements as the generation runs them (inventory at the month's end), their
// parameters written in, for isql-fb.
QStringList leiturasDoMes()
{
    namespace sql = bookkeeping::sintegra::sql;
    QStringList sqls;
    for (const QString *consulta : {&sql::kItensCompras, &sql::kItensNFe, &sql::kItensNFCe, &sql::kRegistro53,
                                    &sql::kMovimentosCompras, &sql::kMovimentosNFCe, &sql::kMovimentosNFe, &sql::kProdutos}) {
        QString texto = *consulta;
        texto.replace(QStringLiteral(":empresa"), QStringLiteral("1"))
            .replace(QStringLiteral(":dt1"), QStringLiteral("date '2026-03-01'"))
            .replace(QStringLiteral(":dt2"), QStringLiteral("date '2026-03-31'"))
            .replace(QStringLiteral(":data"), QStringLiteral("date '2026-03-31'"))
            .replace(QStringLiteral(":primeiro"), QStringLiteral("1"))
            .replace(QStringLiteral(":ultimo"), QString::number(kProdutos));
        sqls << texto;
    }
    return sqls;
}

void BM_SintegraDoMes(benchmark::State &state)
{
    Ambiente &a = ambiente();
    QString arquivo;
    geraSintegra(a, arquivo); // the file the plain write copies
    // Kept under ARTIFACTS_DIR when set, to be checked and compared from outside.
    testsupport::guardaArquivoArtefato(QStringLiteral("sintegra/bench-032026.txt"), arquivo);
    for (auto _ : state) {
        // In this process: a forked child must not use the parent's database attachment.
        QString gerado;
        const Medida sintegra = geraSintegra(a, gerado);
        const Medida simples = benchsupport::emProcessoProprio(
            [&] { return benchsupport::escritaSimples(arquivo, a.pasta.filePath(QStringLiteral("copia.txt"))); });
        a.banco->connection().commit(); // isql-fb, another attachment, shares the database
        const double isql = benchsupport::leituraIsql(a.banco->path(), leiturasDoMes());
        if (isql < 0)
            state.SkipWithError("isql-fb falhou");
        state.SetIterationTime(sintegra.segundos);
        state.counters["sintegra_s"] = sintegra.segundos;
        state.counters["leitura_isql_s"] = isql;
        state.counters["escrita_simples_s"] = simples.segundos;
        state.counters["razao_isql"] = isql > 0 ? sintegra.segundos / (isql + simples.segundos) : 0;
        state.counters["meta_razao_isql"] = 1.5;
        state.counters["razao_tempo"] = simples.segundos > 0 ? sintegra.segundos / simples.segundos : 0;
        // Processor time, less shaken by a busy machine than the elapsed time.
        state.counters["razao_cpu"] = simples.segundosCpu > 0 ? sintegra.segundosCpu / simples.segundosCpu : 0;
        state.counters["razao_memoria"] = simples.picoKb > 0 ? double(sintegra.picoKb) / double(simples.picoKb) : 0;
        state.counters["pico_kb"] = double(sintegra.picoKb);
        state.counters["pico_kb_escrita_simples"] = double(simples.picoKb);
    }
    state.counters["arquivo_mb"] = double(QFileInfo(arquivo).size()) / 1e6;
    state.counters["documentos"] = 4 * kDocumentosPorTipo;
}
BENCHMARK(BM_SintegraDoMes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Each statement alone, every row fetched as the generation reads it: where its time goes.
void BM_SintegraConsulta(benchmark::State &state)
{
    namespace sql = bookkeeping::sintegra::sql;
    const QString *consultas[] = {&sql::kItensCompras,      &sql::kItensNFe,        &sql::kItensNFCe,
                                  &sql::kRegistro53,        &sql::kMovimentosCompras, &sql::kMovimentosNFCe,
                                  &sql::kMovimentosNFe,     &sql::kProdutos};
    const char *nomes[] = {"itens de compras (50, 54, 74, 75)", "itens de NF-e (50, 54, 61, 61R, 74, 75)",
                           "itens de NFC-e (61, 61R, 74, 75)", "53", "compras fora do período (74, 75)",
                           "NFC-e fora do período (74, 75)", "NF-e fora do período (74, 75)", "produtos (74, 75)"};
    Ambiente &a = ambiente();
    const QVariantMap parametros{{QStringLiteral("empresa"), 1}, {QStringLiteral("dt1"), QDate(2026, 3, 1)},
                                 {QStringLiteral("dt2"), QDate(2026, 3, 31)}, {QStringLiteral("data"), QDate(2026, 3, 31)},
                                 {QStringLiteral("primeiro"), 1}, {QStringLiteral("ultimo"), kProdutos}};
    int linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        a.banco->connection().forEachRow(*consultas[state.range(0)], parametros, [&](const db::RowReader &) { ++linhas; });
    }
    state.SetLabel(nomes[state.range(0)]);
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_SintegraConsulta)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_InventarioFiscal(benchmark::State &state)
{
    Ambiente &a = ambiente();
    // Answers "yes" to the generation's question.
    struct Sim : ui::ConsoleDialogs {
        bool question(const QString &, const QString &) override { return true; }
        void information(const QString &, const QString &) override {}
    } respostas;
    ui::Dialogs *antes = ui::setDialogs(&respostas);
    bookkeeping::TFrmInventario tela(a.banco->connection(), a.sessao);
    tela.MaskInicio = QDate(2026, 12, 31);
    for (auto _ : state)
        tela.btnGerarClick();
    ui::setDialogs(antes);
    state.counters["produtos"] = tela.totalLinhas;
}
BENCHMARK(BM_InventarioFiscal)->Unit(benchmark::kMillisecond)->Iterations(3);

// isql-fb running the inventory's query with the same parameters, its rows into a file.
void BM_InventarioFiscal_IsqlMesmaConsulta(benchmark::State &state)
{
    Ambiente &a = ambiente();
    QString sql = bookkeeping::sintegra::sql::kInventario;
    sql.replace(QStringLiteral(":data"), QStringLiteral("date '2026-12-31'"))
        .replace(QStringLiteral(":empresa"), QStringLiteral("1"))
        .replace(QStringLiteral(":simples"), QStringLiteral("1"));
    QTemporaryFile saida;
    saida.open();
    // The benchmark's own connection holds the database: isql-fb shares it as another process.
    a.banco->connection().commit();
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                             QStringLiteral("-o"), saida.fileName(), a.banco->path()});
        p.write((sql + QStringLiteral(";\n")).toUtf8());
        p.closeWriteChannel();
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("isql-fb failed");
    }
}
BENCHMARK(BM_InventarioFiscal_IsqlMesmaConsulta)->Unit(benchmark::kMillisecond)->Iterations(3);

// Pages this process's attachment has read so far (the engine's own count).
qint64 paginasLidas(db::Connection &c)
{
    c.commit(); // the monitoring tables are read as of the transaction's start
    qint64 paginas = 0;
    c.forEachRow(QStringLiteral("select s.mon$page_fetches from mon$io_stats s join mon$attachments a"
                                " on a.mon$stat_id = s.mon$stat_id where a.mon$attachment_id = current_connection"),
                 {}, [&](const db::RowReader &r) { paginas = r.asScaled(0); });
    c.commit();
    return paginas;
}

// The month's file (its registers of documents; the inventory at its end reads the whole history
// by its nature, so it is left out here) on the month alone, then with five earlier months of the
// same documents in the database: the goal is the month within 1.2 times its cost alone, in time
// and in pages read. Registered last: the history stays in the database.
void BM_SintegraDoMes_ComCincoMesesAntes(benchmark::State &state)
{
    Ambiente &a = ambiente();
    db::Connection &c = a.banco->connection();
    const auto mede = [&](double &segundos, qint64 &paginas) {
        segundos = 1e9;
        for (int rodada = 0; rodada < 3; ++rodada) {
            const qint64 antes = paginasLidas(c);
            QElapsedTimer relogio;
            relogio.start();
            bookkeeping::TfrmSintegra tela(c, a.sessao);
            tela.CheckBox1 = false;
            tela.gera(QDate(2026, 3, 1), QDate(2026, 3, 31));
            segundos = std::min(segundos, double(relogio.nsecsElapsed()) / 1e9);
            paginas = paginasLidas(c) - antes;
        }
    };
    double soMes = 0, comHistorico = 0;
    qint64 paginasSoMes = 0, paginasComHistorico = 0;
    for (auto _ : state) {
        mede(soMes, paginasSoMes);
        state.PauseTiming();
        c.run(QString::fromLatin1(kHistorico), {}); // positional: the block's own :variables are no parameters
        c.commit();
        state.ResumeTiming();
        mede(comHistorico, paginasComHistorico);
        state.SetIterationTime(comHistorico);
    }
    state.counters["ms_so_mes"] = soMes * 1e3;
    state.counters["ms_com_historico"] = comHistorico * 1e3;
    state.counters["razao_tempo"] = soMes > 0 ? comHistorico / soMes : 0;
    state.counters["paginas_so_mes"] = double(paginasSoMes);
    state.counters["paginas_com_historico"] = double(paginasComHistorico);
    state.counters["razao_paginas"] = paginasSoMes > 0 ? double(paginasComHistorico) / double(paginasSoMes) : 0;
    state.counters["meta_razao"] = 1.2;
}
BENCHMARK(BM_SintegraDoMes_ComCincoMesesAntes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

// The database goes before the program's statics do: the embedded engine is shut down then.
int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
