#pragma once

// The editor's windows over a temporary folder that is both the program's folder and the working
// directory, with a Marne picture, a landmark set written from bytes the test states, and a
// scripted prompter. Shared by the selection, zoom and editing window tests.

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "geometry/conversions.h"
#include "mainwindow/editor_windows.h"
#include "platform/map_image_widget.h"
#include "support/landmark_fixture.h"
#include "support/window_fixture.h"
#include "test_window_waits.h"

namespace selection_test {

namespace fs = std::filesystem;
using namespace vandor;

// A landmark as the tests state it, written into the workspace's landmark files.
using Rec = test_support::Landmark;
using test_support::writeLandmarkFile;

inline QImage mapPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) % 200 + 20, (y * 5) % 200 + 30, (x + y) % 180 + 40));
    return img;
}

// Records 1..6 of the Marne set: distinct places, one de-activated (4), odd rotations and a name
// of 40 characters without a zero byte.
inline const std::vector<Rec> &marneRecords()
{
    static const std::vector<Rec> recs = {
        {49.25f, 4.03f, 7, 1, 0x01, 250, 44.5f, "Reims"},
        {49.50f, 3.20f, 10, 0, 0x1f, 123.7f, 45.5f, "Flugplatz Laon"},
        {49.05f, 3.40f, 3, 1, 0x01, 200, 400, "Epernay gare"},
        {-49.10f, -2.60f, 12, 0, 0x02, 180, 90, "Deactivated"},
        {49.40f, 2.30f, 2, 0, 0x00, 120, 0, "Depot"},
        {48.95f, 2.90f, 8, 1, 0x00, 10, 360, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"},
    };
    return recs;
}

class Fixture : public test_support::WindowFixture {
public:
    // Writes the workspace once; `pictureW` x `pictureH` is the map bitmap's size.
    void writeWorkspace(int pictureW = 400, int pictureH = 300)
    {
        if (!enterFolder())
            qFatal("no temporary folder");
        mapPicture(pictureW, pictureH).save(QString::fromStdString((folder / "Marne.bmp").string()), "BMP");
        writeLandmarkFile(folder / "LMdefault" / "lndmrks0.mlf", marneRecords());
        writeLandmarkFile(folder / "LMdefault" / "brigade0.mbf",
                          {{49.3f, 3.5f, 12, 1, 0, 5, 10, "Brigade A"}});
        for (const char *lo : {"LO020A1F.DAT", "lo020701.dat", "lo020301.dat"})
            std::ofstream(folder / "LMdefault" / lo) << "";
    }

    QAction *menuItem(const char *name) { return find<QMenu>("zinzout")->findChild<QAction *>(name); }
    TForm1 &form() { return *windows.form; }
    const EditorState &state() { return windows.form->state(); }
    EditorState &workingState() { return windows.document->document().workingState(); }
    MapImageWidget *image() { return find<MapImageWidget>("Image1"); }

    // Shows the window (the scroll box knows its range only when shown) and loads map 0.
    bool showAndLoad()
    {
        windows.form->show();
        if (!QTest::qWaitForWindowExposed(windows.form.get(), kWindowWaitMs))
            return false;
        QTest::mouseClick(find<QPushButton>("loadpic"), Qt::LeftButton);
        return state().lmSet.recordCount() > 0;
    }

    QPoint viewPos(const Rec &r)
    {
        const MapCalibration &cal = state().calibration.map(0);
        return {viewX(std::fabs(r.lon), std::fabs(r.lat), cal, state().viewWidth),
                viewY(std::fabs(r.lat), cal, state().viewHeight)};
    }

    // A press of `button` on the map at view pixel p, sent to the map widget itself (the pixel
    // need not be scrolled into view).
    void pressMap(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent press(QEvent::MouseButtonPress, p, image()->mapToGlobal(p), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(image(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, image()->mapToGlobal(p), button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(image(), &release);
    }
    void moveOnMap(QPoint p)
    {
        QMouseEvent move(QEvent::MouseMove, p, image()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(image(), &move);
    }

    // A click on list entry `row`, as the user makes it.
    void clickList(int row)
    {
        auto *list = find<QListWidget>("lmpicklist");
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    QStringList memoLines(const char *name) { return find<QPlainTextEdit>(name)->toPlainText().split('\n'); }

    std::vector<std::array<std::uint8_t, lmRec::kSize>> recordBytes()
    {
        std::vector<std::array<std::uint8_t, lmRec::kSize>> all;
        for (const lmRec &r : state().lmSet.recs) {
            std::array<std::uint8_t, lmRec::kSize> b{};
            r.encode(b.data());
            all.push_back(b);
        }
        return all;
    }
};

} // namespace selection_test
