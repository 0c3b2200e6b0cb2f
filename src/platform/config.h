#pragma once

namespace zv {

// "zentravo_recomp.ini": up to 32 "key = value" lines, read once on the first lookup.
inline constexpr const char* kConfigFileName = "zentravo_recomp.ini";
inline constexpr int kConfigEntries = 32;
inline constexpr int kConfigTextMax = 63;

// The lower-cased value of the first entry whose key equals `key` ignoring ASCII case, else
// `def` itself. A missing or unreadable file is not an error.
const char* config_lookup(const char* key, const char* def);

// Forgets the table; the next lookup reads the file again.
void config_reset();

}  // namespace zv
