#pragma once

#include <cstddef>
#include <cstdint>

namespace vandor {

// Nearest-neighbour enlargement of 32-bit pixels, shared by the map image (the zoomed view of
// the bitmap) and the LO view and detail viewer (a square of the map enlarged). Plain buffers, so
// that the one rule for which source pixel a shown pixel takes lives here and nowhere else.

// One axis: shown position i (0-based) takes source position offset + (first + i) * span / steps,
// the division rounded down. A span of 0 or less takes nothing (the outside colour).
struct SampleAxis {
    long long offset = 0;
    long long first = 0;
    long long span = 0;
    long long steps = 1;
};

// Rows of 32-bit pixels, `stride` pixels from the start of one row to the next.
struct SourcePixels {
    const std::uint32_t *pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};
struct TargetPixels {
    std::uint32_t *pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

// Fills every pixel of `target` from `source` by the two axes; a pixel whose source position lies
// outside the source shows `outside`.
void sampleNearest(const SourcePixels &source, const TargetPixels &target, const SampleAxis &columns,
                   const SampleAxis &rows, std::uint32_t outside);

} // namespace vandor
