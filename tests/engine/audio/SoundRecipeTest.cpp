/*
 * Checks how JSON recipes become timed notes, without making any sound. A table of instruments is
 * parsed first and passed to ParseSoundRecipe, which looks up each part's instrument there and
 * returns parts whose notes carry a start and a gate in seconds and a frequency. Bad input must
 * throw RecipeError, and for recipes the message must name the path of the field, so that an
 * author can find it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/InstrumentTable.h"
#include "engine/audio/SoundRecipe.h"

namespace {

// Kept small on purpose of the tests below: "soft" exercises a base, and "kick" gives the drum row
// of that name its sound. "clap" is absent, so a row with that name is refused.
engine::InstrumentTable Instruments() {
    engine::InstrumentTable table;
    table.Parse(nlohmann::json::parse(R"({"instruments": {
        "sine": {"wave": "sine"},
        "soft": {"base": "sine", "envelope": {"attack": 0.2}},
        "kick": {"wave": "sine", "pitch": {"from": 3, "time": 0.03}}}})"));
    return table;
}

TEST(SoundRecipeTest, NotesNameTheirFrequencies) {
    struct Case {
        const char* pitch;
        float hz;
    };
    // The octave number belongs to the letter before the accidental is applied: Cb4 is the B below
    // C4 (246.942 Hz), and B#3 equals C4. A-1 lies five octaves below A4, 440 / 32 = 13.75.
    for (const Case& c :
         {Case{"A4", 440.0f}, Case{"C4", 261.626f}, Case{"C#5", 554.365f}, Case{"Bb3", 233.082f},
          Case{"Cb4", 246.942f}, Case{"B#3", 261.626f}, Case{"A-1", 13.75f}, Case{"300hz", 300.0f}})
        EXPECT_NEAR(engine::NoteFrequency(c.pitch), c.hz, 0.01f) << c.pitch;
    // A letter outside A to G, a missing octave or letter, trailing text, a zero frequency and
    // empty text must all throw.
    for (const char* bad : {"H4", "A", "4", "C#", "A44x", "0hz", ""})
        EXPECT_THROW(engine::NoteFrequency(bad), engine::RecipeError) << bad;
}

TEST(SoundRecipeTest, SectionsFollowTheFormWithChordsAndDrums) {
    // A beat lasts 0.5 s at this tempo and a bar 2 s, so the form A, B, A starts its sections at
    // 0, 2 and 4 s. In the tune, "/2:3" means 2/3 of a beat: 2 + 2/3 + 4/3 fills the four beats
    // exactly.
    const auto recipe = engine::ParseSoundRecipe("Test/song", nlohmann::json::parse(R"({
        "tempo": 120, "loop": true,
        "sections": {
            "A": { "bars": 1, "chords": "C", "tune": "E5/2 G5/2:3 A5/4:3" },
            "B": { "bars": 1, "chords": "Am G", "drums": "none", "mute": ["tune"] }
        },
        "form": ["A", "B", "A"],
        "parts": [
            { "name": "tune", "instrument": "sine", "legato": 0.5 },
            { "name": "pads", "instrument": "soft", "chords": "c - . 1+5", "steps": 1, "octave": 3 },
            { "name": "beat", "drums": { "kick": "x..." }, "steps": 1 }
        ]})"),
                                                 Instruments());
    EXPECT_TRUE(recipe.loop);
    EXPECT_DOUBLE_EQ(recipe.length, 6.0);  // 3 bars of 4 beats at 120 bpm
    ASSERT_EQ(recipe.parts.size(), 3u);

    const auto& tune = recipe.parts[0].notes;  // A twice (three notes), muted in B
    ASSERT_EQ(tune.size(), 6u);
    EXPECT_DOUBLE_EQ(tune[1].start, 1.0);
    EXPECT_NEAR(tune[1].gate, 0.5 * (2.0 / 3.0) * 0.5, 1e-6) << "two thirds of a beat, half of it held";
    // G5 starts after two beats, at 1.0 s, and lasts a third of a second, so A5 starts at about
    // 1.333 s. Legato shortens only the gate and does not move the next start.
    EXPECT_NEAR(tune[2].start, 1.0 + 0.5 * (2.0 / 3.0), 1e-9);
    EXPECT_DOUBLE_EQ(tune[3].start, 4.0);
    EXPECT_NEAR(tune[1].freq, engine::NoteFrequency("G5"), 0.01f);

    // Bar 1 (C): C E G held for two beats, then C+G; bar 2: Am then G, half a bar each.
    const auto& pads = recipe.parts[1].notes;
    ASSERT_GE(pads.size(), 5u);
    EXPECT_NEAR(pads[0].freq, engine::NoteFrequency("C3"), 0.01f);
    EXPECT_NEAR(pads[1].freq, engine::NoteFrequency("E3"), 0.01f);
    EXPECT_NEAR(pads[2].freq, engine::NoteFrequency("G3"), 0.01f);
    // With no legato given, 0.9 of a 0.5 s step is held; the tied step adds its full 0.5 s, making
    // 0.95 s.
    EXPECT_NEAR(pads[0].gate, 0.9 * 0.5 + 0.5, 1e-6) << "a tie lengthens the chord by a step";
    EXPECT_NEAR(pads[3].freq, engine::NoteFrequency("C3"), 0.01f);
    EXPECT_NEAR(pads[4].freq, engine::NoteFrequency("G3"), 0.01f);
    // Bar 1 yields five notes, three for the chord and two for "1+5", so index 5 is the first note
    // of bar 2, the root of Am.
    EXPECT_DOUBLE_EQ(pads[5].start, 2.0);
    EXPECT_NEAR(pads[5].freq, engine::NoteFrequency("A3"), 0.01f);
    bool gRoot = false;
    for (const auto& n : pads)
        gRoot = gRoot || (n.start == 3.5 && std::abs(n.freq - engine::NoteFrequency("G3")) < 0.01f);
    EXPECT_TRUE(gRoot) << "the last beat of bar 2 falls in its second chord, G";

    // Each drum row becomes a part of its own, named after the part and the drum.
    ASSERT_EQ(recipe.parts[2].name, "beat.kick");
    const auto& kicks = recipe.parts[2].notes;  // one per bar, none in B
    ASSERT_EQ(kicks.size(), 2u);
    EXPECT_DOUBLE_EQ(kicks[0].start, 0.0);
    EXPECT_DOUBLE_EQ(kicks[1].start, 4.0);
}

TEST(SoundRecipeTest, BrokenRecipesNameTheFieldAndWhatWasExpected) {
    struct Case {
        const char* recipe;
        const char* message;
    };
    // Each message is only a piece of the full text, mostly the field's path and the start of the
    // explanation. In the bar-length case, A4/1 and B4/2.5 add up to 3.5 beats before the bar
    // line, so bar 1 is reported.
    const Case cases[] = {
        {R"({"parts": [{"instrument": "sine", "notes": "A4/1", "volum": 1}]})",
         "parts[0].volum: unknown field"},
        {R"({"parts": [{"instrument": "sine", "notes": "A4/1", "volume": "loud"}]})",
         "parts[0].volume: expected a number from 0 to 4, not \"loud\""},
        {R"({"parts": [{"instrument": "flut", "notes": "A4/1"}]})",
         "parts[0].instrument: unknown instrument \"flut\""},
        {R"({"parts": [{"instrument": "sine", "notes": "A4/1 H4/1"}]})",
         "parts[0].notes: \"H4/1\": expected a note"},
        {R"({"parts": [{"instrument": "sine", "notes": "~/1"}]})", "a tie '~' must follow a note"},
        {R"({"parts": [{"instrument": {"base": "sine", "envelope": {"atack": 1}}, "notes": "A4/1"}]})",
         "parts[0].instrument.envelope.atack: unknown field"},
        {R"({"loop": true, "parts": [{"instrument": "sine", "notes": "A4/1"}]})",
         "length: expected the loop's length"},
        {R"({"sections": {"A": {"bars": 1, "tune": "A4/1 B4/2.5 | C5/4"}}, "form": ["A"],
             "parts": [{"name": "tune", "instrument": "sine"}]})",
         "sections.A.tune: bar 1 lasts 3.5 beats, expected 4"},
        {R"({"sections": {"A": {"bars": 1, "chords": "Cmaj9"}}, "form": ["A"],
             "parts": [{"instrument": "sine", "chords": "c"}]})",
         "sections.A.chords: expected a chord such as"},
        {R"({"sections": {"A": {"bars": 1, "leed": "A4/4"}}, "form": ["A"],
             "parts": [{"name": "lead", "instrument": "sine"}]})",
         "sections.A.leed: unknown field (expected bars, chords, drums, mute, lead)"},
        {R"({"sections": {"A": {"bars": 1}}, "form": ["A", "C"], "parts": [{"name": "x", "instrument": "sine"}]})",
         "form: expected names of sections (\"C\" is not one)"},
        {R"({"parts": [{"drums": {"kick": "x..y"}}]})", "parts[0].drums.kick: expected steps made of X"},
        {R"({"parts": [{"drums": {"clap": "x..."}}]})", "parts[0].kit.clap: unknown instrument \"clap\""},
        {R"({"parts": [{"instrument": "sine", "notes": "A4/1"}], "effects": [{"type": "flanger"}]})",
         "effects[0].type: expected \"echo\" or \"reverb\""},
        {R"({"parts": []})", "parts: expected a list of parts"},
    };
    const auto instruments = Instruments();
    for (const Case& c : cases) {
        try {
            engine::ParseSoundRecipe("Test/broken", nlohmann::json::parse(c.recipe), instruments);
            // Reached only when nothing was thrown. ADD_FAILURE records the failure without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.recipe;
        } catch (const engine::RecipeError& e) {
            // Only RecipeError is caught. A case whose text is not valid JSON throws the JSON
            // library's own exception and fails the test instead of passing as a refused recipe.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << "message: " << e.what() << "\nexpected to contain: " << c.message;
        }
    }
}

TEST(SoundRecipeTest, InstrumentsBasedOnUnknownOrCircularOnesAreRefused) {
    engine::InstrumentTable table;
    EXPECT_THROW(table.Parse(nlohmann::json::parse(R"({"instruments": {"a": {"base": "b"}}})")),
                 engine::RecipeError);
    // Here both bases exist but each rests on the other, so following them from "a" leads to "b"
    // and back to "a" without end unless the circle is noticed.
    EXPECT_THROW(
        table.Parse(nlohmann::json::parse(R"({"instruments": {"a": {"base": "b"}, "b": {"base": "a"}}})")),
        engine::RecipeError);
    EXPECT_THROW(
        table.Parse(nlohmann::json::parse(R"({"instruments": {"a": {"wave": "sine", "partials": [{}]}}})")),
        engine::RecipeError);
}

}  // namespace
