/*
 * Builds the in-race text blocks at compile time. For each block, lay_out copies the per-language
 * texts into one zero-filled char area of fixed-width slots, and layout checks that area against
 * the strides recorded for it in kLayouts. Lookups go through text_block_layout and block_text,
 * which find a slot by arithmetic on those strides after clamping the language with
 * checked_language. The texts picked per call, six_way_text and yes_letter, are switches on the
 * language rather than slot areas. All the areas and layouts are constexpr, so nothing here
 * changes at run time.
 */
#include <array>
#include <cstddef>

#include "frontend/texts.h"

namespace zv {
namespace {

// Texts of one block: the outer index is the language in kLanguageEnglish..kLanguageFrench order,
// the inner one the line.
template <size_t Lines>
using BlockTexts = std::array<std::array<const char*, Lines>, kLanguageCount>;

// Lays the texts out language after language in slots of LineStride bytes. A text that leaves
// no room for its terminator stops the build here rather than spilling into the next slot.
template <size_t LineStride, size_t Lines>
constexpr std::array<char, kLanguageCount * Lines * LineStride> lay_out(
    const BlockTexts<Lines>& texts) {
    // Zero-initialised, so every byte after a text up to the end of its slot is 0; that gives each
    // slot its terminator and pads short texts.
    std::array<char, kLanguageCount * Lines * LineStride> area{};
    for (size_t language = 0; language < kLanguageCount; ++language) {
        for (size_t line = 0; line < Lines; ++line) {
            const char* text = texts[language][line];
            size_t n = 0;
            for (; text[n] != '\0'; ++n) {
                // With LineStride 30 this fires when n reaches 29, so texts of at most 29
                // characters pass and byte 29 stays 0 as the terminator.
                if (n + 1 >= LineStride) {
                    // A throw is not allowed in a constant evaluation, so reaching it makes the
                    // constexpr variable's initialiser ill-formed and the build stops.
                    throw "text does not fit its slot";
                }
                area[(language * Lines + line) * LineStride + n] = text[n];
            }
        }
    }
    return area;
}

constexpr auto kChampionshipWon = lay_out<35, 7>({{
    {"CONGRATULATIONS!", "YOU HAVE COMPLETED THE", "%s CHAMPIONSHIP", "AT FIRST PLACE WITH",
     "AT SECOND PLACE WITH", "AT THIRD PLACE WITH", "A SCORE OF %d PTS."},
    {"GLhCKWUNSCH!", "SIE HABEN DIE MEISTERSCHAFT", "DER STUFE %s", "ALS ERSTER MIT",
     "ALS ZWEITER MIT", "ALS DRITTER MIT", "%d PUNKTEN BEENDET."},
    {"CONGRATULAZIONI!", "HAI COMPLETATO IL", "CAMPIONATO %s", "AL PRIMO POSTO CON",
     "AL SECONDO POSTO CON", "AL TERZO POSTO CON", "UN PUNTEGGIO DI %d PUNTI."},
    {"jFELICIDADES!", "HAS COMPLETADO EL", "CAMPEONATO %s", "EN PRIMER PUESTO CON",
     "EN SEGUNDO PUESTO CON", "EN TERCER PUESTO CON", "UNA PUNTUACIeN DE %d PTS."},
    {"GRATULERAR!", "DU HAR AVSLUTAT", "%s-MbSTERSKAPET", "Pa FcRSTA PLATS MED",
     "Pa ANDRA PLATS MED", "Pa TREDJE PLATS MED", "%d PObNG."},
    {"FgLICITATIONS!", "VOUS AVEZ TERMINg LE", "CHAMPIONNAT %s", "A LA PREMIERE PLACE AVEC",
     "A LA DEUXIEME PLACE AVEC", "A LA TROISIEME PLACE AVEC", "UN SCORE DE %d PTS."},
}});

// A 100-byte slot leaves room for the longest single-line texts here, such as the Spanish one at
// 53 characters.
constexpr auto kLevelCompleted = lay_out<100, 1>({{
    {"YOU HAVE COMPLETED THIS DIFFICULTY LEVEL! PRESS RETURN"},
    {"SIE HABEN DIESE STUFE GESCHAFFT! ENTER DRhCKEN"},
    {"HAI COMPLETATO QUESTO LIVELLO! PREMI INVIO"},
    {"jHAS COMPLETADO ESTE NIVEL DE DIFICULTAD! PULSA INTRO"},
    {"DU HAR KLARAT DEN HbR NIVaN! TRYCK Pa RETURN"},
    {"VOUS AVEZ TERMINg CE NIVEAU! APPUYEZ SUR ENTRgE"},
}});

constexpr auto kLevelNames = lay_out<30, 4>({{
    {"NOVICE", "AMATEUR", "PRO", "MIRROR MODE"},
    {"ANFbNGER", "AMATEUR", "PROFI", "SPIEGELMODUS"},
    {"PRINCIPIANTE", "DILETTANTE", "PRO", "MODALITA SPECCHIO"},
    {"NOVATO", "AFICIONADO", "PROFESIONAL", "MODO ESPEJO"},
    {"NYBcRJARE", "AMATcR", "PROFFS", "SPEGELVbND"},
    {"NOVICE", "AMATEUR", "PRO", "MODE MIROIR"},
}});

constexpr auto kGoldStatue = lay_out<35, 2>({{
    {"YOU MUST ACHIEVE THE", "GOLD STATUE TO ADVANCE."},
    {"SIE MhSSEN DIE GOLDSTATUE", "GEWINNEN, UM AUFZUSTEIGEN."},
    {"DEVI CONQUISTARE LA", "STATUA D'ORO PER AVANZARE."},
    {"DEBES CONSEGUIR LA", "ESTATUA DE ORO PARA AVANZAR."},
    {"DU MaSTE VINNA GULDSTATYN", "FcR ATT Ga VIDARE."},
    {"VOUS DEVEZ OBTENIR LA", "STATUE D'OR POUR AVANCER."},
}});

constexpr auto kLoading = lay_out<30, 1>({{
    {"LOADING"},
    {"LADE..."},
    {"CARICAMENTO"},
    {"CARGANDO"},
    {"LADDAR"},
    {"CHARGEMENT"},
}});

// Line order must stay that of kPauseContinue..kPauseRandom (0..6) in texts.h, because those
// constants are the line indexes.
constexpr auto kPauseMenu = lay_out<30, 7>({{
    {"CONTINUE", "RESTART", "QUIT", "CD TRACK", "RETRY", "DEFAULT", "RANDOM"},
    {"WEITER", "NEUSTART", "BEENDEN", "CD-TITEL", "NOCHMAL", "STANDARD", "ZUFbLLIG"},
    {"CONTINUA", "RICOMINCIA", "ESCI", "TRACCIA CD", "RIPROVA", "PREDEFINITO", "A CASO"},
    {"CONTINUAR", "REINICIAR", "SALIR", "PISTA CD", "REINTENTAR", "POR DEF.", "ALEATORIA"},
    {"FORTSbTT", "STARTA OM", "AVSLUTA", "CD-SPaR", "FcRScK IGEN", "FcRVALT", "SLUMP"},
    {"CONTINUER", "RECOMMENCER", "QUITTER", "PISTE CD", "RgESSAYER", "DEFAUT", "ALEATOIRE"},
}});

// The German text carries the Windows-1252 acute accent as its apostrophe.
constexpr auto kNextTrack = lay_out<100, 1>({{
    {"WELL DONE! PRESS RETURN TO ADVANCE TO NEXT TRACK"},
    {"MIT ENTER GEHT\xB4S ZUR NbCHSTEN STRECKE"},
    {"BEN FATTO! PREMI INVIO PER LA PISTA SUCCESSIVA"},
    {"jBIEN HECHO! PULSA INTRO PARA EL SIGUIENTE CIRCUITO"},
    {"BRA GJORT! TRYCK Pa RETURN FcR NbSTA BANA"},
    {"BRAVO! APPUYEZ SUR ENTRgE POUR LE CIRCUIT SUIVANT"},
}});

// The sentence runs over both lines of a language; the longest lines, the Italian first and the
// Swedish second, are 31 characters, inside the 49 a 50-byte slot allows.
constexpr auto kNotQualified = lay_out<50, 2>({{
    {"SORRY, YOU MUST REACH THIRD", "PLACE OR BETTER TO PROCEED."},
    {"LEIDER MhSSEN SIE MINDESTENS", "DRITTER WERDEN."},
    {"SPIACENTE, DEVI ARRIVARE ALMENO", "TERZO PER PROSEGUIRE."},
    {"LO SIENTO, DEBES LLEGAR", "TERCERO O MEJOR PARA SEGUIR."},
    {"TYVbRR, DU MaSTE KOMMA TREA", "ELLER BbTTRE FcR ATT Ga VIDARE."},
    {"DgSOLg, VOUS DEVEZ FINIR", "AU MOINS TROISIEME."},
}});

// The letter in parentheses differs by language and matches what yes_letter returns for it.
constexpr auto kPlayAgain = lay_out<45, 1>({{
    {"PLAY TRACK AGAIN? (Y/N)"},
    {"STRECKE NOCHMAL FAHREN? (J/N)"},
    {"VUOI RIGIOCARE SULLA STESSA PISTA? (S/N)"},
    {"iREPETIR ESTE CIRCUITO? (S/N)"},
    {"KcRA BANAN IGEN? (J/N)"},
    {"REJOUER CE CIRCUIT? (O/N)"},
}});

// Each language keeps exactly one %d for the points value.
constexpr auto kPoints = lay_out<15, 1>({{
    {"%d PTS"},
    {"%d PKT"},
    {"%d PUNTI"},
    {"%d PTS"},
    {"%d PObNG"},
    {"%d PTS"},
}});

constexpr auto kContinue = lay_out<50, 1>({{
    {"PRESS RETURN TO CONTINUE"},
    {"WEITER MIT ENTER"},
    {"PREMI INVIO PER CONTINUARE"},
    {"PULSA INTRO PARA CONTINUAR"},
    {"FORTSbTT MED RETURN"},
    {"APPUYEZ SUR ENTRgE POUR CONTINUER"},
}});

constexpr auto kQuitQuestion = lay_out<30, 1>({{
    {"QUIT? (Y/N)"},
    {"BEENDEN? (J/N)"},
    {"USCIRE? (S/N)"},
    {"iSALIR? (S/N)"},
    {"AVSLUTA? (J/N)"},
    {"QUITTER? (O/N)"},
}});

constexpr auto kRestartQuestion = lay_out<30, 1>({{
    {"RESTART? (Y/N)"},
    {"NEU STARTEN? (J/N)"},
    {"RICOMINCIARE? (S/N)"},
    {"iREINICIAR? (S/N)"},
    {"STARTA OM? (J/N)"},
    {"RECOMMENCER? (O/N)"},
}});

constexpr auto kTotalScore = lay_out<30, 1>({{
    {"TOTAL SCORE"},
    {"GESAMTWERTUNG"},
    {"PUNTEGGIO TOTALE"},
    {"PUNTUACIeN TOTAL"},
    {"TOTALPObNG"},
    {"SCORE TOTAL"},
}});

// A local copy of the shared names, so a single array can be named six times in the initialiser
// below.
constexpr std::array<const char*, kTrackNameCount> kTracks = kTrackNameTexts;
// Every language gets the same seven names. The 15-byte slots just fit the longest, MOOSEJAW
// FALLS, at 14 characters plus its terminator.
constexpr auto kTrackNames = lay_out<15, kTrackNameCount>({{
    kTracks, kTracks, kTracks, kTracks, kTracks, kTracks,
}});

constexpr auto kTrackResults = lay_out<30, 1>({{
    {"TRACK RESULTS"},
    {"STRECKENERGEBNIS"},
    {"RISULTATI DELLA PISTA"},
    {"RESULTADOS DEL CIRCUITO"},
    {"BANRESULTAT"},
    {"RgSULTATS DU CIRCUIT"},
}});

constexpr auto kTrackScore = lay_out<30, 1>({{
    {"TRACK SCORE"},
    {"STRECKENWERTUNG"},
    {"PUNTEGGIO DELLA PISTA"},
    {"PUNTOS DEL CIRCUITO"},
    {"BANPObNG"},
    {"POINTS DU CIRCUIT"},
}});

constexpr auto kNextLeague = lay_out<40, 1>({{
    {"NOW TRY THE %s LEAGUE!"},
    {"NUN AUF ZUR STUFE %s!"},
    {"ORA PROVA IL LIVELLO %s!"},
    {"jPRUEBA EL NIVEL %s!"},
    {"FcRScK NU Pa NIVa %s!"},
    {"PASSEZ AU NIVEAU %s!"},
}});

// The French slot has always said "connection failed"; the text is kept as the game has it.
constexpr auto kWaitingForHost = lay_out<30, 1>({{
    {"WAITING FOR HOST"},
    {"WARTE AUF HOST"},
    {"IN ATTESA DELL'HOST"},
    {"ESPERANDO AL ANFITRIeN"},
    {"VbNTAR Pa VbRDEN"},
    {"ECHEC DE CONNEXION"},
}});

constexpr auto kNetworkMessages = lay_out<50, 3>({{
    {"%s HAS QUIT THE GAME", "HOST HAS QUIT THE GAME", "HOST IS RESTARTING GAME"},
    {"%s HAT DAS SPIEL VERLASSEN", "HOST HAT DAS SPIEL VERLASSEN", "HOST STARTET DAS SPIEL NEU"},
    {"%s HA LASCIATO LA PARTITA", "L'HOST HA LASCIATO LA PARTITA",
     "L'HOST STA RIAVVIANDO LA PARTITA"},
    {"%s HA ABANDONADO LA PARTIDA", "EL ANFITRIeN HA ABANDONADO LA PARTIDA",
     "EL ANFITRIeN REINICIA LA PARTIDA"},
    {"%s HAR LbMNAT SPELET", "VbRDEN HAR LbMNAT SPELET", "VbRDEN STARTAR OM SPELET"},
    {"%s A QUITTg LA PARTIE", "L'HOTE A QUITTg LA PARTIE", "L'HOTE RELANCE LA PARTIE"},
}});

// Cross-checks the strides written in kLayouts against the area lay_out built: a language spans
// lines x line_stride bytes, and six languages must fill the array exactly. For the championship
// block, 35 x 7 = 245 and 245 x 6 = 1470, the size lay_out<35, 7> produced; a mismatched entry
// stops the build as lay_out's throw does.
template <size_t N>
constexpr TextBlockLayout layout(const std::array<char, N>& area, int32_t line_stride,
                                 int32_t lines, int32_t language_stride) {
    if (line_stride * lines != language_stride ||
        static_cast<size_t>(language_stride) * kLanguageCount != N) {
        throw "block layout does not match its area";
    }
    // The area has static storage, so the start pointer stays valid for the whole run.
    return {area.data(), line_stride, lines, language_stride};
}

// In TextBlock order.
constexpr std::array<TextBlockLayout, kTextBlockCount> kLayouts = {{
    layout(kChampionshipWon, 35, 7, 245),
    layout(kLevelCompleted, 100, 1, 100),
    layout(kLevelNames, 30, 4, 120),
    layout(kGoldStatue, 35, 2, 70),
    layout(kLoading, 30, 1, 30),
    layout(kPauseMenu, 30, 7, 210),
    layout(kNextTrack, 100, 1, 100),
    layout(kNotQualified, 50, 2, 100),
    layout(kPlayAgain, 45, 1, 45),
    layout(kPoints, 15, 1, 15),
    layout(kContinue, 50, 1, 50),
    layout(kQuitQuestion, 30, 1, 30),
    layout(kRestartQuestion, 30, 1, 30),
    layout(kTotalScore, 30, 1, 30),
    layout(kTrackNames, 15, 7, 105),
    layout(kTrackResults, 30, 1, 30),
    layout(kTrackScore, 30, 1, 30),
    layout(kNextLeague, 40, 1, 40),
    layout(kWaitingForHost, 30, 1, 30),
    layout(kNetworkMessages, 50, 3, 150),
}};

}  // namespace

// Indexes by the enum's value, so kLayouts must list its entries in TextBlock order and the block
// must be one of the enumerators.
const TextBlockLayout& text_block_layout(TextBlock block) {
    return kLayouts[static_cast<size_t>(block)];
}

const char* block_text(TextBlock block, int language, int line) {
    const TextBlockLayout& b = text_block_layout(block);
    // An out-of-range line returns a literal empty text instead of a slot address, so the caller
    // never reads outside the block.
    if (line < 0 || line >= b.lines) {
        return "";
    }
    // The language is clamped first, so an index outside 0..5 reads the French slot.
    return b.start + checked_language(language) * b.language_stride + line * b.line_stride;
}

// Uses the language last given to set_text_language; until then that is the default.
const char* block_text(TextBlock block, int line) {
    return block_text(block, text_language(), line);
}

// In each inner switch, the default branch is the French text; checked_language turns a bad index
// into French, so it lands there too.
const char* six_way_text(SixWayText which, int language) {
    switch (which) {
        case SixWayText::LastPlaceWarning:
            switch (checked_language(language)) {
                case kLanguageEnglish: return "WARNING, YOU'RE LAST!";
                case kLanguageGerman: return "SIE SIND LETZTER!";
                case kLanguageItalian: return "ATTENZIONE, SEI ULTIMO";
                case kLanguageSpanish: return "AVISO, ERES EL ULTIMO";
                case kLanguageSwedish: return "VARNING, DU LIGGER SIST!";
                default: return "ATTENTION, VOUS ETES DERNIER!";
            }
        case SixWayText::LapRecord:
            switch (checked_language(language)) {
                case kLanguageEnglish: return "LAP RECORD";
                case kLanguageGerman: return "RUNDENREKORD";
                case kLanguageItalian: return "RECORD SUL GIRO";
                case kLanguageSpanish: return "RECORD DE VUELTA";
                case kLanguageSwedish: return "VARV REKORD";
                default: return "RECORD DU TOUR";
            }
        case SixWayText::TrackRecord:
            switch (checked_language(language)) {
                case kLanguageEnglish: return "TRACK RECORD";
                case kLanguageGerman: return "STRECKENREKORD";
                case kLanguageItalian: return "RECORD DELLA PISTA";
                case kLanguageSpanish: return "RECORD DE PISTA";
                case kLanguageSwedish: return "BAN REKORD";
                default: return "RECORD DU CIRCUIT";
            }
        case SixWayText::CarOut:
            switch (checked_language(language)) {
                case kLanguageEnglish: return "%s IS OUT";
                case kLanguageGerman: return "%s IST AUSGESCHIEDEN";
                // The Italian text carries the Windows-1252 byte for È (kByteCapitalEGrave) as it
                // is.
                case kLanguageItalian: return "%s \xC8 FUORI";
                case kLanguageSpanish: return "%s ESTA FUERA";
                case kLanguageSwedish: return "%s bR UTE";
                default: return "%s EST ELIMINE";
            }
        case SixWayText::WaitingForOtherPlayers:
            switch (checked_language(language)) {
                case kLanguageEnglish: return "WAITING FOR OTHER PLAYERS";
                case kLanguageGerman: return "WARTE AUF WEITERE SPIELER";
                case kLanguageItalian: return "IN ATTESA DI ALTRI GIOCATORI";
                case kLanguageSpanish: return "ESPERANDO A OTROS JUGADORES";
                case kLanguageSwedish: return "VbNTAR Pa ANDRA SPELARE";
                default: return "ATTENTE DES AUTRES JOUEURS";
            }
    }
    // Every case above returns, so this is reached only for a value outside the five enumerators.
    return "";
}

// These match the letters in the "(Y/N)", "(J/N)", "(S/N)" and "(O/N)" questions of the
// play-again, quit and restart blocks; French and any clamped index give 'O'.
char yes_letter(int language) {
    switch (checked_language(language)) {
        case kLanguageEnglish: return 'Y';
        case kLanguageGerman:
        case kLanguageSwedish: return 'J';
        case kLanguageItalian:
        case kLanguageSpanish: return 'S';
        default: return 'O';
    }
}

}  // namespace zv
