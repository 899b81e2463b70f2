#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "landmarks/landmark_record.h"
#include "mainwindow/status_bar.h"
#include "platform/prompter.h"

class QAction;
class QMenu;

namespace vandor {

class DocumentSignals;
class TForm1;

// The map and kind of a landmark file named as the game and the editor name them: the digit after
// "lndmrks" or "brigade" (letter case aside) is the map, "brigade" or ".mbf" the brigade kind.
// No map when the name holds no such digit from 0 to 4.
struct FileNameMap {
    std::optional<int> map;
    LandmarkKind kind = LandmarkKind::Landmarks;
};
FileNameMap mapOfFileName(const std::filesystem::path &file);

// The files around the "File" menu: "Open..." (Ctrl+O), "Recent files" (the last eight files
// loaded, opened or saved; missing ones greyed) and "Quit" (Ctrl+Q), and the dialogs of "Save
// as...", "Export..." and "Import...", which propose names after the open set's file. The
// recent files and the folder of the last export or import are kept by the window settings.
class FileMenu : public QObject {
    Q_OBJECT
public:
    static constexpr int kRecentFiles = 8;

    FileMenu(TForm1 &form, DocumentSignals &document, Prompter &prompter, EditorStatusBar &status,
             QMenu *fileMenu);

    // "Open...": a landmark or brigade file from anywhere; the map from its name, else asked.
    void openClick();
    // Opens `file` as "Open..." does once it is chosen.
    void openFile(const std::filesystem::path &file);

    const std::vector<std::filesystem::path> &recentFiles() const { return recent_; }
    void setRecentFiles(std::vector<std::filesystem::path> files);
    // The file joins the top of the recent files (once).
    void addRecentFile(const std::filesystem::path &file);
    QMenu *recentMenu() const { return recentMenu_; }

    const std::optional<std::filesystem::path> &exchangeFolder() const { return exchangeFolder_; }
    void setExchangeFolder(std::optional<std::filesystem::path> folder) { exchangeFolder_ = std::move(folder); }

    FileDialogRequest saveAsRequest() const;
    FileDialogRequest exportRequest() const;
    FileDialogRequest importRequest() const;

signals:
    void recentFilesChanged();

private:
    void fillRecentMenu();
    // The file a save would propose: the open set's, else the chosen map's template.
    std::filesystem::path proposedFile() const;
    QString startFolder() const;

    TForm1 &form_;
    DocumentSignals &document_;
    Prompter &prompter_;
    QMenu *recentMenu_;
    std::vector<std::filesystem::path> recent_;
    std::optional<std::filesystem::path> exchangeFolder_;
};

} // namespace vandor
