#include "mainwindow/map_drawing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "geometry/conversions.h"
#include "platform/map_bitmap.h"

namespace vandor {

namespace {

constexpr QRgb kStrikeRed = 0xFFFF0000;
constexpr int kBandRows = 8; // 8 rows of a 4000-pixel map: 128 KB, kept in the cache
constexpr int kSymbolSize = MaskedImage::kSize;
// The repaint of the changed bands costs about what the whole redraw costs per band it restores
// (2 000 landmarks on a 4000 x 3000 map: 0.25 ms for 15 % of the rows, 2.0 ms for 71 %, 2.6 ms
// for 90 %, against 3.0 ms for the whole). Above seven changed bands in eight it would save less
// than the measurement's own spread, and the whole redraw's one pass over the bitmap runs instead.
constexpr int kWholeRedrawAbove = 7; // eighths of the bands

void putPixel(const PixelRows &bitmap, int x, int y, int top, int bottom)
{
    if (x >= 0 && y >= top && x < bitmap.width && y < bottom)
        bitmap.line(y)[x] = kStrikeRed;
}

// The cross, only on rows top..bottom-1 (within the bitmap).
void strikeRows(const PixelRows &bitmap, int x, int y, int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, bitmap.height);
    for (int i = 0; i < 20; ++i) {
        putPixel(bitmap, x - 10 + i, y - 10, top, bottom);     // top edge
        putPixel(bitmap, x - 10 + i, y + 9, top, bottom);      // bottom edge
        putPixel(bitmap, x - 10, y - 10 + i, top, bottom);     // left edge
        putPixel(bitmap, x + 9, y - 10 + i, top, bottom);      // right edge
        putPixel(bitmap, x - 10 + i, y + 10 - i, top, bottom); // rising diagonal, end pixel left out
        putPixel(bitmap, x - 10 + i, y - 10 + i, top, bottom); // falling diagonal, end pixel left out
    }
}

// The rows an op may touch: a symbol its 16, the cross rows y-10..y+10.
std::pair<int, int> opRows(const MaskedImage *image, int y)
{
    return image ? std::pair{y, y + kSymbolSize} : std::pair{y - 10, y + 11};
}

} // namespace

void drawStrikeMark(QImage &bitmap, int x, int y)
{
    const PixelRows rows = PixelRows::of(bitmap);
    strikeRows(rows, x, y, 0, rows.height);
}

const LandmarkPainter::Position &LandmarkPainter::position(std::size_t i, const lmRec &r,
                                                           const MapCalibration &cal, const Key &key)
{
    Position &p = positions_[i];
    const std::uint32_t nb = std::bit_cast<std::uint32_t>(r.ncord);
    const std::uint32_t eb = std::bit_cast<std::uint32_t>(r.ecord);
    if (p.valid && p.ncordBits == nb && p.ecordBits == eb)
        return p;
    p.ncordBits = nb;
    p.ecordBits = eb;
    p.valid = true;
    // A position beyond the 32-bit integers has no pixel: its symbol is left out rather than
    // drawn where the wrapped integer happens to fall.
    const auto at = [&](long double lon, long double lat, bool &fits, int &x, int &y) {
        const std::optional<PixelPosition> pos =
            checkedBitmapPosition(lon, lat, cal, key.viewW, key.viewH, key.bitmapW, key.bitmapH);
        fits = pos.has_value();
        x = pos ? pos->x : 0;
        y = pos ? pos->y : 0;
    };
    at(r.ecord, r.ncord, p.fits, p.x, p.y);
    p.absFits = false;
    if (r.ncord < 0 && r.ecord < 0)
        at(std::fabs(r.ecord), std::fabs(r.ncord), p.absFits, p.ax, p.ay);
    return p;
}

void LandmarkPainter::fitBitmap(QImage &bitmap, const QImage &clean)
{
    if (clean.isNull()) {
        bitmap = QImage();
    } else if (bitmap.size() != clean.size() || bitmap.format() != clean.format() ||
               bitmap.bytesPerLine() != clean.bytesPerLine() || !bitmap.isDetached()) {
        bitmap = QImage(); // its memory goes before the new bitmap's is taken
        bitmap = clean.format() == QImage::Format_RGB32 ? newMapBitmap(clean.width(), clean.height())
                                                        : QImage(clean.size(), clean.format());
        if (bitmap.bytesPerLine() != clean.bytesPerLine())
            bitmap = QImage(clean.size(), clean.format());
    }
}

