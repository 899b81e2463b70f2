#pragma once

// Runs one of our command-line programs as a script would, for the tests of those programs.

#include <filesystem>
#include <string>
#include <vector>

namespace vandor::test_support {

// The end of a line of our programs' messages on standard error, which is text in the system's
// line ends (CR LF on Windows); standard output passes bytes unchanged on every system.
#ifdef _WIN32
inline constexpr const char *kErrorLineEnd = "\r\n";
#else
inline constexpr const char *kErrorLineEnd = "\n";
#endif

struct ToolRun {
    int status = -1; // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `args` (each passed as one word, whatever it holds), capturing stdout and
// stderr separately. A bare name is looked up in PATH, a relative path is taken from the test
// program's folder. A run still going after 300 s is killed and reports -1; whenever the status is
// -1, err's last line says why (see child_process.h).
ToolRun runTool(const std::string &program, const std::vector<std::string> &args);
// The same with the file `standardInput` as the program's standard input.
ToolRun runTool(const std::string &program, const std::vector<std::string> &args,
                const std::filesystem::path &standardInput);

} // namespace vandor::test_support
