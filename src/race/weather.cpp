/*
 * Runs the rain and snow of each view. Each of the one or two views keeps, in g_weather, up to
 * kDropsMax drops, a mesh built from them, and nine engine objects that share that mesh on a 3 x 3
 * grid of 1000-unit cells around the view's car. weather_tick picks the track's weather kind and
 * decides per view whether the car's section is in weather. fall then adds or removes one drop per
 * step, rebuilds the mesh, and moves the grid by the fall and drift offsets. The voice ramps
 * toward or away from its target, and rain now and then brings thunder and a lightning bolt on the
 * road ahead.
 */
#include "race/weather.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "engine/car_layout.h"
#include "engine/objects.h"
#include "platform/log.h"
#include "platform/random.h"
#include "race/car_math.h"
#include "race/effects.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr int32_t kViews = 2;
constexpr int32_t kCell = 1000;
// Each drop makes two faces, so 100 faces allow 50 drops. Rain uses four vertices per drop, which
// gives the vertex bound.
constexpr int32_t kDropsMax = kWeatherFaces / 2;
constexpr int32_t kVerticesMax = 4 * kDropsMax;
// Two header words, three words per vertex, nine per face (the longer snow face record) and the
// closing 0. With 50 drops that is 2 + 600 + 900 + 1 = 1503.
constexpr int32_t kShapeWords = 2 + 3 * kVerticesMax + 9 * kWeatherFaces + 1;
constexpr int32_t kRainColour = 0xC8;
constexpr double kFinishedTimer = 120;
// Added to a placement's x and z before the lightning position is converted to fixed point.
constexpr int32_t kLevelOrigin = 25600;
constexpr int32_t kBoltHalfHeight = 300;
constexpr int32_t kStrikeOdds = 200;  // one tick in this many
constexpr int32_t kThunderOdds = 100;
// While the weather is on, the voice rises by this much per tick until it reaches kVoiceRise: 12
// steps from 0 to 30000. While off, it falls by the same step down to 0.
constexpr int32_t kVoiceStep = 2500;
constexpr int32_t kVoiceRise = 30000;  // rain and wind swell up to this while the weather lasts

// A drop's position inside one cell: x and z in [0, 1000), y in (-800, 0].
struct Drop {
    int32_t x = 0, y = 0, z = 0;
};

struct ViewWeather {
    std::array<Drop, kDropsMax> drops{};
    int32_t count = 0;
    // fall and drift move the whole grid down and sideways, phase drives the snow's sway, and
    // last_step is the race units at the last drop step.
    double fall = 0, drift = 0, phase = 0;
    double last_step = 0;
    int32_t voice = 0;  // the weather voice's loudness, 65536 = full
    std::array<int32_t, kShapeWords> shape{};
    std::array<ObjectHandle, 9> objects{};
};

struct Weather {
    std::array<ViewWeather, kViews> views{};
};

Weather g_weather;

// The header holds the vertex count (four per rain drop, two per snowflake) and the face count
// (two per drop). Rain gives each drop two short streaks: a top pair and a pair 800 lower. Snow
// gives each drop two vertices, each carrying one flake picture.
void build_shape(ViewWeather& v, int32_t kind) {
    int32_t* w = v.shape.data();
    const bool rain = kind == kWeatherRain;
    *w++ = v.count * (rain ? 4 : 2);
    *w++ = v.count * 2;
    for (int32_t i = 0; i < v.count; ++i) {
        const Drop& d = v.drops[static_cast<size_t>(i)];
        if (rain) {
            for (const std::array<int32_t, 3>& p : {std::array<int32_t, 3>{d.x, d.y, d.z}, {d.x + 4, d.y + 60, d.z},
                                                    {d.x, d.y - 800, d.z}, {d.x + 4, d.y - 740, d.z}}) {
                *w++ = p[0], *w++ = p[1], *w++ = p[2];
            }
        } else {
            *w++ = d.x, *w++ = d.y, *w++ = d.z;
            *w++ = d.x, *w++ = d.y - 800, *w++ = d.z;
        }
    }
    const EffectOptions& o = effect_options();
    for (int32_t i = 0; i < v.count; ++i) {
        for (int32_t k = 0; k < 2; ++k) {
            if (rain) {
                // Face k of rain drop i joins vertices 4i + 2k and 4i + 2k + 1. Drop 1 uses
                // vertices 4-5 and 6-7.
                const int32_t a = 4 * i + 2 * k;
                *w++ = 13, *w++ = a, *w++ = a + 1, *w++ = 0x7700, *w++ = 0x7B00, *w++ = kRainColour;
            } else {
                *w++ = 7, *w++ = 2 * i + k;
                *w++ = kSnowflake.left * 256, *w++ = kSnowflake.top * 256;
                *w++ = kSnowflake.right * 256, *w++ = kSnowflake.bottom * 256;
                *w++ = 0, *w++ = 100 * o.scale_x, *w++ = 100 * o.scale_y;
            }
        }
    }
    *w = 0;
}

