// The in-race panel sheets: time headers, position badge, rev dial and cap, gear drum, boost
// gauge and lamps, and the start lights. Everything is sized from the layout tables, so the three
// overlay sets share one drawing per element.
#include <algorithm>
#include <cmath>

#include "datagen/pictures/pictures.h"

namespace zv::datagen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Needle direction for a rev value 0..100: 0 points down, the scale turns clockwise on screen
// through left and up to right (270 degrees).
Vec2 dial_direction(double value) {
    // The angle in degrees is value·2.7 + 90, so 0 maps to 90° and 100 to 360°, a 270° sweep. With
    // y growing downward, 90° gives (0, 1), pointing down. 50 gives 225°, about (−0.71, −0.71),
    // pointing up and left. 100 gives (1, 0), pointing right.
    const double a = (value * 2.7 + 90.0) * kPi / 180.0;
    return {std::cos(a), std::sin(a)};
}

// ---- Header strips over the time lines ---------------------------------------------------------

enum class HeaderIcon { Stopwatch, Flag };

// Builds one header strip in layers, each painted over the last: a glass tab, a base line, a red
// icon box, a white icon, then speed slashes. A later layer covers an earlier one where their
// masks overlap.
Canvas draw_header(int32_t w, int32_t h, HeaderIcon icon) {
    Canvas c(w, h);
    // The slant is the horizontal lean of the tab's right end. For h = 10 the top edge stops 7 px
    // short of the right edge, while the bottom edge runs the full width.
    const double slant = h * 0.7;
    // A glass tab leaning right, a red icon box at its left end.
    Canvas tab(w, h);
    mask_polygon(tab, {{0, 0}, {w - slant, 0}, {static_cast<double>(w), static_cast<double>(h)},
                       {0, static_cast<double>(h)}});
    paint(c, tab, 0, 0, vertical(cool_glass(), 0, h, 0.55, 0.1));
    paint(c, edge(tab, 0, -1), 0, 0, cool_glass().back());
    // The base line is h/8 rows thick, at least one. h = 10 gives 1 row and h = 24 gives 3. The
    // flag pole and the slashes stop above it.
    const int32_t line = std::max(1, h / 8);
    Canvas base(w, h);
    base.fill_rect(0, h - line, w, line, 255);
    paint(c, base, 0, 0, [&](int32_t x, int32_t y) {
        // The shade parameter is 1 − x/w: 1.0 at the left end, falling toward 0 at the right. The
        // colour therefore steps through the brightness-sorted list along the strip.
        return shade(by_brightness({0xC1, 0xC2, 0xD5, 0xD6, 0xFD, 0xC0, 0xC5, 0xC6, 0xC7}),
                     1.0 - static_cast<double>(x) / w, x, y);
    });

    // The icon box is square, h by h. Its top edge is extended by half the slant so its right side
    // leans in step with the tab.
    const int32_t box = h;
    Canvas boxm(w, h);
    mask_polygon(boxm, {{0, 0}, {box + slant * 0.5, 0}, {box + 0.0, static_cast<double>(h)},
                        {0, static_cast<double>(h)}});
    paint(c, boxm, 0, 0, vertical(strip_of(pal::kFontRed, 2, 7), 0, h, 1.0, 0.2));
    paint(c, edge(boxm, 0, -1), 0, 0, ink(pal::kFontRed.last()));

    Canvas sym(box, h);
    const double s = h / 8.0;
    // Headers under 12 px tall get a fixed 7×7 bitmap instead of drawn arcs. It is centred
    // horizontally in the box and sits on the bottom row. For h = 9 the columns start at x = 1 and
    // the rows at y = 2.
    if (icon == HeaderIcon::Stopwatch && h < 12) {
        static const char* const kWatch[7] = {"..###..", ".#...#.", "#..#..#", "#..##.#",
                                              "#.....#", ".#...#.", "..###.."};
        for (int32_t y = 0; y < 7; ++y) {
            for (int32_t x = 0; x < 7; ++x) {
                if (kWatch[y][x] == '#') {
                    sym.set(x + (box - 7) / 2, y + h - 7, 255);
                }
            }
        }
    } else if (icon == HeaderIcon::Stopwatch) {
        // The ring has radius 0.36h, centred a little below mid-height, and is max(1.5, 0.12h)
        // thick. The inner radius is clamped at 0. For h = 20: r = 7.2, cy = 11.2, inner radius
        // 4.8, and s = 2.5 sizes the crown above the ring.
        const double cx = box / 2.0, cy = h * 0.56, r = h * 0.36;
        mask_arc(sym, cx, cy, std::max(r - std::max(1.5, 0.12 * h), 0.0), r, -kPi, kPi);
        sym.fill_rect(static_cast<int32_t>(cx - s), static_cast<int32_t>(cy - r - 1.4 * s),
                      std::max(1, static_cast<int32_t>(2 * s)), std::max(1, static_cast<int32_t>(1.4 * s)),
                      255);
        // The hand runs from the centre toward the upper right, at least 1 px wide.
        mask_line(sym, {cx, cy}, {cx + r * 0.55, cy - r * 0.45}, std::max(1.0, s));
    } else {
        // A chequered flag on a pole.
        const int32_t cell = std::max(1, static_cast<int32_t>(std::lround(1.5 * s)));
        // The flag's 3×3 grid starts at 30% of the box width and 12% of the height. Only cells
        // with i + j even are filled, which gives five squares. For h = 16, s = 2 and each cell is
        // 3 px.
        const int32_t fx = static_cast<int32_t>(box * 0.3), fy = static_cast<int32_t>(h * 0.12);
        for (int32_t j = 0; j < 3; ++j) {
            for (int32_t i = 0; i < 3; ++i) {
                if ((i + j) % 2 == 0) {
                    sym.fill_rect(fx + i * cell, fy + j * cell, cell, cell, 255);
                }
            }
        }
        // The pole sits just left of the flag, half a cell wide (at least 1 px). It reaches from
        // the flag's top down to the base line.
        sym.fill_rect(fx - std::max(1, cell / 2), fy, std::max(1, cell / 2), h - fy - line, 255);
    }
    paint(c, sym, 0, 0, ink(pal::kWhite));

    // Speed slashes near the right end.
    Canvas slashes(w, h);
    for (int i = 0; i < 3; ++i) {
        // The three slashes start 1.2h left of where the slant begins and step 0.9h further left
        // each time. For w = 100 and h = 10 they start at x = 81, 72 and 63. Each is 0.35h wide
        // and leans by 0.6 of the slant.
        const double x = w - slant - h * (1.2 + i * 0.9);
        mask_polygon(slashes, {{x, 1}, {x + h * 0.35, 1}, {x + h * 0.35 + slant * 0.6, h - 1.0 - line},
                               {x + slant * 0.6, h - 1.0 - line}});
    }
    paint(c, slashes, 0, 0, cool_glass()[cool_glass().size() - 4]);
    return c;
}

