// The six intro films.
#include <string>

#include "datagen/films/cdp_encoder.h"
#include "datagen/films/film_scenes.h"
#include "datagen/generators.h"

namespace zv::datagen {

// Adds one tree file per entry of intro_films(), at the film's path, with the bytes that entry's
// make() returns.
void build_films(DataTree& tree) {
    for (const IntroFilm& film : intro_films()) {
        tree.add(film.path, film.make());
    }
}

// Reports at most one problem per film: missing, the first error check_cdp gives, or a nonzero
// loop.
void validate_films(const std::filesystem::path& root, Problems& problems) {
    for (const IntroFilm& film : intro_films()) {
        const Bytes file = read_data_file(root, film.path);
        // An empty file is reported as missing too.
        if (file.empty()) {
            problems.add(std::string(film.path) + ": missing");
            continue;
        }
        const CdpCheck check = check_cdp(file);
        if (!check.error.empty()) {
            problems.add(std::string(film.path) + ": " + check.error);
        } else if (check.loop != 0) {
            problems.add(std::string(film.path) + ": an intro film must not loop");
        }
    }
}

}  // namespace zv::datagen
