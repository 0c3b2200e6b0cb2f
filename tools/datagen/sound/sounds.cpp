// Sample directories: the race's general sounds, each track's ambience, each car model's engine
// and the menu sounds, in all four sample formats so every reader of the game sees real data.
#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <map>

#include "audio/sound_catalogue.h"
#include "datagen/generators.h"
#include "datagen/sound/sample_writers.h"
#include "datagen/sound/sound_recipes.h"

namespace zv::datagen {
namespace {

using F = SampleFormat;

// The game cuts every sample into 64 runs of (length - 1) / 64 for its loudness envelope; a
// shorter sample would leave the runs empty.
constexpr size_t kShortestSample = 65;

// One file to write: its catalogue directory, the sound it holds, its format, and a generator that
// runs only when build_sounds reaches the entry. std::function lets the per-track and per-model
// entries carry their index in a lambda.
struct PlannedSample {
    const char* dir;  // catalogue directory, '\' separated
    SoundId id;
    SampleFormat format;
    std::function<SynthSound()> make;
};

// A race sound. Its directory is not stored here; sample_plan looks it up from the id's slot. make
// is a plain function pointer, so every recipe in the race table must take no arguments.
struct RaceSample {
    SoundId id;
    SampleFormat format;
    SynthSound (*make)();
};

// Wrappers without arguments that fix a surface class, as the function pointers of kRacePlan
// require.
SynthSound roll0() { return rolling(0); }
SynthSound roll1() { return rolling(1); }
SynthSound skid0() { return skid(0); }
SynthSound skid1() { return skid(1); }
SynthSound skid4() { return skid(4); }
SynthSound skid7() { return skid(7); }

// Each entry becomes one file, named from id.number and the format's extension, in kRaceSoundDirs
// at id.slot. For example, the crash is written in the Wav16 format. The formats vary from entry
// to entry so that the reader of each format gets data.
const std::array<RaceSample, 24> kRacePlan = {{
    {kSoundRollClass0, F::Xi16, roll0},
    {kSoundRollClass1, F::Xi8, roll1},
    {kSoundSkidClass0, F::Wav16, skid0},
    {kSoundSkidClass1, F::Pat8Unsigned, skid1},
    {kSoundSkidClass4, F::Pat16, skid4},
    {kSoundSkidClass7, F::Wav8, skid7},
    {kSoundCrash, F::Wav16, crash},
    {kSoundLanding, F::Raw8, landing},
    {kSoundBump, F::Raw8, bump},
    {kSoundKnock, F::Xi8, knock},
    {kSoundExplosion, F::Wav8, explosion},
    {kSoundBoost, F::Pat16, boost},
    {kSoundSuperBoost, F::Wav16, super_boost},
    {kSoundBoostBurst, F::Xi16, boost_burst},
    {kSoundBoostReady, F::Wav8, boost_ready},
    {kSoundBoostRefused, F::Raw8, boost_refused},
    {kSoundBeep, F::Wav8, start_beep},
    {kSoundGo, F::Wav16, start_go},
    {kSoundGearChange, F::Xi8, gear_change},
    {kSoundSplash, F::Pat8, splash},
    {kSoundThunder, F::Wav16, thunder},
    {kSoundApplause, F::Wav16, applause},
    {kSoundRestore, F::Xi16, restore_shape},
    {kSoundGhostEngine, F::Pat16Unsigned, ghost_engine},
}};

// Formats of each track's weather and ambience loops, and of each car's two engine loops.
constexpr std::array<std::array<SampleFormat, 2>, 7> kLevelFormats = {{
    {F::Wav16, F::Pat8},
    {F::Xi8, F::Wav16},
    {F::Pat16, F::Xi16},
    {F::Raw8, F::Pat16Unsigned},
    {F::Wav8, F::Raw8},
    {F::Pat8Unsigned, F::Wav8},
    {F::Xi16, F::Xi8},
}};
// One row per car model, indexed by model in sample_plan. Column 0 is kSoundEngine1 (voice 0) and
// column 1 is kSoundEngine2 (voice 1). The loop reads a row for every model below
// kCarSoundDirs.size(), so the table needs at least that many rows. kLevelFormats likewise needs a
// row for each entry of kLevelSoundDirs.
constexpr std::array<std::array<SampleFormat, 2>, 11> kCarFormats = {{
    {F::Wav16, F::Pat8},
    {F::Xi16, F::Raw8},
    {F::Pat16, F::Wav8},
    {F::Raw8, F::Xi16},
    {F::Wav8, F::Pat16Unsigned},
    {F::Pat8Unsigned, F::Xi8},
    {F::Xi8, F::Wav16},
    {F::Raw8, F::Pat16},
    {F::Pat16Unsigned, F::Raw8},
    {F::Wav16, F::Xi16},
    {F::Xi16, F::Wav16},
}};

// Expands the tables into the full list in a fixed order: race sounds, then weather and ambience
// for each track, then both engine voices for each car model, then the three menu sounds. Nothing
// is synthesised here; build_sounds calls each make later.
std::vector<PlannedSample> sample_plan() {
    std::vector<PlannedSample> plan;
    for (const RaceSample& r : kRacePlan) {
        plan.push_back({kRaceSoundDirs[static_cast<size_t>(r.id.slot)], r.id, r.format, r.make});
    }
    for (size_t t = 0; t < kLevelSoundDirs.size(); ++t) {
        const int track = static_cast<int>(t);
        // track is captured by value so each lambda keeps its own index after the loop moves on.
        plan.push_back({kLevelSoundDirs[t], kSoundLevelWeather, kLevelFormats[t][0], [track] { return level_weather(track); }});
        plan.push_back({kLevelSoundDirs[t], kSoundLevelAmbience, kLevelFormats[t][1], [track] { return level_ambience(track); }});
    }
    for (size_t m = 0; m < kCarSoundDirs.size(); ++m) {
        const int model = static_cast<int>(m);
        plan.push_back({kCarSoundDirs[m], kSoundEngine1, kCarFormats[m][0], [model] { return car_engine(model, 0); }});
        plan.push_back({kCarSoundDirs[m], kSoundEngine2, kCarFormats[m][1], [model] { return car_engine(model, 1); }});
    }
    plan.push_back({kMenuSoundDir, kSoundMenuActivate, F::Wav8, menu_activate});
    plan.push_back({kMenuSoundDir, kSoundMenuMove, F::Raw8, menu_move});
    plan.push_back({kMenuSoundDir, kSoundMenuRefused, F::Pat16, menu_refused});
    return plan;
}

// Turns the catalogue's backslash-separated directory into the forward-slash form used by the data
// tree and the file system: "A\B" becomes "A/B".
std::string data_path(const char* legacy) {
    std::string p = legacy;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

// Every directory a slot is loaded from, with the samples it must hold.
std::map<std::string, std::vector<SoundId>> expected_dirs() {
    // Race sounds are grouped by their slot's directory with push_back, so slots that share a
    // directory collect all their ids in one list. Level, car and menu directories each receive
    // their whole list at once.
    std::map<std::string, std::vector<SoundId>> dirs;
    for (const SoundId& id : kRaceSounds) {
        dirs[data_path(kRaceSoundDirs[static_cast<size_t>(id.slot)])].push_back(id);
    }
    for (const char* dir : kLevelSoundDirs) {
        dirs[data_path(dir)].assign(kLevelSounds.begin(), kLevelSounds.end());
    }
    for (const char* dir : kCarSoundDirs) {
        dirs[data_path(dir)].assign(kCarSounds.begin(), kCarSounds.end());
    }
    dirs[data_path(kMenuSoundDir)].assign(kMenuSounds.begin(), kMenuSounds.end());
    return dirs;
}

// Checks one directory. It must exist. Every regular file must be a numbered sample or the engine
// table. No number may be above 15 or appear twice. Each file must read as a sample of at least
// kShortestSample values. Every expected id must be present and, if it loops, must carry a loop.
void validate_dir(const std::filesystem::path& root, const std::string& dir, const std::vector<SoundId>& expected,
                  Problems& problems) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root / dir, ec)) {
        problems.add(dir + ": sample directory missing");
        return;
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root / dir, ec)) {
        if (entry.is_regular_file()) {
            names.push_back(entry.path().filename().string());
        }
    }
    // Sorting makes the reports come out in name order and decides which of two files with the
    // same number is kept: the one whose name sorts first.
    std::sort(names.begin(), names.end());
    std::map<int, std::pair<std::string, SampleData>> found;
    for (const std::string& name : names) {
        const std::string path = dir + "/" + name;
        if (!std::isdigit(static_cast<unsigned char>(name[0]))) {
            if (name != kEngineTableFile) {
                problems.add(path + ": not a sample (the game skips it)");
            }
            continue;
        }
        // atoi stops at the first non-digit, so "7.WAV" and "07.XI" both give 7 and then collide
        // below.
        const int number = std::atoi(name.c_str());
        if (number > 15) {
            problems.add(path + ": sample number above 15");
            continue;
        }
        SampleData sample;
        std::string why;
        if (!read_sample(name, read_data_file(root, path), sample, why)) {
            problems.add(path + ": " + why);
            sample.looped = true;  // reported once: not missing, not loopless as well
        } else if (sample.values.size() < kShortestSample) {
            problems.add(path + ": only " + std::to_string(sample.values.size()) + " samples");
        }
        // emplace keeps the first entry for a number. With "3.PAT" and "3.WAV", the PAT file is
        // checked against the expected ids and the WAV file is reported as a second file.
        if (!found.emplace(number, std::make_pair(name, std::move(sample))).second) {
            problems.add(path + ": a second file for sample " + std::to_string(number));
        }
    }
    for (const SoundId& id : expected) {
        const auto it = found.find(id.number);
        if (it == found.end()) {
            problems.add(dir + ": sample " + std::to_string(id.number) + " missing");
            continue;
        }
        const auto& [name, sample] = it->second;
        const bool raw = name.find(".RW8") != std::string::npos;  // raw data loops whole, unmarked
        // Only ids marked loop need a loop. Raw files pass without one, because they carry no loop
        // marks.
        if (id.loop && !sample.looped && !raw) {
            problems.add(dir + "/" + name + ": has no loop");
        }
    }
}

}  // namespace

