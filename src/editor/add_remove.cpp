/*
 * Appends a new landmark to the working set, or flips one landmark between active and de-activated
 * by the sign of its coordinates. Both functions change the editor state at once and return an
 * outcome telling the window what to show, list or redraw. Refusals return early with only a
 * message, before any record is touched.
 */
#include "editor/add_remove.h"

#include "common/text.h"
#include "editor/working_records.h"
#include "geometry/calibration.h"
#include "landmarks/name_text.h"

namespace vandor {

EditOutcome addLndMark(EditorState &state, int mapIndex)
{
    EditOutcome out;
    std::vector<lmRec> &recs = state.lmSet.recs;
    // The size includes the spare element 0, so a full set has kMaxCount + 1 elements. One more
    // would no longer fit the 16-bit count stored below.
    if (recs.size() > lmT::kMaxCount) {
        out.message = "The landmark set already holds " + decimal(static_cast<long long>(lmT::kMaxCount)) +
                      " records, as many as its file can number. No landmark was added.";
        return out;
    }
    if (recs.empty())
        recs.emplace_back(); // the spare element 0, never drawn or saved

    const MapCalibration &cal = state.calibration.map(isMapIndex(mapIndex) ? mapIndex : state.mapIndex);
    lmRec added;
    storeName(added, "New entry");
    added.lotype = 0;
    added.ncord = static_cast<float>(cal.topLat - cal.bottomLat);
    added.ecord = static_cast<float>(cal.rightLon - cal.leftLon);
    recs.push_back(added);

    const int k = static_cast<int>(recs.size() - 1);
    state.lmSet.setCount(static_cast<std::uint16_t>(k));
    state.selLM = k;
    state.modified = true;

    out.appendListLine = decimal(k) + " New entry";
    // The list starts with record 1, so record k sits in row k - 1.
    out.listRow = k - 1;
    out.redraw = Redraw::OneRecord;
    out.drawRecord = k;
    out.message = std::string(kRelocateHintText);
    return out;
}

EditOutcome delLM(EditorState &state)
{
    EditOutcome out;
    // Selection 0 means none, even when the spare element 0 exists.
    const lmRec *current = state.selLM == 0 ? nullptr : recordAt(state, state.selLM);
    if (!current) {
        out.message = std::string(kSelectLandmarkFirstText);
        return out;
    }
    lmRec rec = *current;
    rec.ncord = -rec.ncord;
    rec.ecord = -rec.ecord;
    storeRecord(state, state.selLM, rec);

    // These are the signs after the flip. With mixed or zero coordinates recordActive stays unset.
    if (rec.ncord < 0 && rec.ecord < 0)
        out.recordActive = false;
    else if (rec.ncord > 0 && rec.ecord > 0)
        out.recordActive = true;
    out.redraw = Redraw::Whole;
    return out;
}

} // namespace vandor
