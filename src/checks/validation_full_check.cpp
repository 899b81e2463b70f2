// The full check: one pass over the records with bit tables and a grid of click squares, then the
// records that may have findings.

#include "checks/validation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "checks/record_groups.h"
#include "checks/validation_internal.h"

namespace vandor {

using namespace checking;

namespace {

// Four cells' marks as one word, lane k the mark of the k-th cell in memory order, whatever the
// byte order.
constexpr std::uint64_t lanes(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d)
{
    return std::bit_cast<std::uint64_t>(std::array<std::uint16_t, 4>{a, b, c, d});
}

// The bits of a cell's byte above and below bit p.
constexpr std::uint16_t above(int p)
{
    return static_cast<std::uint16_t>(0xFFu & ~((2u << p) - 1));
}
constexpr std::uint16_t below(int p)
{
    return static_cast<std::uint16_t>((1u << p) - 1);
}

// Per pixel (px, py) of a cell, the masks of the three runs of cells around it: for run r, lane k
// (the cell k - 1 columns off) keeps in its low byte the columns and in its high byte the rows
// whose symbols share a click with (px, py); the fourth lane keeps nothing.
struct ShareMasks {
    std::uint64_t runs[3];
};
constexpr std::array<ShareMasks, 64> kShareMasks = [] {
    std::array<ShareMasks, 64> table{};
    for (int px = 0; px < 8; ++px)
        for (int py = 0; py < 8; ++py) {
            const std::uint16_t columns[3] = {above(px), 0xFF, below(px)};
            const std::uint16_t rows[3] = {above(py), 0xFF, below(py)};
            for (int r = 0; r < 3; ++r) {
                const auto lane = [&](int k) {
                    return static_cast<std::uint16_t>(columns[k] | rows[r] << 8);
                };
                table[static_cast<std::size_t>(px * 8 + py)].runs[r] = lanes(lane(0), lane(1), lane(2), 0);
            }
        }
    return table;
}();

// The full check takes its records in blocks that stay in the first-level cache.
constexpr std::size_t kBlock = 128;

// Per pixel (px, py) of a cell, at px * 8 + py, the cell's marks for a symbol there alone.
constexpr std::array<std::uint16_t, 64> kMarkOf = [] {
    std::array<std::uint16_t, 64> table{};
    for (int px = 0; px < 8; ++px)
        for (int py = 0; py < 8; ++py)
            table[static_cast<std::size_t>(px * 8 + py)] =
                static_cast<std::uint16_t>(1u << px | 1u << (8 + py));
    return table;
}();

// The LO files and types of records that pass the checks of the record alone, a bit per type and
// number (lotype << 8 | lonum): the kind's LO files in the folder (every one when there is no
// folder), less the landmark types the type list lacks. One test answers both checks.
class TypeTable {
public:
    TypeTable(const std::uint64_t *loBits, LandmarkKind kind)
    {
        for (std::size_t w = 0; w < kWords; ++w)
            bits_[w] = loBits ? loBits[w] : ~std::uint64_t{0};
        if (kind == LandmarkKind::Landmarks)
            std::fill(bits_.begin() + (kLastListedType + 1) * 256 / 64, bits_.end(), 0);
    }

