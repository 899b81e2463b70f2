#pragma once

class QWidget;

namespace vandor {

// Gives every control of a window (the main window, the LO view, the map detail viewer) a
// one-line tooltip saying what it does, with its shortcut where it has one. A control that
// already shows a tooltip of its own keeps it; the map of the main window keeps its own tooltip
// (the landmark under the last click), which the selection writes, and the navigation list's
// lines keep theirs.
void addControlTips(QWidget *window);

} // namespace vandor
