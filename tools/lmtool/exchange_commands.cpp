// lmtool export and import: landmark files to and from GeoJSON and CSV.

#include "exchange_commands.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/file_io.h"
#include "exchange/landmark_exchange.h"
#include "standard_streams.h"

namespace vandor::lmtool {

// main prints this straight after its own usage text, so the indent and the description column
// match the lines there.
const char *const kExchangeUsage =
    "  export --format geojson|csv FILE [--kind landmarks|brigades]\n"
    "                                            the records of FILE as GeoJSON or CSV (the kind\n"
    "                                            picks the LO file prefix; .mbf files: brigades)\n"
    "  import --format geojson|csv IN OUT [--header-from FILE] [--comment TEXT]\n"
    "                                            IN written as the landmark file OUT; the header\n"
    "                                            from FILE, else GeoJSON's vandor member, else a\n"
    "                                            new one (record size 63)\n";

namespace {

enum class Format { GeoJson, Csv };

// Options with their values taken out; what is left are the positionals.
struct ExchangeArgs {
    // Each stays empty unless its option was given. A command leaves an option out of its known
    // list to refuse it, so the matching field is then always empty.
    std::optional<std::string> format, kind, headerFrom, comment;
    std::vector<std::string> positionals;
};

// Sorts the arguments in one pass. With "--format csv a.mbf" the option takes "csv" by advancing
// the index, and "a.mbf" is left as the only positional. Each known option takes one value, and a
// repeated option keeps its last value.
ExchangeArgs parseArgs(const std::vector<std::string> &args, const std::vector<std::string> &known)
{
    ExchangeArgs out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // A lone "-" has to pass as a positional, because it stands for a standard stream; only a
        // double dash marks an option.
        if (!a.starts_with("--")) {
            out.positionals.push_back(a);
            continue;
        }
        bool isKnown = false;
        for (const std::string &k : known)
            isKnown = isKnown || k == a;
        if (!isKnown)
            throw std::invalid_argument("unknown option " + a);
        if (i + 1 >= args.size())
            throw std::invalid_argument(a + " needs a value");
        // The chain ends in comment without testing the name, which holds because unknown names
        // were refused above. A new option needs its own branch here, or its value would land in
        // comment.
        std::optional<std::string> &slot = a == "--format"        ? out.format
                                           : a == "--kind"        ? out.kind
                                           : a == "--header-from" ? out.headerFrom
                                                                  : out.comment;
        slot = args[++i];
    }
    return out;
}

Format formatOf(const std::optional<std::string> &format)
{
    if (!format)
        throw std::invalid_argument("--format geojson|csv is required");
    if (*format == "geojson")
        return Format::GeoJson;
    if (*format == "csv")
        return Format::Csv;
    throw std::invalid_argument("--format must be geojson or csv: '" + *format + "'");
}

// Called before any file is read, so a wrong argument count fails without waiting on standard
// input.
void expectPositionals(const ExchangeArgs &args, std::size_t n)
{
    if (args.positionals.size() != n)
        throw std::invalid_argument("expected " + std::to_string(n) + " argument(s), got " +
                                    std::to_string(args.positionals.size()));
}

// A file, or standard input for "-".
Bytes readFile(const std::string &path)
{
    return readInput(path);
}

// Turns a failed Result into an exception, which is how these commands report bad input to main.
// inputName supplies the name used for the input, so "-" is not passed on as if it were a file
// name.
ExchangeSet readLandmarkBytes(const std::string &path)
{
    const Bytes bytes = readFile(path);
    Result<ExchangeSet> set = exchangeSetOfFile(bytes, inputName(path));
    if (!set)
        throw std::runtime_error(set.error().message());
    return std::move(set).value();
}

} // namespace

// Checks every argument before reading FILE, then builds the whole text in memory before writing
// it, so a file that cannot be read leaves stdout empty.
int exportCommand(const std::vector<std::string> &argv)
{
    const ExchangeArgs args = parseArgs(argv, {"--format", "--kind"});
    const Format format = formatOf(args.format);
    expectPositionals(args, 1);
    const std::string &file = args.positionals[0];
    LandmarkKind kind = kindOfFileName(file);
    // The kind taken from the name is only the default, and --kind overrides it. That matters for
    // "-", which carries no file name to go by.
    if (args.kind) {
        if (*args.kind == "landmarks")
            kind = LandmarkKind::Landmarks;
        else if (*args.kind == "brigades")
            kind = LandmarkKind::Brigades;
        else
            throw std::invalid_argument("--kind must be landmarks or brigades: '" + *args.kind + "'");
    }
    const ExchangeSet set = readLandmarkBytes(file);
    const std::string text = format == Format::GeoJson ? exportGeoJson(set, kind) : exportCsv(set, kind);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

// Works in a fixed order: parse the text, build a set from it, replace the header if asked, stamp
// the comment, then write. The records always come from IN.
int importCommand(const std::vector<std::string> &argv)
{
    const ExchangeArgs args = parseArgs(argv, {"--format", "--header-from", "--comment"});
    const Format format = formatOf(args.format);
    expectPositionals(args, 2);
    const std::string &in = args.positionals[0];
    const std::string &out = args.positionals[1];

    const Bytes text = readFile(in);
    // The view borrows the bytes of text, so text must outlive the import call.
    const std::string_view textView(reinterpret_cast<const char *>(text.data()), text.size());
    Result<ImportedSet> imported =
        format == Format::GeoJson ? importGeoJson(textView, inputName(in)) : importCsv(textView, inputName(in));
    if (!imported)
        throw std::runtime_error(imported.error().message());

    ExchangeSet set = exchangeSetOfImport(std::move(*imported));
    if (args.headerFrom) {
        ExchangeSet from = readLandmarkBytes(*args.headerFrom);
        // The header and the trailing data are taken together from the other file, while the
        // imported records stay in place.
        set.header = from.header;
        set.trailing = std::move(from.trailing);
    }
    // Must follow the header replacement, which would otherwise overwrite the new comment.
    if (args.comment)
        stampComment(set.header, *args.comment);

    // Everything is checked before OUT is touched, and OUT is replaced whole or not at all.
    if (isStandardStream(out)) {
        writeOutput(out, landmarkFileBytes(set));
        return 0;
    }
    const Result<void> written = writeLandmarkFileOf(pathFromText(out), set);
    if (!written)
        throw std::runtime_error(written.error().message());
    return 0;
}

} // namespace vandor::lmtool
