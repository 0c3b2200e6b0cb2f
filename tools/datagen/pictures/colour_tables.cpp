/*
 * Builds 64 KiB colour tables from a 768-byte palette, mapping each wanted RGB back to a palette
 * index through NearestColour, which fills a candidate list per cell of the RGB cube on first use.
 * The shade table comes from shade_colour plus a pass that keeps darkening and brightening
 * families monotonic. The panel table reuses the shade rows for fade sources and mixes glass
 * sources half and half, and the colour/level table is the shade table transposed.
 * build_colour_tables writes menu.tab from the menu palette, and validate_colour_tables rereads it
 * and checks each row against its kind.
 */
#include "datagen/pictures/colour_tables.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "datagen/generators.h"

namespace zv::datagen {
namespace {

using pal::Rgb;

constexpr int kCellBits = 4;  // 16 cells per channel of 16 levels each
constexpr int kCellsPerAxis = 1 << kCellBits;
// 16 levels per cell, so a channel value v falls in cell v / 16.
constexpr int kCellSpan = 256 / kCellsPerAxis;

int distance2(Rgb a, Rgb b) {
    const int dr = a.r - b.r;
    const int dg = a.g - b.g;
    const int db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// Squared distance from a value to the interval [lo, hi], and to its far end.
int near_axis(int v, int lo, int hi) {
    // Zero when v lies inside, so the sum over the axes is the squared distance to the cell's
    // nearest point.
    const int d = v < lo ? lo - v : (v > hi ? v - hi : 0);
    return d * d;
}
int far_axis(int v, int lo, int hi) {
    // The farther end on each axis; summed over the axes, this is the squared distance to the
    // cell's farthest corner.
    const int d = std::max(std::abs(v - lo), std::abs(v - hi));
    return d * d;
}

uint8_t channel_mix(uint8_t a, uint8_t b, double t) {
    return static_cast<uint8_t>(std::lround(a + (b - a) * t));
}

Rgb mix(Rgb a, Rgb b, double t) {
    return {channel_mix(a.r, b.r, t), channel_mix(a.g, b.g, t), channel_mix(a.b, b.b, t)};
}

Rgb scale(Rgb c, double f) {
    return {static_cast<uint8_t>(std::lround(c.r * f)), static_cast<uint8_t>(std::lround(c.g * f)),
            static_cast<uint8_t>(std::lround(c.b * f))};
}

constexpr Rgb kWhiteLight{255, 255, 255};
constexpr Rgb kFireLight{255, 170, 40};
constexpr Rgb kSmokeGrey{128, 128, 128};
constexpr Rgb kGhostMist{190, 215, 245};

}  // namespace

// 4096 cells, each left empty until candidates first needs it.
NearestColour::NearestColour(const Bytes& palette)
    : cells_(kCellsPerAxis * kCellsPerAxis * kCellsPerAxis),
      cell_ready_(cells_.size(), false) {
    if (palette.size() != 768) {
        throw std::invalid_argument("a palette has 768 bytes");
    }
    for (size_t i = 0; i < 256; ++i) {
        colours_.push_back({palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]});
    }
}

const std::vector<uint8_t>& NearestColour::candidates(int cell) const {
    std::vector<uint8_t>& list = cells_[cell];
    if (cell_ready_[cell]) {
        return list;
    }
    // Unpacks the cell index made in find: the red cell in bits 8–11, green in 4–7 and blue in
    // 0–3, each times 16 for the cell's low corner.
    const int lo[3] = {(cell >> (2 * kCellBits)) * kCellSpan, ((cell >> kCellBits) & (kCellsPerAxis - 1)) * kCellSpan,
                       (cell & (kCellsPerAxis - 1)) * kCellSpan};
    int near[256];
    int best_far = std::numeric_limits<int>::max();
    for (int i = 1; i < 256; ++i) {
        const Rgb c = colours_[i];
        const int v[3] = {c.r, c.g, c.b};
        int n = 0;
        int f = 0;
        for (int a = 0; a < 3; ++a) {
            n += near_axis(v[a], lo[a], lo[a] + kCellSpan - 1);
            f += far_axis(v[a], lo[a], lo[a] + kCellSpan - 1);
        }
        near[i] = n;
        best_far = std::min(best_far, f);
    }
    // Whatever point of the cell is asked for, its nearest entry (and any entry tying with it)
    // is no farther than best_far from it, so entries nearer to the cell than that suffice.
    for (int i = 1; i < 256; ++i) {
        // The entry that sets best_far has near <= far, so the list is never empty and find always
        // gets a real index.
        if (near[i] <= best_far) {
            list.push_back(static_cast<uint8_t>(i));
        }
    }
    cell_ready_[cell] = true;
    return list;
}

uint8_t NearestColour::find(Rgb target, int prefer) const {
    // The preferred index may be 0; this is the only way index 0 is ever returned.
    if (prefer >= 0 && prefer < 256 && colours_[prefer] == target) {
        return static_cast<uint8_t>(prefer);
    }
    const int cell = ((target.r / kCellSpan) << (2 * kCellBits)) | ((target.g / kCellSpan) << kCellBits) |
                     (target.b / kCellSpan);
    int best = -1;
    int best_d = std::numeric_limits<int>::max();
    for (uint8_t i : candidates(cell)) {
        const int d = distance2(colours_[i], target);
        // Strict < with candidates in ascending order keeps the lower index on a tie.
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

Rgb shade_colour(Rgb colour, int level, Rgb fog) {
    using namespace pal;
    // Ghost-mist levels are tested first, as they lie within the shadow range; shade_table checks
    // the shadow levels on either side of them apart.
    if (shade_is_ghost_mist(level)) {
        return mix(colour, kGhostMist, ghost_mist_share(level));
    }
    if (level <= kShadeShadowLast) {
        // Shadow levels scale each channel by shade_brightness; the identity level returns the
        // colour exactly.
        return level == kShadeIdentity ? colour : scale(colour, shade_brightness(level));
    }
    if (level <= kShadeGlowLast) {
        // Each glow step adds 1/64 of white: the first glow level mixes 1/64 and the next 2/64.
        return mix(colour, kWhiteLight, (level - kShadeGlowFirst + 1) / 64.0);
    }
    if (level <= kShadeFogLast) {
        return mix(colour, fog, (level - kShadeFogFirst + 1) / 64.0);
    }
    if (level <= kShadeFireLast) {
        // Fire steps are 1/32 each, and every level past the fire range is smoke, also in steps of
        // 1/32.
        return mix(colour, kFireLight, (level - kShadeFireFirst + 1) / 32.0);
    }
    return mix(colour, kSmokeGrey, (level - kShadeSmokeFirst + 1) / 32.0);
}

Bytes make_opaque_table() {
    Bytes t(kColourTableSize);
    for (size_t i = 0; i < t.size(); ++i) {
        // Byte s × 256 + d holds s, since i >> 8 is the source index.
        t[i] = static_cast<uint8_t>(i >> 8);
    }
    return t;
}

Bytes make_transparent_table() {
    Bytes t = make_opaque_table();
    for (int d = 0; d < 256; ++d) {
        t[d] = static_cast<uint8_t>(d);
    }
    return t;
}

Bytes make_translucent_table(const Bytes& palette, double source_weight) {
    const NearestColour nearest(palette);
    Bytes t = make_transparent_table();
    for (int s = 1; s < 256; ++s) {
        for (int d = 0; d < 256; ++d) {
            const Rgb want = mix(nearest.colour(d), nearest.colour(s), source_weight);
            // Prefers the destination, so a mix that leaves it unchanged keeps its index; over
            // colour 0 it prefers the source, as 0 is never found otherwise.
            t[s * 256 + d] = nearest.find(want, d == 0 ? s : d);
        }
    }
    return t;
}

namespace {

int brightness(Rgb c) { return c.r + c.g + c.b; }

// Keeps a family of levels monotonic in brightness: the nearest entry of a slightly darker target
// may be a little brighter, and a shade that brightens as it darkens flickers.
void keep_monotonic(Bytes& t, const NearestColour& nearest, int c, int first, int last, bool darkening) {
    // Starts from the unshaded colour, so the first level of a family cannot pass it either.
    int previous = c;
    for (int level = first; level <= last; ++level) {
        uint8_t& out = t[level * 256 + c];
        const int b = brightness(nearest.colour(out));
        const int p = brightness(nearest.colour(previous));
        if (darkening ? b > p : b < p) {
            // Repeats the previous level's entry: with brightnesses 300, 280 and 285 while
            // darkening, the third level takes the second's entry.
            out = static_cast<uint8_t>(previous);
        }
        previous = out;
    }
}

Bytes shade_table(const NearestColour& nearest, Rgb fog) {
    using namespace pal;
    Bytes t(kColourTableSize);
    for (int level = 0; level < 256; ++level) {
        for (int c = 0; c < 256; ++c) {
            // Preferring c keeps the colour's own index wherever the shade leaves it unchanged.
            t[level * 256 + c] = nearest.find(shade_colour(nearest.colour(c), level, fog), c);
        }
    }
    for (int c = 0; c < 256; ++c) {
        keep_monotonic(t, nearest, c, kShadeFadeFirst, kShadeFadeLast, true);
        // The shadow family is checked in two parts, skipping the ghost-mist levels, which mix
        // toward the mist colour instead.
        keep_monotonic(t, nearest, c, kShadeShadowFirst, kShadeGhostMistFirst - 1, true);
        keep_monotonic(t, nearest, c, kShadeGhostMistLast + 1, kShadeShadowLast, true);
        keep_monotonic(t, nearest, c, kShadeGlowFirst, kShadeGlowLast, false);
    }
    return t;
}

}  // namespace

Bytes make_panel_table(const Bytes& palette) { return make_panel_table(palette, make_shade_table(palette)); }

Bytes make_panel_table(const Bytes& palette, const Bytes& shade) {
    if (shade.size() != kColourTableSize) {
        throw std::invalid_argument("a shade table has 65536 bytes");
    }
    const NearestColour nearest(palette);
    Bytes t = make_transparent_table();
    for (int s = 1; s < 256; ++s) {
        for (int d = 0; d < 256; ++d) {
            // Row 0 stays transparent from make_transparent_table; rows the plan neither fades nor
            // mixes keep the source index.
            uint8_t out = static_cast<uint8_t>(s);
            switch (pal::blend_row_kind(s)) {
            case pal::RowKind::Fade:
                // A fade source s looks up shade level s of the destination.
                out = shade[s * 256 + d];
                break;
            case pal::RowKind::Translucent:
                out = nearest.find(mix(nearest.colour(d), nearest.colour(s), 0.5), d == 0 ? s : d);
                break;
            case pal::RowKind::Identity:
            case pal::RowKind::Opaque:
                break;
            }
            t[s * 256 + d] = out;
        }
    }
    return t;
}

Bytes make_shade_table(const Bytes& palette) {
    const NearestColour nearest(palette);
    return shade_table(nearest, pal::fog_colour(palette));
}

// Builds the shade table first and transposes it, so both tables agree.
Bytes make_colour_level_table(const Bytes& palette) { return colour_level_table_from_shade(make_shade_table(palette)); }

Bytes colour_level_table_from_shade(const Bytes& shade) {
    if (shade.size() != kColourTableSize) {
        throw std::invalid_argument("a shade table has 65536 bytes");
    }
    Bytes t(kColourTableSize);
    for (int level = 0; level < 256; ++level) {
        for (int c = 0; c < 256; ++c) {
            t[c * 256 + level] = shade[level * 256 + c];
        }
    }
    return t;
}

void build_colour_tables(DataTree& tree) {
    tree.add("quorvath/data/menu.tab", make_panel_table(pal::menu_palette()));
}

void validate_colour_tables(const std::filesystem::path& root, Problems& problems) {
    const std::string path = "quorvath/data/menu.tab";
    const Bytes table = read_data_file(root, path);
    // A missing file reads as empty and is reported here as 0 bytes.
    if (table.size() != kColourTableSize) {
        problems.add(path + ": " + std::to_string(table.size()) + " bytes, a blend table has 65536");
        return;
    }
    const Bytes palette = pal::menu_palette();
    auto brightness = [&](int i) { return palette[3 * i] + palette[3 * i + 1] + palette[3 * i + 2]; };
    for (int s = 0; s < 256; ++s) {
        for (int d = 0; d < 256; ++d) {
            const int out = table[s * 256 + d];
            const pal::RowKind kind = pal::blend_row_kind(s);
            bool ok = true;
            if (kind == pal::RowKind::Identity) {
                ok = out == d;
            } else if (kind == pal::RowKind::Opaque) {
                ok = out == s;
            } else if (kind == pal::RowKind::Fade) {
                // A fade may not give 0 unless it is over 0, nor come out more than 6 brighter
                // than the destination in summed channels.
                ok = (out != 0 || d == 0) && brightness(out) <= brightness(d) + 6;
            } else {
                // Translucent rows only need a non-zero answer.
                ok = out != 0;
            }
            if (!ok) {
                problems.add(path + ": colour " + std::to_string(s) + " over " + std::to_string(d) + " gives " +
                             std::to_string(out));
                // Stops at the first wrong entry, so at most one problem is reported for the file.
                return;
            }
        }
    }
}

}  // namespace zv::datagen
