#include "exchange/recovery_copy.h"

#include <algorithm>

#include "common/byte_order.h"
#include "common/campaign_maps.h"
#include "common/codepage.h"
#include "common/text.h"
#include "landmarks/landmark_file.h"

namespace vandor {

namespace {

constexpr std::string_view kMagic = "VLMRECOV";
constexpr std::uint16_t kVersion = 1;
// Bounds of the variable parts, far above anything real: a damaged length is refused before any
// memory is taken for it.
constexpr std::uint32_t kMaxNameSize = 64u << 10;
constexpr std::uint32_t kMaxCommentSize = 1u << 20;
constexpr std::uint32_t kMaxSetSize = lmT::kHeaderSize + lmT::kMaxCount * lmRec::kSize;

// Byte layouts are written field by field (little-endian), as the landmark files are, into one
// buffer reserved at its final size: the copy of a large set is written every few seconds, and
// regrowing a buffer of megabytes costs more than writing it.
class Writer {
public:
    explicit Writer(std::size_t size) { bytes_.reserve(size); }
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) { putU16(grow(2), v); }
    void u32(std::uint32_t v) { putU32(grow(4), v); }
    void raw(std::span<const std::uint8_t> v) { bytes_.insert(bytes_.end(), v.begin(), v.end()); }
    void text(std::string_view v)
    {
        u32(static_cast<std::uint32_t>(v.size()));
        raw(std::span(reinterpret_cast<const std::uint8_t *>(v.data()), v.size()));
    }
    void optionalText(const std::optional<std::string> &v)
    {
        u8(v ? 1 : 0);
        text(v ? std::string_view(*v) : std::string_view());
    }
    // `n` bytes at the end for the caller to fill.
    std::uint8_t *grow(std::size_t n)
    {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + n);
        return bytes_.data() + at;
    }
    Bytes take() { return std::move(bytes_); }

private:
    Bytes bytes_;
};

// Reads fields off the front of the copy; every read checks what is left, and the first failure
// is kept as the error.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : rest_(bytes) {}

    bool take(std::size_t n, const char *what, std::span<const std::uint8_t> &out)
    {
        if (rest_.size() < n)
            return fail(std::string("it ends inside ") + what);
        out = rest_.first(n);
        rest_ = rest_.subspan(n);
        return true;
    }
    bool u8(const char *what, std::uint8_t &v)
    {
        std::span<const std::uint8_t> b;
        if (!take(1, what, b))
            return false;
        v = b[0];
        return true;
    }
    bool u16(const char *what, std::uint16_t &v)
    {
        std::span<const std::uint8_t> b;
        if (!take(2, what, b))
            return false;
        v = getU16(b.data());
        return true;
    }
    bool u32(const char *what, std::uint32_t &v)
    {
        std::span<const std::uint8_t> b;
        if (!take(4, what, b))
            return false;
        v = getU32(b.data());
        return true;
    }
    bool block(const char *what, std::uint32_t maxSize, std::span<const std::uint8_t> &out)
    {
        std::uint32_t size = 0;
        if (!u32(what, size))
            return false;
        if (size > maxSize)
            return fail(std::string("the length of ") + what + " is " + decimal(size) + ", more than " +
                        decimal(maxSize));
        return take(size, what, out);
    }
    bool text(const char *what, std::uint32_t maxSize, std::string &out)
    {
        std::span<const std::uint8_t> b;
        if (!block(what, maxSize, b))
            return false;
        out.assign(b.begin(), b.end());
        return true;
    }
    bool optionalText(const char *what, std::optional<std::string> &out)
    {
        std::uint8_t present = 0;
        if (!u8(what, present))
            return false;
        if (present > 1)
            return fail(std::string("the mark of ") + what + " is " + decimal(present) + ", not 0 or 1");
        std::string text;
        if (!this->text(what, kMaxNameSize, text))
            return false;
        if (present == 0 && !text.empty())
            return fail(std::string(what) + " is absent but has a length");
        if (present == 1 && text.empty())
            return fail(std::string(what) + " is empty");
        if (present == 1)
            out = std::move(text);
        return true;
    }
    bool fail(std::string what)
    {
        if (error_.empty())
            error_ = std::move(what);
        return false;
    }

    std::size_t left() const { return rest_.size(); }
    const std::string &error() const { return error_; }

private:
    std::span<const std::uint8_t> rest_;
    std::string error_;
};

bool allZero(std::span<const std::uint8_t> bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// The set of a landmark file as a save wrote it. A set that was never read saves as the bare
// header, whose record size may be 0 (which the file reader refuses): that header alone is the set.
Result<lmT> setOfSavedBytes(std::span<const std::uint8_t> bytes, const std::string &fileName)
{
    if (bytes.size() == lmT::kHeaderSize) {
        lmT set;
        std::copy(bytes.begin(), bytes.end(), set.header.begin());
        if (set.recsize() == 0 && set.count() == 0)
            return set;
    }
    if (bytes.size() < lmT::kHeaderSize || (bytes.size() - lmT::kHeaderSize) % lmRec::kSize != 0)
        return Error{fileName, "its landmark file is " + decimal(static_cast<long long>(bytes.size())) +
                                   " bytes long, not the 100-byte header and whole records a save writes"};
    Result<LoadedLandmarks> loaded = decodeLandmarkFile(bytes, fileName);
    if (!loaded)
        return loaded.error();
    if (loaded->set.recsize() != lmRec::kSize || loaded->storedCount != loaded->set.count())
        return Error{fileName, "its landmark file has a header that a save does not write"};
    return std::move(loaded->set);
}

} // namespace

