// The quiet trim of the working set (LinuxWorkingSet::trimMapped) in a
// process with Qt's libraries mapped, as the program's: reading
// /proc/self/smaps, choosing the mappings and dropping their pages. The
// program runs it once, a second after a burst of work.
#include "platform/Services.h"

#include <benchmark/benchmark.h>

namespace {

void BM_TrimMapped(benchmark::State& state)
{
    tilvaro::platform::LinuxWorkingSet workingSet;
    for (auto _ : state)
        workingSet.trimMapped();
}
BENCHMARK(BM_TrimMapped)->Unit(benchmark::kMillisecond);

} // namespace
