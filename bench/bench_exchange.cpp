// GeoJSON and CSV exchange of a landmark file of 65 535 records, against one save of the same set
// with the editor's writer (atomic, with fsync) in the same run. Export: the file's bytes to the
// exchange text in memory. Import: the text to the records, checked, and the landmark file written
// atomically. Goal: each at most 10x the save.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "exchange/landmark_exchange.h"
#include "landmarks/landmark_file.h"
#include "ratio_report.h"

namespace {

namespace fs = std::filesystem;
using namespace vandor;

constexpr std::size_t kRecords = 65535;

struct Workspace {
    fs::path dir;
    lmT set;
    Bytes file;
    std::string geojson;
    std::string csv;

    Workspace()
    {
        std::string pattern = (fs::temp_directory_path() / "vandor-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        set.setRecsize(63);
        set.recs.resize(kRecords + 1);
        for (std::size_t n = 1; n <= kRecords; ++n) {
            lmRec &r = set.recs[n];
            r.id = static_cast<std::uint16_t>(n);
            r.lotype = static_cast<std::uint8_t>(n % 9);
            r.lonum = static_cast<std::uint8_t>(n);
            r.side = static_cast<std::uint8_t>(n % 2);
            const float sign = n % 10 == 0 ? -1.0f : 1.0f; // every tenth de-activated
            r.ncord = sign * (48.0f + static_cast<float>(n % 1000) / 997.0f);
            r.ecord = sign * (2.0f + static_cast<float>(n % 700) / 351.0f);
            r.elev = static_cast<float>(n % 3000) * 1.5f;
            r.rota = static_cast<float>(n % 360);
            const std::string name = "Landmark " + std::to_string(n) + (n % 7 == 0 ? ", \"quoted\"" : "");
            std::copy(name.begin(), name.end(), r.name.begin());
        }
        set.setCount(static_cast<std::uint16_t>(kRecords));
        const ExchangeSet exchange = exchangeSetOfSet(set);
        file = landmarkFileBytes(exchange);
        geojson = exportGeoJson(exchange, LandmarkKind::Landmarks);
        csv = exportCsv(exchange, LandmarkKind::Landmarks);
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

// The floor: one save of the set with the editor's writer.
void BM_SaveLandmarkFile(benchmark::State &state)
{
    Workspace &w = workspace();
    const fs::path target = w.dir / "saved.mlf";
    for (auto _ : state) {
        const Result<void> saved = saveLandmarkFile(target, w.set, "benchmark sample");
        if (!saved)
            state.SkipWithError(saved.error().message().c_str());
    }
}

template <bool GeoJson> void BM_Export(benchmark::State &state)
{
    Workspace &w = workspace();
    for (auto _ : state) {
        const Result<ExchangeSet> set = exchangeSetOfFile(w.file, "bench.mlf");
        if (!set) {
            state.SkipWithError(set.error().message().c_str());
            break;
        }
        std::string text =
            GeoJson ? exportGeoJson(*set, LandmarkKind::Landmarks) : exportCsv(*set, LandmarkKind::Landmarks);
        benchmark::DoNotOptimize(text.data());
    }
}

template <bool GeoJson> void BM_Import(benchmark::State &state)
{
    Workspace &w = workspace();
    const fs::path target = w.dir / "imported.mlf";
    for (auto _ : state) {
        Result<ImportedSet> imported =
            GeoJson ? importGeoJson(w.geojson, "bench.geojson") : importCsv(w.csv, "bench.csv");
        if (!imported) {
            state.SkipWithError(imported.error().message().c_str());
            break;
        }
        // What lmtool import does without options.
        const ExchangeSet set = exchangeSetOfImport(std::move(*imported));
        const Result<void> written = writeLandmarkFileOf(target, set);
        if (!written)
            state.SkipWithError(written.error().message().c_str());
    }
}

BENCHMARK(BM_SaveLandmarkFile)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Export, true)->Name("BM_ExportGeoJson")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Export, false)->Name("BM_ExportCsv")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Import, true)->Name("BM_ImportGeoJson")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Import, false)->Name("BM_ImportCsv")->Unit(benchmark::kMillisecond);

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
    printRatio(t, "GeoJSON export / landmark save", "BM_ExportGeoJson", "BM_SaveLandmarkFile", 10,
               "export-geojson/save");
    printRatio(t, "CSV export / landmark save", "BM_ExportCsv", "BM_SaveLandmarkFile", 10, "export-csv/save");
    printRatio(t, "GeoJSON import / landmark save", "BM_ImportGeoJson", "BM_SaveLandmarkFile", 10,
               "import-geojson/save");
    printRatio(t, "CSV import / landmark save", "BM_ImportCsv", "BM_SaveLandmarkFile", 10, "import-csv/save");
    return 0;
}
