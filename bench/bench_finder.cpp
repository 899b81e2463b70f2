// The finder over 65 535 records: one query (keeping the index up to date, as the finder window
// does before every keystroke's query) against one plain pass over the names in the same run.
// Every keystroke must be answered within one frame: at most 16 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/landmark_finder.h"
#include "ratio_report.h"

namespace {

using namespace vandor;

constexpr std::size_t kRecords = 65535;

// Town-like names with accents, of varied length, a few of them filling all 40 bytes.
lmT namedSet()
{
    static const char *const kStems[] = {
        "S\xE9zanne",         "Ch\xE2lons-sur-Marne", "Reims",
        "\xC9pernay gare",    "Flugplatz Laon",       "Ferme de la Folie",
        "Ch\xE2teau-Thierry", "Montmirail",           "Bois de Vincennes nord-est, lisi\xE8re"};
    lmT set;
    set.recs.resize(kRecords + 1);
    for (std::size_t n = 1; n <= kRecords; ++n) {
        lmRec &r = set.recs[n];
        r.id = static_cast<std::uint16_t>(n * 7);
        const std::string name = std::string(kStems[n % 9]) + " " + std::to_string(n);
        std::copy_n(name.begin(), std::min(name.size(), r.name.size()), r.name.begin());
    }
    set.setCount(static_cast<std::uint16_t>(kRecords));
    return set;
}

const lmT &theSet()
{
    static const lmT set = namedSet();
    return set;
}

// The floor: one pass over the 65 535 names, up to each one's zero byte.
void BM_NamePass(benchmark::State &state)
{
    const lmT &set = theSet();
    for (auto _ : state) {
        std::size_t letters = 0;
        for (std::size_t n = 1; n <= kRecords; ++n) {
            const auto &name = set.recs[n].name;
            letters += static_cast<std::size_t>(std::find(name.begin(), name.end(), '\0') - name.begin());
        }
        benchmark::DoNotOptimize(letters);
    }
}

// One keystroke: the index checked against the set (unchanged), then the query.
void BM_FinderQuery(benchmark::State &state, const char *query)
{
    const lmT &set = theSet();
    LandmarkFinder finder;
    finder.update(set);
    std::size_t found = 0;
    for (auto _ : state) {
        finder.update(set);
        found = finder.find(query).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

// The index folded again: the first query after an edit of a name or a load of a set of the same
// size. The finder window keeps its finder, so the buffers are reused; a new one would mostly
// measure the system's page faults for fresh memory.
void BM_FinderIndex(benchmark::State &state)
{
    const lmT &set = theSet();
    lmT edited = set;
    edited.recs[1].name[0] = 'X';
    LandmarkFinder finder;
    finder.update(set);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        finder.update(flip ? edited : set);
        benchmark::DoNotOptimize(finder.recordCount());
    }
}

BENCHMARK(BM_NamePass)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FinderQuery, rare, "sezanne 4711")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FinderQuery, common, "e")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FinderQuery, digits, "1")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FinderIndex)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    vandor::bench::TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    using vandor::bench::printRatio;
    const auto &t = collector.times;
    printRatio(t, "finder query, rare name / name pass", "BM_FinderQuery/rare", "BM_NamePass", 0,
               "finder-rare/name-pass");
    printRatio(t, "finder query, common letter / name pass", "BM_FinderQuery/common", "BM_NamePass", 0,
               "finder-common/name-pass");
    printRatio(t, "finder query, digits / name pass", "BM_FinderQuery/digits", "BM_NamePass", 0,
               "finder-digits/name-pass");
    printRatio(t, "finder index built / name pass", "BM_FinderIndex", "BM_NamePass", 0,
               "finder-index/name-pass");
    // The frame's 16 ms, for the slowest keystroke (the index rebuilt after a change, then the
    // query), in milliseconds: absolute, as the goal is stated.
    double worst = 0;
    for (const char *name : {"BM_FinderQuery/rare", "BM_FinderQuery/common", "BM_FinderQuery/digits"})
        if (t.count(name))
            worst = std::max(worst, t.at(name));
    if (worst > 0 && t.count("BM_FinderIndex")) {
        const double ms = (worst + t.at("BM_FinderIndex")) / 1000.0;
        std::printf("%-48s %6.2f ms (goal at most 16 ms)\n", "slowest keystroke after a change", ms);
        std::printf("GOAL finder-keystroke-ms %.2f 16\n", ms);
    } else {
        std::printf("GOAL finder-keystroke-ms - 16\n");
    }
    return 0;
}
