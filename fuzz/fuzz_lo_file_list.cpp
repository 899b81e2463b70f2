// The lofile-list.txt reader on any bytes: the lines it gives, the Lofile items built from them
// at start-up and after a map load, and loading the LO file an item names. The list is written
// by hand or by other tools, so any byte must be taken as it is; the items must keep every line
// (start-up) or be sorted and unique without regard to case (map load); an item that names no
// LO file must give "not found", never a crash.

#include <cstdint>
#include <cstdlib>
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

// A working folder with a template folder holding one LO file of each kind, a name the patterns
// do not match and a folder named like an LO file.
struct Workspace {
    fs::path dir;
    fs::path templates;

    Workspace()
    {
        std::string pattern = (fs::temp_directory_path() / "vandor-fuzz-list-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        dir = pattern;
        templates = dir / "LMdefault";
        fs::create_directory(templates);
        const std::vector<std::uint8_t> lo = loFile();
        for (const char *name : {"lo020101.dat", "LO01ABCD.DAT", "lo02ab.dat"})
            std::ofstream(templates / name, std::ios::binary)
                .write(reinterpret_cast<const char *>(lo.data()), static_cast<std::streamsize>(lo.size()));
        fs::create_directory(templates / "lo02dir0.dat");
    }
    ~Workspace()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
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

bool containsNoCase(const std::vector<std::string> &items, std::string_view s)
{
    for (const std::string &item : items)
        if (vandor::equalsNoCase(item, s))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Workspace ws;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    {
        std::ofstream out(ws.dir / std::string(vandor::kLoFileListName), std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        FUZZ_CHECK(out.good());
    }

    const std::vector<std::string> lines = vandor::splitListLines(text);
    // The lines are the text between line ends: putting them back with LF gives the text with
    // every CR LF and lone CR turned into LF, less one line end at the very end.
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(lines[i].find_first_of("\r\n") == std::string::npos);
        joined += lines[i];
        if (i + 1 < lines.size())
            joined += '\n';
    }
    std::string normalized;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        normalized += text[i] == '\r' ? '\n' : text[i];
    }
    if (!normalized.empty() && normalized.back() == '\n')
        normalized.pop_back();
    FUZZ_CHECK(joined == normalized);

    const vandor::Result<std::vector<std::string>> read = vandor::readLoFileList(ws.dir);
    FUZZ_CHECK(read.ok() && *read == lines);

    // Start-up: the lines as they are, then the one landmark LO file of the folder.
    const vandor::LoFileItems startup = vandor::startupLoFileItems(ws.dir, ws.templates);
    FUZZ_CHECK(!startup.listError);
    std::vector<std::string> expected = lines;
    expected.push_back("lo020101.dat");
    FUZZ_CHECK(startup.items == expected);

    // Map load: sorted and unique without regard to case, every line and LO file represented.
    const vandor::LoFileItems mapLoad = vandor::mapLoadLoFileItems(ws.dir, ws.templates);
    FUZZ_CHECK(!mapLoad.listError);
    const std::vector<std::string> &items = mapLoad.items;
    for (std::size_t i = 1; i < items.size(); ++i)
        FUZZ_CHECK(vandor::lessNoCase(items[i - 1], items[i]));
    for (const std::string &line : lines)
        FUZZ_CHECK(containsNoCase(items, line));
    FUZZ_CHECK(containsNoCase(items, "lo020101.dat") && containsNoCase(items, "lo01abcd.dat"));
    for (const std::string &item : items)
        FUZZ_CHECK(containsNoCase(lines, item) || item == "lo020101.dat" || item == "lo01abcd.dat");

    // Loading what the first items name: any outcome but no selection, and a file of the folder
    // loads its two objects.
    for (std::size_t i = 0; i < items.size() && i < 4; ++i) {
        const vandor::LoLoadOutcome outcome =
            vandor::loadSelectedLoFile(ws.dir, std::string("LMdefault"), items[i]);
        FUZZ_CHECK(outcome.kind != vandor::LoLoadOutcome::Kind::NoSelection);
        if (vandor::equalsNoCase(items[i], "lo020101.dat") ||
            vandor::equalsNoCase(items[i], "lo01abcd.dat")) {
            FUZZ_CHECK(outcome.kind == vandor::LoLoadOutcome::Kind::Loaded);
            FUZZ_CHECK(outcome.lines.size() == 2);
        }
        if (outcome.kind == vandor::LoLoadOutcome::Kind::NotFound)
            FUZZ_CHECK(outcome.message == "Lo file not found:" + items[i]);
    }
    return 0;
}
