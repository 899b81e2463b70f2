// lmtool: the editor's core on the command line, for modders' scripts and for checking files.
// Results go to stdout, errors to stderr; exit status 0 on success, 2 on bad input or arguments
// (check: 1 when the file has an error). "-" in place of the one file a command reads is standard
// input, in place of the one file it writes standard output.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "check_command.h"
#include "common/byte_order.h"
#include "common/file_io.h"
#include "common/text.h"
#include "diff_command.h"
#include "exchange_commands.h"
#include "geometry/calibration.h"
#include "geometry/conversions.h"
#include "landmarks/landmark_file.h"
#include "landmarks/target_list.h"
#include "landmarks/text_report.h"
#include "objects/lo_file.h"
#include "objects/object_types.h"
#include "standard_streams.h"

// The version and the commit it was built from; the commit is empty when the build did not know it.
#ifndef VANDOR_VERSION
#define VANDOR_VERSION "unknown"
#endif
#ifndef VANDOR_COMMIT
#define VANDOR_COMMIT ""
#endif

namespace {

using namespace vandor;

// Shared by usage errors, unreadable input and output that fails to flush. Status 1 is left to
// check and diff, where it reports a finding and not a failure.
constexpr int kBadInput = 2;

// Covers the commands other than export and import, whose lines are in kExchangeUsage. A new
// command needs a line here and a branch in main.
const char *const kUsage =
    "usage: lmtool COMMAND ...    (lmtool --help, lmtool --version)\n"
    "  FILE, IN: \"-\" reads standard input; OUT: \"-\" writes standard output\n"
    "  report [--all] [--decimal-point C] FILE   the text report of FILE (CR LF lines)\n"
    "  targets FILE                              the server target list of FILE\n"
    "  resave IN OUT [--comment TEXT]            re-write IN as OUT with the editor's writer\n"
    "  info FILE                                 header fields, record count and slot states\n"
    "  calib [--gs INDEX]                        the calibration table of the five maps\n"
    "  pixel MAP LAT LON [--view W H] [--bitmap W H]\n"
    "                                            viewX viewY bitmapX bitmapY meridianShift\n"
    "  latlon MAP X Y [--view W H]               latitude and longitude of a view pixel\n"
    "  distance LAT1 LON1 LAT2 LON2              great-circle distance in km\n"
    "  lo FILE                                   the object list lines of an LO file\n"
    "  ted X Y [--view W H]                      the game editor's grid position of a view pixel\n"
    "  check FILE [--map N] [--template-folder DIR] [--json]\n"
    "                                            findings of the checks; exit 1 when one is an error\n"
    "  diff A B [--by record|id] [--json]        differences of B against A; exit 1 when they differ\n";

// A command-line problem: reported with the usage hint and exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Arguments after the command: options with their values taken out, positionals in order.
class Args {
public:
    // Takes its own copy, because the calls below consume it. A command first takes its flags and
    // options and calls positionals last, which treats whatever is left as an operand or an error.
    explicit Args(std::vector<std::string> rest) : rest_(std::move(rest)) {}

    // Removes only the first match. A flag given twice therefore stays in the list once, and
    // positionals refuses it as an unknown option.
    bool flag(const std::string &name)
    {
        for (auto it = rest_.begin(); it != rest_.end(); ++it)
            if (*it == name) {
                rest_.erase(it);
                return true;
            }
        return false;
    }

    // Returns nullopt when the option is absent, and otherwise exactly `values` strings, removed
    // from the list together with the name.
    std::optional<std::vector<std::string>> option(const std::string &name, std::size_t values)
    {
        for (auto it = rest_.begin(); it != rest_.end(); ++it)
            if (*it == name) {
                // The distance to the end counts the name itself, so it must exceed the number of
                // values. For "--view 800" at the end it is 2, which is not more than 2, and the
                // option is refused.
                if (static_cast<std::size_t>(rest_.end() - it) <= values)
                    throw UsageError(name + " needs " + std::to_string(values) + " value(s)");
                // Copied out before the erase, which invalidates the iterator.
                std::vector<std::string> out(it + 1, it + 1 + static_cast<std::ptrdiff_t>(values));
                rest_.erase(it, it + 1 + static_cast<std::ptrdiff_t>(values));
                return out;
            }
        return std::nullopt;
    }

