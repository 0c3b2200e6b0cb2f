/*
 * Lays a list of texture files out in one pool block, each file at a page boundary, and makes each
 * file a texture set. Loading sizes every file first to fix all offsets, takes a single block,
 * then reads each file to its offset. build_block_texture_sets relies on those offsets and sizes,
 * and the two size queries answer 0 for a set out of range.
 */
#include "loading/texture_block.h"

#include "engine/texture_levels.h"
#include "engine/textures.h"
#include "loading/race_files.h"
#include "platform/data_file.h"

namespace zv {
namespace {

constexpr int64_t kPage = kTexturePageBytes;

// Rounds up to whole pages: one page plus one byte takes two pages, and an empty file takes none,
// so the next file shares its offset.
int64_t rounded(int64_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

}  // namespace

bool load_texture_block(int32_t pool, std::span<const std::string> files, TextureBlock* out, std::string* problem,
                        int32_t* failed_file) {
    *out = TextureBlock{};
    int64_t total = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const int32_t size = data_file_size_by_name(files[i].c_str());
        if (size < 0) {
            *problem = "Error while trying to read " + files[i];
            if (failed_file != nullptr) {
                *failed_file = static_cast<int32_t>(i);
            }
            return false;
        }
        // File i starts after the rounded sizes of all earlier files; the last entry pushed after
        // the loop marks the block's end.
        out->file_offsets.push_back(total);
        out->file_bytes.push_back(size);
        total += rounded(size);
    }
    out->file_offsets.push_back(total);
    // The two spare pages cover the extra page below and race_alloc_aligned's alignment slack of a
    // page less one byte, keeping its int32 arguments in range.
    if (total + 2 * kPage > INT32_MAX) {
        *problem = "the texture files are too large together";
        return false;
    }
    // One spare page past the last file, as the renderer may read a little beyond a page.
    out->base = race_alloc_aligned(pool, static_cast<int32_t>(total + kPage), static_cast<int32_t>(kPage));
    for (size_t i = 0; i < files.size(); ++i) {
        const auto bytes = static_cast<int32_t>(out->file_bytes[i]);
        // Empty files are not read at all.
        if (bytes > 0 && data_read_at(files[i].c_str(), 0, out->base + out->file_offsets[i], bytes) != bytes) {
            *problem = "Error while trying to read " + files[i];
            if (failed_file != nullptr) {
                *failed_file = static_cast<int32_t>(i);
            }
            return false;
        }
    }
    return true;
}

bool build_block_texture_sets(const TextureBlock& block, int32_t set0_levels, const uint8_t* inverse_palette,
                              const uint8_t* palette) {
    const size_t files = block.file_bytes.size();
    // The bound includes `files`, giving one more set at the block's end; its byte count is 0, so
    // it spans no pages.
    for (size_t s = 0; s <= files; ++s) {
        const int64_t bytes = texture_block_set_bytes(block, static_cast<int32_t>(s));
        // Only set 0 gets blurred levels, and the palettes are passed only when there are at least
        // two.
        const int32_t levels = s == 0 ? set0_levels : 0;
        if (build_texture_levels(static_cast<int32_t>(s), block.base + block.file_offsets[s], levels, 64, 64,
                                 static_cast<int32_t>(bytes / 256), levels >= 2 ? inverse_palette : nullptr,
                                 levels >= 2 ? palette : nullptr) != 0) {
            return false;
        }
    }
    return true;
}

int64_t texture_block_set_bytes(const TextureBlock& block, int32_t set) {
    // The end set, whose index equals the file count, also answers 0 here.
    if (set < 0 || static_cast<size_t>(set) >= block.file_bytes.size()) {
        return 0;
    }
    return rounded(block.file_bytes[static_cast<size_t>(set)]);
}

int64_t texture_block_file_bytes(const TextureBlock& block, int32_t set) {
    if (set < 0 || static_cast<size_t>(set) >= block.file_bytes.size()) {
        return 0;
    }
    return block.file_bytes[static_cast<size_t>(set)];
}

}  // namespace zv
