/*
 * Builds the shared document and the windows over it, wires them together, and starts crash
 * recovery as a separate step. The order of creation is fixed by the references passed along: the
 * LO view needs the form's pictures, and the detail viewer needs those and the LO view. Each
 * object sits on the heap behind a unique_ptr, so these references stay good when the struct is
 * moved.
 */
#include "mainwindow/editor_windows.h"

#include <QPushButton>

#include "mainwindow/control_tips.h"
#include "platform/updown.h"

namespace vandor {

EditorWindows createEditorWindows(const std::filesystem::path &programFolder, Prompter &prompter)
{
    EditorWindows w;
    w.document = std::make_unique<DocumentSignals>(programFolder);
    w.form = std::make_unique<TForm1>(*w.document, prompter);
    w.loview = std::make_unique<Tloview>(*w.document, w.form->pictures(), prompter);
    w.about = std::make_unique<Tcopyright>();
    w.loeditor = std::make_unique<Tloeditor>(*w.document, w.form->pictures(), *w.loview);
    // Qt ends the program when the last window with this attribute closes, so only the main window
    // keeps it.
    for (QWidget *secondary : {static_cast<QWidget *>(w.loview.get()), static_cast<QWidget *>(w.about.get()),
                               static_cast<QWidget *>(w.loeditor.get())})
        secondary->setAttribute(Qt::WA_QuitOnClose, false);
    // These windows are made after the one that refers to them, so they are handed over by plain
    // pointer; EditorWindows keeps the ownership.
    w.form->setLoView(w.loview.get());
    w.form->setAboutWindow(w.about.get());
    w.loview->setDetailViewer(w.loeditor.get());
    for (QWidget *window : {static_cast<QWidget *>(w.form.get()), static_cast<QWidget *>(w.loview.get()),
                            static_cast<QWidget *>(w.loeditor.get())})
        addControlTips(window);

    // The main window's LO view controls: "View Lo file" opens the view; the square size up-down
    // hands the view its position before each step.
    Tloview *loview = w.loview.get();
    if (auto *showloview = w.form->findChild<QPushButton *>(QStringLiteral("showloview")))
        QObject::connect(showloview, &QPushButton::clicked, loview, &Tloview::viewlo);
    // The lambda captures the view's pointer and not w, which is local to this function. With the
    // view as context object, the connection ends when the view is destroyed.
    if (auto *recszupdn = w.form->findChild<UpDown *>(QStringLiteral("recszupdn")))
        QObject::connect(recszupdn, &UpDown::changing, loview,
                         [loview](int position, int, bool *) { loview->chgrecsz(position); });
    return w;
}

void startCrashRecovery(EditorWindows &windows, const std::filesystem::path &folder, Prompter &prompter,
                        int delayMs)
{
    // On a second call the new recovery is built before the old one is destroyed.
    windows.recovery =
        std::make_unique<CrashRecovery>(*windows.document, *windows.form, prompter, folder, delayMs);
}

} // namespace vandor
