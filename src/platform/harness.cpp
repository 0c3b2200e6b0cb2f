/*
 * Drives the game from a scenario file named by ZV_HARNESS_SCRIPT, stepping time by a fixed
 * amount. The first call to harness_active reads the environment and loads the key events, image
 * ticks and end and close commands. It then opens trace.txt in the output folder and makes the
 * input layer read keys through harness_read_key_events. After that, every clock read calls
 * harness_next_tick, which moves one step, closes the window or raises SIGTERM at the scripted
 * tick, and ends the process at the end tick. Each harness_capture_frame adds a trace line of CRCs
 * and race values and writes a BMP when an image tick is due.
 */
#include "platform/harness.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/crc32.h"
#include "platform/input.h"
#include "platform/key_codes.h"
#include "platform/le_bytes.h"

namespace zv {
namespace {

// One scripted key change: the tick it applies from, the key code, and 1 for a press or 0 for a
// release.
struct ScenarioKey {
    int32_t tick;
    uint8_t key;
    uint8_t down;
};

// Longest ZV_HARNESS_OUTPUT taken, the limit of a data path.
constexpr size_t kHarnessOutputMax = 1023;

struct HarnessState {
    bool initialised = false;
    bool active = false;
    std::string output_dir = ".";
    // Starts at -1 so the first harness_next_tick gives tick 0 and time 0.
    int32_t tick = -1;
    int32_t end_tick = 0;
    // A scenario may end the run from outside instead, as a player or the system does: the
    // window's close button or SIGTERM at this tick (-1: never).
    int32_t close_tick = -1;
    bool close_by_signal = false;
    std::vector<ScenarioKey> keys;
    // key_read and image_read index the first entry not yet used in the tick-sorted keys and
    // image_ticks.
    size_t key_read = 0;
    // Each delivered event gets the next number, starting at 1.
    int32_t key_sequence = 0;
    std::vector<int32_t> image_ticks;
    size_t image_read = 0;
    int32_t frame_counter = 0;
    // 256 RGB triplets, set by harness_capture_palette and used for both the picture CRC and the
    // BMP colour table.
    uint8_t palette[768] = {};
    FILE* trace = nullptr;
    HarnessRaceSource race_source = nullptr;
};

HarnessState g_harness;

struct KeyName {
    const char* name;
    uint8_t code;
};

constexpr uint8_t key(int32_t code) { return static_cast<uint8_t>(code); }

constexpr KeyName kKeyNames[] = {
    {"ESCAPE", key(kKeyEscape)}, {"1", key(kKey1)},     {"2", key(kKey1 + 1)}, {"3", key(kKey1 + 2)},
    {"4", key(kKey1 + 3)},       {"5", key(kKey1 + 4)}, {"6", key(kKey1 + 5)}, {"7", key(kKey1 + 6)},
    {"8", key(kKey1 + 7)},       {"9", key(kKey1 + 8)}, {"0", key(kKey0)},     {"BACKSPACE", key(kKeyBackspace)},
    {"TAB", key(kKeyTab)},       {"Q", key(kKeyQ)},     {"W", key(kKeyW)},     {"E", key(kKeyE)},
    {"R", key(kKeyR)},           {"T", key(kKeyT)},     {"Y", key(kKeyY)},     {"U", key(kKeyU)},
    {"I", key(kKeyI)},           {"O", key(kKeyO)},     {"P", key(kKeyP)},     {"RETURN", key(kKeyReturn)},
    {"LCONTROL", key(kKeyLeftControl)}, {"A", key(kKeyA)}, {"S", key(kKeyS)},  {"D", key(kKeyD)},
    {"F", key(kKeyF)},           {"G", key(kKeyG)},     {"H", key(kKeyH)},     {"J", key(kKeyJ)},
    {"K", key(kKeyK)},           {"L", key(kKeyL)},     {"LSHIFT", key(kKeyLeftShift)}, {"Z", key(kKeyZ)},
    {"X", key(kKeyX)},           {"C", key(kKeyC)},     {"V", key(kKeyV)},     {"B", key(kKeyB)},
    {"N", key(kKeyN)},           {"M", key(kKeyM)},     {"RSHIFT", key(kKeyRightShift)}, {"SPACE", key(kKeySpace)},
    {"F1", key(kKeyF1)},         {"F2", key(kKeyF1 + 1)}, {"F3", key(kKeyF1 + 2)}, {"F4", key(kKeyF1 + 3)},
    {"F5", key(kKeyF1 + 4)},     {"F6", key(kKeyF1 + 5)}, {"F7", key(kKeyF1 + 6)}, {"F8", key(kKeyF1 + 7)},
    {"F9", key(kKeyF1 + 8)},     {"F10", key(kKeyF10)}, {"UP", key(kKeyUp)},   {"LEFT", key(kKeyLeft)},
    {"RIGHT", key(kKeyRight)},   {"DOWN", key(kKeyDown)},
    // Not among the keyboard's letters and signs, but needed to play Alt+Return and the in-race
    // keys of the resolution, the view size and the screenshot.
    {"LALT", key(kKeyLeftAlt)},  {"MINUS", key(kKeyMinus)}, {"EQUALS", key(kKeyEquals)},
    {"KP_MINUS", key(kKeyPadMinus)}, {"KP_PLUS", key(kKeyPadPlus)}, {"KP_ENTER", key(kKeyPadEnter)},
    {"F12", key(kKeyF12)},
};
// Keeps the table's size checked whenever keys are added or removed.
static_assert(std::size(kKeyNames) == 65);

// Exits with status 2, after copying the message into the trace and closing it, so the trace ends
// with the cause.
[[noreturn]] void harness_fail(const char* message, const char* argument) {
    std::fprintf(stderr, "harnais : %s %s\n", message, argument);
    std::fflush(stderr);
    if (g_harness.trace != nullptr) {
        std::fprintf(g_harness.trace, "# erreur : %s %s\n", message, argument);
        std::fclose(g_harness.trace);
        g_harness.trace = nullptr;
    }
    std::exit(2);
}

void strip_line_end(char* line) {
    size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) {
        line[--n] = '\0';
    }
}

void add_key_event(int32_t tick, uint8_t key, uint8_t down) {
    if (g_harness.keys.size() >= static_cast<size_t>(kHarnessMaxKeyEvents)) {
        harness_fail("trop de touches dans le scénario", "");
    }
    // After every event with a tick less than or equal to this one: equal ticks keep file order.
    const auto at = std::upper_bound(g_harness.keys.begin(), g_harness.keys.end(), tick,
                                     [](int32_t t, const ScenarioKey& k) { return t < k.tick; });
    // Keys at ticks 5, 5 and 9 take a new tick-5 event after both 5s and before the 9.
    g_harness.keys.insert(at, ScenarioKey{tick, key, down});
}

void load_scenario(const char* path) {
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        harness_fail("scénario illisible :", path);
    }
    bool has_end = false;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        // Everything from '#' onward is a comment, so a line that holds only a comment becomes
        // empty.
        if (char* hash = std::strchr(line, '#')) {
            *hash = '\0';
        }
        strip_line_end(line);
        long tick = 0;
        char first[32] = "";
        char second[32] = "";
        // Each line is a tick, a command and perhaps a key name, such as "120 press SPACE", "300
        // image" or "900 end".
        const int fields = std::sscanf(line, "%ld %31s %31s", &tick, first, second);
        // Lines where no tick parses, such as empty ones, are skipped; a tick with nothing after
        // it reaches the unknown-command branch.
        if (fields <= 0) {
            continue;
        }
        if (fields == 3 && (std::strcmp(first, "press") == 0 || std::strcmp(first, "release") == 0)) {
            const int32_t code = harness_key_code(second);
            if (code == 0) {
                std::fclose(file);
                harness_fail("touche inconnue :", second);
            }
            // Only the first letter tells "press" from "release".
            add_key_event(static_cast<int32_t>(tick), static_cast<uint8_t>(code), first[0] == 'p' ? 1 : 0);
        } else if (fields == 2 && std::strcmp(first, "image") == 0) {
            if (g_harness.image_ticks.size() >= static_cast<size_t>(kHarnessMaxImages)) {
                std::fclose(file);
                harness_fail("trop d'images dans le scénario", "");
            }
            g_harness.image_ticks.push_back(static_cast<int32_t>(tick));
        } else if (fields == 2 && std::strcmp(first, "end") == 0) {
            // A later end line replaces an earlier one.
            g_harness.end_tick = static_cast<int32_t>(tick);
            has_end = true;
        } else if (fields == 2 && (std::strcmp(first, "close") == 0 || std::strcmp(first, "sigterm") == 0)) {
            g_harness.close_tick = static_cast<int32_t>(tick);
            // "close" pushes a window-close event and "sigterm" raises the signal; a later line of
            // either kind replaces the earlier one.
            g_harness.close_by_signal = first[0] == 's';
        } else {
            std::fclose(file);
            harness_fail("commande inconnue :", line);
        }
    }
    std::fclose(file);
    if (!has_end) {
        harness_fail("commande « end » absente :", path);
    }
    // Keys are placed in order as they are added, but image ticks are sorted once here so that
    // image_read can walk them forward.
    std::sort(g_harness.image_ticks.begin(), g_harness.image_ticks.end());
}

