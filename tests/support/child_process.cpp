// What the child processes of every system share: the output files and the run's account of the
// child's end. Starting and waiting are in child_process_posix.cpp and child_process_windows.cpp.

#include "support/child_process.h"

#include <atomic>
#include <fstream>
#include <iterator>

namespace vandor::test_support {

namespace fs = std::filesystem;

namespace {

// The last line of a run's err that says how the child ended when it did not simply exit.
void addNote(std::string &err, const std::string &note)
{
    if (note.empty())
        return;
    if (!err.empty() && err.back() != '\n')
        err += '\n';
    err += "[child: " + note + "]\n";
}

} // namespace

// Names for the output files that no other child of any process uses.
fs::path Child::outputFile(const char *what)
{
    static std::atomic<int> counter = 0;
    return fs::temp_directory_path() /
           ("vandor-child-" + std::to_string(thisProcessId()) + "-" + std::to_string(counter++) + "-" + what);
}

std::string Child::fileContent(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Child::~Child()
{
    if (started_ && !waited_)
        wait();
    std::error_code ec;
    fs::remove(outFile_, ec);
    fs::remove(errFile_, ec);
}

ChildRun Child::wait()
{
    ChildRun run;
    if (!started_ || waited_) {
        // A start that failed may have left what the system said of it in the error file.
        if (!started_)
            run.err = fileContent(errFile_);
        addNote(run.err, started_ ? "waited for already" : startError_);
        return run;
    }
    waited_ = true;
    run.started = true;
    const std::string note = awaitEnd(run);
    run.out = fileContent(outFile_);
    run.err = fileContent(errFile_);
    addNote(run.err, note);
    return run;
}

ChildRun runChild(const std::filesystem::path &program, const std::vector<std::string> &args,
                  const ChildOptions &options)
{
    return Child(program, args, options).wait();
}

} // namespace vandor::test_support
