#include "mainwindow/landmark_symbols.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace vandor {

namespace {

constexpr int N = MaskedImage::kSize;

// The colours of one side. The art below names them by letter.
struct Palette {
    QRgb primary;   // 'a': German black, Allied blue
    QRgb secondary; // 'b': German red-brown, Allied red
    QRgb unit;      // unit symbols: German red-brown, Allied blue
    QRgb village;   // village disc: German red, Allied orange
};

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kGrey = 0xFF9A9A9A;
constexpr QRgb kDark = 0xFF3C3C3C;
constexpr QRgb kRoundelBlue = 0xFF1E3CC8;
constexpr QRgb kRoundelRed = 0xFFD21E1E;

constexpr Palette kGerman{0xFF000000, 0xFF8C3C28, 0xFF8C3C28, 0xFFD22828};
constexpr Palette kAllied{kRoundelBlue, kRoundelRed, kRoundelBlue, 0xFFF08C1E};

using Art = std::array<std::string_view, N>;

// a primary, b secondary, w white, g grey, d dark grey, . transparent
constexpr Art kSupply = {"................", "................", "................", "................",
                         "................", "..aaaaaaaaaaaa..", ".aaaaaaaaaaaaaa.", "aaaaaaaaaaaaaaaa",
                         "bbbbbbbbbbbbbbbb", "bwwbwwbwwbwwbwwb", "bwwbwwbwwbwwbwwb", "bbbbbbbbbbbbbbbb",
                         "bbbbbbbddbbbbbbb", "bbbbbbbddbbbbbbb", "................", "................"};

constexpr Art kLocomotive = {"................", "................", "................", "..aa............",
                             "..aa.....aaaaa..", ".aaaa....awwwa..", "aaaaaaaaaawwwa..", "aaaaaaaaaaaaaa..",
                             "abbbbbbbbbbbaa..", "aaaaaaaaaaaaaaa.", "aaaaaaaaaaaaaaaa", ".ddd.ddd..ddd...",
                             ".dgd.dgd..dgd...", ".ddd.ddd..ddd...", "dddddddddddddddd", "................"};

constexpr Art kBridge = {"................", "................", "................", "................",
                         "b..b..b..b..b..b", "bbbbbbbbbbbbbbbb", "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa",
                         "aaa...aaaa...aaa", "aa.....aa.....aa", "a......aa......a", "a......aa......a",
                         "a......aa......a", "a......aa......a", "................", "................"};

constexpr Art kFactory = {"................", "................", ".aa..aa.........", ".aa..aa.........",
                          ".aa..aa.........", ".aa..aa.........", ".aa..aa..a..a..a", ".aa..aa.aa.aa.aa",
                          "aaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbb", "bwbwbwbwbwbwbwbb", "bbbbbbbbbbbbbbbb",
                          "bwbwbwbwbbddbwbb", "bbbbbbbbbbddbbbb", "................", "................"};

MaskedImage fromArt(const Art &art, const Palette &p)
{
    MaskedImage img;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            switch (art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) {
            case 'a':
                img.set(x, y, p.primary);
                break;
            case 'b':
                img.set(x, y, p.secondary);
                break;
            case 'w':
                img.set(x, y, kWhite);
                break;
            case 'g':
                img.set(x, y, kGrey);
                break;
            case 'd':
                img.set(x, y, kDark);
                break;
            default:
                break;
            }
        }
    return img;
}

// Paints every pixel whose centre lies within `size` pixels from (left, top) for which `colour`
// gives a colour; u and v run from -1 to 1 across that square.
void paintShape(MaskedImage &img, int left, int top, int size,
                const std::function<QRgb(double, double)> &colour)
{
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5) / size * 2.0 - 1.0;
            const double v = (y + 0.5) / size * 2.0 - 1.0;
            if (const QRgb c = colour(u, v))
                img.set(left + x, top + y, c);
        }
}

// The German cross with splayed arms, black on a white border.
QRgb germanCross(double u, double v)
{
    const double du = std::abs(u), dv = std::abs(v);
    // Each arm is narrow at the centre and widens towards its end.
    auto inside = [](double a, double b, double grow) {
        return (a <= 0.1 + b * 0.42 + grow) || (b <= 0.1 + a * 0.42 + grow);
    };
    if (du > 1 || dv > 1)
        return 0;
    if (inside(du, dv, 0.0) && du < 0.84 && dv < 0.84)
        return kGerman.primary;
    if (inside(du, dv, 0.2))
        return kWhite;
    return 0;
}

