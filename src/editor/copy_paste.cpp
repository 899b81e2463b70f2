/*
 * Copies the selected record into a buffer in the editor state and writes it over another selected
 * record once the user agrees. The buffer is a copy by value, so later edits of the source do not
 * reach it.
 */
#include "editor/copy_paste.h"

#include "editor/working_records.h"

namespace vandor {

EditOutcome cpObj(EditorState &state)
{
    EditOutcome out;
    const lmRec *rec = state.selLM == 0 ? nullptr : recordAt(state, state.selLM);
    if (!rec) {
        out.message = std::string(kNoObjectSelectedText);
        return out;
    }
    state.copiedLM = *rec;
    return out;
}

std::string pasteQuestion(const EditorState &state)
{
    const lmRec *rec = recordAt(state, state.selLM);
    return "Change LM:" + (rec ? rec->nameText() : std::string()) + " to " + state.copiedLM.nameText() +
           " ? ";
}

EditOutcome pstObj(EditorState &state, const std::function<bool(const std::string &question)> &confirm)
{
    // Tested before asking, so the question always has a target record to name.
    if (state.selLM == 0 || !recordAt(state, state.selLM))
        return {};
    if (confirm(pasteQuestion(state)))
        storeRecord(state, state.selLM, state.copiedLM);
    return {};
}

} // namespace vandor