// Each call changes the count by at most one. Adding stops at kDropsMax, and removing drops the
// last drop first.
void add_or_remove(ViewWeather& v, bool add) {
    if (add && v.count < kDropsMax) {
        Drop& d = v.drops[static_cast<size_t>(v.count++)];
        d.x = static_cast<int32_t>(1000 * zv_rand_fraction());
        d.y = -static_cast<int32_t>(800 * zv_rand_fraction());
        d.z = static_cast<int32_t>(1000 * zv_rand_fraction());
    } else if (!add && v.count > 0) {
        v.count -= 1;
    }
}

void place_objects(ViewWeather& v, const CarState& car) {
    // floor snaps the car's position to the corner of its cell: x = -1500 gives -2000, and x =
    // 1500 gives 1000.
    const int32_t cx = static_cast<int32_t>(std::floor(car.x / kCell)) * kCell;
    const int32_t cz = static_cast<int32_t>(std::floor(car.z / kCell)) * kCell;
    for (int32_t i = 0; i < 9; ++i) {
        ObjectHandle& h = v.objects[static_cast<size_t>(i)];
        // Objects are created on first use. A nonzero result from object_create stops this tick's
        // placement, leaving the later cells where they were.
        if (h.object == nullptr &&
            object_create(&h, v.shape.data(), kEffectTextureFirstSet + kFxMisc, 0, 0, 2000, 0) != 0) {
            return;
        }
        // i % 3 - 1 and i / 3 - 1 give offsets of -1, 0 and 1 cells, so i = 4 is the car's own
        // cell. Drift shifts only x.
        h.x = cx + (i % 3 - 1) * kCell + static_cast<int32_t>(v.drift);
        h.y = static_cast<int32_t>(car.y - 200 + v.fall);
        h.z = cz + (i / 3 - 1) * kCell;
        const int32_t result = h.placed ? KX_MOVEOBJECT(&h) : KX_PLACEOBJECT(&h);
        if (result != 0) {
            log_line("FEL VID KX_MOVEOBJECT WEATHER\n");
        }
    }
}

// A bolt on the road a few sections ahead of the car, at a random spot of its route-0 piece.
void lightning_strike(RaceWorld& world, const CarState& car) {
    const SectionChain& chain = world.track.chain;
    if (world.track.placements == nullptr || chain.count <= 0) {
        return;
    }
    // The target is the car's section plus 0 to 3. Past the chain's end, it falls back to a random
    // section from 0 to 3, reduced modulo the chain length.
    int32_t t = std::abs(car.section) + static_cast<int32_t>(4 * zv_rand_fraction());
    if (t >= chain.count) {
        t = static_cast<int32_t>(4 * zv_rand_fraction()) % chain.count;
    }
    const int32_t piece = chain.sections[static_cast<size_t>(t)].piece[0];
    if (piece < 0 || piece >= world.track.placements[0]) {
        return;
    }
    // Word 0 of the placements holds their count. Then come five words per piece, of which words
    // 2, 3 and 4 give x, height and z.
    const int32_t* w = world.track.placements + 1 + 5 * piece;
    EffectObject e;
    e.kind = kEffectLightning;
    // The bolt lands up to 100 units either side of the piece's origin on x and z.
    e.x = static_cast<int32_t>((w[2] + kLevelOrigin + 200 * zv_rand_fraction() - 100) * kFixedOne);
    e.y = static_cast<int32_t>((w[3] + kBoltHalfHeight) * kFixedOne);
    e.z = static_cast<int32_t>((w[4] + kLevelOrigin + 200 * zv_rand_fraction() - 100) * kFixedOne);
    e.spare[0] = w[3];  // the ground under the bolt
    e.pictures = kSpriteLightning;
    e.frame = static_cast<int32_t>(4 * zv_rand_fraction()) * kFixedOne;
    e.size = kBoltHalfHeight / 2;
    e.life = 8;
    const RaceNotices& n = world.notices;
    // Thunder is announced only when the effect was actually spawned.
    if (SpawnEffect(world, e) >= 0 && n.thunder != nullptr) {
        n.thunder(n.context, e.x / double{kFixedOne}, e.z / double{kFixedOne});
    }
}

// Every flake's second vertex trails the first against the car's motion.
void streak(ViewWeather& v, const CarState& car) {
    // At 90 km/h the streak is 90 / 3 + 3 = 33 units long.
    const double length = car.speedKmh / 3 + 3;
    const int32_t dx = static_cast<int32_t>(std::cos(car.travel) * length);
    const int32_t dz = static_cast<int32_t>(std::sin(car.travel) * length);
    // The shape words after the header hold six words per snowflake. The second vertex is
    // rewritten to sit at the first one's height, trailing it by (dx, dz). This replaces the
    // 800-lower vertex that build_shape wrote.
    int32_t* w = v.shape.data() + 2;
    for (int32_t i = 0; i < v.count; ++i, w += 6) {
        w[3] = w[0] - dx;
        w[4] = w[1];
        w[5] = w[2] - dz;
    }
}

