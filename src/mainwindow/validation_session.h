#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QObject>

#include "checks/validation.h"
#include "editor/record_journal.h"
#include "platform/document_signals.h"

namespace vandor {

// The checks of the open set while the Problems window shows them: the last full check, kept up
// to date by re-checking only the records the document's change reports named since then. The
// template folder's LO files are listed once and their index kept for the re-checks.
class ValidationSession : public QObject {
public:
    // `choice` gives the settings of the window's current map, kind and folder, without the LO
    // files' index (the session lists the folder itself).
    ValidationSession(DocumentSignals &document, std::function<ValidationSettings()> choice,
                      QObject *parent = nullptr);

    // Checks the whole set; `freshLoFiles` lists the template folder again rather than reuse the
    // index of its LO files.
    void checkAll(bool freshLoFiles);
    // Brings the last check up to date: the records changed since it are checked again, the whole
    // set after a change of map, kind or folder, a smaller set, a set read or imported, or many
    // changed records. False when no record had changed (the findings stand as they were).
    bool update();
    // The errors of the set as it is, checked whole with the template folder listed again; the
    // kept check is left as it is.
    std::size_t errorsOfFreshCheck();

    // The last check; null before the first.
    const Validator *validator() const { return validator_.get(); }

private:
    ValidationSettings settings(bool freshLoFiles);
    void follow(const ChangeReport &report);

    const EditorState &state_;
    std::function<ValidationSettings()> choice_;
    std::unique_ptr<Validator> validator_;
    std::shared_ptr<const LoFileIndex> loFiles_; // of the template folder loFilesFolder_
    std::filesystem::path loFilesFolder_;
    std::size_t checkedRecords_ = 0; // the size of lmSet.recs at the last check
    // The records the change reports named since the last check, with their bytes before the
    // first of those changes (none for a record that was not held then).
    std::map<int, std::optional<RecordBytes>> changedSince_;
    bool checkWhole_ = false; // a set was read or imported, or too many records changed
};

} // namespace vandor
