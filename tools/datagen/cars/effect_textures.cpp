// The six effect texture files under GENERAL: smoke, fire, sparks, lights and weather sprites,
// painted into the cells that car_layout.h names.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "datagen/cars/car_files.h"
#include "datagen/generators.h"
#include "datagen/pictures/palette_design.h"
#include "engine/car_layout.h"

namespace zv::datagen {
namespace {

using namespace pal;

// Every effect file is one square page of kSide x kSide one-byte texels, indexed y * kSide + x; a
// value of 0 is see-through.
constexpr int32_t kSide = 256;

// The file index must be below kEffectTextureCount; it selects the name, and the path gets the
// GENERAL/ folder and an upper-case .TEX extension.
std::string effect_path(int file) { return std::string("GENERAL/") + kEffectTextureNames[static_cast<size_t>(file)] + ".TEX"; }

// Smooth value noise in 0..1 from a fixed hash.
double hash01(int32_t x, int32_t y, uint32_t seed) {
    // Mixes the lattice point and the seed with wrapping unsigned arithmetic. Only the low 16 bits
    // are kept, so the result runs from 0 to 1 in steps of 1/65535, and the same inputs always
    // give the same value.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0;
}

// Blends the four lattice values around (x, y) bilinearly, eased by the smoothstep 3f² - 2f³ so
// the slope is zero on each lattice line. At x = 2.5, y = 0 the ease gives sx = 0.5 and sy = 0, so
// the result is the plain average of the values at (2,0) and (3,0).
double noise(double x, double y, uint32_t seed) {
    // floor rather than truncation, so a negative coordinate lands in the cell to its left: -0.3
    // uses cell -1 with fx = 0.7.
    const int32_t ix = static_cast<int32_t>(std::floor(x)), iy = static_cast<int32_t>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    const double c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Three octaves at doubling frequency, each with its own seed. The weights add up to 1, so the sum
// stays in 0..1.
double fbm(double x, double y, uint32_t seed) {
    return 0.55 * noise(x, y, seed) + 0.3 * noise(2 * x, 2 * y, seed + 1) + 0.15 * noise(4 * x, 4 * y, seed + 2);
}

using Pages = std::array<Bytes, kEffectTextureCount>;

// Paints every frame of a strip: `texel(frame, u, v)` with u, v from -1 to 1 across the cell
// (the cell's last row and column stay see-through).
void paint_strip(Pages& pages, EffectSprite sprite, const std::function<int(int32_t, double, double)>& texel) {
    // Each frame's rectangle comes from sprite_frame, with right and bottom excluded from w and h.
    // u and v are taken at texel centres, so a 16-wide cell gives u from -15/16 to 15/16. Whatever
    // texel returns is clamped to 0..255 before it is stored.
    const SpriteStrip& s = kEffectSprites[sprite];
    Bytes& page = pages[s.file];
    for (int32_t f = 0; f < s.count; ++f) {
        const TexRect r = sprite_frame(s, f);
        const int32_t w = r.right - r.left, h = r.bottom - r.top;
        for (int32_t j = 0; j < h; ++j) {
            for (int32_t i = 0; i < w; ++i) {
                const double u = (i + 0.5) / w * 2 - 1, v = (j + 0.5) / h * 2 - 1;
                page[static_cast<size_t>((r.top + j) * kSide + r.left + i)] =
                    static_cast<uint8_t>(std::clamp(texel(f, u, v), 0, 255));
            }
        }
    }
}

// Maps t, clamped to 0..1, onto the palette range first..last with rounding. With first 10 and
// last 20, t = 0.34 gives 10 + round(3.4) = 13.
int level_in(int first, int last, double t) {
    return first + static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * (last - first)));
}

// A puff of density 0..1 with a ragged edge.
double puff(double u, double v, double radius, uint32_t seed) {
    // r is the distance from the centre in units of radius. Noise pushes it in or out by up to
    // ±0.175 (0.35 times fbm - 0.5), so density is 1 in the middle and reaches 0 at a ragged rim
    // near r = 1.
    const double r = std::sqrt(u * u + v * v) / radius;
    const double ragged = r + 0.35 * (fbm(u * 3 + 7, v * 3 + 3, seed) - 0.5);
    return std::clamp(1.0 - ragged, 0.0, 1.0);
}

// Densities below 0.04 stay 0, so faint fringes stay see-through instead of printing the palest
// shade.
int smoke_level(double d) { return d < 0.04 ? 0 : level_in(kShadeSmokeFirst, kShadeSmokeLast, d); }
// d is not clamped here, so callers keep it in 0..1; that gives kShadeFadeFirst up to
// kShadeFadeFirst + darkest - 1. The snowflake rim passes d = 1 with darkest = 1 and gets
// kShadeFadeFirst.
int fade_level(double d, int darkest) { return d < 0.04 ? 0 : kShadeFadeFirst + static_cast<int>(std::lround(d * (darkest - 1))); }
// Fire has no low cut-off, so it always draws at least kShadeFireFirst.
int fire_level(double d) { return level_in(kShadeFireFirst, kShadeFireLast, d); }
int glow_level(double d) { return d < 0.04 ? 0 : level_in(kShadeGlowFirst, kShadeGlowLast, d); }

void paint_smoke(Pages& pages) {
    paint_strip(pages, kSpriteSmoke, [](int32_t f, double u, double v) {
        // t reaches 1 at frame 15. Over that span the puff grows from radius 0.55 to 0.95 while
        // its density falls to a fifth, and each frame gets its own noise seed. The power 0.7
        // pushes thin density towards denser shades.
        const double t = f / 15.0;
        const double d = puff(u, v, 0.55 + 0.4 * t, 10u + static_cast<uint32_t>(f)) * (1.0 - 0.8 * t);
        return smoke_level(std::pow(d, 0.7));
    });
    paint_strip(pages, kSpriteDarkSmoke, [](int32_t f, double u, double v) {
        const double t = f / 15.0;
        const double d = puff(u, v, 0.55 + 0.4 * t, 40u + static_cast<uint32_t>(f)) * (1.0 - 0.75 * t);
        // Dark smoke is drawn in the fade shades, ten steps deep, rather than the smoke range.
        return fade_level(std::pow(d, 0.7), 10);
    });
    paint_strip(pages, kSpriteExhaust, [](int32_t f, double u, double v) {
        const double t = f / 15.0;
        // Exhaust starts at density 0.8 and thins to 0.1 by the last frame, with no power curve.
        const double d = puff(u, v, 0.5 + 0.45 * t, 70u + static_cast<uint32_t>(f)) * (0.8 - 0.7 * t);
        return smoke_level(d);
    });
    paint_strip(pages, kSpriteDust, [](int32_t f, double u, double v) {
        const double t = f / 7.0;
        // Dust reaches t = 1 at frame 7. Scaling v by 1.2 and u by 0.9 makes each puff wider than
        // it is tall.
        const double d = puff(u * 0.9, v * 1.2, 0.6 + 0.35 * t, 90u + static_cast<uint32_t>(f)) * (0.6 - 0.5 * t);
        return smoke_level(d);
    });
}

void paint_explosion(Pages& pages) {
    paint_strip(pages, kSpriteExplosion, [](int32_t f, double u, double v) {
        const double t = f / 15.0;
        // Heat comes from the puff's density, cooling as t rises and roughened by noise, and it
        // picks the palette: above 0.75 glow, from 0.2 to 0.75 fire, below that smoke. For
        // example, heat 0.85 gives glow_level(0.25) and heat 0.475 gives fire_level(0.5).
        const double body = puff(u, v, 0.5 + 0.45 * std::sqrt(t), 120u + static_cast<uint32_t>(f));
        const double heat = std::sqrt(body) * (1.3 - t) * (0.7 + 0.6 * fbm(u * 4, v * 4, 130u + static_cast<uint32_t>(f)));
        if (heat > 0.75) {
            return glow_level((heat - 0.75) * 2.5);
        }
        if (heat > 0.2) {
            return fire_level((heat - 0.2) / 0.55);
        }
        // The smoke fraction rises from 0.3 to 1 of the body density over the frames, so late
        // frames are mostly thick smoke.
        return smoke_level(body * (0.3 + 0.7 * t));
    });
}

void paint_lights(Pages& pages) {
    // Flame tongues: base at the bottom of the cell, tip at the top.
    paint_strip(pages, kSpriteBoostFlame, [](int32_t f, double u, double v) {
        const double along = (1.0 - v) / 2;  // 0 at the base, 1 at the tip
        const double wobble = 0.12 * (noise(along * 4 + f, 0.5, 200u) - 0.5);
        // The half-width narrows linearly towards the tip and breathes with frame noise between
        // 0.8 and 1.2 of its size. The centre line wobbles by up to ±0.06.
        const double half = 0.75 * (1.0 - along) * (0.8 + 0.4 * noise(f * 1.7, along * 3, 210u));
        // d is 1 on the wobbling centre line and 0 at the tongue's edge. max(half, 0.01) keeps the
        // divisor above zero near the tip.
        const double d = 1.0 - std::fabs(u - wobble) / std::max(half, 0.01);
        // Texels outside the tongue, and the top 3% of its length, stay see-through.
        if (d <= 0 || along > 0.97) {
            return 0;
        }
        const double hot = d * (1.0 - along);
        // The hot core near the base turns to glow: hot = 0.8 gives glow_level(0.5). Elsewhere the
        // fire range starts at 0.2, so even the edges of the tongue are flame.
        return hot > 0.55 ? glow_level((hot - 0.55) * 2) : fire_level(d * 0.8 + 0.2);
    });
    paint_strip(pages, kSpriteGlow, [](int32_t, double u, double v) {
        const double r = std::sqrt(u * u + v * v);
        // Brightness falls off with the square of 1 - r, so r = 0.5 gives glow_level(0.25). Texels
        // beyond the unit circle, including the corners, stay see-through.
        return r >= 1 ? 0 : glow_level(std::pow(1.0 - r, 2.0));
    });
    // Beacons: colour sprites, a lamp with a translucent halo, four steps from off to full.
    auto beacon = [](Ramp lamp, Ramp halo) {
        // The four frames raise power from 0.25 to 1. The halo reaches out to r = 0.3 + 0.6 *
        // power, which is 0.45 in frame 0 and 0.9 in frame 3. The lamp core uses ramp entry 3 +
        // frame, capped at the ramp's last entry, and frame 3 adds a white centre.
        return [lamp, halo](int32_t f, double u, double v) {
            const double r = std::sqrt(u * u + v * v);
            const double power = (f + 1) / 4.0;
            if (r < 0.3) {
                return f == 3 && r < 0.15 ? kWhite : lamp.at(std::min(lamp.count - 1, 3 + f));
            }
            if (r < 0.3 + 0.6 * power) {
                // (1 - r) * count picks a halo entry that falls with radius, clamped into the
                // ramp.
                return halo.at(std::clamp(static_cast<int>((1.0 - r) * halo.count), 0, halo.count - 1));
            }
            return 0;
        };
    };
    paint_strip(pages, kSpritePoliceRed, beacon(kRampRed, kRampWarmGlass));
    paint_strip(pages, kSpritePoliceBlue, beacon(kRampBlue, Ramp{kRampCoolGlass.first + 6, 10}));
    // Each of the four frames is a different flare element: a soft disc, a thin warm ring at r =
    // 0.75, a hexagon, and a white core with a thin cross of rays.
    paint_strip(pages, kSpriteLensFlare, [](int32_t f, double u, double v) {
        const double r = std::sqrt(u * u + v * v);
        const double a = std::atan2(v, u);
        switch (f) {
        case 0: return r < 0.9 ? kRampCoolGlass.at(std::clamp(static_cast<int>((1.0 - r) * 16), 0, 15)) : 0;
        case 1: return std::fabs(r - 0.75) < 0.1 ? kRampWarmGlass.at(5) : 0;
        case 2: {
            // Folding the angle into a 60° sector and projecting r onto that sector's middle gives
            // the distance measured across a hexagon's flat sides. hex < 0.8 therefore fills a
            // hexagon whose flat sides lie 0.8 from the centre.
            const double hex = r * std::cos(std::fmod(a + M_PI * 2, M_PI / 3) - M_PI / 6);
            return hex < 0.8 ? kRampCoolGlass.at(std::clamp(static_cast<int>(8 + hex * 8), 0, 15)) : 0;
        }
        default: {
            // ray is the distance to the nearer axis; the allowed width of 0.05 * (1 - r) narrows
            // the rays towards the rim.
            const double ray = std::min(std::fabs(u), std::fabs(v));
            if (r < 0.2) {
                return kWhite;
            }
            return ray < 0.05 * (1.0 - r) && r < 0.95 ? kPaleCyan : 0;
        }
        }
    });
}

void paint_misc(Pages& pages) {
    paint_strip(pages, kSpriteSpark, [](int32_t f, double u, double v) {
        const double r = std::sqrt(u * u + v * v);
        // star is r plus half the distance to the nearer axis. It equals r along the axes, so four
        // points reach out along u and v. The star shrinks by 0.1 each frame, glowing in frames 0
        // to 3 and drawn as fire after that.
        const double size = 0.9 - 0.1 * f;
        const double star = r + 0.5 * std::min(std::fabs(u), std::fabs(v));
        if (star > size) {
            return 0;
        }
        return f < 4 ? glow_level(1.0 - star / size) : fire_level(1.0 - star / size);
    });
    paint_strip(pages, kSpriteDebris, [](int32_t f, double u, double v) {
        const double a = f * M_PI / 4;
        // Each frame turns the plane by another 45°, so frame 2 is turned 90°. The shape is then a
        // tapered bar, ±0.75 long with half-height 0.4 + 0.2x, widening towards +x, drawn as a
        // 0.1-deep rim and a core in two fade shades.
        const double x = u * std::cos(a) + v * std::sin(a), y = -u * std::sin(a) + v * std::cos(a);
        if (std::fabs(x) > 0.75 || std::fabs(y) > 0.4 + 0.2 * x) {
            return 0;
        }
        return std::fabs(y) > 0.3 + 0.2 * x ? kShadeFadeFirst + 3 : kShadeFadeFirst + 12;
    });
    paint_strip(pages, kSpriteSplash, [](int32_t f, double u, double v) {
        const double t = f / 7.0;
        // A crown of white water at the foot, thinning as it spreads.
        const double foam = 1.0 - std::hypot(u / (0.5 + 0.4 * t), (v - 0.6) / (0.4 - 0.15 * t));
        if (foam > 0) {
            return glow_level(0.45 + 0.5 * foam * (1.0 - 0.6 * t));
        }
        // Droplets thrown up and out along arcs, then falling back.
        double d = 0;
        // Nine droplets are spread evenly from -1 to 1. Each rises highest at the centre and half
        // as high at the ends, and d keeps the strongest of their round blobs of radius 0.25.
        for (int k = 0; k < 9; ++k) {
            const double spread = (k - 4) / 4.0;
            const double px = spread * (0.2 + 0.7 * t);
            // The lift 1.6t - 1.4t² peaks near t = 0.57 and is back down to 0.2 at t = 1. Since v
            // grows downward, the lift is subtracted from 0.9.
            const double py = 0.9 - (1.6 * t - 1.4 * t * t) * (1.0 - 0.5 * std::fabs(spread)) * 1.6;
            const double dist = std::hypot(u - px, v - py);
            d = std::max(d, 1.0 - dist / 0.25);
        }
        return d > 0 ? glow_level(0.5 + 0.45 * d * (1.0 - 0.5 * t)) : 0;
    });
    paint_strip(pages, kSpriteLightning, [](int32_t f, double u, double v) {
        // A jagged bolt from the top to the bottom of the cell.
        const double along = (v + 1) / 2;
        double x = 0;
        for (int k = 1; k <= 4; ++k) {
            // The bolt's x is a sum of four noise octaves with weights 0.9/k, so it stays within
            // about ±0.94 of the centre. The 5-per-frame shift in the second noise input makes
            // each frame's bolt differ.
            x += (noise(along * 3 * k, f * 5.0, 300u + static_cast<uint32_t>(k)) - 0.5) * 0.9 / k;
        }
        const double d = std::fabs(u - x);
        // The core within 0.06 of the path is the brightest glow, and a halo fades out by 0.22.
        if (d < 0.06) {
            return kShadeGlowLast;
        }
        return d < 0.22 ? glow_level(0.6 * (1.0 - d / 0.22)) : 0;
    });
    Bytes& page = pages[kFxMisc];
    // Snowflake: a white flake in a grey rim. Seen from the chase camera at 320 x 200 it is only a
    // few pixels across, so it is solid (thin arms would fall between the sampled texels) and its
    // rim darkens what is behind it, so that it shows against snow as well as against the road.
    const TexRect s = kSnowflake;
    // The inner disc r < 0.55 glows from 1.0 at the centre down to about 0.84 at its edge. The
    // ring from 0.55 to 0.9 gets kShadeFadeFirst, and the corners stay 0.
    for (int32_t y = s.top; y < s.bottom; ++y) {
        for (int32_t x = s.left; x < s.right; ++x) {
            const double u = (x - s.left + 0.5) / (s.right - s.left) * 2 - 1;
            const double v = (y - s.top + 0.5) / (s.bottom - s.top) * 2 - 1;
            const double r = std::sqrt(u * u + v * v);
            int level = 0;
            if (r < 0.55) {
                level = glow_level(1.0 - 0.3 * r);
            } else if (r < 0.9) {
                level = fade_level(1.0, 1);
            }
            page[static_cast<size_t>(y * kSide + x)] = static_cast<uint8_t>(level);
        }
    }
    const TexRect rain = kRainStreak;
    // The streak's bounds are walked inclusively. Each row brightens by 0.1 from 0.35, and
    // level_in clamps it to full from row top + 7 onwards.
    for (int32_t y = rain.top; y <= rain.bottom; ++y) {
        for (int32_t x = rain.left; x <= rain.right; ++x) {
            page[static_cast<size_t>(y * kSide + x)] = static_cast<uint8_t>(glow_level(0.35 + 0.1 * (y - rain.top)));
        }
    }
}

}  // namespace

