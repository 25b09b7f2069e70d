/*
 * Turns a JSON recipe into a SoundRecipe: parts holding notes timed in seconds and pitched in Hz,
 * plus effects. ParseSoundRecipe first reads the parts into PartPlans, because sections are
 * checked against the part and line names found there. It then walks the form, with a running beat
 * as the common clock, and the Emit functions append notes to the plans. Parts that play outside
 * the sections follow, and last the finished parts are moved out, so no note may be added after
 * that. Small text notations for notes, chords and drum steps are parsed on the way, and mistakes
 * are thrown as RecipeError with the path of the field.
 */
#include "engine/audio/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/InstrumentTable.h"
#include "engine/audio/RecipeReader.h"

namespace engine {
namespace {

using nlohmann::json;

// Tolerance for comparing beats. Durations such as 2:3 have no exact double, so sums of them can
// miss a bar line by a rounding error.
constexpr double kEpsilon = 1e-6;

// A bar line is a token of its own even without spaces around it: "C4|D4" gives "C4", "|" and
// "D4".
std::vector<std::string> Tokens(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '|') {
            if (!current.empty()) out.push_back(current);
            current.clear();
            if (c == '|') out.emplace_back("|");
        } else {
            current += c;
        }
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

// stod stops at the first character it can't use, so the count must cover the whole text: "0.5x"
// is refused. It also accepts "inf" and "nan", hence the finite test. Its own exceptions, for text
// without a number or out of range, are swallowed so that they end in the same RecipeError.
double ParseNumber(const std::string& text, const std::string& where, const std::string& what) {
    try {
        std::size_t used = 0;
        double v = std::stod(text, &used);
        if (used == text.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    throw RecipeError(where + ": expected " + what + ", not \"" + text + "\"");
}

// Semitones above C of a note name's letter and accidental, and the rest of the text.
int PitchClass(std::string_view name, std::size_t& used) {
    // Indexed from A, but counted from C, where the octave begins: A is 9 and B is 11, while C is
    // 0.
    static const int kLetters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') return -1;
    int pc = kLetters[name[0] - 'A'];
    used = 1;
    if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) {
        pc += name[1] == '#' ? 1 : -1;
        used = 2;
    }
    // Wraps into 0 to 11: Cb is -1 and becomes 11, B# is 12 and becomes 0. The octave crossed that
    // way is lost here, and MidiNote puts it back.
    return (pc + 12) % 12;
}

// A MIDI note number ("A4" = 69), or -1 for a frequency written in Hz.
int MidiNote(std::string_view pitch, float* hz) {
    if (pitch.size() > 2 && pitch.substr(pitch.size() - 2) == "hz") {
        std::string number(pitch.substr(0, pitch.size() - 2));
        char* end = nullptr;
        const float f = std::strtof(number.c_str(), &end);
        // The number must use up all the text before "hz". Zero, negative values, infinity and NaN
        // fail the comparisons too.
        if (end && *end == 0 && f > 0 && f < 20000) {
            *hz = f;
            return -1;
        }
        throw RecipeError("expected a frequency such as \"300hz\", not \"" + std::string(pitch) + "\"");
    }
    std::size_t used = 0;
    const int pc = PitchClass(pitch, used);
    std::string octave(pitch.substr(used));
    if (pc < 0 || octave.empty() || octave.size() > 2 ||
        octave.find_first_not_of("-0123456789") != std::string::npos || octave == "-")
        throw RecipeError("expected a note such as \"C4\", \"F#5\", \"Bb3\" or \"300hz\", not \"" +
                          std::string(pitch) + "\"");
    // A4 is 12 * 5 + 9 = 69. As PitchClass wraps, Cb4 comes out as 71 and B#3 as 48 at this point;
    // the shifts below correct them to 59 and 60.
    int midi = 12 * (std::stoi(octave) + 1) + pc;
    // Accidentals that cross the octave: Cb4 is B3, B#3 is C4.
    if (pitch[0] == 'C' && used == 2 && pitch[1] == 'b') midi -= 12;
    if (pitch[0] == 'B' && used == 2 && pitch[1] == '#') midi += 12;
    return midi;
}

// Equal temperament from A4 = 440 Hz: 12 semitones double the frequency, so 81 gives 880. The
// argument is a double so that a transpose may be a fraction of a semitone.
float MidiFrequency(double midi) {
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69.0) / 12.0));
}

// Transposes pitches written in Hz as well: "300hz" with a transpose of 12 gives 600.
float Frequency(std::string_view pitch, double transpose) {
    float hz = 0;
    const int midi = MidiNote(pitch, &hz);
    if (midi < 0) return static_cast<float>(hz * std::pow(2.0, transpose / 12.0));
    return MidiFrequency(midi + transpose);
}

// ---------------------------------------------------------------- note lines

struct LineNote {
    // Both in beats, counted from the start of the line; EmitLine adds the place in the piece.
    double beat = 0, beats = 0;
    std::vector<float> freqs;
    // Stays 0 when the token has no '>' target. One target serves all the pitches of the token.
    float freqTo = 0;
    float velocity = 1;
};

