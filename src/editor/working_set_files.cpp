#include "editor/working_set_files.h"

#include <utility>

#include "landmarks/landmark_file.h"

namespace vandor {

Result<void> saveWorkingSet(EditorState &state, const std::filesystem::path &path, std::string_view comment)
{
    Result<void> saved = saveLandmarkFile(path, state.lmSet, comment);
    if (saved)
        state.modified = false;
    return saved;
}

void takeLoadedSet(EditorState &state, lmT loaded)
{
    state.lmSet = std::move(loaded);
    state.modified = false;
}

} // namespace vandor