// ---- Position badge ----------------------------------------------------------------------------

Canvas draw_position_panel(int32_t w, int32_t h, int32_t text_y) {
    Canvas c(w, h);
    // The badge's header band takes the rows above text_y. The glass body starts halfway down that
    // band, so the band overlaps the body's rounded top.
    const int32_t head = text_y - 1;
    const double round = std::max(2.0, w / 8.0);
    Canvas body(w, h);
    mask_round_rect(body, 0, head * 0.5, w, h - head * 0.5, round);
    paint(c, body, 0, 0, vertical(cool_glass(), 0, h, 0.45, 0.05));
    // The border and the three directional edges each take a different glass entry, which gives
    // the body a lit rim.
    paint(c, border(body), 0, 0, cool_glass()[cool_glass().size() - 5]);
    paint(c, edge(body, 0, -1), 0, 0, cool_glass().back());
    paint(c, edge(body, -1, 0), 0, 0, cool_glass()[cool_glass().size() - 3]);
    paint(c, edge(body, 0, 1), 0, 0, cool_glass()[2]);

    // Header: a red band with a three-step podium.
    Canvas band(w, h);
    mask_round_rect(band, 0, 0, w, head, round * 0.8);
    paint(c, band, 0, 0, vertical(strip_of(pal::kFontRed, 2, 7), 0, head, 1.0, 0.25));
    paint(c, edge(band, 0, -1), 0, 0, ink(pal::kFontRed.last()));
    // Second, first and third place, left to right.
    const double unit = w / 7.0;
    // The floor sits max(1, 15%) of the header height above the band's bottom, and the tallest
    // block reaches 15% from the top. For head = 20: floor 17, top 3.
    const double floor_y = head - std::max(1.0, head * 0.15);
    const double top_y = head * 0.15;
    const double heights[3] = {0.6, 1.0, 0.35};
    Canvas podium(w, h);
    for (int i = 0; i < 3; ++i) {
        const double x0 = (0.5 + 2 * i) * unit;
        // Each block's top is the floor minus its fraction of the floor-to-top span. With floor 17
        // and top 3, the tops are 8.6, 3 and 12.1 for second, first and third.
        const double top = floor_y - (floor_y - top_y) * heights[i];
        mask_where(podium, [&](double x, double y) {
            return x >= x0 && x < x0 + 2 * unit - (unit > 4 ? 1 : 0) && y >= top && y < floor_y;
        });
    }
    paint(c, podium, 0, 0, vertical(pal::kFontGold, 0, head, 1.0, 0.4));
    return c;
}