DrawnPosition LandmarkPainter::collectOps(const QImage &bitmap, const lmT &set, const DrawSettings &settings,
                                          int k)
{
    DrawnPosition selected;
    ops_.clear();
    if (k == -1)
        markers_.clear();
    std::optional<MapMarker> selectedMarker;
    const bool paintable = !bitmap.isNull() && bitmap.depth() == 32;
    if (settings.map && set.recs.size() >= 2) {
        const MapCalibration &cal = *settings.map;
        const Key key{cal.topLat,         cal.leftLon,         cal.baseLat,    cal.latSpan,    cal.lonSpan,
                      settings.viewWidth, settings.viewHeight, bitmap.width(), bitmap.height()};
        if (!(key == key_) || positions_.size() != set.recs.size()) {
            if (!(key == key_))
                positions_.clear();
            positions_.resize(set.recs.size());
            key_ = key;
        }
        const int last = static_cast<int>(set.recs.size()) - 1;
        int first = 1;
        int end = last;
        if (k != -1)
            first = end = (k >= 1 && k <= last) ? k : last + 1;
        const int h = bitmap.height();
        const int w = bitmap.width();
        // Adds the op of record i when any of it falls on the bitmap; true when it did.
        auto add = [&](const MaskedImage *image, int x, int y, int i) {
            if (!paintable)
                return false;
            const auto [top, bottom] = opRows(image, y);
            const int left = image ? x : x - 10;
            const int right = image ? x + kSymbolSize : x + 10;
            if (bottom > 0 && top < h && right > 0 && left < w) {
                ops_.push_back({image, x, y, i});
                return true;
            }
            return false;
        };
        for (int i = first; i <= end; ++i) {
            const lmRec &r = set.recs[static_cast<std::size_t>(i)];
            const Position &p = position(static_cast<std::size_t>(i), r, cal, key);
            const bool bright = i == settings.selLM || settings.highlightAll;
            const bool german = r.side == 0;
            const int typeIndex = std::min<int>(r.lotype, 10);
            if (p.fits) {
                const int index = settings.landmarkKind ? typeIndex : 6;
                if (const MaskedImage *img = symbols_.list(bright, german).image(index);
                    img && add(img, p.x, p.y, i)) {
                    const MapMarker marker{p.x, p.y, symbols_.mainColour(bright, german, index),
                                           bright ? MarkerStyle::Bright : MarkerStyle::Plain};
                    if (i == settings.selLM && k == -1)
                        selectedMarker = marker;
                    else
                        markers_.push_back(marker);
                }
                if (i == settings.selLM)
                    selected = {true, p.x, p.y};
            }
            if (r.ncord < 0 && r.ecord < 0 && p.absFits) {
                const MaskedImage *img = symbols_.list(false, german).image(typeIndex);
                const bool symbolShown = img && add(img, p.ax, p.ay, i);
                if (add(nullptr, p.ax, p.ay, i) || symbolShown)
                    markers_.push_back({p.ax, p.ay, img ? symbols_.mainColour(false, german, typeIndex) : 0,
                                        img ? MarkerStyle::Struck : MarkerStyle::CrossOnly});
            }
        }
    }
    if (selectedMarker)
        markers_.push_back(*selectedMarker);
    return selected;
}

DrawnPosition LandmarkPainter::draw(QImage &bitmap, const QImage *clean, const lmT &set,
                                    const DrawSettings &settings, int k)
{
    if (clean)
        fitBitmap(bitmap, *clean);
    // One record painted over the last painting leaves a painting in record order only when no
    // later record was painted (adding a record paints the new last one).
    const bool extends = !clean && k != -1 && paintedValid_ && bitmap.cacheKey() == paintedBitmapKey_ &&
                         (painted_.empty() || painted_.back().record < k);
    const DrawnPosition selected = collectOps(bitmap, set, settings, k);
    const bool paintable = !bitmap.isNull() && bitmap.depth() == 32;
    restoredRows_ = 0;
    if (clean && !clean->isNull()) {
        paintBands(bitmap, clean);
        restoredRows_ = bitmap.height();
    } else if (paintable && !ops_.empty()) {
        paintBands(bitmap, nullptr);
    }

    if (clean && !clean->isNull() && paintable) {
        painted_.swap(ops_);
        paintedValid_ = true;
        paintedCleanKey_ = clean->cacheKey();
    } else if (extends) {
        painted_.insert(painted_.end(), ops_.begin(), ops_.end());
    } else {
        paintedValid_ = false;
    }
    paintedBitmapKey_ = bitmap.cacheKey();
    return selected;
}

DrawnPosition LandmarkPainter::repaintChanged(QImage &bitmap, const QImage &clean, const lmT &set,
                                              const DrawSettings &settings)
{
    const bool trusted = paintedValid_ && !clean.isNull() && clean.cacheKey() == paintedCleanKey_ &&
                         bitmap.cacheKey() == paintedBitmapKey_ && bitmap.size() == clean.size() &&
                         bitmap.format() == clean.format() && bitmap.bytesPerLine() == clean.bytesPerLine() &&
                         bitmap.depth() == 32 && bitmap.isDetached();
    if (!trusted)
        return draw(bitmap, &clean, set, settings, -1);

    const DrawnPosition selected = collectOps(bitmap, set, settings, -1);
    const int h = bitmap.height();
    const int bands = (h + kBandRows - 1) / kBandRows;
    const int changed = markChangedBands(h);
    restoredRows_ = 0;
    if (changed * 8 > bands * kWholeRedrawAbove) {
        paintBands(bitmap, &clean);
        restoredRows_ = h;
    } else if (changed > 0) {
        paintBands(bitmap, &clean, &bandDirty_);
        for (int b = 0; b < bands; ++b)
            if (bandDirty_[static_cast<std::size_t>(b)])
                restoredRows_ += std::min(h, (b + 1) * kBandRows) - b * kBandRows;
    }
    painted_.swap(ops_);
    paintedBitmapKey_ = bitmap.cacheKey();
    return selected;
}

