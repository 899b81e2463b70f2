// The demo workspace as the editor meets it: generated once into a temporary program folder,
// then read back with the editor's own readers and conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/file_io.h"
#include "compare/landmark_compare.h"
#include "demo/bitmap_font.h"
#include "demo/map_frame.h"
#include "demo/map_picture.h"
#include "demo/workspace.h"
#include "geometry/calibration.h"
#include "geometry/conversions.h"
#include "landmarks/landmark_file.h"
#include "landmarks/template_folders.h"
#include "objects/lo_file.h"
#include "objects/lo_file_list.h"

namespace {

namespace fs = std::filesystem;
using vandor::LandmarkKind;
using vandor::lmRec;

// The process id keeps test programs running at the same time out of each other's folders. Within
// one process the same tag gives the same path again, which is how TearDown finds the folders
// without having stored them.
fs::path folderFor(const std::string &tag)
{
    return fs::temp_directory_path() / ("lmdemo-test-" + tag + "-" + std::to_string(::getpid()));
}

// Clears what an earlier process with the same id may have left and returns the path without
// creating it, so the generator starts with no folder there. remove_all on a path that does not
// exist is no error.
fs::path freshFolder(const std::string &tag)
{
    const fs::path dir = folderFor(tag);
    fs::remove_all(dir);
    return dir;
}

// The workspace of this test program, generated on first use and removed at the end.
class WorkspaceEnvironment : public ::testing::Environment {
public:
    // The local static runs its lambda on the first call, and later calls return the same path. If
    // the generator fails, the failure goes to the test that made the first call and the path is
    // returned all the same, so later tests fail on what they cannot read instead of generating
    // again.
    static const fs::path &folder()
    {
        static const fs::path dir = [] {
            const fs::path d = freshFolder("a");
            const auto result = vandor::demo::generateWorkspace(d);
            if (!result)
                ADD_FAILURE() << result.error().message();
            else
                summary() = *result;
            return d;
        }();
        return dir;
    }
    // Holds a default-constructed summary until the first call of folder() has generated the
    // workspace successfully and stored its result here.
    static vandor::demo::WorkspaceSummary &summary()
    {
        static vandor::demo::WorkspaceSummary s;
        return s;
    }
    // Uses folderFor() and not folder(), because folder() would generate a whole workspace just to
    // delete it when no test has needed one. Folder "b" is normally removed by the test that makes
    // it, but a failed ASSERT there returns early and leaves it for this step.
    void TearDown() override
    {
        fs::remove_all(folderFor("a"));
        fs::remove_all(folderFor("b"));
    }
};

// Initialising this variable registers the environment before main runs the tests. GoogleTest
// takes ownership of the object, so nothing here may delete it.
const auto *const kEnvironment = ::testing::AddGlobalTestEnvironment(new WorkspaceEnvironment);

struct Template {
    std::string entry; // template folder
    LandmarkKind kind;
    int map;
    // Calls folder(), so asking for a path is enough to generate the workspace. {"LMdefault",
    // Brigades, 3} gives LMdefault/brigade3.mbf and {"Spring1918", Landmarks, 1} gives
    // Spring1918/lndmrks1.mlf.
    fs::path path() const
    {
        return WorkspaceEnvironment::folder() / entry /
               ((kind == LandmarkKind::Landmarks ? "lndmrks" : "brigade") + std::to_string(map) +
                (kind == LandmarkKind::Landmarks ? ".mlf" : ".mbf"));
    }
};

// Two files for each map plus the spring set, 11 entries for five maps. The edited Marne copy is
// left out and has its own test at the end.
std::vector<Template> allTemplates()
{
    std::vector<Template> out;
    for (int map = 0; map < vandor::kMapCount; ++map) {
        out.push_back({"LMdefault", LandmarkKind::Landmarks, map});
        out.push_back({"LMdefault", LandmarkKind::Brigades, map});
    }
    out.push_back({"Spring1918", LandmarkKind::Landmarks, 1});
    return out;
}

// Returns the records without element 0 of recs, which is not a landmark or brigade; index 0 of
// the result is therefore record 1 of the file. A file that does not load is reported as a failure
// and gives an empty vector, so a caller's loop over it does nothing.
std::vector<lmRec> readRecords(const Template &t)
{
    auto loaded = vandor::loadLandmarkFile(t.path());
    EXPECT_TRUE(loaded.ok()) << t.path() << ": " << (loaded.ok() ? "" : loaded.error().message());
    if (!loaded)
        return {};
    return {loaded->set.recs.begin() + 1, loaded->set.recs.end()};
}

// Our own reading of a 24-bit bitmap file, independent of the generator's writer.
struct Bitmap {
    // These stay 0 when the file cannot be read or is too short, so the size checks in the tests
    // fail instead of the constructor.
    int width = 0;
    int height = 0;
    int bits = 0;
    vandor::Bytes bytes;
    std::size_t offset = 0;

