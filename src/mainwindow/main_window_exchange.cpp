// The "File" menu's Export... and Import...: the landmark set to and from GeoJSON (GIS tools) and
// CSV (spreadsheets), the format chosen by the file's extension (an import whose extension names
// neither, by its content). An import replaces the set as a
// map load does and leaves it as unsaved changes; a CSV brings no header, so the current one stays.

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "common/file_io.h"
#include "common/text.h"
#include "editor/map_load.h"
#include "editor/start_lists.h"
#include "exchange/landmark_exchange.h"
#include "landmarks/landmark_file.h"
#include "mainwindow/file_menu.h"
#include "mainwindow/main_window.h"
#include "mainwindow/status_bar.h"
#include "platform/codepage.h"
#include "platform/controls.h"
#include "platform/prompter.h"

namespace vandor {

namespace {

enum class ExchangeFormat { GeoJson, Csv };

std::optional<ExchangeFormat> formatOfFile(const std::filesystem::path &file)
{
    const std::string extension = file.extension().string();
    if (equalsNoCase(extension, ".geojson") || equalsNoCase(extension, ".json"))
        return ExchangeFormat::GeoJson;
    if (equalsNoCase(extension, ".csv"))
        return ExchangeFormat::Csv;
    return std::nullopt;
}

// A file whose extension names neither format: GeoJSON when its first character that is not
// blank opens a JSON object or array, CSV otherwise.
ExchangeFormat formatOfText(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first != std::string_view::npos && (text[first] == '{' || text[first] == '['))
        return ExchangeFormat::GeoJson;
    return ExchangeFormat::Csv;
}

const QString kWhichFormat = QStringLiteral("Choose a file name ending in .geojson or .csv.");

} // namespace

void TForm1::buildExchangeMenu(QMenuBar *bar)
{
    QMenu *file = bar->findChild<QMenu *>(QStringLiteral("FileMenu"));
    if (!file) {
        file = bar->addMenu(QStringLiteral("File"));
        file->setObjectName(QStringLiteral("FileMenu"));
    }
    QAction *saveAs = file->addAction(QStringLiteral("Save as..."));
    saveAs->setObjectName(QStringLiteral("SaveAs"));
    connect(saveAs, &QAction::triggered, this, &TForm1::saveAsClick);
    QAction *exportItem = file->addAction(QStringLiteral("Export..."));
    exportItem->setObjectName(QStringLiteral("ExportLandmarks"));
    connect(exportItem, &QAction::triggered, this, &TForm1::exportLandmarks);
    QAction *importItem = file->addAction(QStringLiteral("Import..."));
    importItem->setObjectName(QStringLiteral("ImportLandmarks"));
    connect(importItem, &QAction::triggered, this, &TForm1::importLandmarks);
}

void TForm1::exportLandmarks()
{
    const std::optional<QString> chosen = prompter_.saveFileName(fileMenu_->exportRequest());
    if (!chosen)
        return;
    const std::filesystem::path file = pathFromQString(*chosen);
    const std::optional<ExchangeFormat> format = formatOfFile(file);
    if (!format) {
        prompter_.message(kWhichFormat);
        return;
    }
    const LandmarkKind kind = isLandmarkKind() ? LandmarkKind::Landmarks : LandmarkKind::Brigades;
    const ExchangeSet set = exchangeSetOfSet(state_.lmSet);
    const std::string text =
        *format == ExchangeFormat::GeoJson ? exportGeoJson(set, kind) : exportCsv(set, kind);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
    if (Result<void> written = writeFileAtomically(file, std::span(bytes, text.size())); !written)
        prompter_.message(QString::fromStdString(written.error().message()));
    else
        status_->reportFileAction(EditorStatusBar::FileAction::Exported, state_.lmSet.count(), file);
}

void TForm1::importLandmarks()
{
    const std::optional<QString> chosen = prompter_.openFileName(fileMenu_->importRequest());
    if (!chosen)
        return;
    const std::filesystem::path file = pathFromQString(*chosen);
    // The file is read and checked whole before anything is asked or replaced.
    const Result<Bytes> bytes = readWholeFile(file);
    if (!bytes) {
        prompter_.message(QString::fromStdString(bytes.error().message()));
        return;
    }
    const std::string_view text(reinterpret_cast<const char *>(bytes->data()), bytes->size());
    const ExchangeFormat format = formatOfFile(file).value_or(formatOfText(text));
    const std::string name = file.filename().string();
    Result<ImportedSet> imported =
        format == ExchangeFormat::GeoJson ? importGeoJson(text, name) : importCsv(text, name);
    if (!imported) {
        prompter_.message(QString::fromStdString(imported.error().message()));
        return;
    }
    if (!offerToSaveChanges())
        return;
    const LandmarkHeader header = imported->header.value_or(state_.lmSet.header);
    // The set no longer matches any file: it is the chosen template's, not saved yet.
    document_.importSet(landmarkSetOf(header, imported->records), comboItemIndex(gs));
    showLoadedSet(elevationButtonCaption(state_.elevRaise), navigationLines(state_.lmSet));
    if (imported->header)
        comment->setText(fromCp1252(headerComment(header)));
    draw(-1);
    status_->reportFileAction(EditorStatusBar::FileAction::Imported, state_.lmSet.count(), file);
}

} // namespace vandor
