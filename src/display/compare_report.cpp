/*
 * Compares a GPU-rendered frame with the software renderer's frame and writes the result into a
 * directory: one text line per call in a single file and, when the counter is a multiple of 5 and
 * under a cap, both pictures as 24-bit BMP files. compare_pictures reads GPU rows as RGBA or BGRA
 * against 0xRRGGBB software pixels and can return the GPU picture in that same layout, which
 * bmp_bytes encodes. report_comparison opens the directory once and writes every file through
 * write_file relative to that descriptor.
 */
#include "display/compare_report.h"

#include <SDL3/SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zv {
namespace {

// Little-endian byte order, as the BMP header fields use.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The directory is often a shared one such as /tmp: a name there may be a link planted by someone
// else, a FIFO that would block the game, or a second name of another file. Only a plain file with
// one name is written, reached without following a link at its name.
void write_file(int directory, const char* name, bool append, const void* data, size_t size) {
    // The 0644 mode only applies when the file is created.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0);
    const int fd = openat(directory, name, flags, 0644);
    if (fd < 0) {
        return;
    }
    struct stat st {};
    // Truncation comes after the checks, so a file that fails them is left untouched; without
    // append the file is rewritten from empty.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || (!append && ftruncate(fd, 0) != 0)) {
        close(fd);
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Loops over partial writes; an interrupted write retries, while any other error or a zero
    // write gives up and leaves the file short.
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    close(fd);
}

}  // namespace

CompareStats compare_pictures(const uint8_t* gpu, size_t row_bytes, bool rgba, const uint32_t* software, int32_t width,
                              int32_t height, uint32_t* converted) {
    CompareStats stats;
    if (width <= 0 || height <= 0) {
        return stats;
    }
    double sum = 0.0;
    uint64_t differing = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = gpu + static_cast<size_t>(y) * row_bytes;
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * 4;
            // `rgba` picks the byte order: red from byte 0 for RGBA, byte 2 for BGRA; byte 3 is
            // ignored.
            const int32_t r = rgba ? p[0] : p[2];
            const int32_t g = p[1];
            const int32_t b = rgba ? p[2] : p[0];
            const uint32_t s = software[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            const int32_t dr = std::abs(r - static_cast<int32_t>((s >> 16) & 255));
            const int32_t dg = std::abs(g - static_cast<int32_t>((s >> 8) & 255));
            const int32_t db = std::abs(b - static_cast<int32_t>(s & 255));
            // Adds each pixel's mean absolute channel difference: differences (9, 0, 6) add 5.0.
            sum += (dr + dg + db) / 3.0;
            if (dr > kCompareChannelTolerance || dg > kCompareChannelTolerance || db > kCompareChannelTolerance) {
                ++differing;
            }
            if (converted != nullptr) {
                converted[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
            }
        }
    }
    // Counted in double so a large picture cannot overflow; 6 differing pixels out of 200 give 3
    // percent.
    const double n = static_cast<double>(width) * height;
    stats.mean_difference = sum / n;
    stats.differing_percent = static_cast<double>(differing) * 100.0 / n;
    return stats;
}

std::vector<uint8_t> bmp_bytes(const uint32_t* pixels, int32_t width, int32_t height) {
    // Rows padded to a multiple of 4 bytes: width 5 needs 15 bytes, rounded up to 16.
    const uint32_t row_size = (3u * static_cast<uint32_t>(width) + 3u) & ~3u;
    std::vector<uint8_t> out;
    out.reserve(54 + static_cast<size_t>(row_size) * static_cast<size_t>(height));
    out.push_back('B');
    out.push_back('M');
    // File size is the 54-byte header (14-byte file header plus 40-byte info header) plus the
    // rows: a 5x2 picture gives 54 + 32 = 86.
    put32(out, 54 + row_size * static_cast<uint32_t>(height));
    put32(out, 0);  // two reserved words
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));  // positive: rows bottom-up
    put16(out, 1);
    put16(out, 24);
    for (int i = 0; i < 6; ++i) {
        put32(out, 0);  // no compression, sizes, resolutions, colour counts
    }
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x) {
            // Stored blue, green, red as 24-bit BMP expects; the top byte is dropped.
            out.push_back(static_cast<uint8_t>(row[x]));
            out.push_back(static_cast<uint8_t>(row[x] >> 8));
            out.push_back(static_cast<uint8_t>(row[x] >> 16));
        }
        for (uint32_t pad = 3u * static_cast<uint32_t>(width); pad < row_size; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

void report_comparison(const std::string& directory, uint32_t counter, uint32_t frame_number,
                       const CompareStats& stats, const uint32_t* gpu_picture, const uint32_t* software,
                       int32_t width, int32_t height) {
    // Opened once so every write below lands in this same directory through openat.
    const int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return;
    }
    char name[64];
    char line[128];
    const int length = SDL_snprintf(line, sizeof(line), "image %lu écart_moyen %.2f pixels_écartés %.2f%%\n",
                                    static_cast<unsigned long>(frame_number), stats.mean_difference,
                                    stats.differing_percent);
    // Counter 0 starts the text file anew; later calls append to it.
    write_file(dir, "compare.txt", counter != 0, line, static_cast<size_t>(length));
    // Pictures go out only when counter is a multiple of 5, as pair counter / 5 (counter 15 writes
    // pair 3); when pair reaches the cap the notice is logged once, and that pair and all later
    // ones are skipped.
    const uint32_t pair = counter / 5;
    if (counter % 5 == 0 && pair == kComparePicturePairsMax) {
        SDL_Log("ZV_RENDER_COMPARE : %lu paires d'images écrites, les suivantes ne le sont plus",
                static_cast<unsigned long>(kComparePicturePairsMax));
    }
    if (counter % 5 == 0 && pair < kComparePicturePairsMax && gpu_picture != nullptr) {
        const std::vector<uint8_t> gpu_bmp = bmp_bytes(gpu_picture, width, height);
        // Names carry the frame number, zero-padded to five digits, so the two files of a pair
        // sort together.
        SDL_snprintf(name, sizeof(name), "image_%05lu_gpu.bmp", static_cast<unsigned long>(frame_number));
        write_file(dir, name, false, gpu_bmp.data(), gpu_bmp.size());
        const std::vector<uint8_t> software_bmp = bmp_bytes(software, width, height);
        SDL_snprintf(name, sizeof(name), "image_%05lu_logiciel.bmp", static_cast<unsigned long>(frame_number));
        write_file(dir, name, false, software_bmp.data(), software_bmp.size());
    }
    close(dir);
}

}  // namespace zv