    // 1 when the record's LO file and type pass, else 0.
    std::uint8_t passes(const lmRec &rec) const
    {
        const unsigned file = unsigned{rec.lotype} << 8 | rec.lonum;
        return static_cast<std::uint8_t>((bits_[file / 64] >> (file % 64)) & 1u);
    }

private:
    static constexpr std::size_t kWords = 65536 / 64;
    std::array<std::uint64_t, kWords> bits_;
};

// What the pass asks of each record of a block before it takes them one by one.
struct BlockFlags {
    static constexpr std::uint32_t kOffFrame = ~std::uint32_t{0};
    std::uint8_t active[kBlock]; // 1 when the record is active
    // 1 when the fast way placed the record (fast[i]) at (xs[i], ys[i]) on the frame and its
    // elevation is finite and its rotation within 0..360: the tests of cleanAloneRecord but for the
    // LO file and the type.
    std::uint8_t clean[kBlock];
    // For a record the fast way placed on the frame, the grid's cell left of and above its own
    // (where its three runs of cells start) and its pixel in its own cell (px * 8 + py); kOffFrame
    // for any other.
    std::uint32_t runs[kBlock];
    std::uint32_t pixels[kBlock];
};

// The flags of a block's records, placed by the fast way at (xs[i], ys[i]) when fast[i]. Four
// records at a time with SSE2 where the processor has it: the same comparisons, which are false
// for NaN as the scalar ones are.
void blockFlags(const lmRec *block, std::size_t size, const std::int32_t *xs, const std::int32_t *ys,
                const bool *fast, BlockFlags &out)
{
    std::size_t i = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    static_assert(offsetof(lmRec, ecord) == offsetof(lmRec, ncord) + sizeof(float) &&
                  offsetof(lmRec, elev) == offsetof(lmRec, ncord) + 2 * sizeof(float) &&
                  offsetof(lmRec, rota) == offsetof(lmRec, ncord) + 3 * sizeof(float));
    const __m128 zero = _mm_setzero_ps();
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 infinity = _mm_set1_ps(std::numeric_limits<float>::infinity());
    const __m128 fullTurn = _mm_set1_ps(360.0f);
    // x < w as unsigned numbers: x and w with their sign bits flipped, compared as signed ones.
    const __m128i flip = _mm_set1_epi32(std::numeric_limits<std::int32_t>::min());
    const __m128i width = _mm_xor_si128(_mm_set1_epi32(kFrameWidth), flip);
    const __m128i height = _mm_xor_si128(_mm_set1_epi32(kFrameHeight), flip);
    const __m128i zeroes = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi32(-1);
    const __m128i seven = _mm_set1_epi32(7);
    const __m128i columnsAndOne = _mm_set1_epi32(1 | kGridColumns << 16);
    // Four bits, bit k to the low bit of byte k.
    const auto spread = [](int bits) { return (static_cast<std::uint32_t>(bits) * 0x204081u) & 0x01010101u; };
    for (; i + 4 <= size; i += 4) {
        __m128 lat = _mm_loadu_ps(&block[i].ncord), lon = _mm_loadu_ps(&block[i + 1].ncord);
        __m128 elev = _mm_loadu_ps(&block[i + 2].ncord), rota = _mm_loadu_ps(&block[i + 3].ncord);
        _MM_TRANSPOSE4_PS(lat, lon, elev, rota);
        const __m128 isActive = _mm_and_ps(_mm_cmpgt_ps(lat, zero), _mm_cmpgt_ps(lon, zero));
        const __m128 finite = _mm_cmplt_ps(_mm_and_ps(elev, magnitude), infinity);
        const __m128 turn = _mm_and_ps(_mm_cmpge_ps(rota, zero), _mm_cmple_ps(rota, fullTurn));
        const __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(xs + i)), flip);
        const __m128i y = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(ys + i)), flip);
        const __m128 onFrame =
            _mm_castsi128_ps(_mm_and_si128(_mm_cmplt_epi32(x, width), _mm_cmplt_epi32(y, height)));
        std::uint32_t placed;
        std::memcpy(&placed, fast + i, sizeof placed);
        const std::uint32_t activeBytes = spread(_mm_movemask_ps(isActive));
        const std::uint32_t cleanBytes =
            spread(_mm_movemask_ps(_mm_and_ps(_mm_and_ps(finite, turn), onFrame))) & placed;
        std::memcpy(out.active + i, &activeBytes, sizeof activeBytes);
        std::memcpy(out.clean + i, &cleanBytes, sizeof cleanBytes);
        // The cells on the frame: (x >> 3) + (y >> 3) * kGridColumns, the two as 16-bit halves of
        // each lane multiplied and added at once (both below 2^15 there).
        const __m128i xr = _mm_loadu_si128(reinterpret_cast<const __m128i *>(xs + i));
        const __m128i yr = _mm_loadu_si128(reinterpret_cast<const __m128i *>(ys + i));
        const __m128i halves = _mm_or_si128(_mm_srli_epi32(xr, 3), _mm_slli_epi32(_mm_srli_epi32(yr, 3), 16));
        const __m128i runs = _mm_madd_epi16(halves, columnsAndOne);
        const __m128i placedLanes = _mm_cmpgt_epi32(
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(placed)), zeroes),
                               zeroes),
            zeroes);
        const __m128i framed = _mm_and_si128(_mm_castps_si128(onFrame), placedLanes);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out.runs + i),
                         _mm_or_si128(runs, _mm_andnot_si128(framed, ones)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out.pixels + i),
                         _mm_or_si128(_mm_slli_epi32(_mm_and_si128(xr, seven), 3), _mm_and_si128(yr, seven)));
    }
