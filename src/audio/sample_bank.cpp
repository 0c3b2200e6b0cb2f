/*
 * Keeps a table of samples addressed by bank, slot and number, filled from directories of sample
 * files. sample_load_bank lists sub-directories and hands each one to sample_load_slot.
 * sample_load_slot lists files and passes each one with a known extension to sample_read_file.
 * That function picks a reader by extension, lets it fill a SampleDraft from the whole file, and
 * finish copies the draft into one SDL_malloc block holding the Sample record and its signed data,
 * computes the envelope and clamps the loop. Each table entry owns its block, and every release
 * first makes the voices forget the sample.
 */
#include "audio/sample_bank.h"

#include <SDL3/SDL_stdinc.h>

#include <array>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/le_bytes.h"
#include "audio/sample_readers.h"
#include "audio/voices.h"
#include "platform/data_file.h"
#include "platform/log.h"

namespace zv {
namespace {

using SlotSamples = std::array<Sample*, kSampleNumbers>;
using BankSlots = std::array<SlotSamples, kSampleSlots>;

struct BankState {
    std::array<BankSlots, kSampleBanks> banks{};
    // Set only to string literals, so the pointer stays usable after the refusing call returns.
    const char* last_problem = "";
};

BankState g_bank;

using Reader = const char* (*)(const uint8_t*, size_t, SampleDraft&);

struct ReaderByExtension {
    const char* extension;
    Reader reader;
};

// Matched exactly against extension_of's upper-cased text, which starts at the first dot:
// "a.b.wav" gives ".B.WAV" and finds no reader.
constexpr ReaderByExtension kReaders[] = {
    {".WAV", read_wave},
    {".PAT", read_gus_patch},
    {".RW8", read_raw8},
    {".XI", read_xi},
};

// The text from the first '.', cut to 19 characters and upper-cased.
std::string extension_of(const char* name) {
    const char* dot = std::strchr(name, '.');
    std::string ext;
    // A name without a dot leaves dot null, so nothing is copied and no reader matches.
    for (const char* p = dot; p != nullptr && *p != '\0' && ext.size() < kSampleExtensionMax; ++p) {
        ext.push_back(static_cast<char>(SDL_toupper(static_cast<unsigned char>(*p))));
    }
    return ext;
}

Reader reader_for(const char* name) {
    const std::string ext = extension_of(name);
    for (const ReaderByExtension& r : kReaders) {
        if (ext == r.extension) {
            return r.reader;
        }
    }
    return nullptr;
}

// The number the name starts with; -1 without a leading digit, `limit` when it is `limit` or more.
int32_t leading_number(const char* name, int32_t limit) {
    // Example with limit 16: "12abc" gives 12, while "017" reaches 17 and returns 16, which
    // callers reject. The early return also stops long digit runs from overflowing n.
    if (name[0] < '0' || name[0] > '9') {
        return -1;
    }
    int32_t n = 0;
    for (const char* p = name; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n >= limit) {
            return limit;
        }
    }
    return n;
}

std::string join_path(const char* directory, const char* name) {
    std::string path = directory;
    // The separator is added only when missing, so "dir/" and "dir" both give one separator before
    // the name.
    if (!path.empty() && path.back() != '\\' && path.back() != '/') {
        path.push_back('\\');
    }
    return path + name;
}

// Activity of each 1/64 of the data, scaled into a byte, for the mixer's audibility estimate.
void compute_envelope(Sample& s) {
    const int64_t length = s.length;
    // Samples shorter than 65 get runs of one sample; entries past the data stay 0.
    const int64_t run = (length - 1) / kEnvelopeEntries > 0 ? (length - 1) / kEnvelopeEntries : 1;
    std::array<int64_t, kEnvelopeEntries> activity{};
    int64_t loudest = 0;
    for (int64_t k = 0; k < kEnvelopeEntries; ++k) {
        int64_t sum = 0;
        // Each entry is the sum of absolute steps between neighbouring samples in its run. The i +
        // 1 < length test keeps the second read inside the data.
        for (int64_t i = k * run; i < (k + 1) * run && i + 1 < length; ++i) {
            int64_t a;
            int64_t b;
            if (s.bits == 16) {
                a = static_cast<const int16_t*>(s.data)[i];
                b = static_cast<const int16_t*>(s.data)[i + 1];
            } else {
                a = static_cast<const int8_t*>(s.data)[i];
                b = static_cast<const int8_t*>(s.data)[i + 1];
            }
            sum += a > b ? a - b : b - a;
        }
        // 8-bit sums are scaled by 256 so that both widths share the 16-bit scale, and dividing by
        // run gives the mean step; a mean 8-bit step of 10 gives 2560.
        activity[static_cast<size_t>(k)] = s.bits == 16 ? sum / run : sum * 256 / run;
        loudest = activity[static_cast<size_t>(k)] > loudest ? activity[static_cast<size_t>(k)] : loudest;
    }
    // Every entry is halved by the same count until the loudest fits a byte: 2560 takes 4 halvings
    // to reach 160, so envelope_shift becomes 4.
    int32_t halvings = 0;
    while (loudest > 255) {
        loudest >>= 1;
        ++halvings;
    }
    for (size_t k = 0; k < kEnvelopeEntries; ++k) {
        s.envelope[k] = static_cast<uint8_t>(activity[k] >> halvings);
    }
    s.envelope_shift = 8 - halvings;
    // Rounded up, so that a position at the start of run k maps to entry k exactly.
    s.envelope_step = ((uint64_t{1} << 32) + static_cast<uint64_t>(run) - 1) / static_cast<uint64_t>(run);
}

// Signed data, envelope and a loop range inside the data.
Sample* finish(const SampleDraft& d) {
    const size_t bytes_per = d.bits == 16 ? 2 : 1;
    const size_t data_bytes = static_cast<size_t>(d.length) * bytes_per;
    // The record and its data share one block, with the data right after the record.
    // sample_release destroys the record and frees the whole block.
    void* block = SDL_malloc(sizeof(Sample) + data_bytes);
    if (block == nullptr) {
        g_bank.last_problem = "out of memory";
        return nullptr;
    }
    auto* s = new (block) Sample{};
    auto* values = static_cast<uint8_t*>(block) + sizeof(Sample);
    s->data = values;
    s->length = d.length;
    s->bits = d.bits;
    s->rate = d.rate;
    if (d.bits == 16) {
        auto* out = reinterpret_cast<int16_t*>(values);
        for (size_t i = 0; i < static_cast<size_t>(d.length); ++i) {
            // Flipping the top bit turns offset-unsigned values into signed ones: 0x8000 becomes 0
            // and 0xFFFF becomes 32767, and 0x80 becomes 0 for 8 bits.
            const uint32_t v = read_le16(&d.bytes[2 * i]) ^ (d.is_unsigned ? 0x8000u : 0u);
            out[i] = static_cast<int16_t>(static_cast<uint16_t>(v));
        }
    } else {
        auto* out = reinterpret_cast<int8_t*>(values);
        for (size_t i = 0; i < static_cast<size_t>(d.length); ++i) {
            out[i] = static_cast<int8_t>(d.bytes[i] ^ (d.is_unsigned ? 0x80u : 0u));
        }
    }
    compute_envelope(*s);

    // A loop range the file places outside the data would send the mixer past its end.
    const int64_t start = d.loop_start < 0 ? 0 : (d.loop_start > d.length ? d.length : d.loop_start);
    // Example with length 1000: loop_start 1200 becomes 1000 with an empty loop. loop_start 100
    // with a negative or zero loop length loops the remaining 900 samples, and a loop length of
    // 5000 is cut to 900.
    int64_t loop = d.loop_length < 0 ? 0 : d.loop_length;
    if (loop == 0) {
        loop = d.length - start;
    }
    s->loop_start = static_cast<int32_t>(start);
    s->loop_length = static_cast<int32_t>(loop > d.length - start ? d.length - start : loop);
    return s;
}

// Returns a reference so callers can store or clear the entry. There is no range check here, so
// callers test valid() first.
Sample*& entry(int32_t bank, int32_t slot, int32_t number) {
    return g_bank.banks[static_cast<size_t>(bank)][static_cast<size_t>(slot)][static_cast<size_t>(number)];
}

bool valid(int32_t bank, int32_t slot, int32_t number) {
    return bank >= 0 && bank < kSampleBanks && slot >= 0 && slot < kSampleSlots && number >= 0 &&
           number < kSampleNumbers;
}

void free_slot(int32_t bank, int32_t slot) {
    for (int32_t n = 0; n < kSampleNumbers; ++n) {
        sample_free(bank, slot, n);
    }
}

// Names are only collected here and loaded after the listing has finished.
bool collect_name(const char* name, void* user) {
    static_cast<std::vector<std::string>*>(user)->emplace_back(name);
    return true;
}

}  // namespace