// ---- Rev dial ------------------------------------------------------------------------------------

struct DialGeometry {
    int32_t w, h;
    double cx, cy;        // needle centre in the picture
    double needle;        // needle length
    int32_t read_x, read_y;  // top-left of the speed readout
    // Size of the readout pod, in pixels of the dial picture.
    int32_t read_w, read_h;
};

Canvas draw_dial(const DialGeometry& g, int set) {
    Canvas c(g.w, g.h);
    // The face radius is the needle length plus a margin that grows with the set. Needle 20 in set
    // 2 gives face 24 and bezel max(1.5, 1.68) = 1.68.
    const double face = g.needle + 2.0 + set;
    const double bezel = std::max(1.5, face * 0.07);

    // Readout pod in the lower right, where the scale leaves a quarter free.
    Canvas pod(g.w, g.h);
    // The pod reaches 2 px left of and above the readout and 1 px past its right edge. Its bottom
    // is level with the readout's bottom.
    mask_round_rect(pod, g.read_x - 2.0, g.read_y - 2.0, g.read_w + 3.0, g.read_h + 2.0,
                    std::max(1.5, g.read_h / 5.0));
    // The rim is the pod grown by max(1, set) pixels with the pod itself removed, a band around
    // its outline.
    Canvas pod_rim = subtract(dilate(pod, std::max(1, set)), pod);
    paint(c, pod_rim, 0, 0, [&](int32_t x, int32_t y) {
        // The shade parameter falls from 1 at the readout's top as y grows, so the rim is lighter
        // at the top.
        return shade(strip_of(pal::kRampGrey, 1, 6), 1.0 - (y - g.read_y) / (g.read_h + 4.0), x, y);
    });
    paint(c, pod, 0, 0, vertical(cool_glass(), g.read_y, g.read_h, 0.05, 0.3));

    // Face: radial glass, darker towards the rim.
    Canvas disc(g.w, g.h);
    mask_ellipse(disc, g.cx, g.cy, face, face);
    // The face is painted after the pod, so it covers the pod wherever the two overlap.
    paint(c, disc, 0, 0, [&](int32_t x, int32_t y) {
        // d is the distance from the needle centre divided by the face radius: 0 at the centre, 1
        // at the edge. The shade therefore runs from 0.42 at the centre to 0.04 at the rim.
        const double d = std::hypot(x + 0.5 - g.cx, y + 0.5 - g.cy) / face;
        return shade(cool_glass(), 0.42 - 0.38 * d, x, y);
    });
    // Red zone band from 80 to 100.
    const auto angle_of = [](double v) { return (v * 2.7 + 90.0) * kPi / 180.0; };
    Canvas red(g.w, g.h);
    // The band is max(1.5, 0.12·face) thick and lies just inside the bezel.
    mask_arc(red, g.cx, g.cy, face - bezel - std::max(1.5, face * 0.12), face - bezel, angle_of(80),
             angle_of(100));
    paint(c, red, 0, 0, ink(pal::kRampRed.at(4)));

    // Ticks: majors every 10, minors every 5 on the larger dials.
    Canvas major(g.w, g.h), minor(g.w, g.h), redtick(g.w, g.h);
    // Set 0 skips the odd multiples of 5 and keeps only the 11 major ticks. Ticks from 80 up (80,
    // 85, 90, 95, 100) all go to the red-zone mask, whatever their size.
    for (int v = 0; v <= 100; v += 5) {
        const bool is_major = v % 10 == 0;
        if (!is_major && set == 0) {
            continue;
        }
        const Vec2 d = dial_direction(v);
        const double r1 = face - bezel - 0.3;
        const double r0 = r1 - (is_major ? std::max(2.5, face * 0.22) : std::max(1.5, face * 0.12));
        Canvas& m = v >= 80 ? redtick : (is_major ? major : minor);
        mask_line(m, {g.cx + d.x * r0, g.cy + d.y * r0}, {g.cx + d.x * r1, g.cy + d.y * r1},
                  is_major ? std::max(1.0, face * 0.07) : std::max(1.0, face * 0.04));
    }
    // Minor, then major, then red-zone ticks are painted in that order. Where ticks overlap, the
    // later colour wins.
    paint(c, minor, 0, 0, cool_glass().back());
    paint(c, major, 0, 0, ink(pal::kWhite));
    paint(c, redtick, 0, 0, ink(pal::kRampYellow.at(6)));

    // Numbers on the largest dial.
    if (set == 2) {
        // Set 2 labels every 20 as v/10, giving "0" to "10". The "10" sits at half the face radius
        // and the others at 0.58. Labels at 80 and above use the red-zone tick colour.
        for (int v = 0; v <= 100; v += 20) {
            const Vec2 d = dial_direction(v);
            const double r = face * (v == 100 ? 0.5 : 0.58);
            const std::string label = std::to_string(v / 10);
            const Canvas t = pixel_text(label, 1);
            // The text picture is centred on the label point by subtracting half its width and
            // height before rounding.
            paint(c, t, static_cast<int32_t>(std::lround(g.cx + d.x * r - t.width() / 2.0)),
                  static_cast<int32_t>(std::lround(g.cy + d.y * r - t.height() / 2.0)),
                  v >= 80 ? ink(pal::kRampYellow.at(6)) : ink(pal::kFontWhite.at(6)));
        }
    }

    // Chrome bezel, lit from the top left.
    Canvas ring(g.w, g.h);
    mask_arc(ring, g.cx, g.cy, face - bezel, face + 0.01, -kPi, kPi);
    paint(c, ring, 0, 0, [&](int32_t x, int32_t y) {
        // t is 0.5 minus half of (dx + dy) divided by face·1.42, where 1.42 is about √2. A ring
        // point at the top left has dx + dy ≈ −1.41·face, so t ≈ 1 (white). At the bottom right t
        // ≈ 0 (dark grey).
        const double t = 0.5 - 0.5 * ((x - g.cx) + (y - g.cy)) / (face * 1.42);
        return shade(strip_of(pal::kRampGrey, 1, 7) + Strip{ink(pal::kWhite)}, t, x, y);
    });
    // This is a one-pixel outline just outside the bezel. Pixels inside the face disc are removed
    // from it before it is painted.
    Canvas outer = subtract(dilate(ring, 1), ring);
    paint(c, subtract(outer, disc), 0, 0, ink(pal::kFontOutline));
    return c;
}

