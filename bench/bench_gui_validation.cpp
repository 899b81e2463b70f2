// Costs of the checks against the floors they are measured by, taken in the same run: a full check
// of 65 535 records (every check, the LO files present) against one read of the same file with the
// editor's reader, and the re-check after a one-record change in a set of 2 000 against a full
// redraw of those 2 000 landmarks. The index of the LO files belongs to the template folder (the
// editor and lmtool build it once and check against it as often as they like): its build, one
// listing of the folder, is measured on its own. Prints the ratios at the end.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "ratio_report.h"

#include "checks/validation.h"
#include "common/text.h"
#include "landmarks/landmark_file.h"
#include "mainwindow/map_drawing.h"
#include "platform/map_pictures.h"

using namespace vandor;
namespace fs = std::filesystem;

namespace {

constexpr int kW = 4000;
constexpr int kH = 3000;

fs::path workFolder()
{
    static QTemporaryDir dir;
    return fs::path(dir.path().toStdString());
}

// Landmarks over Marne with their own ids and names, a few de-activated, every landmark type and
// side, LO numbers 0..255: a set the checks find clean but for the de-activated records. The
// positions lie on a grid 13 pixels apart (65 535 fill the picture), shaken a little, so no two
// symbols share a click.
lmT landmarkSet(int count)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> shake(-2.0f, 2.0f);
    CalibrationTable table;
    table.calibrateMaps(-1);
    const MapCalibration &cal = table.map(0);
    const int columns = 295;
    lmT set;
    set.recs.resize(static_cast<std::size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) {
        lmRec &r = set.recs[static_cast<std::size_t>(i)];
        r.id = static_cast<std::uint16_t>(i);
        const long double y = 40 + 13 * ((i - 1) / columns) + shake(random);
        const long double x = 60 + 13 * ((i - 1) % columns) + shake(random);
        r.ncord = static_cast<float>(cal.topLat - y * (cal.latSpan / kH));
        r.ecord = static_cast<float>(cal.leftLon + x * (cal.lonSpan / kW));
        r.lotype = static_cast<std::uint8_t>(i % 9);
        r.lonum = static_cast<std::uint8_t>(i / 9);
        r.side = static_cast<std::uint8_t>(i % 2);
        r.rota = static_cast<float>(i % 360);
        const std::string name = "Landmark " + decimal(i);
        std::copy(name.begin(), name.end(), r.name.begin());
        if (i % 50 == 0) {
            r.ncord = -r.ncord;
            r.ecord = -r.ecord;
        }
    }
    set.setCount(static_cast<std::uint16_t>(count));
    set.setRecsize(63);
    return set;
}

// The 65 535-record file and a template folder holding every LO file its records name.
struct CheckWorkspace {
    fs::path file = workFolder() / "LMdefault" / "lndmrks0.mlf";
    ValidationSettings settings;
    CalibrationTable table;

    CheckWorkspace()
    {
        fs::create_directories(file.parent_path());
        lmT set = landmarkSet(65535);
        for (std::size_t n = 1; n < set.recs.size(); ++n)
            std::ofstream(file.parent_path() /
                          loFileName(LandmarkKind::Landmarks, set.recs[n].lotype, set.recs[n].lonum))
                << "";
        saveLandmarkFile(file, set, "benchmark");
        table.calibrateMaps(-1);
        settings.calibration = table.map(0);
        settings.loFolder = file.parent_path();
        settings.loFolderName = "LMdefault";
        settings.loFiles = std::make_shared<const LoFileIndex>(LoFileIndex::ofFolder(file.parent_path()));
    }
};

CheckWorkspace &checkWorkspace()
{
    static CheckWorkspace w;
    return w;
}

void BM_ReadLandmarks(benchmark::State &state)
{
    const CheckWorkspace &w = checkWorkspace();
    for (auto _ : state) {
        Result<LoadedLandmarks> loaded = loadLandmarkFile(w.file);
        if (!loaded)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(loaded);
    }
}

// The index of the LO files: the template folder (2 304 files) listed once.
void BM_LoFileIndex(benchmark::State &state)
{
    const CheckWorkspace &w = checkWorkspace();
    for (auto _ : state) {
        LoFileIndex index = LoFileIndex::ofFolder(*w.settings.loFolder);
        benchmark::DoNotOptimize(index);
    }
}

// A full check as "Validate" and lmtool check run it, against the index of the LO files: every
// record checked, by a fresh validator each time. Like the read it is measured against, which
// allocates its records afresh, the check takes its tables afresh; repeated, both get memory the
// allocator kept from the round before and fault in no new pages (a few per check), as repeated
// checks in the editor do. The first check of a run of lmtool pays the page faults of its tables
// (about 2 MB), as its read pays those of the records (4 MB).
void BM_CheckAll(benchmark::State &state)
{
    const CheckWorkspace &w = checkWorkspace();
    Result<LoadedLandmarks> loaded = loadLandmarkFile(w.file);
    if (!loaded) {
        state.SkipWithError("read failed");
        return;
    }
    std::size_t errors = 0;
    for (auto _ : state) {
        Validator validator(w.settings);
        validator.checkAll(loaded->set);
        errors = validator.count(FindingLevel::Error);
        benchmark::DoNotOptimize(validator);
    }
    if (errors != 0)
        state.SkipWithError("the LO files should all be present");
}

