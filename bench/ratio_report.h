#pragma once

// The benchmarks report each goal as a ratio against a floor measured in the same run (a memcpy,
// a plain read, one QImage::load), because absolute times on shared machines are noisy. Beside the
// ratio of the medians goes its spread: the lowest and the highest ratio of one repetition of the
// measured benchmark to the same repetition of its floor (bench/run interleaves the repetitions of
// all benchmarks, so repetition i of both ran close together in time).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vandor::bench {

// Keeps the time per iteration of every benchmark, by name, and prints the usual console table
// (only the aggregates when there are repetitions). With --benchmark_repetitions the median of the
// repetitions is kept in `times`, and every repetition's time for the spread.
//
// The time is the real time, or with `processorTime` the processor time of the measuring thread
// (its own work and the kernel's work for it, page faults included): on a shared machine the real
// time of a computation also holds whatever time the other programs were given, which changes from
// run to run and is no cost of the code measured. Benchmarks that wait for the disk (a save with
// fsync) keep the real time.
class TimeCollector : public benchmark::ConsoleReporter {
public:
    explicit TimeCollector(bool processorTime = false) : processorTime_(processorTime) { current() = this; }
    ~TimeCollector() override
    {
        if (current() == this)
            current() = nullptr;
    }
    TimeCollector(const TimeCollector &) = delete;
    TimeCollector &operator=(const TimeCollector &) = delete;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        std::vector<Run> shown;
        for (const Run &run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate || run.repetitions <= 1)
                shown.push_back(run);
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            const double time = processorTime_ ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
            if (aggregate && run.aggregate_name == "median") {
                times[name] = reported_[name] = time;
                medians_.insert(name);
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                repetitions_[name][std::max<std::int64_t>(run.repetition_index, 0)] = time;
                if (!medians_.count(name))
                    times[name] = reported_[name] = time;
            }
        }
        ConsoleReporter::ReportRuns(shown);
    }

    // The lowest and highest ratio of a repetition of `a` to the same repetition of `b`, each time
    // scaled as the caller scaled the kept time (times[a] / the reported one). False when either has
    // no repetitions kept.
    bool spread(const std::map<std::string, double> &t, const std::string &a, const std::string &b,
                double &low, double &high) const
    {
        const auto ra = repetitions_.find(a), rb = repetitions_.find(b);
        if (ra == repetitions_.end() || rb == repetitions_.end() || !reported_.count(a) ||
            !reported_.count(b) || reported_.at(a) <= 0 || reported_.at(b) <= 0)
            return false;
        const double scale = (t.at(a) / reported_.at(a)) / (t.at(b) / reported_.at(b));
        bool any = false;
        for (const auto &[index, timeA] : ra->second) {
            const auto timeB = rb->second.find(index);
            if (timeB == rb->second.end() || timeB->second <= 0)
                continue;
            const double ratio = timeA / timeB->second * scale;
            low = any ? std::min(low, ratio) : ratio;
            high = any ? std::max(high, ratio) : ratio;
            any = true;
        }
        return any;
    }

    // The collector of this run, for printRatio.
    static TimeCollector *&current()
    {
        static TimeCollector *collector = nullptr;
        return collector;
    }

    std::map<std::string, double> times;

private:
    bool processorTime_;
    std::set<std::string> medians_;
    std::map<std::string, double> reported_;
    std::map<std::string, std::map<std::int64_t, double>> repetitions_;
};

// Prints the ratio of run `a` to run `b` for people, and as "GOAL name ratio goal spread" for
// bench/run's table, the spread as "low-high" over the repetitions ("-" when there are none). A
// goal of 0 records the ratio without a goal of its own ("-"). A goal whose times are missing (a
// benchmark that failed) is printed with the ratio "-", which bench/run counts as a failure.
inline void printRatio(const std::map<std::string, double> &t, const char *what, const std::string &a,
                       const std::string &b, double goal, const char *name)
{
    if (!t.count(a) || !t.count(b) || t.at(b) <= 0) {
        if (goal > 0) {
            std::printf("%-48s not measured (goal below %gx)\n", what, goal);
            std::printf("GOAL %s - %g -\n", name, goal);
        }
        return;
    }
    const double ratio = t.at(a) / t.at(b);
    double low = 0, high = 0;
    char spread[48] = "-";
    if (const TimeCollector *collector = TimeCollector::current();
        collector && collector->spread(t, a, b, low, high))
        std::snprintf(spread, sizeof spread, "%.2f-%.2f", low, high);
    if (goal > 0) {
        std::printf("%-48s %6.2fx  spread %-11s (goal below %gx)\n", what, ratio, spread, goal);
        std::printf("GOAL %s %.2f %g %s\n", name, ratio, goal, spread);
    } else {
        std::printf("%-48s %6.2fx  spread %-11s (recorded, no goal of its own)\n", what, ratio, spread);
        std::printf("GOAL %s %.2f - %s\n", name, ratio, spread);
    }
}

} // namespace vandor::bench
