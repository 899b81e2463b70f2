#pragma once

#include <filesystem>
#include <optional>

#include <QStatusBar>

class QLabel;

namespace vandor {

class DocumentSignals;
class MapImageWidget;

// The line under the main window's controls: the file the open set was read from (or last saved
// to), the outcome of the last file action in words, and the pointer's latitude and longitude
// while it moves over the map. Paths inside the program's folder are shown relative to it.
class EditorStatusBar : public QStatusBar {
    Q_OBJECT
public:
    EditorStatusBar(DocumentSignals &document, QWidget *parent = nullptr);

    // Follows the pointer over `map` (the main window's map view).
    void watchMap(MapImageWidget *map);

    // A file action that succeeded, told in words ("Saved 111 landmarks to
    // LMdefault/lndmrks0.mlf") and announced by fileAction.
    enum class FileAction { Loaded, Opened, Saved, Exported, Imported };
    void reportFileAction(FileAction action, int count, const std::filesystem::path &file);
    // Any other outcome, in words.
    void showOutcome(const QString &text);
    // What a measure on the map shows; empty hides it.
    void showMeasure(const QString &text);
    QString measureText() const;
    QString outcome() const;
    QString fileText() const;
    QString pointerText() const;

    // A path as the status bar and its messages show it.
    QString displayPath(const std::filesystem::path &file) const;
    // "111 landmarks" or "1 brigade", after the chosen kind.
    QString recordCount(int count) const;

    // The open set's file as the document names it (none: "No file").
    void showFile(const std::optional<std::filesystem::path> &file);

signals:
    void fileAction(vandor::EditorStatusBar::FileAction action, const std::filesystem::path &file);

private:
    void showPointer(int x, int y);

    DocumentSignals &document_;
    QLabel *file_;
    QLabel *outcome_;
    QLabel *pointer_;
    QLabel *measure_;
    MapImageWidget *map_ = nullptr;
    std::optional<std::filesystem::path> shownFile_;
    bool shownFileSet_ = false;
};

} // namespace vandor
