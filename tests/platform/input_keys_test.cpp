/*
 * Tests the keyboard side of the input layer. Scancodes go into an event queue through
 * input_key_report, input_update drains that queue into per-key down, pressed and fired flags, and
 * read_key_events hands the same queue to a caller. Observer reads the flags after every update
 * the way the menus do, and UpdateCase tables replay press, release and update steps against it.
 * Other tests cover the scancode and character tables, the ring of typed characters searched by
 * find_typed_word, event sources and the key callback, the Alt+Return rule, and what shutdown
 * forgets.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL_scancode.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/game_clock.h"
#include "platform/input.h"

namespace zv {
namespace {

// The shell's timing: a held key fires at its press and practically never repeats.
constexpr int32_t kShellDelay = 4268218;
constexpr int32_t kShellInterval = 1703796;

constexpr int32_t kReturn = 0x1C;

class InputKeys : public ::testing::Test {
protected:
    void SetUp() override {
        input_reset_for_tests();
        set_current_time(1000);
        input_init(kShellDelay, kShellInterval);
    }
    void TearDown() override { input_reset_for_tests(); }
};

// What a reader of the key tables sees: after each update it counts and clears every pressed and
// fired flag, like the menus do.
struct Observer {
    std::array<int32_t, kKeyCount> pressed{};
    std::array<int32_t, kKeyCount> fired{};

    // The clock moves before input_update so repeats are timed against the new time; a flag set
    // several times within one update is counted only once.
    void update(int32_t advance_ms) {
        set_current_time(current_time() + advance_ms);
        input_update();
        for (int32_t k = 0; k < kKeyCount; ++k) {
            if (key_pressed(k) != 0) {
                ++pressed[static_cast<size_t>(k)];
                clear_key_pressed(k);
            }
            if (key_fired(k) != 0) {
                ++fired[static_cast<size_t>(k)];
                clear_key_fired(k);
            }
        }
    }
};

struct Step {
    enum Kind { kPress, kRelease, kUpdate } kind;
    int32_t value;  // scancode, or milliseconds for an update
};

struct Expect {
    int32_t key;
    int32_t down;
    int32_t pressed;
    int32_t fired;
};

struct UpdateCase {
    std::string name;
    std::vector<Step> steps;
    std::vector<Expect> expect;
};

// Joins step lists so that cases can be written as a prefix followed by updates(...).
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Gives n update steps, each advancing the clock by ms.
std::vector<Step> updates(int32_t n, int32_t ms) { return std::vector<Step>(n, {Step::kUpdate, ms}); }

// 63 events on A (ending pressed), then S as the 64th and D as the 65th.
std::vector<Step> overfill_queue() {
    std::vector<Step> steps;
    for (int32_t i = 0; i < 63; ++i) {
        // Even i presses and odd i releases, so i = 62, the 63rd event, leaves A pressed.
        steps.push_back({i % 2 == 0 ? Step::kPress : Step::kRelease, SDL_SCANCODE_A});
    }
    steps.push_back({Step::kPress, SDL_SCANCODE_S});
    steps.push_back({Step::kPress, SDL_SCANCODE_D});
    return steps;
}

TEST_F(InputKeys, UpdateCases) {
    // Each case lists only the keys it checks; every other key must end neither down nor pressed.
    // In the overfill case, A's 32 presses before the first update count as a single press, S as
    // the 64th event still arrives, and D is dropped.
    const std::vector<UpdateCase> cases = {
        {"press and release between updates",
         {{Step::kPress, SDL_SCANCODE_RETURN}, {Step::kRelease, SDL_SCANCODE_RETURN}, {Step::kUpdate, 28}},
         {{kReturn, 0, 0, 0}}},
        {"held key fires and is pressed once",
         std::vector<Step>{{Step::kPress, SDL_SCANCODE_RETURN}} + updates(200, 28),
         {{kReturn, 1, 1, 1}}},
        {"a long hold at the shell's timing still does not repeat",
         std::vector<Step>{{Step::kPress, SDL_SCANCODE_RETURN}} + updates(100, 36000),
         {{kReturn, 1, 1, 1}}},
        {"release and press again between updates counts a new press",
         {{Step::kPress, SDL_SCANCODE_SPACE}, {Step::kUpdate, 28}, {Step::kRelease, SDL_SCANCODE_SPACE},
          {Step::kPress, SDL_SCANCODE_SPACE}, {Step::kUpdate, 28}},
         {{0x39, 1, 2, 2}}},
        {"65th queued event is lost",
         overfill_queue() + updates(3, 28),
         {{0x1E, 1, 1, 1}, {0x1F, 1, 1, 1}, {0x20, 0, 0, 0}}},
        {"unmapped scancodes are ignored",
         {{Step::kPress, SDL_SCANCODE_UNKNOWN}, {Step::kPress, SDL_SCANCODE_F13},
          {Step::kPress, SDL_SCANCODE_MUTE}, {Step::kPress, 232}, {Step::kPress, -1},
          {Step::kPress, 600}, {Step::kUpdate, 28}},
         {}},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets input and the clock itself, because the fixture's SetUp runs once for
        // the whole table.
        input_reset_for_tests();
        set_current_time(1000);
        input_init(kShellDelay, kShellInterval);
        Observer obs;
        for (const Step& s : c.steps) {
            if (s.kind == Step::kUpdate) {
                obs.update(s.value);
            } else {
                // Reports are stamped with the current game time; any reports made between updates
                // wait in the queue for the next update.
                input_key_report(s.value, s.kind == Step::kPress, current_time());
            }
        }
        std::array<bool, kKeyCount> checked{};
        for (const Expect& e : c.expect) {
            SCOPED_TRACE(e.key);
            EXPECT_EQ(key_down(e.key), e.down);
            EXPECT_EQ(obs.pressed[static_cast<size_t>(e.key)], e.pressed);
            EXPECT_EQ(obs.fired[static_cast<size_t>(e.key)], e.fired);
            checked[static_cast<size_t>(e.key)] = true;
        }
        for (int32_t k = 0; k < kKeyCount; ++k) {
            if (!checked[static_cast<size_t>(k)]) {
                // Fired is not checked for unlisted keys, only down and pressed.
                EXPECT_EQ(key_down(k), 0) << "key " << k;
                EXPECT_EQ(obs.pressed[static_cast<size_t>(k)], 0) << "key " << k;
            }
        }
    }
}

TEST_F(InputKeys, HeldKeyRepeatsAfterDelayThenEveryInterval) {
    // With a 100 ms delay and a 50 ms interval, repeats become visible. The key fires at the first
    // update, then 150 ms after it, then every 50 ms at 200 and 250 ms, while pressed stays at 1
    // for the whole hold.
    input_init(100, 50);
    Observer obs;
    std::vector<int32_t> fired_at;
    input_key_report(SDL_SCANCODE_UP, true, 0);
    for (int32_t t = 0; t <= 260; t += 10) {
        obs.update(t == 0 ? 0 : 10);
        if (obs.fired[0xC8] != 0) {
            fired_at.push_back(t);
            // Clearing the count after each hit records every repeat at the time it happened.
            obs.fired[0xC8] = 0;
        }
    }
    EXPECT_EQ(fired_at, (std::vector<int32_t>{0, 150, 200, 250}));
    EXPECT_EQ(obs.pressed[0xC8], 1);

    // A release ends the repeat and re-arms the press.
    input_key_report(SDL_SCANCODE_UP, false, 0);
    obs.update(10);
    EXPECT_EQ(key_down(0xC8), 0);
    input_key_report(SDL_SCANCODE_UP, true, 0);
    obs.update(10);
    // The release and the new press each get their own update, so the new press counts as a second
    // press.
    EXPECT_EQ(obs.pressed[0xC8], 2);
}

TEST_F(InputKeys, ScancodesMapToSetOneCodes) {
    const std::vector<std::pair<int32_t, int32_t>> pairs = {
        {SDL_SCANCODE_ESCAPE, 0x01},   {SDL_SCANCODE_1, 0x02},        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_RETURN, 0x1C},   {SDL_SCANCODE_Q, 0x10},        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_Z, 0x2C},        {SDL_SCANCODE_SPACE, 0x39},    {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F11, 0x57},      {SDL_SCANCODE_F12, 0x58},      {SDL_SCANCODE_BACKSLASH, 0x2B},
        {SDL_SCANCODE_NONUSHASH, 0x2B}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
        {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},    {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_UP, 0xC8},       {SDL_SCANCODE_DOWN, 0xD0},     {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},    {SDL_SCANCODE_KP_0, 0x52},     {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_APPLICATION, 0xDD},
    };
    for (const auto& [scancode, key] : pairs) {
        EXPECT_EQ(scancode_to_key(scancode), key) << "scancode " << scancode;
    }
    // Exactly 106 keys are known, each to one code except the two backslash positions.
    int32_t mapped = 0;
    std::array<int32_t, kKeyCount> uses{};
    for (int32_t s = 0; s < SDL_SCANCODE_COUNT; ++s) {
        const int32_t key = scancode_to_key(s);
        if (key != 0) {
            ++mapped;
            ++uses[static_cast<size_t>(key)];
        }
    }
    EXPECT_EQ(mapped, 106);
    for (int32_t k = 0; k < kKeyCount; ++k) {
        // Only 0x2B may come from two scancodes, SDL_SCANCODE_BACKSLASH and
        // SDL_SCANCODE_NONUSHASH.
        EXPECT_LE(uses[static_cast<size_t>(k)], k == 0x2B ? 2 : 1) << "key " << k;
    }
}

// Types each character as a press, a release and an update at timestamp 0. Characters other than
// A-Z, '1', space and newline become SDL_SCANCODE_UNKNOWN, which the input layer ignores.
void type(const std::string& text) {
    for (char c : text) {
        SDL_Scancode s = SDL_SCANCODE_UNKNOWN;
        if (c >= 'A' && c <= 'Z') {
            s = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'A'));
        } else if (c == '1') {
            s = SDL_SCANCODE_1;
        } else if (c == ' ') {
            s = SDL_SCANCODE_SPACE;
        } else if (c == '\n') {
            s = SDL_SCANCODE_RETURN;
        }
        input_key_report(s, true, 0);
        input_key_report(s, false, 0);
        input_update();
    }
}

TEST_F(InputKeys, TypedWordIsFoundOnceUntilTypedAgain) {
    type("XYZZY");
    EXPECT_TRUE(find_typed_word("XYZZY"));
    // A successful find consumes the word, so a second search fails until the word is typed again.
    // XY and ZZY typed in separate calls still complete it, because the ring holds characters
    // across calls.
    EXPECT_FALSE(find_typed_word("XYZZY"));
    type("XY");
    EXPECT_FALSE(find_typed_word("XYZZY"));
    type("ZZY");
    EXPECT_TRUE(find_typed_word("XYZZY"));
}

TEST_F(InputKeys, TypedRingKeepsTheLast32Characters) {
    // A word typed after more than a ring's worth of characters is still found across the wrap.
    type("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ");
    type("HIDDEN1");
    EXPECT_TRUE(find_typed_word("HIDDEN1"));

    // Keys without a character break a word.
    type("HID\nDEN");
    // Return has no character (0xFF in the table below), so the Return in the middle splits HID
    // from DEN.
    EXPECT_FALSE(find_typed_word("HIDDEN"));

    // A word pushed out by 32 later characters is gone.
    type("MAGIC");
    type("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF");
    // Exactly 32 later characters leave none of MAGIC's letters in the ring.
    EXPECT_FALSE(find_typed_word("MAGIC"));
    EXPECT_FALSE(find_typed_word(""));
}

TEST_F(InputKeys, CharacterTable) {
    const std::string row_digits = "1234567890-=";
    for (size_t i = 0; i < row_digits.size(); ++i) {
        // The digit row runs from 0x02 in key order, from '1' to '='; the keypad row runs from
        // 0x47.
        EXPECT_EQ(key_character(0x02 + static_cast<int32_t>(i)), static_cast<uint8_t>(row_digits[i]));
    }
    const std::string keypad = "789-456+1230.";
    for (size_t i = 0; i < keypad.size(); ++i) {
        EXPECT_EQ(key_character(0x47 + static_cast<int32_t>(i)), static_cast<uint8_t>(keypad[i]));
    }
    // 0xFF marks keys with no character, among them Escape (0x01), Return (0x1C), left Alt (0x38),
    // F1 (0x3B) and Up (0xC8).
    const std::vector<std::pair<int32_t, uint8_t>> singles = {
        {0x10, 'Q'}, {0x1A, '{'}, {0x1B, '}'}, {0x1E, 'A'}, {0x26, 'L'}, {0x27, ';'}, {0x28, '\''},
        {0x2B, '\\'}, {0x2C, 'Z'}, {0x32, 'M'}, {0x35, '/'}, {0x37, '*'}, {0x39, ' '},
        {0x01, 0xFF}, {0x0E, 0xFF}, {0x1C, 0xFF}, {0x29, 0xFF}, {0x2A, 0xFF}, {0x36, 0xFF},
        {0x38, 0xFF}, {0x3B, 0xFF}, {0x54, 0xFF}, {0xC8, 0xFF},
    };
    for (const auto& [key, c] : singles) {
        EXPECT_EQ(key_character(key), c) << "key " << key;
    }
}

std::vector<std::pair<int32_t, int32_t>> g_callback_calls;
// Records each call as (down, key), in call order.
void record_callback(int32_t down, int32_t key) { g_callback_calls.emplace_back(down, key); }

std::vector<KeyEvent> g_scripted;
// Hands out scripted events oldest first, at most max per call, and returns how many it wrote; it
// returns 0 once the script is used up.
int32_t scripted_source(KeyEvent* out, int32_t max) {
    int32_t n = 0;
    while (n < max && !g_scripted.empty()) {
        out[n++] = g_scripted.front();
        g_scripted.erase(g_scripted.begin());
    }
    return n;
}

TEST_F(InputKeys, QueueDeliversOldestFirstWithRunningSequence) {
    input_key_report(SDL_SCANCODE_LEFT, true, 100);
    input_key_report(SDL_SCANCODE_LEFT, false, 130);
    input_key_report(SDL_SCANCODE_ESCAPE, true, 170);
    std::array<KeyEvent, 8> out{};
    ASSERT_EQ(read_key_events(out.data(), 2), 2);
    EXPECT_EQ(out[0].key, 0xCB);
    EXPECT_EQ(out[0].down, 1);
    EXPECT_EQ(out[0].timestamp, 100);
    EXPECT_EQ(out[1].down, 0);
    // Reading 2 of the 3 events leaves the third for the next call. Each event's sequence is one
    // more than the one before, and its timestamp is the one given to input_key_report.
    EXPECT_EQ(out[1].sequence, out[0].sequence + 1);
    ASSERT_EQ(read_key_events(out.data(), 8), 1);
    EXPECT_EQ(out[0].key, 0x01);
    EXPECT_EQ(out[0].timestamp, 170);
    // An empty queue yields 0.
    EXPECT_EQ(read_key_events(out.data(), 8), 0);
}

TEST_F(InputKeys, EventSourceReplacesTheDevicesAndFeedsTheCallback) {
    g_callback_calls.clear();
    g_scripted = {{0x1C, 1, 0, 1}, {0x1C, 0, 28, 2}, {0xC8, 1, 56, 3}};
    input_set_key_callback(record_callback);
    input_set_event_source(scripted_source);
    // While a source is set, input_update takes the source's events instead of the device queue
    // and passes each to the callback. The Escape reported meanwhile stays queued and is applied
    // by the first update after the source is removed.
    input_key_report(SDL_SCANCODE_ESCAPE, true, 0);  // a device key, not read while scripted
    input_update();
    EXPECT_EQ(key_down(0x01), 0);
    EXPECT_EQ(key_down(0x1C), 0);
    EXPECT_EQ(key_down(0xC8), 1);
    EXPECT_EQ(g_callback_calls,
              (std::vector<std::pair<int32_t, int32_t>>{{1, 0x1C}, {0, 0x1C}, {1, 0xC8}}));

    input_set_event_source(nullptr);
    input_update();
    EXPECT_EQ(key_down(0x01), 1);
}

// Alt+Return toggles full screen when Return is released; its press must not also reach the
// menus or the race (on QUITTER it would open the question, on OUI it would quit).
TEST_F(InputKeys, ReturnPressedWithAnAltKeyHeldIsNoKey) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, bool>> keys;  // SDL scancode, pressed
        bool toggle_between = false;                 // input shut down and started again after the first key
        std::vector<std::pair<int32_t, int32_t>> calls;
        int32_t return_pressed;
    };
    // With either Alt held, Return's press reaches neither the callback nor the pressed flag, but
    // its release does reach the callback. Keypad Enter is not affected. Alt still held across a
    // restart keeps suppressing Return, and a Return pressed after Alt is released is an ordinary
    // key.
    const std::vector<Case> cases = {
        {"left Alt", {{SDL_SCANCODE_LALT, true}, {SDL_SCANCODE_RETURN, true}, {SDL_SCANCODE_RETURN, false},
                      {SDL_SCANCODE_LALT, false}},
         false, {{1, 0x38}, {0, 0x1C}, {0, 0x38}}, 0},
        {"right Alt", {{SDL_SCANCODE_RALT, true}, {SDL_SCANCODE_RETURN, true}},
         false, {{1, 0xB8}}, 0},
        {"Alt still held after the toggle re-initialised input",
         {{SDL_SCANCODE_LALT, true}, {SDL_SCANCODE_RETURN, true}}, true, {{1, 0x38}}, 0},
        {"Return after Alt was let go", {{SDL_SCANCODE_LALT, true}, {SDL_SCANCODE_LALT, false},
                                         {SDL_SCANCODE_RETURN, true}},
         false, {{1, 0x38}, {0, 0x38}, {1, 0x1C}}, 1},
        {"keypad Enter with Alt is no toggle and stays a key",
         {{SDL_SCANCODE_LALT, true}, {SDL_SCANCODE_KP_ENTER, true}}, false, {{1, 0x38}, {1, 0x9C}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input_reset_for_tests();
        input_init(kShellDelay, kShellInterval);
        g_callback_calls.clear();
        input_set_key_callback(record_callback);
        for (size_t i = 0; i < c.keys.size(); ++i) {
            input_key_report(c.keys[i].first, c.keys[i].second, 0);
            input_update();
            // Restarting input between Alt and Return matches what the full-screen toggle does
            // while Alt stays held.
            if (i == 0 && c.toggle_between) {
                input_shutdown();
                input_init(kShellDelay, kShellInterval);
            }
        }
        EXPECT_EQ(g_callback_calls, c.calls);
        EXPECT_EQ(key_pressed(kReturn), c.return_pressed);
        // Clearing the callback keeps later cases and tests from recording into g_callback_calls.
        input_set_key_callback(nullptr);
    }
}

TEST_F(InputKeys, ShutdownAndInitForgetQueuedAndHeldKeys) {
    input_key_report(SDL_SCANCODE_W, true, 0);
    input_update();
    ASSERT_EQ(key_down(0x11), 1);
    input_key_report(SDL_SCANCODE_E, true, 0);
    type("SECRET");
    // W is held and applied, E is applied by the updates inside type, and R is only queued. After
    // the restart none of them is down, and the typed ring no longer holds SECRET.
    input_key_report(SDL_SCANCODE_R, true, 0);

    input_shutdown();
    EXPECT_FALSE(input_initialised());
    input_init(kShellDelay, kShellInterval);
    EXPECT_TRUE(input_initialised());
    input_update();
    EXPECT_EQ(key_down(0x11), 0);
    EXPECT_EQ(key_down(0x13), 0);
    EXPECT_FALSE(find_typed_word("SECRET"));
}

}  // namespace
}  // namespace zv
