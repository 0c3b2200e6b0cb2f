/*
 * Sets up a race's audio in a fixed order: open the device, load the sample banks, read each car's
 * engine tables, set the master volume, then start every looping voice at volume 0. The loading
 * fails only once all banks have been tried, and only while sound is enabled. race_sounds_release
 * undoes it all: it stops the voices, frees the three banks the loader filled and closes the
 * device.
 */
#include "loading/race_sounds.h"

#include <string>

#include "audio/sample_bank.h"
#include "audio/sound.h"
#include "audio/voices.h"
#include "game_facts.h"
#include "platform/engine_file.h"
#include "platform/fatal.h"
#include "platform/pool.h"

namespace zv {
namespace {

// Starts a voice with loops -1 and volume 0 at kLoopStartRate, and returns sound_play's answer,
// which the caller keeps as the voice's handle.
int32_t start_loop(int32_t bank, int32_t slot, int32_t number) {
    PlayRequest request;
    request.bank = bank;
    request.slot = slot;
    request.number = number;
    request.loops = -1;
    request.volume = 0;
    request.rate = kLoopStartRate;
    return sound_play(request);
}

}  // namespace

// Byte t * kEngineTableEntries + i becomes entry i of table t, read as signed: with 200 entries,
// table 2 entry 5 is byte 405, and a byte 0xF0 becomes -16.
EngineSoundTables engine_tables_from_file(const uint8_t* bytes) {
    EngineSoundTables tables{};
    for (int32_t t = 0; t < kEngineTableCount; ++t) {
        for (int32_t i = 0; i < kEngineTableEntries; ++i) {
            tables[static_cast<size_t>(t)][static_cast<size_t>(i)] =
                static_cast<int8_t>(bytes[t * kEngineTableEntries + i]);
        }
    }
    return tables;
}

void race_sounds_load(int32_t track, std::span<const int32_t> car_models, int32_t effects_volume, bool ghost,
                      RaceSounds* out) {
    *out = RaceSounds{};
    SoundConfig config;
    config.voices = kRaceSoundVoices;
    if (!sound_open(config)) {
        fatal_exit(1, "Error while initiating sound\n");
    }
    bool banks = true;
    for (size_t slot = 0; slot < kRaceSoundDirs.size(); ++slot) {
        // The call comes before `&& banks`, so a failed slot does not stop the later slots from
        // loading.
        banks = sample_load_slot(kRaceSoundDirs[slot], kSoundBankRace, static_cast<int32_t>(slot)) && banks;
    }
    banks = sample_load_slot(kLevelSoundDirs[static_cast<size_t>(track)], kSoundBankLevel, 0) && banks;
    // At most kRaceMaxCars (11) cars get sounds; models past that are ignored everywhere below.
    const auto cars = static_cast<int32_t>(std::min(car_models.size(), static_cast<size_t>(kRaceMaxCars)));
    for (int32_t car = 0; car < cars; ++car) {
        const int32_t model = car_models[static_cast<size_t>(car)];
        banks = sample_load_slot(kCarSoundDirs[static_cast<size_t>(model)], kSoundBankCars, car) && banks;
    }
    if (!banks && sound_enabled()) {
        fatal_exit(1, "Error while loading sound\n");
    }
    out->car_count = cars;
    for (int32_t car = 0; car < cars; ++car) {
        const std::string path =
            std::string(kCarSoundDirs[static_cast<size_t>(car_models[static_cast<size_t>(car)])]) + "\\" + kEngineTableFile;
        int32_t size = 0;
        void* file = engine_load_file(path.c_str(), &size);
        // A missing file, or one shorter than kEngineTableFileSize, ends the program with its
        // path.
        if (file == nullptr || size < kEngineTableFileSize) {
            fatal_exit(1, "Error while loading %s\n", path.c_str());
        }
        out->engine_tables[static_cast<size_t>(car)] = engine_tables_from_file(static_cast<const uint8_t*>(file));
        // The file is returned to kDefaultPool once its tables are copied into `out`.
        pool_free_block(kDefaultPool, file);
    }
    // The effects volume is scaled by 655, so a setting of 100 becomes 65 500.
    sound_set_master_volume(effects_volume * 655);
    for (int32_t car = 0; car < cars; ++car) {
        CarVoices& v = out->voices[static_cast<size_t>(car)];
        v.engine1 = start_loop(kSoundBankCars, car, kSoundEngine1.number);
        v.engine2 = start_loop(kSoundBankCars, car, kSoundEngine2.number);
        // The rolling loops come from the race bank's shared kSlotRoll, while the engine loops use
        // the car's own slot in the cars bank.
        v.rolling1 = start_loop(kSoundBankRace, kSlotRoll, kSoundRollClass0.number);
        v.rolling2 = start_loop(kSoundBankRace, kSlotRoll, kSoundRollClass1.number);
    }
    // Without a ghost, ghost_voice keeps its 0 from the reset above.
    if (ghost) {
        out->ghost_voice = start_loop(kSoundGhostEngine.bank, kSoundGhostEngine.slot, kSoundGhostEngine.number);
    }
}

void race_sounds_release() {
    sound_stop_all_voices();
    for (int32_t bank : {kSoundBankRace, kSoundBankLevel, kSoundBankCars}) {
        sample_free_bank(bank);
    }
    sound_close();
}

}  // namespace zv
