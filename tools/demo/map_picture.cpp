/*
 * Paints a MapPlan as a stack of layers in which later ones cover earlier ones. The ground is
 * terrain height turned into colour and shade on a coarse grid; woods, sea, rivers, graticule and
 * front follow, placed through the plan's MapFrame. Rivers and the legend record the boxes they
 * occupy, and place names are then fitted with those boxes in view. The dots come last, so that no
 * name hides them. The ragged wood edges are hashed from positions and therefore repeat from run
 * to run.
 */
#include "demo/map_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/codepage.h"
#include "demo/bitmap_font.h"
#include "demo/terrain.h"

namespace vandor::demo {

namespace {

constexpr Rgb kSea = {158, 196, 228};
constexpr Rgb kCoast = {70, 118, 178};
constexpr Rgb kRiver = {62, 112, 192};
constexpr Rgb kRiverLabel = {36, 78, 150};
constexpr Rgb kForest = {96, 146, 84};
constexpr Rgb kTree = {70, 118, 64};
constexpr Rgb kGraticule = {96, 112, 140};
constexpr Rgb kFront = {196, 28, 28};
constexpr Rgb kLabel = {0, 0, 0};
constexpr Rgb kHalo = {250, 247, 236};
constexpr Rgb kPaper = {250, 247, 236};
constexpr Rgb kFrame = {60, 60, 60};

// Land colour by height in metres: green lowland, pale upland, brown hills, grey heights.
Rgb landColour(double h)
{
    struct Stop {
        double h;
        Rgb c;
    };
    static constexpr Stop kStops[] = {
        {0, {170, 202, 142}},   {60, {190, 213, 152}},  {150, {220, 222, 172}},  {300, {230, 210, 164}},
        {600, {208, 180, 138}}, {900, {188, 162, 136}}, {1400, {232, 228, 222}},
    };
    // Sea level and anything below it take the first colour, so the search below can rely on h
    // lying above stop i - 1.
    if (h <= kStops[0].h)
        return kStops[0].c;
    for (std::size_t i = 1; i < std::size(kStops); ++i) {
        if (h <= kStops[i].h) {
            // Linear blend between two stops: h = 100 lies between 60 and 150, so t = 40 / 90 =
            // 0.44 and red becomes 190 + 30 * 0.44, rounded to 203.
            const double t = (h - kStops[i - 1].h) / (kStops[i].h - kStops[i - 1].h);
            const auto mix = [t](std::uint8_t a, std::uint8_t b) {
                return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
            };
            return {mix(kStops[i - 1].c.r, kStops[i].c.r), mix(kStops[i - 1].c.g, kStops[i].c.g),
                    mix(kStops[i - 1].c.b, kStops[i].c.b)};
        }
    }
    // Heights above the last stop keep its colour instead of being extrapolated.
    return kStops[std::size(kStops) - 1].c;
}

// Shaded relief, computed on a grid of nodes every kStep pixels and blended in between.
void drawRelief(RgbImage &image, const MapPlan &plan)
{
    constexpr int kStep = 4;
    // One node more than there are steps, because the blending reads node i + 1 and j + 1. The
    // last column x = 3999 gives i = 999 and needs node 1000, the last of 1001.
    const int nx = kPictureWidth / kStep + 1;
    const int ny = kPictureHeight / kStep + 1;
    std::vector<double> height(static_cast<std::size_t>(nx) * ny);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            height[static_cast<std::size_t>(j) * nx + i] =
                terrainHeightM(plan.frame.geoOf(i * kStep, j * kStep));

    // Light from the north-west, the heights exaggerated so that gentle country still shows.
    const double metresPerNode = kStep * 1000.0 / plan.frame.pixelsPerKm();
    // The Island map covers less ground with gentler slopes per node, so its relief is stretched
    // twice as much as on the other maps.
    const double exaggeration = plan.frame.mapIndex() == kIslandMap ? 14.0 : 7.0;
    const double lx = -0.5;
    const double ly = -0.5;
    // Makes the light vector unit length: 0.25 + 0.25 + 0.5 = 1. Both lx and ly are negative
    // because y grows southwards on the picture, which puts the light at the upper left.
    const double lz = std::sqrt(0.5);
    std::vector<std::uint32_t> node(static_cast<std::size_t>(nx) * ny); // 0x00RRGGBB
    // Neighbours outside the grid fall back to the border node, so the slope formulas need no
    // special case at the edges.
    const auto at = [&](int i, int j) {
        i = std::clamp(i, 0, nx - 1);
        j = std::clamp(j, 0, ny - 1);
        return height[static_cast<std::size_t>(j) * nx + i];
    };
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            // Central differences: the neighbours on both sides are two nodes apart, hence the
            // factor 2. The result is metres of rise per metre of ground, times the exaggeration.
            const double dzdx = (at(i + 1, j) - at(i - 1, j)) / (2 * metresPerNode) * exaggeration;
            const double dzdy = (at(i, j + 1) - at(i, j - 1)) / (2 * metresPerNode) * exaggeration;
            // The dot product of the light and the surface normal (-dzdx, -dzdy, 1), divided by
            // the normal's length. Flat ground gives 0.707.
            const double shade = (-dzdx * lx - dzdy * ly + lz) / std::sqrt(1 + dzdx * dzdx + dzdy * dzdy);
            // Flat ground comes to 0.62 + 0.55 * 0.707 = 1.01 and so nearly keeps its table
            // colour. The clamp stops steep slopes from going black or washing out.
            const double f = std::clamp(0.62 + 0.55 * shade, 0.55, 1.12);
            const Rgb c = landColour(at(i, j));
            const auto scale = [f](std::uint8_t v) {
                // The factor can reach 1.12, so a bright channel such as 232 would give 260 and
                // spill into the next channel of the packed value without this clamp.
                return static_cast<std::uint32_t>(std::clamp(std::lround(v * f), 0L, 255L));
            };
            node[static_cast<std::size_t>(j) * nx + i] = (scale(c.r) << 16) | (scale(c.g) << 8) | scale(c.b);
        }
    }