// "E5/0.5 G5 A5/1 | C5+E5/2 r/1 ~/1 | C4>C6*0.7/0.25". Durations in beats; an omitted one repeats the last.
std::vector<LineNote> ParseLine(const std::string& text, int beatsPerBar, double transpose,
                                const std::string& where, double* totalBeats) {
    std::vector<LineNote> notes;
    // The duration lives outside the loop, so it carries over from token to token, through rests
    // and ties too. A line that opens without one starts at 1 beat.
    double beat = 0, barStart = 0, duration = 1;
    int bar = 1;
    bool lastWasNote = false;
    for (const std::string& token : Tokens(text)) {
        if (token == "|") {
            // The bar that ends here must be full. A bar line at the very start closes an empty
            // bar and is refused as well. With beatsPerBar 0 the check is off and bar lines have
            // no effect on the notes.
            if (beatsPerBar > 0 && std::abs(beat - barStart - beatsPerBar) > kEpsilon) {
                std::ostringstream msg;
                msg << where << ": bar " << bar << " lasts " << beat - barStart << " beats, expected "
                    << beatsPerBar;
                throw RecipeError(msg.str());
            }
            barStart = beat;
            ++bar;
            continue;
        }
        std::string head = token;
        if (auto slash = token.find('/'); slash != std::string::npos) {
            head = token.substr(0, slash);
            // A duration in beats: 0.5, or a fraction such as 2:3 (two thirds of a beat, for triplets).
            const std::string text = token.substr(slash + 1);
            const std::string what = "a duration in beats after '/' in \"" + token + "\"";
            if (auto colon = text.find(':'); colon != std::string::npos) {
                const double den = ParseNumber(text.substr(colon + 1), where, what);
                // "2:3" gives 0.667 beats. A zero or negative divisor becomes -1, so there is no
                // division by zero and the range test below refuses it.
                duration = den > 0 ? ParseNumber(text.substr(0, colon), where, what) / den : -1.0;
            } else {
                duration = ParseNumber(text, where, what);
            }
            if (duration <= 0 || duration > 64)
                throw RecipeError(where + ": \"" + token + "\": a duration from 0 to 64 beats");
        }
        if (head == "r") {
            // After a rest a tie has nothing to hold on to. A bar line leaves the flag alone, so a
            // note may be tied across it.
            lastWasNote = false;
        } else if (head == "~") {
            if (!lastWasNote) throw RecipeError(where + ": \"" + token + "\": a tie '~' must follow a note");
            // Lengthens the last note instead of adding one: "C4/2 ~/1" is one note of 3 beats.
            // The beat still moves on by the tie's duration at the end of the loop.
            notes.back().beats += duration;
        } else {
            LineNote n;
            n.beat = beat;
            n.beats = duration;
            // The suffixes come off from the right: the duration is already gone, then '*', then
            // '>', and '+' splits what is left. "C4>C6*0.7/0.25" thus becomes velocity 0.7, target
            // C6 and pitch C4. In the order "C4*0.7>C6" the text after the star is no number and
            // is refused.
            if (auto star = head.find('*'); star != std::string::npos) {
                n.velocity = static_cast<float>(
                    ParseNumber(head.substr(star + 1), where, "a velocity after '*' in \"" + token + "\""));
                if (n.velocity < 0 || n.velocity > 2)
                    throw RecipeError(where + ": \"" + token + "\": a velocity from 0 to 2");
                head = head.substr(0, star);
            }
            std::string target;
            if (auto arrow = head.find('>'); arrow != std::string::npos) {
                target = head.substr(arrow + 1);
                head = head.substr(0, arrow);
            }
            try {
                std::size_t start = 0;
                // The <= lets the loop run once more on an empty rest, so "C5+" yields an empty
                // pitch that MidiNote refuses, rather than passing as a single C5.
                while (start <= head.size()) {
                    auto plus = head.find('+', start);
                    if (plus == std::string::npos) plus = head.size();
                    n.freqs.push_back(Frequency(head.substr(start, plus - start), transpose));
                    start = plus + 1;
                }
                if (!target.empty()) n.freqTo = Frequency(target, transpose);
            } catch (const RecipeError& e) {
                // Frequency knows only the pitch text, so the field and the whole token are added
                // to its message here.
                throw RecipeError(where + ": \"" + token + "\": " + e.what());
            }
            notes.push_back(n);
            lastWasNote = true;
        }
        beat += duration;
    }
    // Checks the last bar, which no bar line closes. A line without any '|' may have any length,
    // and one that ends in '|' has nothing left over to check.
    if (beatsPerBar > 0 && bar > 1 && beat - barStart > kEpsilon &&
        std::abs(beat - barStart - beatsPerBar) > kEpsilon) {
        std::ostringstream msg;
        msg << where << ": bar " << bar << " lasts " << beat - barStart << " beats, expected " << beatsPerBar;
        throw RecipeError(msg.str());
    }
    *totalBeats = beat;
    return notes;
}

