// Keyboard side of the input layer: the key event queue, the per-key tables with their repeat
// timers, and the ring of typed characters used to spot hidden words.

#include <algorithm>
#include <cstring>

#include "platform/game_clock.h"
#include "platform/input.h"
#include "platform/input_internal.h"

namespace zv {
namespace {

// Half the ring: each typed character is stored at typed_pos and again at typed_pos + 32.
constexpr int32_t kTypedHalf = kTypedRingSize / 2;
constexpr uint8_t kNoCharacter = 0xFF;
// Keys from 0x54 up have no character, so the character table covers only 0x00-0x53.
constexpr int32_t kFirstKeyWithoutCharacter = 0x54;
// Highest SDL scancode in kScancodePairs; larger scancodes map to no key.
constexpr int32_t kMaxScancode = 231;

struct ScancodePair {
    int16_t scancode;
    uint8_t key;
};

// The 106 keys the game knows; both backslash positions give 0x2B.
constexpr ScancodePair kScancodePairs[] = {
    {41, 0x01}, {30, 0x02}, {31, 0x03}, {32, 0x04}, {33, 0x05}, {34, 0x06}, {35, 0x07}, {36, 0x08},
    {37, 0x09}, {38, 0x0A}, {39, 0x0B}, {45, 0x0C}, {46, 0x0D}, {42, 0x0E}, {43, 0x0F}, {20, 0x10},
    {26, 0x11}, {8, 0x12},  {21, 0x13}, {23, 0x14}, {28, 0x15}, {24, 0x16}, {12, 0x17}, {18, 0x18},
    {19, 0x19}, {47, 0x1A}, {48, 0x1B}, {40, 0x1C}, {224, 0x1D}, {4, 0x1E}, {22, 0x1F}, {7, 0x20},
    {9, 0x21},  {10, 0x22}, {11, 0x23}, {13, 0x24}, {14, 0x25}, {15, 0x26}, {51, 0x27}, {52, 0x28},
    {53, 0x29}, {225, 0x2A}, {49, 0x2B}, {50, 0x2B}, {29, 0x2C}, {27, 0x2D}, {6, 0x2E}, {25, 0x2F},
    {5, 0x30},  {17, 0x31}, {16, 0x32}, {54, 0x33}, {55, 0x34}, {56, 0x35}, {229, 0x36}, {85, 0x37},
    {226, 0x38}, {44, 0x39}, {57, 0x3A}, {58, 0x3B}, {59, 0x3C}, {60, 0x3D}, {61, 0x3E}, {62, 0x3F},
    {63, 0x40}, {64, 0x41}, {65, 0x42}, {66, 0x43}, {67, 0x44}, {83, 0x45}, {71, 0x46}, {95, 0x47},
    {96, 0x48}, {97, 0x49}, {86, 0x4A}, {92, 0x4B}, {93, 0x4C}, {94, 0x4D}, {87, 0x4E}, {89, 0x4F},
    {90, 0x50}, {91, 0x51}, {98, 0x52}, {99, 0x53}, {100, 0x56}, {68, 0x57}, {69, 0x58}, {88, 0x9C},
    {228, 0x9D}, {84, 0xB5}, {70, 0xB7}, {230, 0xB8}, {72, 0xC5}, {74, 0xC7}, {82, 0xC8}, {75, 0xC9},
    {80, 0xCB}, {79, 0xCD}, {77, 0xCF}, {81, 0xD0}, {78, 0xD1}, {73, 0xD2}, {76, 0xD3}, {227, 0xDB},
    {231, 0xDC}, {101, 0xDD},
};
static_assert(std::size(kScancodePairs) == 106);

// Builds a lookup indexed by SDL scancode at compile time. Scancodes that are not listed stay 0,
// which scancode_to_key and input_key_report treat as unknown.
constexpr std::array<uint8_t, kMaxScancode + 1> make_scancode_table() {
    std::array<uint8_t, kMaxScancode + 1> table{};
    for (const ScancodePair& p : kScancodePairs) {
        table[static_cast<size_t>(p.scancode)] = p.key;
    }
    return table;
}
constexpr auto kScancodeTable = make_scancode_table();

// Writes the bytes of text to consecutive key codes starting at first. The caller must keep first
// plus the length of text inside the table.
constexpr void put_run(std::array<uint8_t, kFirstKeyWithoutCharacter>& table, int32_t first,
                       const char* text) {
    for (int32_t i = 0; text[i] != '\0'; ++i) {
        table[static_cast<size_t>(first + i)] = static_cast<uint8_t>(text[i]);
    }
}

// An English layout; only letters, digits and a few signs are of use for hidden words.
constexpr std::array<uint8_t, kFirstKeyWithoutCharacter> make_character_table() {
    // Keys without a run keep 0xFF, which matches no letter of a word.
    std::array<uint8_t, kFirstKeyWithoutCharacter> table{};
    for (uint8_t& c : table) {
        c = kNoCharacter;
    }
    put_run(table, 0x02, "1234567890-=");
    put_run(table, 0x10, "QWERTYUIOP{}");
    put_run(table, 0x1E, "ASDFGHJKL;'");
    put_run(table, 0x2B, "\\ZXCVBNM,./");
    put_run(table, 0x37, "*");
    put_run(table, 0x39, " ");
    put_run(table, 0x47, "789-456+1230.");
    return table;
}
constexpr auto kCharacterTable = make_character_table();

struct KeyState {
    bool initialised = false;