    explicit Bitmap(const fs::path &path)
    {
        auto read = vandor::readWholeFile(path);
        // 54 bytes are the 14-byte file header and the 40-byte info header of a bitmap. The fixed
        // offsets read below, up to byte 28, are inside the buffer once this check has passed.
        if (!read || read->size() < 54)
            return;
        bytes = std::move(*read);
        // Joins four bytes with the lowest first: A0 0F 00 00 becomes 0x0FA0, which is 4000. The
        // top byte is made unsigned before the shift, since a value of 0x80 or more shifted by 24
        // does not fit a signed int.
        const auto u32 = [&](std::size_t at) {
            return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                              (static_cast<std::uint32_t>(bytes[at + 3]) << 24));
        };
        offset = u32(10);
        width = static_cast<int>(u32(18));
        height = static_cast<int>(u32(22));
        bits = bytes[28];
    }
    // Takes y counted from the top, as the editor's conversions do, and does not check bounds; the
    // caller must keep x and y inside the picture.
    vandor::demo::Rgb at(int x, int y) const
    {
        // Rows are padded to a multiple of four bytes. Width 3 gives (9 + 3) / 4 * 4 = 12, while
        // width 4000 gives 12000 with no padding.
        const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        // The bottom row comes first in the file, so y is flipped. In a 4000 by 3000 picture with
        // the pixels at 54, at(0, 0) reads from 54 + 2999 * 12000 = 35988054.
        const std::size_t i =
            offset + static_cast<std::size_t>(height - 1 - y) * row + static_cast<std::size_t>(x) * 3;
        // The file stores blue, green, red; the order is turned round for Rgb.
        return {bytes[i + 2], bytes[i + 1], bytes[i]};
    }
};

// Loads each picture once and keeps it, about 36 MB per map, because several tests read the same
// ones. The reference stays valid: the vector is never resized and the bitmap sits behind its own
// pointer.
const Bitmap &picture(int map)
{
    static std::vector<std::unique_ptr<Bitmap>> cache(vandor::kMapCount);
    auto &slot = cache[static_cast<std::size_t>(map)];
    if (!slot)
        slot = std::make_unique<Bitmap>(WorkspaceEnvironment::folder() / vandor::mapPictureName(map));
    return *slot;
}

// Returns the calibration by value, since the table it comes from ends with this function.
vandor::MapCalibration calibration(int map)
{
    vandor::CalibrationTable table;
    table.calibrateMaps(2); // the gs item the editor selects at start: factor 1
    return table.map(map);
}

TEST(DemoWorkspace, PicturesAreFullFrame24BitBitmaps)
{
    for (int map = 0; map < vandor::kMapCount; ++map) {
        const Bitmap &bmp = picture(map);
        EXPECT_EQ(bmp.width, 4000) << map;
        EXPECT_EQ(bmp.height, 3000) << map;
        EXPECT_EQ(bmp.bits, 24) << map;
        // 54 + 36000000 bytes. Full rows need no padding at this width, and the exact match also
        // rules out anything after the pixels.
        EXPECT_EQ(bmp.bytes.size(), 54u + 4000u * 3u * 3000u) << map;
    }
}

