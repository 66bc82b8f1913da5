// Speed of pt-BR money formatting: formatFloat on Currency and double values, and formatMoney.
#include "platform/base/Format.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Gives the same 1,000 amounts on each call, so the three benchmarks format equal values. Every
// third one is negated, which brings the minus sign into the measure.
std::vector<base::Currency> moneyValues()
{
    std::vector<base::Currency> values;
    // The 64-bit counter keeps the product from overflowing: i = 999 gives the raw value
    // -79110846963, beyond 32 bits.
    for (int64_t i = 0; i < 1000; ++i)
        values.push_back(base::Currency::fromRaw((i * 7919 * 10000 + i * 37) * (i % 3 == 0 ? -1 : 1)));
    return values;
}

void BM_FormatFloatCurrency(benchmark::State &state)
{
    const auto values = moneyValues();
    const QString mask = QStringLiteral("#,##0.00");
    size_t i = 0;
    for (auto _ : state) {
        // The index wraps at the vector's size, so the loop can run more rounds than there are
        // values.
        benchmark::DoNotOptimize(base::formatFloat(mask, values[i++ % values.size()]));
    }
}
BENCHMARK(BM_FormatFloatCurrency);

void BM_FormatFloatDouble(benchmark::State &state)
{
    // Converted before the timed loop, so that only the formatting is measured.
    std::vector<double> values;
    for (const auto &c : moneyValues())
        values.push_back(c.toDouble());
    const QString mask = QStringLiteral("#,##0.00");
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(base::formatFloat(mask, values[i++ % values.size()]));
    }
}
BENCHMARK(BM_FormatFloatDouble);

void BM_FormatMoney(benchmark::State &state)
{
    const auto values = moneyValues();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(base::formatMoney(values[i++ % values.size()]));
    }
}
BENCHMARK(BM_FormatMoney);

} // namespace

BENCHMARK_MAIN();
