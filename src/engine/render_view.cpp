/*
 * Runs the per-view render pipeline. render_view performs, in a fixed order, whichever stages the
 * camera flags switch on: look-at, object selection, scene capture with transform, face command
 * building and flattening. It then leaves the engine's null-terminated draw list on the view, and
 * draw_view walks that list into the view's target, clipped to the target. The shade, transparent
 * and translucent tables sit in one file-level state that face building, scene capture and the
 * accessors all read, so they must be set before render_view for the faces to use them.
 * capture_view copies the camera and visible objects into the scene capture layer only when
 * scene_capture_view returns an object array.
 */
#include "engine/render.h"

#include <algorithm>
#include <cstring>
#include <climits>

#include "display/scene_capture.h"
#include "engine/camera.h"
#include "engine/frame_buffer.h"
#include "engine/render_draw.h"
#include "engine/render_faces.h"
#include "engine/render_fill_flat.h"
#include "engine/render_line.h"
#include "engine/render_fill_textured.h"
#include "engine/render_transform.h"
#include "engine/textures.h"
#include "engine/visibility.h"

namespace zv {
namespace {

// Tables shared by face building, scene capture and the accessors below; the transparent and
// translucent tables may stay null.
struct RenderState {
    const uint8_t* shade = nullptr;  // null: the identity shade table
    const uint8_t* transparent = nullptr;
    const uint8_t* translucent = nullptr;
};

RenderState g_render;

// Fills a SceneView from the view rectangle, the camera and the current tables, then copies each
// visible object's shape, position, angles, priority and first texture level into the returned
// array. It runs before transform_visible_objects, so angles are recorded before they are brought
// into range.
void capture_view(const EngineTables& t, const ViewRecord& view) {
    const CameraContext& cam = *t.camera;
    SceneView v{};
    v.x0 = view.x0;
    v.y0 = view.y0;
    v.x1 = view.x1;
    v.y1 = view.y1;
    v.camera_x = cam.x;
    v.camera_y = cam.y;
    v.camera_z = cam.z;
    v.pitch = cam.pitch;
    v.heading = cam.heading;
    v.roll = cam.roll;
    v.mirror = cam.mirror;
    v.focal_x = cam.focal_x;
    v.focal_y = cam.focal_y;
    v.near = cam.near;
    v.centre_x = cam.centre_x;
    v.centre_y = cam.centre_y;
    v.transparent_table = g_render.transparent;
    // Goes through the accessor rather than the field, so a null shade is recorded as the identity
    // table.
    v.shade_table = shade_table();
    v.translucent_table = g_render.translucent;
    v.colour_level_table = view.colour_level;
    SceneObject* objects = scene_capture_view(v);
    if (objects == nullptr) {
        return;
    }
    // Clamping to 0 … kMaxSceneObjects keeps a negative or overlarge visible_count from writing
    // past the capture array.
    const int32_t count = std::clamp(cam.visible_count, 0, kMaxSceneObjects);
    for (int32_t i = 0; i < count; ++i) {
        const WorldObject& o = *t.visible[i];
        // A set with no level array gives the object a null texture.
        const TextureLevels* levels = texture_set(o.texture_set);
        objects[i] = SceneObject{o.shape, o.x, o.y, o.z, o.a, o.b, o.c, o.priority,
                                 levels != nullptr ? levels->level[0] : nullptr};
    }
    scene_set_object_count(count);
}

}  // namespace

void set_shade_table(const uint8_t* table) { g_render.shade = table; }
const uint8_t* shade_table() { return g_render.shade != nullptr ? g_render.shade : identity_shade_table(); }
void set_transparent_table(const uint8_t* table) { g_render.transparent = table; }
const uint8_t* transparent_table() { return g_render.transparent; }
void set_translucent_table(const uint8_t* table) { g_render.translucent = table; }
const uint8_t* translucent_table() { return g_render.translucent; }

// Fills a 65536-byte table indexed by source * 256 + destination: a source of 0 lets the
// destination through, any other source replaces it. For example, entry 0 * 256 + 7 is 7 and entry
// 5 * 256 + 7 is 5.
void build_transparent_table(uint8_t* table) {
    for (int32_t s = 0; s < 256; ++s) {
        for (int32_t d = 0; d < 256; ++d) {
            table[s * 256 + d] = static_cast<uint8_t>(s != 0 ? s : d);
        }
    }
}

int32_t render_dropped_faces() { return commands_dropped(); }

// Returns null when the engine tables are missing or view is null, else the engine's draw list,
// also stored in view->draw_list. A stage whose camera flag is off does not run, so the tables it
// would fill keep whatever they already hold.
DrawCommand** render_view(ViewRecord* view) {
    EngineTables* t = engine_tables();
    if (t == nullptr || view == nullptr) {
        return nullptr;
    }
    CameraContext& cam = *t->camera;
    // Converts pixels to 1/256-pixel units, saturating at the int32 range; e.g. 320 becomes 81920.
    auto sub_pixel = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v * 256, INT32_MIN, INT32_MAX)); };
    // Adding 1 makes the right and bottom edges exclusive; the addition is done in 64 bits so that
    // INT32_MAX + 1 cannot overflow.
    const FaceClip clip{sub_pixel(view->x0), sub_pixel(view->y0), sub_pixel(int64_t{view->x1} + 1),
                        sub_pixel(int64_t{view->y1} + 1)};
    if (cam.look_at) {
        camera_look_at();
    }
    if (cam.select) {
        select_visible_objects(view->x0, view->y0, view->x1, view->y1);
    }
    if (cam.transform) {
        capture_view(*t, *view);
        transform_visible_objects(*t);
    }
    if (cam.faces) {
        commands_begin(*t);
        build_face_commands(*t, clip, FaceTables{shade_table(), g_render.transparent, g_render.translucent});
        // Keeps the number of commands that face building used on the camera.
        cam.command_count = commands_used();
    }
    if (cam.sort) {
        commands_flatten(*t);
    }
    view->draw_list = t->draw_list;
    return t->draw_list;
}

