#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/result.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/record_journal.h"
#include "landmarks/landmark_file.h"
#include "landmarks/landmark_record.h"

namespace vandor {

// What one step changed in the document. Records are named with their bytes before and after,
// sorted by record number, each once, and only when a byte differs after the whole step; a
// step that changes 65 535 records is one report holding those records once.
struct ChangeReport {
    std::vector<RecordChange> records;
    // A load or an import put a new set in place: every record is new, and `records` stays
    // empty rather than listing the whole set.
    bool setReplaced = false;
    std::size_t recordsBefore = 0; // the records held (lmSet.recs, the spare element 0 included)
    std::size_t recordsAfter = 0;
    bool headerChanged = false;  // the 100 header bytes, the record count among them
    bool commentChanged = false; // the comment saved with the set
    bool selectionChanged = false;
    int selectionBefore = 0;
    bool editStateChanged = false; // edit mode, the record under edit or its backup
    bool copyBufferChanged = false;
    bool modifiedChanged = false;

    // Something that a save would write differently.
    bool setChanged() const
    {
        return setReplaced || !records.empty() || recordsBefore != recordsAfter || headerChanged ||
               commentChanged;
    }
};

// A step's own result (the outcome the window carries out, a map click's read-outs ...) and what
// it changed.
template <class T> struct Applied {
    T result;
    ChangeReport report;
};

// The map, kind and folder chosen in the main window and the LO file under edit: the windows
// that show the selected landmark read them here, the main window writes them when its
// controls change.
struct MapChoice {
    int mapPosition = -1; // the mapchoice entry chosen, -1 when the typed text matches none
    LandmarkKind kind = LandmarkKind::Landmarks;
    std::optional<std::string> templateEntry; // the chosen template folder entry, none when typed
    std::optional<std::string> loFileEntry;   // the chosen Lofile entry, none when typed or empty
};

// The open landmark set and everything the editing works on: the set, the calibration, the
// selection, edit mode, the copy buffer, the modified state and the comment. Every change runs
// through apply(), or one of the named steps built on it, and comes back with a ChangeReport;
// the windows redraw and refresh from those reports. A step that changed what a save writes (the
// records, the header, the comment) is recorded in the undo history under the name its caller
// gave; edit mode, the selection and the view are never recorded. undo() and redo() are steps
// too. The modified state is the history's: undoing back to what was saved clears it.
//
// The working state also carries what the map view keeps there (zoom, view and bitmap size, the
// drawn position of the selected landmark, the LO square size): workingState() reaches those.
class LandmarkDocument {
public:
    explicit LandmarkDocument(std::filesystem::path programFolder = {});
    // A document over a working state made elsewhere (a tool, a test).
    explicit LandmarkDocument(EditorState state, std::filesystem::path programFolder = {});

    const EditorState &state() const { return state_; }
    // Direct access to the working state, for the map view's own fields (zoom, view size, drawn
    // positions, recsz) and for fixtures that set a state up. Edits of the set, the selection,
    // edit mode and the modified state go through apply(), which reports them.
    EditorState &workingState() { return state_; }

    // The program's folder: map pictures, templates and LO files are found below it.
    const std::filesystem::path &programFolder() const { return programFolder_; }

    // Runs `operation` (one of the plain operations of src/editor, taking the working state) as
    // one step and reports what it changed; returns the operation's own result beside the report
    // when it has one. Steps do not nest.
    template <class Operation> auto apply(Operation &&operation)
    {
        return apply(std::string(), std::forward<Operation>(operation));
    }
    // The same, with the name the step is recorded under in the history ("Add Landmark", "Move of
    // 19 Reims trenches": Windows-1252 bytes, as the record names in it).
    template <class Operation> auto apply(std::string name, Operation &&operation)
    {
        return run(Recording::Record, std::move(name), std::forward<Operation>(operation));
    }

    // The navigation list's chosen entry: selLM := row + 1 (0 with no entry chosen).
    ChangeReport select(int selLM);

    // A landmark file was read: it replaces the set whole and is not modified afterwards; the
    // count its header held is kept for the checks. The selection is dropped, the elevation step's
    // direction follows the new set and the calibration is made again with the Island factor of
    // `gsIndex`.
    ChangeReport loadSet(lmT set, CountAsRead countAsRead, int gsIndex);
    // The same for an imported set, which matches no file and so is modified afterwards.
    ChangeReport importSet(lmT set, int gsIndex);