// Every page starts as kSide x kSide zeros, so any texel no painter touches stays see-through.
// Each file is then added once under its GENERAL path.
void build_effect_textures(DataTree& tree) {
    Pages pages;
    for (Bytes& p : pages) {
        p.assign(static_cast<size_t>(kSide) * kSide, 0);
    }
    paint_smoke(pages);
    paint_explosion(pages);
    paint_lights(pages);
    paint_misc(pages);
    for (int f = 0; f < kEffectTextureCount; ++f) {
        tree.add(effect_path(f), pages[static_cast<size_t>(f)]);
    }
}

// First checks every file's size and stops at the first wrong one. Then, for each sprite frame, it
// reports frames outside the page, texel values not allowed for the strip's ink, empty frames, and
// ink in the last row or column. Finally both weather pictures must contain ink.
void validate_effect_textures(const std::filesystem::path& root, Problems& problems) {
    Pages pages;
    for (int f = 0; f < kEffectTextureCount; ++f) {
        pages[static_cast<size_t>(f)] = read_data_file(root, effect_path(f));
        if (pages[static_cast<size_t>(f)].size() != static_cast<size_t>(kEffectTexturePages) * kSide * kSide) {
            problems.add(effect_path(f) + ": " + std::to_string(pages[static_cast<size_t>(f)].size()) +
                         " bytes, not one 256 x 256 page");
            return;
        }
    }
    for (int id = 0; id < kEffectSpriteCount; ++id) {
        const SpriteStrip& s = kEffectSprites[static_cast<size_t>(id)];
        const Bytes& page = pages[s.file];
        for (int32_t f = 0; f < s.count; ++f) {
            const TexRect r = sprite_frame(s, f);
            const std::string where = effect_path(s.file) + ": sprite " + std::to_string(id) + " frame " + std::to_string(f);
            // The scan below treats right and bottom as inclusive, so both must be at most kSide -
            // 1 for it to stay on the page.
            if (r.right >= kSide || r.bottom >= kSide) {
                problems.add(where + " lies outside the page");
                continue;
            }
            int ink = 0;
            bool edge_clear = true;
            for (int32_t y = r.top; y <= r.bottom; ++y) {
                for (int32_t x = r.left; x <= r.right; ++x) {
                    const int c = page[static_cast<size_t>(y * kSide + x)];
                    ink += c != 0;
                    // edge_clear turns false once a non-zero texel sits in the frame's last column
                    // or row, the see-through edge paint_strip leaves.
                    edge_clear = edge_clear && (c == 0 || (x < r.right && y < r.bottom));
                    // Shade sprites may only use values that shade_level_shared accepts, and
                    // colour sprites only 0 or values from 0x80 up. The first bad texel ends the
                    // whole validation.
                    const bool ok = s.ink == SpriteInk::Shade ? shade_level_shared(c) : (c == 0 || c >= 0x80);
                    if (!ok) {
                        problems.add(where + ": texel value " + std::to_string(c) + " changes with the level");
                        return;
                    }
                }
            }
            if (ink == 0 || !edge_clear) {
                problems.add(where + (ink == 0 ? " is empty" : " has ink in its see-through edge"));
            }
        }
    }
    for (const TexRect& r : {kSnowflake, kRainStreak}) {
        int ink = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y) {
            for (int32_t x = r.left; x <= r.right; ++x) {
                ink += pages[kFxMisc][static_cast<size_t>(y * kSide + x)] != 0;
            }
        }
        if (ink == 0) {
            problems.add(effect_path(kFxMisc) + ": weather picture at " + std::to_string(r.left) + ", " +
                         std::to_string(r.top) + " is empty");
        }
    }
}

}  // namespace zv::datagen
