// Costs of the checks against what the user waits for anyway, taken in the same run: a full check
// of 65 535 records (every check, the LO files present) against one full redraw of the same set,
// and the re-check after a one-record change in a set of 2 000 against a full redraw of those
// 2 000 landmarks. The index of the LO files belongs to the template folder (the editor and lmtool
// build it once and check against it as often as they like): its build, one listing of the
// folder, is measured on its own. Prints the ratios at the end.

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
// record checked, by a fresh validator each time, which takes its indexes afresh.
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

// A full redraw of the first `count` landmarks of the set, as bench_gui_map measures it: with the
// working bitmap and the positions of an untimed first draw, as a redraw on a selection finds them.
void BM_FullRedraw(benchmark::State &state)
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
    const lmT set = landmarkSet(static_cast<int>(state.range(0)));
    const LandmarkSymbols symbols = makeLandmarkSymbols();
    LandmarkPainter painter(symbols);
    CalibrationTable table;
    table.calibrateMaps(2);
    DrawSettings settings;
    settings.selLM = 7;
    settings.map = &table.map(0);
    settings.viewWidth = kW;
    settings.viewHeight = kH;
    painter.draw(pictures.working(), &pictures.clean(), set, settings, -1);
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

BENCHMARK(BM_CheckAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoFileIndex)->Unit(benchmark::kMillisecond);
// Each in the unit of what it is compared with: ratios compare the reported times.
BENCHMARK(BM_FullRedraw)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRedraw)->Arg(65535)->Unit(benchmark::kMillisecond);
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
    bench::printRatio(t, "full check, 65 535 records / redraw of 65 535", "BM_CheckAll",
                      "BM_FullRedraw/65535", 2, "check-65535/redraw-65535");
    bench::printRatio(t, "re-check of one record / redraw of 2 000", "BM_RecheckOne2000",
                      "BM_FullRedraw/2000", 1, "recheck-one/redraw-2000");
    benchmark::Shutdown();
    return 0;
}
