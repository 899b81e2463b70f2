#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "landmarks/landmark_record.h"
#include "landmarks/navigation_line.h"

namespace vandor {

// The items of the map choice: "lndmrks0" ... "lndmrks4".
std::vector<std::string> mapListItems();

// The items of the type list for a kind: the nine landmark type names, or for brigades 256
// items n = 0..255, each n in upper-case hexadecimal right-aligned in two columns with a blank in
// front of a single digit, followed by "00" (" 000" ... " F00", "1000" ... "FF00").
std::vector<std::string> lotypeItems(LandmarkKind kind);

// The rotation choices: 0, 45 ... 360 (nine), then 0, 1 ... 360: 370 items.
std::vector<std::string> rotationItems();

// The direction of the next bulk elevation step after a load: 1 (raise) when record 1 lies
// below -100 feet or its elevation is not a number, else 0. A set without records gives 0.
std::uint8_t elevRaiseAfterLoad(const lmT &set);

// The caption of the elevation button for a direction.
std::string elevationButtonCaption(std::uint8_t elevRaise);

} // namespace vandor