// ---------------------------------------------------------------- chords

struct Chord {
    int root = 0;  // pitch class
    // Semitones above the root, starting with 0. Their positions matter: ChordTone takes the
    // third, the fifth and the seventh by index.
    std::vector<int> intervals;
};

// Whatever follows the root names the quality: "Am7" is root 9 with "m7", and "Bb7" is root 10
// with "7". Qualities missing from the table are refused, as is a bad root.
Chord ParseChord(const std::string& symbol, const std::string& where) {
    static const std::map<std::string, std::vector<int>> kQualities = {
        {"", {0, 4, 7}},       {"m", {0, 3, 7}},    {"7", {0, 4, 7, 10}}, {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}}, {"sus2", {0, 2, 7}}, {"sus4", {0, 5, 7}},  {"dim", {0, 3, 6}},
        {"aug", {0, 4, 8}},    {"6", {0, 4, 7, 9}}, {"m6", {0, 3, 7, 9}}, {"add9", {0, 4, 7, 14}},
        {"5", {0, 7}}};
    std::size_t used = 0;
    Chord chord;
    chord.root = PitchClass(symbol, used);
    auto quality = kQualities.find(symbol.substr(used == 0 ? 0 : used));
    if (chord.root < 0 || quality == kQualities.end())
        throw RecipeError(where + ": expected a chord such as C, Am, G7, Fmaj7, Dm7, Csus4, not \"" + symbol +
                          "\"");
    chord.intervals = quality->second;
    return chord;
}

// Chords by bar: "C | G | Am F | G7" (chords sharing a bar share it evenly).
std::vector<std::vector<Chord>> ParseChordBars(const std::string& text, const std::string& where) {
    // Starts with one open bar, and a '|' opens the next. So, unlike in a note line, a closing '|'
    // is an error: "C | G |" has an empty third bar.
    std::vector<std::vector<Chord>> bars(1);
    for (const std::string& token : Tokens(text)) {
        if (token == "|")
            bars.emplace_back();
        else
            bars.back().push_back(ParseChord(token, where));
    }
    for (std::size_t i = 0; i < bars.size(); ++i)
        if (bars[i].empty()) throw RecipeError(where + ": bar " + std::to_string(i + 1) + " has no chord");
    return bars;
}

// Semitones above the chord's root for one tone of a chord pattern: 1 3 5 7 8 9 10 12 15, "_" an octave down.
int ChordTone(const Chord& chord, std::string tone, const std::string& where) {
    int shift = 0;
    // Underscores add up: "__1" is the root two octaves down, -24.
    while (!tone.empty() && tone[0] == '_') {
        shift -= 12;
        tone.erase(0, 1);
    }
    const auto& iv = chord.intervals;
    auto third = iv.size() > 1 ? iv[1] : 4, fifth = iv.size() > 2 ? iv[2] : iv.back();
    // With the intervals 0 and 7, tones 3 and 5 are both 7, and 10 and 12 are both 19.
    if (iv.size() == 2) third = fifth = iv[1];  // power chords
    // Tones 3, 5 and 7 follow the chord's own intervals: 3 is 5 semitones in a sus4 chord, and 7
    // is the fourth entry, which is 9 in C6 and 14 in Cadd9. A chord without a fourth entry gives
    // the octave for 7. Tones 8, 9 and 15 are the same for all chords.
    int st;
    if (tone == "1")
        st = 0;
    else if (tone == "3")
        st = third;
    else if (tone == "5")
        st = fifth;
    else if (tone == "7")
        st = iv.size() > 3 ? iv[3] : 12;
    else if (tone == "8")
        st = 12;
    else if (tone == "9")
        st = 14;
    else if (tone == "10")
        st = third + 12;
    else if (tone == "12")
        st = fifth + 12;
    else if (tone == "15")
        st = 24;
    else
        throw RecipeError(where +
                          ": expected chord tones such as 1, 3, 5, 7, 8, 10, 12, _5, 1+5 or c, not \"" +
                          tone + "\"");
    return st + shift;
}

// ---------------------------------------------------------------- parts

enum class PartKind { Line, Notes, Chords, Drums };

// One part while the recipe is being read: its settings, still in beats and semitones, and the
// SynthPart that collects its notes. The kind decides which of the pattern fields are filled.
struct PartPlan {
    std::string name, line, where;
    PartKind kind = PartKind::Line;
    SynthPart part;
    // The recipe's transpose and the part's own, already added together. Drum lanes don't use it.
    double transpose = 0;
    int octave = 4;
    // legato is the share of a note's duration that its gate stays open, velocity multiplies the
    // velocities in the text, and at is a start in beats for parts played outside the sections.
    double legato = 0.9, velocity = 1, at = 0;
    bool repeat = false;
    // Steps per beat, for chord patterns and drum lanes.
    int steps = 2;
    std::string notes;                                                   // a part's own line
    std::vector<std::string> pattern;                                    // chord pattern tokens
    std::map<std::string, std::map<std::string, std::string>> drumSets;  // set -> lane -> steps
    struct Lane {
        SynthPart part;  // each lane is mixed as a part of its own instrument
        // The same pitch as the "C3" that ReadDrums takes for a kit entry without a note: MIDI 48,
        // or 440 * 2^(-21/12).
        float freq = 130.81f;
    };
    std::map<std::string, Lane> lanes;
};

