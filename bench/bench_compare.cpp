// The comparison of two landmark files of 65 535 records that differ in every tenth record (a
// move, a new name or a new elevation, in turn), against one read of both files with the editor's
// reader in the same run. Goal: the comparison costs at most two such reads.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "compare/landmark_compare.h"
#include "landmarks/landmark_file.h"
#include "ratio_report.h"
#include "sample_set.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecords = 65535;

// Holds the same two sets twice, in memory for the comparison and as files for the read that it is
// measured against, so both benchmarks work on the same data.
struct Workspace {
    fs::path dir;
    fs::path first, second;
    vandor::lmT a, b;

    Workspace()
    {
        // mkdtemp overwrites the six X characters in place, so the path has to be a writable
        // string, and dir is taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "vandor-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        first = dir / "lndmrks0.mlf";
        second = dir / "edited.mlf";
        a = vandor::bench::sampleLandmarkSet(kRecords);
        b = a;
        // Records are indexed from 1 up to and including kRecords, so recs needs kRecords + 1
        // elements. The steps 10, 20, ... 65530 change 6553 records.
        for (std::size_t n = 10; n <= kRecords; n += 10) {
            vandor::lmRec &r = b.recs[n];
            // n = 10 gives 1, a new name; n = 20 gives 2, a new elevation; n = 30 gives 0, a move;
            // then the cycle repeats.
            switch ((n / 10) % 3) {
            case 0:
                r.ncord += 0.01f;
                break;
            case 1:
                r.name[0] = 'l';
                break;
            default:
                r.elev += 50;
                break;
            }
        }
        if (!vandor::saveLandmarkFile(first, a, "first") || !vandor::saveLandmarkFile(second, b, "second"))
            throw std::runtime_error("cannot write the sample files");
    }
    ~Workspace()
    {
        // With an error code remove_all reports failure without throwing a filesystem error out of
        // the destructor; a failed removal is ignored.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Workspace &workspace()
{
    // Built on the first call, which both benchmarks make before their timed loop, so making the
    // sets and writing the files is not measured.
    static Workspace w;
    return w;
}

// The floor: both files read with the editor's reader.
void BM_ReadBoth(benchmark::State &state)
{
    Workspace &w = workspace();
    for (auto _ : state) {
        auto first = vandor::loadLandmarkFile(w.first);
        auto second = vandor::loadLandmarkFile(w.second);
        if (!first || !second)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(second);
    }
}

// Compares the sets already in memory, so no file reading is included in its time.
void BM_Compare(benchmark::State &state)
{
    Workspace &w = workspace();
    std::size_t found = 0;
    for (auto _ : state) {
        auto differences = vandor::compareLandmarkSets({&w.a, {}, "a"}, {&w.b, {}, "b"});
        if (!differences)
            state.SkipWithError("compare failed");
        found = differences->size();
        benchmark::DoNotOptimize(differences);
    }
    state.counters["differences"] = static_cast<double>(found);
}

BENCHMARK(BM_ReadBoth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    vandor::bench::TimeCollector collector(true);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    // The two names must match the registered functions, and the times exist only after the run.
    vandor::bench::printRatio(collector.times, "compare 65 535 records / read both files", "BM_Compare",
                              "BM_ReadBoth", 2, "compare-65535/read-both");
    return 0;
}
