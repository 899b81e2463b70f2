// Undo and redo through the main window (the Edit menu's items: the document's step, the panel,
// the list and the whole map drawn again) against one full redraw of the same landmarks measured
// in the same run: a bulk elevation step over 65 535 records, and the de-activation of one record
// of 2 000. Prints the ratios at the end.

#include <filesystem>
#include <fstream>
#include <random>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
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

// A 4000 x 3000 Marne picture, 24-bit BMP.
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

void writeSet(const fs::path &folder, const lmT &set)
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

void BM_FullRedraw(benchmark::State &state)
{
    MapPictures pictures;
    if (!pictures.load(mapFile()))
        state.SkipWithError("map picture did not load");
    const lmT set = landmarkSet(static_cast<int>(state.range(0)));
    const LandmarkSymbols symbols = makeLandmarkSymbols();
    CalibrationTable table;
    table.calibrateMaps(2);
    DrawSettings settings;
    settings.selLM = 7;
    settings.map = &table.map(0);
    settings.viewWidth = kW;
    settings.viewHeight = kH;
    LandmarkPainter painter(symbols);
    for (auto _ : state) {
        painter.draw(pictures.working(), &pictures.clean(), set, settings, -1);
        benchmark::ClobberMemory();
    }
}

// The window with `count` landmarks loaded and one step made: the bulk elevation step, or the
// de-activation of record 7. Each iteration is one undo and one redo.
void BM_WindowUndoRedo(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const bool bulk = state.range(1) != 0;
    const fs::path folder = workFolder();
    mapFile();
    writeSet(folder, landmarkSet(count));
    fs::current_path(folder);
    ScriptedPrompter prompter;
    EditorWindows windows = createEditorWindows(folder, prompter);
    TForm1 &form = *windows.form;
    form.findChild<QPushButton *>(QStringLiteral("loadpic"))->click();
    if (bulk) {
        form.findChild<QLineEdit *>(QStringLiteral("upordown"))->setText(QStringLiteral("5000"));
        form.findChild<QPushButton *>(QStringLiteral("Lkey"))->click();
    } else {
        form.findChild<QListWidget *>(QStringLiteral("lmpicklist"))->setCurrentRow(6);
        form.findChild<QPushButton *>(QStringLiteral("remLM"))->click();
    }
    const EditHistory &history = windows.document->document().history();
    if (history.size() != 1 || history.step(0).records.size() != (bulk ? std::size_t(count) : 1u)) {
        state.SkipWithError("the step was not recorded");
        return;
    }
    auto *menu = form.findChild<QMenu *>(QStringLiteral("EditMenu"));
    QAction *undo = menu->findChild<QAction *>(QStringLiteral("Undo1"));
    QAction *redo = menu->findChild<QAction *>(QStringLiteral("Redo1"));
    for (auto _ : state) {
        undo->trigger();
        redo->trigger();
    }
    if (history.index() != 1 || !prompter.shown().empty())
        state.SkipWithError("undo and redo did not go through");
    windows.document->document().workingState().modified = false; // no question on closing
}

BENCHMARK(BM_FullRedraw)->Arg(2000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowUndoRedo)->Args({65535, 1})->Args({2000, 0})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // One iteration is an undo and a redo: half of it against one redraw.
    std::map<std::string, double> t = collector.times;
    for (const char *name : {"BM_WindowUndoRedo/65535/1", "BM_WindowUndoRedo/2000/0"})
        if (t.count(name))
            t[name] /= 2;
    std::printf("\nratios\n");
    bench::printRatio(t, "undo or redo of a bulk step, 65 535 / full redraw", "BM_WindowUndoRedo/65535/1",
                      "BM_FullRedraw/65535", 2, "undo-bulk-65535/redraw-65535");
    bench::printRatio(t, "undo or redo of one record / full redraw, 2 000", "BM_WindowUndoRedo/2000/0",
                      "BM_FullRedraw/2000", 1, "undo-one/redraw-2000");
    benchmark::Shutdown();
    return 0;
}