Canvas draw_cap(int32_t size) {
    Canvas c(size, size);
    Canvas knob(size, size);
    // The knob fills the square. The highlight centre sits at 0.7r on both axes, up and left of
    // the middle. Distance from it is divided by 1.6r, so the shade falls off gently across the
    // dome.
    const double r = size / 2.0;
    mask_ellipse(knob, r, r, r, r);
    paint(c, knob, 0, 0, [&](int32_t x, int32_t y) {
        // A lit dome: bright spot up and left of the centre.
        const double d = std::hypot(x + 0.5 - r * 0.7, y + 0.5 - r * 0.7) / (r * 1.6);
        return shade(strip_of(pal::kRampGrey, 1, 7) + Strip{ink(pal::kWhite)}, 1.0 - d, x, y);
    });
    paint(c, edge(knob, 1, 1), 0, 0, ink(pal::kRampGrey.at(0)));
    // The red centre dot, 0.3r in radius, is drawn only on caps at least 13 px wide.
    if (size >= 13) {
        Canvas dot(size, size);
        mask_ellipse(dot, r, r, r * 0.3, r * 0.3);
        paint(c, dot, 0, 0, ink(pal::kRampRed.at(5)));
    }
    return c;
}

// ---- Gear drum -----------------------------------------------------------------------------------

