#include "platform/map_pictures.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "common/byte_order.h"
#include "common/file_io.h"
#include "common/text.h"
#include "platform/controls.h"
#include "platform/map_bitmap.h"


namespace vandor {

namespace {

// The picture reader takes a BMP file that ends inside its pixel data, whose pixel data would
// start beyond its end, or whose compressed pixel data stops short, as a whole picture: the
// pixels the file lacks are left as they were in the buffer, which is the previous map's picture
// when the sizes agree. So the BMP headers are checked by hand before the file is decoded: the
// file must hold every pixel of the picture.

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kHeadersRead = kFileHeaderSize + 40; // up to the end of the usual info header

// The fields of a BMP's headers that say where its pixels are and how many bytes they take.
struct BmpLayout {
    std::uint64_t offset = 0; // where the pixel data starts
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 and 6 bit fields
    std::uint32_t headersEnd = 0;  // the end of the info header
    std::uint32_t planes = 0;
    bool topDown = false; // rows stored from the top (a negative height)
};

constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

// The layout of a BMP file, or none when the bytes are no BMP or one the picture reader itself
// refuses or checks (no size, a compression it hands to another decoder).
std::optional<BmpLayout> bmpLayout(const std::uint8_t *h, std::size_t size)
{
    if (size < kFileHeaderSize + 12 || h[0] != 'B' || h[1] != 'M')
        return std::nullopt;
    BmpLayout layout;
    layout.offset = getU32(h + 10);
    const std::uint32_t infoSize = getU32(h + 14);
    long long width = 0, height = 0;
    if (infoSize == 12) { // the old core header: 16-bit sizes, no compression
        width = getU16(h + 18);
        height = getU16(h + 20);
        layout.planes = getU16(h + 22);
        layout.bitsPerPixel = getU16(h + 24);
    } else if (infoSize >= 40 && size >= kHeadersRead) {
        width = static_cast<std::int32_t>(getU32(h + 18));
        height = static_cast<std::int32_t>(getU32(h + 22));
        layout.planes = getU16(h + 26);
        layout.bitsPerPixel = getU16(h + 28);
        layout.compression = getU32(h + 30);
    } else {
        return std::nullopt;
    }
    const bool known = layout.compression == 0 || layout.compression == 3 || layout.compression == 6 ||
                       layout.compression == kRle8 || layout.compression == kRle4;
    if (width <= 0 || height == 0 || layout.bitsPerPixel == 0 || !known)
        return std::nullopt;
    layout.width = static_cast<std::uint64_t>(width);
    layout.height = static_cast<std::uint64_t>(height < 0 ? -height : height);
    layout.topDown = height < 0;
    layout.headersEnd = static_cast<std::uint32_t>(kFileHeaderSize) + infoSize;
    return layout;
}

// Whether the run-length stream sets every pixel of the picture: runs and literal runs fill
// rows completely and stay inside them, every row ends where the picture's width does, and the
// stream reaches the last row before its end mark or the end of the data. A skip (delta) leaves
// pixels unset and is refused as well.
bool rleSetsEveryPixel(const std::uint8_t *d, std::size_t size, const BmpLayout &layout)
{
    const bool rle4 = layout.compression == kRle4;
    const std::uint64_t w = layout.width, h = layout.height;
    std::uint64_t x = 0, y = 0;
    std::size_t i = 0;
    const auto complete = [&] { return (y == h && x == 0) || (y + 1 == h && x == w); };
    while (i + 2 <= size) {
        const std::uint8_t count = d[i], code = d[i + 1];
        i += 2;
        if (count > 0) {
            if (y >= h || x + count > w)
                return false;
            x += count;
        } else if (code == 0) { // end of the row
            if (x != w || y >= h)
                return false;
            ++y;
            x = 0;
        } else if (code == 1) { // end of the picture
            return complete();
        } else if (code == 2) { // a skip: the pixels passed over stay unset
            return false;
        } else { // `code` pixels stored as they are, padded to a whole 16-bit word
            const std::size_t bytes = rle4 ? (code + 1u) / 2u : code;
            const std::size_t padded = bytes + (bytes & 1u);
            if (i + bytes > size || y >= h || x + code > w)
                return false;
            x += code;
            i += padded;
        }
    }
    return complete();
}

// Refuses a BMP whose pixel data the file does not hold; an error names what is missing.
Result<void> checkBmp(const std::uint8_t *headers, std::size_t headerBytes, std::uint64_t fileSize,
                      const std::optional<Bytes> &whole, const std::string &name)
{
    const std::optional<BmpLayout> layout = bmpLayout(headers, headerBytes);
    if (!layout)
        return {};
    if (layout->offset >= fileSize)
        return Error{name, "the pixel data would start at byte " +
                               decimal(static_cast<long long>(layout->offset)) + ", beyond the end of the " +
                               decimal(static_cast<long long>(fileSize)) + "-byte file"};
    if (whole) {
        const std::size_t offset = static_cast<std::size_t>(layout->offset);
        if (!rleSetsEveryPixel(whole->data() + offset, whole->size() - offset, *layout))
            return Error{name, "the compressed pixel data does not set every pixel of the " +
                                   decimal(static_cast<long long>(layout->width)) + " x " +
                                   decimal(static_cast<long long>(layout->height)) + " picture"};
        return {};
    }
    // Rows are padded to whole 32-bit words. The sizes come from a 32-bit width and height, so
    // the product cannot overflow 64 bits.
    const std::uint64_t rowBytes = (layout->width * layout->bitsPerPixel + 31) / 32 * 4;
    const std::uint64_t needed = rowBytes * layout->height;
    const std::uint64_t held = fileSize - layout->offset;
    if (held < needed)
        return Error{name, "the file holds " + decimal(static_cast<long long>(held)) + " of the " +
                               decimal(static_cast<long long>(needed)) + " bytes of pixel data"};
    return {};
}

bool isRle(const std::uint8_t *headers, std::size_t headerBytes)
{
    const std::optional<BmpLayout> layout = bmpLayout(headers, headerBytes);
    return layout && (layout->compression == kRle8 || layout->compression == kRle4);
}

// The clean-up of a bitmap in a huge block.
void releaseHuge(void *info)
{
    auto *block = static_cast<HugeBlock *>(info);
    releaseHugeBlock(*block);
    delete block;
}

// Qt's picture reader takes a 24-bit pixel through its general bit-field arithmetic (a shift and a
// multiplication per channel) and reads the file a row at a time through the device's own buffer:
// together about three times what the map load spends on everything else. The maps are
// uncompressed 24-bit BMPs, so that one layout is read here in large blocks and each pixel put
// together from its three bytes; every other picture goes to Qt's reader. The layout is taken only
// where both readers agree on every pixel: one plane, the pixel data at or after the end of the
// headers, and a picture below Qt's own allocation limit.
constexpr std::uint64_t kPlainLimit = 256ull << 20; // bytes of the decoded picture

bool isPlain24(const std::optional<BmpLayout> &layout)
{
    return layout && layout->compression == 0 && layout->bitsPerPixel == 24 && layout->planes == 1 &&
           layout->offset >= layout->headersEnd && layout->width * layout->height * 4 <= kPlainLimit;
}

// Reads the pixels of a plain 24-bit BMP (the file holds them all: checkBmp) into `image`, reusing
// its buffer when it has the picture's size and format and is not shared. On an error (the file
// could not be read as checked, or changed meanwhile) the image is of no use.
Result<void> readPlain24(const std::filesystem::path &path, const BmpLayout &layout, QImage &image)
{
    const int w = static_cast<int>(layout.width);
    const int h = static_cast<int>(layout.height);
    if (image.width() != w || image.height() != h || image.format() != QImage::Format_RGB32 ||
        !image.isDetached())
        image = newMapBitmap(w, h);
    if (image.isNull())
        return Error{path.string(), "not enough memory for a " + decimal(static_cast<long long>(w)) + " x " +
                                        decimal(static_cast<long long>(h)) + " picture"};
    Result<InputFile> file = InputFile::open(path);
    if (!file)
        return file.error();
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
    // Blocks of about 256 KB, small enough to stay in the cache while their pixels are converted.
    const std::size_t blockRows = std::max<std::size_t>(1, (256u << 10) / rowBytes);
    std::vector<std::uint8_t> block(blockRows * rowBytes);
    for (std::uint64_t skip = layout.offset; skip > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(skip, block.size()));
        const Result<std::size_t> got = file->read(block.data(), n);
        if (!got)
            return got.error();
        if (*got != n)
            return Error{path.string(), "the file ended before its pixel data"};
        skip -= n;
    }
    const qsizetype stride = image.bytesPerLine();
    uchar *bits = image.bits();
    for (int row = 0; row < h;) {
        const int rows =
            static_cast<int>(std::min<std::size_t>(blockRows, static_cast<std::size_t>(h - row)));
        const std::size_t n = static_cast<std::size_t>(rows) * rowBytes;
        const Result<std::size_t> got = file->read(block.data(), n);
        if (!got)
            return got.error();
        if (*got != n)
            return Error{path.string(), "the file ended inside its pixel data"};
        for (int r = 0; r < rows; ++r, ++row) {
            const int y = layout.topDown ? row : h - 1 - row;
            auto *to = reinterpret_cast<QRgb *>(bits + y * stride);
            const std::uint8_t *from = block.data() + static_cast<std::size_t>(r) * rowBytes;
            for (int x = 0; x < w; ++x, from += 3) // blue, green, red
                to[x] = 0xFF000000u | std::uint32_t(from[2]) << 16 | std::uint32_t(from[1]) << 8 | from[0];
        }
    }
    return {};
}

} // namespace

