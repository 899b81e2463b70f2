/*
 * Turns a landmark set into a list of names, works out which per-map file it belongs in, and
 * writes it there.
 */
#include "landmarks/target_list.h"

#include "common/file_io.h"
#include "common/template_folder.h"

namespace vandor {

namespace fs = std::filesystem;

std::vector<std::string> targetList(const lmT &set)
{
    std::vector<std::string> lines;
    const std::size_t records = set.recordCount();
    lines.reserve(records);
    for (std::size_t n = 1; n <= records; ++n)
        lines.push_back(set.recs[n].nameText());
    return lines;
}

fs::path targetListPath(const fs::path &exeFolder, const std::optional<std::string> &selectedEntry,
                        int mapIndex)
{
    // A negative index becomes a huge size_t in the cast, so at() throws for it just as for an
    // index past the end.
    const std::string file = std::string(kMapNames.at(static_cast<std::size_t>(mapIndex))) + ".txt";
    return matchCaseOnDisk(selectedEntry ? templateFolderPath(exeFolder, selectedEntry) : exeFolder, file);
}

Result<void> writeTargetList(const fs::path &path, const std::vector<std::string> &lines)
{
    return writeLinesAtomically(path, lines);
}

} // namespace vandor
