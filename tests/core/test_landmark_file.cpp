/*
 * Checks reading and writing of landmark files, which are a 100-byte header followed by 63-byte
 * records. Most tests build bytes in a scratch folder, run them through loadLandmarkFile or
 * saveLandmarkFile, and compare the result with the expected bytes or records; the broken files
 * come from a data folder instead. Reading derives the count from the file size and the header's
 * record size and ignores the stored count. Saving stamps the new header into the set it is given,
 * so saved sets cannot be const. The last tests force a save to fail and check that the target
 * folder stays as it was.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>

#include "landmarks/landmark_file.h"
#include "test_landmark_support.h"
#include "test_system_texts.h"

namespace vandor {
namespace {

using namespace testing_support;

// ---------------------------------------------------------------------------------------------
// Reading: the count follows from the size, only whole 63-byte records are read.

struct CountCase {
    const char *label;
    std::uint16_t storedCount;
    // Divisor for the count, not the distance between records, which stays 63 bytes whatever is
    // given here.
    std::uint16_t recsize;
    int records;       // whole 63-byte records on disk
    int trailingBytes; // bytes after them
    // Body size divided by recsize, rounded down: two records take 126 bytes, and 126 / 40 = 3,
    // one more than is on disk.
    std::size_t expectedCount;
};

class LandmarkCount : public ::testing::TestWithParam<CountCase> {};

// Slots up to the number of records on disk must equal the decoded originals; slots above it,
// which exist when a small recsize inflates the count, must be zero records.
TEST_P(LandmarkCount, FollowsFromSizeAndRecordSize)
{
    const CountCase &c = GetParam();
    ScratchFolder dir;
    Bytes file = headerBytes(c.storedCount, c.recsize);
    for (int n = 1; n <= c.records; ++n)
        append(file, recordBytes(activeRecord(n)));
    file.insert(file.end(), static_cast<std::size_t>(c.trailingBytes), 0x5A);
    writeBytes(dir / "lndmrks0.mlf", file);

    const Result<LoadedLandmarks> loaded = loadLandmarkFile(dir / "lndmrks0.mlf");
    ASSERT_TRUE(loaded) << loaded.error().message();
    const lmT &set = loaded->set;
    EXPECT_EQ(set.count(), c.expectedCount);
    // Records are numbered from 1, so recs holds one element more than the count and slot 0 stays
    // a zero record; even a header-only file gives size 1.
    ASSERT_EQ(set.recs.size(), c.expectedCount + 1);
    EXPECT_EQ(set.recs[0], lmRec{});
    for (std::size_t n = 1; n <= c.expectedCount; ++n) {
        if (n <= static_cast<std::size_t>(c.records))
            EXPECT_EQ(set.recs[n], lmRec::decode(recordBytes(activeRecord(static_cast<int>(n))).data())) << n;
        else
            EXPECT_EQ(set.recs[n], lmRec{}) << "record " << n << " lies beyond the end of the file";
    }
    // Only the count is replaced in the header.
    Bytes expectedHeader = headerBytes(static_cast<std::uint16_t>(c.expectedCount), c.recsize);
    EXPECT_TRUE(std::equal(expectedHeader.begin(), expectedHeader.end(), set.header.begin()));
}

// Ten trailing bytes give 325 / 63 = 5, and five records at size 126 give 315 / 126 = 2. At size
// 62 the records still lie 63 bytes apart, so decoding at the header's stride would shift every
// record after the first.
INSTANTIATE_TEST_SUITE_P(Files, LandmarkCount,
                         ::testing::Values(CountCase{"StoredCountIgnored", 99, 63, 5, 0, 5},
                                           CountCase{"TrailingBytesIgnored", 5, 63, 5, 10, 5},
                                           CountCase{"Recsize62FiveRecords", 5, 62, 5, 0, 5}, // 315 div 62
                                           CountCase{"Recsize62SixRecords", 6, 62, 6, 0, 6},  // 378 div 62
                                           CountCase{"Recsize40MoreThanOnDisk", 2, 40, 2, 0, 3},
                                           CountCase{"Recsize126FewerThanOnDisk", 5, 126, 5, 0, 2},
                                           CountCase{"HeaderOnly", 7, 63, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<CountCase> &info) {
                             return std::string(info.param.label);
                         });

struct CommentCase {
    const char *label;
    Bytes tail; // header bytes 43..99 as far as given, the rest blanks
    std::string expected;
};

class LandmarkComment : public ::testing::TestWithParam<CommentCase> {};

// The comment field is the 57 bytes 43..99. Without a zero byte the text runs to the end of the
// header and must stop there.
TEST_P(LandmarkComment, IsTheHeaderTextUpToItsFirstZero)
{
    ScratchFolder dir;
    // The signature takes 17 characters from byte 26, so it ends at byte 42 and the comment starts
    // at 43. A tail longer than 57 bytes would be copied past the end of the buffer.
    Bytes file = headerBytes(0, 63, "Gravik-mark-2003 ");
    std::copy(GetParam().tail.begin(), GetParam().tail.end(), file.begin() + 43);
    writeBytes(dir / "c.mlf", file);
    const Result<LoadedLandmarks> loaded = loadLandmarkFile(dir / "c.mlf");
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(loaded->comment, GetParam().expected);
}

// The expected text with E9 is split into two literals because a hex escape takes in all hex
// digits that follow it, and c is one.
INSTANTIATE_TEST_SUITE_P(Headers, LandmarkComment,
                         ::testing::Values(CommentCase{"Short", {'R', 'e', 'i', 'm', 's', 0, 'x'}, "Reims"},
                                           CommentCase{"EmptyAtFirstByte", {0, 'x'}, ""},
                                           // No zero at all: the whole 57 bytes, trailing blanks included.
                                           CommentCase{"NoZero", {'a', 'b'}, "ab" + std::string(55, ' ')},
                                           // Windows-1252 bytes stay as they are (0xE9 is e acute).
                                           CommentCase{"CodePageBytesKept",
                                                       {'C', 'r', 0xE9, 'c', 'y', 0},
                                                       "Cr\xE9"
                                                       "cy"}),
                         [](const ::testing::TestParamInfo<CommentCase> &info) {
                             return std::string(info.param.label);
                         });

// ---------------------------------------------------------------------------------------------
// Refused files and read errors.

struct BrokenCase {
    const char *file;
    const char *errorText;    // part of the error, or nullptr when the file reads
    std::size_t count;        // the reading when it reads
    std::size_t wholeRecords; // records that come from the file; the others are zero
};

class BrokenFile : public ::testing::TestWithParam<BrokenCase> {};

// A case with errorText must be refused with the full path in the error. A case without one must
// give count slots, of which the first wholeRecords match the file's bytes and the rest are zero.
TEST_P(BrokenFile, GivesAClearErrorOrTheStatedReading)
{
    const BrokenCase &c = GetParam();
    const fs::path path = fs::path(VANDOR_TEST_DATA) / "broken" / c.file;
    ASSERT_TRUE(fs::exists(path)) << path;
    const Result<LoadedLandmarks> loaded = loadLandmarkFile(path);
    if (c.errorText) {
        ASSERT_FALSE(loaded) << c.file << " should be refused";
        EXPECT_EQ(loaded.error().file, path.string());
        EXPECT_NE(loaded.error().message().find(c.errorText), std::string::npos) << loaded.error().message();
        return;
    }
    ASSERT_TRUE(loaded) << loaded.error().message();
    const lmT &set = loaded->set;
    EXPECT_EQ(set.count(), c.count);
    ASSERT_EQ(set.recs.size(), c.count + 1);
    const Bytes bytes = bytesOf(path);
    for (std::size_t n = 1; n <= c.count; ++n) {
        // Record n starts at 100 + (n - 1) * 63, so record 3 is at byte 226. The condition keeps
        // decode within the file when the count exceeds what is on disk.
        const lmRec expected =
            n <= c.wholeRecords ? lmRec::decode(bytes.data() + 100 + (n - 1) * 63) : lmRec{};
        // Compare bytes: garbage records hold NaNs, which never compare equal as floats.
        std::uint8_t got[63], want[63];
        set.recs[n].encode(got);
        expected.encode(want);
        EXPECT_EQ(0, std::memcmp(got, want, 63)) << c.file << " record " << n;
    }
}

// At record size 1 each body byte counts as one record: a count of 200 stands for 200 body bytes,
// which hold three whole records (189 bytes), so slots 4 to 200 must be zero.
INSTANTIATE_TEST_SUITE_P(
    Data, BrokenFile,
    ::testing::Values(
        BrokenCase{"empty.mlf", "shorter than the 100-byte header", 0, 0},
        BrokenCase{"truncated_header.mlf", "60 bytes long, shorter than the 100-byte header", 0, 0},
        BrokenCase{"recsize_zero.mlf", "record size in the header is 0", 0, 0},
        BrokenCase{"truncated_record.mlf", nullptr, 2, 2}, BrokenCase{"lying_count.mlf", nullptr, 3, 3},
        BrokenCase{"recsize_one.mlf", nullptr, 200, 3}, BrokenCase{"garbage.mlf", nullptr, 20, 3}),
    [](const ::testing::TestParamInfo<BrokenCase> &info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

// Tests both sides of what a 16-bit count can hold: 65535 records load, 65536 are refused. The
// limit applies to the computed count, so a record size of 1 reaches it with only 65536 body
// bytes.
TEST(LandmarkRead, MoreRecordsThanTheCountCanHoldAreRefused)
{
    ScratchFolder dir;
    // The largest file: every record carries its own number, so that a record lost or shifted
    // where the reader's blocks meet shows.
    Bytes file = headerBytes(0, 63);
    file.resize(100 + 63 * 65535, 0);
    for (std::size_t n = 1; n <= 65535; ++n) {
        // The id is the first two bytes of a record and unique here, while the value at offset 62
        // repeats after 256 records; together they check the start and the end of each record.
        putU16(file, 100 + (n - 1) * 63, static_cast<std::uint16_t>(n));
        file[100 + (n - 1) * 63 + 62] = static_cast<std::uint8_t>(n * 7); // last name byte
    }
    writeBytes(dir / "max.mlf", file);
    const Result<LoadedLandmarks> max = loadLandmarkFile(dir / "max.mlf");
    ASSERT_TRUE(max) << max.error().message();
    EXPECT_EQ(max->set.count(), 65535);
    ASSERT_EQ(max->set.recs.size(), 65536u);
    for (std::size_t n = 1; n <= 65535; ++n) {
        ASSERT_EQ(max->set.recs[n].id, n);
        // Both sides are cast to one unsigned byte, since char may be signed and n * 7 outgrows a
        // byte: for n = 37 the product 259 becomes 3.
        ASSERT_EQ(static_cast<std::uint8_t>(max->set.recs[n].name[39]), static_cast<std::uint8_t>(n * 7))
            << n;
    }
    const Result<LoadedLandmarks> inMemory = decodeLandmarkFile(file, "max.mlf");
    ASSERT_TRUE(inMemory);
    EXPECT_TRUE(inMemory->set == max->set) << "reading from memory and from the file agree";

    file.resize(100 + 63 * 65536, 0);
    writeBytes(dir / "over.mlf", file);
    const Result<LoadedLandmarks> over = loadLandmarkFile(dir / "over.mlf");
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().file, (dir / "over.mlf").string());
    EXPECT_NE(over.error().what.find("65536 records"), std::string::npos) << over.error().what;

    // A small record size multiplies the count past the limit even in a small file.
    Bytes small = headerBytes(0, 1);
    small.resize(100 + 65536, 0);
    writeBytes(dir / "small.mlf", small);
    EXPECT_FALSE(loadLandmarkFile(dir / "small.mlf"));
}

TEST(LandmarkRead, SystemErrorsNameTheFile)
{
    ScratchFolder dir;
    const Result<LoadedLandmarks> missing = loadLandmarkFile(dir / "nothere.mlf");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().file, (dir / "nothere.mlf").string());
    EXPECT_EQ(missing.error().what, missingFileText());

    // A folder under a landmark file's name has to fail with the system's text for EISDIR rather
    // than read as an empty file.
    fs::create_directory(dir / "folder.mlf");
    const Result<LoadedLandmarks> folder = loadLandmarkFile(dir / "folder.mlf");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().what, systemErrorText(EISDIR));
}

// ---------------------------------------------------------------------------------------------
// Writing.

std::string textAt(const Bytes &b, std::size_t at, std::size_t len)
{
    // Taking a range instead of a C string keeps zero bytes in the result, so terminators can be
    // compared too. The caller must keep at + len within the buffer.
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                       b.begin() + static_cast<std::ptrdiff_t>(at + len));
}

// The input has a wrong count, another signature and ten trailing bytes. The output must keep
// bytes 0..25 apart from the count, carry the fixed signature and the new comment, and end after
// the fifth record.
TEST(LandmarkWrite, FiveRecordsKeepHeadBytesAndLoseTrailingBytes)
{
    ScratchFolder dir;
    Bytes file = headerBytes(42, 63, "some other editor's signature");
    for (int n = 1; n <= 5; ++n)
        append(file, recordBytes(activeRecord(n)));
    file.insert(file.end(), 10, 0x77);
    writeBytes(dir / "in.mlf", file);

    Result<LoadedLandmarks> loaded = loadLandmarkFile(dir / "in.mlf");
    ASSERT_TRUE(loaded) << loaded.error().message();
    ASSERT_TRUE(saveLandmarkFile(dir / "out.dat", loaded->set, "Marne front"));

    const Bytes out = bytesOf(dir / "out.dat");
    ASSERT_EQ(out.size(), 100u + 5 * 63);
    Bytes head = headerBytes(5, 63); // bytes 0..25 as read, the count recomputed
    EXPECT_TRUE(std::equal(head.begin(), head.begin() + 26, out.begin()));
    EXPECT_EQ(textAt(out, 26, 17), "Gravik-mark-2003 ");
    EXPECT_EQ(textAt(out, 43, 12), std::string("Marne front") + '\0');
    EXPECT_EQ(textAt(out, 55, 45), std::string(45, ' '));
    EXPECT_TRUE(std::equal(out.begin() + 100, out.end(), file.begin() + 100));
    // The stamped header stays in the set.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 100, loaded->set.header.begin()));
}

struct SavedCommentCase {
    const char *label;
    std::string comment;
    std::string bytes43to99;
    // Differs from comment once 56 or more characters are saved: no zero ends the text then, so
    // the blank in byte 99 is read as part of it.
    std::string reread;
};

class SavedComment : public ::testing::TestWithParam<SavedCommentCase> {};

// At most 56 of the 57 bytes take text, and a zero follows only if the comment is shorter. The
// test checks the raw field first and then what a load makes of it.
TEST_P(SavedComment, IsCutAt56AndEndedByAZeroWhenShorter)
{
    const SavedCommentCase &c = GetParam();
    ScratchFolder dir;
    lmT set;
    set.setRecsize(63);
    set.recs.resize(1); // a set read from a header-only file
    ASSERT_TRUE(saveLandmarkFile(dir / "c.mlf", set, c.comment));
    const Bytes out = bytesOf(dir / "c.mlf");
    ASSERT_EQ(out.size(), 100u);
    EXPECT_EQ(textAt(out, 43, 57), c.bytes43to99);
    const Result<LoadedLandmarks> again = loadLandmarkFile(dir / "c.mlf");
    ASSERT_TRUE(again) << again.error().message();
    EXPECT_EQ(again->comment, c.reread);
}

const std::string k60 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";

// For "abc" the field is 3 characters, a zero and 53 blanks, 57 in all. Fifty-six and sixty
// characters give the same bytes, since the last four of the sixty are dropped.
INSTANTIATE_TEST_SUITE_P(
    Comments, SavedComment,
    ::testing::Values(
        SavedCommentCase{"Sixty", k60, k60.substr(0, 56) + " ", k60.substr(0, 56) + " "},
        SavedCommentCase{"FiftySix", k60.substr(0, 56), k60.substr(0, 56) + " ", k60.substr(0, 56) + " "},
        SavedCommentCase{"Three", "abc", std::string("abc") + '\0' + std::string(53, ' '), "abc"},
        SavedCommentCase{"Empty", "", std::string(1, '\0') + std::string(56, ' '), ""}),
    [](const ::testing::TestParamInfo<SavedCommentCase> &info) { return std::string(info.param.label); });

// A record that is not active is saved as 63 zero bytes but keeps its place, so the records after
// it keep their numbers. The loss is on disk only: the record in memory keeps its data until the
// file is loaded again.
TEST(LandmarkWrite, InactiveRecordsAreZeroSlots)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    lmT set;
    set.setCount(6);
    set.setRecsize(63);
    set.recs.resize(7);
    for (int n = 1; n <= 6; ++n)
        set.recs[static_cast<std::size_t>(n)] = lmRec::decode(recordBytes(activeRecord(n)).data());
    // De-activated (both negated), north but not east, a NaN coordinate, an all-zero record.
    set.recs[2].ncord = -set.recs[2].ncord;
    set.recs[2].ecord = -set.recs[2].ecord;
    set.recs[3].ecord = 0;
    set.recs[4].ncord = nan;
    set.recs[5] = lmRec{};
    // An active record keeps the name bytes after the terminator.
    RecordFields six = activeRecord(6);
    six.nameFill = 0xEE;
    set.recs[6] = lmRec::decode(recordBytes(six).data());

    ScratchFolder dir;
    ASSERT_TRUE(saveLandmarkFile(dir / "z.dat", set, ""));
    const Bytes out = bytesOf(dir / "z.dat");
    ASSERT_EQ(out.size(), 100u + 6 * 63);
    const Bytes zeros(63, 0);
    // Slot n covers the bytes from 100 + (n - 1) * 63 up to, not including, 100 + n * 63: slot 2
    // is bytes 163..225.
    const auto slot = [&](int n) {
        return Bytes(out.begin() + 100 + (n - 1) * 63, out.begin() + 100 + n * 63);
    };
    EXPECT_EQ(slot(1), recordBytes(activeRecord(1)));
    EXPECT_EQ(slot(2), zeros);
    EXPECT_EQ(slot(3), zeros);
    EXPECT_EQ(slot(4), zeros);
    EXPECT_EQ(slot(5), zeros);
    EXPECT_EQ(slot(6), recordBytes(six));
    // The de-activated record keeps its data in memory.
    EXPECT_LT(set.recs[2].ncord, 0);
    EXPECT_EQ(set.recs[2].nameText(), "Place 2");

    const Result<LoadedLandmarks> again = loadLandmarkFile(dir / "z.dat");
    ASSERT_TRUE(again) << again.error().message();
    ASSERT_EQ(again->set.count(), 6);
    EXPECT_FALSE(again->set.recs[2].isActive());
    EXPECT_EQ(again->set.recs[2].nameText(), "");
    EXPECT_EQ(again->set.recs[3].nameText(), "");
    EXPECT_EQ(again->set.recs[1].nameText(), "Place 1");
    EXPECT_EQ(again->set.recs[6].nameText(), "Place 6");
}

// A default set has no records and an empty header, yet the save succeeds and stamps signature and
// comment. Bytes 0..25 stay zero, the record size among them.
TEST(LandmarkWrite, BeforeAnyReadGivesAHundredByteFile)
{
    ScratchFolder dir;
    lmT set;
    ASSERT_TRUE(saveLandmarkFile(dir / "new.mlf", set, "x"));
    const Bytes out = bytesOf(dir / "new.mlf");
    ASSERT_EQ(out.size(), 100u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 26), Bytes(26, 0));
    EXPECT_EQ(textAt(out, 26, 19), std::string("Gravik-mark-2003 x") + '\0');
    EXPECT_EQ(out[99], ' ');
    // Its record size is the 0 of the empty header, so reading it back is refused, not divided by.
    const Result<LoadedLandmarks> again = loadLandmarkFile(dir / "new.mlf");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().what, "the record size in the header is 0");
}

// Records go to disk 63 bytes apart, so the saved header says 63 whatever record size was read:
// otherwise the file would read back with fewer records (a larger size) or more (a smaller one).
TEST(LandmarkWrite, RecordSizeBecomes63SoTheCountSurvives)
{
    // The 62 records take 3906 bytes, which gives 31 records at size 126 and 63 at size 62, the
    // last a zero slot. If the old sizes were kept, the saved files would read back as 1953 / 126
    // = 15 and 3969 / 62 = 64 records.
    for (const std::uint16_t recsize : {std::uint16_t{126}, std::uint16_t{62}}) {
        ScratchFolder dir;
        Bytes file = headerBytes(0, recsize);
        for (int n = 1; n <= 62; ++n)
            append(file, recordBytes(activeRecord(n)));
        writeBytes(dir / "in.mlf", file);
        Result<LoadedLandmarks> loaded = loadLandmarkFile(dir / "in.mlf");
        ASSERT_TRUE(loaded) << loaded.error().message();
        const std::size_t count = loaded->set.count(); // 31 for 126, 63 for 62
        ASSERT_TRUE(saveLandmarkFile(dir / "out.mlf", loaded->set, ""));
        EXPECT_EQ(loaded->set.recsize(), 63);
        const Result<LoadedLandmarks> again = loadLandmarkFile(dir / "out.mlf");
        ASSERT_TRUE(again) << again.error().message();
        EXPECT_EQ(again->set.count(), count) << "record size " << recsize;
        // The sets can be equal because all loaded slots are active or zero; a save would blank
        // others.
        EXPECT_EQ(again->set.recs, loaded->set.recs) << "record size " << recsize;
    }
}

// A file as the editor writes it, with data in every byte the format keeps (head bytes, name
// bytes after the terminator, a comment of the full 56 bytes), survives load and save unchanged.
TEST(LandmarkWrite, GoldenRoundTripIsByteForByte)
{
    const std::string comment = "Round trip of every kept byte: Marne sector, spring 1918";
    ASSERT_EQ(comment.size(), 56u); // fills the field: no zero byte, byte 99 stays a blank
    Bytes file = headerBytes(4, 63, "Gravik-mark-2003 " + comment);
    for (int n = 1; n <= 4; ++n) {
        RecordFields r = activeRecord(n);
        // The fill differs from record to record, so bytes after the terminator cannot be swapped
        // between records unnoticed. Record 4 has no room for any, as its name takes the whole
        // field.
        r.nameFill = static_cast<std::uint8_t>(0x30 + n);
        if (n == 4)
            r.name = std::string(40, 'W'); // fills the field, no terminator
        append(file, recordBytes(r));
    }
    ScratchFolder dir;
    writeBytes(dir / "golden.mlf", file);
    Result<LoadedLandmarks> loaded = loadLandmarkFile(dir / "golden.mlf");
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(loaded->comment, comment + " ");
    // The loaded comment has 57 characters, counting the blank from byte 99. The save cuts it at
    // 56 and leaves a blank in byte 99, so repeated round trips do not change it.
    ASSERT_TRUE(saveLandmarkFile(dir / "again.mlf", loaded->set, loaded->comment));
    EXPECT_EQ(bytesOf(dir / "again.mlf"), file);
    EXPECT_EQ(encodeLandmarkFile(loaded->set, loaded->comment), file);
}

// ---------------------------------------------------------------------------------------------
// A failed save leaves the previous file as it was and no temporary file behind.

lmT fiveRecordSet()
{
    // Saved, these five records take 100 + 5 * 63 = 415 bytes; the size-limit test relies on that
    // number.
    lmT set;
    set.setCount(5);
    set.setRecsize(63);
    set.recs.resize(6);
    for (int n = 1; n <= 5; ++n)
        set.recs[static_cast<std::size_t>(n)] = lmRec::decode(recordBytes(activeRecord(n)).data());
    return set;
}

// The save must not create the missing folder: the error names the parent folder, and the scratch
// folder stays empty.
TEST(LandmarkSaveFault, MissingFolderReportsTheSystemText)
{
    ScratchFolder dir;
    lmT set = fiveRecordSet();
    const fs::path target = dir / "gone" / "lndmrks0.dat";
    const Result<void> r = saveLandmarkFile(target, set, "c");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().file, target.string());
    EXPECT_EQ(r.error().what,
              "cannot create a file in the folder " + (dir / "gone").string() + ": " + missingFolderText());
    EXPECT_TRUE(entriesOf(dir.path()).empty());
}

TEST(LandmarkSaveFault, FileSizeLimitLeavesThePreviousFileByteIdentical)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no per-process file-size limit to fail a write with";
#else
    ScratchFolder dir;
    const fs::path target = dir / "lndmrks0.dat";
    const Bytes previous = headerBytes(1, 63, "previous content");
    writeBytes(target, previous);

    // With 200 bytes allowed, the 415-byte save has to fail. The helper returns the error as text,
    // the path followed by the system's message.
    const std::string outcome = saveUnderFileSizeLimit(200, [&] {
        lmT set = fiveRecordSet(); // 415 bytes: more than the limit allows
        return saveLandmarkFile(target, set, "new");
    });
    EXPECT_EQ(outcome, target.string() + ": " + systemErrorText(EFBIG));
    EXPECT_EQ(bytesOf(target), previous);
    // Only the target may be listed; a temporary file left by the failed save would show here.
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"lndmrks0.dat"});

    // The same save without the limit goes through (the limit, not the save, was the fault).
    lmT set = fiveRecordSet();
    ASSERT_TRUE(saveLandmarkFile(target, set, "new"));
    EXPECT_EQ(bytesOf(target).size(), 415u);
#endif
}

} // namespace
} // namespace vandor
