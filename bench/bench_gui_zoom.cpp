// Painting the map view at every zoom: a 1000 x 800 viewport onto a 4000 x 3000 map at 1x, at 8x
// (a 32000 x 24000 view) and at 1/8x (500 x 375) must cost about the same, because only the
// visible part is ever rendered. Prints the ratios against 1x at the end.
//
// BM_EditorAt8x runs the whole editor once (a 4000 x 3000 map loaded, zoomed in three times to
// 8x and painted); run it alone under /usr/bin/time -v to see the editor's peak memory:
//   /usr/bin/time -v bench_gui_zoom --benchmark_filter=BM_EditorAt8x

#include <benchmark/benchmark.h>

#include "ratio_report.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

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

QImage mapBitmap(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb((x * 7) & 255, (y * 5) & 255, (x + y) & 255);
    }
    return img;
}

// The view at zoomLevel / 1024 of a 4000 x 3000 view, scrolled to its middle, painted into a
// picture of the viewport's size.
void BM_PaintViewport(benchmark::State &state)
{
    static const QImage bitmap = mapBitmap(4000, 3000);
    const int zoom = static_cast<int>(state.range(0));
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *view = new vandor::MapImageWidget;
    view->setBitmap(&bitmap);
    view->resize(static_cast<int>(4000LL * zoom / 1024), static_cast<int>(3000LL * zoom / 1024));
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
    mapBitmap(4000, 3000).save(QString::fromStdString((folder / "Marne.bmp").string()), "BMP");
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

BENCHMARK(BM_PaintViewport)->Arg(1024)->Arg(8192)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorAt8x)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    vandor::bench::TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto &t = collector.times;
    auto ratio = [&](const char *what, const std::string &x, const std::string &y, double goal,
                     const char *name) { vandor::bench::printRatio(t, what, x, y, goal, name); };
    std::printf("\nratios\n");
    ratio("1000 x 800 viewport at 8x / at 1x", "BM_PaintViewport/8192", "BM_PaintViewport/1024", 10,
          "viewport-8x/1x");
    ratio("1000 x 800 viewport at 1/8x / at 1x", "BM_PaintViewport/128", "BM_PaintViewport/1024", 10,
          "viewport-1/8x/1x");
    benchmark::Shutdown();
    return 0;
}