Bytes encodeRecoveryCopy(const RecoveryOrigin &origin, const lmT &set, std::string_view comment)
{
    const bool hasSource = origin.sourceFile && !origin.sourceFile->empty();
    const std::optional<std::string> source =
        hasSource ? std::optional(pathText(*origin.sourceFile)) : std::nullopt;
    // The records a save leaves out that hold data, compared as bytes: a NaN or a negative zero
    // is data too.
    std::vector<std::uint16_t> kept;
    std::array<std::uint8_t, lmRec::kSize> record{};
    for (std::size_t n = 1; n < set.recs.size(); ++n) {
        if (set.recs[n].isActive())
            continue;
        set.recs[n].encode(record.data());
        if (!allZero(record))
            kept.push_back(static_cast<std::uint16_t>(n));
    }
    const std::size_t records = set.recordCount();
    const std::size_t fileSize = lmT::kHeaderSize + records * lmRec::kSize;
    const std::size_t size = kMagic.size() + 4 + 2 * 5 + (source ? source->size() : 0) +
                             (origin.templateEntry ? origin.templateEntry->size() : 0) + 4 + comment.size() +
                             4 + fileSize + 4 + kept.size() * (2 + lmRec::kSize);

    Writer out(size);
    out.raw(std::span(reinterpret_cast<const std::uint8_t *>(kMagic.data()), kMagic.size()));
    out.u16(kVersion);
    out.u8(static_cast<std::uint8_t>(origin.map));
    out.u8(origin.kind == LandmarkKind::Landmarks ? 0 : 1);
    out.optionalText(source);
    out.optionalText(origin.templateEntry);
    out.text(comment);
    // The save's own encoding, without the save's stamping of the set's header: keeping a copy
    // is no save. A comment the code page cannot hold (which a save refuses) is left out.
    out.u32(static_cast<std::uint32_t>(fileSize));
    const std::array<std::uint8_t, lmT::kHeaderSize> header =
        stampedHeader(set, utf8ToCp1252(comment).bytes.value_or(std::string()));
    out.raw(header);
    encodeSavedRecords(set, out.grow(records * lmRec::kSize));
    out.u32(static_cast<std::uint32_t>(kept.size()));
    for (const std::uint16_t n : kept) {
        out.u16(n);
        set.recs[n].encode(out.grow(lmRec::kSize));
    }
    return out.take();
}

Result<RecoveryCopy> decodeRecoveryCopy(std::span<const std::uint8_t> bytes, const std::string &fileName)
{
    const auto refused = [&fileName](const std::string &what) {
        return Error{fileName, "not a recovery copy the editor can read: " + what};
    };
    if (bytes.size() > kMaxRecoveryCopySize)
        return refused("it is " + decimal(static_cast<long long>(bytes.size())) + " bytes long");
    Reader in(bytes);
    std::span<const std::uint8_t> magic;
    if (!in.take(kMagic.size(), "the mark", magic) ||
        !std::equal(magic.begin(), magic.end(), kMagic.begin(), kMagic.end()))
        return refused("it does not start with the mark " + std::string(kMagic));
    std::uint16_t version = 0;
    if (!in.u16("the format version", version))
        return refused(in.error());
    if (version != kVersion)
        return refused("its format version is " + decimal(version) + "; this editor reads version " +
                       decimal(kVersion));

    RecoveryCopy copy;
    std::uint8_t map = 0;
    std::uint8_t kind = 0;
    std::optional<std::string> source;
    std::span<const std::uint8_t> file;
    std::uint32_t keptCount = 0;
    if (!in.u8("the map", map) || !in.u8("the kind", kind) || !in.optionalText("the source file", source) ||
        !in.optionalText("the template folder", copy.origin.templateEntry) ||
        !in.text("the comment", kMaxCommentSize, copy.comment) ||
        !in.block("the landmark file", kMaxSetSize, file) || !in.u32("the kept records", keptCount))
        return refused(in.error());
    if (!isMapIndex(map))
        return refused("its map is " + decimal(map) + ", not 0 .. 4");
    if (kind > 1)
        return refused("its kind is " + decimal(kind) + ", not 0 (landmarks) or 1 (brigades)");
    copy.origin.map = map;
    copy.origin.kind = kind == 0 ? LandmarkKind::Landmarks : LandmarkKind::Brigades;
    if (source)
        copy.origin.sourceFile = pathFromText(*source);

    Result<lmT> set = setOfSavedBytes(file, fileName);
    if (!set)
        return refused(set.error().what);
    copy.set = std::move(*set);
    copy.savedBytes.assign(file.begin(), file.end());

    const std::size_t records = copy.set.recordCount();
    if (keptCount > records)
        return refused(decimal(keptCount) + " kept records for a set of " +
                       decimal(static_cast<long long>(records)));
    std::size_t previous = 0;
    for (std::uint32_t i = 0; i < keptCount; ++i) {
        std::uint16_t n = 0;
        std::span<const std::uint8_t> record;
        if (!in.u16("the kept records", n) || !in.take(lmRec::kSize, "the kept records", record))
            return refused(in.error());
        if (n <= previous || n > records)
            return refused("kept record " + decimal(n) + " is out of order or beyond the set's " +
                           decimal(static_cast<long long>(records)) + " records");
        const std::size_t at = lmT::kHeaderSize + (n - 1) * lmRec::kSize;
        const lmRec kept = lmRec::decode(record.data());
        // The file holds an empty slot where the set kept an inactive record, nothing else.
        if (kept.isActive() || !allZero(file.subspan(at, lmRec::kSize)))
            return refused("kept record " + decimal(n) + " does not match the landmark file");
        copy.set.recs[n] = kept;
        previous = n;
    }
    if (in.left() != 0)
        return refused(decimal(static_cast<long long>(in.left())) + " bytes follow the last field");
    return copy;
}

} // namespace vandor
