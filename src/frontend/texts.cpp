#include "frontend/texts.h"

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

void set_text_language(int language) { g_texts.language = checked_language(language); }

int text_language() { return g_texts.language; }

void texts_reset() { g_texts = TextState{}; }

}  // namespace zv
