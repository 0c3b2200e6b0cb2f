/*
 * Judges harness runs against their scenario scripts and compares traces. read_scenario_script
 * takes the last "end" tick and an optional "# replay: quits" declaration from a script.
 * incomplete_run_reason checks a ScenarioRun's status, trace header, closing output line and log
 * shutdown lines against that script. The other functions compare two trace texts line by line or
 * work on parsed TraceFrames. The answers are readable messages, and "" means nothing was found.
 */
#include "support/replay.h"

#include <cstdio>
#include <sstream>

#include "support/temp_dir.h"

namespace zv::test {
namespace {

constexpr const char* kShutdownLine = "Zentravo has been shutdown normaly.";

std::string trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    // For "  ab \r", first is 2 and the last kept character is at 3, so this returns "ab".
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // getline drops each '\n' but keeps a '\r', and a final newline adds no empty line.
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one character after each match, so overlapping matches are all counted.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// "frame N (tick T)" for a frame line, "line N" for anything else.
std::string line_name(const std::string* line, size_t index) {
    long frame = 0;
    long tick = 0;
    // Trace lines begin "frame N tick T", so both numbers are read; any other line, or a missing
    // line, is named by its 1-based index.
    if (line != nullptr && std::sscanf(line->c_str(), "frame %ld tick %ld", &frame, &tick) == 2) {
        return "frame " + std::to_string(frame) + " (tick " + std::to_string(tick) + ")";
    }
    return "line " + std::to_string(index + 1);
}

}  // namespace

ScenarioScript read_scenario_script(const std::string& text) {
    ScenarioScript script;
    for (const std::string& line : split_lines(text)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            const std::string comment = trim(line.substr(hash + 1));
            // rfind at position 0 tests for a prefix; substr(7) skips the 7 characters of
            // "replay:".
            if (comment.rfind("replay:", 0) == 0) {
                const std::string value = trim(comment.substr(7));
                // Only the first word counts, so "quits" followed by other words still declares a
                // quit.
                if (value.substr(0, value.find_first_of(" \t")) == "quits") {
                    script.end = ScenarioEnd::quit;
                } else {
                    // Any other declaration is recorded and reading goes on, so a later unknown
                    // declaration replaces an earlier message.
                    script.error = "unknown declaration \"" + comment + "\"";
                }
            }
        }
        long tick = 0;
        char word[32] = "";
        char extra[32] = "";
        // Same reading as the harness: the last "end" line wins.
        if (std::sscanf(line.substr(0, hash).c_str(), "%ld %31s %31s", &tick, word, extra) == 2 &&
            std::string(word) == "end") {
            script.end_tick = tick;
        }
    }
    return script;
}

std::string incomplete_run_reason(const ScenarioRun& run, const ScenarioScript& script) {
    // An empty status is GameProcess::wait's answer on time-out.
    if (!run.status) {
        return "the run timed out";
    }
    if (*run.status != 0) {
        return "the program ended with status " + std::to_string(*run.status) +
               (*run.status > 128 ? " (signal " + std::to_string(*run.status - 128) + ")" : "") + ":\n" + run.err;
    }
    if (run.trace.rfind("# zentravo-harness 1\n", 0) != 0) {
        return "no harness trace was written:\n" + run.err;
    }
    const bool closing_line = run.out.find(" images, ") != std::string::npos;
    // The game's log in the work directory must show one normal shutdown for a quit, and any
    // shutdown is mentioned in the hint for a run that stopped early.
    const size_t shutdowns = count_of(read_file_bytes(run.work_dir / "Default.fil"), kShutdownLine);
    const long last_tick = run.frames.empty() ? -1 : run.frames.back().tick;
    if (script.end == ScenarioEnd::quit) {
        // A quitting scenario must not reach its closing line and must log exactly one shutdown.
        if (closing_line) {
            return "the scenario declares a quit, but the run went on to its end tick:\n" + run.out;
        }
        if (shutdowns != 1) {
            return "the scenario declares a quit, but the log holds " + std::to_string(shutdowns) +
                   " normal shutdown lines (last traced tick " + std::to_string(last_tick) + ")";
        }
        return "";
    }
    // With 40 traced frames and end tick 1200 this is "40 images, 1200 ticks\n"; it must stand at
    // the start of the output or after a newline, that is, as a whole line.
    const std::string expected = std::to_string(run.frames.size()) + " images, " +
                                 std::to_string(script.end_tick) + " ticks\n";
    if (run.out.rfind(expected, 0) != 0 && run.out.find("\n" + expected) == std::string::npos) {
        std::string reason = "no closing line \"" + expected.substr(0, expected.size() - 1) + "\": ";
        // A closing line with other numbers means the counts differ; without one, the run stopped
        // before the end tick.
        reason += closing_line ? std::string("the harness counted otherwise")
                               : "the program stopped at tick " + std::to_string(last_tick) + " of " +
                                     std::to_string(script.end_tick);
        if (shutdowns > 0 && !closing_line) {
            reason += " through a normal shutdown (a scenario that means to quit says \"# replay: quits\")";
        }
        return reason + "\n" + run.out;
    }
    return "";
}

std::string first_trace_difference(const std::string& expected, const std::string& actual,
                                   const std::string& expected_name, const std::string& actual_name) {
    const std::vector<std::string> a = split_lines(expected);
    const std::vector<std::string> b = split_lines(actual);
    // The loop runs to the longer trace, and a side that has run out shows "(trace ends)".
    for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
        const std::string* x = i < a.size() ? &a[i] : nullptr;
        const std::string* y = i < b.size() ? &b[i] : nullptr;
        if (x != nullptr && y != nullptr && *x == *y) {
            continue;
        }
        return line_name(x != nullptr ? x : y, i) + " differs\n  " + expected_name + ": " +
               (x ? *x : "(trace ends)") + "\n  " + actual_name + ": " + (y ? *y : "(trace ends)");
    }
    return "";
}

bool trace_shows_race(const std::vector<TraceFrame>& frames) {
    for (const TraceFrame& f : frames) {
        // A race is seen when cars are present or the race clock bits are not zero.
        if (f.cars > 0 || f.race_time_bits != 0) {
            return true;
        }
    }
    return false;
}

std::string race_columns(const std::vector<TraceFrame>& frames) {
    std::string text;
    char buffer[64];
    for (const TraceFrame& f : frames) {
        // The race clock and each position are printed as 16 hex digits, which parse_trace's
        // %16llx reads back.
        std::snprintf(buffer, sizeof buffer, "frame %ld tick %ld race %016llx cars %d", f.frame, f.tick,
                      static_cast<unsigned long long>(f.race_time_bits), f.cars);
        text += buffer;
        for (const uint64_t p : f.positions) {
            std::snprintf(buffer, sizeof buffer, " %016llx", static_cast<unsigned long long>(p));
            text += buffer;
        }
        text += '\n';
    }
    return text;
}

}  // namespace zv::test
