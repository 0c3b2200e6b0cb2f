#pragma once

// Texture files in one block: each file starts at its own 64 KB boundary (the renderer finds a
// texel by putting a 16-bit offset next to a page base), and each becomes a texture set.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zv {

struct TextureBlock {
    uint8_t* base = nullptr;            // first 64 KB boundary of the block
    std::vector<int64_t> file_offsets;  // per file, from base; one more entry for the block's end
    std::vector<int64_t> file_bytes;    // per file, as read
};

// Sizes every file, takes one block from `pool` (the rounded sizes + 131 071 bytes) and reads each
// file to its offset. False with `problem` naming the file when one does not open or read whole;
// `failed_file` (optional) gets its index. The out-of-memory stop when the pool has no room.
bool load_texture_block(int32_t pool, std::span<const std::string> files, TextureBlock* out, std::string* problem,
                        int32_t* failed_file = nullptr);

// Makes texture set s of file s for every file, and one more set (no pages) at the block's end.
// `set0_levels` blurred levels for set 0 (0 without mip-mapping; needs the inverse palette), none
// for the others. False when the engine cannot store a set.
bool build_block_texture_sets(const TextureBlock& block, int32_t set0_levels, const uint8_t* inverse_palette,
                              const uint8_t* palette);

// The bytes a texture set of the block spans: its file rounded up to whole pages.
int64_t texture_block_set_bytes(const TextureBlock& block, int32_t set);
// The bytes of the set's file; a textured face's page must lie wholly inside them.
int64_t texture_block_file_bytes(const TextureBlock& block, int32_t set);

}  // namespace zv
