#pragma once

#include <array>

#include "platform/image_list.h"

namespace vandor {

// The four image lists of landmark symbols, ten 16 x 16 masked images each, indexed by landmark
// type (0 airfield ... 8 village, 9 a second unit symbol). Every image carries an opaque red mark
// on its pixels (0,0), (1,0) and (0,1): an image is drawn with its top-left pixel on the landmark's
// position, so the mark points at the exact spot.
struct LandmarkSymbols {
    ImageList glist;     // German, bright: selected or highlighted records
    ImageList allist;    // Allied, bright
    ImageList dimGlist;  // German, greyed: all other records and de-activated ones
    ImageList dimAllist; // Allied, greyed

    static constexpr int kImageCount = 10;
    static constexpr QRgb kGermanMark = 0xFFBD0000; // dark red 189/0/0
    static constexpr QRgb kMark = 0xFFFF0000;       // pure red

    // The colour each picture is mostly seen by (German, Allied; by image index): the national
    // colour of the markings and buildings, the unit colour, the town's grey, the village's red or
    // orange. The view's markers below zoom 1.00 take it; the dimmed lists take it greyed.
    std::array<QRgb, kImageCount> germanMain{};
    std::array<QRgb, kImageCount> alliedMain{};

    const ImageList &list(bool bright, bool german) const
    {
        return bright ? (german ? glist : allist) : (german ? dimGlist : dimAllist);
    }
    // The main colour of image `index` of list(bright, german); index must be below kImageCount.
    QRgb mainColour(bool bright, bool german, int index) const;
};

// Builds the forty pictures (our own pixel art, drawn in code).
LandmarkSymbols makeLandmarkSymbols();

// The greyed colour of a bright one, as the dimmed lists use it.
QRgb dimmed(QRgb colour);

} // namespace vandor
