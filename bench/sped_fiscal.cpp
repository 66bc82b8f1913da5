// A SPED Fiscal month of goods documents (five items and two C190 lines each) filled and written
// through the component in passes of 1,000 and of 200 documents, held against a plain buffered write of the
// same lines: the ratios of time and of peak memory, and the peak at a tenth of the month against
// the peak at its end (flat when each pass frees what it wrote). Each side runs in a process of its
// own, so that one's peak memory never counts for the other.
#include "sped/icms-ipi/DAZuSPEDFiscal.h"

#include "SpedFiscalBench.h"

namespace {

using namespace spedfiscal;

base::Currency centavos(qint64 c)
{
    return base::Currency::fromRaw(c * 100);
}

void documento(TBloco_C &c, int n)
{
    TRegistroC100 *d = c.RegistroC100New();
    d->IND_OPER = tpSaidaPrestacao;
    d->COD_PART = QString::number(n % 500);
    d->COD_MOD = "55";
    d->SER = "1";
    d->NUM_DOC = QString::number(n);
    d->CHV_NFE = QStringLiteral("3524011122233300018155001%1").arg(n, 19, 10, QLatin1Char('0'));
    d->DT_DOC = d->DT_E_S = QDate(2024, 3, 1 + n % 28);
    d->VL_DOC = d->VL_MERC = centavos(15 * 2743);
    d->IND_PGTO = tpPrazo;
    d->IND_FRT = tfSemCobrancaFrete;
    d->VL_BC_ICMS = centavos(9 * 2743);
    d->VL_ICMS = centavos(9 * 2743 * 18 / 100);
    for (int i = 1; i <= 5; ++i) {
        TRegistroC170 *item = c.RegistroC170New();
        item->NUM_ITEM = QString::number(i);
        item->COD_ITEM = QString::number(n % 3000 + i);
        item->QTD = 1.5 * i;
        item->UNID = "UN";
        item->VL_ITEM = centavos(i * 2743);
        item->CST_ICMS = i % 2 ? "000" : "060";
        item->CFOP = i % 2 ? "5102" : "5405";
        item->IND_APUR = iaNenhum;
        item->CST_PIS = item->CST_COFINS = "01";
        item->VL_BC_PIS = item->VL_BC_COFINS = item->VL_ITEM;
        item->ALIQ_PIS_PERC = base::Currency::fromRaw(16500);
        item->ALIQ_COFINS_PERC = base::Currency::fromRaw(76000);
    }
    for (const char *cst : {"000", "060"}) {
        TRegistroC190 *r = c.RegistroC190New();
        r->CST_ICMS = cst;
        r->CFOP = cst[1] == '0' ? "5102" : "5405";
        r->VL_OPR = centavos(9 * 2743);
    }
}

void BM_SpedFiscal_BlocoCEmPassadas(benchmark::State &state)
{
    benchsupport::comparaBlocoCEmPassadas(state, "documentos_s", documento);
}

} // namespace

BENCHMARK(BM_SpedFiscal_BlocoCEmPassadas)
    ->Args({10000, benchsupport::kPassadaDefinida})
    ->Args({10000, benchsupport::kPassadaDasTelas})
    ->Args({100000, benchsupport::kPassadaDasTelas})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
