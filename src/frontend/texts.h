#pragma once

// The game's texts in its six languages: the message table, the in-race text blocks with their
// fixed-width slots, and the few texts the race code picks by a switch on the language. The menu
// item texts live in texts_menu.h.
//
// Texts are upper-case single-byte strings passed to the fonts byte for byte. Accented capitals
// and the Spanish signs are stored as lower-case letters that the game fonts draw as those
// letters (see kAccentCodes); a few texts also carry the Windows-1252 bytes 0xD3, 0xB4 and 0xC8.
// Letters with no code of their own are written without their accent.

#include <array>
#include <cstdint>

namespace zv {

inline constexpr int kTrackNameCount = 7;

// ---- Languages -----------------------------------------------------------------------------

inline constexpr int kLanguageEnglish = 0;
inline constexpr int kLanguageGerman = 1;
inline constexpr int kLanguageItalian = 2;
inline constexpr int kLanguageSpanish = 3;
inline constexpr int kLanguageSwedish = 4;
inline constexpr int kLanguageFrench = 5;
inline constexpr int kLanguageCount = 6;

// The language the game shows, and the one an unknown language index falls back to.
inline constexpr int kDefaultLanguage = kLanguageFrench;

// A language index outside 0..5 (a damaged settings file) reads as the default language.
int checked_language(int language);

// The language the configuration key `langue` names ("en", "de", "it", "es", "sv", "fr"), or -1
// when the key is absent or names none of them.
int configured_language();
// The language the title switches to and a race is set up in: the configured one, else French.
int game_language();

// The language in use for the lookups without an explicit language. Starts as the default.
void set_text_language(int language);
int text_language();
void texts_reset();

// ---- Private character codes ----------------------------------------------------------------

struct AccentCode {
    char stored;      // the byte in the texts
    uint8_t drawn;    // the Windows-1252 letter the fonts draw for it
};

inline constexpr std::array<AccentCode, 9> kAccentCodes = {{
    {'a', 0xC5},  // Å
    {'b', 0xC4},  // Ä
    {'c', 0xD6},  // Ö
    {'e', 0xD3},  // Ó
    {'f', 0xD1},  // Ñ
    {'g', 0xC9},  // É
    {'h', 0xDC},  // Ü
    {'i', 0xBF},  // ¿
    {'j', 0xA1},  // ¡
}};

// Bytes a few texts carry as they are: Ó, the acute accent and È.
inline constexpr uint8_t kByteCapitalOAcute = 0xD3;
inline constexpr uint8_t kByteAcuteAccent = 0xB4;
inline constexpr uint8_t kByteCapitalEGrave = 0xC8;

// ---- Message table ---------------------------------------------------------------------------

inline constexpr int kMessageCount = 50;

inline constexpr int kMsgKeyAlreadyAssigned = 0;
inline constexpr int kMsgPressAnyKey = 1;
inline constexpr int kMsgSelectCarPlayer1 = 5;
inline constexpr int kMsgSelectCarPlayer2 = 6;
inline constexpr int kMsgNetworkGame = 7;
inline constexpr int kMsgTrack = 8;
inline constexpr int kMsgPlayers = 9;
inline constexpr int kMsgPressReturnToStart = 10;
inline constexpr int kMsgConnectingToHost = 11;
inline constexpr int kMsgWaitingForPlayers = 12;
// Credits roles, one per credits page.
inline constexpr int kMsgGameDesign = 13;
inline constexpr int kMsgIntroAnimation = 14;
inline constexpr int kMsgProducer = 15;
inline constexpr int kMsgInternalProducer = 16;
inline constexpr int kMsgTeamLeader = 17;
inline constexpr int kMsgGraphics = 18;
inline constexpr int kMsgAdditionalProgramming = 19;
inline constexpr int kMsgMusicAndSoundFx = 20;
inline constexpr int kMsgOrkaTeam = 21;
inline constexpr int kMsgProductionAssistant = 22;
inline constexpr int kMsgAdditionalGraphics = 23;
inline constexpr int kMsgAssistantProducer = 24;
inline constexpr int kMsgFirstCreditsRole = kMsgGameDesign;
inline constexpr int kMsgLastCreditsRole = kMsgAssistantProducer;
// Calibration instructions: the joystick and wheel steps (never shown) and the two pages shown.
inline constexpr int kMsgJoystickSteps = 25;        // 25-28
inline constexpr int kMsgJoystickPage = 30;         // 30-33
inline constexpr int kMsgJoystickPageLines = 4;
inline constexpr int kMsgWheelSteps = 35;           // 35-39
inline constexpr int kMsgPedalsPage = 40;           // 40-44
inline constexpr int kMsgPedalsPageLines = 5;
inline constexpr int kMsgPleaseWait = 45;
inline constexpr int kMsgLoading = 46;
inline constexpr int kMsgQuitQuestion = 47;
inline constexpr int kMsgRestoreSettingsQuestion = 48;
inline constexpr int kMsgResetGhostCarQuestion = 49;

// Entry language x 50 + id; the empty ids hold an empty text.
extern const std::array<const char*, kLanguageCount * kMessageCount> kMessageTable;

// The text of a message; an id outside 0..49 gives the empty text.
const char* message_text(int language, int id);
const char* message_text(int id);  // in the language in use

// ---- In-race text blocks ---------------------------------------------------------------------

enum class TextBlock : uint8_t {
    ChampionshipWon,
    LevelCompleted,
    LevelNames,
    GoldStatue,
    Loading,
    PauseMenu,
    NextTrack,
    NotQualified,
    PlayAgain,
    Points,
    Continue,
    QuitQuestion,
    RestartQuestion,
    TotalScore,
    TrackNames,
    TrackResults,
    TrackScore,
    NextLeague,
    WaitingForHost,
    NetworkMessages,
};
inline constexpr int kTextBlockCount = 20;

// Lines of the blocks with more than one line.
inline constexpr int kWonCongratulations = 0;
inline constexpr int kWonCompletedThe = 1;
inline constexpr int kWonChampionship = 2;    // "%s": a level name
inline constexpr int kWonFirstPlace = 3;      // second and third place follow
inline constexpr int kWonScore = 6;           // "%d": the total score
inline constexpr int kPauseContinue = 0;
inline constexpr int kPauseRestart = 1;
inline constexpr int kPauseQuit = 2;
inline constexpr int kPauseCdTrack = 3;
inline constexpr int kPauseRetry = 4;
inline constexpr int kPauseDefault = 5;
inline constexpr int kPauseRandom = 6;
inline constexpr int kNetPlayerQuit = 0;      // "%s": the player's name
inline constexpr int kNetHostQuit = 1;
inline constexpr int kNetHostRestarting = 2;
// The level names and track names blocks have one line per difficulty and per track.

// One block's place in the text area: slot (language, line) starts at
// start + language x language_stride + line x line_stride and holds a 0-terminated text.
struct TextBlockLayout {
    const char* start;
    int32_t line_stride;
    int32_t lines;
    int32_t language_stride;
};

const TextBlockLayout& text_block_layout(TextBlock block);

// The slot of one line; a line outside the block gives the empty text.
const char* block_text(TextBlock block, int language, int line);
const char* block_text(TextBlock block, int line);  // in the language in use

// ---- Texts chosen in code ------------------------------------------------------------------

enum class SixWayText : uint8_t {
    LastPlaceWarning,
    LapRecord,
    TrackRecord,
    CarOut,                   // "%s": the driver's name
    WaitingForOtherPlayers,
};

const char* six_way_text(SixWayText which, int language);

// The letter that answers yes to the "(Y/N)" questions.
char yes_letter(int language);

// ---- Texts of one language only ------------------------------------------------------------

// Shown on a black menu frame when no sound device exists.
inline constexpr const char* kNoSoundCardText =
    "CARTE SON NON TROUVgE. CONSULTEZ VOTRE MANUEL SVP.";
inline constexpr const char* kPressEnterToContinueText = "APPUYEZ SUR ENTRgE POUR CONTINUER.";

// Track names, the same in every language, in track-choice order.
inline constexpr std::array<const char*, kTrackNameCount> kTrackNameTexts = {
    "MOOSEJAW FALLS", "GOLD RUSH", "SNAKE ISLAND", "LOST RUINS",
    "YODEL PEAKS",    "CAPE THOR", "TOKYO BULLET",
};

}  // namespace zv
