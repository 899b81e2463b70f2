// Costs of the map redraw and the map load against the floors they are measured by, taken in the
// same run: a memcpy of the bitmap for the redraw, one QImage::load of the same file for the load.
// Prints the ratios at the end.
//
// A load pays what the user pays. The first load of a session decodes into fresh memory and makes
// the working bitmap afresh, so the first-load benchmarks start every iteration from a fresh
// MapPictures or fresh windows (made and destroyed outside the timed part) and are measured against
// a QImage::load into a fresh image, whose freeing is outside the timed part as well. A later load
// of a map of the same size reuses every buffer; it is measured against QImageReader::read into an
// image it reuses. So each pair pays the same fresh memory, and the ratio does not follow how much
// the machine charges for a page fault at the time (on the shared host that varies from run to run
// more than anything else).

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include "gui_bench_support.h"

#include "mainwindow/editor_windows.h"
#include "mainwindow/map_drawing.h"
#include "platform/map_pictures.h"
#include "support/scripted_prompter.h"

using namespace vandor;
using namespace vandor::bench;
namespace fs = std::filesystem;

namespace {

void BM_MemcpyBitmap(benchmark::State &state)
{
    std::vector<std::uint8_t> from(std::size_t(kMapWidth) * kMapHeight * 4, 1), to(from.size(), 2);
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
        settings.viewWidth = kMapWidth;
        settings.viewHeight = kMapHeight;
    }
    void draw(LandmarkPainter &painter)
    {
        painter.draw(pictures.working(), &pictures.clean(), set, settings, -1);
    }
};

// The redraw on a selection: the positions kept from the last draw, the working bitmap's buffer
// reused (one untimed draw first makes both, as the map load does).
void BM_FullRedraw(benchmark::State &state)
{
    RedrawScene scene(state, static_cast<int>(state.range(0)));
    LandmarkPainter painter(scene.symbols);
    scene.draw(painter);
    for (auto _ : state) {
        scene.draw(painter);
        benchmark::ClobberMemory();
    }
}

// The first redraw after a load or a map change: every position computed afresh.
void BM_FullRedrawCold(benchmark::State &state)
{
    RedrawScene scene(state, static_cast<int>(state.range(0)));
    scene.draw(*std::make_unique<LandmarkPainter>(scene.symbols));
    for (auto _ : state) {
        LandmarkPainter painter(scene.symbols);
        scene.draw(painter);
        benchmark::ClobberMemory();
    }
}

// One QImage::load into a fresh image, as a program that loads a picture once pays it.
void BM_QImageLoad(benchmark::State &state)
{
    const QString name = QString::fromStdString(mapFile().string());
    for (auto _ : state) {
        QImage img;
        img.load(name);
        benchmark::DoNotOptimize(img.constBits());
        state.PauseTiming();
        img = QImage();
        state.ResumeTiming();
    }
}

// The same file read again into the image of the last read, whose buffer the reader reuses.
void BM_QImageReload(benchmark::State &state)
{
    const QString name = QString::fromStdString(mapFile().string());
    QImage img;
    QImageReader(name).read(&img);
    for (auto _ : state) {
        QImageReader reader(name);
        reader.read(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

// Both pictures of the map and the working bitmap restored from the clean one: with fresh
// pictures (the first load, range 0) or with the pictures of the last load (range 1).
void BM_PictureLoad(benchmark::State &state)
{
    const bool again = state.range(0) != 0;
    const LandmarkSymbols symbols = makeLandmarkSymbols();
    std::optional<MapPictures> pictures;
    std::optional<LandmarkPainter> painter;
    auto load = [&] {
        pictures->load(mapFile());
        painter->draw(pictures->working(), &pictures->clean(), lmT{}, DrawSettings{}, -1);
        benchmark::ClobberMemory();
    };
    pictures.emplace();
    painter.emplace(symbols);
    if (again)
        load();
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            pictures.reset();
            painter.reset();
            pictures.emplace();
            painter.emplace(symbols);
            state.ResumeTiming();
        }
        load();
    }
    if (pictures->clean().width() != kMapWidth)
        state.SkipWithError("the map picture did not load");
}

// "Load this map" through the main window (landmark file, list, pictures, LO list, full redraw)
// with `count` landmarks: in fresh windows (the first load of a session, range 0) or again in the
// same windows (range 1). The window is not shown, so no paint follows; the editor paints the
// visible part of the view after the click, a 1000 x 800 part (see bench_gui_zoom).
void BM_WindowMapLoad(benchmark::State &state)
{
    const fs::path folder = workFolder();
    const int count = static_cast<int>(state.range(0));
    const bool again = state.range(1) != 0;
    mapFile();
    lmT set = landmarkSet(count);
    writeTemplate(folder, set);
    fs::current_path(folder);
    ScriptedPrompter prompter;
    std::optional<EditorWindows> windows;
    auto open = [&] {
        windows.reset();
        windows.emplace(createEditorWindows(folder, prompter));
        return windows->form->findChild<QPushButton *>(QStringLiteral("loadpic"));
    };
    QPushButton *load = open();
    if (again)
        load->click();
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            load = open();
            state.ResumeTiming();
        }
        load->click();
    }
    if (windows->form->state().lmSet.recordCount() != set.recordCount() || !prompter.shown().empty())
        state.SkipWithError("the map load failed");
}

BENCHMARK(BM_MemcpyBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw)->Arg(2000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawCold)->Arg(2000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QImageLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QImageReload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowMapLoad)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [](const std::map<std::string, double> &t) {
        auto ratio = [&](const char *what, const std::string &x, const std::string &y, double goal,
                         const char *name) { printRatio(t, what, x, y, goal, name); };
        ratio("full redraw, 2 000 landmarks / memcpy", "BM_FullRedraw/2000", "BM_MemcpyBitmap", 1.5,
              "redraw-2000/memcpy");
        ratio("full redraw, 65 535 landmarks / memcpy", "BM_FullRedraw/65535", "BM_MemcpyBitmap", 6,
              "redraw-65535/memcpy");
        ratio("first redraw after a load, 2 000 / memcpy", "BM_FullRedrawCold/2000", "BM_MemcpyBitmap", 0,
              "first-redraw-2000/memcpy");
        ratio("first redraw after a load, 65 535 / memcpy", "BM_FullRedrawCold/65535", "BM_MemcpyBitmap", 0,
              "first-redraw-65535/memcpy");
        ratio("first picture load (both pictures) / QImage::load", "BM_PictureLoad/0", "BM_QImageLoad", 1.3,
              "picture-load/qimage-load");
        ratio("picture load again / QImage read again", "BM_PictureLoad/1", "BM_QImageReload", 1.3,
              "picture-load-again/qimage-reload");
        ratio("first window map load, 2 000 landmarks / QImage::load", "BM_WindowMapLoad/2000/0",
              "BM_QImageLoad", 1.3, "window-map-load/qimage-load");
        ratio("window map load again, 2 000 / QImage read again", "BM_WindowMapLoad/2000/1",
              "BM_QImageReload", 1.3, "window-map-load-again/qimage-reload");
    });
}
