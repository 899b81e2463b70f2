// The LO file reader on any bytes, and the object list lines built from what it read. Whatever
// the file holds, the reader must give exactly the count the header names (none when the count
// is incomplete), every object as the file's bytes at its place with zeros where the file has
// ended, and one list line per object.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "common/text.h"
#include "fuzz_support.h"
#include "objects/lo_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static vandor::fuzzing::MemoryFile file;
    const std::span<const std::uint8_t> input(data, size);

    vandor::Result<vandor::TLOtab> loaded = vandor::loadLoFile(file.fill(input));
    FUZZ_CHECK(loaded.ok());
    const vandor::TLOtab &table = *loaded;

    constexpr std::size_t kCountAt = vandor::TLOtab::kCountOffset;
    const std::size_t count =
        size >= kCountAt + 2 ? static_cast<std::size_t>(data[kCountAt] | (data[kCountAt + 1] << 8)) : 0;
    FUZZ_CHECK(table.objCount() == count);
    FUZZ_CHECK(table.objs.size() == count);

    // The header as read; bytes the file does not hold are zero (the count's too when incomplete).
    for (std::size_t i = 0; i < vandor::TLOtab::kHeaderSize; ++i) {
        const bool countByte = i == kCountAt || i == kCountAt + 1;
        const std::uint8_t expected = i < size && !(countByte && size < kCountAt + 2) ? data[i] : 0;
        FUZZ_CHECK(table.header[i] == expected);
    }

    for (std::size_t k = 0; k < count; ++k) {
        std::array<std::uint8_t, vandor::loObj::kSize> expected{};
        const std::size_t at = vandor::TLOtab::kHeaderSize + k * vandor::loObj::kSize;
        if (at < size)
            std::copy_n(data + at, std::min(vandor::loObj::kSize, size - at), expected.begin());
        std::array<std::uint8_t, vandor::loObj::kSize> got{};
        table.objs[k].encode(got.data());
        FUZZ_CHECK(got == expected);
    }

    // A count is up to 65535 and most random headers name tens of thousands of objects: the
    // lines of the whole list are built for short lists, and for long ones those of the first
    // objects and of the last two (whose numbers are widest), so the run stays fast.
    auto checkLine = [&](std::size_t k, const std::string &line) {
        const vandor::loObj &obj = table.objs[k];
        const std::string codes =
            " " + vandor::hexByte(obj.category) + " " + vandor::hexByte(obj.subtype) + " ";
        FUZZ_CHECK(line.rfind(vandor::realToText(static_cast<long double>(k) + 1, 2, 0) + " x:", 0) == 0);
        FUZZ_CHECK(line.find(codes) != std::string::npos);
    };
    constexpr std::size_t kWholeList = 256;
    if (count <= kWholeList) {
        const std::vector<std::string> lines = vandor::loListLines(table);
        FUZZ_CHECK(lines.size() == count);
        for (std::size_t k = 0; k < count; ++k)
            checkLine(k, lines[k]);
    } else {
        for (std::size_t k = 0; k < kWholeList; ++k)
            checkLine(k, vandor::loListLine(k, table.objs[k]));
        for (std::size_t k = std::max(kWholeList, count - 2); k < count; ++k)
            checkLine(k, vandor::loListLine(k, table.objs[k]));
    }
    return 0;
}
