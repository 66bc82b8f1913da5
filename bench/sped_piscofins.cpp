// A SPED Contribuições file with 100,000 goods documents of five items each, filled and written
// in passes of 1,000 documents as a large month is: documents per second and peak memory, which
// must stay flat as the file grows (each pass frees what it wrote).
#include "sped/pis-cofins/DAZuSPEDPisCofins.h"

#include "MedidasBench.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace spedpiscofins;
using benchsupport::picoMemoriaKb;

void documento(TBloco_C &c, int n)
{
    TRegistroC100 *d = c.RegistroC100New();
    d->IND_OPER = tpSaidaPrestacao;
    d->COD_PART = QString::number(n % 500);
    d->COD_MOD = "55";
    d->SER = "1";
    d->NUM_DOC = QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
    d->CHV_NFE = QStringLiteral("3524031122233300018155001%1").arg(n, 19, 10, QLatin1Char('0'));
    d->DT_DOC = d->DT_E_S = QDate(2024, 3, 1 + n % 28);
    d->VL_DOC = base::Currency::fromRaw(qint64(n) * 1371);
    d->IND_PGTO = tpSemPagamento;
    d->IND_FRT = tfSemCobrancaFrete;
    for (int i = 1; i <= 5; ++i) {
        TRegistroC170 *item = c.RegistroC170New();
        item->NUM_ITEM = QString::number(i);
        item->COD_ITEM = QString::number(n % 3000 + i);
        item->DESCR_COMPL = QStringLiteral("Produto número %1").arg(i);
        item->QTD = 1.5 * i;
        item->UNID = "UN";
        item->VL_ITEM = base::Currency::fromRaw(qint64(i) * 27430);
        item->CST_ICMS = sticmsTributadaIntegralmente;
        item->CFOP = "5102";
        item->VL_BC_PIS = 12.5 * i;
        item->ALIQ_PIS_PERC = 1.65;
        item->VL_PIS = 0.21 * i;
        item->VL_BC_COFINS = 12.5 * i;
        item->ALIQ_COFINS_PERC = 7.6;
        item->VL_COFINS = 0.95 * i;
    }
}

void BM_SpedPisCofins_BlocoCEmPassadas(benchmark::State &state)
{
    const int total = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        TDAZuSPEDPisCofins sped;
        sped.SetArquivo(dir.filePath("spc.txt"));
        sped.SetDT_INI(QDate(2024, 3, 1));
        sped.SetDT_FIN(QDate(2024, 3, 31));
        sped.IniciaGeracao();
        sped.Bloco_C().RegistroC001New()->IND_MOV = imComDados;
        sped.Bloco_C().RegistroC010New()->CNPJ = "11222333000181";
        long aos10pct = 0;
        for (int n = 1; n <= total; ++n) {
            documento(sped.Bloco_C(), n);
            if (n % 1000 == 0)
                sped.WriteBloco_C(false);
            if (n == total / 10)
                aos10pct = picoMemoriaKb();
        }
        sped.SaveFileTXT();
        state.counters["pico_kb_10pct"] = double(aos10pct);
        state.counters["pico_kb_fim"] = double(picoMemoriaKb());
        state.counters["arquivo_mb"] = double(QFileInfo(dir.filePath("spc.txt")).size()) / 1e6;
    }
    state.counters["documentos_s"] = benchmark::Counter(double(total) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_SpedPisCofins_BlocoCEmPassadas)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
