// The landmark file reader on any bytes, followed by what the editor does with a file it has
// read: the two text exports, a save of the set and a read of the saved bytes. The saved file
// must read back as the same set: the same number of slots, every active record byte for byte,
// every other slot as zeros, the comment as the header keeps it; saving that again gives the
// same bytes. The writer is checked on the bytes the save writes (the same encoding) in memory;
// one input in kFileRoundTripEvery also goes through real files: the input written, synced and
// read from disk gives the same outcome as the bytes in memory, and the save writes exactly the
// encoded bytes, which read back as the same set.

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "common/file_io.h"
#include "fuzz_support.h"
#include "landmarks/landmark_file.h"
#include "landmarks/target_list.h"
#include "landmarks/text_report.h"

namespace {

using vandor::Bytes;
using vandor::lmRec;
using vandor::lmT;
using vandor::LoadedLandmarks;
using vandor::Result;

std::array<std::uint8_t, lmRec::kSize> bytesOf(const lmRec &rec)
{
    std::array<std::uint8_t, lmRec::kSize> out{};
    rec.encode(out.data());
    return out;
}

// Records compare by their bytes: a real that is not a number is still the same record.
bool sameSet(const lmT &a, const lmT &b)
{
    if (a.header != b.header || a.recs.size() != b.recs.size())
        return false;
    for (std::size_t n = 0; n < a.recs.size(); ++n)
        if (bytesOf(a.recs[n]) != bytesOf(b.recs[n]))
            return false;
    return true;
}

// The comment a saved header gives back: the first 56 bytes, and when there were that many the
// header has no zero byte left and the blank at 99 is read with them.
std::string commentAfterSave(const std::string &comment)
{
    if (comment.size() < vandor::kCommentSize)
        return comment;
    return comment.substr(0, vandor::kCommentSize) + " ";
}

// The exports write a line for every record, and a line costs several conversions of reals to
// text, the dearest step of this target. A small record size promises a record per few bytes, up
// to 4 000 for an input of 4 KB, all but the few the bytes hold being zero records that give
// the same line; exporting every record made this target ten times slower. The exports are
// therefore checked on a set of the first two records, the last record the input's bytes hold
// and the first one after it (the records between show nothing the first ones cannot), and the
// first byte of the input picks the kind of report (all data with "." or the short one with ",").
void checkExports(const lmT &read, std::size_t inputSize)
{
    constexpr std::size_t kFirst = 2;
    const std::size_t count = read.recordCount();
    const std::size_t held = (inputSize - lmT::kHeaderSize) / lmRec::kSize;
    lmT set;
    set.header = read.header;
    set.recs.push_back(read.recs[0]);
    for (std::size_t n = 1; n <= std::min(count, kFirst); ++n)
        set.recs.push_back(read.recs[n]);
    for (const std::size_t n : {held, held + 1})
        if (n > kFirst && n <= count)
            set.recs.push_back(read.recs[n]);
    const std::size_t n = set.recordCount();
    const bool allData = (read.header[0] & 1) != 0;
    FUZZ_CHECK(vandor::textReport(set, allData, allData ? "." : ",").size() == n);
    FUZZ_CHECK(vandor::targetList(set).size() == n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const vandor::fuzzing::ScratchFolder folder;
    const std::span<const std::uint8_t> input(data, size);
    const bool throughFiles = vandor::fuzzing::takesFileRoundTrip();

    Result<LoadedLandmarks> first = vandor::decodeLandmarkFile(input, "input.mlf");
    if (throughFiles) {
        // Reading the same bytes from a file gives the same outcome.
        const std::filesystem::path path = folder.path() / "input.mlf";
        FUZZ_CHECK(vandor::writeFileAtomically(path, input).ok());
        const Result<LoadedLandmarks> fromFile = vandor::loadLandmarkFile(path);
        FUZZ_CHECK(first.ok() == fromFile.ok());
        if (first)
            FUZZ_CHECK(sameSet(first->set, fromFile->set) && first->comment == fromFile->comment);
        else
            FUZZ_CHECK(first.error().what == fromFile.error().what);
    }
    if (!first) {
        FUZZ_CHECK(!first.error().what.empty());
        return 0;
    }

    // The set is checked and saved in place (copies of sets of thousands of records would cost
    // more than the reader); the save stamps only its header, kept here as it was read.
    lmT &read = first->set;
    const std::uint16_t recsizeRead = read.recsize();
    const std::size_t count = read.recordCount();
    FUZZ_CHECK(size >= lmT::kHeaderSize && recsizeRead != 0);
    FUZZ_CHECK(count == (size - lmT::kHeaderSize) / recsizeRead);
    FUZZ_CHECK(read.count() == count);
    FUZZ_CHECK(read.recs.size() == count + 1);
    FUZZ_CHECK(first->comment.size() <= 57);
    checkExports(read, size);

    const auto headerRead = read.header;
    const Bytes saved = vandor::encodeLandmarkFile(read, first->comment);
    FUZZ_CHECK(saved.size() == lmT::kHeaderSize + lmRec::kSize * count);
    // The head bytes the editor does not own are written as they were read.
    FUZZ_CHECK(std::equal(saved.begin(), saved.begin() + 20, data));
    FUZZ_CHECK(std::equal(saved.begin() + 24, saved.begin() + 26, data + 24));
    FUZZ_CHECK(read.recsize() == (count > 0 ? lmRec::kSize : recsizeRead));

    Result<LoadedLandmarks> second = vandor::decodeLandmarkFile(saved, "saved.mlf");
    FUZZ_CHECK(second.ok());
    lmT &reread = second->set;
    if (throughFiles) {
        // The save writes the encoded bytes, stamps the header the same way, and its file reads
        // back as the encoded bytes do.
        const std::filesystem::path path = folder.path() / "saved.mlf";
        lmT savingToFile;
        savingToFile.header = headerRead;
        savingToFile.recs = read.recs;
        FUZZ_CHECK(vandor::saveLandmarkFile(path, savingToFile, first->comment).ok());
        FUZZ_CHECK(sameSet(savingToFile, read));
        const Result<Bytes> written = vandor::readWholeFile(path);
        FUZZ_CHECK(written.ok() && *written == saved);
        const Result<LoadedLandmarks> fromFile = vandor::loadLandmarkFile(path);
        FUZZ_CHECK(fromFile.ok() && sameSet(fromFile->set, reread) && fromFile->comment == second->comment);
    }
    FUZZ_CHECK(reread.recordCount() == count);
    FUZZ_CHECK(reread.count() == count);
    const std::array<std::uint8_t, lmRec::kSize> zeros{};
    for (std::size_t n = 1; n <= count; ++n) {
        if (read.recs[n].isActive())
            FUZZ_CHECK(bytesOf(reread.recs[n]) == bytesOf(read.recs[n]));
        else
            FUZZ_CHECK(bytesOf(reread.recs[n]) == zeros);
    }
    FUZZ_CHECK(second->comment == commentAfterSave(first->comment));

    // Saving what was read back gives the same bytes.
    FUZZ_CHECK(vandor::encodeLandmarkFile(reread, second->comment) == saved);
    return 0;
}
