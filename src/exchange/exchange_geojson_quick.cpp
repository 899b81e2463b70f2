// The quick reader of the GeoJSON import: RapidJSON's event parser over a copy of the text, for
// the texts it can judge on its own (see exchange_geojson_import.h).

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// RapidJSON's plain scans, not its SSE2 ones: the keys and values of a feature are a few bytes
// each, shorter than the 16-byte blocks the SSE2 scans set up for, and the import ran about an
// eighth slower with them.
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "common/file_io.h"
#include "exchange/exchange_geojson_events.h"
#include "exchange/exchange_geojson_import.h"

namespace vandor::exchange {

namespace {

// RapidJSON's events, with the numbers as their text so that each is read as nlohmann-json reads
// it. The parse is given up (and the full reader decides) where the two libraries could differ:
// - a \u escape of a lone low surrogate, which RapidJSON 1.1 takes and turns into three bytes that
//   are not UTF-8, and nlohmann-json refuses (RapidJSON refuses such bytes written as they are);
// - a number that is not a finite single once rounded: nlohmann-json's strtof takes an underflow
//   as zero and refuses an overflow with a message of its own;
// - nesting deeper than kDepth: RapidJSON's reader recurses once per level, nlohmann-json's does
//   not, and a text of nothing but brackets must not exhaust the stack.
class QuickEvents {
public:
    using Ch = char;
    static constexpr int kDepth = 64;

    QuickEvents(GeoJsonEvents &to, bool mayHoldSurrogates) : to_(to), mayHoldSurrogates_(mayHoldSurrogates) {}

    bool Null() { return to_.null(); }
    bool Bool(bool v) { return to_.boolean(v); }
    // With numbers as text, RapidJSON calls none of these.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char *text, rapidjson::SizeType size, bool)
    {
        // An integer is read whole as one; a fraction or an exponent stops the integer's reading
        // short of the end, and the number is read again as a single.
        const char *end = text + size;
        if (text[0] == '-') {
            std::int64_t v = 0;
            const std::from_chars_result r = std::from_chars(text, end, v);
            if (r.ec == std::errc() && r.ptr == end)
                return to_.integer(v);
        } else {
            std::uint64_t v = 0;
            const std::from_chars_result r = std::from_chars(text, end, v);
            if (r.ec == std::errc() && r.ptr == end)
                return to_.unsignedInteger(v);
        }
        return fraction(text, size);
    }
    // RawNumber of a number with a fraction or an exponent, which no integer reading takes whole.
    bool fraction(const char *text, std::size_t size)
    {
        const char *end = text + size;
        float v = 0;
        const std::from_chars_result r = std::from_chars(text, end, v);
        if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v))
            return false;
        return to_.single(v);
    }
    // RawNumber of a number with a fraction or an exponent whose single is known exactly.
    bool exactSingle(float v) { return to_.single(v); }
    // RawNumber of an integer of at most 18 digits (whose value fits either integer type), of
    // magnitude `value`: what the integer readings above give for it.
    bool shortInteger(bool minus, std::uint64_t value)
    {
        return minus ? to_.integer(-static_cast<std::int64_t>(value)) : to_.unsignedInteger(value);
    }
    bool String(const char *text, rapidjson::SizeType size, bool)
    {
        return !(mayHoldSurrogates_ && holdsSurrogate(text, size)) && to_.text(std::string_view(text, size));
    }
    bool Key(const char *text, rapidjson::SizeType size, bool)
    {
        return !(mayHoldSurrogates_ && holdsSurrogate(text, size)) && to_.key(std::string_view(text, size));
    }
    bool StartObject() { return ++depth_ <= kDepth && to_.startObject(); }
    bool EndObject(rapidjson::SizeType)
    {
        --depth_;
        return to_.endObject();
    }
    bool StartArray() { return ++depth_ <= kDepth && to_.startArray(); }
    bool EndArray(rapidjson::SizeType)
    {
        --depth_;
        return to_.endArray();
    }

private:
    // A surrogate's code point in UTF-8's three-byte form (ED A0..BF): the encoding check has
    // refused those bytes in the text, so they came from an escape.
    static bool holdsSurrogate(const char *text, std::size_t size)
    {
        const char *end = text + size;
        for (const char *p = text;
             (p = static_cast<const char *>(std::memchr(p, 0xED, static_cast<std::size_t>(end - p)))) !=
             nullptr;
             ++p)
            if (p + 1 < end && static_cast<unsigned char>(p[1]) >= 0xA0)
                return true;
        return false;
    }