#endif
    for (; i < size; ++i) {
        const lmRec &rec = block[i];
        const bool onFrame = static_cast<std::uint32_t>(xs[i]) < static_cast<std::uint32_t>(kFrameWidth) &&
                             static_cast<std::uint32_t>(ys[i]) < static_cast<std::uint32_t>(kFrameHeight);
        out.active[i] = rec.isActive();
        out.clean[i] = fast[i] && onFrame && std::isfinite(rec.elev) && rec.rota >= 0 && rec.rota <= 360;
        out.runs[i] = fast[i] && onFrame
                          ? static_cast<std::uint32_t>((ys[i] >> 3) * kGridColumns + (xs[i] >> 3))
                          : BlockFlags::kOffFrame;
        out.pixels[i] = static_cast<std::uint32_t>((xs[i] & 7) * 8 + (ys[i] & 7));
    }
}

} // namespace

// What a full check keeps while it runs; nothing of it outlives the check. Bit tables say which
// ids more than one active record may share, and a grid of cells one hit square wide
// holds the symbols seen so far: a symbol's click square reaches only its own cell and the eight
// around it.
struct Validator::Scan {
    // Per grid cell of the frame and the ring around it, the pixels of the symbols in it: bit ox of
    // the low byte and bit oy of the high byte for a symbol at (ox, oy) within the cell; 0 when
    // empty. Four more cells at the end, so that four cells read at once never leave the array.
    static constexpr std::size_t kCells = static_cast<std::size_t>(kGridColumns) * kGridRows;
    std::vector<std::uint16_t> marks = std::vector<std::uint16_t>(kCells + 4, 0);
    // Per marked cell, its lowest record, with kCrowded when more than one record lies there (two
    // symbols in one cell always share a click, so a clean set has none). Read only where a cell is
    // marked, so it starts out unset.
    static constexpr std::uint32_t kCrowded = 1u << 31;
    std::unique_ptr<std::uint32_t[]> firsts = std::make_unique_for_overwrite<std::uint32_t[]>(kCells);
    // Every symbol of a crowded cell and of a cell beyond the ring, in record order.
    struct Spot {
        std::int32_t record;
        std::int32_t x;
        std::int32_t y;
    };
    std::unordered_map<std::uint64_t, std::vector<Spot>> spots;

    // Ids: a bit per id set by the first active record that has it, and a second one set by any
    // later one.
    std::vector<std::uint64_t> idOnce = std::vector<std::uint64_t>(65536 / 64, 0);
    std::vector<std::uint64_t> idTwice = std::vector<std::uint64_t>(65536 / 64, 0);