    // Circular queue: queue_read indexes the oldest event and queue_count says how many follow.
    // sequence numbers every event accepted since the state was created.
    std::array<KeyEvent, kKeyQueueCapacity> queue{};
    int32_t queue_read = 0;
    int32_t queue_count = 0;
    int32_t sequence = 0;
    KeyEventSource source = nullptr;

    std::array<uint8_t, kKeyCount> down{};
    std::array<uint8_t, kKeyCount> pressed{};
    // latch stays 1 from a key's first down until its release. Repeated downs without a release
    // therefore raise pressed only once, even after the reader clears it.
    std::array<uint8_t, kKeyCount> latch{};
    std::array<uint8_t, kKeyCount> fired{};
    // Milliseconds the key has been held, advanced by input_update and reset to 0 on release. A
    // down sets fired only while this is 0.
    std::array<int32_t, kKeyCount> repeat_timer{};
    int32_t repeat_delay = 0;
    int32_t repeat_interval = 0;
    int32_t last_update = 0;
    KeyCallback callback = nullptr;
    // Alt keys held, from the events themselves: kept across input_init, since the full-screen
    // toggle re-initialises input while the player still holds Alt.
    bool left_alt = false;
    bool right_alt = false;

    // Each character is written at pos and pos + 32, so the 64 bytes always hold the last 32
    // characters in order somewhere; the trailing zero makes the ring a C string.
    std::array<uint8_t, kTypedRingSize + 1> typed{};
    int32_t typed_pos = 0;
};

KeyState g_keys;

bool valid_key(int32_t key) { return key >= 0 && key < kKeyCount; }

// Fills with 0xFF rather than 0 so the ring stays a 64-byte C string. A zero inside it would end
// the string and hide the later characters from strstr.
void wipe_typed_ring() {
    std::fill(g_keys.typed.begin(), g_keys.typed.begin() + kTypedRingSize, kNoCharacter);
    g_keys.typed[kTypedRingSize] = 0;
}

void append_typed(uint8_t c) {
    g_keys.typed[static_cast<size_t>(g_keys.typed_pos)] = c;
    g_keys.typed[static_cast<size_t>(g_keys.typed_pos + kTypedHalf)] = c;
    // Example: with typed_pos 31 the character goes to 31 and 63, and typed_pos wraps to 0. Bytes
    // from typed_pos onward then hold the last 32 characters oldest first, so strstr over all 64
    // bytes finds a word even across the wrap.
    g_keys.typed_pos = (g_keys.typed_pos + 1) % kTypedHalf;
}

void clear_tables() {
    g_keys.down.fill(0);
    g_keys.pressed.fill(0);
    g_keys.latch.fill(0);
    g_keys.fired.fill(0);
    g_keys.repeat_timer.fill(0);
}

// The Alt state is updated before the Return check, so an Alt press followed by a Return press in
// the same batch still counts as Alt+Return.
void apply_event(const KeyEvent& ev) {
    if (!valid_key(ev.key)) {
        return;
    }
    if (ev.key == kKeyLeftAlt) {
        g_keys.left_alt = ev.down != 0;
    } else if (ev.key == kKeyRightAlt) {
        g_keys.right_alt = ev.down != 0;
    }
    // Alt+Return toggles full screen; its Return is no key for the menus or the race.
    if (ev.key == kKeyReturn && ev.down != 0 && (g_keys.left_alt || g_keys.right_alt)) {
        // Only the down is dropped. The later release still runs below and clears the Return
        // entries.
        return;
    }
    const auto k = static_cast<size_t>(ev.key);
    // A release clears every table entry for the key, including a pressed flag nobody has read,
    // and stops its repeat.
    if (ev.down == 0) {
        g_keys.down[k] = 0;
        g_keys.pressed[k] = 0;
        g_keys.latch[k] = 0;
        g_keys.fired[k] = 0;
        g_keys.repeat_timer[k] = 0;
        if (g_keys.callback != nullptr) {
            g_keys.callback(0, ev.key);
        }
        return;
    }
    g_keys.down[k] = 1;
    if (g_keys.latch[k] == 0) {
        g_keys.pressed[k] = 1;
        g_keys.latch[k] = 1;
    }
    // A down sets fired only before the key's repeat timer has started. While the key is held
    // through updates, input_update's timer decides when it fires.
    if (g_keys.repeat_timer[k] == 0) {
        g_keys.fired[k] = 1;
    }
    if (g_keys.callback != nullptr) {
        g_keys.callback(1, ev.key);
    }
    // Keys below 0x54 without a character, such as Escape or Return, still append 0xFF and so
    // break a typed word. Keys from 0x54 up append nothing.
    if (ev.key < kFirstKeyWithoutCharacter) {
        append_typed(kCharacterTable[k]);
    }
}

}  // namespace

namespace input_detail {

// With 64 events waiting, the new one is dropped without taking a sequence number. slot is the
// first free position after the oldest: read 60 and count 10 give slot 6.
void queue_key(int32_t key, bool down, int32_t timestamp_ms) {
    if (g_keys.queue_count >= kKeyQueueCapacity) {
        return;
    }
    const int32_t slot = (g_keys.queue_read + g_keys.queue_count) % kKeyQueueCapacity;
    g_keys.queue[static_cast<size_t>(slot)] = KeyEvent{key, down ? 1 : 0, timestamp_ms, ++g_keys.sequence};
    ++g_keys.queue_count;
}

}  // namespace input_detail

// Leaves the queue, event source, callback and Alt state untouched; only the tables, the typed
// ring and the repeat settings start over.
int input_init(int32_t repeat_delay, int32_t repeat_interval) {
    input_detail::joysticks_open();
    g_keys.typed_pos = 0;
    wipe_typed_ring();
    clear_tables();
    g_keys.repeat_delay = repeat_delay;
    g_keys.repeat_interval = repeat_interval;
    // Measuring from now keeps the elapsed time seen by the first input_update to the time since
    // this call.
    g_keys.last_update = current_time();
    g_keys.initialised = true;
    return 1;
}

int input_shutdown() {
    if (g_keys.initialised) {
        g_keys.queue_read = 0;
        g_keys.queue_count = 0;
        // Only the first call after an init empties the queue; the key tables and the event source
        // are kept.
        g_keys.initialised = false;
    }
    return 1;
}

bool input_initialised() { return g_keys.initialised; }

int32_t scancode_to_key(int32_t sdl_scancode) {
    // Out-of-range scancodes answer 0 instead of reading past the 232-entry table.
    if (sdl_scancode < 0 || sdl_scancode > kMaxScancode) {
        return 0;
    }
    return kScancodeTable[static_cast<size_t>(sdl_scancode)];
}

void input_key_report(int32_t sdl_scancode, bool down, int32_t timestamp_ms) {
    const int32_t key = scancode_to_key(sdl_scancode);
    if (key != 0) {
        input_detail::queue_key(key, down, timestamp_ms);
    }
}

int32_t read_key_events(KeyEvent* out, int32_t max) {
    // A source replaces the queue entirely. Events already queued stay there unread until the
    // source is removed.
    if (g_keys.source != nullptr) {
        return g_keys.source(out, max);
    }
    int32_t n = 0;
    while (n < max && g_keys.queue_count > 0) {
        out[n++] = g_keys.queue[static_cast<size_t>(g_keys.queue_read)];
        g_keys.queue_read = (g_keys.queue_read + 1) % kKeyQueueCapacity;
        --g_keys.queue_count;
    }
    return n;
}

void input_set_event_source(KeyEventSource source) { g_keys.source = source; }

bool input_detail::scripted() { return g_keys.source != nullptr; }

// Timers advance before this update's events are applied, so a key pressed now starts its timer at
// the next update. Example: with delay 500 and interval 100, a key fires once held 600 ms; its
// timer then drops to 500, and it fires again after each further 100 ms.
void input_update() {
    const int32_t now = current_time();
    const int32_t elapsed = now - g_keys.last_update;
    for (int32_t k = 0; k < kKeyCount; ++k) {
        const auto i = static_cast<size_t>(k);
        if (g_keys.down[i] != 1) {
            continue;
        }
        g_keys.repeat_timer[i] += elapsed;
        if (g_keys.repeat_timer[i] >= g_keys.repeat_delay + g_keys.repeat_interval) {
            g_keys.fired[i] = 1;
            g_keys.repeat_timer[i] -= g_keys.repeat_interval;
        }
    }

    std::array<KeyEvent, kKeyEventsPerUpdate> events{};
    // At most 32 events are applied per update; the rest stay queued for the next one.
    const int32_t count = read_key_events(events.data(), kKeyEventsPerUpdate);
    for (int32_t i = 0; i < count; ++i) {
        apply_event(events[static_cast<size_t>(i)]);
    }
    g_keys.last_update = now;
}

uint8_t key_down(int32_t key) { return valid_key(key) ? g_keys.down[static_cast<size_t>(key)] : 0; }

uint8_t key_pressed(int32_t key) {
    return valid_key(key) ? g_keys.pressed[static_cast<size_t>(key)] : 0;
}

uint8_t key_fired(int32_t key) { return valid_key(key) ? g_keys.fired[static_cast<size_t>(key)] : 0; }

void clear_key_pressed(int32_t key) {
    if (valid_key(key)) {
        g_keys.pressed[static_cast<size_t>(key)] = 0;
    }
}

void clear_key_fired(int32_t key) {
    if (valid_key(key)) {
        g_keys.fired[static_cast<size_t>(key)] = 0;
    }
}

void input_set_key_callback(KeyCallback callback) { g_keys.callback = callback; }

bool find_typed_word(const char* text) {
    // An empty word would match any ring and wipe it for nothing.
    if (text == nullptr || text[0] == '\0') {
        return false;
    }
    const char* ring = reinterpret_cast<const char*>(g_keys.typed.data());
    // The ring is searched as one string from index 0. The 0xFF filler matches no letter, so only
    // consecutive typing finds a word. Matching is case-sensitive against the upper-case character
    // table.
    if (std::strstr(ring, text) == nullptr) {
        return false;
    }
    wipe_typed_ring();
    return true;
}

// Reads the same table apply_event appends from. Negative keys and keys from 0x54 up give 0xFF.
uint8_t key_character(int32_t key) {
    if (key < 0 || key >= kFirstKeyWithoutCharacter) {
        return kNoCharacter;
    }
    return kCharacterTable[static_cast<size_t>(key)];
}

void input_reset_for_tests() {
    input_detail::gamepads_reset();
    input_detail::joysticks_reset();
    // A fresh KeyState zeroes the ring, so it is wiped again to restore the 0xFF filler.
    g_keys = KeyState{};
    wipe_typed_ring();
}

}  // namespace zv