    GeoJsonEvents &to_;
    bool mayHoldSurrogates_;
    int depth_ = 0;
};

// Zero bytes after the text in the quick reader's copy: a block of 16 bytes read from its last
// byte stays inside.
constexpr std::size_t kScanPadding = 16;

#if defined(__SSE2__) && defined(__x86_64__)
// Per byte of the 16 at `at`, a bit (the lowest byte's the lowest bit): set for the bytes that end
// a run of plain characters in a string: quotes, backslashes and those below 0x20.
inline unsigned stopBits(const char *at)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v); // below 0x20
    const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
    const __m128i backslash = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(control, quote), backslash)));
}
#else
// The same for the eight bytes of `word` (set high bits). Whether any byte ends the run is exact;
// of several, only the lowest is.
constexpr std::uint64_t stopBytes(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
    const std::uint64_t noQuote = word ^ (0x22 * kOnes), noBackslash = word ^ (0x5C * kOnes);
    return (((noQuote - kOnes) & ~noQuote) | ((noBackslash - kOnes) & ~noBackslash) |
            ((word - 0x20 * kOnes) & ~word)) &
           kHighBits;
}
#endif

// The words and blocks here are read from memory, the lowest address first in the lowest byte.
static_assert(std::endian::native == std::endian::little);

// RapidJSON's in-place stream (rapidjson::InsituStringStream), except that a string is written
// back only from its first escape on: before that, each character would go back to the very place
// it was read from. The handlers read each key just after it is parsed, and a key's bytes freshly
// stored one at a time cannot be loaded as a word until the stores are done; left alone, they are
// plain reads of the text.
class InPlaceStream {
public:
    using Ch = char;

    explicit InPlaceStream(char *text) : src_(text), dst_(nullptr), head_(text) {}

    Ch Peek() const { return *src_; }
    Ch Take() { return *src_++; }
    char *position() const { return src_; }
    void skipTo(char *to) { src_ = to; }
    std::size_t Tell() const { return static_cast<std::size_t>(src_ - head_); }

    Ch *PutBegin() { return dst_ = src_; }
    // RapidJSON puts each character after taking it, and the decoded text is never longer than
    // the text it comes from: the character goes where it was read from until an escape has made
    // the decoded text shorter.
    void Put(Ch c)
    {
        if (dst_ != src_ - 1)
            *dst_ = c;
        ++dst_;
    }
    std::size_t PutEnd(Ch *begin) const { return static_cast<std::size_t>(dst_ - begin); }
    void Flush() {}

    // Takes the plain characters of a string up to its first quote, backslash or control
    // character (where RapidJSON's own loop goes on, a character at a time), a block of 16 or a
    // word of 8 at a time, and puts them where they go: where they are, until an escape has made
    // the decoded text shorter. The copy holds kScanPadding zero bytes after the text, so that a
    // block read at its end stays inside it.
    void takePlainRun()
    {
#if defined(__SSE2__) && defined(__x86_64__)
        // Sixteen at a time where the processor has SSE2 (every x86-64 one).
        for (;;) {
            const unsigned stops = stopBits(src_);
            const std::size_t plain = stops == 0 ? 16 : static_cast<std::size_t>(std::countr_zero(stops));
            if (dst_ != src_)
                std::memmove(dst_, src_, plain);
            src_ += plain;
            dst_ += plain;
            if (plain < 16)
                return;
        }
#else
        for (;;) {
            std::uint64_t word;
            std::memcpy(&word, src_, sizeof word);
            const std::uint64_t stops = stopBytes(word);
            const std::size_t plain = stops == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(stops)) / 8;
            // Behind an escape the decoded text lies a few bytes back: the plain bytes alone are
            // moved, never the whole word, which could overwrite text not yet read.
            if (dst_ != src_)
                std::memmove(dst_, src_, plain);
            src_ += plain;
            dst_ += plain;
            if (plain < 8)
                return;
        }
#endif
    }