    for (int y = 0; y < kPictureHeight; ++y) {
        const int j = y / kStep;
        const int ty = y % kStep;
        for (int x = 0; x < kPictureWidth; ++x) {
            const int i = x / kStep;
            const int tx = x % kStep;
            // The four nodes around the pixel: a and b on the row above, c and d on the row below.
            const std::uint32_t a = node[static_cast<std::size_t>(j) * nx + i];
            const std::uint32_t b = node[static_cast<std::size_t>(j) * nx + i + 1];
            const std::uint32_t c = node[static_cast<std::size_t>(j + 1) * nx + i];
            const std::uint32_t d = node[static_cast<std::size_t>(j + 1) * nx + i + 1];
            const auto channel = [&](int shift) {
                const int va = (a >> shift) & 0xFF, vb = (b >> shift) & 0xFF;
                const int vc = (c >> shift) & 0xFF, vd = (d >> shift) & 0xFF;
                // Bilinear blend in whole numbers. The weights add up to 16, and adding 8 before
                // the division rounds to nearest. With va = 100, vb = 120, tx = 1 and ty = 0, top
                // is 420 and the result is (1680 + 8) / 16 = 105.
                const int top = va * (kStep - tx) + vb * tx;
                const int bottom = vc * (kStep - tx) + vd * tx;
                return static_cast<std::uint8_t>((top * (kStep - ty) + bottom * ty + kStep * kStep / 2) /
                                                 (kStep * kStep));
            };
            image.set(x, y, {channel(16), channel(8), channel(0)});
        }
    }
}

