#include "editor/landmark_details.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "common/text.h"
#include "geometry/conversions.h"

namespace vandor {

namespace {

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

long double cosDegrees(long double degrees)
{
    return cosl(degrees * kRadiansPerDegree);
}

} // namespace

std::string landmarkTypeText(std::uint8_t lotype)
{
    if (lotype < kLmTypeNames.size())
        return kLmTypeNames[lotype];
    return lowerAscii(hexByte(lotype)) + " ?";
}

std::string sideText(std::uint8_t side)
{
    return side == 0 ? "German" : side == 1 ? "Allied" : "";
}

std::string loFileName(const lmRec &rec, bool landmarkKind)
{
    return std::string(landmarkKind ? "lo02" : "lo01") + hexByte(rec.lotype) + hexByte(rec.lonum) + ".dat";
}

std::optional<LandmarkDetails> landmarkDetails(EditorState &state, const MapCalibration &cal,
                                               bool landmarkKind)
{
    const auto &recs = state.lmSet.recs;
    if (recs.empty() || state.selLM < 0 || static_cast<std::size_t>(state.selLM) >= recs.size())
        return std::nullopt;
    const lmRec &r = recs[static_cast<std::size_t>(state.selLM)];
    LandmarkDetails d;

    // "Activate" asks for neither coordinate above 0, "De-activate" for both; mixed signs leave
    // the caption as the previous record set it.
    if (!(r.ncord > 0) && !(r.ecord > 0))
        d.remLMCaption = "Activate Landmark";
    else if (r.ncord > 0 && r.ecord > 0)
        d.remLMCaption = "De-activate Landmark";

    const int bx =
        bitmapX(r.ecord, r.ncord, cal, state.viewWidth, state.bitmapWidth, &state.lastParallelRatio);
    const int by = bitmapY(r.ncord, cal, state.viewHeight, state.bitmapHeight);
    state.selectedBitmapX = bx;
    state.selectedBitmapY = by;
    d.selectedBitmapX = bx;
    d.selectedBitmapY = by;

    const long double absLat = std::fabs(static_cast<long double>(r.ncord));
    const long double absLon = std::fabs(static_cast<long double>(r.ecord));
    const long long vx = viewX(absLon, absLat, cal, state.viewWidth, &state.lastParallelRatio);
    const long long vy = viewY(absLat, cal, state.viewHeight);
    d.scrollX = static_cast<int>(std::clamp(vx - 340, -2147483647LL, 2147483647LL));
    d.scrollY = static_cast<int>(std::clamp(vy - 240, -2147483647LL, 2147483647LL));

    const long double ratio = parallelRatio(r.ncord, cal);
    const std::string crlf = "\r\n";
    d.lmdata = "Rec# :" + realToText(state.selLM, 4, 0) + crlf;
    d.lmdata += "Side :" + sideText(r.side) + crlf;
    if (landmarkKind)
        d.lmdata += "Type :" + landmarkTypeText(r.lotype) + crlf;
    else
        d.lmdata += "n/a (= lo01" + decimal(r.lotype) + crlf;
    d.lmdata += "Long :" + realToText(r.ncord, 20, 16) + crlf;
    d.lmdata += "Latt :" + realToText(r.ecord, 20, 17) + crlf;
    d.lmdata += "Elev.:" + realToText(r.elev, 12, 2) + crlf;
    d.lmdata += "Rota.:" + realToText(r.rota, 12, 2) + crlf;
    d.lmdata += "Name :" + r.nameText();

    d.debugd = "LMx/LMy:" + realToText(bx, 6, 0) + "  " + realToText(by, 6, 0) + crlf;
    d.debugd += "cEWlt/Ncord:" + realToText(ratio, 10, 8) + crlf;
    d.debugd += "cEWlt      :" + realToText(cosDegrees(cal.baseLat), 10, 8) + crlf;
    d.debugd += "cos Ncord      :" + realToText(cosDegrees(r.ncord), 10, 8) + crlf;
    d.debugd += "cos Ecord      :" + realToText(cosDegrees(r.ecord), 10, 8) + crlf;
    d.debugd += "cos cEWlong  :" + realToText(cal.baseLat, 10, 8) + crlf; // degrees, not a cosine
    d.debugd += "Comp     :" + realToText(ratio * 1000 * (-1) + 1000, 10, 5) + crlf;
    d.debugd += "X Y :" + decimal(bx) + " " + decimal(by);

    d.sidePosition = r.side <= 1 ? r.side : -1;
    d.lotypePosition = r.lotype;
    d.loFile = loFileName(r, landmarkKind);
    if (std::isfinite(r.rota) && std::fabs(r.rota) < 1e15f)
        d.rotationEntry = decimal(llrintl(r.rota)); // nearest, halves to even
    d.elevText = realToText(r.elev, 10, 0);
    d.name = r.nameText();
    return d;
}

} // namespace vandor
