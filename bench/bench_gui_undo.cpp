// Undo and redo through the main window (the Edit menu's items: the document's step, the panel,
// the list and the map brought up to the restored state, repainting the rows where a symbol
// changed) against one full redraw of the same landmarks measured in the same run: a bulk
// elevation step over 65 535 records, and the de-activation of one record of 2 000. Prints the
// ratios at the end.

#include <filesystem>
#include <map>
#include <string>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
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
    settings.viewWidth = kMapWidth;
    settings.viewHeight = kMapHeight;
    LandmarkPainter painter(symbols);
    // One untimed draw makes the working bitmap and the positions, as the map load does.
    painter.draw(pictures.working(), &pictures.clean(), set, settings, -1);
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
    writeTemplate(folder, landmarkSet(count));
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
    return runWindowBenchmarks(argc, argv, [](const std::map<std::string, double> &times) {
        // One iteration is an undo and a redo: half of it against one redraw.
        std::map<std::string, double> t = times;
        for (const char *name : {"BM_WindowUndoRedo/65535/1", "BM_WindowUndoRedo/2000/0"})
            if (t.count(name))
                t[name] /= 2;
        printRatio(t, "undo or redo of a bulk step, 65 535 / full redraw", "BM_WindowUndoRedo/65535/1",
                   "BM_FullRedraw/65535", 2, "undo-bulk-65535/redraw-65535");
        printRatio(t, "undo or redo of one record / full redraw, 2 000", "BM_WindowUndoRedo/2000/0",
                   "BM_FullRedraw/2000", 1, "undo-one/redraw-2000");
    });
}