// Frames 0, 4 and 8 show R, 1 and 2; the frames between roll the drum from one to the next.
Canvas draw_gear_frames(int32_t w, int32_t h, int32_t set) {
    // Set 0 uses a 1 px border. The other sets use an eighth of the width, at least 2 px. The
    // window is what remains inside.
    const int32_t border = set == 0 ? 1 : std::max(2, w / 8);
    const int32_t win_w = w - 2 * border;
    const int32_t win_h = h - 2 * border;
    // The drum: the three labels one window apart, top to bottom.
    Canvas drum(win_w, win_h * 3);
    const char* labels[3] = {"R", "1", "2"};
    for (int i = 0; i < 3; ++i) {
        Canvas band(win_w, win_h);
        band.fill_rect(0, 0, win_w, win_h, 255);
        const int32_t y0 = i * win_h;
        paint(drum, band, 0, y0, [&](int32_t x, int32_t y) {
            // Curved drum: darker towards the top and bottom of each cell.
            const double u = std::abs((y - y0) + 0.5 - win_h / 2.0) / (win_h / 2.0);
            return shade(strip_of(pal::kRampGrey, 0, 3), 1.0 - u * u, x, y);
        });
        // Set 0 uses pixel text. The larger sets use font text 62% of the window height tall. "R"
        // uses the red ramp and the digits the gold ramp.
        const Canvas t = set == 0 ? pixel_text(labels[i], 2, 1)
                                  : font_text(labels[i], static_cast<int32_t>(win_h * 0.62));
        const Ramp ramp = i == 0 ? pal::kFontRed : pal::kFontGold;
        // Each label is centred in its own cell of the drum.
        const int32_t tx = (win_w - t.width()) / 2, ty = y0 + (win_h - t.height()) / 2;
        if (set == 0) {
            // Too small for a gradient: flat bright ink reads better.
            paint(drum, t, tx, ty, ink(ramp.at(ramp.count - 2)));
        } else {
            paint_lettering(drum, t, tx, ty, ramp, 1);
        }
    }
    Canvas sheet(w * kGearFrameCount, h);
    for (int f = 0; f < kGearFrameCount; ++f) {
        Canvas frame(w, h);
        Canvas housing(w, h);
        mask_round_rect(housing, 0, 0, w, h, std::max(2.0, w / 5.0));
        paint(frame, housing, 0, 0, [&](int32_t x, int32_t y) {
            // The housing shade runs diagonally: 0.85 at the top-left corner down to 0.15 at the
            // bottom-right, where x + y = w + h.
            const double t = 0.85 - 0.7 * (x + y) / static_cast<double>(w + h);
            return shade(strip_of(pal::kRampGrey, 1, 7), t, x, y);
        });
        paint(frame, edge(housing, 1, 1), 0, 0, ink(pal::kRampGrey.at(0)));
        // Each frame moves the drum view down a quarter window. For win_h = 14 the offsets are 0,
        // 3, 7, 10, 14…, so frames 0, 4 and 8 land exactly on cells 0, 1 and 2.
        const int32_t offset = f * win_h / 4;
        frame.blit(drum.crop(0, offset, win_w, win_h), border, border, false);
        // Shadow lines at the window's top and bottom edge sell the drum's depth.
        frame.fill_rect(border, border, win_w, std::max(1, set), ink(pal::kFontOutline));
        frame.fill_rect(border, border + win_h - std::max(1, set), win_w, std::max(1, set),
                        ink(pal::kRampGrey.at(0)));
        // The frames are laid side by side, frame f at x = f·w.
        sheet.blit(frame, f * w, 0, false);
    }
    return sheet;
}

// ---- Boost gauge and lamps ---------------------------------------------------------------------

