// The main of the benchmarks that keep a database between their runs.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>

namespace benchsupport {

// Runs the benchmarks as BENCHMARK_MAIN does, then `devolve` gives back what they kept (their
// database above all) while the database client is still there: the client, opened on the first
// database call, ends its own state before the program's static objects go, and a statement
// released after that brings the program down.
inline int rodaBenchmarks(int argc, char **argv, const std::function<void()> &devolve)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    devolve();
    return 0;
}

} // namespace benchsupport
