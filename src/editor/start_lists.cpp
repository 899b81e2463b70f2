/*
 * Builds the texts of the editor's choice lists and the elevation button, and picks that button's
 * direction from a loaded set; it keeps no state, so each list call returns a fresh vector.
 */
#include "editor/start_lists.h"

#include <cmath>

#include "common/text.h"

namespace vandor {

std::vector<std::string> mapListItems()
{
    std::vector<std::string> items;
    for (int i = 0; i < 5; ++i)
        items.push_back("lndmrks" + decimal(i));
    return items;
}

std::vector<std::string> lotypeItems(LandmarkKind kind)
{
    std::vector<std::string> items;
    if (kind == LandmarkKind::Landmarks) {
        for (const char *name : kLandmarkTypeNames)
            items.emplace_back(name);
        return items;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int n = 0; n < 256; ++n) {
        std::string item;
        // For n = 26 the high digit is 26 >> 4 = 1 and the low one 26 & 15 = 10, giving "1A00".
        item += n < 16 ? ' ' : kHex[n >> 4];
        item += kHex[n & 15];
        item += "00";
        items.push_back(item);
    }
    return items;
}

std::vector<std::string> rotationItems()
{
    std::vector<std::string> items;
    for (int a = 0; a <= 360; a += 45)
        items.push_back(decimal(a));
    for (int a = 0; a <= 360; ++a)
        items.push_back(decimal(a));
    return items;
}

std::uint8_t elevRaiseAfterLoad(const lmT &set)
{
    // Element 0 is no record, so record 1 exists only from two elements on.
    if (set.recs.size() < 2)
        return 0;
    const float elev = set.recs[1].elev;
    // A NaN fails the comparison and needs its own test; exactly -100 gives 0.
    return (elev < -100.0f || std::isnan(elev)) ? 1 : 0;
}

std::string elevationButtonCaption(std::uint8_t elevRaise)
{
    static const std::string up = "set Elevation Up";
    static const std::string down = "set Elevation Down";
    return pickText(elevRaise, up, down);
}

} // namespace vandor
