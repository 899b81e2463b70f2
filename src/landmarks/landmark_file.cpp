#include "landmarks/landmark_file.h"

#include <algorithm>
#include <cstring>

#include "common/text.h"

namespace vandor {

namespace {

constexpr std::size_t kHeaderSize = lmT::kHeaderSize;
constexpr std::size_t kMarkAt = 26;
constexpr std::size_t kCommentAt = 43;

std::string commentOf(const lmT &set)
{
    const auto first = set.header.begin() + kCommentAt;
    const auto end = std::find(first, set.header.end(), std::uint8_t{0});
    return std::string(first, end);
}

} // namespace

Result<LoadedLandmarks> decodeLandmarkFile(std::span<const std::uint8_t> bytes, const std::string &fileName)
{
    if (bytes.size() < kHeaderSize)
        return Error{fileName, "the file is " + decimal(static_cast<long long>(bytes.size())) +
                                   " bytes long, shorter than the 100-byte header"};

    LoadedLandmarks loaded;
    lmT &set = loaded.set;
    std::copy_n(bytes.begin(), kHeaderSize, set.header.begin());

    // The header's own count is never trusted: the number of records follows from the file size
    // and the record size, so a hand-edited count cannot desynchronise the slots.
    const std::size_t recsize = set.recsize();
    if (recsize == 0)
        return Error{fileName, "the record size in the header is 0"};
    const std::size_t count = (bytes.size() - kHeaderSize) / recsize;
    if (count > lmT::kMaxCount)
        return Error{fileName, "the file holds " + decimal(static_cast<long long>(count)) +
                                   " records, more than the 65535 a landmark file can count"};
    set.setCount(static_cast<std::uint16_t>(count));

    // Records are always 63 bytes apart whatever the header's record size says: only whole
    // records are read, and the ones the count promises beyond the end of the file stay zero.
    set.recs.resize(count + 1);
    const std::size_t whole = std::min(count, (bytes.size() - kHeaderSize) / lmRec::kSize);
    const std::uint8_t *p = bytes.data() + kHeaderSize;
    for (std::size_t n = 1; n <= whole; ++n, p += lmRec::kSize)
        set.recs[n] = lmRec::decode(p);

    loaded.comment = commentOf(set);
    return loaded;
}

Result<LoadedLandmarks> loadLandmarkFile(const std::filesystem::path &path)
{
    Result<Bytes> bytes = readWholeFile(path);
    if (!bytes)
        return bytes.error();
    return decodeLandmarkFile(*bytes, path.string());
}

Bytes encodeLandmarkFile(lmT &set, std::string_view comment)
{
    std::fill(set.header.begin() + kMarkAt, set.header.end(), std::uint8_t{' '});
    std::copy(kEditorMark.begin(), kEditorMark.end(), set.header.begin() + kMarkAt);
    const std::size_t kept = std::min(comment.size(), kCommentSize);
    std::copy_n(comment.begin(), kept, set.header.begin() + kCommentAt);
    if (kept < kCommentSize)
        set.header[kCommentAt + kept] = 0;

    const std::size_t records = set.recordCount();
    Bytes bytes(kHeaderSize + records * lmRec::kSize, 0);
    std::copy(set.header.begin(), set.header.end(), bytes.begin());
    // Inactive records (de-activated ones, with negated coordinates, included) go to disk as
    // zeros in their slot: the game skips them, and the slot numbers of the others stay put.
    std::uint8_t *p = bytes.data() + kHeaderSize;
    for (std::size_t n = 1; n <= records; ++n, p += lmRec::kSize)
        if (set.recs[n].isActive())
            set.recs[n].encode(p);
    return bytes;
}

Result<void> saveLandmarkFile(const std::filesystem::path &path, lmT &set, std::string_view comment)
{
    const Bytes bytes = encodeLandmarkFile(set, comment);
    return writeFileAtomically(path, bytes);
}

} // namespace vandor
