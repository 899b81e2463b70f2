#include "landmarks/template_folders.h"

#include <algorithm>
#include <system_error>

#include "common/file_io.h"
#include "common/text.h"

namespace vandor {

namespace fs = std::filesystem;

namespace {

std::string landmarkFileName(LandmarkKind kind, int mapIndex)
{
    return kindFilePrefix(kind) + decimal(mapIndex) + kindExtension(kind);
}

} // namespace

fs::path landmarkFilePath(const fs::path &exeFolder, const std::optional<std::string> &selectedEntry,
                          LandmarkKind kind, int mapIndex)
{
    return exeFolder / templateFolder(selectedEntry) / landmarkFileName(kind, mapIndex);
}

std::optional<fs::path> findLandmarkFile(const fs::path &exeFolder,
                                         const std::optional<std::string> &selectedEntry, LandmarkKind kind,
                                         int mapIndex)
{
    const fs::path found =
        matchCaseOnDisk(templateFolderPath(exeFolder, selectedEntry), landmarkFileName(kind, mapIndex));
    std::error_code ec;
    if (fs::is_regular_file(found, ec))
        return found;
    return std::nullopt;
}

namespace {

// The scan takes only plain folders: a folder with any attribute besides "directory" is left
// out. Here the attributes map as: hidden = the name begins with "." (left out by its own rule
// too); read-only = the owner has no write permission; system and archive have no equivalent and
// never exclude a folder. A symbolic link to a folder counts as the folder it points to.
bool isPlainFolder(const fs::directory_entry &entry)
{
    std::error_code ec;
    const fs::file_status st = entry.status(ec);
    if (ec || !fs::is_directory(st))
        return false;
    return (st.permissions() & fs::perms::owner_write) != fs::perms::none;
}

bool holdsTemplate(const fs::path &folder)
{
    const std::optional<fs::path> file = findNoCase(folder, "lndmrks1.mlf");
    std::error_code ec;
    return file && fs::is_regular_file(*file, ec);
}

} // namespace

bool takesTemplateFolderName(const std::string &name, const std::vector<std::string> &list)
{
    if (name.empty() || name.front() == '.' || lowerAscii(name) == "lmdefault")
        return false;
    // "Already listed" compares exactly: on this file system "Desert" and "desert" are two
    // folders, and each is reachable under its own name.
    return std::find(list.begin(), list.end(), name) == list.end();
}

void scanTemplateFolders(const fs::path &workingDir, std::vector<std::string> &list)
{
    std::error_code ec;
    for (fs::directory_iterator it(workingDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (takesTemplateFolderName(name, list) && isPlainFolder(*it) && holdsTemplate(it->path()))
            list.push_back(name);
    }
}

} // namespace vandor
