/*
 * Draws the credits shown while the menus idle: a fixed table of pages, each either empty, a logo,
 * or a role title with up to three names taken by index from the name list. credits_page_of turns
 * the idle time into a page index and draw_credits_page paints that page with a closing
 * press-any-key line, so the caller passes the result of the first to the second.
 */
#include "frontend/menus/menu_credits.h"

#include <algorithm>
#include <cstddef>

#include "engine/draw2d.h"
#include "engine/font.h"
#include "frontend/menu_fonts.h"
#include "frontend/menu_panels.h"
#include "frontend/menus/frontend_internal.h"
#include "frontend/menus/menu_pictures.h"
#include "frontend/texts.h"

namespace zv {
namespace {

constexpr int32_t kCreditsKeyFont = 6;  // menu font: mini

}  // namespace

// Names are referenced by their index from the page table, and one index may appear on several
// pages.
const std::array<const char*, kCreditsNameCount> kCreditsNames = {
    "MAREN OSTVIK",     "TOBIAS LINDQVARN", "ELODIE FARRAND",  "KASPER HOLMGAARD", "INGRID SALVESEN",
    "RUNE AXELBERG",    "NADIA KORVELL",    "PELLE DRAKENBERG", "SAGA WINTHER",    "OSKAR BRENNHOLM",
    "HUGO STARVIK",     "LINNEA MOSSBERG",  "ARVID TELLHAMMAR", "FREJA NYSTEDT",   "VIKTOR ASPLUND",
    "JONAS EKWALL",     "CLARA DUFRESNE",
};

// Each page gives its role message or page kind, the logo number for logo pages and up to three
// name indices, with -1 for an unused row.
const std::array<CreditsPage, kCreditsPageCount> kCreditsTable = {{
    {kCreditsEmptyPage, 0, {-1, -1, -1}},
    {kCreditsLogoPage, 0, {-1, -1, -1}},
    {kCreditsLogoPage, 1, {-1, -1, -1}},
    {kMsgGameDesign, 0, {0, 1, -1}},
    {kMsgIntroAnimation, 0, {2, -1, -1}},
    {kMsgProducer, 0, {3, -1, -1}},
    {kMsgInternalProducer, 0, {4, -1, -1}},
    {kMsgTeamLeader, 0, {1, -1, -1}},
    {kMsgGraphics, 0, {2, 5, 6}},
    {kMsgAdditionalProgramming, 0, {7, 8, -1}},
    {kMsgMusicAndSoundFx, 0, {9, -1, -1}},
    {kMsgOrkaTeam, 0, {10, 11, 12}},
    {kMsgProductionAssistant, 0, {13, -1, -1}},
    {kMsgAdditionalGraphics, 0, {14, 15, -1}},
    {kMsgAssistantProducer, 0, {16, -1, -1}},
    {kCreditsEmptyPage, 0, {-1, -1, -1}},
}};

// Pages change every kCreditsPageTicks after kCreditsStart: at 2.5 page lengths past the start the
// answer is page 2; before the start it is -1.
int32_t credits_page_of(double idle_ticks) {
    if (idle_ticks < kCreditsStart) {
        return -1;
    }
    const auto page = static_cast<int32_t>((idle_ticks - kCreditsStart) / kCreditsPageTicks);
    // Past the table it stays on the last page, which is empty, so the credits end on a blank
    // screen.
    return page < kCreditsPageCount ? page : kCreditsPageCount - 1;
}

void draw_credits_page(int32_t page) {
    if (page < 0 || page >= kCreditsPageCount) {
        return;
    }
    const CreditsPage& p = kCreditsTable[static_cast<size_t>(page)];
    // Logo pages draw only the logo, and nothing when that logo sprite is absent.
    if (p.role == kCreditsLogoPage) {
        if (const SpriteHandle* logo = menu_credits_logo(p.logo)) {
            draw_sprite(logo, 160 * 256, 125 * 256, nullptr);
        }
    } else if (p.role >= 0) {
        draw_text_aligned(message_text(p.role), kFontLabelHighlighted, 160, 74, 1);
        // Name rows sit 19 pixels apart; slot i of the page's names takes row i.
        constexpr int32_t kNameRows[] = {123, 142, 161};
        for (size_t i = 0; i < p.names.size(); ++i) {
            if (p.names[i] >= 0) {
                draw_text_aligned(kCreditsNames[static_cast<size_t>(p.names[i])], kFontValueHighlighted, 296,
                                  kNameRows[i], 2);
            }
        }
    }
    // Our mini font is taller than the 8 rows below y 191: the line rises to end on the last row.
    const Font* mini = font_slot(menu_font(kCreditsKeyFont));
    const int32_t height = mini != nullptr && mini->loaded != 0 ? mini->height : 0;
    // Drawn on every valid page, empty ones included.
    draw_text_aligned(message_text(kMsgPressAnyKey), kCreditsKeyFont, 160, std::min(191, kMenuFrameHeight - height), 1);
}

}  // namespace zv
