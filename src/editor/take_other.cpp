/*
 * Carries differences found by a comparison from the other landmark set into the open one. The
 * three take functions refuse while a record is under edit, then pass each difference to takeOne,
 * which appends missing records or changes a copy of the open record and stores it. An empty text
 * from takeOne means taken, and only then is the navigation list rebuilt and the map redrawn. The
 * other set is only read. The step name functions just build text and change nothing.
 */
#include "editor/take_other.h"

#include <cmath>

#include "common/text.h"
#include "editor/start_lists.h"
#include "editor/working_records.h"

namespace vandor {

namespace {

// The navigation list follows the records: names change, appended records get lines.
void rewriteList(const EditorState &state, EditOutcome &out)
{
    std::vector<std::string> lines;
    const int end = recordLoopEnd(state);
    lines.reserve(static_cast<std::size_t>(end));
    for (int n = 1; n <= end; ++n)
        lines.push_back(navigationLine(n, state.lmSet.recs[static_cast<std::size_t>(n)]));
    out.listLines = std::move(lines);
    // Rows count from 0 and records from 1: record 3 is row 2.
    out.listRow = state.selLM - 1;
    out.redraw = Redraw::Whole;
}

// Appends the other file's records after the open set's last one up to record n, so that the
// taken record keeps its number. The count follows.
void appendUpTo(EditorState &state, const lmT &other, int n)
{
    std::vector<lmRec> &recs = state.lmSet.recs;
    if (recs.empty())
        recs.emplace_back(); // the spare element 0
    // The vector's size is also the number of the next record, so each copy keeps its number: with
    // records 1..5 open and n = 8, elements 6, 7 and 8 are copied. Nothing is copied when the open
    // set already reaches n or the other set does not.
    while (static_cast<int>(recs.size()) <= n && static_cast<std::size_t>(n) < other.recs.size())
        recs.push_back(other.recs[recs.size()]);
    state.lmSet.setCount(static_cast<std::uint16_t>(recs.size() - 1));
    state.modified = true;
}

// The other's absolute position with this record's signs: taking a move leaves the activation.
float withSign(float magnitude, float signOf)
{
    // A zero in signOf counts as positive: 49.25 taken over -48.5 becomes -49.25, over 48.5 it
    // stays 49.25.
    return signOf < 0 ? -std::fabs(magnitude) : std::fabs(magnitude);
}

// Takes one field of a record pair; false for what cannot be taken.
bool takeField(lmRec &mine, const lmRec &theirs, const Difference &d)
{
    const std::string &f = d.field;
    // The order of the tests matters: a whole record goes first, and a move is known by its kind,
    // whatever its field says, since it takes both coordinates.
    if (f == "record") // a slot emptied or filled: the whole record
        mine = theirs;
    else if (d.kind == DifferenceKind::Moved) {
        mine.ncord = withSign(theirs.ncord, mine.ncord);
        mine.ecord = withSign(theirs.ecord, mine.ecord);
    } else if (f == "active") {
        // Activation lives in the signs of the coordinates, so the first two branches change only
        // signs and keep this record's own position.
        if (theirs.isActive()) {
            mine.ncord = std::fabs(mine.ncord);
            mine.ecord = std::fabs(mine.ecord);
        } else if (theirs.isDeactivated() && mine.isActive()) {
            // Negating is right only for an active record; one already de-activated would be
            // turned active by it.
            mine.ncord = -mine.ncord;
            mine.ecord = -mine.ecord;
        } else {
            // When signs alone cannot give the other's state, as for an empty slot, its
            // coordinates are copied as they are.
            mine.ncord = theirs.ncord;
            mine.ecord = theirs.ecord;
        }
    } else if (f == "name" || f == "nametail")
        mine.name = theirs.name;
    else if (f == "id")
        mine.id = theirs.id;
    else if (f == "type")
        mine.lotype = theirs.lotype;
    else if (f == "lofile") {
        // Type and number together name the LO file, so both are taken even if only one differs.
        mine.lotype = theirs.lotype;
        mine.lonum = theirs.lonum;
    } else if (f == "side")
        mine.side = theirs.side;
    else if (f == "elev")
        mine.elev = theirs.elev;
    else if (f == "rota")
        mine.rota = theirs.rota;
    else if (f == "unk1")
        mine.unk1 = theirs.unk1;
    else if (f == "unk2")
        mine.unk2 = theirs.unk2;
    else
        return false;
    return true;
}

std::string addedRefusal(int record)
{
    return "Record " + decimal(record) +
           " is not in the other file, and records never leave the set: de-activate it instead.";
}

// One difference taken, without the list and the redraw; the refusal's text, empty when taken.
std::string takeOne(EditorState &state, const lmT &other, const Difference &d, bool wholeRecord)
{
    switch (d.kind) {
    case DifferenceKind::Header:
        return std::string(kTakeHeaderText);
    case DifferenceKind::Added:
        return addedRefusal(d.record);
    case DifferenceKind::Removed:
        // Goes by the number in the other file, and wholeRecord plays no part, since an appended
        // record is always copied whole.
        appendUpTo(state, other, d.otherRecord);
        return {};
    default:
        break;
    }
    const lmRec *mine = recordAt(state, d.record);
    // The list of differences may be older than the open set, so both numbers are checked before
    // either record is read.
    if (!mine || d.otherRecord < 1 || static_cast<std::size_t>(d.otherRecord) >= other.recs.size())
        return "Record " + decimal(d.record) + " is no longer in the comparison.";
    const lmRec &theirs = other.recs[static_cast<std::size_t>(d.otherRecord)];
    // Working on a copy leaves the open record untouched when takeField refuses.
    lmRec taken = *mine;
    if (wholeRecord)
        taken = theirs;
    else if (!takeField(taken, theirs, d))
        return "The field " + d.field + " cannot be taken.";
    storeRecord(state, d.record, taken);
    return {};
}

} // namespace

EditOutcome takeOther(EditorState &state, const lmT &other, const Difference &difference)
{
    EditOutcome out;
    if (state.editMode) {
        out.message = std::string(kTakeNotInEditModeText);
        return out;
    }
    out.message = takeOne(state, other, difference, false);
    if (out.message.empty())
        rewriteList(state, out);
    return out;
}

EditOutcome takeOtherRecord(EditorState &state, const lmT &other, const Difference &difference)
{
    EditOutcome out;
    if (state.editMode) {
        out.message = std::string(kTakeNotInEditModeText);
        return out;
    }
    out.message = takeOne(state, other, difference, true);
    if (out.message.empty())
        rewriteList(state, out);
    return out;
}

EditOutcome takeAll(EditorState &state, const lmT &other, const std::vector<Difference> &differences,
                    DifferenceKind kind)
{
    EditOutcome out;
    if (state.editMode) {
        out.message = std::string(kTakeNotInEditModeText);
        return out;
    }
    if (kind == DifferenceKind::Header) {
        out.message = std::string(kTakeHeaderText);
        return out;
    }
    if (kind == DifferenceKind::Added) {
        out.message = "The added records are not in the other file, and records never leave the set: "
                      "de-activate them instead.";
        return out;
    }
    bool taken = false;
    // Refusals are skipped without a message, so one that fails does not stop the rest. For
    // removed records an earlier append may already have brought in later ones, which are then not
    // added twice.
    for (const Difference &d : differences)
        if (d.kind == kind && takeOne(state, other, d, false).empty())
            taken = true;
    // Done once after the loop, as every rewrite goes through the whole list.
    if (taken)
        rewriteList(state, out);
    return out;
}

std::string takeOtherStepName(const EditorState &state, const Difference &difference, bool wholeRecord)
{
    const lmRec *rec = recordAt(state, difference.record);
    // The name is read from the open set at the time of the call, so after a name is taken the
    // text would show the new one. A removed record gets its number alone.
    const std::string which =
        decimal(difference.record) +
        (rec && difference.kind != DifferenceKind::Removed ? " " + rec->nameText() : "");
    if (wholeRecord || difference.field == "record")
        return "Take other record " + which;
    return "Take other " + difference.field + " of " + which;
}

std::string takeAllStepName(DifferenceKind kind)
{
    return std::string("Take all ") + differenceKindName(kind);
}

} // namespace vandor
