/*
 * Keeps a copy of unsaved changes on disk and, at start-up, offers what earlier runs left. Changes
 * reach documentChanged, which arms a timer or removes the copy; the timer leads to keepNow, which
 * encodes the document as it stands then. offerStaleCopies reads the earlier copies and passes an
 * accepted one to the main form. All of it goes through one RecoveryStore, and if that is unusable
 * the editor runs on without recovery.
 */
#include "mainwindow/crash_recovery.h"

#include <QDateTime>
#include <QFileInfo>
#include <QtGlobal>

#include "common/campaign_maps.h"
#include "common/file_io.h"
#include "editor/document_recovery.h"
#include "mainwindow/main_window.h"
#include "platform/controls.h"
#include "platform/document_signals.h"
#include "platform/prompter.h"

namespace vandor {

namespace {

// "lndmrks0.mlf in /maps/LMdefault" or, for a set that belongs to no file, its map and kind.
QString whatWasKept(const RecoveryCopy &copy)
{
    const RecoveryOrigin &origin = copy.origin;
    if (origin.sourceFile)
        return nativePath(*origin.sourceFile);
    // at() throws for a map number outside the names, so origin.map must be a valid index here.
    return QStringLiteral("%1 of %2 (saved to no file yet)")
        .arg(origin.kind == LandmarkKind::Landmarks ? QStringLiteral("landmarks")
                                                    : QStringLiteral("brigades"),
             QString::fromLatin1(kMapNames.at(static_cast<std::size_t>(origin.map))));
}

QString offerText(const RecoveryCopy &copy, const std::filesystem::path &file)
{
    const QString when =
        QFileInfo(nativePath(file)).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QStringLiteral("An earlier run of the editor ended without saving its changes to %1 "
                          "(%2 records, kept at %3).\n\nRestore them as unsaved changes, or discard them?")
        .arg(whatWasKept(copy))
        .arg(copy.set.recordCount())
        .arg(when);
}

} // namespace

CrashRecovery::CrashRecovery(DocumentSignals &document, TForm1 &form, Prompter &prompter,
                             std::filesystem::path folder, int delayMs)
    : document_(document), form_(form), prompter_(prompter), store_(std::move(folder))
{
    if (!store_.usable())
        qWarning("Unsaved changes are not kept for recovery after a crash: %s", store_.error().c_str());
    timer_.setSingleShot(true);
    timer_.setInterval(delayMs);
    connect(&timer_, &QTimer::timeout, this, &CrashRecovery::keepNow);
    connect(&document_, &DocumentSignals::changed, this, &CrashRecovery::documentChanged);
}

CrashRecovery::~CrashRecovery()
{
    // Runs on a clean end; after a crash no destructor runs, and the copy that stays behind is
    // what the next start finds.
    store_.remove();
}

void CrashRecovery::documentChanged(const ChangeReport &report)
{
    if (!report.setChanged() && !report.modifiedChanged)
        return;
    if (!document_.state().modified) {
        timer_.stop();
        store_.remove();
    } else if (!timer_.isActive()) {
        // With the default delay, changes at 0, 1 and 2 seconds give one write at 3 seconds that
        // holds all three.
        timer_.start();
    }
}

void CrashRecovery::keepNow()
{
    // Also called directly, so a pending timer is stopped to avoid a second write of the same set.
    timer_.stop();
    if (!document_.state().modified || !store_.usable())
        return;
    const Bytes bytes = encodeRecoveryCopy(document_.document());
    // Later failures stay silent, but writing is still tried after further changes.
    if (Result<void> written = store_.write(bytes); !written && !reported_) {
        reported_ = true;
        qWarning("The recovery copy cannot be written: %s", written.error().message().c_str());
    }
}

bool CrashRecovery::offerStaleCopies()
{
    if (!store_.usable())
        return false;
    std::vector<RecoveryStore::StaleCopy> stale = store_.takeStaleCopies();
    bool restored = false;
    for (RecoveryStore::StaleCopy &copyFile : stale) {
        // One restored set fills the editor, so the other copies are released unasked and kept.
        if (restored) {
            RecoveryStore::release(copyFile, false); // for a later start
            continue;
        }
        // Joins a failed read and a failed decode into one error, so both end in the same message
        // below.
        Result<RecoveryCopy> copy = [&]() -> Result<RecoveryCopy> {
            const Result<Bytes> bytes = readWholeFile(copyFile.file, kMaxRecoveryCopySize);
            if (!bytes)
                return bytes.error();
            return decodeRecoveryCopy(*bytes, pathText(copyFile.file));
        }();
        if (!copy) {
            // Moved first, because the message names the new path.
            const std::filesystem::path aside = RecoveryStore::setAside(copyFile);
            prompter_.message(
                QStringLiteral("Changes kept by an earlier run cannot be restored: %1\nThe copy "
                               "stays as %2.")
                    .arg(QString::fromStdString(copy.error().message()), nativePath(aside)));
            continue;
        }
        switch (prompter_.askRestoreRecovery(offerText(*copy, copyFile.file))) {
        case Prompter::RecoveryChoice::Restore:
            // When the form refuses the set, the copy is kept and the loop goes on to the next
            // one.
            if (form_.restoreRecoveredSet(*copy)) {
                // This run's own copy takes over before the earlier one goes.
                keepNow();
                RecoveryStore::release(copyFile, true);
                restored = true;
            } else {
                RecoveryStore::release(copyFile, false);
            }
            break;
        case Prompter::RecoveryChoice::Discard:
            RecoveryStore::release(copyFile, true);
            break;
        case Prompter::RecoveryChoice::Later:
            RecoveryStore::release(copyFile, false);
            break;
        }
    }
    return restored;
}

} // namespace vandor
