#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"

class QLockFile;

namespace vandor {

// The recovery copies in their folder. Each running editor keeps its own copy under a name of its
// own ("lmedit-<process id>-<random>.lmrecovery") and holds a lock file beside it
// ("....lock") for as long as it runs, so that two editors at once never take each other's copy.
// A copy whose lock nobody holds belongs to a run that ended without removing it: a crash, a
// killed process, a power cut. The lock is a QLockFile, which also tells a lock left behind by a
// dead process from one a live editor holds.
class RecoveryStore {
public:
    // The recovery folder of this user: "recovery" in the program's data folder
    // (QStandardPaths::AppLocalDataLocation).
    static std::filesystem::path defaultFolder();

    // Takes this run's name in `folder` (made when missing) and its lock; error() says why not
    // when that failed, and the store then keeps nothing.
    explicit RecoveryStore(std::filesystem::path folder);
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    bool usable() const { return lock_ != nullptr; }
    const std::string &error() const { return error_; }
    const std::filesystem::path &folder() const { return folder_; }
    // This run's copy.
    const std::filesystem::path &copyFile() const { return copy_; }

    // Replaces this run's copy with `bytes`, atomically: a crash during the write leaves the
    // previous copy whole.
    Result<void> write(std::span<const std::uint8_t> bytes);
    // Removes this run's copy (nothing unsaved any more).
    void remove();

    // A copy of an earlier run, locked by this run while it is offered so that no other editor
    // starting now offers it too.
    struct StaleCopy {
        std::filesystem::path file;
        std::shared_ptr<QLockFile> lock;
    };
    // The copies of runs that ended without removing them, newest first, each locked. Lock files
    // of such runs that left no copy are removed on the way.
    std::vector<StaleCopy> takeStaleCopies();
    // Lets go of a stale copy: removed with its lock when `removeCopy`, else kept for a later start.
    static void release(StaleCopy &stale, bool removeCopy);
    // Keeps a copy that cannot be read out of the way of later starts: renamed to "....damaged"
    // (the bytes stay for whoever wants them); the new name, or the old one when renaming failed.
    static std::filesystem::path setAside(StaleCopy &stale);

private:
    std::filesystem::path folder_;
    std::filesystem::path copy_;
    std::unique_ptr<QLockFile> lock_;
    std::string error_;
};

} // namespace vandor