    static bool test(const std::vector<std::uint64_t> &bits, std::uint32_t i)
    {
        return (bits[i / 64] >> (i % 64)) & 1u;
    }
    // Sets bit i in `once`, or in `twice` when `once` had it already.
    static void mark(std::uint64_t *once, std::uint64_t *twice, std::uint32_t i)
    {
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        const std::uint64_t word = once[i / 64];
        twice[i / 64] |= word & bit;
        once[i / 64] = word | bit;
    }
    // Whether any id was marked twice.
    bool anyIdTwice() const
    {
        return std::any_of(idTwice.begin(), idTwice.end(), [](std::uint64_t w) { return w != 0; });
    }

    static bool flat(std::int32_t cx, std::int32_t cy)
    {
        return cx >= -1 && cx < kGridColumns - 1 && cy >= -1 && cy < kGridRows - 1;
    }
    static std::size_t cellIndex(std::int32_t cx, std::int32_t cy)
    {
        return static_cast<std::size_t>(cy + 1) * kGridColumns + static_cast<std::size_t>(cx + 1);
    }

    // The lowest record among `list` (in record order) whose symbol shares a click with (x, y);
    // 0 when none does.
    static int firstWithin(const std::vector<Spot> &list, std::int32_t x, std::int32_t y)
    {
        for (const Spot &s : list)
            if (std::abs(static_cast<std::int64_t>(s.x) - x) < kHitDistance &&
                std::abs(static_cast<std::int64_t>(s.y) - y) < kHitDistance)
                return s.record;
        return 0;
    }

    // The lowest record of cell (cx, cy) whose symbol shares a click with (x, y), or 0.
    int winnerIn(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y) const
    {
        if (flat(cx, cy)) {
            const std::size_t c = cellIndex(cx, cy);
            const std::uint32_t m = marks[c];
            if (m == 0)
                return 0;
            if ((firsts[c] & kCrowded) == 0) {
                const std::int64_t sx =
                    static_cast<std::int64_t>(cx) * kHitDistance + std::countr_zero(m & 0xFFu);
                const std::int64_t sy =
                    static_cast<std::int64_t>(cy) * kHitDistance + std::countr_zero(m >> 8);
                return std::abs(sx - x) < kHitDistance && std::abs(sy - y) < kHitDistance
                           ? static_cast<int>(firsts[c])
                           : 0;
            }
        } else if (spots.empty()) {
            return 0;
        }
        const auto it = spots.find(cellKey(cx, cy));
        return it == spots.end() ? 0 : firstWithin(it->second, x, y);
    }

    // Whether a symbol in the three runs of three cells around the cell of (x, y) may share a
    // click with it (the cells all in the flat array). Against a symbol at (px, py) of its cell, a
    // symbol in the cell to the left shares a click when its ox lies above px, in the same column
    // always, in the cell to the right when its ox lies below px; the same for the rows. So each
    // run of cells is one word: its marks masked with the bits that share a click, and a cell
    // holds such a symbol when both bytes of its lane keep a bit. Only a crowded cell, whose
    // marks mix several symbols, may say so wrongly.
    bool mayShare(std::int32_t cx, std::int32_t cy, std::int32_t px, std::int32_t py) const
    {
        return mayShareFrom(cellIndex(cx - 1, cy - 1),
                            static_cast<std::size_t>(px) * 8 + static_cast<std::size_t>(py));
    }

    // mayShare for the runs that start at cell `start`, against a symbol at pixel `pixel` (px * 8 + py)
    // of the middle cell.
    bool mayShareFrom(std::size_t start, std::size_t pixel) const
    {
        const std::uint16_t *run = &marks[start];
#if defined(__SSE2__) && defined(__x86_64__)
        // The three runs at once: the first two in one register, the third in another, each cell's
        // mask from a table by (px, py); a cell holds such a symbol when neither of its lane's
        // bytes compares equal to zero.
        const ShareMasks &m = kShareMasks[pixel];
        const __m128i zero = _mm_setzero_si128();
        const __m128i runs01 =
            _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(run)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i *>(run + kGridColumns)));
        const __m128i run2 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(run + 2 * kGridColumns));
        const __m128i masks01 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m.runs));
        const __m128i mask2 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(m.runs + 2));
        const auto zeros =
            static_cast<std::uint32_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(runs01, masks01), zero))) |
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(run2, mask2), zero)))
                << 16;
        // Bit 2k of `zeros` flags lane k's low byte, bit 2k + 1 its high byte; lanes 0..2 of each run.
        return (~(zeros | zeros >> 1) & 0x151515u) != 0;
