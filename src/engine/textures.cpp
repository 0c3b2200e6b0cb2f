/*
 * Reads and fills slots of the engine's texture-set table by number, answering null or false for
 * numbers outside 0 to kTextureSetCount - 1 or before engine_init, and keeps a flag for whether
 * blurred levels exist.
 */
#include "engine/textures.h"

#include "engine/world.h"

namespace zv {
namespace {

struct TextureState {
    bool levels_exist = false;
};

// engine_release clears this flag together with the rest of the engine's state.
TextureState g_textures;

}  // namespace

const TextureLevels* texture_set(int32_t number) {
    const EngineTables* t = engine_tables();
    if (t == nullptr || number < 0 || number >= kTextureSetCount) {
        return nullptr;
    }
    return t->texture_sets[number];
}

bool texture_set_store(int32_t number, TextureLevels* levels) {
    EngineTables* t = engine_tables();
    if (t == nullptr || number < 0 || number >= kTextureSetCount) {
        return false;
    }
    t->texture_sets[number] = levels;
    return true;
}

bool texture_levels_exist() { return g_textures.levels_exist; }
void set_texture_levels_exist(bool exist) { g_textures.levels_exist = exist; }

}  // namespace zv
