/*
 * Tests of the text tables: a flat message table, fixed-width text blocks, six-way texts and
 * per-language menu tables. all_texts gathers every text of every language with a name for failure
 * messages, and several tests check its contents byte by byte: which bytes occur, and where the
 * three Windows-1252 bytes appear. Other tests pin the block layouts, the parallel structure of
 * the translations, sample lookups, the yes key of each language, and the fallbacks for a
 * language, id or line out of range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/menus/texts_menu.h"
#include "frontend/texts.h"

namespace zv {
namespace {

struct NamedText {
    std::string where;
    int language;
    const char* text;
};

// Every text of every table, with a name for failure messages.
std::vector<NamedText> all_texts() {
    std::vector<NamedText> all;
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        const std::string in = " lang " + std::to_string(lang);
        for (int id = 0; id < kMessageCount; ++id) {
            // kMessageTable is flat, with one row of kMessageCount entries per language: message 5
            // in language 2 is entry 2 * kMessageCount + 5.
            all.push_back({"message " + std::to_string(id) + in, lang,
                           kMessageTable[static_cast<size_t>(lang * kMessageCount + id)]});
        }
        for (int b = 0; b < kTextBlockCount; ++b) {
            const auto block = static_cast<TextBlock>(b);
            for (int line = 0; line < text_block_layout(block).lines; ++line) {
                all.push_back({"block " + std::to_string(b) + " line " + std::to_string(line) + in,
                               lang, block_text(block, lang, line)});
            }
        }
        // Covers SixWayText values 0 through WaitingForOtherPlayers.
        for (int w = 0; w <= static_cast<int>(SixWayText::WaitingForOtherPlayers); ++w) {
            all.push_back({"six-way " + std::to_string(w) + in, lang,
                           six_way_text(static_cast<SixWayText>(w), lang)});
        }
        for (const MenuScreenTexts& s : menu_texts(lang)) {
            for (int i = 0; i < s.count; ++i) {
                const MenuItemTexts& item = s.items[static_cast<size_t>(i)];
                const std::string at = "screen " + std::to_string(s.screen) + " item " +
                                       std::to_string(i) + in;
                // A null label is skipped rather than gathered; values are taken only up to
                // value_count.
                if (item.label != nullptr) {
                    all.push_back({at + " label", lang, item.label});
                }
                for (int v = 0; v < item.value_count; ++v) {
                    all.push_back({at + " value " + std::to_string(v), lang,
                                   item.values[static_cast<size_t>(v)]});
                }
            }
        }
    }
    all.push_back({"no sound card", kLanguageFrench, kNoSoundCardText});
    all.push_back({"press enter", kLanguageFrench, kPressEnterToContinueText});
    return all;
}

TEST(Texts, BlocksHaveTheirSlotWidthsAndEveryTextFitsItsSlot) {
    struct Expected {
        TextBlock block;
        int line_stride, lines, language_stride;
    };
    const Expected expected[] = {
        {TextBlock::ChampionshipWon, 35, 7, 245}, {TextBlock::LevelCompleted, 100, 1, 100},
        {TextBlock::LevelNames, 30, 4, 120},      {TextBlock::GoldStatue, 35, 2, 70},
        {TextBlock::Loading, 30, 1, 30},          {TextBlock::PauseMenu, 30, 7, 210},
        {TextBlock::NextTrack, 100, 1, 100},      {TextBlock::NotQualified, 50, 2, 100},
        {TextBlock::PlayAgain, 45, 1, 45},        {TextBlock::Points, 15, 1, 15},
        {TextBlock::Continue, 50, 1, 50},         {TextBlock::QuitQuestion, 30, 1, 30},
        {TextBlock::RestartQuestion, 30, 1, 30},  {TextBlock::TotalScore, 30, 1, 30},
        {TextBlock::TrackNames, 15, 7, 105},      {TextBlock::TrackResults, 30, 1, 30},
        {TextBlock::TrackScore, 30, 1, 30},       {TextBlock::NextLeague, 40, 1, 40},
        {TextBlock::WaitingForHost, 30, 1, 30},   {TextBlock::NetworkMessages, 50, 3, 150},
    };
    // One entry per block: this size check fails if a block is added without its expected layout.
    ASSERT_EQ(std::size(expected), static_cast<size_t>(kTextBlockCount));
    for (const Expected& e : expected) {
        const TextBlockLayout& b = text_block_layout(e.block);
        SCOPED_TRACE("block " + std::to_string(static_cast<int>(e.block)));
        EXPECT_EQ(b.line_stride, e.line_stride);
        EXPECT_EQ(b.lines, e.lines);
        EXPECT_EQ(b.language_stride, e.language_stride);
        for (int lang = 0; lang < kLanguageCount; ++lang) {
            for (int line = 0; line < b.lines; ++line) {
                // A slot's address is start + lang * language_stride + line * line_stride; in
                // every row above language_stride equals lines * line_stride, for example 7 * 35 =
                // 245.
                const char* slot = b.start + lang * b.language_stride + line * b.line_stride;
                EXPECT_EQ(block_text(e.block, lang, line), slot);
                // The terminator must lie inside the slot, so at most stride - 1 characters.
                const size_t length = strnlen(slot, static_cast<size_t>(b.line_stride));
                EXPECT_LT(length, static_cast<size_t>(b.line_stride))
                    << "lang " << lang << " line " << line;
                // Every slot must hold a non-empty text.
                EXPECT_GT(length, 0u) << "lang " << lang << " line " << line;
            }
        }
    }
    // The longest question fills 40 of its 45 bytes.
    EXPECT_EQ(std::strlen(block_text(TextBlock::PlayAgain, kLanguageItalian, 0)), 40u);
}

TEST(Texts, EveryTextUsesOnlyBytesTheFontsDraw) {
    // Capitals, digits, punctuation and space, the nine private codes and the three
    // Windows-1252 bytes; lower-case s and d only as printf conversions.
    auto drawable = [](const char* text, size_t i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c <= 0x5F) {
            return true;
        }
        // These nine lower-case letters are the private codes; d is not among them, so it is
        // allowed only as a %d conversion.
        if (std::strchr("abcefghij", c) != nullptr) {
            return true;
        }
        if (c == 0xD3 || c == 0xB4 || c == 0xC8) {
            return true;
        }
        // s and d pass only right after a percent sign, so %s and %d are accepted while a stray
        // lower-case s fails.
        return (c == 's' || c == 'd') && i > 0 && text[i - 1] == '%';
    };
    for (const NamedText& t : all_texts()) {
        ASSERT_NE(t.text, nullptr) << t.where;
        for (size_t i = 0; t.text[i] != '\0'; ++i) {
            EXPECT_TRUE(drawable(t.text, i))
                << t.where << ": byte " << static_cast<int>(static_cast<unsigned char>(t.text[i]))
                << " at " << i << " in \"" << t.text << "\"";
        }
    }
}

TEST(Texts, WindowsBytesAppearOnlyInTheirFiveTexts) {
    struct Special {
        unsigned char byte;
        std::vector<std::string> expected;
    };
    const Special specials[] = {
        {0xD3, {"CONECTANDO CON ANFITRI\xD3N...", "ANIMACI\xD3N INTRODUCTORIA",
                "ASISTENTE DE PRODUCCI\xD3N"}},
        {0xB4, {"MIT ENTER GEHT\xB4S ZUR NbCHSTEN STRECKE"}},
        {0xC8, {"%s \xC8 FUORI"}},
    };
    const std::vector<NamedText> all = all_texts();
    for (const Special& s : specials) {
        std::vector<std::string> found;
        for (const NamedText& t : all) {
            // The byte is cast to char so strchr finds it on platforms where char is signed.
            if (std::strchr(t.text, static_cast<char>(s.byte)) != nullptr) {
                found.push_back(t.text);
            }
        }
        // found must equal the expected list in the order all_texts gathers the texts, so an
        // extra, missing or moved text fails.
        EXPECT_EQ(found, s.expected) << "byte " << static_cast<int>(s.byte);
    }
}

TEST(Texts, EveryLanguageHasATextWhereEnglishHasOne) {
    // These five message ids are empty in every language; every other id must be non-empty in all
    // of them.
    const int empty_ids[] = {2, 3, 4, 29, 34};
    for (int id = 0; id < kMessageCount; ++id) {
        const bool empty = std::find(std::begin(empty_ids), std::end(empty_ids), id) !=
                           std::end(empty_ids);
        for (int lang = 0; lang < kLanguageCount; ++lang) {
            const char* text = kMessageTable[static_cast<size_t>(lang * kMessageCount + id)];
            ASSERT_NE(text, nullptr) << "message " << id << " lang " << lang;
            EXPECT_EQ(text[0] == '\0', empty) << "message " << id << " lang " << lang;
        }
    }

    // The menus are parallel: same screens, items and value ranges; texts where English has one.
    const MenuLanguageTexts& english = menu_texts(kLanguageEnglish);
    for (int lang = 1; lang < kLanguageCount; ++lang) {
        const MenuLanguageTexts& other = menu_texts(lang);
        // Screens are compared by position, so both tables must list them in the same order.
        for (size_t s = 0; s < english.size(); ++s) {
            const MenuScreenTexts& en = english[s];
            const MenuScreenTexts& tr = other[s];
            ASSERT_EQ(tr.screen, en.screen) << "lang " << lang;
            ASSERT_EQ(tr.count, en.count) << "screen " << en.screen << " lang " << lang;
            for (size_t i = 0; i < static_cast<size_t>(en.count); ++i) {
                const MenuItemTexts& a = en.items[i];
                const MenuItemTexts& b = tr.items[i];
                SCOPED_TRACE("screen " + std::to_string(en.screen) + " item " + std::to_string(i) +
                             " lang " + std::to_string(lang));
                EXPECT_EQ(b.label == nullptr, a.label == nullptr);
                if (b.label != nullptr) {
                    EXPECT_NE(b.label[0], '\0');
                }
                EXPECT_EQ(b.first_value, a.first_value);
                EXPECT_EQ(b.value_count, a.value_count);
                for (int v = 0; v < b.value_count; ++v) {
                    ASSERT_NE(b.values[static_cast<size_t>(v)], nullptr);
                    EXPECT_NE(b.values[static_cast<size_t>(v)][0], '\0');
                }
            }
        }
    }
}

TEST(Texts, LookupsLandOnKnownTexts) {
    enum Kind { Message, Block, SixWay };
    struct Case {
        Kind kind;
        int which;  // message id, TextBlock or SixWayText
        int line;
        int lang;
        const char* expected;
    };
    const auto block = [](TextBlock b) { return static_cast<int>(b); };
    const auto six = [](SixWayText w) { return static_cast<int>(w); };
    const Case cases[] = {
        {Message, 0, 0, kLanguageSpanish, "TECLA YA DEFINIDA"},
        {Message, 1, 0, kLanguageGerman, "TASTE DRhCKEN"},
        {Message, 1, 0, kLanguageSwedish, "TRYCK Pa VALFRI TANGENT"},
        {Message, 5, 0, kLanguageGerman, "SPIELER 1, WAGEN WbHLEN"},
        {Message, 12, 0, kLanguageSwedish, "VbNTAR Pa SPELARE"},
        {Message, 13, 0, kLanguageSpanish, "DISEfO DEL JUEGO"},
        {Message, 21, 0, kLanguageItalian, "TEAM ORKA"},
        {Message, 44, 0, kLanguageEnglish, "CONTROL PANEL."},
        {Message, 45, 0, kLanguageSwedish, "VAR GOD VbNTA"},
        {Message, 45, 0, kLanguageFrench, "PLEASE WAIT"},
        {Message, 46, 0, kLanguageItalian, "CARICAMENTO IN CORSO"},
        {Message, 47, 0, kLanguageSpanish, "iSALIR?"},
        {Message, 48, 0, kLanguageSwedish, "aTERSTbLL INST.?"},
        {Message, 48, 0, kLanguageFrench, "RESTAURER PARAMETRES?"},
        {Message, 49, 0, kLanguageEnglish, "RESET GHOST CAR?"},
        {Block, block(TextBlock::ChampionshipWon), 0, kLanguageSpanish, "jFELICIDADES!"},
        {Block, block(TextBlock::ChampionshipWon), 6, kLanguageEnglish, "A SCORE OF %d PTS."},
        {Block, block(TextBlock::LevelNames), 3, kLanguageEnglish, "MIRROR MODE"},
        {Block, block(TextBlock::GoldStatue), 1, kLanguageEnglish, "GOLD STATUE TO ADVANCE."},
        {Block, block(TextBlock::Loading), 0, kLanguageGerman, "LADE..."},
        {Block, block(TextBlock::Loading), 0, kLanguageItalian, "CARICAMENTO"},
        {Block, block(TextBlock::Loading), 0, kLanguageFrench, "CHARGEMENT"},
        {Block, block(TextBlock::PauseMenu), 3, kLanguageEnglish, "CD TRACK"},
        {Block, block(TextBlock::PauseMenu), 6, kLanguageEnglish, "RANDOM"},
        {Block, block(TextBlock::NextTrack), 0, kLanguageGerman,
         "MIT ENTER GEHT\xB4S ZUR NbCHSTEN STRECKE"},
        {Block, block(TextBlock::NotQualified), 1, kLanguageEnglish,
         "PLACE OR BETTER TO PROCEED."},
        {Block, block(TextBlock::PlayAgain), 0, kLanguageItalian,
         "VUOI RIGIOCARE SULLA STESSA PISTA? (S/N)"},
        {Block, block(TextBlock::Points), 0, kLanguageEnglish, "%d PTS"},
        {Block, block(TextBlock::TotalScore), 0, kLanguageSpanish, "PUNTUACIeN TOTAL"},
        {Block, block(TextBlock::TrackNames), 0, kLanguageGerman, "MOOSEJAW FALLS"},
        {Block, block(TextBlock::TrackNames), 6, kLanguageSwedish, "TOKYO BULLET"},
        {Block, block(TextBlock::NextLeague), 0, kLanguageEnglish, "NOW TRY THE %s LEAGUE!"},
        {Block, block(TextBlock::WaitingForHost), 0, kLanguageEnglish, "WAITING FOR HOST"},
        {Block, block(TextBlock::WaitingForHost), 0, kLanguageFrench, "ECHEC DE CONNEXION"},
        {Block, block(TextBlock::NetworkMessages), 2, kLanguageEnglish, "HOST IS RESTARTING GAME"},
        {SixWay, six(SixWayText::LastPlaceWarning), 0, kLanguageFrench,
         "ATTENTION, VOUS ETES DERNIER!"},
        {SixWay, six(SixWayText::LapRecord), 0, kLanguageSwedish, "VARV REKORD"},
        {SixWay, six(SixWayText::TrackRecord), 0, kLanguageGerman, "STRECKENREKORD"},
        {SixWay, six(SixWayText::CarOut), 0, kLanguageItalian, "%s \xC8 FUORI"},
        {SixWay, six(SixWayText::CarOut), 0, kLanguageSwedish, "%s bR UTE"},
        {SixWay, six(SixWayText::WaitingForOtherPlayers), 0, kLanguageSpanish,
         "ESPERANDO A OTROS JUGADORES"},
    };
    for (const Case& c : cases) {
        const char* got = nullptr;
        switch (c.kind) {
            case Message:
                // Messages are read straight from the flat table; blocks and six-way texts go
                // through their lookup functions.
                got = kMessageTable[static_cast<size_t>(c.lang * kMessageCount + c.which)];
                break;
            case Block: got = block_text(static_cast<TextBlock>(c.which), c.lang, c.line); break;
            case SixWay: got = six_way_text(static_cast<SixWayText>(c.which), c.lang); break;
        }
        EXPECT_STREQ(got, c.expected) << "kind " << c.kind << " which " << c.which << " line "
                                      << c.line << " lang " << c.lang;
    }
}

TEST(Texts, MenuTablesNameItemsAndValuesInEachLanguage) {
    // kLabel lies far outside any value range, so it cannot collide with a real value index such
    // as -1.
    constexpr int kLabel = -100;
    struct Case {
        int lang, screen, item, value;  // value kLabel: the item's label
        const char* expected;
    };
    const Case cases[] = {
        {kLanguageGerman, kMenuScreenMain, 0, kLabel, "EINZELSPIELER"},
        {kLanguageSwedish, kMenuScreenMain, 3, kLabel, "BbSTA TIDER"},
        {kLanguageItalian, kMenuScreenMain, 0, kLabel, "GIOCATORE SINGOLO"},
        {kLanguageFrench, kMenuScreenMain, 0, kLabel, "JEU EN SOLO"},
        {kLanguageEnglish, kMenuScreenMain, 4, kLabel, "QUIT"},
        {kLanguageSpanish, kMenuScreenGameOptions, 0, kLabel, "DIFICULTAD"},
        {kLanguageSwedish, kMenuScreenGameOptions, 0, kLabel, "NIVa"},
        {kLanguageGerman, kMenuScreenGameOptions, 0, 3, "GESPIEGELT"},
        {kLanguageFrench, kMenuScreenGameOptions, 0, 3, "MIRROIR"},
        {kLanguageEnglish, kMenuScreenGameOptions, 1, 1, "ON"},
        {kLanguageGerman, kMenuScreenSoundOptions, 2, -1, "ZUFbLLIG"},
        {kLanguageItalian, kMenuScreenSoundOptions, 2, -1, "A CASO"},
        {kLanguageSpanish, kMenuScreenSoundOptions, 2, 0, "POR DEF."},
        {kLanguageSwedish, kMenuScreenSoundOptions, 2, 0, "FcRVALT"},
        {kLanguageItalian, kMenuScreenSoundOptions, 2, 0, "PREDEFINITO"},
        {kLanguageEnglish, kMenuScreenSoundOptions, 2, 7, "7"},
        {kLanguageEnglish, kMenuScreenSoundOptions, 1, 10, "10"},
        {kLanguageEnglish, kMenuScreenGfxOptions, 0, 2, "800X600"},
        {kLanguageEnglish, kMenuScreenGfxOptions, 1, 0, "TINY"},
        {kLanguageEnglish, kMenuScreenPlayer2Options, 2, 3, "JOYPAD"},
        {kLanguageEnglish, kMenuScreenKeysPlayer1, 2, kLabel, "ACC."},
        {kLanguageEnglish, kMenuScreenBestTimes, 0, 6, "TOKYO BULLET"},
        {kLanguageEnglish, kMenuScreenBestTimes, 1, 1, "LAP"},
        {kLanguageEnglish, kMenuScreenTrackChoice, 5, kLabel, "CAPE THOR"},
        {kLanguageEnglish, kMenuScreenOptions, 6, kLabel, "RESET GHOST CAR"},
        {kLanguageEnglish, kMenuScreenResetGhostConfirm, 0, kLabel, "YES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lang " + std::to_string(c.lang) + " screen " + std::to_string(c.screen) +
                     " item " + std::to_string(c.item) + " value " + std::to_string(c.value));
        const MenuScreenTexts* s = menu_screen_texts(c.lang, c.screen);
        ASSERT_NE(s, nullptr);
        ASSERT_LT(c.item, s->count);
        const MenuItemTexts& item = s->items[static_cast<size_t>(c.item)];
        EXPECT_STREQ(c.value == kLabel ? item.label : menu_value_text(item, c.value), c.expected);
    }

    // The values outside the named range have no text; screens without items are absent.
    const MenuItemTexts& cd_track = menu_screen_texts(0, kMenuScreenSoundOptions)->items[2];
    // The tested ends of the CD track's values are -1 and 7; the values just past them, -2 and 8,
    // give null.
    EXPECT_EQ(menu_value_text(cd_track, -2), nullptr);
    EXPECT_EQ(menu_value_text(cd_track, 8), nullptr);
    // Screen 3 has no items, so it has no table.
    EXPECT_EQ(menu_screen_texts(0, 3), nullptr);
}

TEST(Texts, QuestionsAnswerWithTheLanguagesYesKey) {
    // Yes letters are listed by language index 0 to 5; every question must end with that letter in
    // the form "(J/N)", shown here for index 1.
    const char letters[kLanguageCount] = {'Y', 'J', 'S', 'S', 'J', 'O'};
    const TextBlock questions[] = {TextBlock::QuitQuestion, TextBlock::RestartQuestion,
                                   TextBlock::PlayAgain};
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        EXPECT_EQ(yes_letter(lang), letters[lang]) << "lang " << lang;
        const std::string answer = std::string("(") + letters[lang] + "/N)";
        for (TextBlock q : questions) {
            const std::string text = block_text(q, lang, 0);
            ASSERT_GE(text.size(), answer.size());
            EXPECT_EQ(text.substr(text.size() - answer.size()), answer)
                << "lang " << lang << ": " << text;
        }
    }
}

TEST(Texts, LanguageInUseAndBadIndices) {
    texts_reset();
    // After texts_reset the language in use is French; message_text and block_text called without
    // a language read it.
    EXPECT_EQ(text_language(), kLanguageFrench);
    EXPECT_STREQ(message_text(kMsgLoading), "CHARGEMENT");
    EXPECT_STREQ(block_text(TextBlock::PauseMenu, kPauseQuit), "QUITTER");

    set_text_language(kLanguageGerman);
    EXPECT_STREQ(message_text(kMsgQuitQuestion), "BEENDEN?");
    EXPECT_STREQ(block_text(TextBlock::Loading, 0), "LADE...");

    // An index out of range, as a damaged settings file may hold, reads as French.
    set_text_language(6);
    EXPECT_EQ(text_language(), kLanguageFrench);
    set_text_language(-1);
    EXPECT_EQ(text_language(), kLanguageFrench);
    // The calls that take a language fall back the same way: 200, 7 and 99 all read French.
    EXPECT_STREQ(message_text(200, kMsgLoading), "CHARGEMENT");
    EXPECT_STREQ(block_text(TextBlock::Loading, 7, 0), "CHARGEMENT");
    EXPECT_STREQ(six_way_text(SixWayText::LapRecord, 99), "RECORD DU TOUR");
    // A negative index returns the very same French menu table, compared by its data pointer.
    EXPECT_EQ(menu_texts(-3).data(), menu_texts(kLanguageFrench).data());

    // Ids and lines outside their tables give the empty text, never a neighbour's.
    EXPECT_STREQ(message_text(kLanguageEnglish, kMessageCount), "");
    EXPECT_STREQ(message_text(kLanguageEnglish, -1), "");
    EXPECT_STREQ(block_text(TextBlock::Loading, kLanguageEnglish, 1), "");
    EXPECT_STREQ(block_text(TextBlock::LevelNames, kLanguageEnglish, -1), "");
    // Resets again so the language selected here does not reach later tests.
    texts_reset();
}

}  // namespace
}  // namespace zv
