#pragma once

// Which sample is which sound: the sample banks, the directories their slots are loaded from,
// and the sample number of every sound. The game and the data-set builder both follow it.
#include <array>

#include "game_facts.h"

namespace zv {

// Sample banks.
inline constexpr int kSoundBankRace = 0;   // general race sounds, slots below
inline constexpr int kSoundBankLevel = 1;  // the track's ambient sounds, slot 0
inline constexpr int kSoundBankCars = 2;   // slot = car number, from its model's directory
inline constexpr int kSoundBankMenu = 3;   // menu sounds, slot 0

// Bank 0 slots, each loaded from one directory.
inline constexpr int kSlotRoll = 0;
inline constexpr int kSlotSkid = 1;
inline constexpr int kSlotCollision = 2;
inline constexpr int kSlotBoost = 3;
inline constexpr int kSlotMisc = 4;
inline constexpr std::array<const char*, 5> kRaceSoundDirs = {
    "GENERAL\\SOUND\\ROLL", "GENERAL\\SOUND\\SKID", "GENERAL\\SOUND\\COLL",
    "GENERAL\\SOUND\\BOOST", "GENERAL\\SOUND\\DIV",
};

// Bank 1 slot 0 of each track is loaded from kLevelSoundDirs, bank 2 from kCarSoundDirs (with
// the engine file of each car model there).
inline constexpr const char* kEngineTableFile = "ENGINE.INF";  // in each car's sound directory
inline constexpr int kEngineTableEntries = 200;
// Engine-1 pitch, engine-1 level, engine-2 pitch, engine-2 level: signed bytes.
inline constexpr int kEngineTableCount = 4;
inline constexpr int kEngineTableFileSize = kEngineTableEntries * kEngineTableCount;

inline constexpr const char* kMenuSoundDir = "quorvath\\data\\sound";

// One sample: bank, slot, sample number, and whether it is made to play looping (loops -1)
// through a loop range that joins without a click.
struct SoundId {
    int bank;
    int slot;  // kSlotOfCar: the car's own slot in bank 2 (its car number)
    int number;
    bool loop;
};
inline constexpr int kSlotOfCar = -1;

// Rolling, by surface class (class 0: roads; class 1: loose ground).
inline constexpr SoundId kSoundRollClass0{kSoundBankRace, kSlotRoll, 0, true};
inline constexpr SoundId kSoundRollClass1{kSoundBankRace, kSlotRoll, 1, true};
// Skids: the sample number is the surface class; classes without a skid volume have none.
inline constexpr SoundId kSoundSkidClass0{kSoundBankRace, kSlotSkid, 0, true};
inline constexpr SoundId kSoundSkidClass1{kSoundBankRace, kSlotSkid, 1, true};
inline constexpr SoundId kSoundSkidClass4{kSoundBankRace, kSlotSkid, 4, true};
inline constexpr SoundId kSoundSkidClass7{kSoundBankRace, kSlotSkid, 7, true};
// Collisions.
inline constexpr SoundId kSoundCrash{kSoundBankRace, kSlotCollision, 0, false};
inline constexpr SoundId kSoundLanding{kSoundBankRace, kSlotCollision, 1, false};
inline constexpr SoundId kSoundBump{kSoundBankRace, kSlotCollision, 2, false};
inline constexpr SoundId kSoundKnock{kSoundBankRace, kSlotCollision, 3, false};
inline constexpr SoundId kSoundExplosion{kSoundBankRace, kSlotCollision, 4, false};
// Boost. The boost and super-boost sounds settle into a loop after their attack.
inline constexpr SoundId kSoundBoost{kSoundBankRace, kSlotBoost, 0, true};
inline constexpr SoundId kSoundSuperBoost{kSoundBankRace, kSlotBoost, 1, true};
inline constexpr SoundId kSoundBoostBurst{kSoundBankRace, kSlotBoost, 2, false};
inline constexpr SoundId kSoundBoostReady{kSoundBankRace, kSlotBoost, 3, false};
inline constexpr SoundId kSoundBoostRefused{kSoundBankRace, kSlotBoost, 4, false};
// Everything else. Beep, go, gear change and applause have fixed numbers.
inline constexpr SoundId kSoundBeep{kSoundBankRace, kSlotMisc, 0, false};
inline constexpr SoundId kSoundGo{kSoundBankRace, kSlotMisc, 1, false};
inline constexpr SoundId kSoundGearChange{kSoundBankRace, kSlotMisc, 2, false};
inline constexpr SoundId kSoundSplash{kSoundBankRace, kSlotMisc, 3, false};
inline constexpr SoundId kSoundThunder{kSoundBankRace, kSlotMisc, 4, false};
inline constexpr SoundId kSoundApplause{kSoundBankRace, kSlotMisc, 5, false};
inline constexpr SoundId kSoundRestore{kSoundBankRace, kSlotMisc, 6, false};
inline constexpr SoundId kSoundGhostEngine{kSoundBankRace, kSlotMisc, 7, true};

// Track ambience: the weather voice (rain, wind) and the placed sound sources (water, crowd).
inline constexpr SoundId kSoundLevelWeather{kSoundBankLevel, 0, 0, true};
inline constexpr SoundId kSoundLevelAmbience{kSoundBankLevel, 0, 1, true};

// The two engine voices of a car.
inline constexpr SoundId kSoundEngine1{kSoundBankCars, kSlotOfCar, 0, true};
inline constexpr SoundId kSoundEngine2{kSoundBankCars, kSlotOfCar, 1, true};

// Menu key actions: 0 for Enter and Escape, 1 for the moves, 2 for a refused action.
inline constexpr SoundId kSoundMenuActivate{kSoundBankMenu, 0, 0, false};
inline constexpr SoundId kSoundMenuMove{kSoundBankMenu, 0, 1, false};
inline constexpr SoundId kSoundMenuRefused{kSoundBankMenu, 0, 2, false};

inline constexpr std::array kRaceSounds = {
    kSoundRollClass0, kSoundRollClass1, kSoundSkidClass0,  kSoundSkidClass1,   kSoundSkidClass4,
    kSoundSkidClass7, kSoundCrash,      kSoundLanding,     kSoundBump,         kSoundKnock,
    kSoundExplosion,  kSoundBoost,      kSoundSuperBoost,  kSoundBoostBurst,   kSoundBoostReady,
    kSoundBoostRefused, kSoundBeep,     kSoundGo,          kSoundGearChange,   kSoundSplash,
    kSoundThunder,    kSoundApplause,   kSoundRestore,     kSoundGhostEngine,
};
inline constexpr std::array kLevelSounds = {kSoundLevelWeather, kSoundLevelAmbience};
inline constexpr std::array kCarSounds = {kSoundEngine1, kSoundEngine2};
inline constexpr std::array kMenuSounds = {kSoundMenuActivate, kSoundMenuMove, kSoundMenuRefused};

}  // namespace zv
