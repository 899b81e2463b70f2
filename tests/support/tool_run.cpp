#include "support/tool_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vandor::test_support {

namespace {

std::string shellQuoted(const std::string &s)
{
    std::string q = "'";
    for (const char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

ToolRun runTool(const std::string &program, const std::vector<std::string> &args)
{
    ToolRun run;
    // stderr goes to a file of its own, named uniquely: the programs of a test suite run at once.
    std::string errName = (std::filesystem::temp_directory_path() / "vandor-tool-err-XXXXXX").string();
    const int errFd = ::mkstemp(errName.data());
    if (errFd < 0)
        return run;
    ::close(errFd);
    std::string cmd = shellQuoted(program);
    for (const std::string &a : args)
        cmd += " " + shellQuoted(a);
    cmd += " 2>" + shellQuoted(errName);
    if (FILE *p = ::popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
            run.out.append(buf.data(), n);
        const int st = ::pclose(p);
        run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        std::ifstream e(errName, std::ios::binary);
        run.err.assign(std::istreambuf_iterator<char>(e), {});
    }
    std::filesystem::remove(errName);
    return run;
}

} // namespace vandor::test_support