private:
    char *src_;
    char *dst_;
    char *head_;
};

// The quick reader's parse: strings decoded in place, numbers handed over as their text.
constexpr unsigned kQuickFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;

// RapidJSON's check of one UTF-8 sequence writes the bytes it passes; here they go nowhere.
struct NoOutput {
    void Put(char) {}
};

// The bytes of `word` that need a look (set high bits): those above 0x7F, below 0x20, and
// backslashes. Whether any does is exact; of several, only the lowest is (the borrows of the tests
// run only upwards).
constexpr std::uint64_t markedBytes(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
    const std::uint64_t belowBlank = (word - 0x20 * kOnes) & ~word & kHighBits; // bytes below 0x20
    const std::uint64_t noBackslash = word ^ (0x5C * kOnes);                    // a backslash as 0
    const std::uint64_t backslash = (noBackslash - kOnes) & ~noBackslash & kHighBits;
    return (word & kHighBits) | belowBlank | backslash;
}

#if defined(__SSE2__) && defined(__x86_64__)
// Whether any of the 32 bytes of `a` and `b` needs a look, as markedBytes finds them: the high bits
// of the bytes with those below 0x20 and the backslashes added.
inline unsigned markedBits(__m128i a, __m128i b)
{
    const __m128i last = _mm_set1_epi8(0x1F), backslash = _mm_set1_epi8('\\');
    const auto marked = [&](__m128i v) {
        return _mm_or_si128(
            v, _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, last), v), _mm_cmpeq_epi8(v, backslash)));
    };
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(marked(a), marked(b))));
}
#endif

// Copies the text to `to` for the quick reader, and says whether that reader may read it: UTF-8
// without a zero byte or a control character from 0x1A to 0x1F. RFC 8259 allows bytes above 0x7F
// only within strings, so this is the check of every string's encoding that nlohmann-json makes,
// done once over the whole text, plain ASCII bytes 32 and then 8 at a time as they are copied.
// RapidJSON takes a zero byte for the end of the text; a control character is refused by both
// parsers, and nlohmann-json words the refusal. `escapesLowSurrogate` tells whether the text holds a
// \u escape of a low surrogate (\uDC00 to \uDFFF), alone or as the second half of a pair: only
// then can a string hold a lone one (QuickEvents).
bool copyForQuickReader(std::string_view text, char *to, bool &escapesLowSurrogate)
{
    const char *p = text.data();
    const char *end = p + text.size();
    char *q = to;
    escapesLowSurrogate = false;
    while (p < end) {
        // Most of a feature's text is plain: 32 bytes at a time up to the block that holds a byte
        // to look at, which the steps below take.
#if defined(__SSE2__) && defined(__x86_64__)
        while (end - p >= 32) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
            if (markedBits(a, b) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(q), a);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(q + 16), b);
            p += 32;
            q += 32;
        }
#else
        while (end - p >= 32) {
            std::uint64_t words[4];
            std::memcpy(words, p, 32);
            if ((markedBytes(words[0]) | markedBytes(words[1]) | markedBytes(words[2]) |
                 markedBytes(words[3])) != 0)
                break;
            std::memcpy(q, words, 32);
            p += 32;
            q += 32;
        }
#endif
        if (p == end)
            break;
        if (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, 8);
            std::memcpy(q, &word, 8);
            const std::uint64_t marked = markedBytes(word);
            // The bytes before the lowest marked one are plain, and copied already.
            const std::size_t plain =
                marked == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(marked)) / 8;
            p += plain;
            q += plain;
            if (plain == 8)
                continue;
        }
        const auto c = static_cast<unsigned char>(*p);
        if (c == 0 || (c >= 0x1A && c <= 0x1F))
            return false;
        if (c < 0x80) {
            if (c == '\\' && end - p >= 4 && p[1] == 'u' && (p[2] | 0x20) == 'd' && (p[3] | 0x20) >= 'c' &&
                (p[3] | 0x20) <= 'f')
                escapesLowSurrogate = true;
            *q++ = *p++;
            continue;
        }
        rapidjson::MemoryStream sequence(p, static_cast<std::size_t>(end - p));
        NoOutput nowhere;
        if (!rapidjson::UTF8<>::Validate(sequence, nowhere))
            return false;
        std::memcpy(q, p, sequence.Tell());
        p += sequence.Tell();
        q += sequence.Tell();
    }
    return true;
}

