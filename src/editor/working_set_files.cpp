#include "editor/working_set_files.h"

#include <utility>

#include "editor/working_records.h"
#include "landmarks/landmark_file.h"

namespace vandor {

Result<void> saveWorkingSet(EditorState &state, const std::filesystem::path &path, std::string_view comment)
{
    Result<void> saved = saveLandmarkFile(path, state.lmSet, comment);
    if (saved) {
        state.modified = false;
        state.countAsRead.reset();
    }
    return saved;
}

void takeLoadedSet(EditorState &state, lmT loaded)
{
    state.lmSet = std::move(loaded);
    state.modified = false;
    // In edit mode the backup of the record under edit belongs to the set just replaced: "Undo
    // Changes" would copy a record of the old file into the new one. The record as read becomes
    // the state Undo returns to (a record the new set lacks backs up as zeros; Undo then stores
    // nothing).
    if (state.editMode) {
        const lmRec *read = recordAt(state, state.editRec);
        state.editBackup = read ? *read : lmRec{};
    }
}

} // namespace vandor
