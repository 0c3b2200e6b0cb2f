/*
 * Reads the settings file once, on the first lookup, into a fixed table of key and value pairs.
 * load splits the text at line feeds and hands each line to parse_line, which stores the trimmed,
 * lower-cased pair. config_lookup scans the table in file order, so a key given twice answers with
 * its first value. config_reset clears the loaded flag, so the next lookup reads the file again.
 */
#include "platform/config.h"

#include <SDL3/SDL.h>

#include <array>
#include <string_view>

#include "platform/data_file.h"

namespace zv {
namespace {

struct ConfigEntry {
    char key[kConfigTextMax + 1];
    char value[kConfigTextMax + 1];
};

struct ConfigState {
    bool loaded = false;
    int count = 0;
    std::array<ConfigEntry, kConfigEntries> entries{};
};

ConfigState g_config;

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    // Only trailing carriage returns are removed, which is enough for lines that ended in CR LF.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

void store_lower(char (&out)[kConfigTextMax + 1], std::string_view text) {
    // Longer text is cut: a 70-character key keeps its first 63 characters.
    size_t n = text.size() < static_cast<size_t>(kConfigTextMax) ? text.size() : kConfigTextMax;
    for (size_t i = 0; i < n; ++i) {
        out[i] = static_cast<char>(SDL_tolower(static_cast<unsigned char>(text[i])));
    }
    out[n] = '\0';
}

void parse_line(std::string_view line) {
    size_t hash = line.find('#');
    if (hash != std::string_view::npos) {
        line = line.substr(0, hash);
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        return;
    }
    std::string_view key = trim(line.substr(0, eq));
    if (key.empty()) {
        return;
    }
    // There is no bounds check here; load stops calling once the table holds kConfigEntries pairs.
    ConfigEntry& entry = g_config.entries[static_cast<size_t>(g_config.count)];
    store_lower(entry.key, key);
    // A line such as "key =" stores an empty value, which a lookup returns instead of the default.
    store_lower(entry.value, trim(line.substr(eq + 1)));
    ++g_config.count;
}

void load() {
    g_config.loaded = true;  // a missing file is not looked for again
    size_t size = 0;
    void* data = data_load_whole(kConfigFileName, &size);
    if (data == nullptr) {
        return;
    }
    std::string_view text(static_cast<const char*>(data), size);
    // Lines that are not entries do not use up the 32 slots, and a last line without a line feed
    // is still parsed.
    while (!text.empty() && g_config.count < kConfigEntries) {
        size_t lf = text.find('\n');
        parse_line(text.substr(0, lf));
        if (lf == std::string_view::npos) {
            break;
        }
        text.remove_prefix(lf + 1);
    }
    data_free(data);
}

}  // namespace

const char* config_lookup(const char* key, const char* def) {
    if (!g_config.loaded) {
        load();
    }
    if (key == nullptr) {
        return def;
    }
    // The answer points into the static table, so config_reset and a later reload change the text
    // it points to.
    for (int i = 0; i < g_config.count; ++i) {
        const ConfigEntry& entry = g_config.entries[static_cast<size_t>(i)];
        if (SDL_strcasecmp(entry.key, key) == 0) {
            return entry.value;
        }
    }
    return def;
}

void config_reset() {
    g_config = ConfigState{};
}

}  // namespace zv
