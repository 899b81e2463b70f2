#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace vandor {

// The five campaign maps, in the order of the map choice (0 Marne ... 4 Island).
inline constexpr int kMapCount = 5;

// The Island, the one map whose scale the user chooses (the `gs` factor) and whose LO objects
// are drawn at a quarter of the usual distance.
inline constexpr int kIslandMap = 4;

// True for a map index that has a calibration record (0..4).
constexpr bool isMapIndex(int mapIndex)
{
    return mapIndex >= 0 && mapIndex < kMapCount;
}

// The maps' names, by map index: they name the map pictures and the target lists.
inline constexpr std::array<const char *, kMapCount> kMapNames = {"Marne", "Flanders", "Verdun", "Alsace",
                                                                  "Island"};

// The picture of a map in the program's folder ("Marne.bmp"); the index must be 0..4.
inline std::string mapPictureName(int mapIndex)
{
    return std::string(kMapNames.at(static_cast<std::size_t>(mapIndex))) + ".bmp";
}

} // namespace vandor
