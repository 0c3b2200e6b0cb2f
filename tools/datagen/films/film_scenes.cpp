/*
 * Lists the six intro films in playing order, each paired with the data path it is written to and
 * the function that draws it.
 */
#include "datagen/films/film_scenes.h"

#include "datagen/films/film_common.h"

namespace zv::datagen {

// The table is built once on first call. The listed frame counts add up to 522, the kIntroFrames
// window.
const std::array<IntroFilm, 6>& intro_films() {
    static const std::array<IntroFilm, 6> films = {{
        {"quorvath/data/kdr1.cdp", make_warp_film},         // 72 frames
        {"quorvath/data/kdr2.cdp", make_road_film},         // 120
        {"quorvath/data/zen3_0.cdp", make_side_pass_film},  // 80
        {"quorvath/data/zen3_1.cdp", make_title_film},      // 100
        {"quorvath/data/zen3_2.cdp", make_flag_film},       // 90
        {"quorvath/data/zen3_3.cdp", make_final_title_film},  // 60
    }};
    return films;
}

}  // namespace zv::datagen