// A named stretch of the piece. It holds no notes: they are made anew each time the form names the
// section.
struct Section {
    std::string name, where;
    int bars = 4;
    std::vector<std::vector<Chord>> chords;
    // "main" is also the name under which ReadDrums stores an unnamed drum set, so such a part
    // plays without the section mentioning it.
    std::string drums = "main";
    std::set<std::string> mute;
    std::map<std::string, std::string> lines;
};

void AddNote(SynthPart& part, double start, double gate, float freq, float freqTo, float velocity) {
    SynthNote n;
    n.start = start;
    // Keeps the gate above zero, however short the duration and small the legato.
    n.gate = std::max(gate, 0.001);
    n.freq = freq;
    n.freqTo = freqTo;
    n.velocity = velocity;
    part.notes.push_back(n);
}

// Legato shortens the gate but not the spacing: with 0.5 seconds a beat and legato 0.9, a one-beat
// note sounds for 0.45 seconds and the next one starts at 0.5.
void EmitLine(PartPlan& p, const std::vector<LineNote>& notes, double offsetBeats, double beatSeconds) {
    for (const auto& n : notes)
        for (float f : n.freqs)
            AddNote(p.part, (offsetBeats + n.beat) * beatSeconds, n.beats * p.legato * beatSeconds, f,
                    n.freqTo, static_cast<float>(n.velocity * p.velocity));
}

const Chord& ChordAt(const Section& s, double beatInSection, int beatsPerBar) {
    // The tolerance keeps a beat that rounding left just below a bar line from falling into the
    // bar before.
    const int bar = static_cast<int>(std::floor(beatInSection / beatsPerBar + kEpsilon));
    // A chord list shorter than the section starts over: with two bars of chords, the third bar
    // uses the first again. The list must not be empty, which EmitChords checks beforehand.
    const auto& chords = s.chords[bar % s.chords.size()];
    const double inBar = beatInSection - bar * beatsPerBar;
    // Splits the bar evenly: with "Am F" in a bar of 4 beats, beat 1 gives 1 / 4 * 2 = 0.5, so Am,
    // and beat 2 gives 1, so F. The min keeps the index on the last chord at the end of the bar.
    const int index =
        std::min<int>(static_cast<int>(std::floor(inBar / beatsPerBar * chords.size() + kEpsilon)),
                      static_cast<int>(chords.size()) - 1);
    return chords[std::max(index, 0)];
}

void EmitChords(PartPlan& p, const Section& s, double offsetBeats, int beatsPerBar, double beatSeconds) {
    if (s.chords.empty())
        throw RecipeError(s.where + ": part \"" + p.name +
                          "\" plays chords, but this section has no \"chords\"");
    const double step = 1.0 / p.steps;
    // 4 bars of 4 beats at 2 steps a beat make 32 steps. The pattern repeats to fill them, cut off
    // where the section ends, and starts from its beginning in the next section.
    const int count = static_cast<int>(std::lround(s.bars * beatsPerBar * p.steps));
    // Notes sounding, so that a tie '-' can lengthen them.
    std::vector<std::size_t> held;
    for (int k = 0; k < count; ++k) {
        std::string token = p.pattern[k % p.pattern.size()];
        const double beat = k * step;
        if (token == ".") {
            // A rest ends the tie, so a '-' after it lengthens nothing. The same holds for a '-'
            // that opens a section, since the held notes aren't carried over.
            held.clear();
            continue;
        }
        if (token == "-") {
            // Adds the full step, without legato, so the gap at the end stays the same size: at
            // 0.25 seconds a step and legato 0.9, "c -" lasts 0.225 + 0.25 = 0.475 seconds.
            for (std::size_t i : held) p.part.notes[i].gate += step * beatSeconds;
            continue;
        }
        float velocity = static_cast<float>(p.velocity);
        if (auto star = token.find('*'); star != std::string::npos) {
            velocity *=
                static_cast<float>(ParseNumber(token.substr(star + 1), p.where + ".chords", "a velocity"));
            token = token.substr(0, star);
        }
        const Chord& chord = ChordAt(s, beat, beatsPerBar);
        // The MIDI number of C in the part's octave: 60 for octave 4.
        const int base = 12 * (p.octave + 1);
        std::vector<int> midis;
        if (token == "c") {
            // Folds the chord into the octave above the base, so that chords stay close together
            // whatever their root: G7 in octave 4 gives 67, 71, 62 and 65. Intervals of 12 or more
            // keep their extra octave, so the 14 of Cadd9 becomes 74.
            for (int iv : chord.intervals)
                midis.push_back(base + (chord.root + iv) % 12 + (iv >= 12 ? 12 : 0));
        } else {
            std::size_t start = 0;
            while (start <= token.size()) {
                auto plus = token.find('+', start);
                if (plus == std::string::npos) plus = token.size();
                // Single tones aren't folded but stack up from the root: tone 5 of G7 in octave 4
                // is 60 + 7 + 7 = 74.
                midis.push_back(base + chord.root +
                                ChordTone(chord, token.substr(start, plus - start), p.where + ".chords"));
                start = plus + 1;
            }
        }
        held.clear();
        for (int m : midis) {
            // The index of the note about to be added, so it must be taken before AddNote. Indexes
            // stay right when the vector grows, where pointers would not.
            held.push_back(p.part.notes.size());
            AddNote(p.part, (offsetBeats + beat) * beatSeconds, step * p.legato * beatSeconds,
                    MidiFrequency(m + p.transpose), 0, velocity);
        }
    }
}