// The rain and the snow of one view: drops come and go a step at a time, then fall every tick.
void fall(RaceWorld& world, ViewWeather& v, int32_t view, int32_t kind, const CarState& c, bool on, bool over) {
    const int32_t views = world.setup.two_players ? 2 : 1;
    // Drops change once the race units have advanced by more than 2 since the last step, not every
    // tick.
    if (world.race.raceUnits - v.last_step > 2) {
        v.last_step = std::trunc(world.race.raceUnits);
        // Drops are added only while the weather is on and the post-finish timer is negative.
        // Otherwise one is removed per step.
        add_or_remove(v, on && world.cameras.postFinishTimer < 0);
        if (over) {
            v.count = 0;
        }
        build_shape(v, kind);
        // 10 rain drops give 10 * 4 * 655 = 26200.
        v.voice = v.count * (kind == kWeatherRain ? 4 : 2) * 655;
        // The rain darkens the sky only with a single view, at 0.01 per drop: 50 drops give 0.5.
        if (kind == kWeatherRain && views == 1 && view == 0) {
            effects_set_rain_sky(world, 0.01 * v.count);
        }
    }
    // Rain slides 5 per tick and falls 25 per tick, so it wraps every 32 ticks. Snow falls 5 per
    // tick and sways up to 20 units sideways. Its phase advances 0.11781 radians per tick, one
    // sway in about 53 ticks.
    if (kind == kWeatherRain) {
        v.drift += 5;
        v.fall -= 25;
    } else {
        v.fall -= 5;
        v.phase = std::fmod(v.phase + 0.11781, kTwoPi);
        v.drift = 20 * std::sin(v.phase);
        streak(v, c);
    }
    // Falling below -800 wraps back by 800 and recentres the drift.
    if (v.fall < -800) {
        v.fall += 800;
        v.drift = 0;
    }
    place_objects(v, c);
}

// Thunder now and then, and lightning on the road ahead when the obstacles are on.
void storm(RaceWorld& world, const ViewWeather& v, const CarState& c) {
    // There is no storm without drops or once the post-finish timer has started.
    if (v.count == 0 || world.cameras.postFinishTimer >= 0) {
        return;
    }
    const RaceNotices& n = world.notices;
    if (zv_rand_fraction() * kThunderOdds < 1 && n.thunder != nullptr) {
        n.thunder(n.context, c.rearX, c.rearZ);
    }
    // Lightning strikes only when obstacles are on. Thunder needs only the notice callback.
    if (world.setup.obstacles && zv_rand_fraction() * kStrikeOdds < 1) {
        lightning_strike(world, c);
    }
}

}  // namespace

bool weather_on(int32_t kind, int32_t section) {
    const int32_t s = std::abs(section);
    // Rain tests the signed section, so negative sections never rain. The other kinds test its
    // absolute value.
    switch (kind) {
    case kWeatherRain:
        return section >= 46 && section <= 119;
    case kWeatherSoundOnly:
        return s >= 1 && s <= 29;
    case kWeatherSnow:
        return s >= 29 && s <= 99;
    default:
        return false;
    }
}

void weather_reset() { g_weather = Weather{}; }

int32_t weather_face_count(int32_t view) { return 2 * g_weather.views[static_cast<size_t>(view)].count; }

int32_t weather_voice(int32_t view) { return g_weather.views[static_cast<size_t>(view)].voice; }

void weather_tick(RaceWorld& world) {
    // The track number is taken modulo kTrackCount to index the weather table.
    const int32_t kind = kTrackWeather[static_cast<size_t>(world.setup.track % kTrackCount)];
    if (kind == kWeatherNone || world.cars.count <= 0) {
        return;
    }
    const int32_t views = world.setup.two_players ? 2 : 1;
    // The weather ends only when car 0 has finished and the timer has reached 120. With two views,
    // car 1 must have finished too, unless there are fewer than two cars.
    const bool over = world.cars.state[0].finished != 0 && world.cameras.postFinishTimer >= kFinishedTimer &&
                      (views == 1 || world.cars.count < 2 || world.cars.state[1].finished != 0);
    const RaceNotices& n = world.notices;
    for (int32_t view = 0; view < views && view < world.cars.count; ++view) {
        ViewWeather& v = g_weather.views[static_cast<size_t>(view)];
        // A single view follows the camera's car. With two views, view i follows car i. The index
        // is clamped to an existing car.
        const int32_t car = view == 0 && views == 1 ? world.cameras.viewCar : view;
        const CarState& c = world.cars.state[static_cast<size_t>(std::clamp(car, 0, world.cars.count - 1))];
        const bool on = weather_on(kind, c.section);
        if (kind == kWeatherRain || kind == kWeatherSnow) {
            fall(world, v, view, kind, c, on, over);
        }
        // Snow's voice is not ramped here, so it keeps the value fall last derived from its drop
        // count.
        if (kind == kWeatherRain || kind == kWeatherSoundOnly) {
            if (on && v.voice < kVoiceRise) {
                v.voice += kVoiceStep;
            } else if (!on) {
                v.voice = std::max(0, v.voice - kVoiceStep);
            }
        }
        if (n.weather_volume != nullptr) {
            n.weather_volume(n.context, view, v.voice);
        }
        if (kind == kWeatherRain && on) {
            storm(world, v, c);
        }
    }
}

}  // namespace zv
