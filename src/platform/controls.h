#pragma once

#include <filesystem>
#include <string>

#include <QString>
#include <QStringList>

#include "platform/label.h"

class QComboBox;
class QWidget;

namespace vandor {

// The item index of an editable combo box as the windows read it: the chosen item while the text
// still shows it, otherwise the item whose text equals the typed text, otherwise -1 (the user
// typed something that is not in the list).
int comboItemIndex(const QComboBox *box);

// Adds items to a combo box without choosing one: a box that had no item chosen keeps its text
// (a caption such as "Lotype" or what the user typed). Emits no signals.
void addComboItems(QComboBox *box, const QStringList &items);

// Replaces the items of a combo box without signals. The chosen item goes with the old items; a
// text that was not an item (the box's caption, or what the user typed) stays.
void replaceComboItems(QComboBox *box, const QStringList &items);

// The folder of the program file.
std::filesystem::path exeFolder();

// A path as the user reads it, with the platform's separators.
QString nativePath(const std::filesystem::path &path);
std::filesystem::path pathFromQString(const QString &text);

// A file or folder name as the file system spells it (a template folder found on disk), shown as
// the file system's own text, and back. Such names are not Windows-1252 record text: a folder
// "Flandres-été" is shown as such and a chosen item gives back the bytes that name it on disk.
QString fileNameText(const std::string &name);
std::string fileNameFromText(const QString &text);

// Stores a control's hint. Shown hints become the tooltip; a hint marked as not shown is kept on
// the control (property "hint") but the control shows no tooltip.
void setHint(QWidget *widget, const QString &hint, bool shown);

// Names a control and puts it at (x, y) with size w x h, or at its natural size when no size is
// given (labels that carry their own caption width). Returns the control.
template <class W> W *placeControl(W *widget, const char *name, int x, int y, int w = -1, int h = -1)
{
    widget->setObjectName(QString::fromLatin1(name));
    if (w < 0) {
        widget->adjustSize();
        widget->move(x, y);
    } else {
        widget->setGeometry(x, y, w, h);
    }
    return widget;
}

// A label at (x, y) that sizes itself to its caption.
inline Label *placeLabel(QWidget *parent, const char *name, int x, int y, const char *caption)
{
    return placeControl(new Label(QString::fromLatin1(caption), parent), name, x, y);
}

} // namespace vandor
