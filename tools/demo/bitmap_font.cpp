/*
 * Draws text into an RgbImage from glyphs written as strings of '#' and '.'. Each byte goes
 * through decompose, which splits an accented letter into a base code and an accent, and then
 * through glyphFor, which looks the base up in a table parsed once on first use. Measuring and
 * drawing take these same two steps, so their advances agree, also for bytes without a glyph.
 * stamp does the painting, for the body first and then for the accent, and drawLabel builds its
 * halo from repeated drawText calls.
 */
#include "demo/bitmap_font.h"

#include <array>
#include <string>
#include <vector>

namespace vandor::demo {

namespace {

// One glyph: rows of '#' (ink) and '.' (paper) separated by '|', body rows 0..6 and, for
// letters that reach below the line, descender rows 7..8.
struct GlyphDef {
    unsigned char code;
    const char *rows;
};

// Code 1 is our dotless i, the base of the accented i.
constexpr unsigned char kDotlessI = 1;

// Seven rows fill the body; the nine-row entries, such as 'g' and the comma, reach into the two
// descender rows. Keep the rows of one glyph equally long, since the widest row sets the advance.
// Accented letters need no entry here when decompose lists them. The space has a width but no ink,
// so it counts as a drawable glyph.
constexpr GlyphDef kGlyphs[] = {
    {' ', "...|...|...|...|...|...|..."},
    {'A', ".###.|#...#|#...#|#####|#...#|#...#|#...#"},
    {'B', "####.|#...#|#...#|####.|#...#|#...#|####."},
    {'C', ".###.|#...#|#....|#....|#....|#...#|.###."},
    {'D', "####.|#...#|#...#|#...#|#...#|#...#|####."},
    {'E', "#####|#....|#....|####.|#....|#....|#####"},
    {'F', "#####|#....|#....|####.|#....|#....|#...."},
    {'G', ".###.|#...#|#....|#.###|#...#|#...#|.###."},
    {'H', "#...#|#...#|#...#|#####|#...#|#...#|#...#"},
    {'I', "###|.#.|.#.|.#.|.#.|.#.|###"},
    {'J', "..###|...#.|...#.|...#.|...#.|#..#.|.##.."},
    {'K', "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#"},
    {'L', "#....|#....|#....|#....|#....|#....|#####"},
    {'M', "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#"},
    {'N', "#...#|#...#|##..#|#.#.#|#..##|#...#|#...#"},
    {'O', ".###.|#...#|#...#|#...#|#...#|#...#|.###."},
    {'P', "####.|#...#|#...#|####.|#....|#....|#...."},
    {'Q', ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#"},
    {'R', "####.|#...#|#...#|####.|#.#..|#..#.|#...#"},
    {'S', ".####|#....|#....|.###.|....#|....#|####."},
    {'T', "#####|..#..|..#..|..#..|..#..|..#..|..#.."},
    {'U', "#...#|#...#|#...#|#...#|#...#|#...#|.###."},
    {'V', "#...#|#...#|#...#|#...#|#...#|.#.#.|..#.."},
    {'W', "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#."},
    {'X', "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#"},
    {'Y', "#...#|#...#|.#.#.|..#..|..#..|..#..|..#.."},
    {'Z', "#####|....#|...#.|..#..|.#...|#....|#####"},
    {'a', ".....|.....|.###.|....#|.####|#...#|.####"},
    {'b', "#....|#....|#.##.|##..#|#...#|#...#|####."},
    {'c', ".....|.....|.###.|#....|#....|#...#|.###."},
    {'d', "....#|....#|.##.#|#..##|#...#|#...#|.####"},
    {'e', ".....|.....|.###.|#...#|#####|#....|.###."},
    {'f', "..##|.#..|.#..|###.|.#..|.#..|.#.."},
    {'g', ".....|.....|.####|#...#|#...#|#...#|.####|....#|.###."},
    {'h', "#....|#....|#.##.|##..#|#...#|#...#|#...#"},
    {'i', ".#.|...|##.|.#.|.#.|.#.|###"},
    {'j', "...#|....|..##|...#|...#|...#|...#|#..#|.##."},
    {'k', "#...|#...|#..#|#.#.|##..|#.#.|#..#"},
    {'l', "##.|.#.|.#.|.#.|.#.|.#.|###"},
    {'m', ".....|.....|##.#.|#.#.#|#.#.#|#.#.#|#.#.#"},
    {'n', ".....|.....|#.##.|##..#|#...#|#...#|#...#"},
    {'o', ".....|.....|.###.|#...#|#...#|#...#|.###."},
    {'p', ".....|.....|####.|#...#|#...#|#...#|####.|#....|#...."},
    {'q', ".....|.....|.####|#...#|#...#|#...#|.####|....#|....#"},
    {'r', ".....|.....|#.##.|##..#|#....|#....|#...."},
    {'s', ".....|.....|.####|#....|.###.|....#|####."},
    {'t', ".#..|.#..|###.|.#..|.#..|.#.#|..#."},
    {'u', ".....|.....|#...#|#...#|#...#|#..##|.##.#"},
    {'v', ".....|.....|#...#|#...#|#...#|.#.#.|..#.."},
    {'w', ".....|.....|#...#|#...#|#.#.#|#.#.#|.#.#."},
    {'x', ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#"},
    {'y', ".....|.....|#...#|#...#|#...#|#...#|.####|....#|.###."},
    {'z', ".....|.....|#####|...#.|..#..|.#...|#####"},
    {'0', ".###.|#...#|#..##|#.#.#|##..#|#...#|.###."},
    {'1', ".#.|##.|.#.|.#.|.#.|.#.|###"},
    {'2', ".###.|#...#|....#|...#.|..#..|.#...|#####"},
    {'3', "####.|....#|....#|.###.|....#|....#|####."},
    {'4', "...#.|..##.|.#.#.|#..#.|#####|...#.|...#."},
    {'5', "#####|#....|####.|....#|....#|#...#|.###."},
    {'6', "..##.|.#...|#....|####.|#...#|#...#|.###."},
    {'7', "#####|....#|...#.|..#..|.#...|.#...|.#..."},
    {'8', ".###.|#...#|#...#|.###.|#...#|#...#|.###."},
    {'9', ".###.|#...#|#...#|.####|....#|...#.|.##.."},
    {'-', "....|....|....|####|....|....|...."},
    {'.', "..|..|..|..|..|##|##"},
    {',', "..|..|..|..|..|##|##|.#|#."},
    {'\'', ".#|.#|#.|..|..|..|.."},
    {0x92, ".#|.#|#.|..|..|..|.."}, // right single quotation mark
    {':', "..|##|##|..|##|##|.."},
    {'(', "..#|.#.|#..|#..|#..|.#.|..#"},
    {')', "#..|.#.|..#|..#|..#|.#.|#.."},
    {'/', "....#|...#.|...#.|..#..|.#...|.#...|#...."},
    {'&', ".##..|#..#.|#.#..|.#...|#.#.#|#..#.|.##.#"},
    {0xB0, ".#.|#.#|.#.|...|...|...|..."},                             // degree sign
    {0x9C, ".......|.......|.##.##.|#..#..#|#..####|#..#...|.##.###"}, // oe
    {0x8C, ".######|#..#...|#..#...|#..####|#..#...|#..#...|.######"}, // OE
    {0xDF, ".##.|#..#|#.#.|#..#|#..#|#..#|#.#."},                      // sharp s
    {kDotlessI, "...|...|##.|.#.|.#.|.#.|###"},
};

enum class Accent { None, Acute, Grave, Circumflex, Diaeresis, Cedilla, Tilde };

// Each accent is five columns wide and two rows high, matching the two rows drawText reserves for
// it. The blank first row of the diaeresis puts its dots directly above the letter.
const char *accentRows(Accent a)
{
    switch (a) {
    case Accent::Acute:
        return "...#.|..#..";
    case Accent::Grave:
        return ".#...|..#..";
    case Accent::Circumflex:
        return "..#..|.#.#.";
    case Accent::Diaeresis:
        return ".....|.#.#.";
    case Accent::Cedilla:
        return "..#..|.#...";
    case Accent::Tilde:
        return ".#.#.|#.#..";
    case Accent::None:
        break;
    }
    return "";
}

struct Decomposed {
    unsigned char base;
    Accent accent;
};

// The accented letters of Windows-1252 that our place names use, as base letter and accent.
Decomposed decompose(unsigned char c)
{
    struct Row {
        unsigned char code;
        unsigned char base;
        Accent accent;
    };
    // The base must itself have an entry in kGlyphs. The small i letters use kDotlessI, because
    // the dot of the plain 'i' would collide with the accent.
    static constexpr Row kRows[] = {
        {0xC0, 'A', Accent::Grave},           {0xC2, 'A', Accent::Circumflex},
        {0xC4, 'A', Accent::Diaeresis},       {0xC7, 'C', Accent::Cedilla},
        {0xC8, 'E', Accent::Grave},           {0xC9, 'E', Accent::Acute},
        {0xCA, 'E', Accent::Circumflex},      {0xCB, 'E', Accent::Diaeresis},
        {0xCE, 'I', Accent::Circumflex},      {0xCF, 'I', Accent::Diaeresis},
        {0xD4, 'O', Accent::Circumflex},      {0xD6, 'O', Accent::Diaeresis},
        {0xD9, 'U', Accent::Grave},           {0xDB, 'U', Accent::Circumflex},
        {0xDC, 'U', Accent::Diaeresis},       {0xE0, 'a', Accent::Grave},
        {0xE2, 'a', Accent::Circumflex},      {0xE4, 'a', Accent::Diaeresis},
        {0xE7, 'c', Accent::Cedilla},         {0xE8, 'e', Accent::Grave},
        {0xE9, 'e', Accent::Acute},           {0xEA, 'e', Accent::Circumflex},
        {0xEB, 'e', Accent::Diaeresis},       {0xEE, kDotlessI, Accent::Circumflex},
        {0xEF, kDotlessI, Accent::Diaeresis}, {0xF1, 'n', Accent::Tilde},
        {0xF4, 'o', Accent::Circumflex},      {0xF6, 'o', Accent::Diaeresis},
        {0xF9, 'u', Accent::Grave},           {0xFB, 'u', Accent::Circumflex},
        {0xFC, 'u', Accent::Diaeresis},
    };
    for (const Row &r : kRows)
        if (r.code == c)
            return {r.base, r.accent};
    // An unlisted byte stands for itself. 0xDF has its own glyph and is found that way, while 0xC1
    // has neither a row here nor a glyph, so canDraw rejects it and drawText shows the box.
    return {c, Accent::None};
}

// A parsed pattern: rows of booleans, all of the same width.
struct Pattern {
    int width = 0;
    std::vector<std::string> rows;
};

// Splits the text at each '|' and takes the longest row as the width: ".#|#." gives two rows and
// width 2. The terminating zero closes the last row, so an empty text still gives one empty row,
// with width 0.
Pattern parse(const char *text)
{
    Pattern p;
    std::string row;
    for (const char *s = text;; ++s) {
        if (*s == '|' || *s == 0) {
            p.width = std::max<int>(p.width, static_cast<int>(row.size()));
            p.rows.push_back(row);
            row.clear();
            if (*s == 0)
                break;
        } else {
            row.push_back(*s);
        }
    }
    return p;
}

const std::array<Pattern, 256> &glyphTable()
{
    // Built on the first call and kept until the program ends, so the pointers glyphFor hands out
    // stay valid. Codes missing from kGlyphs keep the default width 0, which glyphFor reads as "no
    // glyph". A code listed twice would take its later entry.
    static const std::array<Pattern, 256> table = [] {
        std::array<Pattern, 256> t;
        for (const GlyphDef &g : kGlyphs)
            t[g.code] = parse(g.rows);
        return t;
    }();
    return table;
}

const Pattern *glyphFor(unsigned char base)
{
    const Pattern &p = glyphTable()[base];
    return p.width > 0 ? &p : nullptr;
}

// Paints each '#' as a square of scale by scale pixels and leaves the '.' cells untouched, so
// body, accent and halo can overlap without erasing each other's surroundings. rowOffset counts
// cell rows, not pixels: with y = 10, rowOffset = 2 and scale = 3 the first pattern row starts at
// pixel row 16.
void stamp(RgbImage &image, int x, int y, const Pattern &p, int rowOffset, int scale, Rgb colour)
{
    for (std::size_t r = 0; r < p.rows.size(); ++r)
        for (std::size_t c = 0; c < p.rows[r].size(); ++c)
            if (p.rows[r][c] == '#')
                image.fillRect(x + static_cast<int>(c) * scale, y + (static_cast<int>(r) + rowOffset) * scale,
                               x + (static_cast<int>(c) + 1) * scale,
                               y + (static_cast<int>(r) + rowOffset + 1) * scale, colour);
}

int glyphAdvance(unsigned char c)
{
    const Decomposed d = decompose(c);
    const Pattern *p = glyphFor(d.base);
    // The 4 is the width of the box drawText substitutes for a missing glyph, and the 1 is the
    // spacing column. Change it together with kBox, or textWidth no longer matches what is drawn.
    return (p ? p->width : 4) + 1;
}

} // namespace

bool BitmapFont::canDraw(std::string_view text)
{
    // The cast to unsigned char matters where char is signed: bytes from 0x80 up would otherwise
    // be negative and match neither the accent rows nor the table index.
    for (const char ch : text)
        if (!glyphFor(decompose(static_cast<unsigned char>(ch)).base))
            return false;
    return true;
}

int BitmapFont::textWidth(std::string_view text, int scale)
{
    int w = 0;
    for (const char ch : text)
        w += glyphAdvance(static_cast<unsigned char>(ch));
    // The spacing column after the last glyph is not counted. "AB" at scale 2 advances 6 + 6
    // columns, so its width is (12 - 1) * 2 = 22 pixels.
    return text.empty() ? 0 : (w - 1) * scale;
}

void BitmapFont::drawText(RgbImage &image, int x, int y, std::string_view text, int scale, Rgb colour)
{
    static const Pattern kBox = parse("####|#..#|#..#|#..#|#..#|#..#|####");
    for (const char ch : text) {
        const Decomposed d = decompose(static_cast<unsigned char>(ch));
        const Pattern *p = glyphFor(d.base);
        const Pattern &body = p ? *p : kBox;
        // Body rows start at cell row 2; accents sit in the two rows above a capital, or in the
        // two rows above the x-height of a small letter; the cedilla hangs below.
        stamp(image, x, y, body, 2, scale, colour);
        if (d.accent != Accent::None) {
            const Pattern accent = parse(accentRows(d.accent));
            // Centres the accent in whole columns, dividing before scaling so that it stays on the
            // glyph's pixel grid. Over the three-column dotless i this is (3 - 5) / 2 = -1, so the
            // accent pattern starts one column left of the letter.
            const int dx = (body.width - accent.width) / 2 * scale;
            const bool capital = d.base >= 'A' && d.base <= 'Z';
            // The body ends at cell row 8, so a cedilla takes rows 9 and 10. For small letters
            // rows 2 and 3 are the blank top of the body pattern; kDotlessI lies below 'A' and
            // therefore counts as small.
            const int row = d.accent == Accent::Cedilla ? 9 : (capital ? 0 : 2);
            stamp(image, x + dx, y, accent, row, scale, colour);
        }
        x += (body.width + 1) * scale;
    }
}

void BitmapFont::drawLabel(RgbImage &image, int x, int y, std::string_view text, int scale, Rgb colour,
                           Rgb halo)
{
    // The halo is the whole text drawn eight times, shifted by one scale step in each direction
    // including the diagonals. It has to come before the final drawText, which would otherwise be
    // painted over. The label therefore reaches one step beyond the textWidth and textHeight box
    // on every side.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                drawText(image, x + dx * scale, y + dy * scale, text, scale, halo);
    drawText(image, x, y, text, scale, colour);
}

} // namespace vandor::demo
