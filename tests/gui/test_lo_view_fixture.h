// Fixtures shared by the LO view and detail viewer tests: a temporary program folder (also the
// working directory) with a map picture whose pixels are all distinct and never red, lime green or
// black, a landmark template and LO files written from the bytes the tests state.

#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "mainwindow/editor_windows.h"
#include "objects/lo_file.h"
#include "support/landmark_fixture.h"
#include "support/scripted_prompter.h"

namespace lotest {

namespace fs = std::filesystem;
using vandor::loObj;

inline QRgb mapColour(int x, int y)
{
    return qRgb(x & 255, y & 255, 64 + (x >> 8) * 8 + (y >> 8));
}

inline QImage mapPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, mapColour(x, y));
    return img;
}

using vandor::test_support::writeFile;

struct Obj {
    float x, y;
    std::uint8_t category = 9, subtype = 2;
};

// An LO file: the count at offset 20 of the 100-byte header, then the 20-byte records.
inline void writeLoFile(const fs::path &path, const std::vector<Obj> &objs)
{
    std::vector<std::uint8_t> bytes(100, 0);
    bytes[20] = static_cast<std::uint8_t>(objs.size() & 0xFF);
    bytes[21] = static_cast<std::uint8_t>(objs.size() >> 8);
    for (const Obj &o : objs) {
        loObj rec;
        rec.category = o.category;
        rec.subtype = o.subtype;
        rec.x = o.x;
        rec.y = o.y;
        std::uint8_t out[loObj::kSize];
        rec.encode(out);
        bytes.insert(bytes.end(), out, out + loObj::kSize);
    }
    writeFile(path, bytes);
}

// A landmark template of two records whose rotations are 0 and 90.
inline void writeLandmarks(const fs::path &path)
{
    vandor::test_support::writeLandmarkFile(
        path, {{49.2f, 3.5f, 0, 0, 0, 0, 0.0f, "North"}, {49.2f, 3.5f, 0, 0, 0, 0, 90.0f, "East"}});
}

// A program folder with the Marne picture (400 x 300), its landmark template and LO files.
class Workspace {
public:
    Workspace()
    {
        folder = fs::path(dir.path().toStdString());
        fs::current_path(folder);
        mapPicture(400, 300).save(QString::fromStdString((folder / "Marne.bmp").string()), "BMP");
        writeLandmarks(folder / "LMdefault" / "lndmrks0.mlf");
    }
    fs::path loFile(const char *name) const { return folder / "LMdefault" / name; }

    QTemporaryDir dir;
    fs::path folder;
};

// The four windows over a workspace, with the Marne map loaded.
struct Editor {
    explicit Editor(const fs::path &folder) : windows(vandor::createEditorWindows(folder, prompter))
    {
        QTest::mouseClick(find<QPushButton>(form(), "loadpic"), Qt::LeftButton);
    }

    template <class T> static T *find(QWidget *window, const char *name)
    {
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QWidget *form() const { return windows.form.get(); }
    const vandor::EditorState &state() { return windows.form->state(); }
    vandor::EditorState &workingState() { return windows.document->document().workingState(); }

    // The user picks landmark `row` of the list and the drawing records it at (x, y) of the map.
    void selectLandmark(int row, int x, int y)
    {
        find<QListWidget>(form(), "lmpicklist")->setCurrentRow(row);
        workingState().drawnSelectedX = x;
        workingState().drawnSelectedY = y;
    }
    // The user picks an LO file name in the main window's list.
    void chooseLoFile(const QString &name)
    {
        QComboBox *box = find<QComboBox>(form(), "Lofile");
        int index = box->findText(name);
        if (index < 0) {
            box->addItem(name);
            index = box->count() - 1;
        }
        box->setCurrentIndex(index);
    }
    void viewLo() { QTest::mouseClick(find<QPushButton>(form(), "showloview"), Qt::LeftButton); }

    vandor::ScriptedPrompter prompter;
    vandor::EditorWindows windows;
};

} // namespace lotest