#else
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
        constexpr std::uint64_t kHighs = 0x8080808080808080u;
        constexpr std::uint64_t kLaneLowFlags = 0x0080008000800080u;
        const ShareMasks &m = kShareMasks[pixel];
        std::uint64_t any = 0;
        for (int r = 0; r < 3; ++r, run += kGridColumns) {
            std::uint64_t v;
            std::memcpy(&v, run, sizeof v);
            const std::uint64_t t = v & m.runs[r];
            const std::uint64_t nonzero = (((t & kLow7) + kLow7) | t) & kHighs; // per byte
            any |= nonzero & (nonzero >> 8) & kLaneLowFlags;
        }
        return any != 0;
#endif
    }

    // The lowest record seen so far whose symbol shares a click with the symbol at (x, y).
    int winner(std::int32_t x, std::int32_t y) const
    {
        const std::int32_t cx = cellOf(x);
        const std::int32_t cy = cellOf(y);
        if (cx >= 0 && cx < kGridColumns - 2 && cy >= 0 && cy < kGridRows - 2 &&
            !mayShare(cx, cy, x - cx * kHitDistance, y - cy * kHitDistance))
            return 0;
        int best = 0;
        for (std::int32_t dy = -1; dy <= 1; ++dy)
            for (std::int32_t dx = -1; dx <= 1; ++dx)
                if (const int m = winnerIn(cx + dx, cy + dy, x, y); m != 0 && (best == 0 || m < best))
                    best = m;
        return best;
    }

    // winner(x, y), then place(n, x, y), at once where nothing shares a click with (x, y) on the
    // map: the symbol's own cell is then empty (its whole lane is tested), and takes it alone.
    int winnerThenPlace(int n, std::int32_t x, std::int32_t y)
    {
        const std::int32_t cx = cellOf(x);
        const std::int32_t cy = cellOf(y);
        if (cx >= 0 && cx < kGridColumns - 2 && cy >= 0 && cy < kGridRows - 2) {
            const std::int32_t px = x - cx * kHitDistance;
            const std::int32_t py = y - cy * kHitDistance;
            if (!mayShare(cx, cy, px, py)) {
                const std::size_t c = cellIndex(cx, cy);
                marks[c] = static_cast<std::uint16_t>(1u << px | 1u << (8 + py));
                firsts[c] = static_cast<std::uint32_t>(n);
                return 0;
            }
        }
        const int best = winner(x, y);
        place(n, x, y);
        return best;
    }

    // winnerThenPlace for a symbol on the frame whose runs of cells start at `start` and whose
    // pixel in its cell is `pixel` (px * 8 + py).
    int winnerThenPlaceOnFrame(int n, std::int32_t x, std::int32_t y, std::size_t start, std::size_t pixel)
    {
        if (!mayShareFrom(start, pixel)) {
            const std::size_t c = start + kGridColumns + 1;
            marks[c] = kMarkOf[pixel];
            firsts[c] = static_cast<std::uint32_t>(n);
            return 0;
        }
        const int best = winner(x, y);
        place(n, x, y);
        return best;
    }

    // Adds record n's symbol at (x, y); records come in record order.
    void place(int n, std::int32_t x, std::int32_t y)
    {
        const std::int32_t cx = cellOf(x);
        const std::int32_t cy = cellOf(y);
        if (!flat(cx, cy)) {
            spots[cellKey(cx, cy)].push_back({n, x, y});
            return;
        }
        const std::size_t c = cellIndex(cx, cy);
        const auto ox = x - cx * kHitDistance;
        const auto oy = y - cy * kHitDistance;
        const std::uint16_t mark = static_cast<std::uint16_t>(1u << ox | 1u << (8 + oy));
        if (marks[c] == 0) {
            marks[c] = mark;
            firsts[c] = static_cast<std::uint32_t>(n);
            return;
        }
        std::vector<Spot> &list = spots[cellKey(cx, cy)];
        if ((firsts[c] & kCrowded) == 0) {
            list.push_back({static_cast<std::int32_t>(firsts[c]),
                            cx * kHitDistance + std::countr_zero(static_cast<unsigned>(marks[c] & 0xFFu)),
                            cy * kHitDistance + std::countr_zero(static_cast<unsigned>(marks[c] >> 8))});
            firsts[c] |= kCrowded;
        }
        marks[c] |= mark;
        list.push_back({n, x, y});
    }
};

