/*
 * Builds the About window in one go: the constructor places a group box with an icon and a version
 * notice, and connects no signal.
 */
#include "mainwindow/about_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "mainwindow/landmark_symbols.h"
#include "platform/fonts.h"

namespace vandor {

namespace {

// The icon: the airfield roundel of the symbol set, enlarged.
QPixmap aboutIcon()
{
    const LandmarkSymbols symbols = makeLandmarkSymbols();
    QImage roundel = symbols.allist.image(0)->toImage();
    // Clears (0,0), (1,0) and (0,1) before the enlargement; after scaling to 32 x 32 the mark
    // would cover more pixels than these three.
    for (int xy = 0; xy < 2; ++xy) { // without the corner mark
        roundel.setPixel(xy, 0, 0);
        roundel.setPixel(0, xy, 0);
    }
    return QPixmap::fromImage(roundel.scaled(32, 32));
}

} // namespace

// Qt::Window keeps it a top-level window even when it has a parent, which still owns and deletes
// it.
Tcopyright::Tcopyright(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("copyright"));
    setWindowTitle(QStringLiteral("About"));
    setFont(sansFont(11));
    move(204, 134);
    resize(247, 211);

    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(32, 24, 169, 129);

    auto *icon = new QLabel(group);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setGeometry(8, 16, 33, 33);
    icon->setPixmap(aboutIcon());

    auto *notice = new QLabel(group);
    notice->setObjectName(QStringLiteral("Label1"));
    notice->setGeometry(64, 64, 83, 52);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notice->setText(QStringLiteral("Vandor Land Mark Editor, version 0.1"));
}

} // namespace vandor
