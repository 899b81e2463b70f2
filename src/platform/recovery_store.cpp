/*
 * Keeps this run's recovery copy on disk and hands over the copies of runs that have ended. The
 * constructor chooses a name and stores lock_ once the lock is taken; write and remove do nothing
 * to the disk without it. takeStaleCopies tries the locks of the other copies, and those it
 * obtains stay held in the returned entries. Finish each entry with release or setAside, which
 * give its lock up.
 */
#include "platform/recovery_store.h"

#include <algorithm>
#include <system_error>

#include <QCoreApplication>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>

#include "common/file_io.h"
#include "platform/controls.h"

namespace vandor {

namespace {

constexpr const char *kCopySuffix = ".lmrecovery";
constexpr const char *kLockSuffix = ".lock";

QString lockName(const std::filesystem::path &copy)
{
    // The suffix goes behind the whole name, as in "x.lmrecovery.lock"; takeStaleCopies recognises
    // lock files by this double ending.
    return nativePath(std::filesystem::path(copy).concat(kLockSuffix));
}

// A lock of this run: never taken for stale by its age, only when its process is gone.
std::unique_ptr<QLockFile> lockAt(const QString &name)
{
    auto lock = std::make_unique<QLockFile>(name);
    lock->setStaleLockTime(0);
    return lock;
}

std::filesystem::file_time_type modified(const std::filesystem::path &file)
{
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(file, ec);
    // A file whose time cannot be read counts as the oldest, so it sorts last and the comparison
    // never throws.
    return ec ? std::filesystem::file_time_type::min() : time;
}

} // namespace

std::filesystem::path RecoveryStore::defaultFolder()
{
    return pathFromQString(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)) /
           "recovery";
}

RecoveryStore::RecoveryStore(std::filesystem::path folder) : folder_(std::move(folder))
{
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        error_ = pathText(folder_) + ": " + ec.message();
        return;
    }
    // The process id keeps two editors apart; the random part keeps a later run apart from a
    // dead one that had the same id (after a restart of the machine).
    const std::string name = "lmedit-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
                             QString::number(QRandomGenerator::global()->generate(), 16).toStdString();
    copy_ = folder_ / (name + kCopySuffix);
    std::unique_ptr<QLockFile> lock = lockAt(lockName(copy_));
    // Zero means no waiting. On failure lock_ stays null, which makes usable() false even though
    // copy_ already has a name.
    if (!lock->tryLock(0)) {
        error_ = pathText(copy_) + kLockSuffix + ": the lock cannot be taken";
        return;
    }
    lock_ = std::move(lock);
}

RecoveryStore::~RecoveryStore() = default; // the lock file goes with the lock

Result<void> RecoveryStore::write(std::span<const std::uint8_t> bytes)
{
    if (!usable())
        return Error{pathText(folder_), error_};
    return writeFileAtomically(copy_, bytes);
}

void RecoveryStore::remove()
{
    if (!usable())
        return;
    // The lock stays held, so a later write can use the same name again. A copy that was never
    // written is no error here.
    std::error_code ec;
    std::filesystem::remove(copy_, ec);
}

std::vector<RecoveryStore::StaleCopy> RecoveryStore::takeStaleCopies()
{
    std::vector<StaleCopy> stale;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder_, ec);
    if (ec)
        return stale;
    // The folder is read to its end before any lock is tried, because taking and dropping locks
    // creates and removes files in it.
    std::vector<std::filesystem::path> copies, locks;
    for (const std::filesystem::directory_entry &entry : it) {
        const std::filesystem::path &file = entry.path();
        if (file == copy_)
            continue;
        if (file.extension() == kCopySuffix)
            copies.push_back(file);
        else if (file.extension() == kLockSuffix && file.stem().extension() == kCopySuffix)
            locks.push_back(file);
    }
    for (const std::filesystem::path &copy : copies) {
        std::shared_ptr<QLockFile> lock = lockAt(lockName(copy));
        // A copy whose lock cannot be taken, as when a running editor holds it, is left out.
        if (lock->tryLock(0))
            stale.push_back({copy, std::move(lock)});
    }
    for (const std::filesystem::path &lockFile : locks) {
        // Dropping the last extension turns "x.lmrecovery.lock" back into "x.lmrecovery".
        const std::filesystem::path copy = std::filesystem::path(lockFile).replace_extension();
        // This run's own lock file is in the list, as the walk above passes over copy_ alone.
        // Locks with a copy beside them were handled in the first loop.
        if (copy == copy_ || std::find(copies.begin(), copies.end(), copy) != copies.end())
            continue;
        // Taken when its run has ended; unlocking removes the file.
        if (std::unique_ptr<QLockFile> lock = lockAt(nativePath(lockFile)); lock->tryLock(0))
            lock->unlock();
    }
    std::stable_sort(stale.begin(), stale.end(), [](const StaleCopy &a, const StaleCopy &b) {
        return modified(a.file) > modified(b.file);
    });
    return stale;
}

void RecoveryStore::release(StaleCopy &stale, bool removeCopy)
{
    // The copy goes while the lock is still held, so that no other editor can pick it up in
    // between.
    if (removeCopy) {
        std::error_code ec;
        std::filesystem::remove(stale.file, ec);
    }
    if (stale.lock)
        stale.lock->unlock();
    stale.lock.reset();
}

std::filesystem::path RecoveryStore::setAside(StaleCopy &stale)
{
    // The new name ends in ".damaged", which takeStaleCopies does not collect.
    std::filesystem::path aside = std::filesystem::path(stale.file).concat(".damaged");
    std::error_code ec;
    std::filesystem::rename(stale.file, aside, ec);
    if (ec)
        aside = stale.file;
    release(stale, false);
    return aside;
}

} // namespace vandor