Sample* sample_read_file(const char* path) {
    const char* base = path;
    // Only the part after the last '/' or '\' is used, so a dot in a directory name cannot pick
    // the reader.
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') {
            base = p + 1;
        }
    }
    const Reader reader = reader_for(base);
    if (reader == nullptr) {
        g_bank.last_problem = "not a sample file extension";
        return nullptr;
    }
    size_t size = 0;
    void* file = data_load_whole(path, &size);
    if (file == nullptr) {
        g_bank.last_problem = "cannot be read";
        return nullptr;
    }
    SampleDraft draft;
    const char* problem = reader(static_cast<const uint8_t*>(file), size, draft);
    // The file is freed before the result is checked, because a reader copies the values it keeps
    // into draft.bytes.
    data_free(file);
    if (problem != nullptr) {
        g_bank.last_problem = problem;
        return nullptr;
    }
    return finish(draft);
}

void sample_release(Sample* sample) {
    if (sample != nullptr) {
        voices_forget_sample(sample);
        sample->~Sample();
        SDL_free(sample);
    }
}

const char* sample_last_problem() { return g_bank.last_problem; }

bool sample_load_slot(const char* directory, int32_t bank, int32_t slot) {
    if (directory == nullptr || !valid(bank, slot, 0)) {
        return false;
    }
    // The slot is emptied before listing, so a failed listing leaves it empty.
    free_slot(bank, slot);
    std::vector<std::string> names;
    if (!data_list_files(directory, collect_name, &names)) {
        g_bank.last_problem = "directory cannot be listed";
        log_line("Sound directory %s cannot be listed\n", directory);
        return false;
    }
    for (const std::string& name : names) {
        const int32_t number = leading_number(name.c_str(), kSampleNumbers);
        // number >= kSampleNumbers catches leading_number's limit answer, such as a file named
        // "20.wav".
        if (number < 0 || number >= kSampleNumbers || reader_for(name.c_str()) == nullptr) {
            continue;
        }
        const std::string path = join_path(directory, name.c_str());
        Sample* sample = sample_read_file(path.c_str());
        if (sample == nullptr) {
            // Returning here keeps the samples already loaded into the slot from earlier files.
            log_line("Sample file %s refused: %s\n", path.c_str(), g_bank.last_problem);
            return false;
        }
        // With two files of the same number, such as "3a.wav" and "3b.wav", the later one in the
        // listing replaces the earlier one.
        sample_free(bank, slot, number);
        entry(bank, slot, number) = sample;
    }
    return true;
}

