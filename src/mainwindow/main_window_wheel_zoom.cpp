// Zoom without the pop-up menu: Ctrl + wheel zooms by the same steps as "Zoom In" / "Zoom Out",
// with their limits and messages, and keeps the point under the pointer where it was; "+" / "-"
// (and Ctrl++ / Ctrl+-) on the map run the pop-up items themselves. The middle button pans.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

#include "mainwindow/main_window.h"
#include "mainwindow/map_view_input.h"
#include "platform/map_image_widget.h"

namespace vandor {

void TForm1::connectZoomInput()
{
    auto *input = new MapViewInput(ScrollBox1, Image1, this);
    connect(input, &MapViewInput::zoomAt, this, &TForm1::zoomKeepingPoint);
    // The keys act while the map has the focus; the pop-up shows them beside its items.
    const struct {
        const char *item;
        QList<QKeySequence> keys;
    } keys[] = {{"ZoomIn1", {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Plus)}},
                {"ZoomOut1", {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::CTRL | Qt::Key_Minus)}}};
    for (const auto &k : keys) {
        if (auto *item = zinzout->findChild<QAction *>(QString::fromLatin1(k.item))) {
            item->setShortcuts(k.keys);
            item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            ScrollBox1->addAction(item);
        }
    }
}

void TForm1::zoomKeepingPoint(bool in, QPoint viewportPos)
{
    const QPoint pixel = Image1->mapFrom(ScrollBox1->viewport(), viewportPos);
    const int oldW = state_.viewWidth;
    const int oldH = state_.viewHeight;
    const int oldZoom = state_.zoomLevel;
    // The pop-up items' own steps: the limits, the messages, the read-outs and the details.
    if (in)
        do2x();
    else
        doHalfX();
    if (state_.zoomLevel == oldZoom || oldW <= 0 || oldH <= 0)
        return;
    // The same point of the map, now at another view pixel, goes back under the pointer.
    const long long x = static_cast<long long>(pixel.x()) * state_.viewWidth / oldW;
    const long long y = static_cast<long long>(pixel.y()) * state_.viewHeight / oldH;
    ScrollBox1->horizontalScrollBar()->setValue(static_cast<int>(x - viewportPos.x()));
    ScrollBox1->verticalScrollBar()->setValue(static_cast<int>(y - viewportPos.y()));
    showScrollState();
}

} // namespace vandor