int LandmarkPainter::markChangedBands(int height)
{
    const int bands = (height + kBandRows - 1) / kBandRows;
    bandDirty_.assign(static_cast<std::size_t>(bands), 0);
    const auto mark = [&](const Op &op) {
        const auto [top, bottom] = opRows(op.image, op.y);
        for (int b = std::max(0, top) / kBandRows; b <= (std::min(height, bottom) - 1) / kBandRows; ++b)
            bandDirty_[static_cast<std::size_t>(b)] = 1;
    };
    // Both lists are in record order: compare them record by record. A record whose ops differ
    // in any way (moved, another symbol, a cross added or gone, or the record added or removed)
    // needs the rows it was painted on and the rows it is now painted on.
    constexpr int kNone = std::numeric_limits<int>::max();
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < painted_.size() || b < ops_.size()) {
        const int record = std::min(a < painted_.size() ? painted_[a].record : kNone,
                                    b < ops_.size() ? ops_[b].record : kNone);
        std::size_t aEnd = a;
        while (aEnd < painted_.size() && painted_[aEnd].record == record)
            ++aEnd;
        std::size_t bEnd = b;
        while (bEnd < ops_.size() && ops_[bEnd].record == record)
            ++bEnd;
        const auto was = painted_.begin() + static_cast<std::ptrdiff_t>(a);
        const auto now = ops_.begin() + static_cast<std::ptrdiff_t>(b);
        if (!std::equal(was, painted_.begin() + static_cast<std::ptrdiff_t>(aEnd), now,
                        ops_.begin() + static_cast<std::ptrdiff_t>(bEnd))) {
            std::for_each(was, painted_.begin() + static_cast<std::ptrdiff_t>(aEnd), mark);
            std::for_each(now, ops_.begin() + static_cast<std::ptrdiff_t>(bEnd), mark);
        }
        a = aEnd;
        b = bEnd;
    }
    return static_cast<int>(std::count(bandDirty_.begin(), bandDirty_.end(), std::uint8_t{1}));
}

void LandmarkPainter::paintBands(QImage &bitmap, const QImage *clean, const std::vector<std::uint8_t> *dirty)
{
    const int h = bitmap.height();
    const int bands = (h + kBandRows - 1) / kBandRows;
    const auto wanted = [dirty](int b) { return !dirty || (*dirty)[static_cast<std::size_t>(b)] != 0; };
    // Counting sort of the ops into the bands they touch, keeping their order within each band.
    bandFirst_.assign(static_cast<std::size_t>(bands) + 1, 0);
    for (const Op &op : ops_) {
        const auto [top, bottom] = opRows(op.image, op.y);
        for (int b = std::max(0, top) / kBandRows; b <= (std::min(h, bottom) - 1) / kBandRows; ++b)
            if (wanted(b))
                ++bandFirst_[static_cast<std::size_t>(b) + 1];
    }
    for (int b = 0; b < bands; ++b)
        bandFirst_[static_cast<std::size_t>(b) + 1] += bandFirst_[static_cast<std::size_t>(b)];
    bandOps_.resize(static_cast<std::size_t>(bandFirst_.back()));
    bandFill_.assign(bandFirst_.begin(), bandFirst_.end() - 1);
    for (const Op &op : ops_) {
        const auto [top, bottom] = opRows(op.image, op.y);
        for (int b = std::max(0, top) / kBandRows; b <= (std::min(h, bottom) - 1) / kBandRows; ++b)
            if (wanted(b))
                bandOps_[static_cast<std::size_t>(bandFill_[static_cast<std::size_t>(b)]++)] = op;
    }

    const PixelRows rows = PixelRows::of(bitmap);
    const qsizetype stride = rows.stride;
    uchar *bits = rows.bits;
    for (int b = 0; b < bands; ++b) {
        if (!wanted(b))
            continue;
        const int top = b * kBandRows;
        const int bottom = std::min(h, top + kBandRows);
        if (clean)
            std::memcpy(bits + top * stride, clean->constBits() + top * stride,
                        static_cast<std::size_t>((bottom - top) * stride));
        for (int j = bandFirst_[static_cast<std::size_t>(b)]; j < bandFirst_[static_cast<std::size_t>(b) + 1];
             ++j) {
            const Op &op = bandOps_[static_cast<std::size_t>(j)];
            if (op.image)
                drawMaskedRows(rows, *op.image, op.x, op.y, top, bottom);
            else
                strikeRows(rows, op.x, op.y, top, bottom);
        }
    }
}

DrawnPosition drawLandmarks(QImage &bitmap, const lmT &set, const DrawSettings &settings,
                            const LandmarkSymbols &symbols, int k)
{
    LandmarkPainter painter(symbols);
    return painter.draw(bitmap, nullptr, set, settings, k);
}

} // namespace vandor
