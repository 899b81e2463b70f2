// The LO file list of a map load from a list file of 200 000 lines (names in a scrambled order,
// every tenth one a case variant of another), against a floor measured in the same run: reading
// the same file and sorting its lines with std::sort. Prints the ratio of the two; the goal is 3.
// (The sorted insert of one line after another this replaced took about a minute here.)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "common/file_io.h"
#include "objects/lo_file_list.h"
#include "ratio_report.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 200000;

struct Workspace {
    fs::path dir;

    Workspace()
    {
        std::string pattern = (fs::temp_directory_path() / "vandor-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        std::ofstream out(dir / "lofile-list.txt", std::ios::binary);
        unsigned state = 2024;
        for (int i = 0; i < kLines; ++i) {
            state = state * 1103515245u + 12345u;
            char name[16];
            std::snprintf(name, sizeof name, i % 10 == 9 ? "LO%06X.DAT" : "lo%06x.dat",
                          (state >> 8) & 0xFFFFFF);
            out << name << "\r\n";
        }
    }
    ~Workspace()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Workspace &workspace()
{
    static Workspace w;
    return w;
}

void BM_SortPlain(benchmark::State &state)
{
    for (auto _ : state) {
        const vandor::Result<vandor::Bytes> bytes =
            vandor::readWholeFile(workspace().dir / "lofile-list.txt");
        std::vector<std::string> lines = vandor::splitListLines(
            std::string_view(reinterpret_cast<const char *>(bytes->data()), bytes->size()));
        std::sort(lines.begin(), lines.end());
        benchmark::DoNotOptimize(lines.data());
    }
}

void BM_MapLoadList(benchmark::State &state)
{
    for (auto _ : state) {
        const vandor::LoFileItems items =
            vandor::mapLoadLoFileItems(workspace().dir, workspace().dir / "none");
        if (items.listError || items.items.empty())
            state.SkipWithError("the list file was not read");
        benchmark::DoNotOptimize(items.items.data());
    }
}

BENCHMARK(BM_SortPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLoadList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    vandor::bench::TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    vandor::bench::printRatio(collector.times, "map-load LO list / read + std::sort", "BM_MapLoadList",
                              "BM_SortPlain", 3, "lo-list-200000/read+sort");
    return 0;
}