TEST(DemoWorkspace, EveryTemplateReadsBackWithPlausibleRecords)
{
    for (const Template &t : allTemplates()) {
        SCOPED_TRACE(t.path().string());
        // Loads the file directly and not through readRecords(), because the file's comment is
        // checked as well.
        auto loaded = vandor::loadLandmarkFile(t.path());
        ASSERT_TRUE(loaded.ok()) << loaded.error().message();
        const std::vector<lmRec> recs(loaded->set.recs.begin() + 1, loaded->set.recs.end());
        // rfind with start position 0 can match only at the very beginning, so this is a "starts
        // with" test.
        EXPECT_EQ(loaded->comment.rfind("Demo: ", 0), 0u) << loaded->comment;
        if (t.kind == LandmarkKind::Landmarks) {
            EXPECT_GE(recs.size(), 40u);
            EXPECT_LE(recs.size(), 150u);
        } else {
            EXPECT_GE(recs.size(), 2u);
            EXPECT_LE(recs.size(), 12u);
        }
        // Declared inside the loop, so an id must be unique within one file but may come again in
        // another.
        std::set<std::uint16_t> ids;
        std::set<int> types;
        for (const lmRec &r : recs) {
            SCOPED_TRACE(r.nameText());
            EXPECT_TRUE(r.isActive());
            EXPECT_TRUE(ids.insert(r.id).second) << "id " << r.id << " twice";
            EXPECT_LE(r.side, 1);
            EXPECT_GE(r.elev, 0.0f);
            EXPECT_LE(r.elev, 6000.0f);
            // The trip through int cuts off a fraction: 120.5 would become 120 and differ.
            // Elevations, and rotations below, must be whole numbers.
            EXPECT_EQ(r.elev, static_cast<float>(static_cast<int>(r.elev)));
            EXPECT_GE(r.rota, 0.0f);
            // 359 is the highest whole degree; 360 would be a second way to write 0.
            EXPECT_LE(r.rota, 359.0f);
            EXPECT_EQ(r.rota, static_cast<float>(static_cast<int>(r.rota)));
            EXPECT_FALSE(r.nameText().empty());
            EXPECT_LT(r.nameText().size(), lmRec::kNameSize); // fits the editor's 39-character box
            EXPECT_TRUE(vandor::demo::BitmapFont::canDraw(r.nameText()));
            types.insert(r.lotype);
        }
        if (t.kind == LandmarkKind::Landmarks) {
            // Towns, villages, airfields, front positions, railyards and bridges on every map.
            for (const int type : {0, 1, 3, 4, 7, 8})
                EXPECT_TRUE(types.count(type)) << "no landmark of type " << type;
            for (const int type : types)
                EXPECT_NE(type, 6);
        }
        // Comparing whole sets asks for both sides and excludes a third value; a file with side 1
        // alone gives {1} and fails.
        EXPECT_EQ(std::set<int>({0, 1}), [&] {
            std::set<int> sides;
            for (const lmRec &r : recs)
                sides.insert(r.side);
            return sides;
        }()) << "both sides present";
    }
}

TEST(DemoWorkspace, SummaryCountsMatchTheFiles)
{
    const auto &summary = WorkspaceEnvironment::summary();
    ASSERT_EQ(summary.landmarkCounts.size(), 5u);
    for (int map = 0; map < vandor::kMapCount; ++map) {
        // The summary leaves out element 0 just as readRecords() does. A file that fails to load
        // counts as 0 records here.
        EXPECT_EQ(readRecords({"LMdefault", LandmarkKind::Landmarks, map}).size(),
                  summary.landmarkCounts[map]);
        EXPECT_EQ(readRecords({"LMdefault", LandmarkKind::Brigades, map}).size(), summary.brigadeCounts[map]);
    }
    EXPECT_EQ(summary.files.back(), fs::path("LMdefault") / "lndmrks0.mlf"); // written last
}

// Compares the stored Windows-1252 bytes and returns the first match, or nullptr. The pointer
// leads into recs, so the caller must keep that vector alive and unchanged while using it.
const lmRec *findByName(const std::vector<lmRec> &recs, const std::string &name)
{
    const auto it =
        std::find_if(recs.begin(), recs.end(), [&](const lmRec &r) { return r.nameText() == name; });
    return it == recs.end() ? nullptr : &*it;
}

