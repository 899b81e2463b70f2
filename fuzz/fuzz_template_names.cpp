// The template folder scan on any names. The names come from the entries of the working folder,
// which anyone can create, and become entries of the template list and parts of the paths of
// the template files. The input holds the names already in the list (after "LMdefault") and,
// after a zero byte, the names of the folder's entries; "/" separates names (no file name holds
// either byte). The scan must keep the list as it was and add exactly the entries its rules take
// (not empty, not hidden, not "lmdefault" in any case, not listed yet), each once; the template
// file of an added name must stay inside that folder below the program's folder. The rules run
// on the names in memory for every input; one input in kFileRoundTripEvery also gets its folders
// created on disk (every third without a template in it), and the real scan must add exactly the
// names that hold one.
//
// fuzz/run options: -max_len=512
// 512 bytes hold a name of 255 bytes, the longest the file system takes, and one of 256 with room
// for a few short names around them and the listed names before the zero byte: every rule of the
// scan meets its names within that. At libFuzzer's 4 KB the inputs grew to hundreds of names,
// each looked up among the others by the same rules.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "fuzz_support.h"
#include "landmarks/template_folders.h"

namespace {

namespace fs = std::filesystem;
using vandor::LandmarkKind;

std::vector<std::string> splitNames(std::string_view text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '/') {
            names.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    return names;
}

bool takenByItsName(const std::string &name)
{
    return !name.empty() && name.front() != '.' && vandor::lowerAscii(name) != "lmdefault";
}

// The paths built from an added name stay inside its folder below the program's folder.
void checkPaths(const std::string &name)
{
    const fs::path exe = "/opt/vandor";
    FUZZ_CHECK(vandor::templateFolder(name) == fs::path(name));
    for (const LandmarkKind kind : {LandmarkKind::Landmarks, LandmarkKind::Brigades}) {
        const fs::path file = vandor::landmarkFilePath(exe, name, kind, 7);
        FUZZ_CHECK(file.parent_path() == exe / name);
        FUZZ_CHECK(file.filename() ==
                   std::string(vandor::kindFilePrefix(kind)) + "7" + vandor::kindExtension(kind));
        const fs::path relative = file.lexically_relative(exe);
        FUZZ_CHECK(std::distance(relative.begin(), relative.end()) == 2 && *relative.begin() == name);
    }
}

// The entries as folders on disk, every third without a template (the others hold one, its name
// in either case); the real scan adds the names it would add in memory that hold a template.
void checkOnDisk(const std::vector<std::string> &listed, const std::vector<std::string> &entries)
{
    static const vandor::fuzzing::ScratchFolder scratch;
    const fs::path work = scratch.path() / "work";
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directory(work);

    std::set<std::string> expected;
    std::size_t made = 0;
    for (const std::string &name : entries) {
        // A name the file system cannot hold as an entry is not tried.
        if (name.empty() || name == "." || name == ".." || name.size() > 255 || fs::exists(work / name))
            continue;
        FUZZ_CHECK(fs::create_directory(work / name));
        const bool holdsTemplate = made++ % 3 != 2;
        if (holdsTemplate)
            std::ofstream(work / name / (made % 2 ? "lndmrks1.mlf" : "LNDMRKS1.MLF")) << "x";
        if (holdsTemplate && vandor::takesTemplateFolderName(name, listed))
            expected.insert(name);
    }

    std::vector<std::string> list = listed;
    vandor::scanTemplateFolders(work, list);
    FUZZ_CHECK(std::equal(listed.begin(), listed.end(), list.begin()));
    const std::set<std::string> added(list.begin() + static_cast<std::ptrdiff_t>(listed.size()), list.end());
    FUZZ_CHECK(added == expected && added.size() == list.size() - listed.size());
    for (const std::string &name : added)
        FUZZ_CHECK(vandor::findLandmarkFile(work, name, LandmarkKind::Landmarks, 1).has_value());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::size_t zero = text.find('\0');
    std::vector<std::string> listed{vandor::kDefaultTemplateFolder};
    std::vector<std::string> entries;
    if (zero == std::string_view::npos) {
        entries = splitNames(text);
    } else {
        for (std::string &name : splitNames(text.substr(0, zero)))
            listed.push_back(std::move(name));
        // Entries hold no zero byte: a further one ends a name like "/".
        std::string rest(text.substr(zero + 1));
        std::replace(rest.begin(), rest.end(), '\0', '/');
        entries = splitNames(rest);
    }

    // The scan as it meets the entries, each folder holding a template.
    std::vector<std::string> list = listed;
    for (const std::string &name : entries)
        if (vandor::takesTemplateFolderName(name, list))
            list.push_back(name);

    FUZZ_CHECK(std::equal(listed.begin(), listed.end(), list.begin()));
    std::vector<std::string_view> before(listed.begin(), listed.end());
    std::sort(before.begin(), before.end());
    std::vector<std::string_view> added(list.begin() + static_cast<std::ptrdiff_t>(listed.size()),
                                        list.end());
    std::sort(added.begin(), added.end());
    auto in = [](const std::vector<std::string_view> &names, std::string_view name) {
        return std::binary_search(names.begin(), names.end(), name);
    };
    FUZZ_CHECK(std::adjacent_find(added.begin(), added.end()) == added.end());
    for (const std::string_view name : added)
        FUZZ_CHECK(takenByItsName(std::string(name)) && !in(before, name));
    for (const std::string &name : entries)
        FUZZ_CHECK(!takenByItsName(name) || in(before, name) || in(added, name));
    // The paths are built the same way for every name: those of the first two added names and of
    // the last one are checked.
    for (std::size_t i = listed.size(); i < list.size(); ++i)
        if (i < listed.size() + 2 || i + 1 == list.size())
            checkPaths(list[i]);

    if (vandor::fuzzing::takesFileRoundTrip())
        checkOnDisk(listed, entries);
    return 0;
}
