// A SPED Fiscal month of CF-e SAT coupons (five items, each with its restitution line, and one
// summary each) filled and written through the component in passes of 1,000 and of 200 coupons, held against
// a plain buffered write of the same lines: the ratios of time and of peak memory, and the peak at
// a tenth of the month against the peak at its end. Each side runs in a process of its own, so that
// one's peak memory never counts for the other.
#include "sped/icms-ipi/DAZuSPEDFiscal.h"

#include "SpedFiscalBench.h"

namespace {

using namespace spedfiscal;

base::Currency centavos(qint64 c)
{
    return base::Currency::fromRaw(c * 100);
}

void cupom(TBloco_C &c, int n)
{
    TRegistroC800 *r = c.RegistroC800New();
    r->COD_MOD = "59";
    r->NUM_CFE = QString::number(n % 1000000);
    r->DT_DOC = QDate(2024, 3, 1 + n % 28);
    r->VL_CFE = r->VL_MERC = centavos(15 * 1999);
    r->VL_PIS = QVariant::fromValue(centavos(15 * 1999 * 165 / 10000));
    r->VL_COFINS = QVariant::fromValue(centavos(15 * 1999 * 760 / 10000));
    r->NR_SAT = "900001234";
    r->CHV_CFE = QStringLiteral("35240311222333000181599000012340%1").arg(n, 12, 10, QLatin1Char('0'));
    r->VL_ICMS = centavos(15 * 1999 * 18 / 100);
    for (int i = 1; i <= 5; ++i) {
        TRegistroC810 *item = c.RegistroC810New();
        item->NUM_ITEM = QString::number(i);
        item->COD_ITEM = QString::number(n % 3000 + i);
        item->QTD = 0.5 * i;
        item->UNID = "UN";
        item->VL_ITEM = centavos(i * 1999);
        item->CST_ICMS = i % 2 ? "000" : "060";
        item->CFOP = i % 2 ? "5102" : "5405";
        TRegistroC815 &rest = item->RegistroC815;
        rest.COD_MOT_REST_COMPL = "SP10";
        rest.QUANT_CONV = 0.5 * i;
        rest.UNID = "UN";
        rest.VL_UNIT_CONV = 19.99;
        rest.VL_UNIT_ICMS_OP_CONV = 3.5982;
    }
    TRegistroC850 *resumo = c.RegistroC850New();
    resumo->CST_ICMS = "000";
    resumo->CFOP = "5102";
    resumo->ALIQ_ICMS = base::Currency::fromRaw(180000);
    resumo->VL_OPR = resumo->VL_BC_ICMS = r->VL_CFE;
    resumo->VL_ICMS = r->VL_ICMS;
}

void BM_SpedFiscal_CFeEmPassadas(benchmark::State &state)
{
    benchsupport::comparaBlocoCEmPassadas(state, "cupons_s", cupom);
}

} // namespace

BENCHMARK(BM_SpedFiscal_CFeEmPassadas)->Args({10000, benchsupport::kPassadaDefinida})->Args({10000, benchsupport::kPassadaDasTelas})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
