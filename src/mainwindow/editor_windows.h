#pragma once

#include <filesystem>
#include <memory>

#include "detailview/detail_view.h"
#include "loview/lo_view.h"
#include "mainwindow/about_window.h"
#include "mainwindow/main_window.h"

namespace vandor {

class Prompter;

// The four windows of the editor. Only the main window is ever shown by the start-up; the others
// are shown on demand and only hidden when closed.
struct EditorWindows {
    std::unique_ptr<TForm1> form;
    std::unique_ptr<Tloview> loview;
    std::unique_ptr<Tcopyright> about;
    std::unique_ptr<Tloeditor> loeditor;
};

// Creates the windows in their start-up order (the main window with its start-up, the LO view, the
// About window, the map detail viewer), all hidden, and ties them together. Closing the main
// window ends the program; the secondary windows do not keep it running.
EditorWindows createEditorWindows(const std::filesystem::path &programFolder, Prompter &prompter);

} // namespace vandor
