#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include "objects/lo_file.h"
#include "platform/label.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;

namespace vandor {

class DocumentSignals;
class MapImageWidget;
class MapPictures;
class Prompter;
class UpDown;

// Feet of LO object offset per pixel of the LO view's picture: 45 on the fifth map (Island, drawn
// at a larger scale), 180 on the others.
int loScaleForMap(int mapIndex);

// The five lines of the LO view's pointer read-out, separated by a carriage return. X and Y are
// pointer pixels of the shown (magnified) image.
QString loPointerReadout(int x, int y, int scaleX, int scaleY, QSize shown, QSize picture);

// The LO view window ("LO editor"): the square of the clean map around the selected landmark, the
// objects of the loaded LO file plotted on it and listed, magnification, and the shifting of the
// picked object in 10-foot steps. It owns the loaded LO file (`loSet`), which the map detail viewer
// reads. The selected landmark, the chosen map and template folder and the LO file under edit come
// from the editing document; the map square from the map pictures. Created hidden at start-up,
// shown by the main window's "View Lo file", only hidden when closed.
class Tloview : public QWidget {
    Q_OBJECT
public:
    Tloview(DocumentSignals &document, const MapPictures &pictures, Prompter &prompter,
            QWidget *parent = nullptr);

    // The window "show form3" opens.
    void setDetailViewer(QWidget *viewer) { detailViewer_ = viewer; }

    // The scale the map load, the square size control and every opening keep up to date.
    void updateLoScale(int mapIndex);
    int loScaleX() const { return loScaleX_; }
    int loScaleY() const { return loScaleY_; }

    const TLOtab &loSet() const { return loSet_; }
    // The object on the line picked in lolist; none when no line is picked (an empty list, or a
    // typed text that names no line).
    const loObj *selectedObject() const;

    // The view picture (recsz x recsz) and the map square it shows, as set at the last opening.
    const QImage &picture() const { return picture_; }
    QRect loSrcRect() const { return loSrcRect_; }

    // Handlers, named as the window definition names them.
    void viewlo();      // the main window's "View Lo file"
    void setupLoView(); // cut the square, magnify by two, plot, centre
    void redraw(bool recentre);
    void showpart();    // a line of lolist picked
    void magplus();     // "+ mag"
    void magmin();      // "- mag"
    void zin();         // "zoom in"
    void zout();        // "zoom out"
    void mvupdown();    // mvUpDn about to step
    void mvleftright(); // mvLtRt about to step
    void dspxy(int x, int y);
    void Edit1Exit();
    void Button1Click();
    // The main window's square size up-down about to step from `position`.
    void chgrecsz(int position);

private:
    void buildControls();
    loObj *pickedObject();
    double selectedRotation() const;
    // The number an up-down holds before its step: the shown text when it is a number (a typed
    // number becomes the position), else the position.
    static int valueBeforeStep(UpDown *upDown, QLineEdit *shown);

    DocumentSignals &document_;
    const MapPictures &pictures_;
    Prompter &prompter_;
    QWidget *detailViewer_ = nullptr;
    TLOtab loSet_;
    QImage picture_;
    QRect loSrcRect_;
    int loScaleX_ = 0;
    int loScaleY_ = 0;

    // Controls, by their names in the window definition.
    Label *Label1, *Label2, *Label3, *xyview;
    QComboBox *lolist;
    QScrollArea *loscroll;
    MapImageWidget *loimg;
    QMenu *lozinzo;
    QAction *mag1, *mag2, *zoomin1, *zoomout1;
    QLineEdit *nscord, *ewcord, *Edit1;
    UpDown *mvUpDn, *mvLtRt;
    QPushButton *Button1;
};

} // namespace vandor
