/*
 * Turns each picture id into a stored file and checks stored files against the layout table.
 * build_pictures walks every id in order and has draw_picture dispatch to that picture's drawing
 * function. It rejects any canvas whose size differs from its kPictureFiles entry, then adds the
 * header-plus-pixels bytes from picture_file to the tree under the slash-separated path.
 * validate_pictures reads those files back from a data root and reports a wrong byte count or the
 * first undrawable colour in each file. It then checks that every sprite rectangle table lies
 * inside the declared size of its picture.
 */
#include "datagen/pictures/pictures.h"

#include <cstdio>
#include <cstring>

#include "datagen/generators.h"

namespace zv::datagen {

namespace {

constexpr char kHeaderTag[] = "ZVPIC";
constexpr uint32_t kHeaderVersion = 1;

}  // namespace

// The layout path may use backslashes; they are turned into '/' so the same path works as a tree
// key and on disk.
std::string picture_path(PictureId id) {
    std::string path = kPictureFiles[id].path;
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

Bytes picture_file(const Canvas& canvas) {
    // sizeof counts the tag's terminating '\0', so the -1 leaves it out of the header.
    Bytes out(kHeaderTag, kHeaderTag + sizeof kHeaderTag - 1);
    put_u16(out, kHeaderVersion);
    put_u16(out, static_cast<uint32_t>(canvas.width()));
    put_u16(out, static_cast<uint32_t>(canvas.height()));
    // Zero-pads the header to its fixed size so the pixels always start at kPictureHeaderSize,
    // whatever the fields above take.
    out.resize(kPictureHeaderSize, 0);
    // Rows follow one another top to bottom, width * height bytes, which is the size
    // validate_pictures expects.
    out.insert(out.end(), canvas.pixels().begin(), canvas.pixels().end());
    return out;
}

Canvas draw_picture(PictureId id) {
    switch (id) {
        case kPicSystem: return draw_system_sheet();
        case kPicSystem2: return draw_loading_strips();
        case kPicCarPlates: return draw_car_plates();
        case kPicTrackTiles: return draw_track_tiles();
        case kPicLogo: return draw_logo();
        case kPicCarSelect: return draw_car_select();
        case kPicFlags: return draw_flags();
        case kPicPanelSmall:
        case kPicPanelNormal:
        case kPicPanelHigh:
        case kPicPanelHighGears: return draw_panel_sheet(id);
        case kPicSignsSmall:
        case kPicSignsNormal:
        case kPicSignsHigh: return draw_sign_sheet(id);
        case kPicTrophies: return draw_trophy_sheet();
        case kPictureCount: break;
    }
    // kPictureCount and any unlisted id give an empty 0x0 canvas, which build_pictures then
    // rejects as the wrong size.
    return Canvas();
}

void build_pictures(DataTree& tree) {
    for (int i = 0; i < kPictureCount; ++i) {
        const PictureId id = static_cast<PictureId>(i);
        const Canvas canvas = draw_picture(id);
        if (canvas.width() != kPictureFiles[id].width ||
            canvas.height() != kPictureFiles[id].height) {
            throw std::logic_error("picture drawn at the wrong size: " + picture_path(id));
        }
        tree.add(picture_path(id), picture_file(canvas));
    }
}

void validate_pictures(const std::filesystem::path& root, Problems& problems) {
    for (int i = 0; i < kPictureCount; ++i) {
        const PictureId id = static_cast<PictureId>(i);
        const PictureFile& pic = kPictureFiles[id];
        const std::string path = picture_path(id);
        const Bytes bytes = read_data_file(root, path);
        // For a 320x200 picture, for example, this is the header plus 64000 pixel bytes.
        const size_t expected = kPictureHeaderSize + static_cast<size_t>(pic.width) * pic.height;
        if (bytes.size() != expected) {
            problems.add(path + ": " + std::to_string(bytes.size()) + " bytes, expected " +
                         std::to_string(expected));
            continue;
        }
        // Only pixel bytes are checked; the loop stops at the first bad colour, so each file
        // reports at most one such problem.
        for (size_t at = kPictureHeaderSize; at < bytes.size(); ++at) {
            if (!pal::sprite_colour_usable(bytes[at])) {
                // p is the pixel's row-major offset, so x = p % width and y = p / width.
                const size_t p = at - kPictureHeaderSize;
                char where[96];
                std::snprintf(where, sizeof where, ": colour 0x%02X at (%zu, %zu) is not drawable",
                              bytes[at], p % pic.width, p / pic.width);
                problems.add(path + where);
                break;
            }
        }
    }

    auto check = [&](const PicRect& r, const char* table, int index) {
        // A zero-width rectangle marks an unused entry and is not checked.
        if (r.w == 0) {
            return;
        }
        const PictureFile& pic = kPictureFiles[r.picture];
        if (r.x < 0 || r.y < 0 || r.w < 0 || r.h < 0 || r.x + r.w > pic.width ||
            r.y + r.h > pic.height) {
            problems.add(std::string(table) + "[" + std::to_string(index) + "] lies outside " +
                         picture_path(r.picture));
        }
    };
    for (int i = 0; i < kSystemSpriteCount; ++i) {
        check(kSystemSprites[i], "system sprite", i);
    }
    for (int i = 0; i < 2; ++i) {
        check(kCreditsLogos[i], "credits logo", i);
    }
    check(kLoadingBarLit, "loading bar", 0);
    check(kLoadingBarDim, "loading bar", 1);
    for (int s = 0; s < kOverlaySetCount; ++s) {
        for (int i = 0; i < kOverlayRectCount; ++i) {
            PicRect r = kOverlayRects[s][i];
            // The table holds a single start light and a single sign cell; the whole block (the
            // lights stacked downwards, the signs as a square grid) must fit, so the rectangle is
            // scaled up first.
            if (i == kOvStartLights) {
                r.h = static_cast<int16_t>(r.h * kStartLightCount);
            } else if (i == kOvSignCell) {
                r.w = static_cast<int16_t>(r.w * kSignGridSize);
                r.h = static_cast<int16_t>(r.h * kSignGridSize);
            }
            // The temporary label string lives until the end of this statement, so its c_str()
            // stays valid while check runs.
            check(r, ("overlay set " + std::to_string(s)).c_str(), i);
        }
    }
    for (int i = 0; i < kTrophySheetRectCount; ++i) {
        check(kTrophySheet[i], "trophy sheet", i);
    }
}

}  // namespace zv::datagen
