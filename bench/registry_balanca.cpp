// "Gerar Arquivo" of the scale load files for 20,000 products with a scale code, from reading the
// products to the files written, beside isql-fb selecting the same products plus a plain write of
// the same bytes (the goal: within three times their sum).
#include "MainBench.h"
#include "EsquemaBench.h"

#include "core/Dados.h"
#include "registry/Balanca.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {

// Sets up one database of products with a scale code and measures two routes over it. The first
// lets the screen fill a ScaleLoadFiles and write its files; the second makes those files once
// before its loop, keeps their bytes in memory, then times isql-fb's select followed by a plain
// write of the bytes. Both are registered with arguments 5 and 0, so the results pair up by model,
// and the ratio is left to the reader.
constexpr int kProdutos = 20000;

struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
};
std::unique_ptr<Ambiente> g_ambiente;

// Each row lists its values in the order the names appear in the statement: C, D, PV, R, PP, I, F.
// Nothing is committed here; the caller does that.
void insereProdutos(db::Connection &c)
{
    db::Query q(c);
    q.setSql(QStringLiteral("insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, GRUPO, UNIDADE, DT_CADASTRO, ULT_COMPRA, "
                            "ULT_COMPRA_ANTERIOR, PR_CUSTO, MARGEM, PR_VENDA, PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, QTD_ATUAL, "
                            "QTD_MIN, NCM, ALIQ_ICM, ALIQ_PIS, ALIQ_COF, ATIVO, CODBARRA, REFERENCIA, PERC_CUSTO, PR_CUSTO2, "
                            "PREFIXO_BALANCA, PRECO_PROMO_VAREJO, INICIO_PROMOCAO, FIM_PROMOCAO) values (:C, 1, :D, "
                            "'00-MERCADORIA PARA REVENDA', 1, 'KG', '2026-01-02', 0, 0, 5, 40, :PV, 0, 0, 0, 1, '00000000', 17, "
                            "1.65, 7.6, 'S', 'SEM GTIN', :R, 0, 5, '2', :PP, :I, :F)"));
    std::vector<QVariantList> linhas;
    linhas.reserve(kProdutos);
    const QDate hoje = QDate::currentDate();
    for (int i = 1; i <= kProdutos; ++i) {
        // Every third product is on promotion, 6,666 in all, from yesterday to tomorrow so that
        // today falls inside. Item 3 sells at 13 with a promotional price of 11; products outside
        // the promotion get nulls.
        const bool promocao = i % 3 == 0;
        linhas.push_back({i, QStringLiteral("ITEM PESADO %1 DA PADARIA").arg(i), 10 + i % 90, QStringLiteral("R%1").arg(i),
                          promocao ? QVariant(8 + i % 50) : QVariant(), promocao ? QVariant(hoje.addDays(-1)) : QVariant(),
                          promocao ? QVariant(hoje.addDays(1)) : QVariant()});
    }
    q.execBatch(linhas);
}

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    // The matching clause makes this an update when company 1 already exists, where a plain insert
    // could hit a duplicate key.
    c.execSQL(QStringLiteral("update or insert into EMPRESA (CODIGO, FANTASIA) values (1, 'LOJA') matching (CODIGO)"));
    c.execSQL(QStringLiteral("update or insert into VENDAS_PARAMETROS (EMPRESA, TIPO_BALANCA) values (1, '1') matching (EMPRESA)"));
    c.commit();
    insereProdutos(c);
    // isql-fb reads through its own connection, which sees the products only once they are
    // committed.
    c.commit();
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// The model chosen by the benchmark's argument (5: Toledo MGV6, 0: Filizola).
void BM_Balanca_GerarArquivo(benchmark::State &state)
{
    Ambiente &a = ambiente();
    QTemporaryDir pasta;
    registry::TfrmBalanca tela(*a.dados);
    tela.cbxModelo = int(state.range(0));
    tela.edtDiretorio = pasta.path();
    for (auto _ : state) {
        // A new object on each pass, so products loaded by one iteration cannot pile up in the
        // next.
        devices::ScaleLoadFiles carga;
        carga.setModelo(devices::LoadFileModel(tela.cbxModelo));
        tela.montaCarga(carga);
        benchmark::DoNotOptimize(carga.GerarArquivos(tela.edtDiretorio));
    }
    state.counters["produtos"] = kProdutos;
}
BENCHMARK(BM_Balanca_GerarArquivo)->Arg(5)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// isql-fb reading the same products into a file, then the files of the model written plainly.
void BM_Balanca_IsqlMaisEscrita(benchmark::State &state)
{
    Ambiente &a = ambiente();
    QTemporaryDir pasta;
    devices::ScaleLoadFiles carga;
    carga.setModelo(devices::LoadFileModel(state.range(0)));
    registry::TfrmBalanca(*a.dados).montaCarga(carga);
    const QStringList escritos = carga.GerarArquivos(pasta.path());
    std::vector<QByteArray> conteudos;
    // Read into memory up front, so the loop below times only the writing of these bytes and not
    // their generation.
    for (const QString &f : escritos) {
        QFile arquivo(f);
        arquivo.open(QIODevice::ReadOnly);
        conteudos.push_back(arquivo.readAll());
    }
    QTemporaryFile saida;
    // open() comes first because a QTemporaryFile has no name until then.
    saida.open();
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                             QStringLiteral("-o"), saida.fileName(), a.banco->path()});
        p.write("select * from PRODUTO where PREFIXO_BALANCA is not null and PREFIXO_BALANCA <> '' order by CODIGO;\n");
        // End of input is what makes isql-fb leave; without it the unlimited wait below would
        // never end.
        p.closeWriteChannel();
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("isql-fb failed");
        for (size_t i = 0; i < conteudos.size(); ++i) {
            QFile f(QStringLiteral("%1/plano%2").arg(pasta.path()).arg(i));
            f.open(QIODevice::WriteOnly);
            f.write(conteudos[i]);
        }
    }
}
BENCHMARK(BM_Balanca_IsqlMaisEscrita)->Arg(5)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
