// lmtool check: the editor's validation on the command line, for modders' own build checks.

#include "check_command.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "checks/validation.h"
#include "common/codepage.h"
#include "common/file_io.h"
#include "common/text.h"
#include "geometry/calibration.h"
#include "landmarks/landmark_file.h"
#include "standard_streams.h"

namespace vandor {

namespace {

// Checks one landmark file and prints what the Validator finds to standard output. checkCommand
// passes the arguments to parseArgs and the resulting CheckArgs to runCheck, which settles map,
// kind and template folder, loads the file and runs the checks. A map or folder the command line
// leaves out is taken from the file's own name and place. Problems travel up as UsageError or
// BadInput, which checkCommand turns into a message and an exit status.
const char *const kCheckUsage = "usage: lmtool check FILE [--map N] [--template-folder DIR] [--json]\n";

namespace fs = std::filesystem;

// Only findings of level Error lead to kHasErrors; a run that prints findings of other levels
// still ends with kClean.
constexpr int kClean = 0;
constexpr int kHasErrors = 1;
constexpr int kBadInput = 2;

// A file that cannot be checked: exit status 2.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A command line that cannot be understood: exit status 2 and the usage line.
struct UsageError : BadInput {
    using BadInput::BadInput;
};

struct CheckArgs {
    fs::path file;
    std::optional<int> map;
    std::optional<fs::path> templateFolder;
    bool json = false;
};

int parseMapIndex(const std::string &text)
{
    // The length test comes first, so an empty text never reaches text[0], and "12" or "03" is
    // refused. A character that is no digit gives a number outside 0..4, such as 49 for 'a'.
    if (text.size() != 1 || !isMapIndex(text[0] - '0'))
        throw UsageError("--map must be 0..4 (0 Marne, 1 Flanders, 2 Verdun, 3 Alsace, 4 Island): '" + text +
                         "'");
    return text[0] - '0';
}

CheckArgs parseArgs(const std::vector<std::string> &args)
{
    CheckArgs parsed;
    std::optional<std::string> file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Moves i onto the value, so the loop's own ++i then steps past it: with --map 2 x.mlf, i
        // goes 0, 1, 2. The value is taken whatever it looks like, so --map --json hands "--json"
        // to parseMapIndex, which refuses it.
        const auto value = [&]() -> const std::string & {
            if (i + 1 >= args.size())
                throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "--json")
            parsed.json = true;
        else if (a == "--map")
            parsed.map = parseMapIndex(value());
        else if (a == "--template-folder")
            parsed.templateFolder = pathFromText(value());
        else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
            throw UsageError("unknown option " + a);
        else if (file)
            throw UsageError("one FILE only, got '" + *file + "' and '" + a + "'");
        else
            file = a;
    }
    if (!file)
        throw UsageError("FILE is missing");
    parsed.file = pathFromText(*file);
    return parsed;
}

// The map and the kind a template's own name gives: lndmrksN / brigadeN with N 0..4, any
// extension, any letter case (the game's files come from a case-insensitive file system).
std::optional<int> mapOfFileName(const fs::path &file)
{
    // LNDMRKS2.MLF becomes lndmrks2, eight characters against a prefix of seven, and gives 2;
    // lndmrks12.mlf is one character too long and gives nothing.
    const std::string stem = lowerAscii(file.stem().string());
    for (const char *prefix : {"lndmrks", "brigade"}) {
        const std::string p(prefix);
        if (stem.size() == p.size() + 1 && stem.starts_with(p) && isMapIndex(stem.back() - '0'))
            return stem.back() - '0';
    }
    return std::nullopt;
}

LandmarkKind kindOfFileName(const fs::path &file)
{
    // Looser than mapOfFileName: brigade-old.mlf counts as Brigades although its name gives no
    // map.
    const std::string name = lowerAscii(file.filename().string());
    return name.starts_with("brigade") || lowerAscii(file.extension().string()) == ".mbf"
               ? LandmarkKind::Brigades
               : LandmarkKind::Landmarks;
}

// How the messages name the template folder: its own last name ("LMdefault").
std::string folderName(const fs::path &folder)
{
    fs::path p = fs::absolute(folder).lexically_normal();
    // A path that ended in a separator or a dot has an empty last part after normalizing:
    // /maps/LMdefault/ needs one step up to yield LMdefault.
    if (p.filename().empty())
        p = p.parent_path();
    return pathText(p.filename());
}

int runCheck(const CheckArgs &args)
{
    const std::optional<int> map = args.map ? args.map : mapOfFileName(args.file);
    if (!map)
        throw UsageError("--map is needed: the file name '" + pathText(args.file.filename()) +
                         "' is not lndmrksN or brigadeN");
    const fs::path folder = args.templateFolder
                                ? *args.templateFolder
                                : (args.file.has_parent_path() ? args.file.parent_path() : ".");
    std::error_code ec;
    // With the error_code argument a folder that cannot be queried gives false instead of
    // throwing, so it ends as BadInput like a missing one.
    if (!fs::is_directory(folder, ec))
        throw BadInput("template folder '" + pathText(folder) + "' is not a folder");

    // The file, or standard input for "-".
    std::optional<LoadedLandmarks> loaded;
    try {
        loaded = lmtool::readLandmarkInput(pathText(args.file));
    } catch (const std::runtime_error &e) {
        // Rethrown as BadInput because checkCommand has no handler for a plain runtime_error.
        throw BadInput(e.what());
    }

    CalibrationTable table;
    table.calibrateMaps(-1);
    ValidationSettings settings;
    settings.kind = kindOfFileName(args.file);
    settings.calibration = table.map(*map);
    settings.loFolder = folder;
    settings.loFolderName = folderName(folder);
    settings.loFiles = std::make_shared<const LoFileIndex>(LoFileIndex::ofFolder(folder));
    settings.countAsRead = CountAsRead{loaded->storedCount, loaded->set.recordCount()};
    Validator validator(settings);
    validator.checkAll(loaded->set);

    const std::vector<Finding> findings = validator.findings();
    if (args.json) {
        // Made an array at once, so that no findings print as [] and not as null.
        nlohmann::json out = nlohmann::json::array();
        for (const Finding &f : findings)
            out.push_back({{"record", f.record},
                           {"level", levelName(f.level)},
                           {"check", f.check},
                           {"message", cp1252ToUtf8(f.message)}});
        std::cout << out.dump(2) << '\n';
    } else {
        // The lines carry the names as the file holds them, like the report and the target list.
        for (const Finding &f : findings)
            std::cout << f.record << ' ' << levelName(f.level) << ' ' << f.check << ' ' << f.message << '\n';
    }
    std::cout.flush();
    return validator.count(FindingLevel::Error) > 0 ? kHasErrors : kClean;
}

} // namespace

int checkCommand(const std::vector<std::string> &args)
{
    // UsageError derives from BadInput, so its handler must stand first; otherwise the usage line
    // would not be printed.
    try {
        return runCheck(parseArgs(args));
    } catch (const UsageError &e) {
        std::fprintf(stderr, "lmtool check: %s\n%s", e.what(), kCheckUsage);
        return kBadInput;
    } catch (const BadInput &e) {
        std::fprintf(stderr, "lmtool check: %s\n", e.what());
        return kBadInput;
    }
}

} // namespace vandor
