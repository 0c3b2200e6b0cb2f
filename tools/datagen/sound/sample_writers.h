#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datagen/data_tree.h"
#include "datagen/sound/synth.h"

// The four sample file formats the game reads (RIFF WAVE, GF1 patch, extended instrument, raw
// 8-bit), written the way the game's reader takes them apart, and a strict reader for checks.
namespace zv::datagen {

enum class SampleFormat {
    Wav8,            // unsigned 8-bit PCM
    Wav16,           // signed 16-bit PCM
    Pat8,            // signed 8-bit GF1 patch
    Pat8Unsigned,
    Pat16,
    Pat16Unsigned,
    Xi8,             // delta-coded
    Xi16,
    Raw8,            // headerless signed 8-bit at 22 050 Hz, looped whole
};

const char* sample_extension(SampleFormat format);  // ".WAV", ".PAT", ".XI", ".RW8"
int sample_bits(SampleFormat format);

// Sample values at their bit depth (signed), with the loop range as the game ends up with it:
// a one-shot sample has loop start 0 and the whole length as loop.
struct SampleData {
    int bits = 8;
    int rate = kSampleRate;
    std::vector<int32_t> values;
    int32_t loop_start = 0;
    int32_t loop_length = 0;
    bool looped = false;  // the file marks a loop (smpl chunk, looping mode, forward loop); raw never
};

// Scales a -1..1 wave to the format's bits, rounding to nearest and clamping.
SampleData quantise(const Wave& wave, int bits, int loop_start, int loop_length);

// Writes a sample; with `looped` false the loop fields are written as "none".
Bytes write_sample(SampleFormat format, const SampleData& sample, const std::string& name);

// Reads a sample file as the game does (the reader is chosen by the extension of the file
// name) and also checks what the game takes on trust: sizes inside the file, loop inside the
// data, chunk sizes. Answers false with the reason on the first problem.
bool read_sample(const std::string& file_name, const Bytes& bytes, SampleData& out, std::string& problem);

}  // namespace zv::datagen
