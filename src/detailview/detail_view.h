#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include "platform/label.h"

class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSlider;

namespace vandor {

class MapImageWidget;
class DocumentSignals;
class MapPictures;
class Tloview;

// Side of the detail picture, and of the square of it the enlarged map fills.
inline constexpr int kDetailPictureSide = 1024;
inline constexpr int kDetailSquareSide = 1000;

// The detail viewer's pointer read-out: four lines, each ended by CR LF. X and Y are pointer
// pixels of the image.
QString detailPointerReadout(int x, int y, QSize image, QSize picture, double magxx);

// The map detail viewer ("loeditor"): a square of the clean map around the selected landmark,
// enlarged to 1000 x 1000 pixels, with the objects of the LO view's loaded file plotted at the
// matching scale. It draws itself at creation and afterwards only when the user redraws; showing
// it does not redraw it.
class Tloeditor : public QWidget {
    Q_OBJECT
public:
    Tloeditor(const DocumentSignals &document, const MapPictures &pictures, const Tloview &loview,
              QWidget *parent = nullptr);

    const QImage &picture() const { return picture_; }
    double magxx() const { return magxx_; }
    QRect detailSrcRect() const { return detailSrcRect_; }

    // Handlers, named as the window definition names them.
    void redrawitClick();
    void srcChange();
    void zinoutbarChange();
    void imgMouseMove(int x, int y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();

    const DocumentSignals &document_;
    const MapPictures &pictures_;
    const Tloview &loview_;
    QImage picture_;
    double magxx_ = 0;
    QRect detailSrcRect_;

    // Controls, by their names in the window definition.
    Label *Label1, *Label2, *xylabel, *imgwh, *bmpwh;
    QSlider *src, *zinoutbar;
    QPushButton *redrawit;
    QScrollArea *ScrollBox1 = nullptr;
    MapImageWidget *img;
    QPlainTextEdit *vals;
};

} // namespace vandor
