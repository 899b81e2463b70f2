/*
 * Changes many records in one pass: a common elevation step, or a random turn for the landmarks of
 * one type. Each pass parses its text before the loop, so refused text leaves all records as they
 * were. Records are copied, changed and handed back to storeRecord one by one.
 */
#include "editor/bulk_adjustments.h"

#include <cstdlib>
#include <optional>

#include "editor/integer_text.h"
#include "editor/working_records.h"

namespace vandor {

EditOutcome updownClick(EditorState &state, bool raise)
{
    state.elevRaise = raise ? 1 : 0;
    EditOutcome out;
    out.elevationRaise = raise;
    return out;
}

EditOutcome LkeyClick(EditorState &state, bool raise, std::string_view amountText)
{
    // Set before the amount is parsed, so the direction is kept even when the text is refused.
    state.elevRaise = raise ? 1 : 0;
    EditOutcome out;
    const std::optional<std::int32_t> amount = parseInteger(amountText);
    if (!amount) {
        out.message = integerErrorText(amountText);
        return out;
    }
    out.elevationRaise = raise;
    // Negating after widening keeps the lowest 32-bit amount from overflowing.
    const long double step = raise ? static_cast<long double>(*amount) : -static_cast<long double>(*amount);
    const int end = recordLoopEnd(state);
    for (int n = 1; n <= end; ++n) {
        lmRec rec = *recordAt(state, n);
        rec.elev = static_cast<float>(static_cast<long double>(rec.elev) + step);
        storeRecord(state, n, rec);
    }
    out.runDispLM = true;
    return out;
}

std::uint32_t randomBelow(EditorState &state, std::uint32_t n)
{
    state.randomSeed = state.randomSeed * 134775813u + 1u; // unsigned arithmetic wraps modulo 2^32
    // The product needs 64 bits. For example, seed 1 becomes 134775814, and with n = 360 the upper
    // half of the product is 11.
    return static_cast<std::uint32_t>((std::uint64_t{state.randomSeed} * n) >> 32);
}

EditOutcome tweakClick(EditorState &state, int typePosition, std::string_view angleText)
{
    EditOutcome out;
    if (typePosition < 0) {
        out.message = std::string(kSelectTypeFirstText);
        return out;
    }
    const std::optional<std::int32_t> angle = parseInteger(angleText);
    if (!angle) {
        out.message = integerErrorText(angleText);
        return out;
    }
    // Taking the remainder first keeps std::abs away from the lowest integer, whose magnitude does
    // not fit. An angle of -370 gives 10, so the turns run from -5 to 4; 360 gives 0 and turns
    // nothing.
    const std::int32_t range = std::abs(*angle % 360);
    const int end = recordLoopEnd(state);
    for (int r = 1; r <= end; ++r) {
        lmRec rec = *recordAt(state, r);
        if (rec.lotype != typePosition)
            continue;
        const std::uint32_t k = randomBelow(state, static_cast<std::uint32_t>(range));
        rec.rota = static_cast<float>((static_cast<long double>(k) + rec.rota) - (range / 2));
        storeRecord(state, r, rec);
    }
    out.runDispLM = true;
    return out;
}

} // namespace vandor
