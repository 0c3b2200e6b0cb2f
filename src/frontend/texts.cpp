/*
 * Keeps one piece of text state, the language in use, in a file-local record, and reads the
 * language named by the `langue` configuration key. Every setter passes its input through
 * checked_language, so the stored index stays in 0..5.
 */
#include "frontend/texts.h"

#include <cstring>

#include "platform/config.h"

namespace zv {
namespace {

struct TextState {
    int language = kDefaultLanguage;
};

TextState g_texts;

}  // namespace

int checked_language(int language) {
    return language >= 0 && language < kLanguageCount ? language : kDefaultLanguage;
}

// kCodes must stay in kLanguageEnglish..kLanguageFrench order, since a code's position is the
// index returned.
int configured_language() {
    // Indexed by language; config values come back lower-cased.
    constexpr const char* kCodes[kLanguageCount] = {"en", "de", "it", "es", "sv", "fr"};
    const char* value = config_lookup("langue", "");
    for (int language = 0; language < kLanguageCount; ++language) {
        if (std::strcmp(value, kCodes[language]) == 0) {
            return language;
        }
    }
    return -1;
}

int game_language() {
    const int configured = configured_language();
    return configured >= 0 ? configured : kLanguageFrench;
}

void set_text_language(int language) { g_texts.language = checked_language(language); }

int text_language() { return g_texts.language; }

// Rebuilding the record from its initialiser puts the language back to kDefaultLanguage.
void texts_reset() { g_texts = TextState{}; }

}  // namespace zv