// A tube with a see-through window where the boost bar shows; the window spans the bar's
// columns and its full height.
Canvas draw_gauge(int32_t w, int32_t h, int32_t bar_x0, int32_t bar_x1, int32_t bar_top,
                  int32_t bar_base, int32_t set) {
    Canvas c(w, h);
    Canvas tube(w, h);
    const double round = std::max(2.0, w / 3.0);
    mask_round_rect(tube, 0, 0, w, h, round);
    // The shade goes from 0.9 at the left column toward 0.1 at the right, so the tube looks lit
    // from the left.
    paint(c, tube, 0, 0, [&](int32_t x, int32_t y) {
        const double u = (x + 0.5) / w;
        return shade(strip_of(pal::kRampGrey, 1, 7), 0.9 - 0.8 * u, x, y);
    });
    paint(c, edge(tube, 1, 0), 0, 0, ink(pal::kRampGrey.at(0)));
    paint(c, edge(tube, 0, 1), 0, 0, ink(pal::kRampGrey.at(0)));
    // Scale marks on the right of the window every quarter.
    const int32_t span = bar_base - bar_top;
    for (int q = 0; q <= 4; ++q) {
        // Five marks sit at 0, 1/4, 2/4, 3/4 and all of the span above the base, using integer
        // division. For span 20 they sit 0, 5, 10, 15 and 20 px up. Each mark spans half the width
        // right of the window.
        const int32_t y = bar_base - q * span / 4;
        c.fill_rect(bar_x1 + 1, y, std::max(1, (w - bar_x1) / 2), std::max(1, set), ink(pal::kFontOutline));
    }
    // The window: see-through, with a dark frame.
    c.fill_rect(bar_x0 - 1, bar_top - 1, bar_x1 - bar_x0 + 2, bar_base - bar_top + 2, ink(pal::kFontOutline));
    c.fill_rect(bar_x0, bar_top, bar_x1 - bar_x0, bar_base - bar_top, 0);
    // A red foot under the window.
    c.fill_rect(bar_x0 - 1, bar_base + 1, bar_x1 - bar_x0 + 2, std::max(1, h - bar_base - 3),
                ink(pal::kRampRed.at(3)));
    return c;
}

Canvas draw_lamp(int32_t w, int32_t h, bool lit) {
    Canvas c(w, h);
    Canvas shell(w, h);
    mask_round_rect(shell, 0, 0, w, h, h / 2.0);
    paint(c, shell, 0, 0, vertical(strip_of(pal::kRampGrey, 1, 6), 0, h, 1.0, 0.0));
    Canvas lens(w, h);
    // The lens is inset by max(1, h/6) on every side and rounded into a pill like the shell.
    const double inset = std::max(1.0, h / 6.0);
    mask_round_rect(lens, inset, inset, w - 2 * inset, h - 2 * inset, (h - 2 * inset) / 2.0);
    // A lit lamp blends orange, yellow and white. An unlit lamp uses the four darkest reds.
    const Strip glow = lit ? strip_of(pal::kRampOrange, 4, 7) + strip_of(pal::kRampYellow, 5, 7) +
                                 Strip{ink(pal::kWhite)}
                           : strip_of(pal::kRampRed, 0, 3);
    paint(c, lens, 0, 0, [&](int32_t x, int32_t y) {
        // d is the elliptical distance from the lamp centre: 0 in the middle, 1 at the midpoint of
        // each edge. The shade 1 − 0.9d fades the glow outward.
        const double d = std::hypot((x + 0.5 - w / 2.0) / (w / 2.0), (y + 0.5 - h / 2.0) / (h / 2.0));
        return shade(glow, 1.0 - d * 0.9, x, y);
    });
    // A lightning bolt across the lens.
    Canvas bolt(w, h);
    const double cx = w / 2.0, cy = h / 2.0, s = (h - 2 * inset) / 2.0;
    // The six points form a zigzag bolt scaled by s, half the lens height. The bolt is red on a
    // lit lamp and orange on an unlit one.
    mask_polygon(bolt, {{cx + 0.2 * s, cy - s}, {cx - 0.7 * s, cy + 0.15 * s}, {cx - 0.05 * s, cy + 0.15 * s},
                        {cx - 0.3 * s, cy + s}, {cx + 0.7 * s, cy - 0.2 * s}, {cx + 0.05 * s, cy - 0.2 * s}});
    paint(c, bolt, 0, 0, lit ? ink(pal::kRampRed.at(4)) : ink(pal::kRampOrange.at(4)));
    return c;
}

