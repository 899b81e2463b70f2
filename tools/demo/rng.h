#pragma once

#include <cstdint>
#include <string_view>

namespace vandor::demo {

// The generator's only source of variety. Every stream is seeded from fixed numbers and names, so
// the workspace comes out byte for byte the same on every run.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // A whole number in 0 .. n-1 (n > 0).
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // A real in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint64_t state_;
};

// FNV-1a of a text, to seed a stream from a name.
constexpr std::uint64_t hashText(std::string_view text, std::uint64_t seed = 0xCBF29CE484222325ULL)
{
    std::uint64_t h = seed;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ULL;
    }
    return h;
}

// Mixes a few integers into one seed.
constexpr std::uint64_t hashInts(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0)
{
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (const std::uint64_t v : {a, b, c}) {
        h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
        h *= 0x100000001B3ULL;
    }
    return h;
}

} // namespace vandor::demo
