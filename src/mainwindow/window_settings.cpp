/*
 * Carries window places, box choices, recent files and the finder's text from one run to the next.
 * restore applies the main window's state at once but only files the tool windows' places in
 * toolPlaces_; the event filter applies each one when its window first shows and records it again
 * when the window hides. save writes that table together with the current state. The filter
 * reaches tool windows through the form's ChildAdded events, so this object must exist before they
 * are created, and restore must run before they first show.
 */
#include "mainwindow/window_settings.h"

#include <QChildEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

#include "mainwindow/file_menu.h"
#include "mainwindow/main_window.h"
#include "platform/controls.h"

namespace vandor {

namespace {

// The tool windows of the main window whose places are kept.
const QStringList kToolWindows = {QStringLiteral("finder"), QStringLiteral("problems"),
                                  QStringLiteral("UndoHistory")};

// A place read back: both parts valid and of a usable size, else nothing.
std::optional<QRect> placeOf(const QSettings &settings, const QString &group)
{
    // A missing key gives an invalid QVariant, which converts to neither type, so half a place
    // counts as none.
    const QVariant pos = settings.value(group + QStringLiteral("/pos"));
    const QVariant size = settings.value(group + QStringLiteral("/size"));
    if (!pos.canConvert<QPoint>() || !size.canConvert<QSize>())
        return std::nullopt;
    const QRect place(pos.toPoint(), size.toSize());
    // A width of 99 is refused and 100 to 20000 are accepted; a size out of range discards the
    // position too.
    if (place.width() < 100 || place.height() < 100 || place.width() > 20000 || place.height() > 20000)
        return std::nullopt;
    return place;
}

void setIndex(QComboBox *box, int index)
{
    // An index of -1, from a missing key or a text that was not found, leaves the box as it is, as
    // does a box that does not exist.
    if (box && index >= 0 && index < box->count())
        box->setCurrentIndex(index);
}

} // namespace

// The form is the QObject parent and so deletes this object; form_ stays valid for as long as it
// is used.
WindowSettings::WindowSettings(QString fileName, TForm1 &form)
    : QObject(&form), fileName_(std::move(fileName)), form_(form)
{
    form_.installEventFilter(this);
}

QString WindowSettings::defaultFile()
{
    // Qt builds this location from the application's name, so that must be set before the call.
    // Only the path is composed here; no file is created.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("lmedit.ini"));
}

bool WindowSettings::onSomeScreen(const QRect &place)
{
    // Partial overlap is enough: on a single 1920 pixel wide screen starting at 0, a window at x =
    // 1900 passes and one at x = 2000 does not.
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(place))
            return true;
    return false;
}

void WindowSettings::restore()
{
    const QSettings settings(fileName_, QSettings::IniFormat);
    // A missing file still reports NoError, but its absent version reads as 0, which differs from
    // kVersion, so it ends here too.
    if (settings.status() != QSettings::NoError ||
        settings.value(QStringLiteral("version")).toInt() != kVersion)
        return;

    if (const std::optional<QRect> place = placeOf(settings, QStringLiteral("main"))) {
        // Only the position depends on the screens; the saved size is applied even when the place
        // lies off all of them.
        if (onSomeScreen(*place))
            form_.move(place->topLeft());
        form_.resize(place->size());
    }
    for (const QString &name : kToolWindows)
        if (const std::optional<QRect> place = placeOf(settings, QStringLiteral("tools/") + name))
            toolPlaces_.insert(name, *place);

    // The choice of the boxes, as the user would have made it (each writes the document's choice).
    if (auto *folders = form_.findChild<QComboBox *>(QStringLiteral("LMtemplate"))) {
        // findText searches what the box holds at that moment, hence the fill comes first. The
        // folder is kept by its text rather than its index, so the choice survives when other
        // folders come or go.
        form_.filltemplate();
        const QString folder = settings.value(QStringLiteral("choice/template")).toString();
        setIndex(folders, folder.isEmpty() ? -1 : folders->findText(folder, Qt::MatchExactly));
    }
    // The default of -1 keeps a missing key from being read as 0, which would select the first
    // item.
    setIndex(form_.findChild<QComboBox *>(QStringLiteral("mapchoice")),
             settings.value(QStringLiteral("choice/map"), -1).toInt());
    setIndex(form_.findChild<QComboBox *>(QStringLiteral("mlfORmbf")),
             settings.value(QStringLiteral("choice/kind"), -1).toInt());

    if (FileMenu *files = form_.fileMenu()) {
        const QString folder = settings.value(QStringLiteral("files/exchangeFolder")).toString();
        if (!folder.isEmpty())
            files->setExchangeFolder(pathFromQString(folder));
        std::vector<std::filesystem::path> recent;
        for (const QString &file : settings.value(QStringLiteral("files/recent")).toStringList())
            if (!file.isEmpty())
                recent.push_back(pathFromQString(file));
        files->setRecentFiles(std::move(recent));
    }
    // Kept here until the finder shows, when placeToolWindow puts it into the search field.
    finderText_ = settings.value(QStringLiteral("finder/text")).toString();
}