float DrumVelocity(char c) {
    switch (c) {
        case 'X':
            return 1.0f;
        case 'x':
            return 0.8f;
        case 'o':
            return 0.45f;
        // '.' and '-' both end up here: they take up a step but add no note.
        default:
            return 0.0f;
    }
}

// Plays a drum set from offsetBeats for `beats` (the pattern repeats), or once through when beats is 0.
void EmitDrums(PartPlan& p, const std::string& set, double offsetBeats, double beats, double beatSeconds,
               const std::string& where) {
    if (set == "none") return;
    auto it = p.drumSets.find(set);
    if (it == p.drumSets.end())
        throw RecipeError(where + ": part \"" + p.name + "\" has no drum pattern \"" + set + "\"");
    const double step = 1.0 / p.steps;
    for (const auto& [lane, steps] : it->second) {
        // Spaces and bar lines only help the eye and take no time, so they are dropped before the
        // steps are counted.
        std::string hits;
        for (char c : steps)
            if (c != ' ' && c != '|') hits += c;
        // Also keeps the modulo below from dividing by zero.
        if (hits.empty()) continue;
        // at() finds the lane because ReadDrums made one for the lanes of all the sets.
        auto& l = p.lanes.at(lane);
        // 16 beats at 4 steps a beat make 64 steps. Lanes repeat by their own lengths, so one of
        // 12 steps shifts against one of 16.
        const int count =
            beats > 0 ? static_cast<int>(std::lround(beats * p.steps)) : static_cast<int>(hits.size());
        for (int k = 0; k < count; ++k) {
            const float v = DrumVelocity(hits[k % hits.size()]);
            // The gate is half a step whatever the legato: 0.0625 seconds at 4 steps a beat and
            // 0.5 seconds a beat.
            if (v > 0)
                AddNote(l.part, (offsetBeats + k * step) * beatSeconds, step * 0.5 * beatSeconds, l.freq, 0,
                        static_cast<float>(v * p.velocity));
        }
    }
}

void ReadDrums(PartPlan& p, const RecipeReader& r, const InstrumentTable& instruments) {
    // The caller must have checked that "drums" is there, since the result of Find is used without
    // a test.
    const json& drums = *r.Find("drums");
    if (!drums.is_object() || drums.empty())
        r.Fail("drums", "lanes of steps such as {\"kick\": \"x...x...\"}");
    // The first value decides which of the two forms this is, lanes directly or named sets of
    // lanes; the loop below refuses a mix of both.
    const bool named = drums.begin()->is_object();
    auto readSet = [&](const json& set, const std::string& setWhere) {
        std::map<std::string, std::string> lanes;
        for (const auto& [lane, steps] : set.items()) {
            if (!steps.is_string() ||
                steps.get<std::string>().find_first_not_of("Xxo.- |") != std::string::npos)
                throw RecipeError(JoinField(setWhere, lane) +
                                  ": expected steps made of X (accent), x (hit), o (soft) and . (none)");
            lanes[lane] = steps.get<std::string>();
        }
        return lanes;
    };
    for (const auto& [key, value] : drums.items()) {
        const std::string where = r.Where("drums." + key);
        if (named != value.is_object())
            throw RecipeError(where +
                              ": either every value is a lane of steps or every value a named set of lanes");
        if (named) p.drumSets[key] = readSet(value, where);
    }
    // Stored under the name that sections use by default and that recipes without a form play.
    if (!named) p.drumSets["main"] = readSet(drums, r.Where("drums"));
    // Lane instruments: the kit maps a lane to an instrument (and a note); by default the lane's own name.
    const json* kit = r.Find("kit");
    if (kit && !kit->is_object()) r.Fail("kit", "an object from lane to instrument");
    for (const auto& [set, lanes] : p.drumSets) {
        for (const auto& [lane, _] : lanes) {
            // Sets that share a lane name share the lane, so its notes from all sets gather in one
            // part with one instrument.
            if (p.lanes.count(lane)) continue;
            PartPlan::Lane l;
            const std::string where = r.Where("kit." + lane);
            json desc = lane;
            if (kit && kit->contains(lane)) desc = (*kit)[lane];
            // An object with an "instrument" field wraps the instrument to add a note. Any other
            // value, a name or an object, goes to the instrument table as it is.
            if (desc.is_object() && desc.contains("instrument")) {
                RecipeReader k(desc, where, {"instrument", "note"});
                l.part.instrument = instruments.Get(desc["instrument"], k.Where("instrument"));
                try {
                    // The transpose is 0 on purpose of the call: a lane's pitch follows only its
                    // own note, not the transposes of the recipe or the part.
                    l.freq = Frequency(k.String("note", "C3"), 0);
                } catch (const RecipeError& e) {
                    throw RecipeError(k.Where("note") + ": " + e.what());
                }
            } else {
                l.part.instrument = instruments.Get(desc, where);
            }
            l.part.name = p.name + "." + lane;
            p.lanes[lane] = l;
        }
    }
}

}  // namespace

