/*
 * Builds the texts, scroll target and control values that describe the selected record.
 * landmarkDetails picks the record by state.selLM, works out its bitmap position and its zoomed
 * view position, then formats both memos from the record, the calibration and those results. It
 * also writes to the shared state: the selected bitmap position is replaced only by a position in
 * range, so the result depends on the record shown before. landmarkTypeText and sideText supply
 * the wording for the type and side bytes.
 */
#include "editor/landmark_details.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "common/text.h"
#include "geometry/conversions.h"

namespace vandor {

namespace {

// The index is the lotype byte itself, and each text starts with its own index in hexadecimal, so
// inserting or reordering entries would mislabel records.
constexpr std::array<const char *, 16> kLmTypeNames = {"00 aero",
                                                       "01 city",
                                                       "02 supply",
                                                       "03 railyard",
                                                       "04 railbridge",
                                                       "05 factory",
                                                       "06 DONT WORK/no DTD",
                                                       "07 town",
                                                       "08 village",
                                                       "09 DONT WORK/no DTD",
                                                       "0a DTD",
                                                       "0b DTD",
                                                       "0c ?",
                                                       "0d ?",
                                                       "0e ?",
                                                       "0f ?"};

} // namespace

std::string landmarkTypeText(std::uint8_t lotype)
{
    if (lotype < kLmTypeNames.size())
        return kLmTypeNames[lotype];
    // Lower case matches the table's own "0a" style: byte 0x1F gives "1f ?".
    return lowerAscii(hexByte(lotype)) + " ?";
}

std::string sideText(std::uint8_t side)
{
    return side == 0 ? "German" : side == 1 ? "Allied" : "";
}

std::optional<LandmarkDetails> landmarkDetails(EditorState &state, const MapCalibration &cal,
                                               bool landmarkKind)
{
    const auto &recs = state.lmSet.recs;
    // Returning here leaves the state untouched, so the previous record's bitmap position survives
    // an invalid selection.
    if (recs.empty() || state.selLM < 0 || static_cast<std::size_t>(state.selLM) >= recs.size())
        return std::nullopt;
    const lmRec &r = recs[static_cast<std::size_t>(state.selLM)];
    LandmarkDetails d;

    // Neither coordinate above 0 reads as de-activated, both as active; mixed signs say neither,
    // and what shows the state keeps what the previous record set.
    if (!(r.ncord > 0) && !(r.ecord > 0))
        d.recordActive = false;
    else if (r.ncord > 0 && r.ecord > 0)
        d.recordActive = true;

    // A position beyond the 32-bit integers is not drawn; the details say so instead of showing
    // a wrapped pixel, and the map stays where it is.
    const std::optional<std::int32_t> bx =
        checkedBitmapX(r.ecord, r.ncord, cal, state.viewWidth, state.bitmapWidth, &state.lastParallelRatio);
    const std::optional<std::int32_t> by = checkedBitmapY(r.ncord, cal, state.viewHeight, state.bitmapHeight);
    d.positionInRange = bx && by;
    // Both coordinates must convert before either is stored; otherwise the state could pair one
    // record's x with another's y.
    if (d.positionInRange) {
        state.selectedBitmapX = *bx;
        state.selectedBitmapY = *by;
    }
    // Copied from the state after the update above, so an out-of-range record returns the earlier
    // pair.
    d.selectedBitmapX = state.selectedBitmapX;
    d.selectedBitmapY = state.selectedBitmapY;

    // The scroll target is where the symbol shows at the zoom: its frame position times the zoom.
    const long double absLat = std::fabs(static_cast<long double>(r.ncord));
    // The scroll target uses magnitudes, unlike the signed bitmap position above: a record at -50,
    // -3 scrolls to the place of 50, 3.
    const long double absLon = std::fabs(static_cast<long double>(r.ecord));
    const std::optional<ViewPoint> shown = zoomedViewPosition(
        absLon, absLat, cal, ZoomedView::of(state.viewWidth, state.viewHeight, state.zoomLevel),
        &state.lastParallelRatio);
    d.scrolls = shown.has_value();
    if (shown) {
        const auto target = [](long double v, long long margin) {
            // The margin is taken off in 64 bits and the result clamped before narrowing to int. A
            // shown x of 1000.7 with margin 340 gives 660; a symbol near the left edge gives a
            // negative target.
            return static_cast<int>(
                std::clamp(static_cast<long long>(std::floor(v)) - margin, -2147483647LL, 2147483647LL));
        };
        d.scrollX = target(shown->x, 340);
        d.scrollY = target(shown->y, 240);
    }

    const long double ratio = parallelRatio(r.ncord, cal);
    const std::string crlf = "\r\n";
    d.lmdata = "Rec# :" + realToText(state.selLM, 4, 0) + crlf;
    d.lmdata += "Side :" + sideText(r.side) + crlf;
    if (landmarkKind)
        d.lmdata += "Type :" + landmarkTypeText(r.lotype) + crlf;
    else
        d.lmdata += "n/a (= lo01" + decimal(r.lotype) + crlf;
    d.lmdata += "Latt :" + realToText(r.ncord, 20, 16) + crlf;
    d.lmdata += "Long :" + realToText(r.ecord, 20, 17) + crlf;
    d.lmdata += "Elev.:" + realToText(r.elev, 12, 2) + crlf;
    d.lmdata += "Rota.:" + realToText(r.rota, 12, 2) + crlf;
    d.lmdata += "Name :" + r.nameText();
    // The name line has no line break of its own, so the break comes first here and the memo never
    // ends in an empty line.
    if (!d.positionInRange)
        d.lmdata += crlf + kPositionOutOfRangeLine;

    // bx and by may be empty, so they are read only when positionInRange is true.
    const std::string pixels = d.positionInRange ? realToText(*bx, 6, 0) + "  " + realToText(*by, 6, 0)
                                                 : std::string(" out of range");
    d.debugd = "LMx/LMy:" + pixels + crlf;
    d.debugd += "cEWlt/Ncord:" + realToText(ratio, 10, 8) + crlf;
    d.debugd += "cEWlt      :" + realToText(cosDegrees(cal.baseLat), 10, 8) + crlf;
    d.debugd += "cos Ncord      :" + realToText(cosDegrees(r.ncord), 10, 8) + crlf;
    d.debugd += "cos Ecord      :" + realToText(cosDegrees(r.ecord), 10, 8) + crlf;
    d.debugd += "cos cEWlong  :" + realToText(cal.baseLat, 10, 8) + crlf; // degrees, not a cosine
    // The ratio's shortfall from 1 in thousandths: a ratio of 0.98 shows 20.
    d.debugd += "Comp     :" + realToText(ratio * 1000 * (-1) + 1000, 10, 5) + crlf;
    d.debugd +=
        "X Y :" + (d.positionInRange ? decimal(*bx) + " " + decimal(*by) : std::string("out of range"));

    // Side bytes 0 and 1 serve directly as list positions; 2 and above give -1.
    d.sidePosition = r.side <= 1 ? r.side : -1;
    d.lotypePosition = r.lotype;
    d.loFile = loFileName(landmarkKind ? LandmarkKind::Landmarks : LandmarkKind::Brigades, r.lotype, r.lonum);
    // The bound keeps the value well within what llrintl can return. A rotation of 2.5 gives "2"
    // and 3.5 gives "4"; a non-finite or larger one leaves the entry unset.
    if (std::isfinite(r.rota) && std::fabs(r.rota) < 1e15f)
        d.rotationEntry = decimal(llrintl(r.rota)); // nearest, halves to even
    d.elevText = realToText(r.elev, 10, 0);
    d.name = r.nameText();
    return d;
}

} // namespace vandor
