/*
 * Turns the faces of each visible object into draw commands filed in depth buckets.
 * build_face_commands sets up a FaceContext per object from the camera and the transformed
 * vertices, checks each face's vertex indices, and hands the face to run_face, which picks a
 * command by the face code. Triangles must pass triangle_kept; textured faces go to textured_face
 * and billboards to billboard_face. face_bucket turns a depth, a face code and the object's
 * priority into the bucket that decides drawing order.
 */
#include "engine/render_faces.h"

#include <algorithm>
#include <cstdlib>

#include "engine/render_draw.h"
#include "engine/shapes.h"
#include "engine/textures.h"

namespace zv {
namespace {

// Face routines keep no state between views; everything an object's faces share is here.
struct FaceContext {
    // This object's slice of the transformed vertices; the vertex indices in the face words point
    // into it.
    const TransformedVertex* vertices;
    // Face vertex indices at or above this are refused before run_face.
    uint32_t vertex_count;
    const TextureLevels* levels;
    int32_t priority;
    FaceClip clip;
    FaceTables tables;
    // Either 0 or -1; XOR with -1 turns facing into -facing - 1, so mirrored views keep the other
    // winding.
    int64_t mirror_mask;
    bool perspective;
    bool levels_exist;
    int32_t focal_y;
};

bool triangle_kept(const FaceContext& f, const TransformedVertex& a, const TransformedVertex& b,
                   const TransformedVertex& c) {
    const int32_t min_x = std::min({a.x, b.x, c.x});
    const int32_t max_x = std::max({a.x, b.x, c.x});
    const int32_t min_y = std::min({a.y, b.y, c.y});
    const int32_t max_y = std::max({a.y, b.y, c.y});
    // Drops the triangle when its bounding box lies wholly outside the clip rectangle; right and
    // bottom are exclusive.
    if (max_x < f.clip.left || min_x >= f.clip.right || max_y < f.clip.top || min_y >= f.clip.bottom) {
        return false;
    }
    if (static_cast<int64_t>(a.z) + b.z + c.z <= 600) {
        return false;
    }
    const int64_t xa = a.x >> 4, ya = a.y >> 4, xb = b.x >> 4, yb = b.y >> 4, xc = c.x >> 4, yc = c.y >> 4;
    // Cross product of the edges, on coordinates shifted down to 1/16 pixel and taken in 64 bits.
    // With mask 0 a positive value is kept; with mask -1 a facing of -5 becomes 4 and is kept,
    // while 0 and -1 are dropped.
    const int64_t facing = (yb - ya) * (xc - xb) + (yc - yb) * (xa - xb);
    return (facing ^ f.mirror_mask) > 0;
}

int32_t triangle_depth(const TransformedVertex& a, const TransformedVertex& b, const TransformedVertex& c) {
    // For example, z values of 300, 300 and 300 sum to 900, giving depth 56.
    return static_cast<int32_t>((static_cast<int64_t>(a.z) + b.z + c.z) >> 4);
}

// Texture measure against screen measure picks the blurred level for faces seen at a slant or
// from afar.
int32_t texture_level(const TransformedVertex& a, const TransformedVertex& b, const TransformedVertex& c,
                      const int32_t* uv) {
    const int64_t xa = a.x >> 8, ya = a.y >> 8, xb = b.x >> 8, yb = b.y >> 8, xc = c.x >> 8, yc = c.y >> 8;
    // Both measures are twice the triangle's area by the shoelace sum, on whole pixels and whole
    // texels; the screen measure is then scaled by 3/2. A screen sum of 100 gives 150: a texture
    // sum of 500 then picks level 1, and one of 700 picks level 2, since 4 x 150 = 600.
    const int64_t screen = std::llabs((xa - xb) * (ya + yb) + (xb - xc) * (yb + yc) + (xc - xa) * (yc + ya)) * 3 / 2;
    const int64_t ua = uv[0] >> 8, va = uv[1] >> 8, ub = uv[2] >> 8, vb = uv[3] >> 8, uc = uv[4] >> 8, vc = uv[5] >> 8;
    const int64_t texture = std::llabs((ua - ub) * (va + vb) + (ub - uc) * (vb + vc) + (uc - ua) * (vc + va));
    if (texture < screen) {
        return 0;
    }
    return 4 * screen <= texture ? 2 : 1;
}

bool perspective_priority(int32_t priority) {
    return priority < 100 || priority == 200 || priority == 300 || priority == 301 || priority == 302;
}

void textured_face(const FaceContext& f, const int32_t* face, int32_t code) {
    const TransformedVertex& a = f.vertices[face[1]];
    const TransformedVertex& b = f.vertices[face[2]];
    const TransformedVertex& c = f.vertices[face[3]];
    if (!triangle_kept(f, a, b, c)) {
        return;
    }
    // Without a texture set, or with a page outside it, there is nothing to read the texels from.
    const int32_t offset = face[10];
    if (f.levels == nullptr || offset < 0 || offset > f.levels->bytes - kTexturePageBytes) {
        return;
    }
    // Codes 17 and 21 copy texels. Every other code here draws through a table, the transparent
    // one for 18 and 22 and the shade table otherwise, and the face is dropped when that table is
    // null.
    const bool opaque = code == 17 || code == 21;
    const uint8_t* table = nullptr;
    if (!opaque) {
        table = code == 18 || code == 22 ? f.tables.transparent : f.tables.shade;
        if (table == nullptr) {
            return;
        }
    }
    const int32_t* uv = face + 4;
    // Blurred levels are picked only for opaque faces; faces drawn through a table always read
    // level 0.
    const int32_t level = f.levels_exist && opaque ? texture_level(a, b, c, uv) : 0;
    const uint8_t* texture = f.levels->level[level] + offset;
    const int32_t depth = triangle_depth(a, b, c);
    const int32_t bucket = face_bucket(depth, code, f.priority);

    // Perspective needs the camera's flag, a depth of at most 720, a priority that
    // perspective_priority accepts and, for table faces, a material other than
    // kMaterialNoPerspective.
    if (f.perspective && depth <= 720 && perspective_priority(f.priority) &&
        (opaque || face_material(face[0]) != kMaterialNoPerspective)) {
        int32_t za = a.z, zb = b.z, zc = c.z;
        if (depth >= 481) {
            // Fade the correction out towards the affine distance.
            const int32_t mean = static_cast<int32_t>((static_cast<int64_t>(za) + zb + zc) / 3);
            auto pull = [&](int32_t z) {
                // Scales each z's distance from the mean by (720 - depth) / 240. At depth 600 the
                // distance halves, so za = 3000 with a mean of 3200 becomes 3100; at depth 720 all
                // three become the mean.
                return static_cast<int32_t>(static_cast<float>((z - mean) * (720 - depth)) * (1.0f / 240.0f)) + mean;
            };
            za = pull(za);
            zb = pull(zb);
            zc = pull(zc);
        }
        CmdPerspective* p = nullptr;
        CmdPerspectiveTable* pt = nullptr;
        // Opaque faces become type 20 and table faces type 21; when the command room is full,
        // command_new answers null and the face is dropped.
        if (opaque) {
            p = command_new<CmdPerspective>(20);
        } else if ((pt = command_new<CmdPerspectiveTable>(21)) != nullptr) {
            pt->table = table;
            p = &pt->perspective;
        }
        if (p == nullptr) {
            return;
        }
        p->texture = texture;
        p->xa = a.x, p->ya = a.y, p->za = za;
        p->xb = b.x, p->yb = b.y, p->zb = zb;
        p->xc = c.x, p->yc = c.y, p->zc = zc;
        p->ua = uv[0], p->va = uv[1], p->ub = uv[2], p->vb = uv[3], p->uc = uv[4], p->vc = uv[5];
        if (opaque) {
            command_file<CmdPerspective>(bucket);
        } else {
            command_file<CmdPerspectiveTable>(bucket);
        }
        return;
    }

    CmdAffine* cmd = nullptr;
    CmdAffineTable* ct = nullptr;
    if (opaque) {
        cmd = command_new<CmdAffine>(17);
    } else if ((ct = command_new<CmdAffineTable>(18)) != nullptr) {
        ct->table = table;
        cmd = &ct->affine;
    }
    if (cmd == nullptr) {
        return;
    }
    cmd->xa = a.x, cmd->ya = a.y, cmd->xb = b.x, cmd->yb = b.y, cmd->xc = c.x, cmd->yc = c.y;
    // uv points into the shape's face words rather than a copy, so the shape must stay alive until
    // the list is drawn.
    cmd->uv = uv;
    cmd->texture = texture;
    if (opaque) {
        command_file<CmdAffine>(bucket);
    } else {
        command_file<CmdAffineTable>(bucket);
    }
}

void billboard_face(const FaceContext& f, const int32_t* face, int32_t code) {
    const TransformedVertex& v = f.vertices[face[1]];
    if (v.z <= 200) {
        return;
    }
    const int32_t offset = face[6];
    // Code 7 draws through the shade table and code 8 through the translucent table.
    const uint8_t* table = code == 7 ? f.tables.shade : f.tables.translucent;
    if (f.levels == nullptr || offset < 0 || offset > f.levels->bytes - kTexturePageBytes || table == nullptr) {
        return;
    }
    // command_new value-initialises the command, so x_per_v and y_per_u stay 0 and the quad is
    // only scaled, never sheared.
    auto* cmd = command_new<CmdBillboard>(7);
    if (cmd == nullptr) {
        return;
    }
    const int32_t left = face[2], top = face[3], right = face[4], bottom = face[5];
    const int32_t width = face[7], height = face[8];
    // Both pointers point into the command itself, so the sprite and the matrix live as long as
    // the command memory.
    cmd->sprite = &cmd->sprite_data;
    cmd->matrix = &cmd->matrix_data;
    BillboardSprite& s = cmd->sprite_data;
    // Half of the rectangle, with the sum taken in 64 bits so it cannot overflow: left 0 and right
    // 2560 give 1280.
    s.half_width = static_cast<int32_t>((static_cast<int64_t>(right) + left) / 2 - left);
    s.half_height = static_cast<int32_t>((static_cast<int64_t>(bottom) + top) / 2 - top);
    s.left = left, s.top = top, s.right = right, s.bottom = bottom;
    s.texture = f.levels->level[0] + offset;
    s.table = table;
    BillboardMatrix& m = cmd->matrix_data;
    if (code == 7) {
        // Scaled with the distance.
        cmd->x = v.x;
        cmd->y = v.y;
        // For example, width 65536 at z 1024 gives x_per_u = 65536 x 4 / 1024 = 256, and doubling
        // z halves it.
        const float per_depth = 4.0f / static_cast<float>(v.z);
        m.x_per_u = static_cast<int32_t>(static_cast<float>(width) * per_depth);
        m.y_per_v = static_cast<int32_t>(static_cast<float>(height) * per_depth);
    } else {
        // Screen-size, on whole pixels.
        cmd->x = v.x & ~0xFF;
        // Clearing the low eight bits drops the 1/256 fraction.
        cmd->y = v.y & ~0xFF;
        // Here the scale follows focal_y and the face's size, not its distance.
        m.x_per_u = static_cast<int32_t>(static_cast<float>(f.focal_y) * static_cast<float>(width) / 253.0f);
        m.y_per_v = static_cast<int32_t>(static_cast<double>(f.focal_y) * height / 207.46);
    }
    command_file<CmdBillboard>(face_bucket(static_cast<int32_t>(v.z * 2.8) >> 4, code, f.priority));
}

void run_face(const FaceContext& f, const int32_t* face, int32_t code) {
    switch (code) {
    case 1:
    case 2: {
        const TransformedVertex& v = f.vertices[face[1]];
        if (v.z <= 200 || (code == 2 && f.tables.shade == nullptr)) {
            return;
        }
        // 3z >> 4 matches what triangle_depth gives for a triangle whose three z values are all
        // this one's.
        const int32_t bucket =
            face_bucket(static_cast<int32_t>((3 * static_cast<int64_t>(v.z)) >> 4), code, f.priority);
        if (code == 1) {
            if (auto* cmd = command_new<CmdPoint>(1)) {
                cmd->x = v.x, cmd->y = v.y, cmd->colour = face[2];
                command_file<CmdPoint>(bucket);
            }
        } else if (auto* cmd = command_new<CmdDot>(2)) {
            cmd->x = v.x, cmd->y = v.y, cmd->level = face[2], cmd->shade = f.tables.shade;
            command_file<CmdDot>(bucket);
        }
        return;
    }
    case 7:
    case 8:
        billboard_face(f, face, code);
        return;
    case 11:
    case 12:
    case 13: {
        const TransformedVertex& a = f.vertices[face[1]];
        const TransformedVertex& b = f.vertices[face[2]];
        if (static_cast<int64_t>(a.z) + b.z <= 400) {
            return;
        }
        const int32_t bucket =
            face_bucket(static_cast<int32_t>((a.z + 2 * static_cast<int64_t>(b.z)) >> 4), code, f.priority);
        if (code == 13) {
            if (auto* cmd = command_new<CmdPair>(13)) {
                cmd->xa = a.x, cmd->ya = a.y, cmd->xb = b.x, cmd->yb = b.y;
                cmd->values[0] = face[3], cmd->values[1] = face[4], cmd->values[2] = face[5];
                command_file<CmdPair>(bucket);
            }
        } else if (auto* cmd = command_new<CmdLine>(code)) {
            cmd->xa = a.x, cmd->ya = a.y, cmd->xb = b.x, cmd->yb = b.y, cmd->colour = face[3];
            command_file<CmdLine>(bucket);
        }
        return;
    }
    case 15:
    case 16:
    case 20: {
        const TransformedVertex& a = f.vertices[face[1]];
        const TransformedVertex& b = f.vertices[face[2]];
        const TransformedVertex& c = f.vertices[face[3]];
        if (!triangle_kept(f, a, b, c) || (code == 20 && f.tables.shade == nullptr)) {
            return;
        }
        const int32_t bucket = face_bucket(triangle_depth(a, b, c), code, f.priority);
        if (code == 20) {
            // Face code 20 becomes shadow command type 19 and needs the shade table.
            if (auto* cmd = command_new<CmdShadow>(19)) {
                cmd->xa = a.x, cmd->ya = a.y, cmd->xb = b.x, cmd->yb = b.y, cmd->xc = c.x, cmd->yc = c.y;
                cmd->level = face[4];
                cmd->shade = f.tables.shade;
                command_file<CmdShadow>(bucket);
            }
        } else if (auto* cmd = command_new<CmdFlat>(code)) {
            // Flat triangles carry their vertices' z in the spare fields.
            cmd->xa = a.x, cmd->ya = a.y, cmd->spare_a = a.z;
            cmd->xb = b.x, cmd->yb = b.y, cmd->spare_b = b.z;
            cmd->xc = c.x, cmd->yc = c.y, cmd->spare_c = c.z;
            cmd->colour = face[4];
            command_file<CmdFlat>(bucket);
        }
        return;
    }
    default:
        textured_face(f, face, code);
        return;
    }
}

}  // namespace

int32_t face_bucket(int32_t depth, int32_t code, int32_t priority) {
    // Objects with priority 100 or more move to nearer buckets, which are drawn later because
    // flattening runs far to near, so they cover what sits at the same depth. For example, depth
    // 500 with code 17 and priority 210 gives 416; code 21 at that priority loses a further 80 and
    // gives 336.
    if (priority >= 100) {
        if (code == 20) {
            depth -= 76;
        } else if (priority == 210 && (code == 17 || code == 21)) {
            depth -= 84;
        } else {
            depth -= 92;
        }
    }
    if (code >= 21 && code <= 23) {
        depth -= 80;
    }
    return std::clamp(depth, 0, kBucketCount - 1);
}

void build_face_commands(EngineTables& t, const FaceClip& clip, const FaceTables& face_tables) {
    const CameraContext& cam = *t.camera;
    FaceContext f{};
    f.clip = clip;
    f.tables = face_tables;
    // A positive mirror value keeps mask 0; zero or below flips the facing test.
    f.mirror_mask = cam.mirror > 0.0 ? 0 : -1;
    f.perspective = cam.perspective != 0;
    f.levels_exist = texture_levels_exist();
    f.focal_y = cam.focal_y;
    const int32_t count = std::min(cam.visible_count, kMaxVisibleObjects);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t start = t.object_vertex_start[i];
        const WorldObject& o = *t.visible[i];
        // The start belongs to this object only when the same list was transformed.
        if (start < 0 || o.shape == nullptr || shape_vertex_count(o.shape) < 0 ||
            shape_vertex_count(o.shape) > kMaxVertices - start) {
            continue;
        }
        f.vertices = t.vertices + start;
        f.vertex_count = static_cast<uint32_t>(shape_vertex_count(o.shape));
        f.levels = texture_set(o.texture_set);
        f.priority = o.priority;
        const int32_t* face = shape_faces(o.shape);
        for (int32_t n = 0; n < shape_face_count(o.shape); ++n) {
            // A length of 0 stops the rest of this shape's faces, since the next face could not be
            // found.
            const int32_t code = face_code(face[0]);
            const int32_t length = face_length(code);
            if (length == 0) {
                break;
            }
            bool vertices_ok = true;
            for (int32_t w = 1; w <= face_vertex_count(code); ++w) {
                // The comparison is unsigned, so a negative index also fails; for example, -1
                // becomes 4294967295.
                vertices_ok = vertices_ok && static_cast<uint32_t>(face[w]) < f.vertex_count;
            }
            if (vertices_ok) {
                run_face(f, face, code);
            }
            // Faces skipped for bad indices still advance by their length.
            face += length;
        }
    }
}

}  // namespace zv