// The blue-white-red roundel.
QRgb roundel(double u, double v)
{
    const double d = std::sqrt(u * u + v * v);
    if (d > 1.0)
        return 0;
    if (d > 0.66)
        return kRoundelBlue;
    if (d > 0.33)
        return kWhite;
    return kRoundelRed;
}

MaskedImage marking(bool german, bool large)
{
    MaskedImage img;
    paintShape(img, 0, 0, large ? N : N / 2, german ? germanCross : roundel);
    return img;
}

MaskedImage disc(QRgb fill)
{
    MaskedImage img;
    paintShape(img, 1, 1, 14, [fill](double u, double v) -> QRgb {
        const double d = std::sqrt(u * u + v * v);
        if (d > 1.0)
            return 0;
        return d > 0.74 ? kDark : fill;
    });
    return img;
}

// A rectangle with a one-pixel frame crossed by an X from corner to corner; `cross` is the half
// width of the X's strokes in pixels.
MaskedImage unitSymbol(QRgb colour, int left, int top, int right, int bottom, double cross)
{
    MaskedImage img;
    const int w = right - left;
    const int h = bottom - top;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const bool frame = x == left || x == right || y == top || y == bottom;
            // distance of the pixel from each diagonal, in pixels along x
            const double along = static_cast<double>(y - top) * w / h;
            const bool diagonal =
                std::abs((x - left) - along) < cross || std::abs((right - x) - along) < cross;
            if (frame || diagonal)
                img.set(x, y, colour);
        }
    return img;
}

void putMark(MaskedImage &img, QRgb mark)
{
    img.set(0, 0, mark);
    img.set(1, 0, mark);
    img.set(0, 1, mark);
}

MaskedImage dimCopy(const MaskedImage &bright)
{
    MaskedImage img = bright;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            if (img.opaque(x, y))
                img.set(x, y, dimmed(img.pixel(x, y)));
    putMark(img, LandmarkSymbols::kMark);
    return img;
}

std::array<MaskedImage, LandmarkSymbols::kImageCount> sidePictures(bool german)
{
    const Palette &p = german ? kGerman : kAllied;
    const MaskedImage unit = unitSymbol(p.unit, 0, 3, 15, 12, 0.75);
    return {marking(german, true),
            marking(german, false),
            fromArt(kSupply, p),
            fromArt(kLocomotive, p),
            fromArt(kBridge, p),
            fromArt(kFactory, p),
            unit,
            disc(kGrey),
            disc(p.village),
            german ? unit : unitSymbol(p.unit, 2, 4, 12, 11, 1.25)};
}

// Index 6 and 9 are unit symbols, 7 the town, 8 the village; the markings and the buildings
// are mostly drawn in the primary colour.
std::array<QRgb, LandmarkSymbols::kImageCount> mainColours(const Palette &p)
{
    return {p.primary, p.primary, p.primary, p.primary, p.primary,
            p.primary, p.unit,    kGrey,     p.village, p.unit};
}

} // namespace

QRgb dimmed(QRgb colour)
{
    const int r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
    const int grey = (r * 77 + g * 150 + b * 29) >> 8;
    auto wash = [grey](int c) { return ((c + 2 * grey) / 3 + 192) / 2; };
    return qRgb(wash(r), wash(g), wash(b));
}

QRgb LandmarkSymbols::mainColour(bool bright, bool german, int index) const
{
    const QRgb colour = (german ? germanMain : alliedMain).at(static_cast<std::size_t>(index));
    return bright ? colour : dimmed(colour);
}

LandmarkSymbols makeLandmarkSymbols()
{
    LandmarkSymbols s;
    s.germanMain = mainColours(kGerman);
    s.alliedMain = mainColours(kAllied);
    for (const bool german : {true, false}) {
        for (MaskedImage img : sidePictures(german)) {
            putMark(img, german ? LandmarkSymbols::kGermanMark : LandmarkSymbols::kMark);
            (german ? s.glist : s.allist).add(img);
            (german ? s.dimGlist : s.dimAllist).add(dimCopy(img));
        }
    }
    return s;
}

} // namespace vandor