void WindowSettings::save()
{
    QSettings settings(fileName_, QSettings::IniFormat);
    // Starting from nothing lets an absent value be forgotten: with no template chosen, the old
    // choice/template key does not linger.
    settings.clear();
    settings.setValue(QStringLiteral("version"), kVersion);
    settings.setValue(QStringLiteral("main/pos"), form_.pos());
    settings.setValue(QStringLiteral("main/size"), form_.size());
    // A hidden tool window had its place recorded by its Hide event; one still open has not, so
    // its place is taken now.
    for (QWidget *tool : form_.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (tool->isWindow() && kToolWindows.contains(tool->objectName()) && tool->isVisible())
            toolPlaces_.insert(tool->objectName(), QRect(tool->pos(), tool->size()));
    // The table also holds places read by restore for windows that were not opened in this run, so
    // they are carried over to the next.
    for (auto it = toolPlaces_.cbegin(); it != toolPlaces_.cend(); ++it) {
        settings.setValue(QStringLiteral("tools/") + it.key() + QStringLiteral("/pos"), it.value().topLeft());
        settings.setValue(QStringLiteral("tools/") + it.key() + QStringLiteral("/size"), it.value().size());
    }
    // A negative index writes no key for any of the three boxes, and restore then leaves that box
    // alone.
    if (auto *folders = form_.findChild<QComboBox *>(QStringLiteral("LMtemplate")); folders && comboItemIndex(folders) >= 0)
        settings.setValue(QStringLiteral("choice/template"), folders->itemText(comboItemIndex(folders)));
    if (auto *maps = form_.findChild<QComboBox *>(QStringLiteral("mapchoice")); maps && comboItemIndex(maps) >= 0)
        settings.setValue(QStringLiteral("choice/map"), comboItemIndex(maps));
    if (auto *kind = form_.findChild<QComboBox *>(QStringLiteral("mlfORmbf")); kind && comboItemIndex(kind) >= 0)
        settings.setValue(QStringLiteral("choice/kind"), comboItemIndex(kind));
    if (FileMenu *files = form_.fileMenu()) {
        if (files->exchangeFolder())
            settings.setValue(QStringLiteral("files/exchangeFolder"), nativePath(*files->exchangeFolder()));
        QStringList recent;
        for (const std::filesystem::path &file : files->recentFiles())
            recent << nativePath(file);
        settings.setValue(QStringLiteral("files/recent"), recent);
    }
    // If the field does not exist, the text read by restore is written back unchanged; if it
    // exists and is empty, the saved text is dropped.
    if (auto *text = form_.findChild<QLineEdit *>(QStringLiteral("findtext")))
        finderText_ = text->text();
    if (!finderText_.isEmpty())
        settings.setValue(QStringLiteral("finder/text"), finderText_);
    settings.sync();
}

bool WindowSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &form_) {
        // The child may still be under construction here, without its object name, so each child
        // widget gets the filter and the name is tested when its own events arrive.
        if (event->type() == QEvent::ChildAdded)
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                child->installEventFilter(this);
        return false;
    }
    auto *window = qobject_cast<QWidget *>(watched);
    if (!window || !window->isWindow() || !kToolWindows.contains(window->objectName()))
        return false;
    // The mark sits on the window itself, so a later show leaves it where the user put it, while a
    // newly created window of the same name is placed again from the table.
    if (event->type() == QEvent::Show && !window->property("placeRestored").toBool()) {
        window->setProperty("placeRestored", true);
        placeToolWindow(window);
    } else if (event->type() == QEvent::Hide) {
        toolPlaces_.insert(window->objectName(), QRect(window->pos(), window->size()));
    }
    // False in each branch lets the event go on to its receiver; the filter only watches.
    return false;
}

void WindowSettings::placeToolWindow(QWidget *window)
{
    const auto place = toolPlaces_.constFind(window->objectName());
    if (place != toolPlaces_.cend()) {
        if (onSomeScreen(*place))
            window->move(place->topLeft());
        window->resize(place->size());
    }
    // Only an empty field is filled, so text already in the finder is not overwritten.
    if (window->objectName() == QStringLiteral("finder"))
        if (auto *text = window->findChild<QLineEdit *>(QStringLiteral("findtext")); text && text->text().isEmpty())
            text->setText(finderText_);
}

} // namespace vandor
