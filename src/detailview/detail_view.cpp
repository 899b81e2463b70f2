/*
 * Copies a square of the map around the drawn selected position into an off-screen picture and
 * plots the loaded LO objects over its centre. Both sliders, the button and a click on a label
 * lead to redrawitClick, which rebuilds the picture, its scale and the source rectangle from the
 * src slider and the document's state. Pointer moves only read the scale and sizes for the text
 * memo. The controls must exist before the first draw, because drawing reads src and resizes img.
 */
#include "detailview/detail_view.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSlider>

#include "common/text.h"
#include "editor/working_records.h"
#include "loview/lo_plot.h"
#include "loview/lo_view.h"
#include "platform/controls.h"
#include "platform/document_signals.h"
#include "platform/fonts.h"
#include "platform/map_image_widget.h"
#include "platform/map_pictures.h"

namespace vandor {

namespace {

// The scroll box geometry belongs to exactly this window size; resizeEvent measures growth against
// both, so the three constants must change together.
constexpr int kWindowWidth = 586;
constexpr int kWindowHeight = 555;
const QRect kScrollBoxGeometry(96, 56, 457, 457);

QString number(long double value, int width, int decimals = 0)
{
    return QString::fromStdString(realToText(value, width, decimals));
}

} // namespace

// Numbers are right-aligned in 6 characters and the scale in 5 with 3 decimals, so a magxx of 1
// reads "1.000". The first w/h line is the widget's size, the second the bitmap's.
QString detailPointerReadout(int x, int y, QSize image, QSize picture, double magxx)
{
    const QString end = QStringLiteral("\r\n");
    return QStringLiteral("x/y:") + number(x, 6) + number(y, 6) + end + QStringLiteral("w/h:") +
           number(image.width(), 6) + number(image.height(), 6) + end + QStringLiteral("w/h:") +
           number(picture.width(), 6) + number(picture.height(), 6) + end + QStringLiteral(" magxx:") +
           number(magxx, 5, 3) + end;
}

Tloeditor::Tloeditor(const DocumentSignals &document, const MapPictures &pictures, const Tloview &loview,
                     QWidget *parent)
    : QWidget(parent, Qt::Window), document_(document), pictures_(pictures), loview_(loview)
{
    setObjectName(QStringLiteral("loeditor"));
    setWindowTitle(QStringLiteral("loeditor"));
    setFont(sansFont(11));
    move(350, 183);
    resize(kWindowWidth, kWindowHeight);
    buildControls();
    redrawitClick(); // the window draws itself once when it is created
}

void Tloeditor::buildControls()
{
    Label2 = placeLabel(this, "Label2", 16, 8, "size of copied-in rectangle on map");

    src = placeControl(new QSlider(Qt::Horizontal, this), "src", 8, 24, 217, 17);
    // The value is half the side of the copied map square: 64 copies 128 by 128 map pixels, 0
    // copies none.
    src->setRange(0, 256);
    src->setValue(64);
    src->setTickPosition(QSlider::TicksBelow);
    src->setTickInterval(1);
    src->setProperty("thumbLength", 20);
    setHint(src, QString(), true);
    // The track bars are set from code only before their handlers are connected.
    connect(src, &QSlider::valueChanged, this, &Tloeditor::srcChange);

    Label1 = placeLabel(this, "Label1", 272, 8, "z in/out");
    Label1->installEventFilter(this); // a click redraws

    zinoutbar = placeControl(new QSlider(Qt::Horizontal, this), "zinoutbar", 232, 24, 169, 17);
    zinoutbar->setRange(1, 8);
    zinoutbar->setValue(4);
    zinoutbar->setPageStep(1);
    setHint(zinoutbar, QString(), true);
    zinoutbar->setVisible(false);
    connect(zinoutbar, &QSlider::valueChanged, this, &Tloeditor::zinoutbarChange);

    redrawit = placeControl(new QPushButton(QStringLiteral("redraw"), this), "redrawit", 416, 16, 97, 17);
    connect(redrawit, &QPushButton::clicked, this, &Tloeditor::redrawitClick);

    ScrollBox1 =
        placeControl(new QScrollArea(this), "ScrollBox1", kScrollBoxGeometry.x(), kScrollBoxGeometry.y(),
                     kScrollBoxGeometry.width(), kScrollBoxGeometry.height());
    // The scroll area leaves the size of its content alone, so the host is sized by hand here and
    // again on each redraw.
    ScrollBox1->setWidgetResizable(false);
    // Created without a parent; setWidget below hands its ownership to the scroll area.
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("ScrollBox1Contents"));
    img = placeControl(new MapImageWidget(host), "img", 24, 8, 401, 433);
    img->setBitmap(&picture_);
    host->resize(img->geometry().right() + 1, img->geometry().bottom() + 1);
    ScrollBox1->setWidget(host);
    connect(img, &MapImageWidget::pointerMoved, this, &Tloeditor::imgMouseMove);

