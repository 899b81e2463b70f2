// "Set position..." in the main window: the "Edit" menu's item and the map pop-up's item ask for
// the latitude and longitude of the landmark under edit and store them through the plain
// operation of editor/set_position.h, as one step of the document.

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "editor/set_position.h"
#include "mainwindow/main_window.h"
#include "platform/codepage.h"
#include "platform/prompter.h"

namespace vandor {

namespace {

const char *const kEditMenuItem = "SetPosition";
const char *const kPopupItem = "SetPosition1";

// What was typed, as the code page's bytes; a character outside it stays as UTF-8 bytes, which the
// number reading refuses like any other stray character.
std::string typedBytes(const QString &text)
{
    return toCp1252(text).value_or(text.toUtf8().toStdString());
}

} // namespace

void TForm1::buildSetPositionItems(QMenuBar *menu)
{
    auto *edit = menu->findChild<QMenu *>(QStringLiteral("EditMenu"));
    if (!edit) {
        edit = menu->addMenu(QStringLiteral("Edit"));
        edit->setObjectName(QStringLiteral("EditMenu"));
    }
    zinzout->addSeparator(); // below the stated items
    for (QMenu *where : {edit, zinzout}) {
        QAction *item = where->addAction(QStringLiteral("Set position..."));
        item->setObjectName(QString::fromLatin1(where == edit ? kEditMenuItem : kPopupItem));
        connect(item, &QAction::triggered, this, &TForm1::setPositionClick);
        // Edit mode can change by more than one road; the menus look at it when they open.
        connect(where, &QMenu::aboutToShow, this, &TForm1::enableSetPositionItems);
    }
    enableSetPositionItems();
}

void TForm1::enableSetPositionItems()
{
    const bool allowed = positionPrompt(state_).allowed;
    for (QObject *where : {static_cast<QObject *>(menuBar()), static_cast<QObject *>(zinzout)})
        for (const char *name : {kEditMenuItem, kPopupItem})
            if (auto *item = where->findChild<QAction *>(QString::fromLatin1(name)))
                item->setEnabled(allowed);
}

void TForm1::setPositionClick()
{
    takeTypedText(); // a name or elevation typed and not left yet is stored first, as leaving does
    const PositionPrompt prompt = positionPrompt(state_);
    if (!prompt.allowed) {
        prompter_.message(QString::fromStdString(prompt.refusal));
        return;
    }
    TextPairRequest request;
    request.title = QStringLiteral("Set position");
    request.firstLabel = QStringLiteral("Latitude (degrees north):");
    request.first = QString::fromStdString(prompt.latitudeText);
    request.secondLabel = QStringLiteral("Longitude (degrees east):");
    request.second = QString::fromStdString(prompt.longitudeText);
    const std::optional<std::pair<QString, QString>> typed = prompter_.askTextPair(request);
    if (!typed)
        return;
    const int map = mapIndex();
    runStep("Move of " + recordLabel(state_.editRec), [&cal = state_.calibration.map(map), map, lat = typedBytes(typed->first),
             lon = typedBytes(typed->second)](EditorState &s) { return setPosition(s, lat, lon, cal, map); });
}

} // namespace vandor
