/*
 * Builds the lists of LO file names from two sources: the lines of a text file in the working
 * directory and the names in the template folder that fit a wildcard pattern. The functions that
 * take paths do the disk work, then hand plain vectors to their overloads of the same name, which
 * touch no disk. A failed read of the list file travels beside the items and does not stop the
 * build, while a folder that cannot be opened merely adds no names.
 */
#include "objects/lo_file_list.h"

#include "common/file_io.h"
#include "common/text.h"

namespace vandor {

namespace fs = std::filesystem;

std::vector<std::string> splitListLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.emplace_back(text.substr(start, i - start));
            // CR LF is one line end: "a\r\nb" gives "a" and "b", where a step of one would put an
            // empty line between them. The bounds test comes first because a CR may be the last
            // byte.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

Result<std::vector<std::string>> readLoFileList(const fs::path &workingDir)
{
    const std::optional<fs::path> path = findNoCase(workingDir, std::string(kLoFileListName));
    // A symbolic link that leads nowhere is no list file, as a missing one is.
    std::error_code ec;
    // An error from exists() does not count as absence: the path then goes on to the read, so the
    // caller can learn of the failure. A folder of that name is treated as no list.
    if (!path || fs::is_directory(*path, ec) || (!fs::exists(*path, ec) && !ec))
        return std::vector<std::string>{};
    Result<Bytes> bytes = readWholeFile(*path, kMaxLoFileListSize);
    if (!bytes)
        return bytes.error();
    // The view handed on points into `bytes`, which lives until the return; splitListLines copies
    // each line into a string of its own.
    const Bytes &b = bytes.value();
    return splitListLines(std::string_view(reinterpret_cast<const char *>(b.data()), b.size()));
}

bool matchesNamePattern(std::string_view name, std::string_view pattern)
{
    // Equal lengths also keep pattern[i] in range below.
    if (name.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (pattern[i] == '?')
            continue;
        // Folds A to Z alone, whatever the locale; bytes outside ASCII must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(name[i]) != lower(pattern[i]))
            return false;
    }
    return true;
}

std::vector<std::string> matchingNames(const std::vector<std::string> &names, std::string_view pattern)
{
    std::vector<std::string> matching;
    for (const std::string &name : names)
        if (matchesNamePattern(name, pattern))
            matching.push_back(lowerAscii(name));
    return matching;
}

std::vector<std::string> folderFileNames(const fs::path &folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // The error-code overloads do not throw on a directory error: a failed step ends the loop and
    // the names gathered so far are returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (!it->is_directory(typeEc))
            names.push_back(it->path().filename().string());
    }
    return names;
}

std::vector<std::string> matchingFileNames(const fs::path &folder, std::string_view pattern)
{
    return matchingNames(folderFileNames(folder), pattern);
}

namespace {

LoFileItems listFileItems(const fs::path &workingDir)
{
    LoFileItems result;
    Result<std::vector<std::string>> lines = readLoFileList(workingDir);
    if (lines)
        result.items = std::move(lines).value();
    else
        result.listError = lines.error();
    return result;
}

} // namespace

LoFileItems startupLoFileItems(const fs::path &workingDir, const fs::path &templateFolder)
{
    LoFileItems result = listFileItems(workingDir);
    result.items = startupLoFileItems(std::move(result.items), folderFileNames(templateFolder));
    return result;
}

LoFileItems mapLoadLoFileItems(const fs::path &workingDir, const fs::path &templateFolder)
{
    LoFileItems result = listFileItems(workingDir);
    result.items = mapLoadLoFileItems(std::move(result.items), folderFileNames(templateFolder));
    return result;
}

std::vector<std::string> startupLoFileItems(std::vector<std::string> lines,
                                            const std::vector<std::string> &folderFiles)
{
    // The names belong to a temporary that lives as long as the loop, so they can be moved out
    // without touching folderFiles.
    for (std::string &name : matchingNames(folderFiles, kLandmarkLoPattern))
        lines.push_back(std::move(name));
    return lines;
}

std::vector<std::string> mapLoadLoFileItems(std::vector<std::string> lines,
                                            const std::vector<std::string> &folderFiles)
{
    for (std::string &name : matchingNames(folderFiles, kAnyLoPattern))
        lines.push_back(std::move(name));
    return sortedUniqueNoCase(std::move(lines));
}

} // namespace vandor
