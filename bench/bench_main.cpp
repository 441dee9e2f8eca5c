// Runs every pair and reports the ratios. Exits 1 if a benchmark failed, so
// that a smoke run catches a call that no longer returns what it should.
#include <benchmark/benchmark.h>

#include "benchmarks.hpp"
#include "ratio_report.hpp"

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    bench::register_switching();
    bench::register_light_info();
    bench::register_failures();

    bench::RatioReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return report.failed() ? 1 : 0;
}
