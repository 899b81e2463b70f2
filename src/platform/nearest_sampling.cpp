/*
 * Fills a pixel buffer by looking up, for each shown pixel, the one source pixel its column and
 * row rules name. The column positions are worked out first and kept in a table, then each row
 * finds its source row and copies through that table. A position of -1 stands for "outside the
 * source" and ends as the outside colour.
 */
#include "platform/nearest_sampling.h"

#include <algorithm>
#include <vector>

namespace vandor {

namespace {

// The source position of shown position i, or -1 outside the source.
long long sourcePosition(const SampleAxis &axis, long long i, int size)
{
    if (axis.span <= 0 || axis.steps <= 0)
        return -1;
    // Multiplying before dividing keeps the fraction: with offset 10, first 3, span 5 and steps 4,
    // position 0 takes 10 + 15 / 4 = 13 and position 1 takes 10 + 20 / 4 = 15.
    const long long at = axis.offset + (axis.first + i) * axis.span / axis.steps;
    return at >= 0 && at < size ? at : -1;
}

} // namespace

void sampleNearest(const SourcePixels &source, const TargetPixels &target, const SampleAxis &columns,
                   const SampleAxis &rows, std::uint32_t outside)
{
    if (target.width <= 0 || target.height <= 0)
        return;
    // The source column of every shown column, worked out once for all rows.
    std::vector<long long> sourceColumns(static_cast<std::size_t>(target.width));
    for (int x = 0; x < target.width; ++x)
        sourceColumns[static_cast<std::size_t>(x)] = sourcePosition(columns, x, source.width);
    for (int y = 0; y < target.height; ++y) {
        std::uint32_t *out = target.pixels + y * target.stride;
        const long long row = sourcePosition(rows, y, source.height);
        // Tested before the source pointer is formed, since row -1 has no pixels to point at.
        if (row < 0) {
            std::fill(out, out + target.width, outside);
            continue;
        }
        const std::uint32_t *in = source.pixels + row * source.stride;
        for (int x = 0; x < target.width; ++x) {
            const long long column = sourceColumns[static_cast<std::size_t>(x)];
            out[x] = column < 0 ? outside : in[column];
        }
    }
}

} // namespace vandor
