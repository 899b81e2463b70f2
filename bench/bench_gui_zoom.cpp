// Painting the map view at every zoom: a 1000 x 800 viewport onto a 4000 x 3000 map at 1x, at 8x
// (a 32000 x 24000 view) and at 1/8x (500 x 375), with and without the markers of 65 535
// landmarks below 1x, must each fit in a frame (16 ms), because only the visible part is ever
// rendered. Prints the slowest at the end.
//
// BM_EditorAt8x runs the whole editor once (a 4000 x 3000 map loaded, zoomed in three times to
// 8x and painted); run it alone under /usr/bin/time -v to see the editor's peak memory:
//   /usr/bin/time -v bench_gui_zoom --benchmark_filter=BM_EditorAt8x

#include <benchmark/benchmark.h>

#include "gui_bench_support.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "mainwindow/editor_windows.h"
#include "platform/map_image_widget.h"
#include "support/scripted_prompter.h"

namespace {

// One marker for each of 65 535 landmarks spread over the 4000 x 3000 map (every 16th bright, every
// 64th crossed), as the drawing leaves them.
const std::vector<vandor::MapMarker> &landmarkMarkers()
{
    static const std::vector<vandor::MapMarker> markers = [] {
        std::vector<vandor::MapMarker> m;
        std::uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
        for (int i = 0; i < 65535; ++i) {
            const auto style = i % 64 == 0   ? vandor::MarkerStyle::Struck
                               : i % 16 == 0 ? vandor::MarkerStyle::Bright
                                             : vandor::MarkerStyle::Plain;
            m.push_back({static_cast<std::int32_t>(next() >> 8) % 4000,
                         static_cast<std::int32_t>(next() >> 8) % 3000, 0xFF606060u, style});
        }
        return m;
    }();
    return markers;
}

// The view at zoomLevel / 1024 of a 4000 x 3000 view, scrolled to its middle, painted into a
// picture of the viewport's size. With a second argument of 1 the view also holds the markers of
// 65 535 landmarks, which it paints below zoom 1.00 as the editor does.
void BM_PaintViewport(benchmark::State &state)
{
    static const QImage bitmap = vandor::bench::patternBitmap(4000, 3000);
    const int zoom = static_cast<int>(state.range(0));
    const bool landmarks = state.range(1) != 0;
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *view = new vandor::MapImageWidget;
    view->setBitmap(&bitmap);
    view->resize(static_cast<int>(4000LL * zoom / 1024), static_cast<int>(3000LL * zoom / 1024));
    if (landmarks && zoom < 1024)
        view->setMarkers(&landmarkMarkers());
    area.setWidget(view);
    area.resize(1000, 800);
    area.show();
    QApplication::processEvents();
    area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum() / 2);
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
    QImage target(area.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        area.viewport()->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["viewW"] = view->width();
}

// The editor with a 4000 x 3000 map loaded, zoomed to 8x and painted: for the peak memory.
void BM_EditorAt8x(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::filesystem::path folder(dir.path().toStdString());
    std::filesystem::current_path(folder);
    vandor::bench::patternBitmap(4000, 3000).save(QString::fromStdString((folder / "Marne.bmp").string()), "BMP");
    std::filesystem::create_directories(folder / "LMdefault");
    for (auto _ : state) {
        vandor::ScriptedPrompter prompter;
        vandor::EditorWindows windows = vandor::createEditorWindows(folder, prompter);
        windows.form->show();
        QApplication::processEvents();
        windows.form->findChild<QPushButton *>(QStringLiteral("loadpic"))->click();
        auto *zoomIn = windows.form->findChild<QMenu *>(QStringLiteral("zinzout"))
                           ->findChild<QAction *>(QStringLiteral("ZoomIn1"));
        for (int i = 0; i < 3; ++i)
            zoomIn->trigger();
        auto *box = windows.form->findChild<QScrollArea *>(QStringLiteral("ScrollBox1"));
        box->horizontalScrollBar()->setValue(16000);
        box->verticalScrollBar()->setValue(12000);
        QApplication::processEvents();
        const QImage shown = box->viewport()->grab().toImage();
        benchmark::DoNotOptimize(shown.constBits());
        state.counters["viewW"] = windows.form->state().viewWidth;
    }
}

BENCHMARK(BM_PaintViewport)
    ->Args({1024, 0})
    ->Args({8192, 0})
    ->Args({128, 0})
    ->Args({1024, 1})
    ->Args({512, 1})
    ->Args({128, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorAt8x)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return vandor::bench::runWindowBenchmarks(argc, argv, [](const std::map<std::string, double> &t) {
        // The slowest paint of the viewport at any zoom, with and without the markers, in
        // milliseconds against the frame's 16 ms: a paint of a fraction of a millisecond at 1x is
        // too small a floor to measure ratios against.
        double slowest = -1;
        for (const char *name : {"BM_PaintViewport/1024/0", "BM_PaintViewport/8192/0", "BM_PaintViewport/128/0",
                                 "BM_PaintViewport/1024/1", "BM_PaintViewport/512/1", "BM_PaintViewport/128/1"}) {
            if (!t.count(name)) {
                slowest = -1;
                break;
            }
            slowest = std::max(slowest, t.at(name));
        }
        if (slowest >= 0) {
            std::printf("%-48s %6.2f ms (goal at most 16 ms)\n", "slowest viewport paint, any zoom", slowest);
            std::printf("GOAL viewport-paint-ms %.2f 16\n", slowest);
        } else {
            std::printf("GOAL viewport-paint-ms - 16\n");
        }
    });
}
