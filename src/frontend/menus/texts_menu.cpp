/*
 * Builds the menu texts of all six languages at compile time from one word record per language, so
 * each language gets the same screens, items and value lists in the same order. A MenuWords record
 * holds only the words that differ; build() passes them through the screen helpers with shared
 * column positions and shared language-neutral value lists, then applies that language's x
 * overrides. The six results sit in kMenus, and the three public functions read from it:
 * menu_texts picks a language, menu_screen_texts searches its screens by screen-table index, and
 * menu_value_text turns an item's value into its text.
 */
#include "frontend/menus/texts_menu.h"

#include <array>
#include <cstddef>
#include <initializer_list>

#include "frontend/texts.h"

namespace zv {
namespace {

// Fixed-length word lists; a language that gives fewer words than N leaves the remaining entries
// null, which the item helpers treat as no text.
template <size_t N>
using Words = std::array<const char*, N>;

// Marks an override x as "leave the column's value", chosen as a value no column uses.
inline constexpr int16_t kKeepX = INT16_MIN;

// A language's own x for one item where its text does not fit the screen's columns.
struct XOverride {
    // A screen below 0 marks an unused override slot, so a default-built entry such as English's
    // empty list changes nothing.
    int16_t screen = -1;
    // The item to patch within that screen; it must be one the screen fills.
    int16_t item = 0;
    int16_t label_x = kKeepX;
    int16_t value_x = kKeepX;
};

// Everything that differs between the languages' menus.
struct MenuWords {
    Words<5> main_menu;
    Words<4> game_mode;
    Words<2> multi_player;
    Words<7> options;
    Words<2> off_on;
    Words<3> game_options;    // difficulty, ghost car, obstacles
    Words<4> levels;
    Words<6> gfx_options;     // resolution, screen size, mip mapping, persp. poly, skids, smoke
    Words<4> screen_sizes;
    Words<3> sound_options;   // cd music, sfx volume, cd track
    Words<2> random_default;
    Words<7> player_options;  // name, gearbox, controls, auto acc, keyboard, joystick, pedals
    Words<2> gearboxes;
    Words<4> controls;
    Words<8> key_functions;
    Words<2> best_times;      // track, time
    Words<2> time_kinds;
    Words<2> yes_no;
    // Up to four per language; German uses one to move a single value text.
    std::array<XOverride, 4> overrides;
};

constexpr MenuWords kEnglish = {
    {"SINGLE PLAYER", "MULTI PLAYER", "OPTIONS", "BEST TIMES", "QUIT"},
    {"CHAMPIONSHIP", "SINGLE RACE", "TIME TRIAL", "PURSUE MODE"},
    {"SPLITSCREEN", "NETWORK GAME"},
    {"GAME OPTIONS", "GFX OPTIONS", "SOUND OPTIONS", "PLAYER 1 OPTIONS", "PLAYER 2 OPTIONS",
     "RESTORE SETTINGS", "RESET GHOST CAR"},
    {"OFF", "ON"},
    {"DIFFICULTY", "GHOST CAR", "OBSTACLES"},
    {"NOVICE", "AMATEUR", "PRO", "MIRROR"},
    {"RESOLUTION", "SCREEN SIZE", "MIP MAPPING", "PERSP. POLY", "SKID MARKS", "SMOKE"},
    {"TINY", "SMALL", "MEDIUM", "FULL"},
    {"CD MUSIC", "SFX VOLUME", "CD TRACK"},
    {"RANDOM", "DEFAULT"},
    {"NAME", "GEARBOX", "CONTROLS", "AUTO ACC", "KEYBOARD CONFIG", "JOYSTICK CALIB",
     "PEDALS CALIB"},
    {"MANUAL", "AUTO"},
    {"KEYBOARD", "JOYSTICK", "PEDALS", "JOYPAD"},
    {"TURN LEFT", "TURN RIGHT", "ACC.", "BRAKE", "GEAR UP", "GEAR DOWN", "BOOST", "REAR VIEW"},
    {"TRACK", "TIME"},
    {"TOTAL", "LAP"},
    {"YES", "NO"},
    {},
};

// Its one override moves the value of sound options item 1 to x 47 (frame column 194) instead of
// the column's 39 (column 186), keeping the label's x.
constexpr MenuWords kGerman = {
    {"EINZELSPIELER", "MEHRSPIELER", "OPTIONEN", "REKORDE", "BEENDEN"},
    {"MEISTERSCHAFT", "EINZELRENNEN", "ZEITFAHREN", "VERFOLGUNG"},
    {"GETEILTER BILDSCHIRM", "NETZWERKSPIEL"},
    {"SPIELOPTIONEN", "GRAFIKOPTIONEN", "SOUNDOPTIONEN", "OPTIONEN SPIELER 1",
     "OPTIONEN SPIELER 2", "EINSTELLUNGEN LcSCHEN", "GEISTERWAGEN LcSCHEN"},
    {"AUS", "AN"},
    {"STUFE", "GEISTERWAGEN", "HINDERNISSE"},
    {"ANFbNGER", "AMATEUR", "PROFI", "GESPIEGELT"},
    {"AUFLcSUNG", "BILDGRcSSE", "MIP-MAPPING", "PERSP. POLY", "BREMSSPUREN", "RAUCH"},
    {"WINZIG", "KLEIN", "MITTEL", "VOLL"},
    {"CD-MUSIK", "EFFEKTLAUTSTbRKE", "CD-TITEL"},
    {"ZUFbLLIG", "STANDARD"},
    {"NAME", "GETRIEBE", "STEUERUNG", "AUTO-GAS", "TASTENBELEGUNG", "JOYSTICK KALIBR.",
     "PEDALE KALIBR."},
    {"MANUELL", "AUTOMATIK"},
    {"TASTATUR", "JOYSTICK", "PEDALE", "JOYPAD"},
    {"LINKS", "RECHTS", "GAS", "BREMSE", "HOCHSCHALTEN", "RUNTERSCHALTEN", "TURBO", "RhCKSPIEGEL"},
    {"STRECKE", "ZEIT"},
    {"GESAMT", "RUNDE"},
    {"JA", "NEIN"},
    {{{kMenuScreenSoundOptions, 1, kKeepX, 47}}},
};

// The off_on pair keeps off at index 0 in every language, so value 0 always reads as off whatever
// the word order looks like.
constexpr MenuWords kItalian = {
    {"GIOCATORE SINGOLO", "MULTIGIOCATORE", "OPZIONI", "TEMPI MIGLIORI", "ESCI"},
    {"CAMPIONATO", "GARA SINGOLA", "A CRONOMETRO", "INSEGUIMENTO"},
    {"SCHERMO DIVISO", "GIOCO IN RETE"},
    {"OPZIONI DI GIOCO", "OPZIONI GRAFICHE", "OPZIONI AUDIO", "OPZIONI GIOCATORE 1",
     "OPZIONI GIOCATORE 2", "RIPRISTINA IMPOSTAZIONI", "AZZERA AUTO FANTASMA"},
    {"NO", "SI"},
    {"DIFFICOLTA", "AUTO FANTASMA", "OSTACOLI"},
    {"PRINCIPIANTE", "DILETTANTE", "PRO", "SPECCHIO"},
    {"RISOLUZIONE", "DIM. SCHERMO", "MIP MAPPING", "POLI. PROSP.", "SGOMMATE", "FUMO"},
    {"MINUSCOLO", "PICCOLO", "MEDIO", "PIENO"},
    {"MUSICA CD", "VOLUME EFFETTI", "TRACCIA CD"},
    {"A CASO", "PREDEFINITO"},
    {"NOME", "CAMBIO", "CONTROLLI", "ACCEL. AUTO", "CONFIG. TASTIERA", "CALIBRA JOYSTICK",
     "CALIBRA PEDALI"},
    {"MANUALE", "AUTOMATICO"},
    {"TASTIERA", "JOYSTICK", "PEDALI", "JOYPAD"},
    {"SINISTRA", "DESTRA", "ACCEL.", "FRENO", "MARCIA SU", "MARCIA GIU", "TURBO", "RETROVISORE"},
    {"PISTA", "TEMPO"},
    {"TOTALE", "GIRO"},
    {"SI", "NO"},
    {},
};

constexpr MenuWords kSpanish = {
    {"UN JUGADOR", "MULTIJUGADOR", "OPCIONES", "MEJORES TIEMPOS", "SALIR"},
    {"CAMPEONATO", "CARRERA UNICA", "CONTRARRELOJ", "PERSECUCIeN"},
    {"PANTALLA DIVIDIDA", "PARTIDA EN RED"},
    {"OPCIONES DE JUEGO", "OPCIONES GRAFICAS", "OPCIONES DE SONIDO", "OPCIONES JUGADOR 1",
     "OPCIONES JUGADOR 2", "RECUPERAR VALORES", "BORRAR COCHE FANTASMA"},
    {"NO", "SI"},
    {"DIFICULTAD", "COCHE FANTASMA", "OBSTACULOS"},
    {"NOVATO", "AFICIONADO", "PROFESIONAL", "ESPEJO"},
    {"RESOLUCIeN", "TAMAfO PANTALLA", "MIP MAPPING", "POLI. PERSP.", "MARCAS FRENADA", "HUMO"},
    {"MINIMO", "PEQUEfO", "MEDIANO", "COMPLETO"},
    {"MUSICA CD", "VOLUMEN EFECTOS", "PISTA CD"},
    {"ALEATORIA", "POR DEF."},
    {"NOMBRE", "CAMBIO", "CONTROLES", "ACEL. AUTO", "CONFIG. TECLADO", "CALIBRAR JOYSTICK",
     "CALIBRAR PEDALES"},
    {"MANUAL", "AUTOMATICO"},
    {"TECLADO", "JOYSTICK", "PEDALES", "JOYPAD"},
    {"IZQUIERDA", "DERECHA", "ACEL.", "FRENO", "SUBIR MARCHA", "BAJAR MARCHA", "TURBO",
     "RETROVISOR"},
    {"CIRCUITO", "TIEMPO"},
    {"TOTAL", "VUELTA"},
    {"SI", "NO"},
    {},
};

constexpr MenuWords kSwedish = {
    {"EN SPELARE", "FLERA SPELARE", "ALTERNATIV", "BbSTA TIDER", "AVSLUTA"},
    {"MbSTERSKAP", "ENKELT LOPP", "TIDSKcRNING", "JAKTLbGE"},
    {"DELAD SKbRM", "NbTVERKSSPEL"},
    {"SPELALTERNATIV", "GRAFIKALTERNATIV", "LJUDALTERNATIV", "SPELARE 1 ALTERNATIV",
     "SPELARE 2 ALTERNATIV", "aTERSTbLL INSTbLLNINGAR", "NOLLSTbLL SPbKBIL"},
    {"AV", "Pa"},
    {"NIVa", "SPbKBIL", "HINDER"},
    {"NYBcRJARE", "AMATcR", "PROFFS", "SPEGLAT"},
    {"UPPLcSNING", "SKbRMSTORLEK", "MIP MAPPING", "PERSP. POLY", "SLIRSPaR", "RcK"},
    {"PYTTELITEN", "LITEN", "MELLAN", "FULL"},
    {"CD-MUSIK", "EFFEKTVOLYM", "CD-SPaR"},
    {"SLUMP", "FcRVALT"},
    {"NAMN", "VbXELLaDA", "KONTROLL", "AUTOGAS", "TANGENTER", "KALIBRERA SPAK",
     "KALIBRERA PEDALER"},
    {"MANUELL", "AUTOMAT"},
    {"TANGENTBORD", "STYRSPAK", "PEDALER", "JOYPAD"},
    {"VbNSTER", "HcGER", "GAS", "BROMS", "VbXLA UPP", "VbXLA NED", "TURBO", "BAKSPEGEL"},
    {"BANA", "TID"},
    {"TOTAL", "VARV"},
    {"JA", "NEJ"},
    {},
};

constexpr MenuWords kFrench = {
    {"JEU EN SOLO", "MULTIJOUEUR", "OPTIONS", "MEILLEURS TEMPS", "QUITTER"},
    {"CHAMPIONNAT", "COURSE SIMPLE", "CONTRE LA MONTRE", "POURSUITE"},
    {"gCRAN PARTAGg", "JEU EN RgSEAU"},
    {"OPTIONS DE JEU", "OPTIONS GRAPHIQUES", "OPTIONS SONORES", "OPTIONS JOUEUR 1",
     "OPTIONS JOUEUR 2", "RESTAURER PARAMETRES", "EFFACER VOITURE FANTOME"},
    {"NON", "OUI"},
    {"DIFFICULTE", "VOITURE FANTOME", "OBSTACLES"},
    {"NOVICE", "AMATEUR", "PRO", "MIRROIR"},
    {"RgSOLUTION", "TAILLE gCRAN", "MIP MAPPING", "POLY. PERSP.", "TRACES DE PNEUS", "FUMgE"},
    {"MINUSCULE", "PETITE", "MOYENNE", "PLEINE"},
    {"MUSIQUE CD", "VOLUME EFFETS", "PISTE CD"},
    {"ALEATOIRE", "DEFAUT"},
    {"NOM", "BOITE DE VITESSES", "CONTROLES", "ACCgL. AUTO", "CONFIG. CLAVIER",
     "CALIBR. JOYSTICK", "CALIBR. PgDALIER"},
    {"MANUELLE", "AUTO"},
    {"CLAVIER", "JOYSTICK", "PgDALIER", "MANETTE"},
    {"GAUCHE", "DROITE", "ACCgL.", "FREIN", "VITESSE +", "VITESSE -", "TURBO", "RgTROVISEUR"},
    {"CIRCUIT", "TEMPS"},
    {"TOTAL", "TOUR"},
    {"OUI", "NON"},
    {},
};

// Texts that read the same in every language.
constexpr Words<3> kResolutions = {"320X200", "640X480", "800X600"};
// Eleven texts fill every value slot, so value v maps straight to index v with first_value 0.
constexpr Words<11> kVolumes = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
// Used after the RANDOM/DEFAULT pair in cd_tracks, giving CD track values 1 to 7.
constexpr Words<7> kTrackNumbers = {"1", "2", "3", "4", "5", "6", "7"};

// Where a screen puts its labels and its values, the same in every language.
struct Columns {
    int16_t label_x;
    int16_t value_x;
};
constexpr Columns kListColumns = {-87, 0};        // screens of labels only
constexpr Columns kTrackColumns = {-131, 0};      // left of the track picture
constexpr Columns kSettingColumns = {-131, 39};   // label and value side by side
constexpr Columns kBestTimesColumns = {-131, -47}; // room for the longest track name
constexpr Columns kAnswerColumns = {-7, 0};       // YES / NO
constexpr Columns kNoTextColumns = {0, 0};

// A label-only item: value_count 0 means its value is never shown as one of these texts, and every
// value slot stays null.
constexpr MenuItemTexts item(const char* label, Columns at) {
    return {label, at.label_x, at.value_x, 0, 0, {}};
}

// The static_assert rejects at compile time any list longer than the 11 value slots. first_value
// shifts the mapping: with the CD track list and -1, value -1 reads RANDOM, 0 DEFAULT and 1 to 7
// the track numbers.
template <size_t N>
constexpr MenuItemTexts item(const char* label, Columns at, const Words<N>& values,
                             int16_t first_value = 0) {
    static_assert(N <= kMenuMaxValueTexts);
    MenuItemTexts t = item(label, at);
    t.first_value = first_value;
    t.value_count = static_cast<int16_t>(N);
    for (size_t i = 0; i < N; ++i) {
        t.values[i] = values[i];
    }
    return t;
}

// Copies the items in order and counts them; the list must not exceed kMenuMaxItems.
constexpr MenuScreenTexts screen(int screen, std::initializer_list<MenuItemTexts> items) {
    MenuScreenTexts s{static_cast<int16_t>(screen), 0, {}};
    for (const MenuItemTexts& t : items) {
        s.items[static_cast<size_t>(s.count++)] = t;
    }
    return s;
}

// One label-only item per word, all at the same columns, with the count set to N up front.
template <size_t N>
constexpr MenuScreenTexts list_screen(int id, const Words<N>& labels, Columns at) {
    MenuScreenTexts s{static_cast<int16_t>(id), static_cast<int16_t>(N), {}};
    for (size_t i = 0; i < N; ++i) {
        s.items[i] = item(labels[i], at);
    }
    return s;
}

// Gives screens whose items show no text a record anyway, so each screen still has its item count;
// every label is null.
constexpr MenuScreenTexts no_text_screen(int id, int items) {
    MenuScreenTexts s{static_cast<int16_t>(id), static_cast<int16_t>(items), {}};
    for (int i = 0; i < items; ++i) {
        s.items[static_cast<size_t>(i)] = item(nullptr, kNoTextColumns);
    }
    return s;
}

// Item order must stay in step with kPlayerOptionsItemName (0) and kPlayerOptionsItemControls (2);
// the name and the three configuration entries carry no value texts.
constexpr MenuScreenTexts player_options(int id, const MenuWords& w) {
    const Columns at = kSettingColumns;
    return screen(id, {
        item(w.player_options[0], at),
        item(w.player_options[1], at, w.gearboxes),
        item(w.player_options[2], at, w.controls),
        item(w.player_options[3], at, w.off_on),
        item(w.player_options[4], at),
        item(w.player_options[5], at),
        item(w.player_options[6], at),
    });
}

// Eight labels, one per key function, at the setting columns.
constexpr MenuScreenTexts key_configuration(int id, const MenuWords& w) {
    return list_screen(id, w.key_functions, kSettingColumns);
}

constexpr MenuLanguageTexts build(const MenuWords& w) {
    const Columns at = kSettingColumns;
    // Built here because it mixes this language's two words with the shared track numbers: nine
    // texts for values -1 to 7.
    const Words<9> cd_tracks = {w.random_default[0], w.random_default[1], kTrackNumbers[0],
                                kTrackNumbers[1],  kTrackNumbers[2],  kTrackNumbers[3],
                                kTrackNumbers[4],  kTrackNumbers[5],  kTrackNumbers[6]};
    // Twenty-four screens listed in ascending screen-table index, as menu_texts promises, filling
    // kMenuTextScreenCount exactly. Positions inside screens also carry meaning elsewhere: multi
    // player has split screen at 0 and network game at 1, main has multi player at 1, difficulty
    // is game options item 0, and the confirm screens put YES at 0 and NO at 1.
    MenuLanguageTexts t = {{
        list_screen(kMenuScreenMultiPlayer, w.multi_player, kListColumns),
        list_screen(kMenuScreenMain, w.main_menu, kListColumns),
        screen(kMenuScreenBestTimes, {
            item(w.best_times[0], kBestTimesColumns, kTrackNameTexts),
            item(w.best_times[1], kBestTimesColumns, w.time_kinds),
        }),
        list_screen(kMenuScreenOptions, w.options, kListColumns),
        no_text_screen(kMenuScreenNetworkGame, 2),
        list_screen(kMenuScreenGameMode, w.game_mode, kListColumns),
        screen(kMenuScreenGfxOptions, {
            item(w.gfx_options[0], at, kResolutions),
            item(w.gfx_options[1], at, w.screen_sizes),
            item(w.gfx_options[2], at, w.off_on),
            item(w.gfx_options[3], at, w.off_on),
            item(w.gfx_options[4], at, w.off_on),
            item(w.gfx_options[5], at, w.off_on),
        }),
        screen(kMenuScreenSoundOptions, {
            item(w.sound_options[0], at, w.off_on),
            item(w.sound_options[1], at, kVolumes),
            item(w.sound_options[2], at, cd_tracks, -1),
        }),
        player_options(kMenuScreenPlayer1Options, w),
        player_options(kMenuScreenPlayer2Options, w),
        screen(kMenuScreenGameOptions, {
            item(w.game_options[0], at, w.levels),
            item(w.game_options[1], at, w.off_on),
            item(w.game_options[2], at, w.off_on),
        }),
        key_configuration(kMenuScreenKeysPlayer1, w),
        key_configuration(kMenuScreenKeysPlayer2, w),
        no_text_screen(kMenuScreenCarPlayer1, 1),
        no_text_screen(kMenuScreenCarPlayer2, 1),
        no_text_screen(kMenuScreenJoystickPlayer1, 1),
        no_text_screen(kMenuScreenJoystickPlayer2, 1),
        no_text_screen(kMenuScreenPedalsPlayer1, 1),
        no_text_screen(kMenuScreenPedalsPlayer2, 1),
        list_screen(kMenuScreenTrackChoice, kTrackNameTexts, kTrackColumns),
        no_text_screen(kMenuScreenWaitingRoom, 1),
        list_screen(kMenuScreenQuitConfirm, w.yes_no, kAnswerColumns),
        list_screen(kMenuScreenRestoreConfirm, w.yes_no, kAnswerColumns),
        list_screen(kMenuScreenResetGhostConfirm, w.yes_no, kAnswerColumns),
    }};
    // Patches each used override into its screen by matching screen ids; an override naming a
    // screen not in the list changes nothing, and a kKeepX coordinate leaves that x as the column
    // set it.
    for (const XOverride& o : w.overrides) {
        if (o.screen < 0) {
            continue;
        }
        for (MenuScreenTexts& s : t) {
            if (s.screen != o.screen) {
                continue;
            }
            MenuItemTexts& target = s.items[static_cast<size_t>(o.item)];
            if (o.label_x != kKeepX) {
                target.label_x = o.label_x;
            }
            if (o.value_x != kKeepX) {
                target.value_x = o.value_x;
            }
        }
    }
    return t;
}

// Language n reads entry n, in this fixed order.
constexpr std::array<MenuLanguageTexts, kLanguageCount> kMenus = {
    build(kEnglish), build(kGerman), build(kItalian),
    build(kSpanish), build(kSwedish), build(kFrench),
};

}  // namespace

// The index comes from checked_language, never from the raw argument.
const MenuLanguageTexts& menu_texts(int language) {
    return kMenus[static_cast<size_t>(checked_language(language))];
}

// Linear search over the 24 screens; indices that hold no screen with items, such as 3 or the
// title, answer nullptr.
const MenuScreenTexts* menu_screen_texts(int language, int screen) {
    for (const MenuScreenTexts& s : menu_texts(language)) {
        if (s.screen == screen) {
            return &s;
        }
    }
    return nullptr;
}

// Example: a CD track item (first_value -1, nine texts) with value 8 gives index 9, which is past
// the count, so nullptr; a label-only item has count 0 and always answers nullptr.
const char* menu_value_text(const MenuItemTexts& item, int value) {
    const int index = value - item.first_value;
    if (index < 0 || index >= item.value_count) {
        return nullptr;
    }
    return item.values[static_cast<size_t>(index)];
}

}  // namespace zv