bool sample_load_bank(const char* directory, int32_t bank) {
    if (directory == nullptr || bank < 0 || bank >= kSampleBanks) {
        return false;
    }
    sample_free_bank(bank);
    std::vector<std::string> names;
    if (!data_list_directories(directory, collect_name, &names)) {
        g_bank.last_problem = "directory cannot be listed";
        log_line("Sound directory %s cannot be listed\n", directory);
        return false;
    }
    for (const std::string& name : names) {
        const int32_t slot = leading_number(name.c_str(), kSampleSlots);
        if (slot < 0 || slot >= kSampleSlots) {
            continue;
        }
        // Two directories with the same slot number both load, and the later one in the listing
        // empties and replaces the earlier one's slot.
        if (!sample_load_slot(join_path(directory, name.c_str()).c_str(), bank, slot)) {
            return false;
        }
    }
    return true;
}

void sample_free(int32_t bank, int32_t slot, int32_t number) {
    if (!valid(bank, slot, number)) {
        return;
    }
    Sample*& s = entry(bank, slot, number);
    sample_release(s);
    s = nullptr;
}

void sample_free_bank(int32_t bank) {
    if (bank < 0 || bank >= kSampleBanks) {
        return;
    }
    for (int32_t slot = 0; slot < kSampleSlots; ++slot) {
        free_slot(bank, slot);
    }
}

void sample_free_all_banks() {
    for (int32_t bank = 0; bank < kSampleBanks; ++bank) {
        sample_free_bank(bank);
    }
}

// Out-of-range addresses answer nullptr instead of indexing the table.
const Sample* sample_lookup(int32_t bank, int32_t slot, int32_t number) {
    return valid(bank, slot, number) ? entry(bank, slot, number) : nullptr;
}

}  // namespace zv
