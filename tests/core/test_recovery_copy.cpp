// The recovery copy of unsaved changes: what goes in comes back (the set as held, de-activated
// records with their data, the bytes a save writes, where the set belongs), and a damaged copy is
// refused with a message, whatever is wrong with it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "editor/document_recovery.h"
#include "test_editor_support.h"

namespace vandor {
namespace {

using namespace testing_support;

std::vector<RecordBytes> bytesOfRecords(const lmT &set)
{
    std::vector<RecordBytes> all;
    for (const lmRec &r : set.recs)
        all.push_back(vandor::recordBytes(r));
    return all;
}

// Five records: active ones, a de-activated one that keeps its name, one with a NaN coordinate
// and a negative zero (inactive, saved as an empty slot, but data all the same).
lmT mixedSet()
{
    std::vector<RecordFields> records = activeRecords(5);
    records[1].ncord = -records[1].ncord;
    records[1].ecord = -records[1].ecord;
    records[3].ncord = std::numeric_limits<float>::quiet_NaN();
    records[3].ecord = -0.0f;
    return stateWith(records).lmSet;
}

Bytes saveOf(const lmT &set, const std::string &cp1252Comment)
{
    lmT saved = set;
    return encodeLandmarkFile(saved, cp1252Comment);
}

struct RoundTrip {
    const char *name;
    RecoveryOrigin origin;
    lmT set;
    std::string comment;      // UTF-8
    std::string savedComment; // what the landmark file inside carries, Windows-1252
};

class RecoveryCopyRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RecoveryCopyRoundTrip, GivesBackTheSetAndWhereItBelongs)
{
    const RoundTrip &c = GetParam();
    const lmT before = c.set;
    const Bytes bytes = encodeRecoveryCopy(c.origin, c.set, c.comment);
    EXPECT_EQ(bytesOfRecords(c.set), bytesOfRecords(before)) << "keeping a copy changed the set";
    EXPECT_EQ(c.set.header, before.header) << "keeping a copy stamped the set's header";

    const Result<RecoveryCopy> copy = decodeRecoveryCopy(bytes, "copy");
    ASSERT_TRUE(copy) << copy.error().message();
    EXPECT_EQ(copy->origin, c.origin);
    EXPECT_EQ(copy->comment, c.comment);
    // The bytes a save of the kept set writes, and the set itself record for record (the inactive
    // records with their data, which the save leaves out).
    const Bytes saved = saveOf(c.set, c.savedComment);
    EXPECT_EQ(copy->savedBytes, saved);
    EXPECT_EQ(saveOf(copy->set, c.savedComment), saved);
    EXPECT_EQ(bytesOfRecords(copy->set), bytesOfRecords(c.set));
}

RecoveryOrigin origin(std::optional<std::filesystem::path> source, int map, LandmarkKind kind,
                      std::optional<std::string> entry)
{
    return {std::move(source), map, kind, std::move(entry)};
}

INSTANTIATE_TEST_SUITE_P(
    Copies, RecoveryCopyRoundTrip,
    ::testing::Values(RoundTrip{"ReadFromATemplate",
                                origin(std::filesystem::path("/maps/LMdefault/lndmrks3.mlf"), 3,
                                       LandmarkKind::Landmarks, "LMdefault"),
                                mixedSet(), "R\xC3\xA9ims trenches", "R\xE9ims trenches"},
                      RoundTrip{"BrigadesOfATypedFolder",
                                origin(std::nullopt, 4, LandmarkKind::Brigades, std::nullopt),
                                stateWith(activeRecords(2)).lmSet, "", ""},
                      // A comment the code page cannot hold: the save refuses it, the copy keeps it as text.
                      RoundTrip{"CommentOutsideTheCodePage",
                                origin(std::nullopt, 0, LandmarkKind::Landmarks, "LMdefault"),
                                stateWith(activeRecords(1)).lmSet, "\xE6\x97\xA5 map", ""},
                      // Only the comment changed before any load: the set is the bare header.
                      RoundTrip{"NeverReadSet", origin(std::nullopt, 1, LandmarkKind::Landmarks, "LMdefault"),
                                lmT{}, "notes", "notes"},
                      RoundTrip{"SetWithNoRecords",
                                origin(std::filesystem::path("empty.mlf"), 2, LandmarkKind::Landmarks, "x"),
                                stateWith({}).lmSet, "", ""}),
    [](const ::testing::TestParamInfo<RoundTrip> &info) { return std::string(info.param.name); });

TEST(RecoveryCopy, TakesItsOriginFromTheDocument)
{
    LandmarkDocument document(stateWith(activeRecords(3)));
    document.workingState().mapIndex = 2;
    MapChoice choice;
    choice.mapPosition = -1; // typed text that matches no map: the last valid one stays
    choice.kind = LandmarkKind::Brigades;
    choice.templateEntry = "Mod folder";
    document.setChoice(choice);
    document.setSourceFile(std::filesystem::path("Mod folder/brigade2.mbf"));
    document.setComment("kept", true);

    const Result<RecoveryCopy> copy = decodeRecoveryCopy(encodeRecoveryCopy(document), "copy");
    ASSERT_TRUE(copy) << copy.error().message();
    EXPECT_EQ(copy->origin, origin(std::filesystem::path("Mod folder/brigade2.mbf"), 2,
                                   LandmarkKind::Brigades, "Mod folder"));
    EXPECT_EQ(copy->comment, "kept");
    EXPECT_EQ(bytesOfRecords(copy->set), bytesOfRecords(document.state().lmSet));

    // A load names the file a save back writes; an import matches no file.
    document.importSet(stateWith(activeRecords(1)).lmSet, -1);
    EXPECT_FALSE(document.sourceFile());
}

// A copy with short, known fields, so that the table below can name the offsets it damages:
// no source file, the folder "LM", the comment "c", a set of two records whose second is
// de-activated (one kept record).
Bytes smallCopy()
{
    std::vector<RecordFields> records = activeRecords(2);
    records[1].ncord = -records[1].ncord;
    records[1].ecord = -records[1].ecord;
    return encodeRecoveryCopy(origin(std::nullopt, 1, LandmarkKind::Landmarks, "LM"),
                              stateWith(records).lmSet, "c");
}

// Offsets in smallCopy().
constexpr std::size_t kMapAt = 10, kKindAt = 11, kSourceMarkAt = 12, kEntryLengthAt = 18,
                      kCommentLengthAt = 24, kFileLengthAt = 29, kFileAt = 33, kFileSize = 100 + 2 * 63,
                      kKeptCountAt = kFileAt + kFileSize, kKeptNumberAt = kKeptCountAt + 4;

struct Damage {
    const char *name;
    std::function<void(Bytes &)> damage;
    const char *message; // a part of the refusal
};

class DamagedRecoveryCopy : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedRecoveryCopy, IsRefusedWithWhatIsWrong)
{
    Bytes bytes = smallCopy();
    GetParam().damage(bytes);
    const Result<RecoveryCopy> copy = decodeRecoveryCopy(bytes, "lmedit-7.lmrecovery");
    ASSERT_FALSE(copy);
    EXPECT_EQ(copy.error().file, "lmedit-7.lmrecovery");
    EXPECT_NE(copy.error().what.find(GetParam().message), std::string::npos) << copy.error().what;
}

