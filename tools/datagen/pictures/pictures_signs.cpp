// The turn signs: a 4 x 4 grid per size. Track sign k shows cell k - 1; in the mirrored
// difficulty the pairs (1, 2), (3, 4), (5, 6), (7, 8) and (11, 12) swap, so each pair is one
// drawing and its mirror image. The last cell is the wrong-way sign.
#include <algorithm>
#include <cmath>

#include "datagen/pictures/pictures.h"

namespace zv::datagen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Cells name one of these symbols. WrongWay has no strokes in draw_symbol; draw_sign draws it as
// its own red disc.
enum class Symbol {
    Turn,
    Hairpin,
    SBend,
    Fork,
    Jump,
    Danger,
    Bend,
    Water,
    Tunnel,
    Bumps,
    WrongWay
};

// A mirrored cell reuses its symbol's drawing, flipped left to right by draw_sign after the symbol
// is reduced to cell size.
struct Cell {
    Symbol symbol;
    bool mirrored;
};

// Cells 0..15: left-hand drawings first in each mirrored pair.
constexpr Cell kCells[16] = {
    {Symbol::Turn, false},  {Symbol::Turn, true},    {Symbol::Hairpin, false},
    {Symbol::Hairpin, true}, {Symbol::SBend, false}, {Symbol::SBend, true},
    {Symbol::Fork, false},  {Symbol::Fork, true},    {Symbol::Jump, false},
    {Symbol::Danger, false}, {Symbol::Bend, false},  {Symbol::Bend, true},
    {Symbol::Water, false}, {Symbol::Tunnel, false}, {Symbol::Bumps, false},
    {Symbol::WrongWay, false},
};

// A stroke through points given in cell units (0..1).
void stroke(Canvas& m, const std::vector<Vec2>& pts, double size, double width) {
    // Joins consecutive points with mask_line segments, scaling each point by size. Width is
    // already in pixels, not cell units. A list with fewer than two points draws nothing.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        mask_line(m, {pts[i].x * size, pts[i].y * size}, {pts[i + 1].x * size, pts[i + 1].y * size},
                  width);
    }
}

// Fills a triangle around tip pointing along dir. The apex sits 0.35 head ahead of tip and the
// base 0.65 head behind, with half-width 0.6 head. For example, with size 128 and head 0.3, h is
// 38.4 px: the apex is 13.4 px past tip, the base 25 px behind it, and the base is 46 px wide.
void arrow_head(Canvas& m, Vec2 tip, Vec2 dir, double size, double head) {
    const double len = std::hypot(dir.x, dir.y);
    const Vec2 d{dir.x / len, dir.y / len};
    // n is dir turned a quarter turn and spreads the two base corners to either side.
    const Vec2 n{-d.y, d.x};
    const Vec2 t{tip.x * size, tip.y * size};
    const double h = head * size;
    mask_polygon(m, {{t.x + d.x * h * 0.35, t.y + d.y * h * 0.35},
                     {t.x - d.x * h * 0.65 + n.x * h * 0.6, t.y - d.y * h * 0.65 + n.y * h * 0.6},
                     {t.x - d.x * h * 0.65 - n.x * h * 0.6, t.y - d.y * h * 0.65 - n.y * h * 0.6}});
}