TEST(DemoWorkspace, TownsCarryTheirNamesInWindows1252AndTheirSide)
{
    struct Case {
        const char *folder;
        int map;
        const char *name; // Windows-1252 bytes
        int lotype;
        int side;
    };
    // Armentières is listed twice, side 1 in the default set and side 0 in the spring set, while
    // Ypres keeps side 1 in both. When adding names, mind that a hex escape swallows every hex
    // digit after it: a letter from a to f right behind one needs a split literal.
    const Case cases[] = {
        {"LMdefault", 0, "Ch\xE2lons-sur-Marne", 7, 1},
        {"LMdefault", 0, "\xC9pernay", 7, 1},
        {"LMdefault", 0, "Reims", 7, 1},
        {"LMdefault", 0, "Laon", 7, 0},
        {"LMdefault", 0, "Craonne", 8, 1},
        {"LMdefault", 1, "Lille", 7, 0},
        {"LMdefault", 1, "Ypres", 7, 1},
        {"LMdefault", 1, "Armenti\xE8res", 7, 1},
        {"LMdefault", 1, "Cambrai", 7, 0},
        {"LMdefault", 2, "Verdun", 7, 1},
        {"LMdefault", 2, "Metz", 7, 0},
        {"LMdefault", 2, "Saint-Mihiel", 7, 0},
        {"LMdefault", 2, "Pont-\xE0-Mousson", 7, 1},
        {"LMdefault", 3, "Strasbourg", 7, 0},
        {"LMdefault", 3, "Thann", 8, 1},
        {"LMdefault", 3, "\xC9pinal", 7, 1},
        {"LMdefault", 4, "Melun", 7, 1},
        {"LMdefault", 4, "Nangis", 8, 0},
        {"Spring1918", 1, "Armenti\xE8res", 7, 0},
        {"Spring1918", 1, "Ypres", 7, 1},
        {"Spring1918", 1, "Albert", 7, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " map " + std::to_string(c.map) + " " + c.name);
        const std::vector<lmRec> recs = readRecords({c.folder, LandmarkKind::Landmarks, c.map});
        const lmRec *r = findByName(recs, c.name);
        // Must be an ASSERT, as the next lines dereference r. It ends the whole test, so cases
        // after a missing name are not tried.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->lotype, c.lotype);
        EXPECT_EQ(r->side, c.side);
    }
}

TEST(DemoWorkspace, EveryActiveLandmarkLiesInsideItsPicture)
{
    for (const Template &t : allTemplates()) {
        const Bitmap &bmp = picture(t.map);
        const vandor::MapCalibration cal = calibration(t.map);
        for (const lmRec &r : readRecords(t)) {
            if (!r.isActive())
                continue;
            // Uses the editor's own conversion, with 4000 by 3000 as the full frame and the size
            // read from the file. A picture that could not be read has width 0, so every record
            // fails the range check below.
            const int x = vandor::bitmapX(r.ecord, r.ncord, cal, 4000, bmp.width);
            const int y = vandor::bitmapY(r.ncord, cal, 3000, bmp.height);
            EXPECT_TRUE(x >= 0 && x < bmp.width && y >= 0 && y < bmp.height)
                << t.path() << " " << r.nameText() << " at " << x << "," << y;
        }
    }
}

TEST(DemoWorkspace, TownPixelCarriesTheTownDot)
{
    const vandor::demo::Rgb dot = vandor::demo::kPlaceDotColour;
    for (int map = 0; map < vandor::kMapCount; ++map) {
        const Bitmap &bmp = picture(map);
        const vandor::MapCalibration cal = calibration(map);
        int towns = 0;
        for (const lmRec &r : readRecords({"LMdefault", LandmarkKind::Landmarks, map})) {
            // Types 7 and 8 are the places that get a dot; other landmarks are drawn differently
            // or not checked here.
            if (r.lotype != 7 && r.lotype != 8)
                continue;
            ++towns;
            const int x = vandor::bitmapX(r.ecord, r.ncord, cal, 4000, bmp.width);
            const int y = vandor::bitmapY(r.ncord, cal, 3000, bmp.height);
            // The dot's centre and a small cross around it; well away from it, the map.
            for (const auto &[dx, dy] : {std::pair{0, 0}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}})
                EXPECT_EQ(bmp.at(x + dx, y + dy), dot)
                    << map << " " << r.nameText() << " +" << dx << "," << dy;
            // 14 pixels right and 14 down is nearly 20 from the centre. Without this check a
            // picture filled with the dot colour would pass.
            EXPECT_NE(bmp.at(x + 14, y + 14), dot) << map << " " << r.nameText();
        }
        // Keeps the test from passing on a map where the loop found nothing to look at.
        EXPECT_GE(towns, 25) << map;
    }
}