std::uint32_t pixelHash(int x, int y, std::uint32_t seed)
{
    // Works in unsigned arithmetic, where overflow wraps and negative coordinates are well
    // defined. The shifts afterwards carry high bits down, since the callers use the low ones.
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^ seed;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// A smooth wobble of -1..1 over the picture, for ragged wood edges.
double wobble(double x, double y, std::uint32_t seed)
{
    // floor rather than a cast, so that tx and ty stay within 0..1 for negative coordinates too.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = x - fx, ty = y - fy;
    // Maps the low 16 bits of the hash to -1..1: 0 gives -1 and 65535 gives 1.
    const auto v = [&](int a, int b) { return (pixelHash(a, b, seed) & 0xFFFF) / 32767.5 - 1.0; };
    // The smoothstep weights have zero slope at 0 and 1, so neighbouring cells join without a
    // visible crease.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    return (v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * sx) * (1 - sy) +
           (v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * sx) * sy;
}

void drawForests(RgbImage &image, const MapPlan &plan)
{
    const double ppk = plan.frame.pixelsPerKm();
    std::uint32_t seed = 17;
    for (const Forest &f : forests()) {
        // A wood's seed follows from its position in the list, so inserting or reordering woods
        // changes the outlines of those after it.
        ++seed;
        const Pixel c = plan.frame.pixelOf({f.lat, f.lon});
        const double rx = f.radiusEastKm * ppk;
        const double ry = f.radiusNorthKm * ppk;
        // The edge can bulge to 1.22 radii, so a box of 1.3 radii holds the whole wood. Clipping
        // it to the picture keeps a wood beyond the border from costing time.
        const int x0 = std::max(0, static_cast<int>(c.x - rx * 1.3));
        const int x1 = std::min(kPictureWidth - 1, static_cast<int>(c.x + rx * 1.3));
        const int y0 = std::max(0, static_cast<int>(c.y - ry * 1.3));
        const int y1 = std::min(kPictureHeight - 1, static_cast<int>(c.y + ry * 1.3));
        // One cell of the wobble spans a quarter of the larger radius, so large and small woods
        // get edges of similar raggedness.
        const double grain = std::max(rx, ry) / 4.0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const double dx = (x - c.x) / rx;
                const double dy = (y - c.y) / ry;
                // The outline moves between 0.78 and 1.22 of the ellipse. Comparing squares in the
                // test below saves a root per pixel.
                const double edge = 1.0 + 0.22 * wobble(x / grain, y / grain, seed);
                if (dx * dx + dy * dy > edge * edge)
                    continue;
                // 96 of 256 parts are wood colour, so the shaded relief still shows through.
                image.blend(x, y, kForest, 96);
                // Dividing by 3 gives the pixels of a 3 by 3 block the same hash, which makes the
                // trees small squares. About one block in 32 passes the test.
                if ((pixelHash(x / 3, y / 3, seed) & 0x1F) == 0)
                    image.blend(x, y, kTree, 160);
            }
        }
    }
}

std::vector<PointF> toPixels(const MapPlan &plan, const std::vector<GeoPoint> &line)
{
    // Points outside the picture are kept, so a line leaves the border at the right angle;
    // clipping is left to the drawing routines.
    std::vector<PointF> out;
    out.reserve(line.size());
    for (const GeoPoint &g : line) {
        const Pixel p = plan.frame.pixelOf(g);
        out.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    }
    return out;
}

// Extra points along every segment, so that long straight pieces follow the map's curvature.
std::vector<GeoPoint> densify(const std::vector<GeoPoint> &line, double stepKm)
{
    std::vector<GeoPoint> out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i > 0) {
            // The count is cut to a whole number, so pieces may be a little longer than stepKm: 12
            // km at a step of 5 gives n = 2, one extra point and two pieces of 6 km. Short or
            // zero-length segments give n = 1 and no extra point.
            const int n = std::max(1, static_cast<int>(distanceKm(line[i - 1], line[i]) / stepKm));
            for (int k = 1; k < n; ++k) {
                const double t = static_cast<double>(k) / n;
                out.push_back({line[i - 1].lat + t * (line[i].lat - line[i - 1].lat),
                               line[i - 1].lon + t * (line[i].lon - line[i - 1].lon)});
            }
        }
        // Original points are kept exactly; the loop above adds just those strictly between them.
        out.push_back(line[i]);
    }
    return out;
}

