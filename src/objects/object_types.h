#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vandor {

// The object type table turns the two codes of an LO object record (category, subtype) into the
// text the LO view lists. Rows are category codes 0x00..0x14, columns subtype codes 0x00..0x2A.
// Every text is kept byte for byte as the modding community named the objects, leading and
// trailing blanks included: the object line appends it unchanged, so most names stand two blanks
// after the codes.
inline constexpr std::size_t kLoCategoryCount = 21;
inline constexpr std::size_t kLoSubtypeCount = 43;
inline constexpr std::size_t kLoNameMaxLength = 25;

using LoNameTable = std::array<std::array<std::string, kLoSubtypeCount>, kLoCategoryCount>;

// The category names, one per category code; each is also the text of every cell of its row
// that has no name of its own.
extern const std::array<std::string_view, kLoCategoryCount> loCategories;

// Builds the table: each row starts with its category name, then the 107 cells that name a
// particular object get their own text. Depends on nothing else, so every build is identical.
LoNameTable buildLoNames();

// The program's table, built on first use and never changed afterwards. The program calls it
// once at start-up, before any window exists.
const LoNameTable &loNames();

// The text of cell (category, subtype). Both codes come straight from an LO file, so any byte
// can arrive: a pair outside the table gives "?? unknown CC/SS" with both codes as two
// upper-case hexadecimal digits (category 0x15, subtype 0x2A give "?? unknown 15/2A").
std::string loTypeName(std::uint8_t category, std::uint8_t subtype);

} // namespace vandor
