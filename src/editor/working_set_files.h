#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"
#include "landmarks/landmark_record.h"
#include "editor/editor_state.h"

namespace vandor {

// The landmark set reaching or leaving the disk: after either, the file and lmSet agree, so the
// modified flag is cleared. A failed save keeps it set.

// Saves lmSet (saveLandmarkFile) and clears the modified flag when the save succeeded; the file
// then holds the right record count, so the count read from the previous file is dropped.
Result<void> saveWorkingSet(EditorState &state, const std::filesystem::path &path, std::string_view comment);

// A landmark file was read: it replaces lmSet whole and the modified flag is cleared. In edit mode
// the record under edit, as read, becomes what "Undo Changes" restores.
void takeLoadedSet(EditorState &state, lmT loaded);

} // namespace vandor
