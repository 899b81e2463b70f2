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
// the windows redraw, refresh and (later) record undo steps from those reports.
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
        using R = std::invoke_result_t<Operation, EditorState &>;
        Step step(*this);
        if constexpr (std::is_void_v<R>) {
            std::forward<Operation>(operation)(state_);
            return step.finish();
        } else {
            R result = std::forward<Operation>(operation)(state_);
            ChangeReport report = step.finish();
            return Applied<R>{std::move(result), std::move(report)};
        }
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
    };

    // One running step: hands the state a journal and folds it into the report at the end. The
    // journal is taken away again even when the operation throws.
    class Step {
    public:
        explicit Step(LandmarkDocument &document);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;
        ChangeReport finish();

    private:
        LandmarkDocument &document_;
        Snapshot before_;
        RecordJournal journal_;
    };

    Snapshot snapshot() const;
    void replaceSet(lmT set, int gsIndex);

    EditorState state_;
    std::filesystem::path programFolder_;
    std::string comment_;
    MapChoice choice_;
    std::optional<std::filesystem::path> sourceFile_;
};

} // namespace vandor