// The memory of the quick reader's copy. An import is mostly a first one, into fresh memory, and
// the copy is as large as the text: it is taken in huge pages where the system has them, since a
// fresh 4 KB page costs a fault of its own (nearly half of a first import of 65 535 features went
// into the faults of this copy).
struct TextCopy {
    explicit TextCopy(std::size_t size) : block(allocateHugeBlock(size))
    {
        if (block.bytes) {
            bytes = reinterpret_cast<char *>(block.bytes);
        } else {
            plain = std::make_unique_for_overwrite<char[]>(size);
            bytes = plain.get();
        }
    }
    ~TextCopy() { releaseHugeBlock(block); }
    TextCopy(const TextCopy &) = delete;
    TextCopy &operator=(const TextCopy &) = delete;

    HugeBlock block;
    std::unique_ptr<char[]> plain;
    char *bytes = nullptr;
};

} // namespace

} // namespace vandor::exchange

// The stream is copied into the parser's locals, as RapidJSON's own in-place stream is.
template <> struct rapidjson::StreamTraits<vandor::exchange::InPlaceStream> {
    enum { copyOptimization = 1 };
};

// The reader's pass over a string's plain characters, which does nothing for streams it does not
// know, for this one: the stream reads and writes a string in place, so the two are one.
template <>
template <>
inline void rapidjson::Reader::ScanCopyUnescapedString(vandor::exchange::InPlaceStream &is,
                                                       vandor::exchange::InPlaceStream &)
{
    is.takePlainRun();
}

namespace vandor::exchange {
namespace {

// The single nearest to digits x 10^power, where it can be had without reading the text again;
// nothing elsewhere. When the digits are at most 2^53 and the power at most 22 either way, both
// are doubles exactly, and the one product or quotient of the two is the double nearest the value
// (a single rounding, to nearest, as the processor does it). The single nearest that double is
// the single nearest the value unless the double lies exactly halfway between two singles: the
// value may then lie a little to either side, and the second rounding could go the wrong way.
// Those go to std::from_chars. Within these bounds the value is a normal single or zero (at most
// 2^53 x 10^22, at least 10^-22).
std::optional<float> exactSingleOf(std::uint64_t digits, std::ptrdiff_t power)
{
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::ptrdiff_t kLastPower = 22;
    if (digits > std::uint64_t{1} << 53 || power < -kLastPower || power > kLastPower)
        return std::nullopt;
    const double value = power < 0 ? static_cast<double>(digits) / kPowersOfTen[-power]
                                   : static_cast<double>(digits) * kPowersOfTen[power];
    // A double's 29 lowest bits are those a single lacks; halfway between two singles they are a
    // one and 28 zeros.
    constexpr std::uint64_t kBelowSingle = (std::uint64_t{1} << 29) - 1;
    if ((std::bit_cast<std::uint64_t>(value) & kBelowSingle) == std::uint64_t{1} << 28)
        return std::nullopt;
    return static_cast<float>(value);
}

} // namespace
} // namespace vandor::exchange