void drawSea(RgbImage &image, const MapPlan &plan)
{
    const std::vector<PointF> outline = toPixels(plan, densify(seaOutline(), 5));
    image.fillPolygon(outline, kSea);
    // The coast itself: the outline up to where it turns out to sea.
    std::vector<PointF> coast(outline.begin(), outline.end());
    image.drawPolyline(coast, 1, kCoast);
}

std::string text1252(const char *utf8)
{
    // If the conversion yields no bytes, the name is drawn from its UTF-8 bytes unchanged.
    return utf8ToCp1252(utf8).bytes.value_or(std::string(utf8));
}

// A rectangle taken by a label or a dot, kept clear for the labels that follow.
struct Box {
    // x1 and y1 lie just outside the box, so boxes that merely touch, such as one ending at x =
    // 100 and another starting there, do not overlap.
    int x0, y0, x1, y1;
    bool overlaps(const Box &o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

void drawRivers(RgbImage &image, const MapPlan &plan, std::vector<Box> &taken)
{
    for (std::size_t i = 0; i < rivers().size(); ++i) {
        const River &r = rivers()[i];
        // riverCourses runs parallel to rivers(): entry i must be the course of river i, as
        // planMap fills it.
        const std::vector<PointF> px = toPixels(plan, plan.riverCourses[i]);
        image.drawPolyline(px, r.width, kRiver);

        // The name near the middle of the part that is in the picture.
        std::vector<std::size_t> visible;
        // The wide margin of 400 on the right leaves room for the name, which runs rightwards from
        // its point.
        for (std::size_t k = 0; k < px.size(); ++k)
            if (px[k].x > 150 && px[k].x < kPictureWidth - 400 && px[k].y > 150 &&
                px[k].y < kPictureHeight - 150)
                visible.push_back(k);
        // A river with fewer than 8 usable points shows too short a stretch to carry a name.
        if (visible.size() < 8)
            continue;
        const PointF at = px[visible[visible.size() / 2]];
        const std::string name = text1252(r.name);
        const int w = BitmapFont::textWidth(name, 2);
        const Box box{static_cast<int>(at.x) + 10, static_cast<int>(at.y) + 8,
                      static_cast<int>(at.x) + 10 + w,
                      static_cast<int>(at.y) + 8 + BitmapFont::textHeight(2)};
        BitmapFont::drawLabel(image, box.x0, box.y0, name, 2, kRiverLabel, kHalo);
        // Place names are tested against this box later, so rivers have to be drawn before
        // drawPlaces runs.
        taken.push_back(box);
    }
}

std::string degreesText(double value, bool latitude, bool fine)
{
    // The small addition catches sums of steps that end just below a whole degree: 50.9999999999
    // counts as 51 with 0 minutes rather than 50 with 60.
    const double whole = std::floor(value + 1e-9);
    const int minutes = static_cast<int>(std::lround((value - whole) * 60));
    // The byte is the degree sign of code page 1252, the encoding text1252 aims for as well.
    std::string s = std::to_string(static_cast<int>(whole)) + "\xB0";
    // Whole degrees go without minutes on the coarse maps, while fine labels show them throughout.
    // A value of 50.3 gives 18 minutes, and 5 minutes would be padded to 05.
    if (minutes != 0 || fine)
        s += (minutes < 10 ? "0" : "") + std::to_string(minutes) + "'";
    s += latitude ? "N" : "E";
    return s;
}

void drawGraticule(RgbImage &image, const MapPlan &plan)
{
    const MapCalibration &cal = plan.frame.calibration();
    const bool island = plan.frame.mapIndex() == kIslandMap;
    // Tenths of a degree are 6 minutes apart and half degrees 30, so the labels come out in whole
    // minutes.
    const double step = island ? 0.1 : 0.5;
    const double top = static_cast<double>(cal.topLat);
    const double bottom = top - static_cast<double>(cal.latSpan);
    // The meridian shift moves the picture's side edges away from leftLon at other latitudes, so
    // the parallels start and end 0.3 degrees further out.
    const double left = static_cast<double>(cal.leftLon) - 0.3;
    const double right = static_cast<double>(cal.leftLon + cal.lonSpan) + 0.3;

    // Parallels and meridians as lines through many points, as the frame bends them slightly.
    for (double lat = std::ceil(bottom / step) * step; lat < top; lat += step) {
        std::vector<GeoPoint> line;
        for (double lon = left; lon <= right; lon += (right - left) / 200)
            line.push_back({lat, lon});
        const std::vector<PointF> px = toPixels(plan, line);
        image.drawPolyline(px, 0, kGraticule);
        const std::string label = degreesText(lat, true, island);
        // The row depends on latitude alone, so the height found at the left edge serves the label
        // on the right as well.
        const int y = plan.frame.pixelOf({lat, static_cast<double>(cal.leftLon)}).y;
        BitmapFont::drawLabel(image, 8, y - BitmapFont::textHeight(2) - 2, label, 2, kGraticule, kHalo);
        BitmapFont::drawLabel(image, kPictureWidth - 8 - BitmapFont::textWidth(label, 2),
                              y - BitmapFont::textHeight(2) - 2, label, 2, kGraticule, kHalo);
    }
    for (double lon = std::ceil(left / step) * step; lon < right; lon += step) {
        std::vector<GeoPoint> line;
        // Runs slightly past the top and bottom so that the meridian reaches both borders.
        for (double lat = bottom - 0.05; lat <= top + 0.05; lat += (top - bottom + 0.1) / 100)
            line.push_back({lat, lon});
        const std::vector<PointF> px = toPixels(plan, line);
        image.drawPolyline(px, 0, kGraticule);
        const std::string label = degreesText(lon, false, island);
        // A meridian leans, so its top and bottom labels need separate columns. A label is left
        // out where its line is off the picture or within 120 pixels of the right border, where
        // the text might be cut.
        const int xTop = plan.frame.pixelOf({top, lon}).x;
        const int xBottom = plan.frame.pixelOf({bottom, lon}).x;
        if (xTop > 0 && xTop < kPictureWidth - 120)
            BitmapFont::drawLabel(image, xTop + 6, 6, label, 2, kGraticule, kHalo);
        if (xBottom > 0 && xBottom < kPictureWidth - 120)
            BitmapFont::drawLabel(image, xBottom + 6, kPictureHeight - 6 - BitmapFont::textHeight(2), label,
                                  2, kGraticule, kHalo);
    }
}

void drawFront(RgbImage &image, const MapPlan &plan)
{
    const std::vector<PointF> px = toPixels(plan, densify(plan.front.line(), 2));
    // drawLegend repeats these radii and the dash length of 18 in its sample, so change both
    // together.
    if (plan.frontIsExercise) {
        image.drawPolyline(px, 2, kFront, 18);
    } else {
        image.drawPolyline(px, 3, kFront);
    }
}

// Shared by the dots, the boxes reserved for them and the distance of the names, so a new size
// here carries through. The town and village dots in the legend are written out separately.
int dotRadius(PlaceRank rank)
{
    switch (rank) {
    case PlaceRank::City:
        return 9;
    case PlaceRank::Town:
        return 7;
    case PlaceRank::Village:
        return 5;
    case PlaceRank::Hamlet:
        return 4;
    }
    return 4;
}

int labelScale(PlaceRank rank)
{
    return rank == PlaceRank::City ? 3 : 2;
}

void drawPlaces(RgbImage &image, const MapPlan &plan, std::vector<Box> &taken)
{
    std::vector<Box> dots;
    for (const Place *p : plan.places) {
        const Pixel c = plan.frame.pixelOf({p->lat, p->lon});
        // The 2 is the halo drawDots adds, and the + 1 below makes the box's end exclusive. A city
        // has r = 11 and a box 23 pixels wide.
        const int r = dotRadius(p->rank) + 2;
        dots.push_back({c.x - r, c.y - r, c.x + r + 1, c.y + r + 1});
    }
    // Each name goes to the first spot beside its dot that is free, right of the dot first.
    for (std::size_t i = 0; i < plan.places.size(); ++i) {
        // plan.places is sorted by importance, so cities pick their spots before villages do.
        const Place *p = plan.places[i];
        const Pixel c = plan.frame.pixelOf({p->lat, p->lon});
        const std::string name = text1252(p->name);
        const int scale = labelScale(p->rank);
        const int w = BitmapFont::textWidth(name, scale);
        const int h = BitmapFont::textHeight(scale);
        const int gap = dotRadius(p->rank) + 5;
        // In order of preference. For a town at x = 1000 with a name 80 wide, gap is 12: the first
        // box spans 1012..1092 and the second 908..988.
        const Box candidates[] = {
            {c.x + gap, c.y - h / 2 - scale, c.x + gap + w, c.y + h / 2 - scale},
            {c.x - gap - w, c.y - h / 2 - scale, c.x - gap, c.y + h / 2 - scale},
            {c.x - w / 2, c.y - gap - h, c.x + w / 2 + 1, c.y - gap},
            {c.x - w / 2, c.y + gap, c.x + w / 2 + 1, c.y + gap + h},
            {c.x + gap - 4, c.y - gap - h + 4, c.x + gap - 4 + w, c.y - gap + 4},
            {c.x + gap - 4, c.y + gap - 4, c.x + gap - 4 + w, c.y + gap - 4 + h},
        };
        // Points into candidates, so it is valid for this pass of the loop alone; null means that
        // no spot was free.
        const Box *chosen = nullptr;
        for (const Box &b : candidates) {
            if (b.x0 < 4 || b.y0 < 4 || b.x1 > kPictureWidth - 4 || b.y1 > kPictureHeight - 4)
                continue;
            // The dots of all places were collected beforehand, so a name also keeps clear of dots
            // whose own names come later.
            const bool clear =
                std::none_of(taken.begin(), taken.end(), [&](const Box &t) { return t.overlaps(b); }) &&
                std::none_of(dots.begin(), dots.end(), [&](const Box &t) { return t.overlaps(b); });
            if (clear) {
                chosen = &b;
                break;
            }
        }
        // A village whose name finds no free spot goes without one; a town keeps its name.
        if (!chosen && p->rank <= PlaceRank::Town)
            chosen = &candidates[c.x + gap + w < kPictureWidth - 4 ? 0 : 1];
        // The fallback above ignores other labels: it takes the right-hand spot, or the left-hand
        // one where the name would run past the right border.
        if (!chosen)
            continue;
        BitmapFont::drawLabel(image, chosen->x0, chosen->y0, name, scale, kLabel, kHalo);
        taken.push_back(*chosen);
    }
}

void drawDots(RgbImage &image, const MapPlan &plan)
{
    for (const Place *p : plan.places) {
        const Pixel c = plan.frame.pixelOf({p->lat, p->lon});
        const int r = dotRadius(p->rank);
        // The larger pale disc goes first and leaves a ring 2 pixels wide around the dot.
        image.fillDisc(c.x, c.y, r + 2, kHalo);
        image.fillDisc(c.x, c.y, r, kPlaceDotColour);
    }
}

// Map name, legend and a scale bar in the corner with the fewest places; returns the box.
Box drawLegend(RgbImage &image, const MapPlan &plan)
{
    constexpr int kW = 760;
    constexpr int kH = 270;
    // The order settles ties, since a later corner must have strictly fewer places to win; an
    // empty map therefore gets the lower left.
    const Box corners[] = {
        {40, kPictureHeight - 40 - kH, 40 + kW, kPictureHeight - 40},
        {kPictureWidth - 40 - kW, kPictureHeight - 40 - kH, kPictureWidth - 40, kPictureHeight - 40},
        {40, 40, 40 + kW, 40 + kH},
        {kPictureWidth - 40 - kW, 40, kPictureWidth - 40, 40 + kH},
    };
    const Box *best = &corners[0];
    std::size_t fewest = SIZE_MAX;
    for (const Box &b : corners) {
        std::size_t n = 0;
        for (const Place *p : plan.places) {
            const Pixel c = plan.frame.pixelOf({p->lat, p->lon});
            // The zone reaches 150 pixels further on the left, because names usually run to the
            // right of their dots and would enter the box from there.
            n += (c.x > b.x0 - 150 && c.x < b.x1 + 20 && c.y > b.y0 - 20 && c.y < b.y1 + 20) ? 1 : 0;
        }
        if (n < fewest) {
            fewest = n;
            best = &b;
        }
    }
    const Box &b = *best;
    // An opaque fill, so the relief and lines beneath do not disturb the text.
    image.fillRect(b.x0, b.y0, b.x1, b.y1, kPaper);
    image.frameRect(b.x0, b.y0, b.x1, b.y1, kFrame);
    image.frameRect(b.x0 + 4, b.y0 + 4, b.x1 - 4, b.y1 - 4, kFrame);

    int y = b.y0 + 20;
    const int x = b.x0 + 28;
    BitmapFont::drawText(image, x, y, kMapNames[static_cast<std::size_t>(plan.frame.mapIndex())], 6, kLabel);
    y += BitmapFont::textHeight(6) + 10;

    // Front line sample.
    if (plan.frontIsExercise)
        image.drawPolyline({{double(x), y + 12.0}, {x + 70.0, y + 12.0}}, 2, kFront, 18);
    else
        image.drawLine(x, y + 12, x + 70, y + 12, 3, kFront);
    // From here y moves down by fixed amounts per row, which must add up to less than kH.
    BitmapFont::drawText(image, x + 90, y, plan.frontCaption, 2, kLabel);
    y += 34;
    BitmapFont::drawText(image, x + 90, y, "German side east, Allied side west", 2, kLabel);
    y += 38;
    image.drawLine(x, y + 12, x + 70, y + 12, 2, kRiver);
    BitmapFont::drawText(image, x + 90, y, "River", 2, kLabel);
    image.fillDisc(x + 330, y + 12, 7 + 2, kHalo);
    image.fillDisc(x + 330, y + 12, 7, kPlaceDotColour);
    BitmapFont::drawText(image, x + 350, y, "Town", 2, kLabel);
    image.fillDisc(x + 500, y + 12, 5 + 2, kHalo);
    image.fillDisc(x + 500, y + 12, 5, kPlaceDotColour);
    BitmapFont::drawText(image, x + 518, y, "Village", 2, kLabel);
    y += 44;

    // Scale bar of 10 km (2 km on the Island map), in alternating halves.
    const int km = plan.frame.mapIndex() == kIslandMap ? 2 : 10;
    // The bar follows the north-south scale of this map, so its length changes with the
    // calibration.
    const int len = static_cast<int>(std::lround(km * plan.frame.pixelsPerKm()));
    image.fillRect(x, y, x + len, y + 12, kLabel);
    image.fillRect(x + len / 2, y + 2, x + len - 2, y + 10, kPaper);
    image.fillRect(x + 2, y + 2, x + len / 4, y + 10, kPaper);
    BitmapFont::drawText(image, x + len + 16, y - 4, std::to_string(km) + " km", 2, kLabel);
    return b;
}

} // namespace

RgbImage drawMapPicture(const MapPlan &plan)
{
    RgbImage image(kPictureWidth, kPictureHeight);
    // Has to be first, as it sets every pixel of the picture.
    drawRelief(image, plan);
    drawForests(image, plan);
    // Painted after the woods, so a wood that reaches past the coast is cut off there.
    drawSea(image, plan);
    std::vector<Box> taken;
    drawRivers(image, plan, taken);
    drawGraticule(image, plan);
    drawFront(image, plan);
    // The legend covers the lines already drawn, and its box must be in taken before the names
    // look for room.
    taken.push_back(drawLegend(image, plan));
    drawPlaces(image, plan, taken);
    drawDots(image, plan);
    return image;
}

} // namespace vandor::demo