void Validator::checkAll(const lmT &set)
{
    const std::size_t records = set.recordCount();
    checkedRecords_ = records;
    // The indexes of the re-checks are built by the first re-check, from the set it is given.
    indexed_ = false;
    findings_.clear();
    counts_[0] = counts_[1] = counts_[2] = 0;
    checkHeader(set);

    // One pass over the records. An active record that is clean alone, whose symbol shares no click
    // with an earlier one and whose id and name no other active record has, has no findings.
    Scan scan;
    NameFilter names(records);
    // kVisit: may have findings.
    constexpr std::uint8_t kActive = 1, kVisit = 2;
    // Set for every record by the pass before it is read.
    const std::unique_ptr<std::uint8_t[]> state = std::make_unique_for_overwrite<std::uint8_t[]>(records + 1);
    // Per record, its name's hash, written block by block before it is read.
    const std::unique_ptr<std::uint32_t[]> nameHashes =
        std::make_unique_for_overwrite<std::uint32_t[]>(records + 1);
    std::vector<std::pair<std::int32_t, std::int32_t>> winners; // (record, the record winning its clicks)
    const std::uint64_t *loBits = loFiles_ ? loFiles_->bitsOf(settings_.kind) : nullptr;
    const TypeTable types(loBits, settings_.kind);
    std::uint64_t *idOnce = scan.idOnce.data();
    std::uint64_t *idTwice = scan.idTwice.data();
    // In blocks of records that stay in the first-level cache: the pixels of a block first, then
    // the names' hashes and the tests of the record alone, each a loop whose records the processor
    // overlaps, then the rest record by record.
    std::int32_t xs[kBlock], ys[kBlock];
    bool fast[kBlock];
    BlockFlags flags;
    for (std::size_t first = 1; first <= records; first += kBlock) {
        const std::size_t size = std::min(kBlock, records + 1 - first);
        const lmRec *block = &set.recs[first];
        // The next block's records, asked for while this one is worked on: read all at once by the
        // pixels' loop, they would keep it waiting for memory.
        const std::size_t ahead =
            first + kBlock <= records ? std::min(kBlock, records + 1 - first - kBlock) : 0;
        framePositions_.fast(block, size, xs, ys, fast);
        // The names' hashes, and the filter's slots asked for at once: entered one by one, each
        // record would wait for its slot, a cache miss.
        std::uint32_t *hashes = &nameHashes[first];
        for (std::size_t i = 0; i < size; ++i) {
            hashes[i] = nameHash(block[i]);
            names.prefetch(hashes[i]);
        }
        blockFlags(block, size, xs, ys, fast, flags);
        for (std::size_t i = 0; i < size; ++i) {
            const std::size_t n = first + i;
            const lmRec &rec = block[i];
#if defined(__GNUC__)
            if (i < ahead)
                __builtin_prefetch(block + kBlock + i);
#endif
            // A record that is not active always has a finding (de-activated, empty, half-active
            // or not finite).
            if (!flags.active[i]) {
                state[n] = kVisit;
                continue;
            }
            Scan::mark(idOnce, idTwice, rec.id);
            names.enter(hashes[i]);
            bool isClean = (flags.clean[i] & types.passes(rec)) != 0;
            int winner = 0;
            if (flags.runs[i] != BlockFlags::kOffFrame) {
                winner = scan.winnerThenPlaceOnFrame(static_cast<int>(n), xs[i], ys[i], flags.runs[i],
                                                     flags.pixels[i]);
            } else {
                std::int32_t x = xs[i], y = ys[i];
                bool placed = fast[i];
                if (!placed)
                    if (const std::optional<PixelPosition> at = framePositions_(rec.ncord, rec.ecord)) {
                        placed = true;
                        x = at->x;
                        y = at->y;
                        isClean = cleanAloneRecord(rec, x, y, settings_.kind, loBits);
                    }
                if (placed)
                    winner = scan.winnerThenPlace(static_cast<int>(n), x, y);
            }
            if (winner != 0) {
                winners.emplace_back(static_cast<std::int32_t>(n), winner);
                isClean = false;
            }
            state[n] = isClean ? kActive : kActive | kVisit;
        }
    }

    // The active records whose id another active record has, grouped by id; those whose name's
    // hash lies in a met slot of the filter grouped by name, byte by byte.
    std::vector<std::int32_t> idCandidates;
    if (scan.anyIdTwice())
        for (std::size_t n = 1; n <= records; ++n)
            if ((state[n] & kActive) != 0 && Scan::test(scan.idTwice, set.recs[n].id))
                idCandidates.push_back(static_cast<std::int32_t>(n));
    std::vector<std::int32_t> nameCandidates;
    if (names.anyMet())
        for (std::size_t n = 1; n <= records; ++n)
            if ((state[n] & kActive) != 0 && names.met(nameHashes[n]))
                nameCandidates.push_back(static_cast<std::int32_t>(n));
    const Groups sameIds = groupRecords(
        idCandidates,
        [&](std::int32_t n) { return std::uint32_t{set.recs[static_cast<std::size_t>(n)].id} * 0x9E3779B1u; },
        [&](std::int32_t a, std::int32_t b) {
            return set.recs[static_cast<std::size_t>(a)].id == set.recs[static_cast<std::size_t>(b)].id;
        });
    const Groups sameNames = groupRecords(
        nameCandidates, [&](std::int32_t n) { return nameHashes[static_cast<std::size_t>(n)]; },
        [&](std::int32_t a, std::int32_t b) {
            return sameName(set.recs[static_cast<std::size_t>(a)], set.recs[static_cast<std::size_t>(b)]);
        });
    for (const Groups::Member &m : sameIds.members)
        state[static_cast<std::size_t>(m.record)] |= kVisit;
    for (const Groups::Member &m : sameNames.members)
        state[static_cast<std::size_t>(m.record)] |= kVisit;

    // The records that may have findings, in record order.
    std::size_t idAt = 0, nameAt = 0, winnerAt = 0;
    constexpr std::uint64_t kVisitBytes = 0x0101010101010101u * kVisit;
    for (std::size_t n = 1; n <= records; ++n) {
        // Past eight records at once while none of them is to be visited.
        if (n + 8 <= records + 1) {
            std::uint64_t eight;
            std::memcpy(&eight, &state[n], sizeof eight);
            if ((eight & kVisitBytes) == 0) {
                n += 7;
                continue;
            }
        }
        if ((state[n] & kVisit) == 0)
            continue;
        const int r = static_cast<int>(n);
        Related related;
        related.sameId = groupOf(sameIds, idAt, r);
        related.sameName = groupOf(sameNames, nameAt, r);
        while (winnerAt < winners.size() && winners[winnerAt].first < r)
            ++winnerAt;
        if (winnerAt < winners.size() && winners[winnerAt].first == r)
            related.winner = winners[winnerAt].second;
        checkRecord(set, r, indexFor(set.recs[n]), related);
    }
}

} // namespace vandor
