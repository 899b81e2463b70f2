#pragma once

// The landmark set the file benchmarks read, write and compare: `count` active records over the
// Marne map, every type and side, each with a name of its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "landmarks/landmark_record.h"

namespace vandor::bench {

inline lmT sampleLandmarkSet(std::size_t count)
{
    lmT set;
    set.setCount(static_cast<std::uint16_t>(count));
    set.setRecsize(63);
    set.recs.resize(count + 1);
    for (std::size_t n = 1; n <= count; ++n) {
        lmRec &r = set.recs[n];
        r.id = static_cast<std::uint16_t>(n);
        r.lotype = static_cast<std::uint8_t>(n % 9);
        r.lonum = static_cast<std::uint8_t>(n);
        r.side = static_cast<std::uint8_t>(n % 2);
        r.ncord = 48.0f + static_cast<float>(n % 1000) / 1000.0f;
        r.ecord = 2.0f + static_cast<float>(n % 700) / 350.0f;
        r.elev = static_cast<float>(n % 3000);
        r.rota = static_cast<float>(n % 360);
        const std::string name = "Landmark " + std::to_string(n);
        std::copy(name.begin(), name.end(), r.name.begin());
    }
    return set;
}

} // namespace vandor::bench