TEST(DemoWorkspace, EveryNamedLoFileExistsAndReadsWithFittingObjects)
{
    // What the layout of each landmark type must hold, as (category, lowest subtype, highest).
    struct Need {
        int lotype;
        // Both ends of the subtype range count. One object inside it meets the need.
        int category, low, high;
    };
    // Rows with the same type add up: an airfield needs both a hangar and a tent, a type 7 town a
    // church and a house, a type 8 place just the church. A type without a row passes.
    const Need needs[] = {
        {0, 0x09, 0x02, 0x03}, // hangars at airfields
        {0, 0x09, 0x01, 0x01}, // tents
        {1, 0x08, 0x04, 0x04}, // trenches at front positions
        {3, 0x06, 0x05, 0x0C}, // trains at railyards
        {4, 0x09, 0x22, 0x26}, // bridge spans, road or rail
        {7, 0x09, 0x06, 0x06}, // a church in towns
        {7, 0x09, 0x07, 0x09}, // and houses
        {8, 0x09, 0x06, 0x06},
    };
    // Keyed by folder and file name, because landmarks can share a layout and both template
    // folders can hold a file of the same name.
    std::set<std::string> checked;
    for (const Template &t : allTemplates()) {
        for (const lmRec &r : readRecords(t)) {
            const std::string name = vandor::loFileName(t.kind, r.lotype, r.lonum);
            if (!checked.insert(t.entry + "/" + name).second)
                continue;
            SCOPED_TRACE(t.entry + "/" + name);
            const auto path = vandor::loFilePath(WorkspaceEnvironment::folder(), t.entry, name);
            ASSERT_TRUE(path.has_value());
            auto lo = vandor::loadLoFile(*path);
            ASSERT_TRUE(lo.ok()) << lo.error().message();
            EXPECT_GT(lo->objCount(), 3);
            // A header of 100 bytes and 20 for each object, so 10 objects make 300 bytes. Equality
            // also rules out trailing data.
            EXPECT_EQ(fs::file_size(*path), 100u + 20u * lo->objCount());
            for (const vandor::loObj &o : lo->objs) {
                EXPECT_LE(o.category, 0x14);
                EXPECT_LE(o.subtype, 0x2A);
                EXPECT_LT(std::abs(o.x), 5000.0f);
                EXPECT_LT(std::abs(o.y), 5000.0f);
            }
            // Brigade layouts get the general checks above; the needs and the gun check apply to
            // landmark types.
            if (t.kind != LandmarkKind::Landmarks)
                continue;
            for (const Need &n : needs) {
                if (n.lotype != r.lotype)
                    continue;
                EXPECT_TRUE(std::any_of(lo->objs.begin(), lo->objs.end(),
                                        [&](const vandor::loObj &o) {
                                            return o.category == n.category && o.subtype >= n.low &&
                                                   o.subtype <= n.high;
                                        }))
                    << "no object " << n.category << "/" << n.low << ".." << n.high;
            }
            // Guns of the landmark's own side at front positions.
            if (r.lotype == 1) {
                // The gun's subtype depends on the side: 0x09 for side 0, 0x02 otherwise.
                const int gun = r.side == 0 ? 0x09 : 0x02;
                EXPECT_TRUE(std::any_of(lo->objs.begin(), lo->objs.end(), [&](const vandor::loObj &o) {
                    return o.category == 0x08 && o.subtype == gun;
                }));
            }
        }
    }
    // Guards against a run in which few or no records could be read and the loops had little to
    // check.
    EXPECT_GT(checked.size(), 30u);
}

