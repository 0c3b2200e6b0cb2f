// zentravo-data OUTDIR: generates the game's data set, checks it and installs it into OUTDIR
// beside the player's files there.
// zentravo-data --validate DIR: only checks an existing data set.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "datagen/generators.h"

namespace {

int report(const zv::datagen::Problems& problems, const char* dir) {
    for (const std::string& p : problems.list) {
        std::fprintf(stderr, "zentravo-data: %s: %s\n", dir, p.c_str());
    }
    return problems.list.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--validate") == 0) {
        return report(zv::datagen::validate_data_set(argv[2]), argv[2]);
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: zentravo-data OUTDIR | zentravo-data --validate DIR\n");
        return 2;
    }
    try {
        const auto start = std::chrono::steady_clock::now();
        const std::filesystem::path out = argv[1];
        // A directory that cannot take the set is refused before the build's few seconds.
        if (const std::string why = zv::datagen::install_target_problem(out); !why.empty()) {
            std::fprintf(stderr, "zentravo-data: %s: %s\n", out.c_str(), why.c_str());
            return 1;
        }
        zv::datagen::DataTree tree;
        zv::datagen::build_data_set(tree);
        // The previous set stays whole unless the new one is complete and valid.
        if (report(zv::datagen::install_data_set(tree, out, zv::datagen::validate_data_set), out.c_str()) != 0) {
            return 1;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("zentravo-data: %zu files in %s (%.2f s)\n", tree.files().size(), out.c_str(), seconds);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zentravo-data: %s\n", e.what());
        return 1;
    }
}
