/*
 * Works out map and kind from a file's name, keeps the recent files and fills in the requests for
 * the open, save, export and import dialogs. A file picked in the dialog or in the recent menu
 * goes through openFile to the main window. openFile does not touch the recent list itself: that
 * changes when the status bar reports a file action, which either adds the file or remembers its
 * folder for the next export or import.
 */
#include "mainwindow/file_menu.h"

#include <algorithm>
#include <cctype>

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "common/template_folder.h"
#include "common/text.h"
#include "landmarks/template_folders.h"
#include "mainwindow/main_window.h"
#include "platform/controls.h"
#include "platform/document_signals.h"

namespace vandor {

namespace {

// Pairs of caption and pattern. saveAsRequest picks an entry by its position, counted from 0 (1 is
// *.mbf, 2 is *.dat), so the order here and the numbers there must change together.
const QString kSaveFilter = QStringLiteral(
    "Landmark templates|*.mlf|Brigade templates|*.mbf|Game landmark files|*.dat");
const QString kOpenFilter = QStringLiteral(
    "Landmark files|*.mlf *.mbf *.dat|Landmark templates|*.mlf|Brigade templates|*.mbf|Game landmark "
    "files|*.dat|All files|*");

// The menu owns the action as its parent, but the action shows up only once the caller adds or
// inserts it.
QAction *item(QMenu *menu, const char *name, const char *caption, const QKeySequence &shortcut = {})
{
    auto *action = new QAction(QString::fromLatin1(caption), menu);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

} // namespace

// Searches a lower-case copy of the name. "Brigade3.dat" has "brigade" at 0, so the character at 7
// is read and gives map 3 of the brigade kind; "lndmrks7.mlf" gives no map, as 7 is out of range.
FileNameMap mapOfFileName(const std::filesystem::path &file)
{
    FileNameMap found;
    std::string name = file.filename().string();
    // tolower is undefined for negative values, which a plain char can hold for accented letters,
    // hence the unsigned char.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name.ends_with(".mbf"))
        found.kind = LandmarkKind::Brigades;
    // The first prefix found decides, and "lndmrks" is tried first: "brigade1_lndmrks2.mlf" is map
    // 2 of the landmark kind.
    for (const auto &[prefix, kind] : {std::pair{std::string("lndmrks"), LandmarkKind::Landmarks},
                                       std::pair{std::string("brigade"), LandmarkKind::Brigades}}) {
        const std::size_t at = name.find(prefix);
        if (at == std::string::npos)
            continue;
        const std::size_t digit = at + prefix.size();
        // Only the brigade prefix sets the kind, so an .mbf file named "lndmrks" stays a brigade
        // file.
        if (kind == LandmarkKind::Brigades)
            found.kind = kind;
        // The length test covers a name that ends with the prefix. A single digit is read, so
        // "lndmrks12.mlf" gives map 1.
        if (digit < name.size() && name[digit] >= '0' && name[digit] <= '4')
            found.map = name[digit] - '0';
        return found;
    }
    return found;
}

FileMenu::FileMenu(TForm1 &form, DocumentSignals &document, Prompter &prompter, EditorStatusBar &status,
                   QMenu *fileMenu)
    : QObject(&form), form_(form), document_(document), prompter_(prompter)
{
    // "Open..." and "Recent files" head the menu; "Quit" ends it.
    QAction *first = fileMenu->actions().value(0, nullptr);
    // All three entries are inserted before the same action, which leaves them in the order of
    // these calls. In an empty menu first is null and Qt appends them instead.
    QAction *open = item(fileMenu, "Open", "Open...", QKeySequence(Qt::CTRL | Qt::Key_O));
    fileMenu->insertAction(first, open);
    connect(open, &QAction::triggered, this, &FileMenu::openClick);
    recentMenu_ = new QMenu(QStringLiteral("Recent files"), fileMenu);
    recentMenu_->setObjectName(QStringLiteral("RecentFiles"));
    fileMenu->insertMenu(first, recentMenu_);
    fileMenu->insertSeparator(first);
    connect(recentMenu_, &QMenu::aboutToShow, this, &FileMenu::fillRecentMenu);
    // An empty list disables the submenu, and a disabled submenu does not open, so aboutToShow
    // alone could not enable it again. That is why each change of the list refills the menu as
    // well.
    fillRecentMenu();

    fileMenu->addSeparator();
    QAction *quit = item(fileMenu, "Quit", "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q));
    fileMenu->addAction(quit);
    // Closing the window asks about unsaved changes; closing it ends the program.
    connect(quit, &QAction::triggered, &form_, &QWidget::close);

    connect(&status, &EditorStatusBar::fileAction, this,
            [this](EditorStatusBar::FileAction action, const std::filesystem::path &file) {
                using Action = EditorStatusBar::FileAction;
                if (action == Action::Exported || action == Action::Imported)
                    exchangeFolder_ = file.parent_path();
                else
                    addRecentFile(file);
            });
}

void FileMenu::openClick()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Open a landmark or brigade file");
    request.filter = kOpenFilter;
    const std::optional<std::filesystem::path> source = document_.document().sourceFile();
    // Starts beside the open set's file, or in the chosen template's folder when the set has no
    // file.
    request.startFolder =
        nativePath(source ? source->parent_path()
                          : templateFolderPath(document_.document().programFolder(),
                                               document_.document().choice().templateEntry));
    const std::optional<QString> chosen = prompter_.openFileName(request);
    if (chosen)
        openFile(pathFromQString(*chosen));
}

void FileMenu::openFile(const std::filesystem::path &file)
{
    FileNameMap found = mapOfFileName(file);
    if (!found.map) {
        QStringList maps;
        // The position in this list is the map number, so the answer can be used directly.
        for (int i = 0; i < 5; ++i)
            maps << QStringLiteral("lndmrks%1").arg(i);
        const std::optional<int> chosen = prompter_.askChoice(
            QStringLiteral("Which map do the landmarks of %1 belong to?").arg(nativePath(file.filename())),
            maps);
        // A cancelled question, or an answer outside 0 to 4, opens nothing.
        if (!chosen || *chosen < 0 || *chosen > 4)
            return;
        found.map = *chosen;
    }
    form_.openLandmarkFile(file, *found.map, found.kind);
}

// Takes the list as given, without looking for duplicates, and emits no recentFilesChanged, unlike
// addRecentFile.
void FileMenu::setRecentFiles(std::vector<std::filesystem::path> files)
{
    if (files.size() > kRecentFiles)
        files.resize(kRecentFiles);
    recent_ = std::move(files);
    fillRecentMenu();
}

void FileMenu::addRecentFile(const std::filesystem::path &file)
{
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec)
        absolute = file;
    // Paths are compared as written, so they are made absolute and "a/../b.mlf" becomes "b.mlf"
    // first; otherwise one file could be listed twice.
    absolute = absolute.lexically_normal();
    // Removing the old entry before inserting moves a known file to the top instead of repeating
    // it.
    std::erase(recent_, absolute);
    recent_.insert(recent_.begin(), absolute);
    if (recent_.size() > kRecentFiles)
        recent_.resize(kRecentFiles);
    fillRecentMenu();
    emit recentFilesChanged();
}

void FileMenu::fillRecentMenu()
{
    recentMenu_->clear();
    for (const std::filesystem::path &file : recent_) {
        QAction *action = recentMenu_->addAction(nativePath(file));
        std::error_code ec;
        // With an error code the check does not throw; a path that cannot be examined counts as
        // missing. It runs again whenever the menu is about to show.
        const bool there = std::filesystem::is_regular_file(file, ec);
        action->setEnabled(there);
        action->setToolTip(there ? QStringLiteral("Opens this file") : QStringLiteral("The file is no longer there"));
        // The path is captured by value because recent_ may be reordered or cut while the action
        // exists.
        connect(action, &QAction::triggered, this, [this, file] { openFile(file); });
    }
    recentMenu_->setEnabled(!recent_.empty());
}

std::filesystem::path FileMenu::proposedFile() const
{
    if (const std::optional<std::filesystem::path> &source = document_.document().sourceFile())
        return *source;
    const MapChoice &choice = document_.document().choice();
    // A negative map index proposes the file of map 0.
    return landmarkFilePath(document_.document().programFolder(), choice.templateEntry, choice.kind,
                            std::max(0, document_.document().mapIndex()));
}

QString FileMenu::startFolder() const
{
    if (exchangeFolder_)
        return nativePath(*exchangeFolder_);
    std::error_code ec;
    // If the current folder cannot be read, the path is empty and no exception is thrown.
    return nativePath(std::filesystem::current_path(ec));
}

FileDialogRequest FileMenu::saveAsRequest() const
{
    FileDialogRequest request;
    request.title = QStringLiteral("Save as");
    request.filter = kSaveFilter;
    const std::filesystem::path file = proposedFile();
    const std::string extension = file.extension().string();
    // The extension picks the filter, and the set's kind decides only when the extension is none
    // of the three: "x.txt" in a brigade set selects 1. An .mlf file keeps the request's initial
    // filter whatever the kind.
    if (equalsNoCase(extension, ".dat"))
        request.selectedFilter = 2;
    else if (equalsNoCase(extension, ".mbf") ||
             (!equalsNoCase(extension, ".mlf") && document_.document().choice().kind == LandmarkKind::Brigades))
        request.selectedFilter = 1;
    // Depends on selectedFilter, so it must come after the choice above.
    request.defaultExtension = filterExtension(kSaveFilter, request.selectedFilter);
    request.nameFollowsFilter = true;
    request.presetName = nativePath(file);
    request.startFolder = nativePath(file.parent_path());
    return request;
}

FileDialogRequest FileMenu::exportRequest() const
{
    FileDialogRequest request;
    request.title = QStringLiteral("Export landmarks");
    request.filter = QStringLiteral("GeoJSON|*.geojson|CSV|*.csv");
    request.defaultExtension = QStringLiteral("geojson");
    request.nameFollowsFilter = true;
    request.startFolder = startFolder();
    // Only the name is taken from the proposed file, as the folder comes from startFolder():
    // "lndmrks2.mlf" is offered as "lndmrks2.geojson".
    std::filesystem::path name = proposedFile().filename();
    name.replace_extension(".geojson");
    request.presetName = nativePath(name);
    return request;
}

FileDialogRequest FileMenu::importRequest() const
{
    FileDialogRequest request;
    request.title = QStringLiteral("Import landmarks");
    request.filter = QStringLiteral("All supported|*.geojson *.json *.csv|GeoJSON|*.geojson *.json|CSV|*.csv");
    request.startFolder = startFolder();
    return request;
}

} // namespace vandor
