/*
 * Shows the open file, the last outcome, a map measure and the pointer's position in four labels
 * along the bar. Document changes and file actions both end in showFile, which skips the path work
 * when the file is the same, while pointer moves arrive from the map widget once watchMap has
 * connected it. The text getters read the labels themselves, so there is no second copy of a text
 * to keep in step. The document is held by reference and read at each use, so it must outlive the
 * bar.
 */
#include "mainwindow/status_bar.h"

#include <QEvent>
#include <QLabel>

#include "geometry/conversions.h"
#include "platform/controls.h"
#include "platform/document_signals.h"
#include "platform/map_image_widget.h"

namespace vandor {

namespace {

// The parent owns the label, so nothing here deletes it; the object name makes it reachable
// through findChild.
QLabel *part(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

EditorStatusBar::EditorStatusBar(DocumentSignals &document, QWidget *parent)
    : QStatusBar(parent), document_(document)
{
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(false);
    file_ = part(this, "statusFile");
    outcome_ = part(this, "statusOutcome");
    pointer_ = part(this, "statusPointer");
    measure_ = part(this, "statusMeasure");
    measure_->setToolTip(QStringLiteral("Distance and bearing of the measure on the map (Edit > Measure)"));
    measure_->hide();
    file_->setToolTip(QStringLiteral("The file the landmarks were read from and Ctrl+S saves to"));
    outcome_->setToolTip(QStringLiteral("What the last file action did"));
    pointer_->setToolTip(QStringLiteral("Latitude and longitude under the pointer"));
    addWidget(file_);
    // The stretch of 1 gives the outcome the spare width, which keeps the permanent labels at the
    // right edge.
    addWidget(outcome_, 1);
    addPermanentWidget(measure_);
    addPermanentWidget(pointer_);
    // One line of text high whatever it shows, so the window's height is known before it shows.
    setFixedHeight(fontMetrics().height() + 8);
    // The signal connected below tells only of later changes, so the file already open is shown by
    // hand.
    showFile(document_.document().sourceFile());
    // A load, an import or a recovery replaces the set and with it the file it came from.
    connect(&document_, &DocumentSignals::changed, this,
            [this] { showFile(document_.document().sourceFile()); });
}

void EditorStatusBar::watchMap(MapImageWidget *map)
{
    map_ = map;
    connect(map, &MapImageWidget::pointerMoved, this, &EditorStatusBar::showPointer);
}

void EditorStatusBar::showPointer(int x, int y)
{
    const EditorState &s = document_.state();
    // Without a view size a pixel has no position on the map; the label then keeps its last text.
    if (s.viewWidth <= 0 || s.viewHeight <= 0)
        return;
    // The calibration is looked up at each move, so a change of map counts from the next move on.
    const LatLon at = viewToLatLon(x, y, s.calibration.map(document_.document().mapIndex()), s.viewWidth,
                                   s.viewHeight);
    // The letters are fixed and the sign carries the hemisphere: a longitude of -3.5 reads
    // "-3.50000° E".
    pointer_->setText(QStringLiteral("%1\u00b0 N  %2\u00b0 E").arg(at.lat, 0, 'f', 5).arg(at.lon, 0, 'f', 5));
}

void EditorStatusBar::reportFileAction(FileAction action, int count, const std::filesystem::path &file)
{
    const QString what = recordCount(count);
    const QString where = displayPath(file);
    switch (action) {
    case FileAction::Loaded:
        // Both texts go into one arg call, so a "%2" inside a file name is not taken for a
        // placeholder.
        showOutcome(QStringLiteral("Loaded %1 from %2").arg(what, where));
        break;
    case FileAction::Opened:
        showOutcome(QStringLiteral("Opened %1 from %2").arg(what, where));
        break;
    case FileAction::Saved:
        showOutcome(QStringLiteral("Saved %1 to %2").arg(what, where));
        break;
    case FileAction::Exported:
        showOutcome(QStringLiteral("Exported %1 to %2").arg(what, where));
        break;
    case FileAction::Imported:
        showOutcome(QStringLiteral("Imported %1 records from %2: unsaved").arg(count).arg(where));
        break;
    }
    // The file label is brought up to date before the signal goes out, so a slot that calls
    // fileText reads the new text.
    showFile(document_.document().sourceFile());
    emit fileAction(action, file);
}

void EditorStatusBar::showOutcome(const QString &text)
{
    outcome_->setText(text);
}

void EditorStatusBar::showMeasure(const QString &text)
{
    measure_->setText(text);
    measure_->setVisible(!text.isEmpty());
}

QString EditorStatusBar::measureText() const
{
    return measure_->text();
}

QString EditorStatusBar::outcome() const
{
    return outcome_->text();
}

QString EditorStatusBar::fileText() const
{
    return file_->text();
}

QString EditorStatusBar::pointerText() const
{
    return pointer_->text();
}

QString EditorStatusBar::displayPath(const std::filesystem::path &file) const
{
    const std::filesystem::path &program = document_.document().programFolder();
    if (!program.empty()) {
        std::error_code ec;
        const std::filesystem::path relative = std::filesystem::relative(file, program, ec);
        // With the program in /opt/ed, /opt/ed/LMdefault/a.mlf gives "LMdefault/a.mlf", while
        // /home/a.mlf gives "../../home/a.mlf" and is shown in full instead. The whole first
        // component is compared, so a subfolder named "..x" still counts as inside. An empty
        // result means that no relative path exists, as between two drives.
        if (!ec && !relative.empty() && *relative.begin() != "..")
            return QString::fromStdString(relative.generic_string());
    }
    return nativePath(file);
}

QString EditorStatusBar::recordCount(int count) const
{
    const bool landmarks = document_.document().choice().kind == LandmarkKind::Landmarks;
    const QString noun = landmarks ? QStringLiteral("landmark") : QStringLiteral("brigade");
    return QStringLiteral("%1 %2%3").arg(count).arg(noun).arg(count == 1 ? QString() : QStringLiteral("s"));
}

void EditorStatusBar::showFile(const std::optional<std::filesystem::path> &file)
{
    // Every step of the document lands here: the path is worked out only when the file changed.
    if (shownFileSet_ && file == shownFile_)
        return;
    // An empty shownFile_ can mean "no file" or "nothing shown yet"; this flag tells them apart.
    // Without it a first call with no file would return early and leave the label blank.
    shownFileSet_ = true;
    shownFile_ = file;
    file_->setText(file ? displayPath(*file) : QStringLiteral("No file"));
}

} // namespace vandor
