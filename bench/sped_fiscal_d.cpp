// A SPED Fiscal month of communication bills (10,000 D500 with five D510 items each) filled and
// written through the component in passes of 1,000 and of 200 bills, each pass freeing what it wrote, held
// against a plain buffered write of the same lines: the ratios of time and of peak memory, and the
// peak at a tenth of the month against the peak at its end (flat). Each side runs in a process of
// its own, so that one's peak memory never counts for the other.
#include "sped/icms-ipi/DAZuSPEDFiscal.h"

#include "MedidasBench.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace spedfiscal;

base::Currency centavos(qint64 c)
{
    return base::Currency::fromRaw(c * 100);
}

void conta(TBloco_D &d, int n)
{
    TRegistroD500 *r = d.RegistroD500New();
    r->IND_EMIT = edTerceiros;
    r->COD_PART = QString::number(n % 500);
    r->COD_MOD = "22";
    r->SER = "U";
    r->NUM_DOC = QString::number(n);
    r->DT_DOC = r->DT_A_P = QDate(2024, 3, 1 + n % 28);
    r->VL_DOC = r->VL_SERV = r->VL_BC_ICMS = centavos(15 * 1299);
    r->VL_ICMS = centavos(15 * 1299 / 4);
    r->TP_ASSINANTE = assComercialIndustrial;
    for (int i = 1; i <= 5; ++i) {
        TRegistroD510 *item = d.RegistroD510New();
        item->NUM_ITEM = QString::number(i);
        item->COD_ITEM = QString::number(i);
        item->COD_CLASS = "0101";
        item->QTD = base::Currency::fromRaw(15000 * i);
        item->UNID = "UN";
        item->VL_ITEM = item->VL_BC_ICMS = centavos(i * 1299);
        item->CST_ICMS = "000";
        item->CFOP = "1303";
        item->ALIQ_ICMS = base::Currency(25);
        item->VL_ICMS = centavos(i * 1299 / 4);
    }
}

benchsupport::Medida geraMes(const QString &arquivo, int total, int porPassada)
{
    QElapsedTimer relogio;
    relogio.start();
    const double cpu = benchsupport::segundosCpu();
    TDAZuSPEDFiscal sped;
    sped.SetArquivo(arquivo);
    sped.SetDT_INI(QDate(2024, 3, 1));
    sped.SetDT_FIN(QDate(2024, 3, 31));
    sped.Bloco_0().Registro0000().COD_VER = vlVersao118;
    sped.IniciaGeracao();
    sped.Bloco_D().RegistroD001New()->IND_MOV = imComDados;
    benchsupport::Medida m;
    for (int n = 1; n <= total; ++n) {
        conta(sped.Bloco_D(), n);
        if (n % porPassada == 0)
            sped.WriteBloco_D(false);
        if (n == total / 10)
            m.picoKb10pct = benchsupport::picoMemoriaKb();
    }
    sped.SaveFileTXT();
    m.segundos = double(relogio.nsecsElapsed()) / 1e9;
    m.segundosCpu = benchsupport::segundosCpu() - cpu;
    m.picoKb = benchsupport::picoMemoriaKb();
    return m;
}

void BM_SpedFiscal_BlocoDContas(benchmark::State &state)
{
    const int total = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath("sped.txt");
        const auto componente = benchsupport::emProcessoProprio([&] { return geraMes(arquivo, total, int(state.range(1))); });
        const auto simples = benchsupport::emProcessoProprio(
            [&] { return benchsupport::escritaSimples(arquivo, dir.filePath("copia.txt")); });
        benchsupport::registraComparacao(state, componente, simples);
        state.counters["arquivo_mb"] = double(QFileInfo(arquivo).size()) / 1e6;
        state.counters["contas_s"] = componente.segundos > 0 ? total / componente.segundos : 0;
    }
}

} // namespace

BENCHMARK(BM_SpedFiscal_BlocoDContas)->Args({10000, benchsupport::kPassadaDefinida})->Args({10000, benchsupport::kPassadaDasTelas})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
