// Child processes on POSIX systems: fork, then exec with the output going to files.

#ifndef _WIN32

#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char **environ;

namespace vandor::test_support {

namespace fs = std::filesystem;

Child::Child(const fs::path &program, const std::vector<std::string> &args, const ChildOptions &options)
    : options_(options), deadline_(std::chrono::steady_clock::now() + options.budget),
      outFile_(outputFile("out")), errFile_(outputFile("err"))
{
    // A bare name such as "sh" goes unchanged to execvpe for the PATH search, while "tools/x" is
    // joined to the folder of this executable, so the result does not depend on the current
    // directory.
    const bool searched = !program.has_parent_path();
    const fs::path path = searched || program.is_absolute() ? program : thisProgram().parent_path() / program;
    // Everything the child needs is made before the fork: after it, only system calls.
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // The "=" is part of the comparison, so an option named HOME drops "HOME=/root" but keeps
        // "HOMEDIR=/x". Dropping the old entry keeps its value from standing beside the new one
        // added below.
        for (const auto &[name, value] : options.environment)
            replaced = replaced || entry.starts_with(name + "=");
        if (!replaced)
            env.push_back(entry);
    }
    for (const auto &[name, value] : options.environment)
        env.push_back(name + "=" + value);
    // envp points into the strings of env, so env must be complete here and stay untouched until
    // the exec; argv and words are tied in the same way. The null pointer marks the end of each
    // list.
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{path.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    // All three descriptors close on exec; the copies dup2 makes on 0, 1 and 2 do not carry that
    // flag and are what the program keeps.
    const int in =
        ::open(options.standardInput ? options.standardInput->c_str() : "/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = ::open(outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const rlim_t memory = static_cast<rlim_t>(options.memoryLimit);
    // One failed open leaves pid at -1 without a fork, which is then reported as a failed start.
    const pid_t pid = in < 0 || out < 0 || err < 0 ? -1 : ::fork();
    const int forkError = errno;
    if (pid == 0) {
        if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(125);
        if (memory != 0) {
            const rlimit lim{memory, memory};
            if (::setrlimit(RLIMIT_AS, &lim) != 0)
                ::_exit(125);
        }
        if (searched)
            ::execvpe(argv[0], argv.data(), envp.data());
        else
            ::execve(argv[0], argv.data(), envp.data());
        ::_exit(126);
    }
    for (const int fd : {in, out, err})
        if (fd >= 0)
            ::close(fd);
    started_ = pid > 0;
    pid_ = pid;
    if (!started_)
        startError_ = "could not start " + path.string() + ": " + std::strerror(forkError);
}

std::string Child::awaitEnd(ChildRun &run)
{
    const pid_t pid = static_cast<pid_t>(pid_);
    int st = 0;
    // Polled, so that the budget can end a child that never exits.
    for (;;) {
        // WNOHANG makes this return 0 while the child runs. Asking before looking at the clock
        // means that a child found ended just past its deadline still counts as finished.
        const pid_t ended = ::waitpid(pid, &st, WNOHANG);
        if (ended == pid)
            break;
        if (ended < 0 && errno != EINTR)
            return std::string("waitpid failed: ") + std::strerror(errno);
        // The blocking waitpid after the kill reaps the child, so no zombie is left; run.finished
        // stays false and run.status -1.
        if (std::chrono::steady_clock::now() > deadline_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &st, 0);
            return "killed: still running after its budget of " + std::to_string(options_.budget.count()) +
                   " s";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.finished = true;
    // A child that exits with 3 gives status 3 and no note; one ended by SIGSEGV gives -1 and a
    // note naming the signal.
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    run.killedItself = WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL;
    if (WIFSIGNALED(st))
        return "ended by signal " + std::to_string(WTERMSIG(st)) + " (" + ::strsignal(WTERMSIG(st)) + ")";
    return {};
}

fs::path thisProgram()
{
    return fs::read_symlink("/proc/self/exe");
}

long long thisProcessId()
{
    return ::getpid();
}

std::optional<std::string> environmentVariable(const std::string &name)
{
    // A variable that is set but empty yields an empty string, not nullopt.
    const char *value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void killThisProcess()
{
    ::raise(SIGKILL);
    ::_exit(137); // not reached: SIGKILL cannot be caught
}

} // namespace vandor::test_support

#endif