QImage newMapBitmap(int width, int height)
{
    const std::size_t bytes = width > 0 && height > 0 ? std::size_t(width) * 4 * std::size_t(height) : 0;
    if (bytes <= kPlainLimit) {
        const HugeBlock block = allocateHugeBlock(bytes);
        if (block.bytes) {
            auto *owned = new HugeBlock(block);
            QImage image(block.bytes, width, height, qsizetype(width) * 4, QImage::Format_RGB32, releaseHuge,
                         owned);
            if (!image.isNull())
                return image;
            releaseHuge(owned); // a null image never calls its clean-up
        }
    }
    return QImage(width, height, QImage::Format_RGB32);
}

Result<void> MapPictures::load(const std::filesystem::path &path)
{
    std::array<std::uint8_t, kHeadersRead> headers{};
    std::uint64_t fileSize = 0;
    std::size_t headerBytes = 0;
    {
        Result<InputFile> file = InputFile::open(path);
        if (!file)
            return file.error();
        const Result<std::size_t> n = file->read(headers.data(), headers.size());
        if (!n)
            return n.error();
        headerBytes = *n;
        fileSize = file->size();
    }
    // A compressed picture is checked and decoded from the same bytes in memory; it is small.
    std::optional<Bytes> whole;
    if (isRle(headers.data(), headerBytes)) {
        Result<Bytes> bytes = readWholeFile(path, fileSize);
        if (!bytes)
            return bytes.error();
        whole = std::move(bytes).value();
        headerBytes = std::min(headerBytes, whole->size());
        std::copy_n(whole->begin(), headerBytes, headers.begin());
        fileSize = whole->size();
    }
    if (Result<void> sound = checkBmp(headers.data(), headerBytes, fileSize, whole, path.string()); !sound)
        return sound;

    if (!whole && isPlain24(bmpLayout(headers.data(), headerBytes))) {
        if (Result<void> read = readPlain24(path, *bmpLayout(headers.data(), headerBytes), spare_); !read) {
            spare_ = QImage();
            return read;
        }
        std::swap(clean_, spare_);
        return {};
    }

    QByteArray data;
    QBuffer buffer;
    QImageReader reader;
    if (whole) {
        data =
            QByteArray(reinterpret_cast<const char *>(whole->data()), static_cast<qsizetype>(whole->size()));
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
    } else {
        reader.setFileName(nativePath(path));
    }
    // The reader reuses the buffer of an image of the same size and format.
    if (!reader.read(&spare_)) {
        const QString why = reader.errorString();
        spare_ = QImage();
        return Error{path.string(), why.toStdString()};
    }
    if (spare_.format() != QImage::Format_RGB32)
        spare_ = spare_.convertToFormat(QImage::Format_RGB32);
    std::swap(clean_, spare_);
    return {};
}

} // namespace vandor
