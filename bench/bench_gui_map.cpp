// Costs of the map redraw and the map load against the floors they are measured by, taken in the
// same run: a memcpy of the bitmap for the redraw, one QImage::load of the same file for the load.
// Prints the ratios at the end.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "ratio_report.h"

#include "mainwindow/editor_windows.h"
#include "mainwindow/map_drawing.h"
#include "platform/map_pictures.h"
#include "support/scripted_prompter.h"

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

// A 4000 x 3000 picture of the kind the game ships: 24-bit BMP.
fs::path mapFile()
{
    static const fs::path file = [] {
        QImage img(kW, kH, QImage::Format_RGB32);
        for (int y = 0; y < kH; ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < kW; ++x)
                line[x] = qRgb((x * 3 + y) & 0xFF, (y * 5) & 0xFF, (x ^ y) & 0xFF);
        }
        const fs::path path = workFolder() / "Marne.bmp";
        img.save(QString::fromStdString(path.string()), "BMP");
        return path;
    }();
    return file;
}

// Landmarks spread over Marne, a few de-activated, every type and side.
lmT landmarkSet(int count)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> lat(48.45f, 49.85f), lon(1.80f, 4.70f);
    lmT set;
    set.recs.resize(static_cast<std::size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) {
        lmRec &r = set.recs[static_cast<std::size_t>(i)];
        r.ncord = lat(random);
        r.ecord = lon(random);
        r.lotype = static_cast<std::uint8_t>(i % 9);
        r.side = static_cast<std::uint8_t>(i % 2);
        if (i % 50 == 0) {
            r.ncord = -r.ncord;
            r.ecord = -r.ecord;
        }
    }
    set.setCount(static_cast<std::uint16_t>(count));
    set.setRecsize(63);
    return set;
}

void BM_MemcpyBitmap(benchmark::State &state)
{
    std::vector<std::uint8_t> from(std::size_t(kW) * kH * 4, 1), to(from.size(), 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

// The map picture, `count` landmarks and the settings of a full redraw of Marne.
struct RedrawScene {
    MapPictures pictures;
    lmT set;
    LandmarkSymbols symbols = makeLandmarkSymbols();
    CalibrationTable table;
    DrawSettings settings;

    RedrawScene(benchmark::State &state, int count) : set(landmarkSet(count))
    {
        if (!pictures.load(mapFile()))
            state.SkipWithError("map picture did not load");
        table.calibrateMaps(2);
        settings.selLM = 7;
        settings.map = &table.map(0);
        settings.viewWidth = kW;
        settings.viewHeight = kH;
    }
    void draw(LandmarkPainter &painter) { painter.draw(pictures.working(), &pictures.clean(), set, settings, -1); }
};

void BM_FullRedraw(benchmark::State &state)
{
    RedrawScene scene(state, static_cast<int>(state.range(0)));
    LandmarkPainter painter(scene.symbols);
    for (auto _ : state) {
        scene.draw(painter);
        benchmark::ClobberMemory();
    }
}

// The first redraw after a load or a map change: every position computed afresh.
void BM_FullRedrawCold(benchmark::State &state)
{
    RedrawScene scene(state, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        LandmarkPainter painter(scene.symbols);
        scene.draw(painter);
        benchmark::ClobberMemory();
    }
}

void BM_QImageLoad(benchmark::State &state)
{
    const QString name = QString::fromStdString(mapFile().string());
    for (auto _ : state) {
        QImage img;
        img.load(name);
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_PictureLoad(benchmark::State &state)
{
    MapPictures pictures;
    const LandmarkSymbols symbols = makeLandmarkSymbols();
    LandmarkPainter painter(symbols);
    for (auto _ : state) {
        pictures.load(mapFile());
        painter.draw(pictures.working(), &pictures.clean(), lmT{}, DrawSettings{}, -1);
        benchmark::ClobberMemory();
    }
}

// "Load this map" through the window: landmark file, list, pictures, LO list, full redraw.
void BM_WindowMapLoad(benchmark::State &state)
{
    const fs::path folder = workFolder();
    mapFile();
    lmT set = landmarkSet(static_cast<int>(state.range(0)));
    {
        fs::create_directories(folder / "LMdefault");
        std::vector<std::uint8_t> bytes(set.header.begin(), set.header.end());
        for (std::size_t i = 1; i < set.recs.size(); ++i) {
            std::uint8_t rec[lmRec::kSize];
            set.recs[i].encode(rec);
            bytes.insert(bytes.end(), rec, rec + lmRec::kSize);
        }
        std::ofstream(folder / "LMdefault" / "lndmrks0.mlf", std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::current_path(folder);
    ScriptedPrompter prompter;
    EditorWindows windows = createEditorWindows(folder, prompter);
    auto *load = windows.form->findChild<QPushButton *>(QStringLiteral("loadpic"));
    for (auto _ : state)
        load->click();
    if (windows.form->state().lmSet.recordCount() != set.recordCount() || !prompter.shown().empty())
        state.SkipWithError("the map load failed");
}

BENCHMARK(BM_MemcpyBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw)->Arg(2000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawCold)->Arg(2000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QImageLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowMapLoad)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto &t = collector.times;
    auto ratio = [&](const char *what, const std::string &x, const std::string &y, double goal,
                     const char *name) { bench::printRatio(t, what, x, y, goal, name); };
    std::printf("\nratios\n");
    ratio("full redraw, 2 000 landmarks / memcpy", "BM_FullRedraw/2000", "BM_MemcpyBitmap", 2,
          "redraw-2000/memcpy");
    ratio("full redraw, 65 535 landmarks / memcpy", "BM_FullRedraw/65535", "BM_MemcpyBitmap", 8,
          "redraw-65535/memcpy");
    ratio("first redraw after a load, 2 000 / memcpy", "BM_FullRedrawCold/2000", "BM_MemcpyBitmap", 0,
          "first-redraw-2000/memcpy");
    ratio("first redraw after a load, 65 535 / memcpy", "BM_FullRedrawCold/65535", "BM_MemcpyBitmap", 0,
          "first-redraw-65535/memcpy");
    ratio("picture load (both pictures) / QImage::load", "BM_PictureLoad", "BM_QImageLoad", 1.5,
          "picture-load/qimage-load");
    ratio("window map load, 2 000 landmarks / QImage::load", "BM_WindowMapLoad/2000", "BM_QImageLoad", 1.5,
          "window-map-load/qimage-load");
    benchmark::Shutdown();
    return 0;
}
