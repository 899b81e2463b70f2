// The lofile-list.txt reader on any bytes: the lines it gives, the Lofile items built from them
// at start-up and after a map load, and loading the LO file an item names. The list is written
// by hand or by other tools, so any byte must be taken as it is; the items must keep every line
// (start-up) or be sorted and unique without regard to case (map load); an item that names no
// LO file must give "not found", never a crash. The lines and the items are checked on the text
// in memory for every input; one input in kFileRoundTripEvery also goes through a real list
// file, folder and LO files, which must give the same items.
//
// fuzz/run options: -max_len=512
// A list names LO files of 12 bytes a line: 512 bytes hold some thirty lines, enough for every
// kind of line end, empty lines, runs of names equal without regard to case and their sorting.
// Nothing in the lines or the items depends on a longer text (the reader's size limit is checked
// by its unit tests), while the sorting and the checks cost more with every line: at libFuzzer's
// 4 KB the inputs grew to hundreds of lines and the target slowed down as they did.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "fuzz_support.h"
#include "objects/lo_file.h"
#include "objects/lo_file_list.h"

namespace {

namespace fs = std::filesystem;

// The template folder: one LO file of each kind, a name the patterns do not match and a folder
// named like an LO file, which is no file of the folder.
const std::vector<std::string> kFolderFiles = {"lo020101.dat", "LO01ABCD.DAT", "lo02ab.dat"};
constexpr const char *kFolderNamedLikeALoFile = "lo02dir0.dat";

// The same on disk: a working folder with the template folder in it.
struct Workspace {
    vandor::fuzzing::ScratchFolder dir;
    fs::path templates = dir.path() / "LMdefault";

    Workspace()
    {
        fs::create_directory(templates);
        const std::vector<std::uint8_t> lo = loFile();
        for (const std::string &name : kFolderFiles)
            std::ofstream(templates / name, std::ios::binary)
                .write(reinterpret_cast<const char *>(lo.data()), static_cast<std::streamsize>(lo.size()));
        fs::create_directory(templates / kFolderNamedLikeALoFile);
    }

    static std::vector<std::uint8_t> loFile()
    {
        std::vector<std::uint8_t> bytes(100 + 2 * vandor::loObj::kSize, 0);
        bytes[20] = 2;
        vandor::loObj obj;
        obj.category = 9;
        obj.subtype = 2;
        obj.x = 120;
        obj.y = -340;
        obj.encode(bytes.data() + 100);
        obj.encode(bytes.data() + 120);
        return bytes;
    }
};

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// The list file, the folder and the LO files on disk give what the text and names gave.
void checkFiles(std::string_view text, const std::vector<std::string> &lines,
                const std::vector<std::string> &startupItems, const std::vector<std::string> &mapLoadItems)
{
    static const Workspace ws;
    const fs::path &dir = ws.dir.path();
    {
        std::ofstream out(dir / std::string(vandor::kLoFileListName), std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        FUZZ_CHECK(out.good());
    }
    const vandor::Result<std::vector<std::string>> read = vandor::readLoFileList(dir);
    FUZZ_CHECK(read.ok() && *read == lines);
    FUZZ_CHECK(sorted(vandor::folderFileNames(ws.templates)) == sorted(kFolderFiles));

    const vandor::LoFileItems startup = vandor::startupLoFileItems(dir, ws.templates);
    FUZZ_CHECK(!startup.listError && startup.items == startupItems);
    const vandor::LoFileItems mapLoad = vandor::mapLoadLoFileItems(dir, ws.templates);
    FUZZ_CHECK(!mapLoad.listError && mapLoad.items == mapLoadItems);

    // Loading what the first items name: any outcome but no selection, and a file of the folder
    // loads its two objects.
    for (std::size_t i = 0; i < mapLoadItems.size() && i < 4; ++i) {
        const std::string &item = mapLoadItems[i];
        const vandor::LoLoadOutcome outcome = vandor::loadSelectedLoFile(dir, std::string("LMdefault"), item);
        FUZZ_CHECK(outcome.kind != vandor::LoLoadOutcome::Kind::NoSelection);
        if (vandor::equalsNoCase(item, "lo020101.dat") || vandor::equalsNoCase(item, "lo01abcd.dat")) {
            FUZZ_CHECK(outcome.kind == vandor::LoLoadOutcome::Kind::Loaded);
            FUZZ_CHECK(outcome.lines.size() == 2);
        }
        if (outcome.kind == vandor::LoLoadOutcome::Kind::NotFound)
            FUZZ_CHECK(outcome.message == "Lo file not found:" + item);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    const std::vector<std::string> lines = vandor::splitListLines(text);
    // The lines are the text between line ends (CR LF, LF or a lone CR), in order, with at most
    // one line end after the last.
    auto lineEndAt = [&](std::size_t at) -> std::size_t {
        if (at < size && text[at] == '\r')
            return at + 1 < size && text[at + 1] == '\n' ? 2 : 1;
        return at < size && text[at] == '\n' ? 1 : 0;
    };
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(lines[i].find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(text.substr(at, lines[i].size()) == lines[i]);
        at += lines[i].size();
        const std::size_t end = lineEndAt(at);
        FUZZ_CHECK(end > 0 || (i + 1 == lines.size() && at == size));
        at += end;
    }
    FUZZ_CHECK(at == size);

    // Start-up: the lines as they are, then the one landmark LO file of the folder.
    const std::vector<std::string> startup = vandor::startupLoFileItems(lines, kFolderFiles);
    FUZZ_CHECK(startup.size() == lines.size() + 1 && std::equal(lines.begin(), lines.end(), startup.begin()));
    FUZZ_CHECK(startup.back() == "lo020101.dat");

    // Map load: sorted and unique without regard to case. Sorted the same way, the lines and
    // the LO files fall into runs of texts equal without regard to case: one item a run, spelt
    // as one of its texts.
    const std::vector<std::string> items = vandor::mapLoadLoFileItems(lines, kFolderFiles);
    for (std::size_t i = 1; i < items.size(); ++i)
        FUZZ_CHECK(vandor::lessNoCase(items[i - 1], items[i]));
    std::vector<std::string_view> wanted(lines.begin(), lines.end());
    wanted.insert(wanted.end(), {"lo020101.dat", "lo01abcd.dat"});
    std::sort(wanted.begin(), wanted.end(), vandor::lessNoCase);
    std::size_t w = 0;
    for (const std::string &item : items) {
        bool spelt = false;
        FUZZ_CHECK(w < wanted.size() && vandor::equalsNoCase(item, wanted[w]));
        for (; w < wanted.size() && vandor::equalsNoCase(item, wanted[w]); ++w)
            spelt = spelt || wanted[w] == item;
        FUZZ_CHECK(spelt);
    }
    FUZZ_CHECK(w == wanted.size());

    if (vandor::fuzzing::takesFileRoundTrip())
        checkFiles(text, lines, startup, items);
    return 0;
}
