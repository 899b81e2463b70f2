// lmtool diff: what changed between two landmark files, for modders who trade edited copies and
// for checking what a game update did to the defaults.

#include "diff_command.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "common/codepage.h"
#include "common/file_io.h"
#include "common/text.h"
#include "compare/landmark_compare.h"
#include "landmarks/landmark_file.h"

namespace vandor {

namespace {

// Compares two landmark sets and prints their differences as text lines or as a JSON array.
// diffCommand passes the arguments to parseArgs and the DiffArgs to runDiff, which loads each side
// through readSet, hands both to compareLandmarkSets and prints the result. Each ReadSet owns the
// bytes its trailing view points into, so both must live until the comparison is done. Errors in
// the arguments or the input are thrown as UsageError or BadInput and become exit status 2 in
// diffCommand.
const char *const kDiffUsage =
    "usage: lmtool diff A B [--by record|id] [--json]   (A or B may be - for stdin)\n";

namespace fs = std::filesystem;

// One difference of whatever kind is enough for kDiffer; kEqual means the comparison returned an
// empty list.
constexpr int kEqual = 0;
constexpr int kDiffer = 1;
constexpr int kBadInput = 2;

struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct UsageError : BadInput {
    using BadInput::BadInput;
};

// The most a landmark file is read for: the header, the 65 535 records its count can number and
// up to 64 KiB after them. A larger file is refused rather than read without bound.
constexpr std::uint64_t kMaxFileBytes = lmT::kHeaderSize + lmRec::kSize * lmT::kMaxCount + 65536;

struct DiffArgs {
    std::string first, second;
    MatchBy by = MatchBy::Record;
    bool json = false;
};

DiffArgs parseArgs(const std::vector<std::string> &args)
{
    DiffArgs parsed;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Options may stand before, between or after the files. A lone - is too short for the
        // option test further down and is kept as a file, meaning standard input.
        if (a == "--json")
            parsed.json = true;
        else if (a == "--by") {
            if (i + 1 >= args.size())
                throw UsageError("--by needs a value: record or id");
            const std::string &v = args[++i];
            if (v == "record")
                parsed.by = MatchBy::Record;
            else if (v == "id")
                parsed.by = MatchBy::Id;
            else
                throw UsageError("--by must be record or id: '" + v + "'");
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
            throw UsageError("unknown option " + a);
        else
            files.push_back(a);
    }
    if (files.size() != 2)
        throw UsageError("expected two files A and B, got " + std::to_string(files.size()));
    // Standard input can be read to its end only once, so a second - would find nothing left.
    if (files[0] == "-" && files[1] == "-")
        throw UsageError("only one of A and B can be - (standard input)");
    parsed.first = files[0];
    parsed.second = files[1];
    return parsed;
}

// Standard input, read as the files are: bounded, bytes unchanged.
Bytes readStandardInput()
{
#ifdef _WIN32
    ::_setmode(::_fileno(stdin), _O_BINARY);
#endif
    Bytes bytes;
    std::uint8_t buffer[1 << 16];
    // The loop may run past the limit by at most one buffer. That surplus is how an oversized
    // input is noticed below, while one of exactly kMaxFileBytes is still accepted.
    while (bytes.size() <= kMaxFileBytes) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        bytes.insert(bytes.end(), buffer, buffer + n);
        // A short read means the end or an error, and ferror tells which. Input that fills the
        // last buffer exactly takes one more turn, which reads 0 bytes and ends the loop.
        if (n < sizeof buffer) {
            if (std::ferror(stdin))
                throw BadInput("-: cannot read standard input");
            break;
        }
    }
    if (bytes.size() > kMaxFileBytes)
        throw BadInput("-: longer than the " + std::to_string(kMaxFileBytes) +
                       " bytes a landmark file can hold");
    return bytes;
}

struct ReadSet {
    std::string name;
    Bytes bytes;
    lmT set;
    // A view into bytes, not a copy: changing bytes or copying the struct and dropping the source
    // would leave it dangling. Moving a ReadSet relies on Bytes keeping its storage when moved.
    std::span<const std::uint8_t> trailing;
};

ReadSet readSet(const std::string &argument)
{
    ReadSet read;
    if (argument == "-") {
        read.name = "-";
        read.bytes = readStandardInput();
    } else {
        const fs::path path = pathFromText(argument);
        // Only the last part of the path is kept, so a folder named brigade has no say in
        // kindOfName.
        read.name = pathText(path.filename());
        Result<Bytes> bytes = readWholeFile(path, kMaxFileBytes);
        if (!bytes)
            throw BadInput(bytes.error().message());
        read.bytes = std::move(bytes).value();
    }
    // Decoding comes before the size arithmetic below, where the subtraction is unsigned and would
    // wrap around for input shorter than the header.
    Result<LoadedLandmarks> loaded = decodeLandmarkFile(read.bytes, read.name);
    if (!loaded)
        throw BadInput(loaded.error().message());
    read.set = std::move(loaded->set);
    // What follows the last whole record the reader took (it ignores those bytes; a save drops them).
    const std::size_t wholeRecords = (read.bytes.size() - lmT::kHeaderSize) / lmRec::kSize;
    // The smaller number wins: with 5 whole records in the bytes and 3 in the set, the last 2
    // count as trailing. The cap by wholeRecords also keeps the offset inside the buffer for
    // subspan.
    const std::size_t used = lmT::kHeaderSize + lmRec::kSize * std::min(wholeRecords, read.set.recordCount());
    read.trailing = std::span<const std::uint8_t>(read.bytes).subspan(used);
    return read;
}

// Brigade templates (.mbf, brigadeN) name their LO files lo01....
LandmarkKind kindOfName(const std::string &name)
{
    const std::string lower = lowerAscii(name);
    return lower.starts_with("brigade") || lower.ends_with(".mbf") ? LandmarkKind::Brigades
                                                                   : LandmarkKind::Landmarks;
}

std::string valueText(const std::string &value)
{
    // An empty value is shown as a pair of quotes, so that the old and new columns of a text line
    // stay visible.
    return value.empty() ? "\"\"" : value;
}

int runDiff(const DiffArgs &args)
{
    // Standard input is read after the file, so that a missing file is reported before a wait.
    ReadSet first, second;
    if (args.first == "-") {
        // Just the reading order is swapped; each set still lands in its own slot, so old remains
        // A and new remains B.
        second = readSet(args.second);
        first = readSet(args.first);
    } else {
        first = readSet(args.first);
        second = readSet(args.second);
    }
    CompareOptions options;
    options.by = args.by;
    // One kind serves both sides. B's name decides, unless B is standard input, whose name - says
    // nothing: for brigade1.mbf and -, the kind comes from A.
    options.kind = kindOfName(args.second == "-" ? first.name : second.name);
    const Result<std::vector<Difference>> differences = compareLandmarkSets(
        {&first.set, first.trailing, first.name}, {&second.set, second.trailing, second.name}, options);
    if (!differences)
        throw BadInput(differences.error().message());

    if (args.json) {
        nlohmann::json out = nlohmann::json::array();
        for (const Difference &d : *differences) {
            // The values are converted because the JSON library's dump throws on text that is not
            // valid UTF-8.
            nlohmann::json item = {
                {"record", d.record}, {"other", d.otherRecord},          {"kind", differenceKindName(d.kind)},
                {"field", d.field},   {"old", cp1252ToUtf8(d.oldValue)}, {"new", cp1252ToUtf8(d.newValue)}};
            // Distance and bearing are added for Moved alone, so a reader of the JSON must not
            // expect these keys in other items.
            if (d.kind == DifferenceKind::Moved) {
                item["km"] = static_cast<double>(d.km);
                item["bearing"] = static_cast<double>(d.bearing);
            }
            out.push_back(std::move(item));
        }
        std::cout << out.dump(2) << '\n';
    } else {
        // The names as the files hold them, like the report and the check's lines.
        for (const Difference &d : *differences) {
            std::cout << d.record << ' ' << differenceKindName(d.kind) << ' ' << d.field << ' '
                      << valueText(d.oldValue) << ' ' << valueText(d.newValue);
            if (d.kind == DifferenceKind::Moved)
                std::cout << ' ' << realToText(d.km, 0, 3) << "km " << realToText(d.bearing, 0, 1) << "deg";
            std::cout << '\n';
        }
    }
    std::cout.flush();
    return differences->empty() ? kEqual : kDiffer;
}

} // namespace

int diffCommand(const std::vector<std::string> &args)
{
    // The derived UsageError has to be caught before BadInput, or its message would lose the usage
    // line.
    try {
        return runDiff(parseArgs(args));
    } catch (const UsageError &e) {
        std::fprintf(stderr, "lmtool diff: %s\n%s", e.what(), kDiffUsage);
        return kBadInput;
    } catch (const BadInput &e) {
        std::fprintf(stderr, "lmtool diff: %s\n", e.what());
        return kBadInput;
    }
}

} // namespace vandor