// ---- Start lights --------------------------------------------------------------------------------

Canvas draw_start_lights(int32_t w, int32_t h, int32_t used_w) {
    Canvas sheet(w, h * kStartLightCount);
    // Stages are stacked vertically, stage n at y = n·h. The housing spans only used_w, so any
    // columns beyond it stay empty.
    for (int stage = 0; stage < kStartLightCount; ++stage) {
        Canvas c(w, h);
        Canvas housing(w, h);
        mask_round_rect(housing, 0.5, 0.5, used_w - 1.0, h - 1.0, h / 2.0 - 1);
        // The housing is outlined by growing it one pixel and painting that in the outline colour
        // before the housing goes on top.
        paint(c, dilate(housing, 1), 0, 0, ink(pal::kFontOutline));
        paint(c, housing, 0, 0, vertical(strip_of(pal::kRampGrey, 0, 4), 0, h, 0.9, 0.1));
        paint(c, edge(housing, 0, -1), 0, 0, ink(pal::kRampGrey.at(6)));
        const double r = h * 0.36;
        for (int lamp = 0; lamp < 3; ++lamp) {
            // The three lamps are evenly spaced across used_w. used_w = 60 gives centres at 10, 30
            // and 50.
            const double cx = used_w * (lamp + 0.5) / 3.0;
            const double cy = h / 2.0;
            const bool go = stage == 3;
            // In stage 3 all lamps are on and green. Before that, lamps up to the stage index
            // light in red, orange and yellow. For example, stage 1 lights red and orange and
            // leaves the yellow dark.
            const bool on = go || lamp <= stage;
            Ramp ramp = pal::kRampRed;
            if (go) {
                ramp = pal::kRampGreen;
            } else if (lamp == 1) {
                ramp = pal::kRampOrange;
            } else if (lamp == 2) {
                ramp = pal::kRampYellow;
            }
            Canvas socket(w, h), bulb(w, h);
            mask_ellipse(socket, cx, cy, r + 1.5, r + 1.5);
            mask_ellipse(bulb, cx, cy, r, r);
            paint(c, socket, 0, 0, ink(pal::kFontOutline));
            paint(c, bulb, 0, 0, [&](int32_t x, int32_t y) {
                // The highlight is offset 0.3r up and left of the bulb centre, and distance is
                // divided by 1.5r. Lit bulbs use the upper ramp plus white. Dark bulbs use the
                // three darkest entries at a lower shade.
                const double d = std::hypot(x + 0.5 - (cx - r * 0.3), y + 0.5 - (cy - r * 0.3)) / (r * 1.5);
                if (on) {
                    return shade(strip_of(ramp, 3, 7) + Strip{ink(pal::kWhite)}, 1.05 - d, x, y);
                }
                return shade(strip_of(ramp, 0, 2), 0.8 - d, x, y);
            });
        }
        sheet.blit(c, 0, stage * h, false);
    }
    return sheet;
}

// ---- Sheets ------------------------------------------------------------------------------------

void place(Canvas& sheet, const PicRect& r, const Canvas& piece) {
    // The piece is cropped to the rectangle's size before copying, so a piece drawn larger than
    // its slot is trimmed on the right and bottom.
    sheet.blit(piece.crop(0, 0, r.w, r.h), r.x, r.y, false);
}