void initialise() {
    // Set first so the environment is read only once, even when no script is given.
    g_harness.initialised = true;
    const char* script = std::getenv("ZV_HARNESS_SCRIPT");
    if (script == nullptr || script[0] == '\0') {
        return;
    }
    const char* output = std::getenv("ZV_HARNESS_OUTPUT");
    // A cut path would name another directory: an over-long one is refused, as the data paths are.
    if (output != nullptr && std::strlen(output) > kHarnessOutputMax) {
        harness_fail("dossier de sortie trop long (plus de 1023 caractères) :", output);
    }
    g_harness.output_dir = output != nullptr && output[0] != '\0' ? output : ".";
    load_scenario(script);
    const std::string trace_path = g_harness.output_dir + "/trace.txt";
    g_harness.trace = std::fopen(trace_path.c_str(), "w");
    if (g_harness.trace == nullptr) {
        harness_fail("trace impossible à écrire :", trace_path.c_str());
    }
    std::fputs("# zentravo-harness 1\n", g_harness.trace);
    std::fflush(g_harness.trace);
    // Set only once the scenario and trace are ready; from here on the input layer takes its key
    // events from the script.
    g_harness.active = true;
    input_set_event_source(harness_read_key_events);
}

// The raw bits of the double, copied with memcpy, so the trace compares race values exactly rather
// than as rounded decimals.
uint64_t bits_of(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void write_frame_image(const uint8_t* src, int32_t pitch, int32_t width, int32_t height) {
    char name[64];
    std::snprintf(name, sizeof name, "frame_%06ld.bmp", static_cast<long>(g_harness.frame_counter));
    const std::string path = g_harness.output_dir + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        harness_fail("image impossible à écrire :", path.c_str());
    }
    // BMP rows are padded to four bytes: a width of 321 gives a stride of 324.
    const uint32_t stride = (static_cast<uint32_t>(width) + 3u) & ~3u;
    const uint32_t image_size = static_cast<uint32_t>(height) * stride;
    // A 14-byte file header, a 40-byte info header and 256 four-byte colours make the 1078 bytes
    // before the pixels.
    uint8_t header[1078] = {};
    header[0] = 'B';
    header[1] = 'M';
    write_le32(header + 2, 1078 + image_size);
    write_le32(header + 10, 1078);
    write_le32(header + 14, 40);
    write_le32(header + 18, static_cast<uint32_t>(width));
    // A negative height marks the rows as stored top to bottom, the order in which they are read
    // from src.
    write_le32(header + 22, static_cast<uint32_t>(-height));
    write_le16(header + 26, 1);
    write_le16(header + 28, 8);
    write_le32(header + 34, image_size);
    write_le32(header + 46, 256);
    for (int i = 0; i < 256; ++i) {
        // BMP colour entries are blue, green, red and a zero byte, the reverse of the palette's
        // order.
        header[54 + 4 * i] = g_harness.palette[3 * i + 2];
        header[54 + 4 * i + 1] = g_harness.palette[3 * i + 1];
        header[54 + 4 * i + 2] = g_harness.palette[3 * i];
    }
    std::fwrite(header, 1, sizeof header, file);
    std::vector<uint8_t> row(stride, 0);
    for (int32_t y = 0; y < height; ++y) {
        // Only width bytes are copied, so the padding bytes at the end of row stay zero.
        std::memcpy(row.data(), src + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(width));
        std::fwrite(row.data(), 1, stride, file);
    }
    std::fclose(file);
}