    // Checks for leftover options first, so that a mistyped option is named instead of showing up
    // as a wrong argument count.
    std::vector<std::string> positionals(std::size_t n)
    {
        // Only a double dash is refused. "-" must pass as a standard stream and "-5" as a negative
        // coordinate.
        for (const std::string &a : rest_)
            if (a.size() > 1 && a[0] == '-' && a[1] == '-')
                throw UsageError("unknown option " + a);
        if (rest_.size() != n)
            throw UsageError("expected " + std::to_string(n) + " argument(s), got " +
                             std::to_string(rest_.size()));
        return rest_;
    }

private:
    // The arguments not yet taken, in their original order.
    std::vector<std::string> rest_;
};

// Accepts only text that is a whole decimal number within 32 bits, so callers can cast the result
// to int without loss: "2147483647" passes, while "2147483648" and "12x" are refused.
long long parseInteger(const std::string &text, const char *what)
{
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number fail.
    errno = 0;
    char *end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The empty text needs its own test: strtoll stops at once on the terminator, which looks like
    // a complete parse of 0.
    if (text.empty() || *end != '\0' || errno == ERANGE || v < -2147483648LL || v > 2147483647LL)
        throw UsageError(std::string(what) + " is not a whole number: '" + text + "'");
    return v;
}

// For widths and heights, where "0" and "-1" are whole numbers but not sizes.
int parseSize(const std::string &text, const char *what)
{
    const long long v = parseInteger(text, what);
    if (v <= 0)
        throw UsageError(std::string(what) + " must be positive: '" + text + "'");
    return static_cast<int>(v);
}

// Keeps long double precision; a caller that needs less narrows the value itself. Trailing
// characters are refused, as in parseInteger.
long double parseReal(const std::string &text, const char *what)
{
    errno = 0;
    char *end = nullptr;
    const long double v = std::strtold(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno == ERANGE)
        throw UsageError(std::string(what) + " is not a number: '" + text + "'");
    return v;
}

// The range is checked here because the result goes on to index the calibration table.
int parseMap(const std::string &text)
{
    const long long v = parseInteger(text, "MAP");
    if (!isMapIndex(static_cast<int>(v)))
        throw UsageError("MAP must be 0..4 (0 Marne, 1 Flanders, 2 Verdun, 3 Alsace, 4 Island): '" + text +
                         "'");
    return static_cast<int>(v);
}

// The option needs both numbers, so a width without a height is an error. When it is absent the
// size is 4000 by 3000, for the view and the bitmap alike.
std::pair<int, int> sizeOption(Args &args, const std::string &name)
{
    if (auto v = args.option(name, 2))
        return {parseSize((*v)[0], "W"), parseSize((*v)[1], "H")};
    return {4000, 3000};
}

// The table as it stands after start-up: calibrateMaps with the gs box's item index.
CalibrationTable startupCalibration(int gsIndex = -1)
{
    // The index is -1 unless calib was given --gs. pixel and latlon take no such option, so they
    // always work from the default table.
    CalibrationTable table;
    table.calibrateMaps(gsIndex);
    return table;
}

LoadedLandmarks readLandmarks(const std::string &file)
{
    return lmtool::readLandmarkInput(file);
}

// Writes by length and not up to a terminator, so a zero byte in the text does not cut it short.
void writeBytes(const std::string &bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// Relies on main having put stdout in binary mode; in text mode Windows would expand the LF again
// and end each line in CR CR LF.
void writeCrLfLines(const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        writeBytes(line + "\r\n");
}

int cmdReport(Args &args)
{
    // The flag and the option come out before positionals runs, which would refuse them as
    // unknown.
    const bool all = args.flag("--all");
    std::string point = ".";
    if (auto v = args.option("--decimal-point", 1)) {
        point = (*v)[0];
        if (point.empty())
            throw UsageError("--decimal-point needs a character");
    }
    const auto pos = args.positionals(1);
    writeCrLfLines(textReport(readLandmarks(pos[0]).set, all, point));
    return 0;
}

int cmdTargets(Args &args)
{
    const auto pos = args.positionals(1);
    writeCrLfLines(targetList(readLandmarks(pos[0]).set));
    return 0;
}

// Loads the whole of IN before OUT is opened, so a file that cannot be read leaves OUT untouched.
int cmdResave(Args &args)
{
    const auto comment = args.option("--comment", 1);
    const auto pos = args.positionals(2);
    LoadedLandmarks loaded = readLandmarks(pos[0]);
    // Without --comment the comment read from IN is passed back to the writer, so a plain resave
    // keeps it.
    const std::string text = comment ? (*comment)[0] : loaded.comment;
    // Standard output has no path to save to, so the file is encoded in memory and written as
    // bytes.
    if (lmtool::isStandardStream(pos[1])) {
        lmtool::writeOutput(pos[1], encodeLandmarkFile(loaded.set, text));
        return 0;
    }
    const Result<void> saved = saveLandmarkFile(pathFromText(pos[1]), loaded.set, text);
    if (!saved)
        throw std::runtime_error(saved.error().message());
    return 0;
}

// Combines raw facts about the file (its size and the count stored in its header) with what the
// decoder made of it, so that a stored count differing from the derived one can be seen.
int cmdInfo(Args &args)
{
    const auto pos = args.positionals(1);
    // The size and the stored count come from the file itself (the loaded set's count is the one
    // that follows from the size); only the header is read for them, however large the file.
    std::uint16_t storedCount = 0;
    std::uint64_t fileSize = 0;
    std::optional<LoadedLandmarks> read;
    if (lmtool::isStandardStream(pos[0])) {
        // Standard input can be read only once, so the size, the stored count and the decoded
        // records all come from this one buffer.
        const Bytes bytes = lmtool::readInput(pos[0]);
        // The count takes up bytes 20 and 21, so at least 22 bytes are needed; a shorter input
        // shows 0 unless decoding fails first.
        storedCount = bytes.size() >= 22 ? getU16(bytes.data() + 20) : 0;
        fileSize = bytes.size();
        Result<LoadedLandmarks> decoded = decodeLandmarkFile(bytes, lmtool::inputName(pos[0]));
        if (!decoded)
            throw std::runtime_error(decoded.error().message());
        read = std::move(decoded).value();
    } else {
        Result<InputFile> file = InputFile::open(pathFromText(pos[0]));
        if (!file)
            throw std::runtime_error(file.error().message());
        std::uint8_t start[22] = {};
        const Result<std::size_t> headBytes = file->read(start, sizeof start);
        if (!headBytes)
            throw std::runtime_error(headBytes.error().message());
        // A short read means the file ends before the count does, so the count is taken as 0 and
        // not from the zero-filled rest of the buffer.
        storedCount = *headBytes == sizeof start ? getU16(start + 20) : 0;
        fileSize = file->size();
        read = readLandmarks(pos[0]);
    }
    // Both names refer into `read`, which must stay alive until everything is printed.
    const LoadedLandmarks &loaded = *read;
    const lmT &set = loaded.set;

    std::size_t active = 0, deactivated = 0, zero = 0, other = 0;
    // Starts at 1, so recs[0] is not tallied. Each later record lands in exactly one of the four
    // counters, which add up to recs.size() - 1.
    for (std::size_t n = 1; n < set.recs.size(); ++n) {
        const lmRec &r = set.recs[n];
        // Tested first, so that a blank slot counts as all-zero whatever the state tests would say
        // of it.
        if (r == lmRec{})
            ++zero;
        else if (r.isActive())
            ++active;
        else if (r.isDeactivated())
            ++deactivated;
        else
            ++other;
    }
    std::string head, head2;
    // The first 20 header bytes in hex. The stored count that follows them in the file is printed
    // on its own line as a number.
    for (std::size_t i = 0; i < 20; ++i)
        head += hexByte(set.header[i]);
    head2 = hexByte(set.header[24]) + hexByte(set.header[25]);
    const std::string_view mark = headerMark(set.header);

    // std::cout shares its output with stdio while the two stay synchronised, which is the
    // default, so the fflush in main covers these lines too.
    std::cout << "file: " << lmtool::inputName(pos[0]) << '\n'
              << "size: " << fileSize << '\n'
              << "head: " << head << '\n'
              << "stored count: " << storedCount << '\n'
              << "recsize: " << set.recsize() << '\n'
              << "head2: " << head2 << '\n'
              << "mark: " << mark << '\n'
              << "comment: " << loaded.comment << '\n'
              << "count: " << set.count() << '\n'
              << "active: " << active << '\n'
              << "de-activated: " << deactivated << '\n'
              << "all-zero: " << zero << '\n'
              << "other inactive: " << other << '\n';
    return 0;
}

int cmdCalib(Args &args)
{
    int gs = -1;
    if (auto v = args.option("--gs", 1))
        gs = static_cast<int>(parseInteger((*v)[0], "INDEX"));
    // Called only for its checks: it refuses leftover options and any operand.
    args.positionals(0);
    const CalibrationTable table = startupCalibration(gs);
    for (int m = 0; m < kMapCount; ++m) {
        const MapCalibration &c = table.map(m);
        // This order is the column order of the output. Each row is the map number followed by
        // these 15 values, so scripts that read columns by position depend on it.
        const long double fields[] = {c.topLat,      c.bottomLat,  c.rightLon,   c.leftLon, c.northRefLat,
                                      c.southRefLat, c.eastRefLon, c.westRefLon, c.baseLat, c.northRefRow,
                                      c.southRefRow, c.eastRefCol, c.westRefCol, c.lonSpan, c.latSpan};
        std::printf("%d", m);
        for (long double f : fields)
            std::printf(" %.18Lg", f);
        std::printf("\n");
    }
    std::printf("gsFactor %.18Lg\n", table.gsFactor);
    return 0;
}

// Prints one line of five integers, or nothing: all four pixels are computed and checked before
// the first is written.
int cmdPixel(Args &args)
{
    const auto [viewW, viewH] = sizeOption(args, "--view");
    const auto [bitmapW, bitmapH] = sizeOption(args, "--bitmap");
    const auto pos = args.positionals(3);
    const int map = parseMap(pos[0]);
    // The position as a record holds it: 32-bit singles, widened on use.
    const float lat = static_cast<float>(parseReal(pos[1], "LAT"));
    // Narrowing changes the input slightly, as it does for the latitude: 49.1 becomes about
    // 49.0999985. Passing the long double on could give another pixel than the stored record does.
    const float lon = static_cast<float>(parseReal(pos[2], "LON"));
    const CalibrationTable table = startupCalibration();
    const MapCalibration &cal = table.map(map);
    // A pixel that does not fit a 32-bit integer is refused, not printed as its wrapped low bits.
    const std::pair<const char *, std::optional<std::int32_t>> pixels[] = {
        {"viewX", checkedViewX(lon, lat, cal, viewW)},
        {"viewY", checkedViewY(lat, cal, viewH)},
        {"bitmapX", checkedBitmapX(lon, lat, cal, viewW, bitmapW)},
        {"bitmapY", checkedBitmapY(lat, cal, viewH, bitmapH)}};
    // Names the first pixel that did not fit. The loop also guarantees that the optionals below
    // hold a value when they are dereferenced.
    for (const auto &[name, value] : pixels)
        if (!value)
            throw std::runtime_error("position out of range: " + std::string(name) + " of " + pos[1] + " " +
                                     pos[2] + " does not fit a 32-bit integer");
    std::printf("%d %d %d %d %d\n", *pixels[0].second, *pixels[1].second, *pixels[2].second,
                *pixels[3].second, meridianShift(lat, cal));
    return 0;
}

// The inverse direction of pixel. X and Y need only fit 32 bits; they may be negative or lie
// outside the view.
int cmdLatLon(Args &args)
{
    const auto [viewW, viewH] = sizeOption(args, "--view");
    const auto pos = args.positionals(3);
    const int map = parseMap(pos[0]);
    const int x = static_cast<int>(parseInteger(pos[1], "X"));
    const int y = static_cast<int>(parseInteger(pos[2], "Y"));
    const CalibrationTable table = startupCalibration();
    const LatLon ll = viewToLatLon(x, y, table.map(map), viewW, viewH);
    // 17 significant digits are enough to read back the same double.
    std::printf("%.17g %.17g\n", ll.lat, ll.lon);
    return 0;
}

// The coordinates stay in long double all the way, unlike those of pixel, which are narrowed to
// singles first.
int cmdDistance(Args &args)
{
    const auto pos = args.positionals(4);
    std::printf("%.18Lg\n", greatCircleKm(parseReal(pos[0], "LAT1"), parseReal(pos[1], "LON1"),
                                          parseReal(pos[2], "LAT2"), parseReal(pos[3], "LON2")));
    return 0;
}

int cmdLo(Args &args)
{
    const auto pos = args.positionals(1);
    // The decoded input is wrapped in a Result so that both arms have one type and share the error
    // check below.
    Result<TLOtab> table = lmtool::isStandardStream(pos[0]) ? Result<TLOtab>(decodeLoFile(lmtool::readInput(pos[0])))
                                                          : loadLoFile(pathFromText(pos[0]));
    if (!table)
        throw std::runtime_error(table.error().message());
    // These lines end in a bare LF, unlike the CR LF lines of report and targets.
    for (const std::string &line : loListLines(*table))
        writeBytes(line + "\n");
    return 0;
}

int cmdTed(Args &args)
{
    const auto [viewW, viewH] = sizeOption(args, "--view");
    const auto pos = args.positionals(2);
    const int x = static_cast<int>(parseInteger(pos[0], "X"));
    const int y = static_cast<int>(parseInteger(pos[1], "Y"));
    // The column depends on both view dimensions, the row only on the height.
    std::printf("%d %d\n", tedX(x, viewW, viewH), tedY(y, viewH));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    vandor::ignoreFileSizeSignal();
    // The report's CR LF lines and the landmark bytes go out as they are, on Windows too.
    vandor::useBinaryStandardOutput();
    // On Windows the arguments come from the wide command line, so that any file name survives.
    const std::vector<std::string> arguments = vandor::commandLineArguments(argc, argv);
    // Running without a command is an error, so the usage goes to stderr with status 2; --help
    // prints the same text to stdout with status 0.
    if (arguments.empty()) {
        std::fputs(kUsage, stderr);
        std::fputs(vandor::lmtool::kExchangeUsage, stderr);
        return kBadInput;
    }
    const std::string command = arguments[0];
    // export, import, check and diff parse this list themselves; the other commands work on the
    // copy inside Args.
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        std::fputs(vandor::lmtool::kExchangeUsage, stdout);
        return 0;
    }
    if (command == "--version") {
        const std::string commit = VANDOR_COMMIT;
        // The temporary string lives until printf returns, so its c_str() stays valid for the
        // call.
        std::printf("lmtool %s%s\n", VANDOR_VERSION, commit.empty() ? "" : (" (commit " + commit + ")").c_str());
        // This path returns before the shared flush further down, so it checks its own output.
        return std::fflush(stdout) == 0 ? 0 : kBadInput;
    }
    vandor::loNames(); // the object type table is built once, before any file is read
    // Commands report failure by throwing, and the handlers below turn that into a message and
    // status 2. Only check and diff return a status that is not 0.
    try {
        Args args(rest);
        int status = 0;
        if (command == "report")
            status = cmdReport(args);
        else if (command == "targets")
            status = cmdTargets(args);
        else if (command == "resave")
            status = cmdResave(args);
        else if (command == "info")
            status = cmdInfo(args);
        else if (command == "calib")
            status = cmdCalib(args);
        else if (command == "pixel")
            status = cmdPixel(args);
        else if (command == "latlon")
            status = cmdLatLon(args);
        else if (command == "distance")
            status = cmdDistance(args);
        else if (command == "lo")
            status = cmdLo(args);
        else if (command == "ted")
            status = cmdTed(args);
        else if (command == "export")
            status = vandor::lmtool::exportCommand(rest);
        else if (command == "import")
            status = vandor::lmtool::importCommand(rest);
        else if (command == "check")
            status = checkCommand(rest);
        else if (command == "diff")
            status = diffCommand(rest);
        else
            throw UsageError("unknown command '" + command + "'");
        // stdout is buffered, so a write error such as a full disk may first appear here. Without
        // this check the command could report success for output that was lost.
        if (std::fflush(stdout) != 0)
            throw std::runtime_error(std::string("stdout: ") + std::strerror(errno));
        return status;
    } catch (const UsageError &e) {
        std::fprintf(stderr, "lmtool %s: %s\n%s", command.c_str(), e.what(), kUsage);
        return kBadInput;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "lmtool %s: %s\n", command.c_str(), e.what());
        return kBadInput;
    }
}
