#pragma once

// Child processes for the tests: our programs run as a script would run them, and a test program
// that runs a part of itself in a child (started again, with an environment variable saying
// what to do) to kill it at a chosen moment. What every system shares is in child_process.cpp;
// starting and waiting, once per system: child_process_posix.cpp (fork and exec) and
// child_process_windows.cpp (CreateProcessW with a wide command line).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vandor::test_support {

struct ChildOptions {
    // Variables added to (or replacing those of) this process's environment; names and values
    // are UTF-8.
    std::vector<std::pair<std::string, std::string>> environment;
    // A child still running after this long is killed, and the run reports it unfinished: a
    // program that waits for ever fails its test instead of hanging it.
    std::chrono::seconds budget{300};
    // The file the child reads as its standard input; none for an empty one (the null device).
    std::optional<std::filesystem::path> standardInput;
    // A limit of the child's address space in bytes, 0 for none. POSIX systems only (RLIMIT_AS);
    // Windows has no such limit per process, and the run ignores it there.
    std::uint64_t memoryLimit = 0;
};

struct ChildRun {
    bool started = false;      // false: the program could not be started
    bool finished = false;     // false: killed when its budget ran out (or never started)
    int status = -1;           // the exit status of a child that exited; -1 otherwise
    bool killedItself = false; // ended by killThisProcess()
    std::string out;           // what it wrote to its standard output
    std::string err;           // and to its standard error; when the child did not simply exit
                               // with a status (not started, killed, a signal, an exception's
                               // code), a last line "[child: ...]" says what happened
};

// A started child, whose standard output and error go to files until it has ended.
class Child {
public:
    // Starts `program` with `args` (each passed as one word, whatever it holds; UTF-8). A bare
    // name is looked up in PATH, as a shell would; a relative path is taken from the folder of
    // this test program. stdin is empty unless the options name a file for it.
    Child(const std::filesystem::path &program, const std::vector<std::string> &args,
          const ChildOptions &options = {});
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    // Waits for the child (killing it when its budget has run out) and cleans up.
    ~Child();

    bool started() const { return started_; }
    // The child's process id, as the child itself sees it.
    long long pid() const { return pid_; }
    // Waits until the child ends or its budget (counted from the start) runs out, then kills it.
    ChildRun wait();

private:
    // Waits for the child's end (the system's half): sets run's finished, status and killedItself,
    // and returns what happened when the child did not simply exit with a status, else nothing.
    std::string awaitEnd(ChildRun &run);
    static std::filesystem::path outputFile(const char *what);
    static std::string fileContent(const std::filesystem::path &file);

    ChildOptions options_;
    std::chrono::steady_clock::time_point deadline_;
    std::filesystem::path outFile_, errFile_;
    bool started_ = false;
    bool waited_ = false;
    long long pid_ = 0;
    std::intptr_t process_ = -1; // the process handle on Windows
    std::string startError_;
};

// Starts the program and waits for it: Child(program, args, options).wait().
ChildRun runChild(const std::filesystem::path &program, const std::vector<std::string> &args,
                  const ChildOptions &options = {});

// The executable of this process, to start it again as a child.
std::filesystem::path thisProgram();

long long thisProcessId();

// An environment variable of this process as UTF-8; nothing when it is not set.
std::optional<std::string> environmentVariable(const std::string &name);

// Ends this process at once, the way a kill from outside would: no clean-up, no destructor, no
// flush. POSIX: SIGKILL; Windows: TerminateProcess. ChildRun::killedItself tells it apart.
[[noreturn]] void killThisProcess();

} // namespace vandor::test_support
