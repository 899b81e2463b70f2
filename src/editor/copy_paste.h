#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "editor/edit_outcome.h"
#include "editor/editor_state.h"

namespace vandor {

// Copy and paste of a whole record through the window's own copy buffer (copiedLM, all zero
// bytes at start; not the system clipboard). Paste replaces every byte of the target record, id
// and position included; only its number stays. Nothing is redrawn or refreshed after either.

inline constexpr std::string_view kNoObjectSelectedText = "No object selected....";

// "Copy Object": copiedLM := the 63 bytes of record selLM as held (negative coordinates and the
// bytes after the name's zero byte included). With no selection: "No object selected....".
EditOutcome cpObj(EditorState &state);

// The question of "Paste Object": "Change LM:" + the name of record selLM + " to " + the name of
// copiedLM + " ? ", each name up to its zero byte (Windows-1252 bytes).
std::string pasteQuestion(const EditorState &state);

// "Paste Object": asks `confirm` (Yes = true; a closed dialog counts as No) and on Yes record
// selLM := copiedLM. With no selection nothing happens and nothing is asked.
EditOutcome pstObj(EditorState &state, const std::function<bool(const std::string &question)> &confirm);

} // namespace vandor
