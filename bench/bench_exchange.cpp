// GeoJSON and CSV exchange of a landmark file of 65 535 records, against GDAL's ogr2ogr converting
// the same files in the same run: the tool a modder would otherwise reach for. Export: the file's
// bytes to the exchange text in memory. Import: the text to the records, checked, and the landmark
// file written atomically. An import is compared with ogr2ogr reading the same format (GeoJSON to
// CSV, CSV to GeoJSON), an export with ogr2ogr writing it. Goal: each at most a quarter of
// ogr2ogr's time. ogr2ogr runs as a program of its own, so every time here is the real time.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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
        std::ofstream(dir / "set.geojson", std::ios::binary) << geojson;
        std::ofstream(dir / "set.csv", std::ios::binary) << csv;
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

// Runs a program with its arguments and waits for it; whether it ran and exited with 0.
bool runProgram(std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The floors: ogr2ogr converting the set's GeoJSON to CSV (the positions as X and Y columns), and
// its CSV to GeoJSON (the points made of the latitude and longitude columns), as a modder would.
template <bool FromGeoJson> void BM_Ogr2ogr(benchmark::State &state)
{
    Workspace &w = workspace();
    const fs::path from = w.dir / (FromGeoJson ? "set.geojson" : "set.csv");
    const fs::path to = w.dir / (FromGeoJson ? "ogr.csv" : "ogr.geojson");
    std::vector<std::string> args = {"ogr2ogr", "-f", FromGeoJson ? "CSV" : "GeoJSON"};
    if (FromGeoJson)
        args.insert(args.end(), {"-lco", "GEOMETRY=AS_XY"});
    else
        args.insert(args.end(), {"-oo", "X_POSSIBLE_NAMES=longitude", "-oo", "Y_POSSIBLE_NAMES=latitude"});
    args.insert(args.end(), {to.string(), from.string()});
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(to);
        state.ResumeTiming();
        if (!runProgram(args)) {
            state.SkipWithError("ogr2ogr did not run (Debian's gdal-bin)");
            break;
        }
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

BENCHMARK_TEMPLATE(BM_Ogr2ogr, true)->Name("BM_Ogr2ogrGeoJsonToCsv")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Ogr2ogr, false)->Name("BM_Ogr2ogrCsvToGeoJson")->Unit(benchmark::kMillisecond);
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
    printRatio(t, "GeoJSON export / ogr2ogr CSV to GeoJSON", "BM_ExportGeoJson", "BM_Ogr2ogrCsvToGeoJson", 0.25,
               "export-geojson/ogr2ogr");
    printRatio(t, "CSV export / ogr2ogr GeoJSON to CSV", "BM_ExportCsv", "BM_Ogr2ogrGeoJsonToCsv", 0.25,
               "export-csv/ogr2ogr");
    printRatio(t, "GeoJSON import / ogr2ogr GeoJSON to CSV", "BM_ImportGeoJson", "BM_Ogr2ogrGeoJsonToCsv", 0.25,
               "import-geojson/ogr2ogr");
    printRatio(t, "CSV import / ogr2ogr CSV to GeoJSON", "BM_ImportCsv", "BM_Ogr2ogrCsvToGeoJson", 0.25,
               "import-csv/ogr2ogr");
    return 0;
}
