// A Federal District month of block B: 10,000 service documents (B020) with five rate lines
// (B025) each, filled and written through the SPED Fiscal component in passes of 1,000 and of 200 documents,
// held against a plain buffered write of the same lines: the ratios of time and of peak memory. Each side runs in a
// process of its own, so that one's peak memory never counts for the other.
#include "sped/icms-ipi/DAZuSPEDFiscal.h"

#include "MedidasBench.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace spedfiscal;
using namespace benchsupport;

base::Currency centavos(qint64 c)
{
    return base::Currency::fromRaw(c * 100);
}

void documento(TBloco_B &b, int n)
{
    TRegistroB020 *d = b.RegistroB020New();
    d->IND_OPER = tpSaidaPrestacao;
    d->COD_MOD = "01";
    d->NUM_DOC = QString::number(n);
    d->DT_DOC = QDate(2024, 3, 1 + n % 28);
    d->COD_MUN_SERV = "5300108";
    d->VL_CONT = d->VL_BC_ISS = centavos(5 * 10000);
    d->VL_ISS = centavos(5 * 500);
    for (int i = 1; i <= 5; ++i) {
        TRegistroB025 *r = b.RegistroB025New();
        r->VL_CONT_P = r->VL_BC_ISS_P = centavos(10000);
        r->ALIQ_ISS = centavos(500);
        r->VL_ISS_P = centavos(500);
        r->COD_SERV = QStringLiteral("%1").arg(700 + i, 4, 10, QLatin1Char('0'));
    }
}

Medida geraBlocoB(const QString &arquivo, int total, int porPassada)
{
    QElapsedTimer relogio;
    relogio.start();
    const double cpu = segundosCpu();
    TDAZuSPEDFiscal sped;
    sped.SetArquivo(arquivo);
    sped.SetDT_INI(QDate(2024, 3, 1));
    sped.SetDT_FIN(QDate(2024, 3, 31));
    TRegistro0000 *r = sped.Bloco_0().Registro0000New();
    r->COD_VER = vlVersao118;
    r->UF = "DF";
    sped.IniciaGeracao();
    sped.Bloco_B().RegistroB001New()->IND_MOV = imComDados;
    Medida m;
    for (int n = 1; n <= total; ++n) {
        documento(sped.Bloco_B(), n);
        if (n % porPassada == 0)
            sped.WriteBloco_B(false);
        if (n == total / 10)
            m.picoKb10pct = picoMemoriaKb();
    }
    sped.SaveFileTXT();
    m.segundos = double(relogio.nsecsElapsed()) / 1e9;
    m.segundosCpu = segundosCpu() - cpu;
    m.picoKb = picoMemoriaKb();
    return m;
}

void BM_SpedFiscal_BlocoB(benchmark::State &state)
{
    const int total = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath("sped.txt");
        const Medida componente = emProcessoProprio([&] { return geraBlocoB(arquivo, total, int(state.range(1))); });
        const Medida simples = emProcessoProprio([&] { return escritaSimples(arquivo, dir.filePath("copia.txt")); });
        registraComparacao(state, componente, simples);
        state.counters["arquivo_mb"] = double(QFileInfo(arquivo).size()) / 1e6;
        state.counters["documentos_s"] = componente.segundos > 0 ? total / componente.segundos : 0;
    }
}

} // namespace

BENCHMARK(BM_SpedFiscal_BlocoB)->Args({10000, benchsupport::kPassadaDefinida})->Args({10000, benchsupport::kPassadaDasTelas})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
