#pragma once

#include <filesystem>

#include <QObject>
#include <QTimer>

#include "platform/recovery_store.h"

namespace vandor {

struct ChangeReport;
class DocumentSignals;
class Prompter;
class TForm1;

// Crash recovery for one running editor. While something is unsaved it keeps a recovery copy of
// the set (src/exchange/recovery_copy.h) in its store, written a few seconds after a change (a
// single-shot timer that further changes do not restart, so a burst of typing costs one write),
// and removes it when nothing is unsaved any more (a save, an undo back to the saved state) and
// when the editor ends cleanly. At start-up, offerStaleCopies() offers the copies that runs which
// did not end cleanly left behind.
class CrashRecovery : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 3000;

    CrashRecovery(DocumentSignals &document, TForm1 &form, Prompter &prompter, std::filesystem::path folder,
                  int delayMs = kDelayMs);
    // The editor ends cleanly: its copy goes (unsaved changes were given up with "Discard").
    ~CrashRecovery() override;

    const RecoveryStore &store() const { return store_; }

    // Offers each copy of an earlier run, newest first: Restore puts it in place as unsaved
    // changes (and ends the offers), Discard removes it, closing the box keeps it for the next
    // start. A copy that cannot be read is reported and set aside. True when one was restored.
    bool offerStaleCopies();
    // Writes this run's copy now when something is unsaved.
    void keepNow();

private:
    void documentChanged(const ChangeReport &report);

    DocumentSignals &document_;
    TForm1 &form_;
    Prompter &prompter_;
    RecoveryStore store_;
    QTimer timer_;
    bool reported_ = false; // a failed write is reported once per run
};

} // namespace vandor
