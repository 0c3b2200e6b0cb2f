#pragma once

#include "engine/world.h"

namespace zv {

// Projects the vertices of every visible object into the engine's vertex table, one object after
// the other, and records where each object's vertices start (-1 for an object left out because
// the table is full or it has no shape). Turned objects have their angles brought into 0 ... 3600.
void transform_visible_objects(EngineTables& tables);

}  // namespace zv
