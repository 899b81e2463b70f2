#pragma once

// The benchmarks report each goal as a ratio against a floor measured in the same run (a memcpy,
// a plain read, one QImage::load), because absolute times on shared machines are noisy.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vandor::bench {

// Keeps the real time per iteration of every benchmark, by name, and prints the usual console
// table. With --benchmark_repetitions the median of the repetitions is kept.
class TimeCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times[name] = run.GetAdjustedRealTime();
                medians_.insert(name);
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians_.count(name)) {
                times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;

private:
    std::set<std::string> medians_;
};

// Prints the ratio of run `a` to run `b` for people, and as "GOAL name ratio goal" for
// bench/run's table. A goal of 0 records the ratio without a goal of its own ("-").
inline void printRatio(const std::map<std::string, double> &t, const char *what, const std::string &a,
                       const std::string &b, double goal, const char *name)
{
    if (!t.count(a) || !t.count(b) || t.at(b) <= 0)
        return;
    const double ratio = t.at(a) / t.at(b);
    if (goal > 0) {
        std::printf("%-48s %6.2fx  (goal below %.1fx)\n", what, ratio, goal);
        std::printf("GOAL %s %.2f %g\n", name, ratio, goal);
    } else {
        std::printf("%-48s %6.2fx  (recorded, no goal of its own)\n", what, ratio);
        std::printf("GOAL %s %.2f -\n", name, ratio);
    }
}

} // namespace vandor::bench
