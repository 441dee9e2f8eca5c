/*
 * Cuts the results down to one figure per benchmark, stores it by name, and at the end divides the
 * library's time by the direct one for each registered pair. Finalize depends on ReportRuns having
 * gathered both sides, and joins them by the suffixes /library and /direct.
 */
#include "ratio_report.hpp"

#include <cstdio>
#include <ostream>

#include "pairs.hpp"

namespace bench {

bool RatioReport::ReportContext(const Context &context) {
    return display_.ReportContext(context);
}

void RatioReport::ReportRuns(const std::vector<Run> &runs) {
    // One line per benchmark: its median, or its only run.
    std::vector<Run> shown;
    for (const Run &run : runs) {
        failed_ = failed_ || run.error_occurred;
        const bool single = run.repetitions <= 1 && run.run_type == Run::RT_Iteration;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.error_occurred || single || median) {
            shown.push_back(run);
        }
        if (!run.error_occurred && (single || median)) {
            // Keyed by the bare function name, without the suffix of an aggregate, so that
            // Finalize can find it. The time is in the run's own unit: 0.25 us becomes 0.25 * 1e9
            // / 1e6 = 250 ns.
            nanoseconds_[run.run_name.function_name] =
                run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    // Repetitions that all succeeded, passed without their median, leave nothing to show.
    if (!shown.empty()) {
        display_.ReportRuns(shown);
    }
}

void RatioReport::Finalize() {
    display_.Finalize();
    std::ostream &out = GetOutputStream();
    char line[160];
    std::snprintf(line, sizeof line, "\n%-42s %12s %12s %7s %7s %s\n", "pair", "library ns",
                  "direct ns", "ratio", "target", "met");
    out << line;
    for (const Pair &pair : pairs()) {
        const auto library = nanoseconds_.find(pair.name + "/library");
        const auto direct = nanoseconds_.find(pair.name + "/direct");
        if (library == nanoseconds_.end() || direct == nanoseconds_.end()) {
            continue;  // filtered out, or failed
        }
        // For example, 105 ns over 100 ns gives 1.050, which meets a target of 1.10.
        const double ratio = library->second / direct->second;
        if (pair.max_ratio) {
            std::snprintf(line, sizeof line, "%-42s %12.2f %12.2f %7.3f %7.2f %s\n",
                          pair.name.c_str(), library->second, direct->second, ratio,
                          *pair.max_ratio, ratio <= *pair.max_ratio ? "yes" : "no");
        } else {
            std::snprintf(line, sizeof line, "%-42s %12.2f %12.2f %7.3f %7s -\n", pair.name.c_str(),
                          library->second, direct->second, ratio, "-");
        }
        out << line;
    }
}

}  // namespace bench