void put32(Bytes &b, std::size_t at, std::uint32_t v)
{
    vandor::putU32(b.data() + at, v);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, DamagedRecoveryCopy,
    ::testing::Values(
        Damage{"Empty", [](Bytes &b) { b.clear(); }, "does not start with the mark"},
        Damage{"ForeignFile", [](Bytes &b) { b[0] = 'X'; }, "does not start with the mark VLMRECOV"},
        Damage{"NewerVersion", [](Bytes &b) { b[8] = 2; }, "format version is 2"},
        Damage{"MapBeyondFour", [](Bytes &b) { b[kMapAt] = 5; }, "its map is 5"},
        Damage{"UnknownKind", [](Bytes &b) { b[kKindAt] = 2; }, "its kind is 2"},
        Damage{"PresentMarkNotABoolean", [](Bytes &b) { b[kSourceMarkAt] = 7; },
               "the mark of the source file is 7"},
        Damage{"SourceMarkedPresentButEmpty", [](Bytes &b) { b[kSourceMarkAt] = 1; },
               "the source file is empty"},
        Damage{"NameLengthBeyondTheFile", [](Bytes &b) { put32(b, kEntryLengthAt, 60000); },
               "ends inside the template folder"},
        Damage{"HugeCommentLength", [](Bytes &b) { put32(b, kCommentLengthAt, 0xFFFFFFFFu); },
               "the length of the comment is 4294967295"},
        Damage{"LandmarkFileOfPartRecords",
               [](Bytes &b) {
                   put32(b, kFileLengthAt, kFileSize - 1);
                   b.erase(b.begin() + static_cast<std::ptrdiff_t>(kFileAt));
               },
               "not the 100-byte header and whole records"},
        Damage{"HeaderNotAsSaved", [](Bytes &b) { b[kFileAt + 22] = 64; },
               "a header that a save does not write"},
        Damage{"MoreKeptRecordsThanTheSet", [](Bytes &b) { put32(b, kKeptCountAt, 3); },
               "3 kept records for a set of 2"},
        Damage{"KeptRecordBeyondTheSet", [](Bytes &b) { b[kKeptNumberAt] = 9; }, "kept record 9"},
        Damage{"KeptRecordWhereTheFileHoldsOne", [](Bytes &b) { b[kKeptNumberAt] = 1; },
               "kept record 1 does not match"},
        Damage{"CutInsideTheKeptRecords", [](Bytes &b) { b.resize(b.size() - 1); },
               "ends inside the kept records"},
        Damage{"BytesAfterTheLastField", [](Bytes &b) { b.push_back(0); }, "1 bytes follow the last field"}),
    [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

TEST(RecoveryCopy, EveryCutOffCopyIsRefused)
{
    // A copy is written whole or not at all, but a disk can still lose its end.
    const Bytes whole = smallCopy();
    ASSERT_TRUE(decodeRecoveryCopy(whole, "copy"));
    for (std::size_t size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(decodeRecoveryCopy(std::span(whole.data(), size), "copy")) << size << " bytes";
}

} // namespace
} // namespace vandor
