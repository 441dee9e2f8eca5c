// Runs every pair and reports the ratios. Exits 1 if a benchmark failed, so
// that a smoke run catches a call that no longer returns what it should.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchmarks.hpp"
#include "ratio_report.hpp"

int main(int argc, char **argv) {
    // A ratio is only fair when both sides meet the same machine, so by default
    // the repetitions of all benchmarks run interleaved in random order and each
    // side is reported by its median. Flags given on the command line come later
    // and win.
    std::vector<char *> args = {argv[0]};
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char repetitions[] = "--benchmark_repetitions=12";
    char min_time[] = "--benchmark_min_time=0.05";
    args.insert(args.end(), {interleave, repetitions, min_time});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());

    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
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
