/*
 * Carries the editing of one landmark, from entering edit mode to leaving it. Entering keeps a
 * backup of the selected record, and leaving rebuilds the list lines. In between, the field
 * handlers write each change straight into the working set through one shared helper, so leaving
 * has nothing left to store and reverting means writing the backup back. Handlers that take typed
 * text check it in full first; refused text leaves the record alone and returns a message with a
 * request to show the stored values.
 */
#include "editor/edit_mode.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/text.h"
#include "editor/integer_text.h"
#include "editor/start_lists.h"
#include "editor/working_records.h"
#include "landmarks/name_text.h"

namespace vandor {

namespace {

// Characters `from` .. `from + n - 1` (counted from 1) of a text, fewer or none past its end.
std::string_view characters(std::string_view text, std::size_t from, std::size_t n)
{
    // Without this test substr would throw for a start beyond the end of the text.
    if (from - 1 >= text.size())
        return {};
    return text.substr(from - 1, n);
}

// Changes record n through `change` and stores it (setting the modified flag when it differs).
template <class Change> void changeRecord(EditorState &state, int n, Change change)
{
    // A missing record makes the change a no-op, so callers need not check. The change runs on a
    // copy, which leaves the old bytes in place for storeRecord to compare.
    const lmRec *current = recordAt(state, n);
    if (!current)
        return;
    lmRec rec = *current;
    change(rec);
    storeRecord(state, n, rec);
}

} // namespace

EditOutcome editLM(EditorState &state)
{
    EditOutcome out;
    if (!state.editMode) {
        const lmRec *rec = recordAt(state, state.selLM);
        // The backup must be taken before any handler writes to the record, as it is the only
        // source revertLM has.
        state.editBackup = rec ? *rec : lmRec{};
        state.editRec = state.selLM;
        state.editMode = true;
    } else {
        // This replaces the whole outcome, so the editMode and runDispLM fields have to be set
        // after it.
        out = refillLMList(state);
        state.editRec = 0;
        state.editMode = false;
    }
    out.editMode = state.editMode;
    // The panel shows the record under edit before anything can be typed, and after a commit the
    // record as it now is.
    out.runDispLM = true;
    return out;
}

EditOutcome revertLM(EditorState &state)
{
    // Edit mode and the backup stay as they are, so editing can go on and be reverted again.
    storeRecord(state, state.editRec, state.editBackup);
    EditOutcome out;
    out.runDispLM = true;
    return out;
}

EditOutcome refillLMList(const EditorState &state)
{
    std::vector<std::string> lines;
    const int end = recordLoopEnd(state);
    lines.reserve(static_cast<std::size_t>(end));
    for (int n = 1; n <= end; ++n)
        lines.push_back(navigationLine(n, *recordAt(state, n)));
    // Record 3 is row 2. No selection gives -1, and so does a selection past the last line.
    const int row = state.selLM - 1;
    EditOutcome out;
    // The row test needs the line count, so it comes before the lines are moved out.
    out.listRow = row < static_cast<int>(lines.size()) ? row : -1;
    out.listLines = std::move(lines);
    return out;
}

EditOutcome chgSide(EditorState &state, int position)
{
    // Outside edit mode no record changes, yet the whole map is still redrawn.
    if (state.editMode)
        changeRecord(state, state.editRec, [&](lmRec &r) { r.side = static_cast<std::uint8_t>(position); });
    EditOutcome out;
    out.redraw = Redraw::Whole;
    return out;
}

EditOutcome chgLotype(EditorState &state, int position)
{
    if (state.editMode)
        changeRecord(state, state.editRec, [&](lmRec &r) { r.lotype = static_cast<std::uint8_t>(position); });
    EditOutcome out;
    out.redraw = Redraw::Whole;
    return out;
}

EditOutcome chgLofile(EditorState &state, std::string_view entryText)
{
    EditOutcome out;
    if (!state.editMode)
        return out;
    // The "$" marks the digits as hexadecimal. If characters 5 to 8 of the entry are "0A1F", the
    // type becomes 10 and the number 31.
    const std::string typeText = "$" + std::string(characters(entryText, 5, 2));
    const std::string numberText = "$" + std::string(characters(entryText, 7, 2));
    const std::optional<std::int32_t> type = parseInteger(typeText);
    if (!type) {
        out.message = integerErrorText(typeText);
        out.showStoredFields = true;
        return out;
    }
    // Both parts are parsed before the record is touched, so a refused number does not leave a new
    // type beside the old number.
    const std::optional<std::int32_t> number = parseInteger(numberText);
    if (!number) {
        out.message = integerErrorText(numberText);
        out.showStoredFields = true;
        return out;
    }
    // At most two hexadecimal digits each: 0 .. 255.
    changeRecord(state, state.editRec, [&](lmRec &r) {
        r.lotype = static_cast<std::uint8_t>(*type);
        r.lonum = static_cast<std::uint8_t>(*number);
    });
    return out;
}

EditOutcome chgrota(EditorState &state, std::string_view entryText)
{
    EditOutcome out;
    const std::optional<std::int32_t> angle = parseInteger(entryText);
    if (!angle) {
        out.message = integerErrorText(entryText);
        out.showStoredFields = true;
        return out;
    }
    // The target is the selected record, whether or not edit mode is on; the side, type and
    // elevation handlers change editRec instead.
    changeRecord(state, state.selLM, [&](lmRec &r) { r.rota = static_cast<float>(*angle); });
    return out;
}

// Checks the shape of the text by hand, then lets from_chars compute the value. Leading spaces, a
// sign, a fraction and an exponent are accepted, so " +12.5e1" gives 125. Trailing spaces or other
// leftovers make the text no number.
TypedElevation parseElev(std::string_view text)
{
    using Kind = TypedElevation::Kind;
    std::size_t i = 0;
    const auto isDigit = [&](std::size_t at) {
        return at < text.size() && text[at] >= '0' && text[at] <= '9';
    };
    while (i < text.size() && text[i] == ' ')
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "."
    // alone does not.
    std::size_t digits = 0;
    for (; isDigit(i); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; isDigit(i); ++i)
            ++digits;
    }
    if (digits == 0)
        return {};
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
        if (!isDigit(i))
            return {};
        while (isDigit(i))
            ++i;
    }
    if (i != text.size())
        return {};

    // The text is now known to be a plain decimal number; from_chars reads it without regard
    // to the locale (it takes no "+", so the sign is read here).
    std::size_t from = start;
    const bool negative = text[from] == '-';
    if (text[from] == '+' || text[from] == '-')
        ++from;
    long double value = 0;
    const std::from_chars_result read = std::from_chars(text.data() + from, text.data() + text.size(), value);
    if (read.ec == std::errc::result_out_of_range)
        return {Kind::OutOfRange, 0};
    if (read.ec != std::errc() || read.ptr != text.data() + text.size())
        return {};
    if (negative)
        value = -value;
    // The value will be stored as a float, so the limit is tested here before narrowing. 1e39 can
    // be read into the wider type but exceeds the largest float, about 3.4e38.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return {Kind::OutOfRange, 0};
    return {Kind::Number, value};
}

