// The pointer read-outs under the map and the zoom steps of the main window. The view (Image1)
// only changes its size; it paints the exposed part of the bitmap, so no picture of the view's
// size ever exists, even at 8x of a 4000 x 3000 map.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

#include "editor/pointer_readout.h"
#include "mainwindow/main_window.h"
#include "platform/map_image_widget.h"
#include "platform/prompter.h"

namespace vandor {

void TForm1::connectZoomHandlers()
{
    connect(Image1, &MapImageWidget::pointerMoved, this, &TForm1::dispxy);
    connect(Image1, &MapImageWidget::clicked, this, [this](int, int) { doxy(); });
    if (auto *item = zinzout->findChild<QAction *>(QStringLiteral("ZoomIn1")))
        connect(item, &QAction::triggered, this, &TForm1::do2x);
    if (auto *item = zinzout->findChild<QAction *>(QStringLiteral("ZoomOut1")))
        connect(item, &QAction::triggered, this, &TForm1::doHalfX);
    connectZoomInput(); // Ctrl + wheel, the zoom keys, the middle-button pan
}

void TForm1::dispxy(int x, int y)
{
    const PointerReadout r =
        pointerReadout(x, y, state_.calibration.map(mapIndex()), state_.viewWidth, state_.viewHeight);
    Label1->setText(QString::fromStdString(r.label1));
    Label4->setText(QString::fromStdString(r.label4));
    lolat->setText(QString::fromStdString(r.lolat));
    showViewSize();
    showScrollState();
}

void TForm1::showViewSize()
{
    Label2->setText(QString::fromStdString(viewSizeText(state_.viewWidth, state_.viewHeight)));
    Label3->setText(QString::fromStdString(zoomText(state_.zoomLevel)));
}

void TForm1::showScrollState()
{
    Label6->setText(QString::fromStdString(
        horizontalScrollText(ScrollBox1->horizontalScrollBar()->value(), state_.selectedBitmapX)));
    Label7->setText(QString::fromStdString(
        verticalScrollText(ScrollBox1->verticalScrollBar()->value(), state_.selectedBitmapY)));
}

bool TForm1::takeZoomStep(const ZoomStep &step)
{
    if (step.refused) {
        prompter_.message(QString::fromStdString(step.message));
        return false;
    }
    view().zoomLevel = step.zoomLevel;
    setViewSize(step.viewW, step.viewH);
    return true;
}

void TForm1::do2x()
{
    if (!takeZoomStep(zoomIn(state_.zoomLevel, state_.viewWidth, state_.viewHeight)))
        return;
    showViewSize();
    showScrollState();
    dispLM();
}

void TForm1::doHalfX()
{
    if (!takeZoomStep(zoomOut(state_.zoomLevel, state_.viewWidth, state_.viewHeight)))
        return;
    // Zooming out writes its own, shorter size read-out.
    Label2->setText(QString::fromStdString(viewPixelsText(state_.viewWidth, state_.viewHeight)));
    Label3->setText(QString::fromStdString(zoomText(state_.zoomLevel)));
    showScrollState();
    dispLM();
}

void TForm1::doxy()
{
    // A plain click on the map does nothing beyond what its press did (mdown).
}

} // namespace vandor
