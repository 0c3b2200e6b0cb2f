/*
 * Joins the track table's level directory, used both as folder and file stem, with an extension:
 * track 1 with "PAN" gives "LEVELS\\USA\\USA.PAN".
 */
#include "loading/level_files.h"

#include "game_facts.h"

namespace zv {

std::string level_file_path(int32_t track, const char* extension) {
    if (track < 0 || track >= kTrackCount) {
        return {};
    }
    const std::string name = kTrackTable[static_cast<size_t>(track)].level_dir;
    return "LEVELS\\" + name + "\\" + name + "." + extension;
}

}  // namespace zv
