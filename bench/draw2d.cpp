// Sprite and text drawing throughput into a 320 x 200 frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/draw2d.h"
#include "engine/font.h"

namespace {

// Sets up the 2D engine and the sprite pool, then points drawing at this canvas's own 8-bit 320 x
// 200 buffer; pixels is initialised before the constructor body runs, so its data already exists
// when it is handed over.
struct Canvas {
    Canvas() : pixels(320 * 200, 0) {
        zv::engine2d_init();
        zv::sprite_pool_init();
        zv::draw_set_destination(pixels.data(), 320, 320, 200, 8);
    }
    std::vector<uint8_t> pixels;
};

void BM_DrawSprite(benchmark::State& state) {
    Canvas canvas;
    const auto size = static_cast<int32_t>(state.range(0));
    std::vector<uint8_t> image(static_cast<size_t>(size) * size);
    for (size_t i = 0; i < image.size(); ++i) {
        // The value i * 7 wraps at 256, so the image holds varied pixel values rather than one
        // flat colour.
        image[i] = static_cast<uint8_t>(i * 7);
    }
    zv::SpriteDesc desc{size, size, image.data(), size, 0, 0};
    zv::SpriteHandle* sprite = zv::sprite_create(&desc, nullptr);
    for (auto _ : state) {
        zv::draw_sprite(sprite, 10 * 256, 10 * 256, nullptr);
        benchmark::ClobberMemory();
    }
    // Items are the sprite's own pixels, so the sizes 16, 64 and 180 report 256, 4096 and 32400
    // pixels per draw.
    state.SetItemsProcessed(state.iterations() * size * size);
    state.SetLabel("pixels");
}
BENCHMARK(BM_DrawSprite)->Arg(16)->Arg(64)->Arg(180);

void BM_DrawSpriteScaled(benchmark::State& state) {
    Canvas canvas;
    std::vector<uint8_t> image(64 * 64, 3);
    zv::SpriteDesc desc{64, 64, image.data(), 64, 0, 0};
    zv::SpriteHandle* sprite = zv::sprite_create(&desc, nullptr);
    const zv::SpriteTransform twice{2.0f, 0.0f};
    for (auto _ : state) {
        zv::draw_sprite(sprite, 10 * 256, 10 * 256, &twice);
        benchmark::ClobberMemory();
    }
    // The 64 x 64 image drawn with a transform of 2.0 is counted as 128 x 128 pixels per draw.
    state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_DrawSpriteScaled);

// A proportional font of 12-pixel glyphs, like the menu fonts.
std::vector<uint8_t> bench_font() {
    std::vector<uint8_t> file(0x84C, 0);
    file[0] = 'L';
    file[1] = 'F';
    file[2] = 'T';
    file[4] = 100;
    file[8] = 10;
    file[10] = 12;
    for (int n = 0; n < 224; ++n) {
        // Each of the 224 glyphs gets a 4-byte little-endian offset at 0x0C + 4n, counted from the
        // end of the 0x84C-byte header, a 9 at 0x68C + 2n, and 9 x 12 bytes of data filled with
        // its own number; glyph 1 thus starts at offset 108.
        const auto offset = static_cast<uint32_t>(file.size() - 0x84C);
        for (int b = 0; b < 4; ++b) {
            file[0x0C + 4 * n + b] = static_cast<uint8_t>(offset >> (8 * b));
        }
        file[0x68C + 2 * n] = 9;
        file.insert(file.end(), 9 * 12, static_cast<uint8_t>(n));
    }
    return file;
}

void BM_TextDraw(benchmark::State& state) {
    Canvas canvas;
    zv::font_reset_for_tests();
    const std::vector<uint8_t> file = bench_font();
    const int32_t font = zv::font_load_from_memory(file.data(), static_cast<int32_t>(file.size()));
    // Set on the slot after loading.
    zv::font_slot(font)->proportional = 1;
    const char* text = "APPUYEZ SUR ENTRgE POUR CONTINUER.";
    for (auto _ : state) {
        zv::text_draw(text, font, 4, 50);
        benchmark::ClobberMemory();
    }
    // Each of the 34 characters of the text is counted as a full 9 x 12 glyph.
    state.SetItemsProcessed(state.iterations() * 34 * 9 * 12);
}
BENCHMARK(BM_TextDraw);

}  // namespace

BENCHMARK_MAIN();
