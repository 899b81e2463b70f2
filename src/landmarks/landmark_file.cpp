#include "landmarks/landmark_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "common/byte_order.h"
#include "common/text.h"

namespace vandor {

namespace {

constexpr std::size_t kHeaderSize = lmT::kHeaderSize;

// Reading happens in three steps shared by the file reader and the in-memory decoder: the header
// fixes the count, whole records are appended as they arrive, and the slots the count promises
// beyond the end of the file are filled with zero records.

Result<LoadedLandmarks> startSet(const std::uint8_t *header, std::uint64_t fileSize,
                                 const std::string &fileName)
{
    if (fileSize < kHeaderSize)
        return Error{fileName, "the file is " + decimal(static_cast<long long>(fileSize)) +
                                   " bytes long, shorter than the 100-byte header"};
    LoadedLandmarks loaded;
    lmT &set = loaded.set;
    std::copy_n(header, kHeaderSize, set.header.begin());

    // The header's own count is never trusted: the number of records follows from the file size
    // and the record size, so a hand-edited count cannot desynchronise the slots.
    const std::uint64_t recsize = set.recsize();
    if (recsize == 0)
        return Error{fileName, "the record size in the header is 0"};
    const std::uint64_t count = (fileSize - kHeaderSize) / recsize;
    if (count > lmT::kMaxCount)
        return Error{fileName, "the file holds " + decimal(static_cast<long long>(count)) +
                                   " records, more than the 65535 a landmark file can count"};
    loaded.storedCount = set.count();
    set.setCount(static_cast<std::uint16_t>(count));
    set.recs.reserve(static_cast<std::size_t>(count) + 1);
    set.recs.emplace_back(); // the spare element 0
    return loaded;
}

// Appends the whole 63-byte records of `bytes` as long as the count wants more; returns the
// number of bytes used. Records are always 63 bytes apart whatever the header's record size
// says.
std::size_t appendRecords(lmT &set, std::span<const std::uint8_t> bytes)
{
    const std::size_t wanted = set.count() + 1 - set.recs.size();
    const std::size_t records = std::min(wanted, bytes.size() / lmRec::kSize);
    lmRec::decodeRecords(bytes.data(), records, set.recs);
    return records * lmRec::kSize;
}

bool wantsRecords(const lmT &set)
{
    return set.recs.size() < static_cast<std::size_t>(set.count()) + 1;
}

void finishSet(LoadedLandmarks &loaded)
{
    lmT &set = loaded.set;
    set.recs.resize(static_cast<std::size_t>(set.count()) +
                    1); // bytes after the last whole record are ignored
    loaded.comment = headerComment(set.header);
}

} // namespace

std::string_view headerMark(const std::array<std::uint8_t, lmT::kHeaderSize> &header)
{
    return std::string_view(reinterpret_cast<const char *>(header.data()) + kEditorMarkAt, kEditorMark.size());
}

std::string_view headerComment(const std::array<std::uint8_t, lmT::kHeaderSize> &header)
{
    const auto first = header.begin() + kCommentAt;
    const auto end = std::find(first, header.end(), std::uint8_t{0});
    return std::string_view(reinterpret_cast<const char *>(header.data()) + kCommentAt,
                            static_cast<std::size_t>(end - first));
}

Result<LoadedLandmarks> decodeLandmarkFile(std::span<const std::uint8_t> bytes, const std::string &fileName)
{
    Result<LoadedLandmarks> loaded = startSet(bytes.data(), bytes.size(), fileName);
    if (!loaded)
        return loaded;
    appendRecords(loaded->set, bytes.subspan(kHeaderSize));
    finishSet(*loaded);
    return loaded;
}

// The file is decoded as it is read, a block at a time, so that no second copy of a large file is
// held (two such copies push the allocator into handing memory back and faulting it in again on
// every load).
Result<LoadedLandmarks> loadLandmarkFile(const std::filesystem::path &path)
{
    Result<InputFile> file = InputFile::open(path);
    if (!file)
        return file.error();
    const std::string &fileName = file->name();

    std::array<std::uint8_t, kHeaderSize> header{};
    const Result<std::size_t> headerBytes = file->read(header.data(), header.size());
    if (!headerBytes)
        return headerBytes.error();
    // A file that shrank since it was opened is as short as what could be read of it.
    const std::uint64_t size = *headerBytes < kHeaderSize ? *headerBytes : file->size();
    Result<LoadedLandmarks> loaded = startSet(header.data(), size, fileName);
    if (!loaded)
        return loaded;

    // Whole records per block (a few hundred KB: few system calls, and the block stays in the
    // cache while it is decoded); a record split by a short read waits at the front of the block.
    // Only the records the count asks for are read, however large the file is.
    constexpr std::size_t kBlockSize = 4096 * lmRec::kSize;
    const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[kBlockSize]);
    std::size_t held = 0;
    while (wantsRecords(loaded->set)) {
        const Result<std::size_t> n = file->read(block.get() + held, kBlockSize - held);
        if (!n)
            return n.error();
        if (*n == 0)
            break;
        held += *n;
        const std::size_t used = appendRecords(loaded->set, std::span(block.get(), held));
        std::memmove(block.get(), block.get() + used, held - used);
        held -= used;
    }
    finishSet(*loaded);
    return loaded;
}

std::array<std::uint8_t, kHeaderSize> stampedHeader(const lmT &set, std::string_view comment)
{
    std::array<std::uint8_t, kHeaderSize> header = set.header;
    std::fill(header.begin() + kEditorMarkAt, header.end(), std::uint8_t{' '});
    std::copy(kEditorMark.begin(), kEditorMark.end(), header.begin() + kEditorMarkAt);
    const std::size_t kept = std::min(comment.size(), kCommentSize);
    std::copy_n(comment.begin(), kept, header.begin() + kCommentAt);
    if (kept < kCommentSize)
        header[kCommentAt + kept] = 0;
    // The records go out 63 bytes apart, so the header must say so: a file read with another
    // record size would otherwise read back with a different count, losing records (a larger
    // size) or gaining empty ones (a smaller size).
    if (set.recordCount() > 0)
        putU16(header.data() + 22, static_cast<std::uint16_t>(lmRec::kSize));
    return header;
}

void encodeSavedRecords(const lmT &set, std::uint8_t *out)
{
    // Inactive records (de-activated ones, with negated coordinates, included) go to disk as
    // zeros in their slot: the game skips them, and the slot numbers of the others stay put.
    const std::size_t records = set.recordCount();
    for (std::size_t n = 1; n <= records; ++n, out += lmRec::kSize) {
        if (set.recs[n].isActive())
            set.recs[n].encode(out);
        else
            std::fill_n(out, lmRec::kSize, std::uint8_t{0});
    }
}

Bytes encodeLandmarkFile(lmT &set, std::string_view comment)
{
    set.header = stampedHeader(set, comment);
    Bytes bytes(kHeaderSize + set.recordCount() * lmRec::kSize);
    std::copy(set.header.begin(), set.header.end(), bytes.begin());
    encodeSavedRecords(set, bytes.data() + kHeaderSize);
    return bytes;
}

Result<void> saveLandmarkFile(const std::filesystem::path &path, lmT &set, std::string_view comment)
{
    const Bytes bytes = encodeLandmarkFile(set, comment);
    return writeFileAtomically(path, bytes);
}

} // namespace vandor
