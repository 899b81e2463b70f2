// The landmark file reader on any bytes, followed by what the editor does with a file it has
// read: the two text exports, a save of the set and a read of the saved bytes. The saved file
// must read back as the same set: the same number of slots, every active record byte for byte,
// every other slot as zeros, the comment as the header keeps it; saving that again gives the
// same bytes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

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

void checkExports(const lmT &set)
{
    const std::size_t n = set.recordCount();
    FUZZ_CHECK(vandor::textReport(set, true, ".").size() == n);
    FUZZ_CHECK(vandor::textReport(set, false, ",").size() == n);
    FUZZ_CHECK(vandor::targetList(set).size() == n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static vandor::fuzzing::MemoryFile file;
    const std::span<const std::uint8_t> input(data, size);

    Result<LoadedLandmarks> first = vandor::decodeLandmarkFile(input, "input.mlf");
    // Reading the same bytes from a file gives the same outcome.
    const Result<LoadedLandmarks> fromFile = vandor::loadLandmarkFile(file.fill(input));
    FUZZ_CHECK(first.ok() == fromFile.ok());
    if (!first) {
        FUZZ_CHECK(!first.error().what.empty());
        FUZZ_CHECK(first.error().what == fromFile.error().what);
        return 0;
    }
    FUZZ_CHECK(sameSet(first->set, fromFile->set) && first->comment == fromFile->comment);

    const lmT read = first->set;
    const std::size_t count = read.recordCount();
    FUZZ_CHECK(size >= lmT::kHeaderSize && read.recsize() != 0);
    FUZZ_CHECK(count == (size - lmT::kHeaderSize) / read.recsize());
    FUZZ_CHECK(read.count() == count);
    FUZZ_CHECK(read.recs.size() == count + 1);
    FUZZ_CHECK(first->comment.size() <= 57);
    checkExports(read);

    lmT saving = read;
    const Bytes saved = vandor::encodeLandmarkFile(saving, first->comment);
    FUZZ_CHECK(saved.size() == lmT::kHeaderSize + lmRec::kSize * count);
    // The head bytes the editor does not own are written as they were read.
    FUZZ_CHECK(std::equal(saved.begin(), saved.begin() + 20, data));
    FUZZ_CHECK(std::equal(saved.begin() + 24, saved.begin() + 26, data + 24));
    FUZZ_CHECK(saving.recsize() == (count > 0 ? lmRec::kSize : read.recsize()));

    Result<LoadedLandmarks> second = vandor::decodeLandmarkFile(saved, "saved.mlf");
    FUZZ_CHECK(second.ok());
    const lmT &reread = second->set;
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

    lmT again = reread;
    FUZZ_CHECK(vandor::encodeLandmarkFile(again, second->comment) == saved);
    return 0;
}