// CRC-32 of the picture as three colour planes: all red values row by row, then green, then blue.
uint32_t image_crc(const uint8_t* src, int32_t pitch, int32_t width, int32_t height) {
    // Holds one row of one plane; harness_capture_frame refuses widths over 2048 before calling.
    uint8_t plane_row[2048];
    // The running value starts at all ones and is inverted at the end, and crc32_update carries it
    // across every row of every plane.
    uint32_t crc = 0xFFFFFFFFu;
    for (int plane = 0; plane < 3; ++plane) {
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = src + static_cast<ptrdiff_t>(y) * pitch;
            for (int32_t x = 0; x < width; ++x) {
                plane_row[x] = g_harness.palette[3 * row[x] + plane];
            }
            crc = crc32_update(crc, plane_row, static_cast<size_t>(width));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace

int32_t harness_key_code(const char* name) {
    for (const KeyName& k : kKeyNames) {
        if (std::strcmp(k.name, name) == 0) {
            return k.code;
        }
    }
    // Returns 0 for a name not in the table, which load_scenario treats as an unknown key.
    return 0;
}

bool harness_active() {
    // The first call reads the environment and loads the scenario; later calls only return the
    // flag.
    if (!g_harness.initialised) {
        initialise();
    }
    return g_harness.active;
}

namespace {

// The event reaches the main loop's next poll, after this tick's step.
void close_from_outside() {
    if (g_harness.close_by_signal) {
        std::raise(SIGTERM);
        return;
    }
    // This is the event type of a click on the window's close button.
    SDL_Event close;
    SDL_zero(close);
    close.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
    SDL_PushEvent(&close);
}

}  // namespace

int32_t harness_next_tick() {
    g_harness.tick += 1;
    // A close at or after the end tick is dropped, since the run stops there first.
    if (g_harness.tick == g_harness.close_tick && g_harness.tick < g_harness.end_tick) {
        close_from_outside();
    }
    // The run ends here: the trace is closed, the counts of frames and ticks are printed, and the
    // process exits with 0 without returning to the game.
    if (g_harness.tick >= g_harness.end_tick) {
        if (g_harness.trace != nullptr) {
            std::fclose(g_harness.trace);
            g_harness.trace = nullptr;
        }
        std::printf("%ld images, %ld ticks\n", static_cast<long>(g_harness.frame_counter),
                    static_cast<long>(g_harness.tick));
        std::fflush(stdout);
        std::exit(0);
    }
    // Each tick adds kHarnessStepMs, so tick 3 gives 3 × kHarnessStepMs however much real time has
    // passed.
    return g_harness.tick * kHarnessStepMs;
}

// Before the first tick the time is 0 rather than negative.
int32_t harness_time() { return g_harness.tick < 0 ? 0 : g_harness.tick * kHarnessStepMs; }

int32_t harness_tick() { return g_harness.tick; }

int32_t harness_read_key_events(KeyEvent* out, int32_t max) {
    int32_t count = 0;
    // Delivers every event due by the current tick, up to max per call, and the rest wait for the
    // next call. Each event is stamped with the current tick's time, so one due at tick 2 but
    // first read at tick 4 carries tick 4's time.
    while (count < max && g_harness.key_read < g_harness.keys.size() &&
           g_harness.keys[g_harness.key_read].tick <= g_harness.tick) {
        const ScenarioKey& k = g_harness.keys[g_harness.key_read++];
        out[count++] = KeyEvent{k.key, k.down, g_harness.tick * kHarnessStepMs, ++g_harness.key_sequence};
    }
    return count;
}

void harness_capture_palette(const uint8_t rgb[768]) { std::memcpy(g_harness.palette, rgb, 768); }

void harness_capture_frame(const uint8_t* src, int32_t pitch, int32_t width, int32_t height) {
    if (!g_harness.active) {
        return;
    }
    // The row buffer in image_crc holds 2048 bytes.
    if (width > 2048) {
        harness_fail("image trop large pour le harnais", "");
    }
    // Negative sizes become 0, so the CRC covers no pixels and an image gets no rows.
    width = std::max(width, 0);
    height = std::max(height, 0);
    const uint32_t picture = image_crc(src, pitch, width, height);
    const uint32_t palette = crc32_of(g_harness.palette, 768);

    HarnessRaceState race;
    if (g_harness.race_source != nullptr) {
        g_harness.race_source(&race);
    }
    // A count outside 0 to kHarnessMaxTracedCars traces no positions, so only rows within the
    // position array are read.
    const int32_t cars =
        race.car_count >= 0 && race.car_count <= kHarnessMaxTracedCars ? race.car_count : 0;
    // Writes one line per captured frame: frame number, tick, picture and palette CRCs, size, the
    // race time's bits, and each traced car's three coordinates as bits.
    std::fprintf(g_harness.trace, "frame %ld tick %ld image %08lx palette %08lx size %dx%d race %016llx cars %d",
                 static_cast<long>(g_harness.frame_counter), static_cast<long>(g_harness.tick),
                 static_cast<unsigned long>(picture), static_cast<unsigned long>(palette), width, height,
                 static_cast<unsigned long long>(bits_of(race.race_time)), cars);
    for (int32_t c = 0; c < cars; ++c) {
        for (int axis = 0; axis < 3; ++axis) {
            std::fprintf(g_harness.trace, " %016llx",
                         static_cast<unsigned long long>(bits_of(race.position[c][axis])));
        }
    }
    std::fputc('\n', g_harness.trace);
    // Flushed on every frame, so the trace holds every frame up to the last one even if the
    // process is killed.
    std::fflush(g_harness.trace);

    // Writes at most one image per captured frame: with two image ticks at 10, the frame at tick
    // 10 and the next captured frame each write one.
    if (g_harness.image_read < g_harness.image_ticks.size() &&
        g_harness.image_ticks[g_harness.image_read] <= g_harness.tick) {
        ++g_harness.image_read;
        write_frame_image(src, pitch, width, height);
    }
    // Counts every captured frame, so image file names match the frame numbers in the trace.
    g_harness.frame_counter += 1;
}

void harness_set_race_source(HarnessRaceSource source) { g_harness.race_source = source; }

// Closes the trace, detaches the input layer from the script and resets every field, so the next
// harness_active reads the environment again.
void harness_reset_for_tests() {
    if (g_harness.trace != nullptr) {
        std::fclose(g_harness.trace);
    }
    if (g_harness.active) {
        input_set_event_source(nullptr);
    }
    g_harness = HarnessState{};
}

}  // namespace zv
