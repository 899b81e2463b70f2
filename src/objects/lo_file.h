#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "common/result.h"

namespace vandor {

// One object of an LO (object layout) file: 20 packed little-endian bytes, read field by field.
// The two reals sit at odd offsets, so the record is never overlaid on a buffer.
//
// offset  0  category  u8    row of the object type table
//         1  subtype   u8    column of the object type table
//         2  unk       u8    not interpreted
//         3  y         f32   feet from the landmark
//         7  x         f32   feet from the landmark
//        11  rest      9 bytes, not interpreted
struct loObj {
    static constexpr std::size_t kSize = 20;

    std::uint8_t category = 0;
    std::uint8_t subtype = 0;
    std::uint8_t unk = 0;
    float y = 0;
    float x = 0;
    std::array<std::uint8_t, 9> rest{};

    void encode(std::uint8_t *out) const;        // writes kSize bytes
    static loObj decode(const std::uint8_t *in); // reads kSize bytes

    // Records compare by their bytes: a record read twice is equal to itself even when a real
    // is not a number, and 0 and -0 are different records.
    friend bool operator==(const loObj &a, const loObj &b);
};

static_assert(3 * sizeof(std::uint8_t) + 2 * sizeof(float) + 9 == loObj::kSize);

// A loaded LO file: the 100 header bytes as read and the object records in file order. Only
// the count at offset 20 is interpreted. A fresh value has no objects (count 0).
struct TLOtab {
    static constexpr std::size_t kHeaderSize = 100;
    static constexpr std::size_t kCountOffset = 20;

    std::array<std::uint8_t, kHeaderSize> header{};
    std::vector<loObj> objs;

    std::uint16_t objCount() const { return getU16(header.data() + kCountOffset); }

    bool operator==(const TLOtab &) const = default;
};

// Reads an LO file into a fresh value. The file carries no signature and no check value, and its
// size is not compared with the count: a file that ends early leaves the objects (or the part of
// an object) it does not hold as zero bytes, and bytes after the last object are ignored. A file
// shorter than 22 bytes holds no complete count and is taken to have no objects (the count bytes
// of the header are then zero). Only a failure to open or read the file is an error; it names
// the file and carries the system's text.
Result<TLOtab> loadLoFile(const std::filesystem::path &path);

// The same over the bytes of a file already in memory (which cannot fail).
TLOtab decodeLoFile(std::span<const std::uint8_t> bytes);

// The existing LO file `name` in the selected template folder (templateFolderPath), found without regard to
// letter case: the names in the list need not match the case on disk. None when there is no such file, and
// for a name that could not be a file of that folder (empty, absolute, holding a zero byte), names a folder
// or is a symbolic link that leads nowhere.
std::optional<std::filesystem::path> loFilePath(const std::filesystem::path &exeFolder,
                                                const std::optional<std::string> &templateEntry,
                                                const std::string &name);

// The object list line of object i (0-based), e.g. " 1 x:  120 y: -340 09 02  Hangar, Large":
// the 1-based number in 2 columns, x and y rounded to whole feet in 5 columns each, both codes in
// hexadecimal and the type text as stored. Wider numbers are written in full and the line grows.
std::string loListLine(std::size_t i, const loObj &obj);

// One line per object, in file order.
std::vector<std::string> loListLines(const TLOtab &table);

// The load behind the LO view's "load the selected LO file" step.
struct LoLoadOutcome {
    enum class Kind {
        NoSelection, // no Lofile item selected: nothing changes, nothing is shown
        NotFound,    // `message` is shown; the previous objects stay
        Failed,      // `error` is shown; the previous objects stay
        Loaded,      // `table` replaces the loaded objects, `lines` the object list
    };
    Kind kind = Kind::NoSelection;
    std::string message;
    Error error;
    TLOtab table;
    std::vector<std::string> lines;
};

// Loads the LO file named by the selected Lofile item text (none when no item is selected) from
// the template folder entry (none when no entry is selected) below the program's folder. A
// missing file gives the message "Lo file not found:" followed directly by the item text.
LoLoadOutcome loadSelectedLoFile(const std::filesystem::path &exeFolder,
                                 const std::optional<std::string> &templateEntry,
                                 const std::optional<std::string> &selectedItem);

} // namespace vandor