// The bare pitch, without a recipe's transpose: "A4" gives 440. Text that is no pitch throws
// RecipeError.
float NoteFrequency(std::string_view pitch) {
    return Frequency(pitch, 0);
}

SoundRecipe ParseSoundRecipe(const std::string& path, const json& recipe,
                             const InstrumentTable& instruments) {
    RecipeReader r(recipe, "",
                   {"about", "tempo", "beatsPerBar", "loop", "length", "sections", "form", "parts", "effects",
                    "volume", "loudness", "transpose"});
    SoundRecipe out;
    out.path = path;
    out.loop = r.Bool("loop", false);
    const double tempo = r.Number("tempo", 60.0f, 20.0f, 400.0f);
    // Turns beats into seconds: tempo 120 gives 0.5. At the default tempo of 60 a beat is one
    // second, so a recipe without a tempo can be read in seconds.
    const double beatSeconds = 60.0 / tempo;
    const int beatsPerBar = r.Integer("beatsPerBar", 4, 1, 16);
    const double transpose = r.Number("transpose", 0.0f, -48.0f, 48.0f);
    out.peak = r.Number("volume", 0.8f, 0.01f, 0.99f);
    out.loudness = r.Number("loudness", 0.0f, -60.0f, 0.0f);

    // Parts.
    const json* partsJson = r.Find("parts");
    if (!partsJson || !partsJson->is_array() || partsJson->empty()) r.Fail("parts", "a list of parts");
    std::vector<PartPlan> parts;
    // Collected from the line parts, then accepted as extra field names in the sections.
    std::set<std::string> lineNames;
    for (std::size_t i = 0; i < partsJson->size(); ++i) {
        const std::string where = "parts[" + std::to_string(i) + "]";
        RecipeReader pr((*partsJson)[i], where,
                        {"name", "instrument", "volume", "pan", "transpose", "octave", "line", "notes", "at",
                         "repeat", "chords", "steps", "drums", "kit", "legato", "velocity"});
        PartPlan p;
        p.where = where;
        // Default names count from 1 while paths count from 0: parts[0] is "part1".
        p.name = pr.String("name", "part" + std::to_string(i + 1));
        p.part.name = p.name;
        p.part.volume = pr.Number("volume", 1.0f, 0.0f, 4.0f);
        p.part.pan = pr.Number("pan", 0.0f, -1.0f, 1.0f);
        p.transpose = transpose + pr.Number("transpose", 0.0f, -48.0f, 48.0f);
        p.octave = pr.Integer("octave", 4, 0, 8);
        p.legato = pr.Number("legato", 0.9f, 0.05f, 1.0f);
        p.velocity = pr.Number("velocity", 1.0f, 0.0f, 2.0f);
        p.at = pr.Number("at", 0.0f, 0.0f, 4096.0f);
        p.repeat = pr.Bool("repeat", false);
        // Adds up the flags, so a sum above 1 means two sources of notes. None at all is allowed
        // and makes a line part that goes by its own name.
        const int kinds = pr.Has("notes") + pr.Has("chords") + pr.Has("drums") + pr.Has("line");
        if (kinds > 1) pr.Fail("notes", "one of \"notes\", \"line\", \"chords\" or \"drums\" per part");
        if (pr.Has("drums")) {
            p.kind = PartKind::Drums;
            p.steps = pr.Integer("steps", 4, 1, 16);
            ReadDrums(p, pr, instruments);
        } else {
            // Drum parts skip this, as their instruments come from the kit, lane by lane.
            if (!pr.Has("instrument")) pr.Fail("instrument", "an instrument name or object");
            p.part.instrument = instruments.Get(*pr.Find("instrument"), pr.Where("instrument"));
            if (pr.Has("chords")) {
                p.kind = PartKind::Chords;
                p.steps = pr.Integer("steps", 2, 1, 16);
                p.pattern = Tokens(pr.String("chords", ""));
                // Bar lines in a chord pattern are dropped unchecked, so that they don't count as
                // steps.
                p.pattern.erase(std::remove(p.pattern.begin(), p.pattern.end(), "|"), p.pattern.end());
                if (p.pattern.empty()) pr.Fail("chords", "a pattern of chord tones such as \"c - . c\"");
            } else if (pr.Has("notes")) {
                p.kind = PartKind::Notes;
                p.notes = pr.String("notes", "");
            } else {
                p.kind = PartKind::Line;
                // Several parts may name the same line and then play the same notes, each with its
                // own instrument and transpose.
                p.line = pr.String("line", p.name);
                lineNames.insert(p.line);
            }
        }
        parts.push_back(std::move(p));
    }
    {
        // Names must be unique because a section mutes parts by name. Default names count too: a
        // part called "part2" clashes with an unnamed second part.
        std::set<std::string> names;
        for (const auto& p : parts)
            if (!names.insert(p.name).second)
                throw RecipeError(p.where + ".name: another part is already called \"" + p.name + "\"");
    }

    // Sections and form.
    const json* sectionsJson = r.Find("sections");
    const json* formJson = r.Find("form");
    std::map<std::string, Section> sections;
    std::vector<std::string> form;
    if (sectionsJson) {
        if (!sectionsJson->is_object() || sectionsJson->empty())
            r.Fail("sections", "an object of named sections");
        for (const auto& [name, desc] : sectionsJson->items()) {
            Section s;
            s.name = name;
            s.where = "sections." + name;
            if (!desc.is_object()) throw RecipeError(s.where + ": expected a section object");
            // Checked by hand rather than with a RecipeReader, because the allowed fields depend
            // on the line names of this recipe.
            for (const auto& [key, value] : desc.items()) {
                const std::string where = JoinField(s.where, key);
                if (key == "bars") {
                    if (!value.is_number_integer() || value.get<int>() < 1 || value.get<int>() > 64)
                        throw RecipeError(where + ": expected a whole number of bars from 1 to 64");
                    s.bars = value.get<int>();
                } else if (key == "chords") {
                    if (!value.is_string())
                        throw RecipeError(where + ": expected chords such as \"C | G | Am | F\"");
                    s.chords = ParseChordBars(value.get<std::string>(), where);
                } else if (key == "drums") {
                    if (!value.is_string())
                        throw RecipeError(where + ": expected the name of a drum pattern or \"none\"");
                    s.drums = value.get<std::string>();
                } else if (key == "mute") {
                    if (!value.is_array()) throw RecipeError(where + ": expected a list of part names");
                    for (const auto& m : value) {
                        bool found = false;
                        for (const auto& p : parts)
                            found = found || (m.is_string() && p.name == m.get<std::string>());
                        // An entry that isn't a text never counts as found, so the conversion
                        // below only meets texts.
                        if (!found) throw RecipeError(where + ": no part called " + Shown(m));
                        s.mute.insert(m.get<std::string>());
                    }
                } else if (lineNames.count(key)) {
                    if (!value.is_string()) throw RecipeError(where + ": expected a line of notes");
                    s.lines[key] = value.get<std::string>();
                } else {
                    std::string known;
                    for (const auto& l : lineNames) known += ", " + l;
                    throw RecipeError(where + ": unknown field (expected bars, chords, drums, mute" + known +
                                      ")");
                }
            }
            sections[name] = std::move(s);
        }
        if (!formJson || !formJson->is_array() || formJson->empty())
            r.Fail("form", "the list of sections in playing order, such as [\"A\", \"A\", \"B\", \"A\"]");
        for (const auto& name : *formJson) {
            // A section may come up more than once in the form, and one that the form leaves out
            // is no error.
            if (!name.is_string() || !sections.count(name.get<std::string>()))
                r.Fail("form", "names of sections (" + Shown(name) + " is not one)");
            form.push_back(name.get<std::string>());
        }
    } else if (formJson) {
        r.Fail("form", "no form without \"sections\"");
    }

    // Notes of every section of the form, in order.
    double beat = 0;
    for (const std::string& name : form) {
        const Section& s = sections.at(name);
        const double sectionBeats = s.bars * beatsPerBar;
        for (PartPlan& p : parts) {
            // A muted part gets no notes here, but the beat still moves on below, so it comes back
            // in time.
            if (s.mute.count(p.name)) continue;
            if (p.kind == PartKind::Line) {
                auto line = s.lines.find(p.line);
                if (line == s.lines.end()) continue;
                double lineBeats = 0;
                const std::string where = JoinField(s.where, p.line);
                auto notes = ParseLine(line->second, beatsPerBar, p.transpose, where, &lineBeats);
                // A line shorter than its section is fine and leaves silence; it isn't repeated to
                // fill the bars.
                if (lineBeats > sectionBeats + kEpsilon)
                    throw RecipeError(where + ": the line lasts " + std::to_string(lineBeats) +
                                      " beats, longer than the section's " + std::to_string(s.bars) +
                                      " bars");
                EmitLine(p, notes, beat, beatSeconds);
            } else if (p.kind == PartKind::Chords) {
                EmitChords(p, s, beat, beatsPerBar, beatSeconds);
            } else if (p.kind == PartKind::Drums) {
                EmitDrums(p, s.drums, beat, sectionBeats, beatSeconds, s.where + ".drums");
            }
        }
        // Moves on by the section's full length, not by what the parts played, which keeps all
        // parts aligned.
        beat += sectionBeats;
    }
    const double formBeats = beat;

    double lengthBeats = r.Number("length", 0.0f, 0.0f, 4096.0f);
    // Without a length of its own the recipe takes that of the form, which is 0 when there are no
    // sections.
    if (lengthBeats <= 0) lengthBeats = formBeats;
    if (out.loop && lengthBeats <= 0)
        r.Fail("length", "the loop's length in beats (a loop without sections)");

    // Parts that are not tied to sections: their own notes, chords need sections, drums play through.
    for (PartPlan& p : parts) {
        if (p.kind == PartKind::Notes) {
            double lineBeats = 0;
            // Passing 0 turns off ParseLine's bar check, so a recipe without sections isn't held
            // to beatsPerBar.
            auto notes = ParseLine(p.notes, sectionsJson ? beatsPerBar : 0, p.transpose, p.where + ".notes",
                                   &lineBeats);
            // The repeat below steps by this length, so with 0 it would never end.
            if (lineBeats <= 0) throw RecipeError(p.where + ".notes: expected at least one note");
            if (p.repeat) {
                if (lengthBeats <= 0)
                    throw RecipeError(p.where + ".repeat: needs the recipe's length or sections");
                // A pass needs only to start before the end and may run past it: with length 8 and
                // a line of 3 beats, passes start at 0, 3 and 6, and the last ends at 9. The
                // tolerance prevents one more pass when rounding leaves the start just short of
                // the end.
                for (double at = p.at; at < lengthBeats - kEpsilon; at += lineBeats)
                    EmitLine(p, notes, at, beatSeconds);
            } else {
                EmitLine(p, notes, p.at, beatSeconds);
            }
        } else if (p.kind == PartKind::Chords && form.empty()) {
            throw RecipeError(p.where + ".chords: chord parts need sections with chords");
        } else if (p.kind == PartKind::Drums && form.empty()) {
            EmitDrums(p, "main", p.at, p.repeat ? lengthBeats - p.at : 0, beatSeconds, p.where + ".drums");
        }
    }

    // Drum lanes become parts of their own (one instrument each), mixed with the drum part's settings.
    for (PartPlan& p : parts) {
        if (p.kind != PartKind::Drums) {
            out.parts.push_back(std::move(p.part));
            continue;
        }
        // The drum part itself is not passed on; its lanes take its place, under names such as
        // "drums.kick".
        for (auto& [lane, l] : p.lanes) {
            l.part.volume = p.part.volume;
            l.part.pan = p.part.pan;
            out.parts.push_back(std::move(l.part));
        }
    }
    // A sound that doesn't loop gets 0 even if the recipe gives a length, which then serves only
    // to bound repeated parts.
    out.length = out.loop ? lengthBeats * beatSeconds : 0.0;

    // Effects.
    if (const json* effects = r.Find("effects")) {
        if (!effects->is_array()) r.Fail("effects", "a list of effects");
        for (std::size_t i = 0; i < effects->size(); ++i) {
            const std::string where = "effects[" + std::to_string(i) + "]";
            // The list covers both types, so a field of the other type, such as "room" on an echo,
            // is accepted and ignored.
            RecipeReader er((*effects)[i], where,
                            {"type", "time", "beats", "feedback", "mix", "room", "damping"});
            SynthEffect e;
            const std::string type = er.String("type", "");
            if (type == "echo") {
                e.kind = SynthEffect::Kind::Echo;
                e.time = er.Number("time", 0.25f, 0.01f, 2.0f);
                // "beats" wins over "time" and ties the echo to the tempo: 0.5 beats at tempo 120
                // are 0.25 seconds.
                if (er.Has("beats"))
                    e.time = static_cast<float>(er.Number("beats", 0.5f, 0.0625f, 4.0f) * beatSeconds);
                e.feedback = er.Number("feedback", 0.3f, 0.0f, 0.9f);
                e.mix = er.Number("mix", 0.25f, 0.0f, 1.0f);
            } else if (type == "reverb") {
                e.kind = SynthEffect::Kind::Reverb;
                e.room = er.Number("room", 0.5f, 0.0f, 1.0f);
                e.damping = er.Number("damping", 0.5f, 0.0f, 1.0f);
                e.mix = er.Number("mix", 0.2f, 0.0f, 1.0f);
            } else {
                // Fail doesn't return, so an effect reaches the list only with its kind set.
                er.Fail("type", "\"echo\" or \"reverb\"");
            }
            out.effects.push_back(e);
        }
    }
    return out;
}

}  // namespace engine
