#pragma once

#include <cstdint>

#include "audio/sample.h"

namespace zv {

// The sample bank table: bank, slot and sample number address one sample.
inline constexpr int32_t kSampleBanks = 8;
inline constexpr int32_t kSampleSlots = 128;
inline constexpr int32_t kSampleNumbers = 16;
inline constexpr int32_t kSampleExtensionMax = 19;

// Empties the slot, then loads every file of `directory` whose name starts with a sample number
// (0-15) and whose extension is .WAV, .PAT, .RW8 or .XI in any case, in name order. false for a
// bad bank or slot, a directory that cannot be listed, or the first file refused (which ends
// the loading).
bool sample_load_slot(const char* directory, int32_t bank, int32_t slot);
// Empties the bank, then loads each sub-directory whose name starts with a slot number into
// that slot. false for a bad bank, a directory that cannot be listed, or a failed slot.
bool sample_load_bank(const char* directory, int32_t bank);

void sample_free(int32_t bank, int32_t slot, int32_t number);
void sample_free_bank(int32_t bank);
void sample_free_all_banks();

// nullptr for an empty entry or an address out of range.
const Sample* sample_lookup(int32_t bank, int32_t slot, int32_t number);

// Reads one sample file, the reader chosen by the extension. nullptr when refused, with the
// reason in sample_last_problem(). Release with sample_release.
Sample* sample_read_file(const char* path);
void sample_release(Sample* sample);
const char* sample_last_problem();

}  // namespace zv