EditOutcome chgLMelev(EditorState &state, std::string_view text)
{
    EditOutcome out;
    if (!state.editMode)
        return out;
    const TypedElevation elevation = parseElev(text);
    if (elevation.kind != TypedElevation::Kind::Number) {
        out.message = std::string(
            elevation.kind == TypedElevation::Kind::OutOfRange ? kElevationOutOfRangeText : kNotANumberText);
        // The elevation still held by the record goes back with the message, so the window can put
        // it in place of the refused text.
        if (const lmRec *rec = recordAt(state, state.editRec))
            out.keptElevationText = realToText(rec->elev, 10, 0);
    out.showStoredFields = true;
        return out;
    }
    changeRecord(state, state.editRec, [&](lmRec &r) { r.elev = static_cast<float>(elevation.value); });
    return out;
}

EditOutcome chgLndmrkName(EditorState &state, std::string_view cp1252Bytes)
{
    changeRecord(state, state.editRec, [&](lmRec &r) { storeName(r, cp1252Bytes); });
    return {};
}

EditOutcome chgLndmrkNameUtf8(EditorState &state, std::string_view utf8)
{
    // A name that cannot be converted is refused as a whole. The record keeps its old name, which
    // is returned for display, rather than receiving a partly converted one.
    const Cp1252Text converted = utf8ToCp1252(utf8);
    if (converted.bytes)
        return chgLndmrkName(state, *converted.bytes);
    EditOutcome out;
    out.message = nameRefusedText(converted);
    if (const lmRec *rec = recordAt(state, state.editRec))
        out.keptName = rec->nameText();
    out.showStoredFields = true;
    return out;
}

} // namespace vandor
