#pragma once

// A working state for the editing tests: a landmark set decoded from bytes laid out by hand (so
// the fixture does not depend on the code under test), the calibration of the five maps, and a
// look at records as the 63 bytes they are saved as.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "editor/editor_state.h"
#include "editor/working_records.h"
#include "landmarks/landmark_file.h"
#include "test_landmark_support.h"

namespace vandor::testing_support {

// A state holding `records` as records 1..n, read from a file image, calibrated, nothing
// selected, not modified.
inline EditorState stateWith(const std::vector<RecordFields> &records)
{
    Bytes file = headerBytes(static_cast<std::uint16_t>(records.size()), 63, "comment");
    for (const RecordFields &r : records)
        append(file, recordBytes(r));
    Result<LoadedLandmarks> loaded = decodeLandmarkFile(file, "fixture.mlf");
    EXPECT_TRUE(loaded) << loaded.error().message();
    EditorState state;
    state.lmSet = std::move(loaded->set);
    state.calibration.calibrateMaps(-1);
    return state;
}

// Records 1..n with distinct values in every field.
inline std::vector<RecordFields> activeRecords(int n)
{
    std::vector<RecordFields> records;
    for (int i = 1; i <= n; ++i)
        records.push_back(activeRecord(i));
    return records;
}

inline Bytes bytesOfRecord(const EditorState &state, int n)
{
    const std::array<std::uint8_t, lmRec::kSize> b = vandor::recordBytes(*recordAt(state, n));
    return Bytes(b.begin(), b.end());
}

inline const lmRec &rec(const EditorState &state, int n)
{
    return *recordAt(state, n);
}

} // namespace vandor::testing_support
