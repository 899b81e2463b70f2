/*
 * Turns a selected template entry into a folder path and respells it, part by part, as the disk
 * holds it.
 */
#include "common/template_folder.h"

#include "common/file_io.h"

namespace vandor {

namespace fs = std::filesystem;

fs::path templateFolder(const std::optional<std::string> &selectedEntry)
{
    // The entry is the file system's name as text: UTF-8 on Windows (pathFromText).
    return selectedEntry ? pathFromText(*selectedEntry) : fs::path(".");
}

fs::path matchCaseOnDisk(const fs::path &base, const fs::path &relative)
{
    fs::path out = base;
    bool onDisk = true;
    for (const fs::path &part : relative) {
        const std::string name = part.string();
        // "." and ".." are path steps, so they are appended without a lookup and leave onDisk
        // true.
        if (onDisk && name != "." && name != "..") {
            if (const std::optional<fs::path> found = findNoCase(out, name)) {
                out = *found;
                continue;
            }
            // After the first miss the remaining parts are appended as given, without further
            // lookups.
            onDisk = false;
        }
        out /= part;
    }
    return out;
}

fs::path templateFolderPath(const fs::path &exeFolder, const std::optional<std::string> &selectedEntry)
{
    return matchCaseOnDisk(exeFolder, templateFolder(selectedEntry));
}

} // namespace vandor