// For each planned sample: synthesise it, trim raw loops, quantise it to the format's bit depth
// and add the written file to the tree at <directory>/<number><extension>. This is the same name
// form that validate_dir parses.
void build_sounds(DataTree& tree) {
    for (const PlannedSample& p : sample_plan()) {
        SynthSound s = p.make();
        if (p.format == SampleFormat::Raw8 && s.loop_length > 0) {
            // A raw sample always loops whole: keep just the loop.
            s.wave = Wave(s.wave.begin() + s.loop_start, s.wave.begin() + s.loop_start + s.loop_length);
            // Trace: loop_start 1000 and loop_length 5000 keep samples 1000 to 5999. The loop then
            // starts at 0 with the same length, so it covers the whole file.
            s.loop_start = 0;
        }
        SampleData data = quantise(s.wave, sample_bits(p.format), s.loop_start, s.loop_length);
        const std::string name = std::to_string(p.id.number) + sample_extension(p.format);
        tree.add(data_path(p.dir) + "/" + name, write_sample(p.format, data, name));
    }
}

void validate_sounds(const std::filesystem::path& root, Problems& problems) {
    for (const auto& [dir, expected] : expected_dirs()) {
        validate_dir(root, dir, expected, problems);
    }
}

}  // namespace zv::datagen
