/*
 * Checks the reading of LO files, which hold a 100-byte header with an object count followed by
 * 20-byte records, and the text lines listed for their objects. The byte builders lay files out by
 * hand, so that decoding is compared with bytes that loObj::encode did not produce. The tests go
 * from one record, through whole files that may be cut short, to single list lines, and end with
 * loadSelectedLoFile, which joins file lookup, reading and line building and reports one of
 * several outcomes. Tests that need files write them into a scratch folder of their own.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "objects/lo_file.h"
#include "test_landmark_support.h"
#include "test_system_texts.h"

namespace vandor {
namespace {

namespace fs = std::filesystem;
using ByteVector = std::vector<std::uint8_t>;

// A scratch folder removed with everything in it.
using TempDir = testing_support::ScratchFolder;

// Returns void because ASSERT_TRUE needs that. A failed write ends only this helper, so the
// calling test goes on with the failure recorded.
void writeFile(const fs::path &path, const ByteVector &bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Shifting the bits out, lowest byte first, gives the same bytes on a host of either byte order:
// 1.0f is 3F800000 and becomes 00 00 80 3F.
void appendF32(ByteVector &out, float f)
{
    const auto v = std::bit_cast<std::uint32_t>(f);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A 100-byte header whose bytes are their own offsets (so that a shifted read shows), with the
// object count at 20.
ByteVector header(std::uint16_t count)
{
    // Byte i gets the value i + 1, so the bytes run from 1 to 100 and none is zero until the count
    // is written. That keeps supplied bytes apart from the zeros a reader fills in.
    ByteVector h(100);
    for (std::size_t i = 0; i < h.size(); ++i)
        h[i] = static_cast<std::uint8_t>(i + 1);
    // The count is stored low byte first: 2 becomes 02 00, and 65535 becomes FF FF.
    h[20] = static_cast<std::uint8_t>(count & 0xFF);
    h[21] = static_cast<std::uint8_t>(count >> 8);
    return h;
}

// One object record as the file stores it; the rest bytes count up from `restStart`.
ByteVector object(std::uint8_t category, std::uint8_t subtype, std::uint8_t unk, float y, float x,
                  std::uint8_t restStart)
{
    // The record takes 3 + 4 + 4 + 9 = 20 bytes, with y stored before x. The parameters follow
    // that order, while at() below takes x first.
    ByteVector o{category, subtype, unk};
    appendF32(o, y);
    appendF32(o, x);
    // The cast wraps past 255, so a high restStart is allowed: 250 gives 250 to 255 and then 0 to
    // 2.
    for (int i = 0; i < 9; ++i)
        o.push_back(static_cast<std::uint8_t>(restStart + i));
    return o;
}

ByteVector concat(std::initializer_list<ByteVector> parts)
{
    ByteVector all;
    for (const ByteVector &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(LoObj, FieldsSitAtTheirOffsetsLittleEndian)
{
    // y = 1.0f (3F800000), x = -2.5f (C0200000), both at odd offsets.
    const std::uint8_t bytes[20] = {0x09, 0x02, 0x7F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20,
                                    0xC0, 1,    2,    3,    4,    5,    6,    7,    8,    9};
    const loObj obj = loObj::decode(bytes);
    EXPECT_EQ(obj.category, 0x09);
    EXPECT_EQ(obj.subtype, 0x02);
    EXPECT_EQ(obj.unk, 0x7F);
    EXPECT_EQ(obj.y, 1.0f);
    EXPECT_EQ(obj.x, -2.5f);
    EXPECT_EQ(obj.rest, (std::array<std::uint8_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Encoding the decoded object must give back the 20 input bytes, including the odd-offset
    // floats and the rest bytes.
    std::uint8_t again[20] = {};
    obj.encode(again);
    EXPECT_EQ(ByteVector(again, again + 20), ByteVector(bytes, bytes + 20));
}

// The caller must keep n within bytes.size(), as the end iterator is not checked.
ByteVector prefix(const ByteVector &bytes, std::size_t n)
{
    return ByteVector(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

// The count is the one the reader should report, and the expected objects number the same even
// where the file holds fewer whole records.
struct ReadCase {
    const char *name;
    ByteVector file;
    std::uint16_t expectedCount;
    std::vector<loObj> expectedObjs;
};

// The expected objects come from loObj::decode, whose offsets the LoObj test checks against
// literal values. These cases can therefore concentrate on how many records are read and how
// missing bytes are filled.
std::vector<ReadCase> readCases()
{
    const ByteVector a = object(0x09, 0x02, 0x11, -340.0f, 120.0f, 0x21);
    const ByteVector b = object(0x06, 0x0D, 0x12, 55.5f, -1234.25f, 0x31);
    const ByteVector c = object(0x03, 0x2A, 0x13, 7.0f, 8.0f, 0x41);
    const loObj objA = loObj::decode(a.data());
    const loObj objB = loObj::decode(b.data());
    // Object 3 of a file cut 5 bytes into it: codes, unk and the first two bytes of y.
    ByteVector cut(20, 0);
    // The five bytes are 03 2A 13 and the two low bytes of 7.0f (40E00000), which are both zero.
    // The cut object thus keeps its codes and unk, while y, x and rest are zero.
    std::copy(c.begin(), c.begin() + 5, cut.begin());
    const loObj objCut = loObj::decode(cut.data());
    const loObj zero{};
    ByteVector extra = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};

    // The count sits in bytes 20 and 21, so 22 bytes is the shortest file that can name objects.
    // One byte less turns a count of 5 into 0, while at 22 bytes a count of 1 still yields one
    // zero object.
    return {
        {"NoObjects", header(0), 0, {}},
        {"NoObjectsWithTrailingBytes", concat({header(0), a}), 0, {}},
        {"ExactSize", concat({header(2), a, b}), 2, {objA, objB}},
        {"ExtraBytesIgnored", concat({header(2), a, b, extra}), 2, {objA, objB}},
        {"ThirdObjectCutAfterFiveBytes", concat({header(3), a, b, prefix(c, 5)}), 3, {objA, objB, objCut}},
        {"HeaderOnlyCountsZeroObjects", header(2), 2, {zero, zero}},
        {"ShortHeaderWithCount", prefix(header(2), 60), 2, {zero, zero}},
        {"ExactlyTheCount", prefix(header(1), 22), 1, {zero}},
        {"CountCutInHalf", prefix(header(5), 21), 0, {}},
        {"EmptyFile", {}, 0, {}},
    };
}

// GoogleTest finds this overload through the namespace of ReadCase, and a failing case then prints
// its name instead of its raw bytes.
void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class LoReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LoReaderTest, ReadsTheObjectsTheCountNames)
{
    const ReadCase &c = GetParam();
    TempDir dir;
    const fs::path path = dir.path() / "lo020101.dat";
    writeFile(path, c.file);

    const Result<TLOtab> loaded = loadLoFile(path);
    // Has to stop the test on failure, because the lines below dereference the result.
    ASSERT_TRUE(loaded.ok()) << loaded.error().message();
    EXPECT_EQ(loaded->objCount(), c.expectedCount);
    EXPECT_EQ(loaded->objs, c.expectedObjs);
    EXPECT_EQ(decodeLoFile(c.file), *loaded) << "the bytes in memory read as the file";
    // The header holds the bytes the file supplied and zeros after them; only a file too short
    // for the whole count loses its count bytes.
    for (std::size_t i = 0; i < 100; ++i) {
        std::uint8_t expected = i < c.file.size() ? c.file[i] : 0;
        // In a 21-byte file byte 20 is present and holds 5, yet the header must show 0 there: half
        // a count is dropped, not kept.
        if ((i == 20 || i == 21) && c.file.size() < 22)
            expected = 0;
        EXPECT_EQ(loaded->header[i], expected) << "header byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LoReaderTest, ::testing::ValuesIn(readCases()),
                         [](const ::testing::TestParamInfo<ReadCase> &info) { return info.param.name; });

// 65535 is the largest count two bytes can hold. The file comes to 100 + 65535 * 20 = 1310800
// bytes, and checking the last record shows that neither the index nor the offset wraps on the
// way.
TEST(LoReader, AFullCountReadsEveryRecord)
{
    ByteVector file = header(65535);
    for (int i = 0; i < 65535; ++i) {
        const ByteVector o =
            object(static_cast<std::uint8_t>(i % 21), static_cast<std::uint8_t>(i % 43), 0,
                   static_cast<float>(i), static_cast<float>(-i), static_cast<std::uint8_t>(i));
        file.insert(file.end(), o.begin(), o.end());
    }
    TempDir dir;
    writeFile(dir.path() / "big.dat", file);
    const Result<TLOtab> loaded = loadLoFile(dir.path() / "big.dat");
    ASSERT_TRUE(loaded.ok());
    ASSERT_EQ(loaded->objs.size(), 65535u);
    EXPECT_EQ(loaded->objs[65534].x, -65534.0f);
    // 65534 % 21 is 14. The x value above compares exactly because a float holds whole numbers of
    // this size without rounding.
    EXPECT_EQ(loaded->objs[65534].category, 65534 % 21);
}

TEST(LoReader, MissingFileIsAnErrorNamingTheFile)
{
    TempDir dir;
    const Result<TLOtab> loaded = loadLoFile(dir.path() / "lo029999.dat");
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().file, (dir.path() / "lo029999.dat").string());
    EXPECT_EQ(loaded.error().what, testing_support::missingFileText());
}

TEST(LoReader, AFolderCannotBeRead)
{
    TempDir dir;
    fs::create_directory(dir.path() / "lo020101.dat");
    const Result<TLOtab> loaded = loadLoFile(dir.path() / "lo020101.dat");
    ASSERT_FALSE(loaded.ok());
    // The name exists, so the error has to be the system's text for reading a folder and not the
    // one for a missing file.
    EXPECT_EQ(loaded.error().what, "Is a directory");
}

// The index counts from zero while the line shows index + 1, so index 98 gives "99" and index 99
// gives "100".
struct LineCase {
    std::size_t index;
    loObj object;
    const char *expected;
};

// Takes x before y, as the list line shows them. It leaves unk and rest alone, since the expected
// lines show only the codes and offsets.
loObj at(std::uint8_t category, std::uint8_t subtype, float x, float y)
{
    loObj o;
    o.category = category;
    o.subtype = subtype;
    o.x = x;
    o.y = y;
    return o;
}

void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << "object " << c.index << " -> \"" << c.expected << "\"";
}

class LoListLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LoListLineTest, BuildsTheLine)
{
    const LineCase &c = GetParam();
    EXPECT_EQ(loListLine(c.index, c.object), c.expected);
}

// Not a number has no whole feet to show, so its line is expected to carry "Nan", padded to the
// five-character column.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The number is padded to two characters and each offset to five, so 120 becomes "  120". A value
// that rounds to zero from below, such as -0.49, shows no minus sign. In the name generator
// info.index is the position in this list, not LineCase::index, so the cases that share object
// index 0 still get distinct names.
INSTANTIATE_TEST_SUITE_P(
    Lines, LoListLineTest,
    ::testing::Values(LineCase{0, at(0x09, 0x02, 120.0f, -340.0f), " 1 x:  120 y: -340 09 02  Hangar, Large"},
                      // Zero records (what a short file leaves) list as flights on the landmark itself.
                      LineCase{4, loObj{}, " 5 x:    0 y:    0 00 00 00 - Flights "},
                      // From the 100th object the number takes three characters.
                      LineCase{98, at(0x03, 0x2A, 1.0f, 2.0f), "99 x:    1 y:    2 03 2A   Bristol Fighter"},
                      LineCase{99, at(0x03, 0x2A, 1.0f, 2.0f), "100 x:    1 y:    2 03 2A   Bristol Fighter"},
                      // Offsets wider than five characters are written in full.
                      LineCase{0, at(0x09, 0x0B, -10000.0f, 100000.0f), " 1 x:-10000 y:100000 09 0B  Barn"},
                      LineCase{0, at(0x09, 0x0B, -9999.0f, 99999.0f), " 1 x:-9999 y:99999 09 0B  Barn"},
                      // Whole feet, halves away from zero.
                      LineCase{0, at(0x07, 0x06, 2.5f, -2.5f), " 1 x:    3 y:   -3 07 06  Flak Gun, Allied"},
                      LineCase{0, at(0x07, 0x06, 0.5f, -0.49f), " 1 x:    1 y:    0 07 06  Flak Gun, Allied"},
                      LineCase{0, at(0x07, 0x06, 120.49f, 119.5f),
                               " 1 x:  120 y:  120 07 06  Flak Gun, Allied"},
                      // Codes outside the table, and a real that is not a number.
                      LineCase{0, at(0x15, 0x2A, 0.0f, 0.0f), " 1 x:    0 y:    0 15 2A ?? unknown 15/2A"},
                      LineCase{0, at(0xAB, 0xCD, kNaN, 0.0f), " 1 x:  Nan y:    0 AB CD ?? unknown AB/CD"}),
    [](const ::testing::TestParamInfo<LineCase> &info) { return "case" + std::to_string(info.index); });

// The program's folder with a template folder holding LO files, built from bytes.
class LoLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = concat(
            {header(2), object(0x09, 0x02, 0, -340.0f, 120.0f, 0), object(0x06, 0x0B, 0, 10.0f, 20.0f, 0)});
        // The folder and file are spelled differently from the names the tests ask for, so a
        // lookup by exact case would miss them on a case-sensitive file system.
        writeFile(dir.path() / "lmdefault" / "LO020A01.DAT", file);
    }

    TempDir dir;
    ByteVector file;
    // The first record was built with y = -340 and x = 120, and the line gives x first.
    const std::vector<std::string> lines = {" 1 x:  120 y: -340 09 02  Hangar, Large",
                                            " 2 x:   20 y:   10 06 0B 06 - Vehicles"};
};

TEST_F(LoLoadTest, FindsTheFileWithoutRegardToLetterCase)
{
    const LoLoadOutcome outcome =
        loadSelectedLoFile(dir.path(), std::string("LMdefault"), std::string("lo020a01.dat"));
    ASSERT_EQ(outcome.kind, LoLoadOutcome::Kind::Loaded) << outcome.error.message() << outcome.message;
    EXPECT_EQ(outcome.table.objCount(), 2);
    EXPECT_EQ(outcome.lines, lines);
    // The path comes back in the disk's spelling, not in the one asked for.
    EXPECT_EQ(loFilePath(dir.path(), std::string("LMdefault"), "lo020a01.dat"),
              dir.path() / "lmdefault" / "LO020A01.DAT");
}

// A missing item is not the same as an empty one: nullopt ends quietly with no message, while the
// empty string in the next test counts as a file not found.
TEST_F(LoLoadTest, NoSelectionDoesNothing)
{
    const LoLoadOutcome outcome = loadSelectedLoFile(dir.path(), std::string("LMdefault"), std::nullopt);
    EXPECT_EQ(outcome.kind, LoLoadOutcome::Kind::NoSelection);
    EXPECT_TRUE(outcome.message.empty());
    EXPECT_TRUE(outcome.lines.empty());
}

TEST_F(LoLoadTest, MissingFileGivesTheMessageWithoutABlank)
{
    struct Case {
        std::optional<std::string> entry;
        std::string item;
    };
    // Joining an absolute path with operator/ replaces the left side, so a plain join would lead
    // "/etc/hostname" out of the folder. The last item has an explicit length of 14 to keep the
    // zero byte and the x after it; cut at the zero byte, it would name the existing LO020A01.DAT.
    const Case cases[] = {
        {std::string("LMdefault"), "lo029999.dat"},
        {std::nullopt, "lo020a01.dat"},              // no template entry: the program's folder itself
        {std::string("other"), "lo020a01.dat"},      // a template folder that does not exist
        {std::string("LMdefault"), ""},              // an empty line of the list file
        {std::string("LMdefault"), "/etc/hostname"}, // never leaves the template folder
        {std::string("LMdefault"), std::string("LO020A01.DAT\0x", 14)},
    };
    for (const Case &c : cases) {
        const LoLoadOutcome outcome = loadSelectedLoFile(dir.path(), c.entry, c.item);
        EXPECT_EQ(outcome.kind, LoLoadOutcome::Kind::NotFound) << c.item;
        // The item is repeated whole, so an empty one leaves the message ending at the colon.
        EXPECT_EQ(outcome.message, "Lo file not found:" + c.item);
        EXPECT_TRUE(outcome.lines.empty());
    }
    // A folder with the wanted name counts as not found here, although loadLoFile given such a
    // path reports a read error.
    fs::create_directory(dir.path() / "lmdefault" / "lo020b01.dat");
    EXPECT_EQ(loadSelectedLoFile(dir.path(), std::string("LMdefault"), std::string("lo020b01.dat")).kind,
              LoLoadOutcome::Kind::NotFound);
}

TEST_F(LoLoadTest, WithoutATemplateEntryReadsFromTheProgramFolder)
{
    writeFile(dir.path() / "lo020101.dat", header(0));
    const LoLoadOutcome outcome = loadSelectedLoFile(dir.path(), std::nullopt, std::string("lo020101.dat"));
    EXPECT_EQ(outcome.kind, LoLoadOutcome::Kind::Loaded);
    // A file with no objects loads with no lines, so only the kind tells it from a lookup that
    // failed.
    EXPECT_TRUE(outcome.lines.empty());
}

TEST_F(LoLoadTest, AFileThatCannotBeOpenedFailsWithTheSystemText)
{
#ifdef _WIN32
    GTEST_SKIP() << testing_support::kNoSymbolicLinks;
#endif
    // A link that points at itself exists as a name but can never be opened.
    fs::create_symlink("lo020c01.dat", dir.path() / "lmdefault" / "lo020c01.dat");
    const LoLoadOutcome outcome =
        loadSelectedLoFile(dir.path(), std::string("LMdefault"), std::string("lo020c01.dat"));
    // The name is present, so this is Failed with the path and system text in error, and not
    // NotFound with a message.
    ASSERT_EQ(outcome.kind, LoLoadOutcome::Kind::Failed);
    EXPECT_EQ(outcome.error.file, (dir.path() / "lmdefault" / "lo020c01.dat").string());
    EXPECT_EQ(outcome.error.what, "Too many levels of symbolic links");
}

TEST_F(LoLoadTest, LoadingTwiceGivesTheSameObjectsAndForgetsChangesInMemory)
{
    LoLoadOutcome first =
        loadSelectedLoFile(dir.path(), std::string("LMdefault"), std::string("lo020a01.dat"));
    ASSERT_EQ(first.kind, LoLoadOutcome::Kind::Loaded);
    // The copy has to be taken before x goes from 120 to 999, or there would be nothing unchanged
    // to compare the second load with.
    const TLOtab asRead = first.table;
    first.table.objs[0].x = 999.0f; // the LO view moves an object
    const LoLoadOutcome second =
        loadSelectedLoFile(dir.path(), std::string("LMdefault"), std::string("LO020A01.dat"));
    ASSERT_EQ(second.kind, LoLoadOutcome::Kind::Loaded);
    EXPECT_EQ(second.table, asRead);
    // The first lines were built at load time, so they still show 120 after the edit.
    EXPECT_EQ(second.lines, first.lines);
    // Shows that equality does see the moved object, which gives the match with asRead its weight.
    EXPECT_NE(second.table, first.table);
}

} // namespace
} // namespace vandor
