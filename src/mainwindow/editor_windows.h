#pragma once

#include <filesystem>
#include <memory>
#include <utility>

#include "detailview/detail_view.h"
#include "loview/lo_view.h"
#include "mainwindow/about_window.h"
#include "mainwindow/crash_recovery.h"
#include "mainwindow/main_window.h"
#include "platform/document_signals.h"

namespace vandor {

class Prompter;

// The four windows of the editor over the one editing document they share. Only the main window
// is ever shown by the start-up; the others are shown on demand and only hidden when closed.
struct EditorWindows {
    std::unique_ptr<DocumentSignals> document; // first made, last gone: every window holds it
    std::unique_ptr<TForm1> form;
    std::unique_ptr<Tloview> loview;
    std::unique_ptr<Tcopyright> about;
    std::unique_ptr<Tloeditor> loeditor;
    std::unique_ptr<CrashRecovery> recovery; // none until startCrashRecovery

    EditorWindows() = default;
    EditorWindows(EditorWindows &&) = default;
    ~EditorWindows() { reset(); }
    // The windows go before the document they hold, whether destroyed or replaced.
    EditorWindows &operator=(EditorWindows &&other) noexcept
    {
        reset();
        document = std::move(other.document);
        form = std::move(other.form);
        loview = std::move(other.loview);
        about = std::move(other.about);
        loeditor = std::move(other.loeditor);
        recovery = std::move(other.recovery);
        return *this;
    }
    void reset()
    {
        recovery.reset();
        loeditor.reset();
        about.reset();
        loview.reset();
        form.reset();
        document.reset();
    }
};

// Creates the windows in their start-up order (the main window with its start-up, the LO view, the
// About window, the map detail viewer), all hidden, and ties them together. Closing the main
// window ends the program; the secondary windows do not keep it running.
EditorWindows createEditorWindows(const std::filesystem::path &programFolder, Prompter &prompter);

// Keeps unsaved changes of these windows for recovery in `folder` (RecoveryStore::defaultFolder()
// in the program; a test's own folder in the tests), a copy every `delayMs` at most. The offer of
// earlier runs' copies is then windows.recovery->offerStaleCopies(), once the main window shows.
void startCrashRecovery(EditorWindows &windows, const std::filesystem::path &folder, Prompter &prompter,
                        int delayMs = CrashRecovery::kDelayMs);

} // namespace vandor
