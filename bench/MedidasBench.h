// What the benchmarks measure of their own process: peak memory and processor time.
#pragma once

#include <sys/resource.h>

namespace benchsupport {

// The largest resident size the process has had, in kB.
inline long picoMemoriaKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// The processor time of the process so far (user and system), less shaken by a busy machine than
// the elapsed time.
inline double segundosCpu()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) + double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

} // namespace benchsupport
