#include "exchange/landmark_exchange.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "common/text.h"
#include "landmarks/landmark_file.h"

namespace vandor {

Result<ExchangeSet> exchangeSetOfFile(std::span<const std::uint8_t> bytes, const std::string &fileName)
{
    // The reader checks the header and fixes the count; the rest is cut from the bytes themselves
    // so that the header keeps its stored count and nothing after the records is lost.
    Result<LoadedLandmarks> loaded = decodeLandmarkFile(bytes, fileName);
    if (!loaded)
        return loaded.error();
    ExchangeSet set;
    std::copy_n(bytes.begin(), lmT::kHeaderSize, set.header.begin());
    const std::size_t held =
        std::min<std::size_t>(loaded->set.count(), (bytes.size() - lmT::kHeaderSize) / lmRec::kSize);
    set.records.assign(loaded->set.recs.begin() + 1,
                       loaded->set.recs.begin() + 1 + static_cast<std::ptrdiff_t>(held));
    set.trailing.assign(bytes.begin() + static_cast<std::ptrdiff_t>(lmT::kHeaderSize + held * lmRec::kSize),
                        bytes.end());
    return set;
}

ExchangeSet exchangeSetOfSet(const lmT &set)
{
    ExchangeSet out;
    out.header = set.header;
    if (set.recs.size() > 1)
        out.records.assign(set.recs.begin() + 1, set.recs.end());
    return out;
}

Bytes landmarkFileBytes(const ExchangeSet &set)
{
    // The records are encoded a few dozen at a time on the stack and appended: a vector made at its
    // full size would first be filled with zeros that are overwritten at once (4 MB for a full
    // set, most of it fresh memory).
    Bytes bytes;
    bytes.reserve(lmT::kHeaderSize + set.records.size() * lmRec::kSize + set.trailing.size());
    bytes.insert(bytes.end(), set.header.begin(), set.header.end());
    constexpr std::size_t kChunk = 64;
    std::array<std::uint8_t, kChunk * lmRec::kSize> chunk;
    for (std::size_t first = 0; first < set.records.size(); first += kChunk) {
        const std::size_t count = std::min(kChunk, set.records.size() - first);
        for (std::size_t i = 0; i < count; ++i)
            set.records[first + i].encode(chunk.data() + i * lmRec::kSize);
        bytes.insert(bytes.end(), chunk.begin(),
                     chunk.begin() + static_cast<std::ptrdiff_t>(count * lmRec::kSize));
    }
    bytes.insert(bytes.end(), set.trailing.begin(), set.trailing.end());
    return bytes;
}

Result<void> writeLandmarkFileOf(const std::filesystem::path &path, const ExchangeSet &set)
{
    // About 64 KB a piece: the same buffer takes every piece, so it stays in the processor's cache
    // from its encoding to the write that copies it into the file's pages, and no memory is taken
    // fresh from the system for the file's 4 MB.
    constexpr std::size_t kRecordsPerPiece = 1024;
    Bytes piece(lmT::kHeaderSize + kRecordsPerPiece * lmRec::kSize);
    std::size_t nextRecord = 0;
    bool headerDone = false;
    bool trailingDone = false;
    return writeFileAtomically(path, [&]() -> std::span<const std::uint8_t> {
        std::uint8_t *out = piece.data();
        if (!headerDone) {
            out = std::copy(set.header.begin(), set.header.end(), out);
            headerDone = true;
        }
        const std::size_t count = std::min(kRecordsPerPiece, set.records.size() - nextRecord);
        for (std::size_t i = 0; i < count; ++i, out += lmRec::kSize)
            set.records[nextRecord + i].encode(out);
        nextRecord += count;
        if (out != piece.data())
            return {piece.data(), out};
        // The trailing bytes go as they are, as the last piece.
        if (!std::exchange(trailingDone, true))
            return set.trailing;
        return {};
    });
}

lmT landmarkSetOf(const LandmarkHeader &header, const std::vector<lmRec> &records)
{
    lmT set;
    set.header = header;
    set.setCount(static_cast<std::uint16_t>(records.size()));
    set.recs.reserve(records.size() + 1);
    set.recs.emplace_back();
    set.recs.insert(set.recs.end(), records.begin(), records.end());
    return set;
}

void stampComment(LandmarkHeader &header, std::string_view comment)
{
    // The save's own stamping, on a set without records (which leaves the record size alone).
    lmT stamped;
    stamped.header = header;
    encodeLandmarkFile(stamped, comment);
    header = stamped.header;
}

LandmarkHeader freshHeader()
{
    lmT set;
    encodeLandmarkFile(set, "");
    set.setRecsize(static_cast<std::uint16_t>(lmRec::kSize));
    return set.header;
}

LandmarkKind kindOfFileName(const std::filesystem::path &path)
{
    return equalsNoCase(path.extension().string(), ".mbf") ? LandmarkKind::Brigades : LandmarkKind::Landmarks;
}

std::string singleText(float value)
{
    if (std::isnan(value)) {
        char text[16];
        std::snprintf(text, sizeof text, "NaN:%08X",
                      static_cast<unsigned>(std::bit_cast<std::uint32_t>(value)));
        return text;
    }
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

std::optional<float> parseSingle(std::string_view text)
{
    if (text == "Infinity")
        return std::numeric_limits<float>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<float>::infinity();
    if (text == "NaN")
        return std::bit_cast<float>(std::uint32_t{0x7FC00000});
    if (text.starts_with("NaN:")) {
        const std::string_view hex = text.substr(4);
        std::uint32_t bits = 0;
        const std::from_chars_result end = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
        if (hex.size() != 8 || end.ec != std::errc() || end.ptr != hex.data() + hex.size())
            return std::nullopt;
        const float value = std::bit_cast<float>(bits);
        if (!std::isnan(value))
            return std::nullopt; // the bits of a number or an infinity, not of a NaN
        return value;
    }
    // from_chars would also take "inf" and "nan" and a hex form; only decimal numbers pass here.
    // (A loop of its own: find_first_not_of looks each character up with a call of memchr.)
    const auto decimalCharacter = [](char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    };
    if (text.empty() || !std::all_of(text.begin(), text.end(), decimalCharacter))
        return std::nullopt;
    // A leading '+' is not C++'s form but spreadsheets write it.
    std::string_view digits = text;
    if (digits.front() == '+')
        digits.remove_prefix(1);
    float value = 0;
    const std::from_chars_result end = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (end.ec != std::errc() || end.ptr != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

ExchangeSet exchangeSetOfImport(ImportedSet &&imported)
{
    ExchangeSet set;
    set.records = std::move(imported.records);
    if (imported.header) {
        set.header = *imported.header;
        set.trailing = std::move(imported.trailing);
    } else {
        // A new header counts the records written, as every save's does (an import refuses more
        // than a header can count).
        lmT counted;
        counted.header = freshHeader();
        counted.setCount(static_cast<std::uint16_t>(set.records.size()));
        set.header = counted.header;
    }
    return set;
}

} // namespace vandor