// Returns steps + 1 points from angle a0 to a1 in radians, both ends included, so steps = 8 gives
// 9 points.
std::vector<Vec2> arc(double cx, double cy, double r, double a0, double a1, int steps = 12) {
    std::vector<Vec2> pts;
    for (int i = 0; i <= steps; ++i) {
        const double a = a0 + (a1 - a0) * i / steps;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

// Returns a size x size mask with symbol coordinates given in 0..1 cell units. Main strokes are
// 12% of size wide, and thinner details use fractions of that width.
Canvas draw_symbol(Symbol s, int32_t size) {
    Canvas m(size, size);
    const double w = size * 0.12;
    const double head = 0.3;
    switch (s) {
        // Rises at x 0.62 to y 0.56. The quarter arc from angle 0 to -pi/2 then runs from (0.62,
        // 0.56) to (0.42, 0.36), the line continues to x 0.34, and the head at x 0.16 points
        // toward smaller x.
        case Symbol::Turn: {
            std::vector<Vec2> p = {{0.62, 0.84}, {0.62, 0.56}};
            const auto bend = arc(0.42, 0.56, 0.2, 0.0, -kPi / 2, 8);
            p.insert(p.end(), bend.begin(), bend.end());
            p.push_back({0.34, 0.36});
            stroke(m, p, size, w);
            arrow_head(m, {0.16, 0.36}, {-1, 0}, size, head);
            break;
        }
        // The half circle from 0 to -pi runs from (0.68, 0.44) through (0.5, 0.26) to (0.32,
        // 0.44). The line then comes back toward larger y, where the head points.
        case Symbol::Hairpin: {
            std::vector<Vec2> p = {{0.68, 0.84}, {0.68, 0.44}};
            const auto top = arc(0.5, 0.44, 0.18, 0.0, -kPi, 12);
            p.insert(p.end(), top.begin(), top.end());
            p.push_back({0.32, 0.6});
            stroke(m, p, size, w);
            arrow_head(m, {0.32, 0.8}, {0, 1}, size, head);
            break;
        }
        // One full sine period across y 0.86 to 0.30 makes the S. The head continues the path
        // toward smaller y.
        case Symbol::SBend: {
            std::vector<Vec2> p;
            for (int i = 0; i <= 16; ++i) {
                const double t = i / 16.0;
                p.push_back({0.5 - 0.17 * std::sin(t * 2 * kPi), 0.86 - 0.56 * t});
            }
            stroke(m, p, size, w);
            arrow_head(m, {0.5, 0.14}, {0, -1}, size, head);
            break;
        }
        case Symbol::Fork: {
            stroke(m, {{0.58, 0.86}, {0.58, 0.56}, {0.32, 0.3}}, size, w);
            // The side branch leaves the junction at (0.58, 0.56) at 55% width, so it reads as
            // secondary to the arrowed road.
            stroke(m, {{0.58, 0.56}, {0.72, 0.36}}, size, w * 0.55);
            arrow_head(m, {0.2, 0.18}, {-1, -1}, size, head);
            break;
        }
        case Symbol::Bend: {
            stroke(m, {{0.6, 0.86}, {0.6, 0.55}, {0.36, 0.3}}, size, w);
            arrow_head(m, {0.24, 0.18}, {-1, -1}, size, head);
            // The same road as Fork but without a branch: a separate thin bar beside it.
            stroke(m, {{0.78, 0.62}, {0.78, 0.82}}, size, w * 0.5);
            break;
        }
        case Symbol::Jump: {
            // A filled ramp triangle. The arc above it is the flight path, thinner than a road,
            // with a smaller head.
            mask_polygon(m, {{0.12 * size, 0.8 * size}, {0.55 * size, 0.8 * size},
                             {0.55 * size, 0.52 * size}});
            const auto flight = arc(0.68, 0.62, 0.2, -kPi * 0.95, -kPi * 0.15, 8);
            stroke(m, flight, size, w * 0.6);
            arrow_head(m, {0.86, 0.5}, {0.5, 1}, size, head * 0.8);
            break;
        }
        case Symbol::Danger: {
            mask_polygon(m, {{0.42 * size, 0.16 * size}, {0.58 * size, 0.16 * size},
                             {0.54 * size, 0.62 * size}, {0.46 * size, 0.62 * size}});
            // A tapered bar with a dot below it. The extra half pixel on the radius keeps the dot
            // from shrinking when the drawing is reduced.
            mask_ellipse(m, 0.5 * size, 0.78 * size, 0.085 * size + 0.5, 0.085 * size + 0.5);
            break;
        }
        case Symbol::Water: {
            // Three rows 0.2 apart, each with two sine periods across its width.
            for (int row = 0; row < 3; ++row) {
                std::vector<Vec2> p;
                for (int i = 0; i <= 12; ++i) {
                    const double t = i / 12.0;
                    p.push_back({0.16 + 0.68 * t, 0.3 + 0.2 * row + 0.06 * std::sin(t * 4 * kPi)});
                }
                stroke(m, p, size, w * 0.6);
            }
            break;
        }
        case Symbol::Tunnel: {
            // The arc from -pi to 0 spans (0.2, 0.62) over (0.5, 0.32) to (0.8, 0.62). Legs down
            // to y 0.84 close the portal, and a short thin line marks the middle.
            const auto a = arc(0.5, 0.62, 0.3, -kPi, 0.0, 12);
            std::vector<Vec2> p = {{0.2, 0.84}};
            p.insert(p.end(), a.begin(), a.end());
            p.push_back({0.8, 0.84});
            stroke(m, p, size, w);
            stroke(m, {{0.5, 0.84}, {0.5, 0.7}}, size, w * 0.4);
            break;
        }
        case Symbol::Bumps: {
            std::vector<Vec2> p;
            for (int i = 0; i <= 16; ++i) {
                const double t = i / 16.0;
                // Taking |sin| over one period gives two humps of height 0.22 above a base at y
                // 0.66, with a separate ground line below.
                p.push_back({0.14 + 0.72 * t, 0.66 - 0.22 * std::abs(std::sin(t * 2 * kPi))});
            }
            stroke(m, p, size, w);
            stroke(m, {{0.14, 0.8}, {0.86, 0.8}}, size, w * 0.5);
            break;
        }
        // Intentionally empty; the wrong-way sign is drawn in draw_sign.
        case Symbol::WrongWay:
            break;
    }
    return m;
}

Canvas draw_sign(const Cell& cell, int32_t size) {
    Canvas c(size, size);
    // Cells of 28 px and up keep a 1 px margin around the sign; smaller cells use their full
    // width.
    const double inset = size >= 28 ? 1.0 : 0.0;
    if (cell.symbol == Symbol::WrongWay) {
        // A red disc with a white bar: no way through here.
        Canvas disc(size, size);
        // Outline-coloured disc first, then a red face inset by rim, so a dark ring shows. At size
        // 28, rim is 2 and the face radius is 14 - 1 - 2 = 11.
        mask_ellipse(disc, size / 2.0, size / 2.0, size / 2.0 - inset, size / 2.0 - inset);
        paint(c, disc, 0, 0, ink(pal::kFontOutline));
        Canvas face(size, size);
        const double rim = std::max(1.0, size / 14.0);
        mask_ellipse(face, size / 2.0, size / 2.0, size / 2.0 - inset - rim, size / 2.0 - inset - rim);
        paint(c, face, 0, 0, vertical(strip_of(pal::kRampRed, 2, 6), 0, size, 1.0, 0.0));
        Canvas bar(size, size);
        mask_round_rect(bar, size * 0.2, size * 0.41, size * 0.6, size * 0.18, size * 0.04);
        paint(c, bar, 0, 0, ink(pal::kWhite));
        paint(c, edge(face, -1, -1), 0, 0, ink(pal::kRampRed.at(7)));
        return c;
    }
    // A yellow plate with a dark rim, lit from the top.
    Canvas plate(size, size);
    // The corner radius is 20% of the cell, at least 2 px. The face radius shrinks by the rim so
    // the dark band stays even around the corners.
    const double r = std::max(2.0, size * 0.2);
    mask_round_rect(plate, inset, inset, size - 2 * inset, size - 2 * inset, r);
    paint(c, plate, 0, 0, ink(pal::kFontOutline));
    Canvas face(size, size);
    const double rim = std::max(1.0, size / 14.0);
    mask_round_rect(face, inset + rim, inset + rim, size - 2 * (inset + rim), size - 2 * (inset + rim),
                    std::max(1.0, r - rim));
    // Small cells get a flat yellow face. Larger ones get a yellow-to-orange gradient, with a
    // white top edge and an inner keyline painted below.
    if (size < 28) {
        paint(c, face, 0, 0, ink(pal::kRampYellow.at(6)));
    } else {
        paint(c, face, 0, 0, vertical(strip_of(pal::kRampYellow, 4, 7) + strip_of(pal::kRampOrange, 6, 5), 0,
                                      size, 0.0, 1.0));
    }
    if (size >= 28) {
        paint(c, edge(face, 0, -1), 0, 0, ink(pal::kWhite));
        // An inner keyline.
        Canvas inner(size, size);
        // The keyline sits max(1, size / 18) inside the face. At size 36: 1 + 36/14 (about 2.57) +
        // 2, which is about 5.57 px from the edge.
        const double k = inset + rim + std::max(1.0, size / 18.0);
        mask_round_rect(inner, k, k, size - 2 * k, size - 2 * k, std::max(1.0, r - rim - 1));
        paint(c, border(inner), 0, 0, ink(pal::kRampOrange.at(5)));
    }
    // Drawn four times larger and reduced, so thin strokes and arrow heads survive small cells.
    const Canvas big = draw_symbol(cell.symbol, size * 4);
    Canvas sym(size, size);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            int covered = 0;
            for (int32_t j = 0; j < 4; ++j) {
                for (int32_t i = 0; i < 4; ++i) {
                    covered += big.at(x * 4 + i, y * 4 + j) != 0 ? 1 : 0;
                }
            }
            if (covered >= (size < 28 ? 5 : 7)) {
                sym.set(x, y, 255);
            }
        }
    }
    if (cell.mirrored) {
        Canvas flipped(size, size);
        for (int32_t y = 0; y < size; ++y) {
            for (int32_t x = 0; x < size; ++x) {
                // Mirroring maps column x to size - 1 - x on the reduced symbol, so both members
                // of a pair come from the same pixels.
                flipped.set(size - 1 - x, y, sym.at(x, y));
            }
        }
        sym = flipped;
    }
    paint(c, sym, 0, 0, ink(pal::kFontOutline));
    return c;
}

}  // namespace

// Each overlay set whose sign cell lies on this picture gets the full grid at that cell's origin.
// Other sets are skipped. Cell i goes to column i % kSignGridSize and row i / kSignGridSize; with
// a grid of 4, cell 5 lands at column 1, row 1. Each sign is drawn cell.w square, and rows are
// spaced by cell.h.
Canvas draw_sign_sheet(PictureId id) {
    Canvas sheet(kPictureFiles[id].width, kPictureFiles[id].height);
    for (int set = 0; set < kOverlaySetCount; ++set) {
        const PicRect& cell = kOverlayRects[set][kOvSignCell];
        if (cell.picture != id) {
            continue;
        }
        for (int i = 0; i < kSignGridSize * kSignGridSize; ++i) {
            sheet.blit(draw_sign(kCells[i], cell.w), cell.x + (i % kSignGridSize) * cell.w,
                       cell.y + (i / kSignGridSize) * cell.h, false);
        }
    }
    return sheet;
}

}  // namespace zv::datagen