// The pixels alone: the frame positions of the 65 535 records of the full check's file, block by
// block as the full check asks for them.
void BM_FramePositions(benchmark::State &state)
{
    const CheckWorkspace &w = checkWorkspace();
    Result<LoadedLandmarks> loaded = loadLandmarkFile(w.file);
    if (!loaded) {
        state.SkipWithError("read failed");
        return;
    }
    const FramePositions frame(w.settings.calibration);
    const std::vector<lmRec> &recs = loaded->set.recs;
    constexpr std::size_t kBlock = 128;
    std::int32_t xs[kBlock], ys[kBlock];
    bool ok[kBlock];
    std::size_t placed = 0;
    for (auto _ : state) {
        placed = 0;
        for (std::size_t first = 1; first < recs.size(); first += kBlock) {
            const std::size_t size = std::min(kBlock, recs.size() - first);
            frame.fast(&recs[first], size, xs, ys, ok);
            for (std::size_t i = 0; i < size; ++i)
                placed += ok[i];
            benchmark::DoNotOptimize(xs);
            benchmark::DoNotOptimize(ys);
        }
    }
    // Every active record lies on the map, clear of the halves but for a few.
    if (placed < recs.size() / 2)
        state.SkipWithError("the fast way should place most records");
}

// A full redraw of 2 000 landmarks, as bench_gui_map measures it.
void BM_FullRedraw2000(benchmark::State &state)
{
    MapPictures pictures;
    // The map picture: a 4000 x 3000 bitmap as the game ships it.
    const fs::path picture = workFolder() / "Marne.bmp";
    if (!fs::exists(picture)) {
        QImage img(kW, kH, QImage::Format_RGB32);
        img.fill(qRgb(90, 120, 60));
        img.save(QString::fromStdString(picture.string()), "BMP");
    }
    if (!pictures.load(picture)) {
        state.SkipWithError("map picture did not load");
        return;
    }
    const lmT set = landmarkSet(2000);
    const LandmarkSymbols symbols = makeLandmarkSymbols();
    LandmarkPainter painter(symbols);
    CalibrationTable table;
    table.calibrateMaps(2);
    DrawSettings settings;
    settings.selLM = 7;
    settings.map = &table.map(0);
    settings.viewWidth = kW;
    settings.viewHeight = kH;
    for (auto _ : state) {
        painter.draw(pictures.working(), &pictures.clean(), set, settings, -1);
        benchmark::ClobberMemory();
    }
}

// One record of 2 000 changed (moved, renamed to another's name, given another's id, in turn),
// then re-checked.
void BM_RecheckOne2000(benchmark::State &state)
{
    const CheckWorkspace &w = checkWorkspace();
    lmT set = landmarkSet(2000);
    Validator validator(w.settings);
    validator.checkAll(set);
    std::mt19937 random(99);
    std::uniform_real_distribution<float> lat(48.6f, 49.6f), lon(2.0f, 4.5f);
    int step = 0;
    for (auto _ : state) {
        const int n = 1 + static_cast<int>(random() % 2000);
        lmRec &r = set.recs[static_cast<std::size_t>(n)];
        switch (step++ % 3) {
        case 0:
            r.ncord = lat(random);
            r.ecord = lon(random);
            break;
        case 1:
            r.name = set.recs[static_cast<std::size_t>(1 + random() % 2000)].name;
            break;
        default:
            r.id = static_cast<std::uint16_t>(1 + random() % 2000);
            break;
        }
        validator.recheckRecord(set, n);
        benchmark::DoNotOptimize(validator);
    }
}

BENCHMARK(BM_ReadLandmarks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePositions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoFileIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw2000)
    ->Unit(benchmark::kMicrosecond); // the same unit as the re-check: ratios compare the reported times
BENCHMARK(BM_RecheckOne2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Everything here computes on data in memory or in the page cache: the processor time of the
    // measuring thread, as the window benchmarks take it.
    bench::TimeCollector collector(true);
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto &t = collector.times;
    std::printf("\nratios\n");
    bench::printRatio(t, "full check, 65 535 records / one read", "BM_CheckAll", "BM_ReadLandmarks", 5,
                      "check-65535/read");
    bench::printRatio(t, "frame positions of 65 535 records / one read", "BM_FramePositions",
                      "BM_ReadLandmarks", 0, "frame-positions/read");
    bench::printRatio(t, "LO file index (folder listed) / one read", "BM_LoFileIndex", "BM_ReadLandmarks", 0,
                      "lo-file-index/read");
    bench::printRatio(t, "re-check of one record / redraw of 2 000", "BM_RecheckOne2000", "BM_FullRedraw2000",
                      1, "recheck-one/redraw-2000");
    benchmark::Shutdown();
    return 0;
}
