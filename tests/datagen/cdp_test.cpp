/*
 * Tests the builder's CDP frame encoder and the intro films it builds, reading them with a decoder
 * written here rather than the builder's checker. Each frame is coded against the one before, so
 * the Decoder's buffer carries over from frame to frame. Hand-worked byte lists pin the code the
 * encoder picks for each stretch. The intro films are built once and decoded with one shared
 * Decoder whose code counts add up over all films. The films are checked for count, length,
 * palette handover and the rejection of damaged copies.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "datagen/films/cdp_encoder.h"
#include "datagen/films/film_scenes.h"
#include "datagen/generators.h"
#include "platform/random.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using datagen::Bytes;
using Frame = std::vector<uint8_t>;
// One frame: 320 x 200 one-byte pixels, 64000 in all.
constexpr int kPixels = 320 * 200;

// A plain reading of the frame codes, independent of the builder's own checker: applies one
// frame's codes from `at`, cutting output at the buffer's end. Counts every code it meets and
// notes when a code reaches past the buffer.
struct Decoder {
    Frame pixels = Frame(kPixels, 0);
    // How often each code byte 0..255 was met, summed over every frame this decoder reads.
    std::array<long, 256> counts{};
    // Set once any code reaches past pixel 63999, and never cleared.
    bool overflow = false;

    // Returns the position after the frame's 255, or 0 when the data runs out first.
    size_t frame(const Bytes& data, size_t at) {
        long out = 0;
        // Writes n pixels of `value`, or leaves them as they are when value is -1 (a skip); a
        // count reaching past the buffer is cut to what is left and flagged.
        const auto emit = [&](long n, int value) {
            if (out + n > kPixels) {
                overflow = true;
                n = kPixels - out;
            }
            for (long i = 0; i < n && value >= 0; ++i) {
                pixels[out + i] = static_cast<uint8_t>(value);
            }
            out += n;
        };
        while (at < data.size()) {
            const int code = data[at++];
            ++counts[code];
            // Operand i after the code; beyond the data it yields 0, so a truncated code still
            // decodes and the loop then ends without finding an end code.
            const auto op = [&](size_t i) -> int { return at + i < data.size() ? data[at + i] : 0; };
            // Codes 0..245 are the pixel value itself; 246 escapes the next byte so values
            // 246..255 can be written.
            if (code <= 245) {
                emit(1, code);
            } else if (code == 246) {
                emit(1, op(0));
                at += 1;
            } else if (code <= 250) {
                emit(code - 245, -1);
            } else if (code == 251) {
                emit(op(0), -1);
                at += 1;
            } else if (code == 252) {
                emit(op(0) + op(1) * 256, -1);
                at += 2;
            } else if (code == 253) {
                // 253 runs 1..256 copies (count byte 0 means 256); 254 takes a 16-bit count where
                // 0 means 65536, more than a frame holds, so that run overflows.
                emit(op(0) == 0 ? 256 : op(0), op(1));
                at += 2;
            } else if (code == 254) {
                const long n = op(0) + op(1) * 256;
                emit(n == 0 ? 65536 : n, op(2));
                at += 3;
            } else {
                // 255 ends the frame; the position returned is at least 1, which leaves 0 free to
                // mean that no end code was found.
                return at;
            }
        }
        return 0;
    }
};

struct Film {
    std::string path;
    int frames = 0;
    int loop = -1;
    std::array<uint8_t, 768> palette{};
    std::vector<Frame> pictures;
    size_t bytes = 0;
};

// Reads the 784-byte header: the 4-byte magic, version 100 as a little-endian u16 at 4, the frame
// count at 6, the loop flag at 8 and 768 palette bytes from 16. Bytes 10..15 are not read. Then it
// decodes the frames in turn and keeps a copy of each picture.
Film decode_film(const std::string& path, const Bytes& data, Decoder& decoder) {
    Film film;
    film.path = path;
    film.bytes = data.size();
    EXPECT_GE(data.size(), 784u) << path;
    if (data.size() < 784) {
        return film;
    }
    EXPECT_EQ(std::string(data.begin(), data.begin() + 4), std::string("CDP\0", 4)) << path;
    EXPECT_EQ(data[4] | data[5] << 8, 100) << path;
    film.frames = data[6] | data[7] << 8;
    film.loop = data[8] | data[9] << 8;
    std::copy(data.begin() + 16, data.begin() + 784, film.palette.begin());
    // Each film starts on a black buffer; counts and the overflow flag are kept, since the decoder
    // is shared between films.
    std::fill(decoder.pixels.begin(), decoder.pixels.end(), 0);
    size_t at = 784;
    for (int f = 0; f < film.frames; ++f) {
        at = decoder.frame(data, at);
        EXPECT_NE(at, 0u) << path << " frame " << f << " has no end code inside the file";
        if (at == 0) {
            break;
        }
        film.pictures.push_back(decoder.pixels);
    }
    // A break on a missing end code leaves at as 0, so it fails here as well.
    EXPECT_EQ(at, data.size()) << path << ": bytes after the last frame";
    return film;
}

// Encodes the frames one against the other, decodes them into a buffer that starts with
// unrelated contents, and compares.
void expect_round_trip(const std::vector<Frame>& frames, const char* what) {
    Bytes codes;
    Decoder decoder;
    // With 0x5A everywhere, the first frame, coded without a previous one, only matches if the
    // encoder writes every pixel.
    std::fill(decoder.pixels.begin(), decoder.pixels.end(), 0x5A);
    for (size_t i = 0; i < frames.size(); ++i) {
        const size_t start = codes.size();
        datagen::encode_cdp_frame(i == 0 ? nullptr : frames[i - 1].data(), frames[i].data(), codes);
        // The frame's own 255 must be the last byte appended, with nothing left over or missing.
        ASSERT_EQ(decoder.frame(codes, start), codes.size()) << what << " frame " << i;
        ASSERT_FALSE(decoder.overflow) << what << " frame " << i;
        ASSERT_TRUE(decoder.pixels == frames[i]) << what << " frame " << i;
    }
}

Frame flat(uint8_t v) { return Frame(kPixels, v); }

uint32_t next_random(RandomGenerator& random) { return static_cast<uint32_t>(random.next()); }

TEST(CdpEncoder, RoundTripsStructuredAndNoisyFrames) {
    RandomGenerator seed(7);
    Frame noise(kPixels);
    for (uint8_t& p : noise) {
        p = static_cast<uint8_t>(next_random(seed));
    }
    // Every length of run and of unchanged stretch from 1 to 1100, with values on both sides of
    // the escape, packed one after another.
    Frame stretches = flat(9);
    Frame runs = flat(9);
    {
        int at = 0;
        // n steps by 1 up to 299, then by 37 up to 1100; each changed pixel alternates between
        // 250, which needs the escape, and 3, and against flat(9) it is followed by n unchanged
        // pixels.
        for (int n = 1; n <= 1100 && at + 2 * n + 1 < kPixels; n += (n < 300 ? 1 : 37)) {
            stretches[at] = static_cast<uint8_t>(n % 2 ? 250 : 3);  // changed, then n unchanged
            at += n + 1;
        }
        at = 0;
        for (int n = 1; n <= 1100 && at + n + 1 < kPixels; n += (n < 300 ? 1 : 37)) {
            // Runs of n pixels: every third length uses a value in 246..255, the others n % 200.
            std::fill_n(runs.begin() + at, n, static_cast<uint8_t>(n % 3 == 0 ? 246 + n % 10 : n % 200));
            at += n;
        }
    }
    Frame sparse = noise;
    // Changes land at random gaps of 1 to 700 pixels.
    for (int i = 0; i < kPixels; i += 1 + static_cast<int>(next_random(seed) % 700)) {
        sparse[i] = static_cast<uint8_t>(next_random(seed));
    }
    Frame last_pixel = sparse;
    // Only pixel 63999 differs, so the frame is one long skip followed by a change at the very
    // end; xor 0xFF makes sure it differs.
    last_pixel[kPixels - 1] ^= 0xFF;

    // sparse twice in a row gives an unchanged frame, coded as 255 alone.
    expect_round_trip({noise, sparse, sparse, last_pixel, flat(255), flat(0), noise}, "noise");
    expect_round_trip({flat(9), stretches, runs, stretches, flat(9)}, "stretches and runs");
}

// The shortest code for each kind of stretch: the previous frame is filled with 7, the next one
// changes a few pixels from the start.
TEST(CdpEncoder, ChoosesTheShortestCodePerStretch) {
    struct Case {
        const char* what;
        std::function<void(Frame&)> change;
        Bytes codes;
        std::function<void(Frame&)> before = {};  // changes to the all-7 previous frame
    };
    const auto at = [](std::vector<std::pair<int, uint8_t>> pixels) {
        return [pixels](Frame& f) {
            for (auto [i, v] : pixels) {
                f[i] = v;
            }
        };
    };
    const auto fill = [](int n, uint8_t v) { return [n, v](Frame& f) { std::fill_n(f.begin(), n, v); }; };
    // Worked by hand: skip 2 is 245 + 2 = 247; skip 256 is 252 then 256 little-endian (0, 1); 1000
    // = 0x03E8 gives 0xE8, 3; 300 = 0x012C gives 44, 1. A run of 3 costs three bytes either as
    // literals or as 253, 3, 9, and the literals win the tie. A lone unchanged pixel costs less as
    // the literal 7, because no skip code covers fewer than 2.
    const std::vector<Case> cases = {
        {"unchanged", [](Frame&) {}, {255}},
        {"one pixel", at({{0, 9}}), {9, 255}},
        {"escaped pixel", at({{0, 250}}), {246, 250, 255}},
        {"skip 1 is a literal", at({{0, 9}, {2, 9}}), {9, 7, 9, 255}},
        {"skip 2", at({{0, 9}, {3, 9}}), {9, 247, 9, 255}},
        {"skip 5", at({{0, 9}, {6, 9}}), {9, 250, 9, 255}},
        {"skip 6", at({{0, 9}, {7, 9}}), {9, 251, 6, 9, 255}},
        {"skip 255", at({{0, 9}, {256, 9}}), {9, 251, 255, 9, 255}},
        {"skip 256", at({{0, 9}, {257, 9}}), {9, 252, 0, 1, 9, 255}},
        {"skip 1000", at({{0, 9}, {1001, 9}}), {9, 252, 0xE8, 3, 9, 255}},
        {"run of 3 as literals", fill(3, 9), {9, 9, 9, 255}},
        {"run of 4", fill(4, 9), {253, 4, 9, 255}},
        {"escaped pair", fill(2, 247), {253, 2, 247, 255}},
        {"run of 256", fill(256, 9), {253, 0, 9, 255}},
        {"run of 257", fill(257, 9), {254, 1, 1, 9, 255}},
        {"whole frame", fill(kPixels, 9), {254, 0x00, 0xFA, 9, 255}},
        {"unchanged pair between literals", at({{0, 8}, {3, 8}, {4, 8}}), {8, 247, 8, 8, 255}},
        // Pixels 0 and 1 already show 9: one run over them beats a skip and a shorter run.
        {"run across unchanged pixels", fill(300, 9), {254, 44, 1, 9, 255}, fill(2, 9)},
        // Pixels 0 to 299 already show 9 and only 300 to 302 change: skip, then literals.
        {"long skip before a short change", at({{300, 8}, {301, 8}, {302, 8}}), {252, 44, 1, 8, 8, 8, 255},
         fill(300, 9)},
    };
    // Each case starts from all 7s, applies `before` to the previous frame, then copies it and
    // applies `change`, so only the pixels that `change` alters differ.
    for (const Case& c : cases) {
        Frame base = flat(7);
        if (c.before) {
            c.before(base);
        }
        Frame next = base;
        c.change(next);
        Bytes codes;
        datagen::encode_cdp_frame(base.data(), next.data(), codes);
        EXPECT_EQ(codes, c.codes) << c.what;
    }
    const Frame base = flat(7);
    // Without a previous frame every pixel is written, even where it would match.
    Bytes codes;
    datagen::encode_cdp_frame(nullptr, base.data(), codes);
    // 64000 = 0xFA00, written little-endian as 0x00, 0xFA.
    EXPECT_EQ(codes, (Bytes{254, 0x00, 0xFA, 7, 255}));
}

// ---- The intro films as built --------------------------------------------------------------

struct BuiltFilms {
    std::vector<Film> films;
    Decoder decoder;
};

// Built and decoded on the first call and kept for the rest of the run; EXPECT failures raised
// while building count against whichever test calls this first.
const BuiltFilms& built_films() {
    static const BuiltFilms built = [] {
        BuiltFilms b;
        datagen::DataTree tree;
        datagen::build_films(tree);
        for (const datagen::IntroFilm& f : datagen::intro_films()) {
            const Bytes* data = tree.find(f.path);
            EXPECT_NE(data, nullptr) << f.path;
            if (data != nullptr) {
                b.films.push_back(decode_film(f.path, *data, b.decoder));
            }
        }
        return b;
    }();
    return built;
}

TEST(IntroFilms, AreSixPlayableFilmsFillingTheIntro) {
    const BuiltFilms& built = built_films();
    const std::vector<std::string> names = {"quorvath/data/kdr1.cdp",   "quorvath/data/kdr2.cdp",
                                            "quorvath/data/zen3_0.cdp", "quorvath/data/zen3_1.cdp",
                                            "quorvath/data/zen3_2.cdp", "quorvath/data/zen3_3.cdp"};
    ASSERT_EQ(built.films.size(), names.size());
    int frames = 0;
    size_t bytes = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const Film& f = built.films[i];
        EXPECT_EQ(f.path, names[i]);
        EXPECT_EQ(f.loop, 0) << f.path;
        EXPECT_EQ(static_cast<int>(f.pictures.size()), f.frames) << f.path;
        EXPECT_GE(f.frames, 30) << f.path;
        frames += f.frames;
        bytes += f.bytes;
    }
    EXPECT_FALSE(built.decoder.overflow);
    // The frontend plays the intro for 1249.2 ticks at one frame per 2.3931 ticks: 522 frames.
    EXPECT_EQ(frames, datagen::kIntroFrames);
    // 4 << 20 bytes is 4 MiB over all six films.
    EXPECT_LT(bytes, 4u << 20) << "the films should stay a few megabytes";
    // Every frame code of the format is exercised: literals, the escape, the four short skips,
    // both longer skips, both runs and the end code.
    long literals = 0;
    // The literal codes 0..245 count as one kind; each code from 246 to 255 must appear on its
    // own.
    for (int c = 0; c <= 245; ++c) {
        literals += built.decoder.counts[c];
    }
    EXPECT_GT(literals, 0);
    for (int c = 246; c <= 255; ++c) {
        EXPECT_GT(built.decoder.counts[c], 0) << "code " << c << " never used";
    }
}

// The player shows a film's palette only once its third frame is reached, so the first two
// frames of each film must look the same under the palette still showing.
TEST(IntroFilms, OpeningFramesUseColoursThePreviousPaletteShares) {
    const BuiltFilms& built = built_films();
    for (size_t i = 0; i < built.films.size(); ++i) {
        const Film& f = built.films[i];
        // Only frames 0 and 1 are checked, and only in films that have them.
        for (int frame = 0; frame < 2 && frame < static_cast<int>(f.pictures.size()); ++frame) {
            std::array<bool, 256> used{};
            for (uint8_t p : f.pictures[frame]) {
                used[p] = true;
            }
            for (int c = 0; c < 256; ++c) {
                if (!used[c]) {
                    continue;
                }
                // The first film follows no other, so its opening frames may use colour 0 alone.
                if (i == 0) {
                    EXPECT_EQ(c, 0) << f.path << " opens on a colour other than black";
                    continue;
                }
                const auto& prev = built.films[i - 1].palette;
                // Compares the three RGB bytes of colour c in the previous film's palette with
                // those in this film's palette.
                EXPECT_TRUE(std::equal(prev.begin() + c * 3, prev.begin() + c * 3 + 3, f.palette.begin() + c * 3))
                    << f.path << " frame " << frame << " uses colour " << c << " that differs from the previous film";
            }
        }
    }
}

TEST(IntroFilms, ValidationRejectsBrokenFiles) {
    datagen::DataTree tree;
    datagen::build_films(tree);
    const std::string victim = "quorvath/data/zen3_0.cdp";
    const Bytes good = *tree.find(victim);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // b[6] is the low byte of the frame count. Both insertions put a code at offset 784, the first
    // frame's start: 254 with count 0, 0 is a 65536-pixel run, and 252 FF FF is a 65535-pixel
    // skip, both longer than a 64000-pixel frame.
    const std::vector<Case> cases = {
        {"bad magic", [](Bytes& b) { b[2] = 'X'; }},
        {"wrong version", [](Bytes& b) { b[4] = 101; }},
        {"last frame cut off", [](Bytes& b) { b.pop_back(); }},
        {"extra frame counted", [](Bytes& b) { b[6] += 1; }},
        {"trailing bytes", [](Bytes& b) { b.push_back(255); }},
        {"run past the frame", [](Bytes& b) { b.insert(b.begin() + 784, {254, 0, 0, 1}); }},
        {"skip past the frame", [](Bytes& b) { b.insert(b.begin() + 784, {252, 0xFF, 0xFF}); }},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        Bytes bad = good;
        c.damage(bad);
        // Every built file is written and only the victim is damaged, so exactly one problem is
        // expected, and it must name the victim.
        for (const auto& [path, bytes] : tree.files()) {
            std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            if (path == victim) {
                text.assign(reinterpret_cast<const char*>(bad.data()), bad.size());
            }
            dir.write(path, text);
        }
        datagen::Problems problems;
        datagen::validate_films(dir.path(), problems);
        ASSERT_EQ(problems.list.size(), 1u) << c.what;
        EXPECT_NE(problems.list[0].find(victim), std::string::npos) << problems.list[0];
    }
}

// Writes a contact sheet of the intro, intro_sheet.png, when ZV_PREVIEW_DIR names a directory:
// every 20th frame (ZV_PREVIEW_STEP, from frame ZV_PREVIEW_FIRST), each shown with the palette
// the player would have loaded by then.
TEST(IntroFilms, Preview) {
    const char* dir = std::getenv("ZV_PREVIEW_DIR");
    if (dir == nullptr) {
        GTEST_SKIP() << "set ZV_PREVIEW_DIR to write intro_sheet.png";
    }
    const char* step_env = std::getenv("ZV_PREVIEW_STEP");
    // A step below 1, including text that atoi reads as 0, becomes 1.
    const int step = step_env != nullptr ? std::max(1, std::atoi(step_env)) : 20;
    const char* first_env = std::getenv("ZV_PREVIEW_FIRST");
    const int first = first_env != nullptr ? std::atoi(first_env) : 0;
    const BuiltFilms& built = built_films();
    struct Tile {
        const Frame* pixels;
        const std::array<uint8_t, 768>* palette;
    };
    std::vector<Tile> tiles;
    int index = 0;
    for (size_t i = 0; i < built.films.size(); ++i) {
        const Film& f = built.films[i];
        // index counts frames across all films, so step and first apply to the intro as one
        // sequence.
        for (int frame = 0; frame < static_cast<int>(f.pictures.size()); ++frame, ++index) {
            if (index >= first && (index - first) % step == 0) {
                // Frames 0 and 1 of each film after the first are shown with the previous film's
                // palette, as the player does.
                const bool old_palette = frame < 2 && i > 0;
                tiles.push_back({&f.pictures[frame], old_palette ? &built.films[i - 1].palette : &f.palette});
            }
        }
    }
    constexpr int kColumns = 4;
    constexpr int kGap = 4;
    // The number of rows is rounded up; each tile has a 4-pixel gap to its right and below, on a
    // background of grey 40.
    const int rows = (static_cast<int>(tiles.size()) + kColumns - 1) / kColumns;
    const int width = kColumns * (320 + kGap);
    const int height = rows * (200 + kGap);
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 40);
    for (size_t t = 0; t < tiles.size(); ++t) {
        const int ox = static_cast<int>(t % kColumns) * (320 + kGap);
        const int oy = static_cast<int>(t / kColumns) * (200 + kGap);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const uint8_t c = (*tiles[t].pixels)[y * 320 + x];
                uint8_t* out = &rgb[(static_cast<size_t>(oy + y) * width + ox + x) * 3];
                std::copy_n(tiles[t].palette->begin() + c * 3, 3, out);
            }
        }
    }
    const std::string ppm = std::string(dir) + "/intro_sheet.ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    }
    // The PPM is converted to PNG by the external convert command and then deleted.
    const std::string command = "/usr/bin/convert '" + ppm + "' '" + dir + "/intro_sheet.png'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::remove(ppm.c_str());
}

}  // namespace
}  // namespace zv