    // The landmark file the open set was read from, which a save back writes; none before the
    // first load and after an import. Both steps above drop it: the map load names the file it
    // read afterwards (readMapLandmarks), a restored recovery copy the file of the run it kept.
    const std::optional<std::filesystem::path> &sourceFile() const { return sourceFile_; }
    void setSourceFile(std::optional<std::filesystem::path> file) { sourceFile_ = std::move(file); }

    // The comment as the window shows it (UTF-8). A change by the user is a change to save; a
    // change from code (a load) is not.
    const std::string &comment() const { return comment_; }
    ChangeReport setComment(std::string comment, bool byUser);

    // Saves the set with `cp1252Comment`; the modified state is cleared when the save succeeded.
    Applied<Result<void>> save(const std::filesystem::path &path, std::string_view cp1252Comment);

    // The undo history. A load clears it (clean); an import clears it with no clean position.
    const EditHistory &history() const { return history_; }
    // Undoes the last step done, or redoes the next one: the records, the record count, the
    // header and the comment are put back as that step found (undo) or left (redo) them, and
    // outside edit mode the selection too. Edit mode and the record under edit stay, unless the
    // set no longer holds that record. An empty report when there is nothing to do.
    ChangeReport undo();
    ChangeReport redo();
    // Undoes or redoes as many steps as lead to position `index` of the history, as one step.
    ChangeReport moveInHistory(std::size_t index);
    // A history of a smaller budget (tests); the steps recorded so far are dropped.
    void setHistoryBudget(std::size_t bytes)
    {
        history_ = EditHistory(bytes);
        history_.clear(!state_.modified);
    }

    const MapChoice &choice() const { return choice_; }
    void setChoice(MapChoice choice) { choice_ = std::move(choice); }
    // The chosen map: the entry chosen, or the last valid one read when the typed text matches
    // no map (the drawing and the read-outs stay on that one).
    int mapIndex();

private:
    // The parts of the state a step is compared on, taken before it runs: none of them costs
    // more than one record.
    struct Snapshot {
        std::size_t records = 0;
        std::array<std::uint8_t, lmT::kHeaderSize> header{};
        int selLM = 0;
        bool editMode = false;
        int editRec = 0;
        RecordBytes editBackup{};
        RecordBytes copied{};
        bool modified = false;
        std::string comment;
    };

    enum class Recording { Record, None };

    // Runs `operation` as one step; recorded in the history or not (loads, saves, undo itself).
    template <class Operation> auto run(Recording recording, std::string name, Operation &&operation)
    {
        using R = std::invoke_result_t<Operation, EditorState &>;
        Step step(*this, recording, std::move(name));
        if constexpr (std::is_void_v<R>) {
            std::forward<Operation>(operation)(state_);
            return step.finish();
        } else {
            R result = std::forward<Operation>(operation)(state_);
            ChangeReport report = step.finish();
            return Applied<R>{std::move(result), std::move(report)};
        }
    }

    // One running step: hands the state a journal and folds it into the report at the end. The
    // journal is taken away again even when the operation throws.
    class Step {
    public:
        Step(LandmarkDocument &document, Recording recording, std::string name = {});
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;
        ChangeReport finish();

    private:
        LandmarkDocument &document_;
        Snapshot before_;
        RecordJournal journal_;
        Recording recording_;
        std::string name_;
    };

    Snapshot snapshot() const;
    void replaceSet(lmT set, int gsIndex);
    // Records a finished step in the history when it changed something worth undoing.
    void record(std::string name, const Snapshot &before, const Snapshot &after, const ChangeReport &report);
    // Puts the document as step `step` left it (forward) or found it.
    void restore(const HistoryStep &step, bool forward);
    // The modified state follows the history.
    void followHistory() { state_.modified = !history_.isClean(); }

    EditorState state_;
    std::filesystem::path programFolder_;
    std::string comment_;
    MapChoice choice_;
    std::optional<std::filesystem::path> sourceFile_;
    EditHistory history_;
    bool typingComment_ = false; // the running step is the user's typing in the comment box
};

} // namespace vandor
