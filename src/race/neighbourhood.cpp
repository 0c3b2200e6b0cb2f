/*
 * Lists the world objects near a point by borrowing the renderer's camera. The camera and view
 * group are saved, the camera is set above the point, nearby objects are gathered, those with a
 * shape are copied out, and both are restored.
 */
#include "race/neighbourhood.h"

#include "engine/visibility.h"
#include "engine/world.h"

namespace zv {

void query_neighbourhood(double x, double y, double z, double height, int32_t view_group, std::vector<NearObject>& out) {
    out.clear();
    EngineTables* t = engine_tables();
    if (t == nullptr || t->camera == nullptr) {
        return;
    }
    CameraContext& cam = *t->camera;
    const CameraContext kept = cam;
    const int32_t kept_group = current_view_group();
    // Pitch 850 centres the gathering disc on the point.
    cam.x = x;
    cam.y = y + height;
    cam.z = z;
    cam.pitch = 850;
    cam.heading = 0;
    cam.roll = 0;
    cam.look_at = 0;
    set_view_group(view_group);
    gather_nearby_objects();
    for (int32_t i = 0; i < cam.visible_count; ++i) {
        const WorldObject* o = t->visible[i];
        if (o == nullptr || o->shape == nullptr) {
            continue;
        }
        out.push_back({o->priority, o->x, o->y, o->z, o->shape, o->user});
    }
    const int32_t visible = cam.visible_count;
    cam = kept;
    // The restored camera keeps this gather's visible count.
    cam.visible_count = visible;
    set_view_group(kept_group);
}

}  // namespace zv
