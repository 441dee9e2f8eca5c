// The report of each benchmark, by its median, followed by one line per pair:
// the CPU time per call of each side, their ratio and, where the pair has one,
// its target.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// Passes everything on to the display reporter that the command line chose,
// and adds the table of ratios at the end.
class RatioReport : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

    // Whether any benchmark stopped with an error.
    bool failed() const { return failed_; }

  private:
    benchmark::BenchmarkReporter &display_ = *benchmark::CreateDefaultDisplayReporter();
    // Nanoseconds per call, by benchmark name. With repetitions, the median.
    std::map<std::string, double> nanoseconds_;
    bool failed_ = false;
};

}  // namespace bench
