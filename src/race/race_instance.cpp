#include "race/race_instance.h"

namespace zv {
namespace {

RaceWorld g_race;

}  // namespace

RaceWorld& race_world() { return g_race; }

}  // namespace zv