    xylabel = placeLabel(this, "xylabel", 8, 112, "xy");
    imgwh = placeLabel(this, "imgwh", 8, 144, "imgwh");
    bmpwh = placeLabel(this, "bmpwh", 8, 192, "bmpwh");
    vals = placeControl(new QPlainTextEdit(QStringLiteral("vals"), this), "vals", 8, 232, 81, 153);
    vals->installEventFilter(this); // Enter adds no line
}

void Tloeditor::redrawitClick()
{
    // The image is allocated on the first draw and reused afterwards while its size fits.
    if (picture_.size() != QSize(kDetailPictureSide, kDetailPictureSide))
        picture_ = QImage(kDetailPictureSide, kDetailPictureSide, QImage::Format_RGB32);
    picture_.fill(Qt::black); // the strip right of and below the square stays black
    img->resize(kDetailPictureSide, kDetailPictureSide);
    img->parentWidget()->resize(img->geometry().right() + 1, img->geometry().bottom() + 1);

    const int half = src->value();
    // The scale is 1 at the slider's starting value: 64 gives 1.0, 128 gives 2.0 and the maximum
    // of 256 gives 4.0.
    magxx_ = 2.0 * half / 128.0;
    const EditorState &state = document_.state();
    // The selected position lies half a side in from the corner. At 500,300 with a half of 64 the
    // square starts at 436,236 and is 128 wide.
    detailSrcRect_ =
        QRect(QPoint(state.drawnSelectedX - half, state.drawnSelectedY - half), QSize(2 * half, 2 * half));
    copyMapSquare(pictures_.clean(), detailSrcRect_, picture_, kDetailSquareSide, kDetailSquareSide);

    // A black diagonal from 10,10 to 100,100, drawn after the map so that it stays visible and
    // before the objects so that they cover it.
    for (int i = 10; i <= 100; ++i)
        picture_.setPixel(i, i, 0xFF000000);

    // An empty square has no scale: nothing can be plotted on it.
    if (half > 0) {
        const double rotation = selectedRotation(state);
        // Follows the slider through magxx_: 22.5 at 64, 45 at 128.
        const double scale = 22.5 * magxx_;
        const loObj *selected = loview_.selectedObject();
        for (const loObj &obj : loview_.loSet().objs)
            plotObject(picture_, obj, kDetailSquareSide / 2, kDetailSquareSide / 2, scale, scale, rotation,
                       selected);
    }
    // The pixels were changed in place, so the widget has to be told that its bitmap is new.
    img->bitmapChanged();
}

void Tloeditor::srcChange()
{
    setHint(src, QStringLiteral("%1x%1").arg(src->value()), true);
    redrawitClick();
}

void Tloeditor::zinoutbarChange()
{
    // The bar is hidden and its value changes nothing in the drawing.
    setHint(zinoutbar, QString::number(zinoutbar->value()), true);
    redrawitClick();
}

void Tloeditor::imgMouseMove(int x, int y)
{
    // The memo shows lines; its CR LF line ends are the platform's line breaks.
    QString text = detailPointerReadout(x, y, img->size(), picture_.size(), magxx_);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    vals->setPlainText(text);
}

// Returning true keeps the event from the watched widget. The label has no click signal of its
// own, so a release of any mouse button over it is caught here.
bool Tloeditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        redrawitClick();
        return true;
    }
    if (watched == vals && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // ignore() leaves the key unhandled for the memo's parent, while returning true stops
            // the memo from inserting a line.
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tloeditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize that arrives before buildControls has made the box has nothing to lay out.
    if (!ScrollBox1)
        return;
    // The scroll box keeps its distance to all four edges of the window.
    const int dw = width() - kWindowWidth;
    // The margins stay 33 at the right and 42 at the bottom. A window 686 wide makes the box 557
    // wide; one 50 high would give -48, which is held at 0.
    const int dh = height() - kWindowHeight;
    ScrollBox1->setGeometry(kScrollBoxGeometry.x(), kScrollBoxGeometry.y(),
                            std::max(0, kScrollBoxGeometry.width() + dw),
                            std::max(0, kScrollBoxGeometry.height() + dh));
}

} // namespace vandor
