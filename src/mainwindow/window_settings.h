#pragma once

#include <QHash>
#include <QObject>
#include <QRect>
#include <QString>

namespace vandor {

class TForm1;

// What the editor keeps between runs, in an INI file: the main window's and each tool window's
// place and size, the template folder, map and kind last chosen, the folder of the last export or
// import, the recent files and the finder's last text. Read once before the main window shows;
// written as the program ends (and whenever save() is called). A file that is missing, damaged or of another version is ignored
// without a word, and the window then starts as it always does; a saved place that lies off
// every screen is ignored.
class WindowSettings : public QObject {
    Q_OBJECT
public:
    static constexpr int kVersion = 1;

    WindowSettings(QString fileName, TForm1 &form);

    // The file in the user's configuration folder.
    static QString defaultFile();

    void restore();
    void save();

    // Whether `place` lies at least partly on one of the screens.
    static bool onSomeScreen(const QRect &place);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeToolWindow(QWidget *window);

    QString fileName_;
    TForm1 &form_;
    QHash<QString, QRect> toolPlaces_; // by the tool window's object name
    QString finderText_;
};

} // namespace vandor