TEST(DemoWorkspace, LoFileListNamesFilesOfTheDefaultFolder)
{
    auto lines = vandor::readLoFileList(WorkspaceEnvironment::folder());
    ASSERT_TRUE(lines.ok());
    ASSERT_FALSE(lines->empty());
    for (const std::string &name : *lines)
        EXPECT_TRUE(
            vandor::loFilePath(WorkspaceEnvironment::folder(), std::string("LMdefault"), name).has_value())
            << name;
    // Read again as raw bytes, because the list of lines does not show how the last line ends. It
    // must close with CR LF.
    auto bytes = vandor::readWholeFile(WorkspaceEnvironment::folder() / "lofile-list.txt");
    ASSERT_TRUE(bytes.ok());
    const std::string text(bytes->begin(), bytes->end());
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(DemoWorkspace, TemplateScanFindsTheSecondFolderOnce)
{
    // Starts with the default folder and is scanned into twice: the second scan must add neither
    // name again.
    std::vector<std::string> list = {"LMdefault"};
    vandor::scanTemplateFolders(WorkspaceEnvironment::folder(), list);
    vandor::scanTemplateFolders(WorkspaceEnvironment::folder(), list);
    EXPECT_EQ(list, (std::vector<std::string>{"LMdefault", "Spring1918"}));
}

TEST(DemoWorkspace, SecondRunWritesTheSameBytes)
{
    const fs::path first = WorkspaceEnvironment::folder();
    const fs::path second = freshFolder("b");
    const auto result = vandor::demo::generateWorkspace(second);
    ASSERT_TRUE(result.ok()) << result.error().message();
    std::vector<fs::path> a;
    std::vector<fs::path> b;
    // Paths are taken relative to each root, since the two roots have different names and the full
    // paths could never match.
    for (const auto &e : fs::recursive_directory_iterator(first))
        a.push_back(fs::relative(e.path(), first));
    for (const auto &e : fs::recursive_directory_iterator(second))
        b.push_back(fs::relative(e.path(), second));
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    ASSERT_EQ(a, b);
    for (const fs::path &rel : a) {
        // Folders stay in the compared lists, so a missing one is noticed, but they have no bytes
        // to read.
        if (fs::is_directory(first / rel))
            continue;
        auto x = vandor::readWholeFile(first / rel);
        auto y = vandor::readWholeFile(second / rel);
        ASSERT_TRUE(x.ok() && y.ok()) << rel;
        // EXPECT_TRUE keeps the byte values of a large picture out of the failure message.
        EXPECT_TRUE(*x == *y) << rel << " differs between runs";
    }
    fs::remove_all(second);
}

} // namespace

// The edited copy of the Marne set compares with the template as a modder's changes would: two
// moves, two new names, a side, a de-activation and one landmark more, nothing else.
TEST(DemoWorkspace, TheEditedCopyDiffersFromTheMarneTemplateByItsEdits)
{
    const fs::path root = WorkspaceEnvironment::folder();
    const auto original = vandor::loadLandmarkFile(root / "LMdefault" / "lndmrks0.mlf");
    const auto edited = vandor::loadLandmarkFile(root / vandor::demo::kEditedCopyFolder / "lndmrks0.mlf");
    ASSERT_TRUE(original && edited);
    const auto found =
        vandor::compareLandmarkSets({&original->set, {}, "LMdefault"}, {&edited->set, {}, "copy"});
    ASSERT_TRUE(found);
    std::vector<std::string> seen;
    // Flattens each difference to "record kind field", such as "2 moved position", so a single
    // comparison checks content, order and the absence of anything more.
    for (const vandor::Difference &d : *found)
        seen.push_back(std::to_string(d.record) + " " + vandor::differenceKindName(d.kind) + " " + d.field);
    // The added record comes right after the template's last one. Computing its number keeps the
    // expectation valid when the template grows: 60 records would give "61 added record".
    const std::string added = std::to_string(original->set.recordCount() + 1) + " added record";
    EXPECT_EQ(seen, (std::vector<std::string>{"0 header comment", "2 moved position", "3 changed name",
                                              "4 changed side", "5 moved position", "6 deactivated record",
                                              "8 changed name", added}));
    for (const vandor::Difference &d : *found) {
        // Applies to records 2 and 5, the two moves in the expected list.
        if (d.kind == vandor::DifferenceKind::Moved) {
            EXPECT_GT(d.km, 5.0L) << d.record; // far enough to show as an arrow at 1/8x
        }
    }
}
