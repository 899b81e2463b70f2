// The LO file reader on any bytes, and the object list lines built from what it read. Whatever
// the file holds, the reader must give exactly the count the header names (none when the count
// is incomplete), every object as the file's bytes at its place with zeros where the file has
// ended, and one list line per object. The reader is checked on the bytes in memory; one input in
// kFileRoundTripEvery is also written to a file, which must read as the bytes did.
//
// A random header names up to 65 535 objects, and the reader makes every one of them: 1.3 MB for
// an input of a few bytes, which kept this target at a few dozen inputs a second. The target
// therefore lowers a count to the objects the input's bytes can hold (a last, cut one included)
// before the file is read, so that an input costs what its bytes cost; the reader's own rule for
// the objects beyond the end of a file (zero bytes, as many as the count names, up to 65 535) is
// checked by its unit tests.

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "common/text.h"
#include "fuzz_support.h"
#include "objects/lo_file.h"

namespace {

constexpr std::size_t kCountAt = vandor::TLOtab::kCountOffset;
constexpr std::size_t kHeaderSize = vandor::TLOtab::kHeaderSize;
constexpr std::size_t kObjSize = vandor::loObj::kSize;

// The input with its count lowered to the objects its bytes hold.
const std::vector<std::uint8_t> &cappedInput(const std::uint8_t *data, std::size_t size)
{
    static std::vector<std::uint8_t> bytes;
    bytes.assign(data, data + size);
    if (size < kCountAt + 2)
        return bytes;
    const std::size_t held = size > kHeaderSize ? (size - kHeaderSize + kObjSize - 1) / kObjSize : 0;
    const std::size_t count = bytes[kCountAt] | (bytes[kCountAt + 1] << 8);
    if (count > held) {
        bytes[kCountAt] = static_cast<std::uint8_t>(held & 0xFF);
        bytes[kCountAt + 1] = static_cast<std::uint8_t>(held >> 8);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *input, std::size_t size)
{
    const std::vector<std::uint8_t> &bytes = cappedInput(input, size);
    const std::uint8_t *data = bytes.data();

    const vandor::TLOtab table = vandor::decodeLoFile(bytes);
    if (vandor::fuzzing::takesFileRoundTrip()) {
        // The same bytes read from a file give the same table.
        static const vandor::fuzzing::ScratchFolder folder;
        const std::filesystem::path path = folder.path() / "lo020101.dat";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
        const vandor::Result<vandor::TLOtab> loaded = vandor::loadLoFile(path);
        FUZZ_CHECK(loaded.ok() && *loaded == table);
    }

    const std::size_t count =
        size >= kCountAt + 2 ? static_cast<std::size_t>(data[kCountAt] | (data[kCountAt + 1] << 8)) : 0;
    FUZZ_CHECK(table.objCount() == count);
    FUZZ_CHECK(table.objs.size() == count);

    // The header as read; bytes the file does not hold are zero (the count's too when incomplete).
    for (std::size_t i = 0; i < kHeaderSize; ++i) {
        const bool countByte = i == kCountAt || i == kCountAt + 1;
        const std::uint8_t expected = i < size && !(countByte && size < kCountAt + 2) ? data[i] : 0;
        FUZZ_CHECK(table.header[i] == expected);
    }

    for (std::size_t k = 0; k < count; ++k) {
        std::array<std::uint8_t, kObjSize> expected{};
        const std::size_t at = kHeaderSize + k * kObjSize;
        if (at < size)
            std::copy_n(data + at, std::min(kObjSize, size - at), expected.begin());
        std::array<std::uint8_t, kObjSize> got{};
        table.objs[k].encode(got.data());
        FUZZ_CHECK(got == expected);
    }

    // The list lines. Each costs three conversions of reals to text, the dearest step here, so
    // the whole list is built for short lists and, for longer ones, the lines of the first
    // objects and of the last two (whose numbers are widest): the lines between show nothing the
    // first ones cannot.
    auto checkLine = [&](std::size_t k, const std::string &line) {
        const vandor::loObj &obj = table.objs[k];
        const std::string codes =
            " " + vandor::hexByte(obj.category) + " " + vandor::hexByte(obj.subtype) + " ";
        FUZZ_CHECK(line.rfind(vandor::realToText(static_cast<long double>(k) + 1, 2, 0) + " x:", 0) == 0);
        FUZZ_CHECK(line.find(codes) != std::string::npos);
    };
    constexpr std::size_t kWholeList = 4;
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
