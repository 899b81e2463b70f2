#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace vandor {

// The optional list of LO file names in the working directory, one name per line.
inline constexpr std::string_view kLoFileListName = "lofile-list.txt";

// The LO files of landmarks (offered at start-up) and the LO files of both kinds (offered after
// a map load). "?" stands for exactly one character.
inline constexpr std::string_view kLandmarkLoPattern = "lo02????.dat";
inline constexpr std::string_view kAnyLoPattern = "lo??????.dat";

// The lines of a text, in order. Lines end with CR LF, LF or a lone CR; a line end at the very
// end does not start another (empty) line, empty lines elsewhere are kept. Any byte is accepted
// and kept as it is: the file is written by hand or by other tools.
std::vector<std::string> splitListLines(std::string_view text);

// The longest list file read: 16 MB hold some 1.3 million names, far more than a list of LO
// files ever needs, and a larger file (or one that links to an endless device) is refused
// instead of filling the memory.
inline constexpr std::uint64_t kMaxLoFileListSize = 16u << 20;

// The lines of the list file in `workingDir` (found without regard to letter case); no lines
// when there is no such file or only a symbolic link that leads nowhere. A file that exists but
// cannot be read is an error, and so is one that is not a regular file (a named pipe, a device)
// or is longer than kMaxLoFileListSize.
Result<std::vector<std::string>> readLoFileList(const std::filesystem::path &workingDir);

// Whether `name` matches `pattern` the way the game's file system matches: letters without
// regard to case, "?" any single character, everything else literally.
bool matchesNamePattern(std::string_view name, std::string_view pattern);

// The names among `names` that match `pattern`, lowered with lowerAscii, in their order.
std::vector<std::string> matchingNames(const std::vector<std::string> &names, std::string_view pattern);

// The names of the files (not folders) in `folder`, in the order the directory lists them. A
// missing folder has no files.
std::vector<std::string> folderFileNames(const std::filesystem::path &folder);

// The names of the files (not folders) in `folder` that match `pattern`, lowered with
// lowerAscii, in the order the directory lists them. A missing folder has no files.
std::vector<std::string> matchingFileNames(const std::filesystem::path &folder, std::string_view pattern);

// Items for the Lofile list. When the list file exists but cannot be read, `listError` says why
// and the items hold the folder's files alone, so that the window can warn and carry on.
struct LoFileItems {
    std::vector<std::string> items;
    std::optional<Error> listError;
};

// At start-up: the lines of the list file, then the landmark LO files of the template folder,
// as found (no sorting, duplicates kept).
LoFileItems startupLoFileItems(const std::filesystem::path &workingDir,
                               const std::filesystem::path &templateFolder);

// After a map load: the lines of the list file and the LO files of both kinds in the template
// folder, sorted without regard to case, an entry equal to an earlier one without regard to
// case dropped (a list line lo020101.dat and a file LO020101.DAT give one entry).
LoFileItems mapLoadLoFileItems(const std::filesystem::path &workingDir,
                               const std::filesystem::path &templateFolder);

// The same two from what the files gave: the lines of the list file and the names of the
// template folder's files as folderFileNames lists them.
std::vector<std::string> startupLoFileItems(std::vector<std::string> lines,
                                            const std::vector<std::string> &folderFiles);
std::vector<std::string> mapLoadLoFileItems(std::vector<std::string> lines,
                                            const std::vector<std::string> &folderFiles);

} // namespace vandor