// The reader's number for this stream and these events. RapidJSON's own checks the number's form
// and, though the events take the number as its text, computes its value too, digit by digit;
// here the form is checked and the digits gathered once, and the events take the value where it
// is exact without reading the text again:
// - an integer of at most 18 digits, which fits either integer type;
// - a number whose single exactSingleOf finds.
// Every other number goes to RawNumber as before. RapidJSON also refuses some numbers of valid
// form (those beyond a double); here RawNumber decides on them, and it refuses those beyond a
// single, as it always did.
template <>
template <>
inline void
rapidjson::Reader::ParseNumber<vandor::exchange::kQuickFlags, vandor::exchange::InPlaceStream,
                               vandor::exchange::QuickEvents>(vandor::exchange::InPlaceStream &is,
                                                              vandor::exchange::QuickEvents &handler)
{
    // The digits read as one integer are kept exact up to 19 of them (below 2^64).
    constexpr std::ptrdiff_t kKeptDigits = 19;
    const auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    const std::size_t startOffset = is.Tell();
    char *const start = is.position();
    char *p = start;
    const bool minus = *p == '-';
    p += minus;
    // The integer part's digits, then the fraction's, as one integer; the count of digits read.
    std::uint64_t digits = 0;
    std::ptrdiff_t count = 0;
    const auto take = [&] {
        for (; digit(*p); ++p, ++count)
            if (count < kKeptDigits)
                digits = digits * 10 + static_cast<unsigned>(*p - '0');
    };
    if (*p == '0') {
        ++p;
        count = 1;
    } else if (digit(*p)) {
        take();
    } else {
        RAPIDJSON_PARSE_ERROR(kParseErrorValueInvalid, startOffset);
    }
    const std::ptrdiff_t integerDigits = count;
    bool integer = true;
    if (*p == '.') {
        ++p;
        if (!digit(*p))
            RAPIDJSON_PARSE_ERROR(kParseErrorNumberMissFraction,
                                  startOffset + static_cast<std::size_t>(p - start));
        take();
        integer = false;
    }
    // The power of ten the digits are scaled by; beyond any the exact case takes, it stays large.
    std::ptrdiff_t power = integerDigits - count;
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool negative = *p == '-';
        p += *p == '+' || *p == '-';
        if (!digit(*p))
            RAPIDJSON_PARSE_ERROR(kParseErrorNumberMissExponent,
                                  startOffset + static_cast<std::size_t>(p - start));
        std::ptrdiff_t exponent = 0;
        for (; digit(*p); ++p)
            if (exponent < 1000)
                exponent = exponent * 10 + (*p - '0');
        power += negative ? -exponent : exponent;
        integer = false;
    }
    is.skipTo(p);
    bool taken;
    if (integer && count <= 18) {
        taken = handler.shortInteger(minus, digits);
    } else if (integer) {
        taken = handler.RawNumber(start, static_cast<rapidjson::SizeType>(p - start), false);
    } else if (const std::optional<float> magnitude =
                   count <= kKeptDigits ? vandor::exchange::exactSingleOf(digits, power) : std::nullopt) {
        taken = handler.exactSingle(minus ? -*magnitude : *magnitude);
    } else {
        taken = handler.fraction(start, static_cast<std::size_t>(p - start));
    }
    if (!taken)
        RAPIDJSON_PARSE_ERROR(kParseErrorTermination, startOffset);
}

namespace vandor::exchange {

std::optional<ImportedSet> importGeoJsonQuickly(std::string_view text, const std::string &fileName)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3); // nlohmann-json passes over a UTF-8 byte order mark
    if (text.size() >= 0xFFFFFFFFu)
        return std::nullopt; // RapidJSON's lengths are 32 bits; nlohmann-json words the refusal
    // RapidJSON reads a copy and decodes each string in its place. The copy ends with a zero
    // byte, where RapidJSON stops.
    const std::size_t size = text.size();
    const TextCopy copy(size + 1 + kScanPadding);
    bool escapesLowSurrogate = false;
    if (!copyForQuickReader(text, copy.bytes, escapesLowSurrogate))
        return std::nullopt;
    std::memset(copy.bytes + size, 0, 1 + kScanPadding);

    GeoJsonEvents events(fileName, size, true);
    QuickEvents quick(events, escapesLowSurrogate);
    InPlaceStream stream(copy.bytes);
    rapidjson::Reader reader;
    if (reader.Parse<kQuickFlags>(stream, quick).IsError() || stream.Tell() != size)
        return std::nullopt;
    Result<ImportedSet> imported = events.finish();
    if (!imported)
        return std::nullopt;
    return std::move(imported).value();
}

} // namespace vandor::exchange