void draw_set(Canvas& sheet, PictureId id, int set) {
    const auto& t = kOverlayRects[set];
    const auto& lay = kOverlayLayout[set];
    const auto& text = kOverlayText[set];
    // True when the given table entry belongs to the picture now being drawn.
    auto here = [&](int entry) { return t[entry].picture == id; };

    // When the times header lives on this picture, the lap header, badge, dial, cap, gauge and
    // lamps are drawn as well. Their own picture ids are not checked.
    if (here(kOvTimesPanel)) {
        place(sheet, t[kOvTimesPanel], draw_header(t[kOvTimesPanel].w, t[kOvTimesPanel].h, HeaderIcon::Stopwatch));
        place(sheet, t[kOvLapPanel], draw_header(t[kOvLapPanel].w, t[kOvLapPanel].h, HeaderIcon::Flag));
        const PicRect& p = t[kOvPositionPanel];
        // The badge's text row is converted to badge-local y. draw_position_panel takes one less
        // than that as its header height.
        place(sheet, p, draw_position_panel(p.w, p.h, text[5] - lay[kLayPositionY]));

        const PicRect& d = t[kOvRevDial];
        DialGeometry g{};
        g.w = d.w;
        g.h = d.h;
        // Layout coordinates are converted from screen space to dial-local space. The +0.5 puts
        // the needle centre in the middle of its pixel.
        g.cx = lay[kLayNeedleX] - lay[kLayDialX] + 0.5;
        g.cy = lay[kLayNeedleY] - lay[kLayDialY] + 0.5;
        g.needle = lay[kLayNeedleLength];
        g.read_x = text[6] - lay[kLayDialX];
        g.read_y = text[7] - lay[kLayDialY];
        // The readout is capped by the room left before the dial's right and bottom edges (minus
        // 1). It is also capped at 1.35 and 0.72 needle lengths. A needle of 20 allows at most 27
        // × 14.
        g.read_w = std::min<int32_t>(d.w - g.read_x - 1, static_cast<int32_t>(lay[kLayNeedleLength] * 1.35));
        g.read_h = std::min<int32_t>(d.h - g.read_y - 1, static_cast<int32_t>(lay[kLayNeedleLength] * 0.72));
        place(sheet, d, draw_dial(g, set));
        place(sheet, t[kOvDialCap], draw_cap(t[kOvDialCap].w));

        const PicRect& gauge = t[kOvBoostGauge];
        const int32_t bx0 = lay[kLayBarLeft] - lay[kLayGaugeX];
        const int32_t bx1 = lay[kLayBarRight] - lay[kLayGaugeX];
        const int32_t base = lay[kLayBarBase] - lay[kLayGaugeY];
        // The window is as tall as a full boost of 100 divided by the set's divisor, rounded up. A
        // divisor of 4 gives 25 px and 3 gives 34 px.
        const int32_t top = base - static_cast<int32_t>(std::ceil(100.0 / kBoostDivisor[set]));
        place(sheet, gauge, draw_gauge(gauge.w, gauge.h, bx0, bx1, top, base, set));
        // Lamp A is drawn unlit and lamp B lit.
        place(sheet, t[kOvBoostLampA], draw_lamp(t[kOvBoostLampA].w, t[kOvBoostLampA].h, false));
        place(sheet, t[kOvBoostLampB], draw_lamp(t[kOvBoostLampB].w, t[kOvBoostLampB].h, true));
    }
    if (here(kOvGearFrame0)) {
        const PicRect& g0 = t[kOvGearFrame0];
        // All frames are drawn once at frame 0's size. Each is then cropped to its own rectangle
        // before placement.
        const Canvas frames = draw_gear_frames(g0.w, g0.h, set);
        for (int f = 0; f < kGearFrameCount; ++f) {
            const PicRect& r = t[kOvGearFrame0 + f];
            sheet.blit(frames.crop(f * g0.w, 0, r.w, r.h), r.x, r.y, false);
        }
    }
    // Start lights are drawn only for overlay set 1.
    if (set == 1 && here(kOvStartLights)) {
        const PicRect& l = t[kOvStartLights];
        sheet.blit(draw_start_lights(l.w, l.h, lay[kLayStartLightWidth]), l.x, l.y, false);
    }
}

}  // namespace

Canvas draw_panel_sheet(PictureId id) {
    // The sheet takes the picture file's size. Every overlay set then draws its share of the
    // elements into it, in set order, so a later set covers an earlier one where their rectangles
    // overlap.
    Canvas sheet(kPictureFiles[id].width, kPictureFiles[id].height);
    for (int set = 0; set < kOverlaySetCount; ++set) {
        draw_set(sheet, id, set);
    }
    return sheet;
}

}  // namespace zv::datagen