// Draws commands up to the null terminator; with skip3d only type 0 (view clears) are drawn. A
// command whose colour table, shade or lookup table is missing is skipped without drawing.
void draw_view(const ViewRecord* view, bool skip3d) {
    if (view == nullptr || view->draw_list == nullptr || view->target == nullptr) {
        return;
    }
    // Never outside the target, whatever the view rectangle says.
    const RenderSurface s{view->target,
                          render_target_pitch(),
                          std::max(view->x0, 0),
                          std::max(view->y0, 0),
                          static_cast<int32_t>(std::min<int64_t>(int64_t{view->x1} + 1, render_target_pitch())),
                          static_cast<int32_t>(std::min<int64_t>(int64_t{view->y1} + 1, render_target_height()))};
    // A view wholly off the target, or with x1 < x0, gives an empty surface; e.g. x0 = -10 and x1
    // = -1 give left 0 and right 0, so nothing is drawn.
    if (s.left >= s.right || s.top >= s.bottom) {
        return;
    }
    // A 256 x 256 table indexed by colour * 256 + level; every command that needs it is skipped
    // when it is null.
    const uint8_t* colours = view->colour_level;
    for (DrawCommand** p = view->draw_list; *p != nullptr; ++p) {
        const DrawCommand* cmd = *p;
        if (skip3d && cmd->type != 0) {
            continue;
        }
        switch (cmd->type) {
        case 0:
            if (colours != nullptr) {
                const auto& c = *reinterpret_cast<const CmdClear*>(cmd);
                // Clears take the level from bits 8-15 of c.level, while flat triangles below use
                // its low byte; e.g. colour 3 with level 0x0500 reads entry 3 * 256 + 5.
                fill_view_colour(s, colours[(c.colour & 255) * 256 + ((c.level >> 8) & 255)]);
            }
            break;
        case 2:
            if (reinterpret_cast<const CmdDot*>(cmd)->shade != nullptr) {
                draw_dot(s, *reinterpret_cast<const CmdDot*>(cmd));
            }
            break;
        case 7:
            draw_billboard(s, *reinterpret_cast<const CmdBillboard*>(cmd));
            break;
        case 13:
            if (colours != nullptr) {
                const auto& l = *reinterpret_cast<const CmdPair*>(cmd);
                // Pair lines take the colour from values[2] and the level from bits 8-15 of
                // values[0].
                draw_pair_line(s, l, colours[(l.values[2] & 255) * 256 + ((l.values[0] >> 8) & 255)]);
            }
            break;
        case 15:
            if (colours != nullptr) {
                const auto& f = *reinterpret_cast<const CmdFlat*>(cmd);
                fill_flat_triangle(s, f, colours[(f.colour & 255) * 256 + (f.level & 255)]);
            }
            break;
        case 17:
            // Untabled affine and perspective fills pass a null table; the tabled types 18 and 21
            // carry a table and are skipped without one.
            fill_affine_triangle(s, *reinterpret_cast<const CmdAffine*>(cmd), nullptr);
            break;
        case 18: {
            const auto& a = *reinterpret_cast<const CmdAffineTable*>(cmd);
            if (a.table != nullptr) {
                fill_affine_triangle(s, a.affine, a.table);
            }
            break;
        }
        case 19:
            if (reinterpret_cast<const CmdShadow*>(cmd)->shade != nullptr) {
                fill_shadow_triangle(s, *reinterpret_cast<const CmdShadow*>(cmd));
            }
            break;
        case 20:
            fill_perspective_triangle(s, *reinterpret_cast<const CmdPerspective*>(cmd), nullptr);
            break;
        case 21: {
            const auto& p21 = *reinterpret_cast<const CmdPerspectiveTable*>(cmd);
            if (p21.table != nullptr) {
                fill_perspective_triangle(s, p21.perspective, p21.table);
            }
            break;
        }
        default:
            break;  // not drawn
        }
    }
}

// Puts command at the front of the null-terminated list and shifts the rest down one place. When
// the list already holds kDrawListSize entries, the last one is dropped and the terminator at
// index kDrawListSize stays put. For example, with 3 entries, 3 pointers move, list[0] becomes
// command and list[4] becomes null.
void render_prepend_command(ViewRecord* view, DrawCommand* command) {
    if (view == nullptr || view->draw_list == nullptr || command == nullptr) {
        return;
    }
    DrawCommand** list = view->draw_list;
    size_t count = 0;
    while (list[count] != nullptr) {
        ++count;
    }
    if (count == static_cast<size_t>(kDrawListSize)) {
        --count;
    }
    std::memmove(list + 1, list, count * sizeof(DrawCommand*));
    list[0] = command;
    list[count + 1] = nullptr;
}

}  // namespace zv
