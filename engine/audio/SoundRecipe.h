#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class InstrumentTable;

// What a sound recipe (content/audio/*.json) turns into once read: instruments and timed notes, ready for
// the synthesizer. The recipe format itself is documented in content/audio/README.md.

enum class SynthWave { Sine, Triangle, Square, Saw, Noise };
enum class SynthFilterType { None, LowPass, HighPass, BandPass };

struct SynthPartial {
    SynthWave wave = SynthWave::Sine;
    float ratio = 1.0f;   // of the note's frequency
    float detune = 0.0f;  // cents
    float gain = 1.0f;
    float decay = 0.0f;  // s, exponential fade of this partial alone; 0: none
    float duty = 0.5f;   // square waves
};

struct SynthEnvelope {
    float attack = 0.005f;  // s, linear
    float decay = 0.3f;     // s, time constant towards the sustain level
    float sustain = 0.7f;   // level while the note is held
    float release = 0.15f;  // s, time constant after the note ends
};

struct SynthFilter {
    SynthFilterType type = SynthFilterType::None;
    float cutoff = 20000.0f;   // Hz
    float resonance = 0.707f;  // Q
    float keytrack = 0.0f;     // cutoff += keytrack x note frequency
    float envelope = 0.0f;     // Hz added at the note's start, fading with envelopeDecay
    float envelopeDecay = 0.1f;
};

struct SynthInstrument {
    std::string name;
    std::vector<SynthPartial> partials;
    SynthEnvelope envelope;
    SynthFilter filter;
    float vibratoRate = 0.0f, vibratoDepth = 0.0f, vibratoDelay = 0.0f;  // Hz, cents, s
    float tremoloRate = 0.0f, tremoloDepth = 0.0f;                       // Hz, 0..1
    float pitchFrom = 1.0f,
          pitchTime = 0.0f;  // a drum's pitch drop: starts at pitchFrom x, settles in pitchTime
    float gain = 1.0f;
};

struct SynthNote {
    double start = 0.0;  // s
    double gate = 0.0;   // s held before the release
    float freq = 440.0f;
    float freqTo = 0.0f;  // slides to this frequency over the gate; 0: no slide
    float velocity = 1.0f;
};

struct SynthPart {
    std::string name;
    std::shared_ptr<const SynthInstrument> instrument;
    float volume = 1.0f;
    float pan = 0.0f;  // -1 left .. 1 right
    std::vector<SynthNote> notes;
};

struct SynthEffect {
    enum class Kind { Echo, Reverb } kind = Kind::Echo;
    float time = 0.25f;  // s (echo)
    float feedback = 0.3f;
    float mix = 0.2f;
    float room = 0.5f;     // reverb
    float damping = 0.5f;  // reverb
};

struct SoundRecipe {
    std::string path;
    bool loop = false;
    double length = 0.0;  // s; loops are exactly this long, other sounds end with their last tail
    std::vector<SynthPart> parts;
    std::vector<SynthEffect> effects;
    float peak = 0.8f;      // the loudest sample after normalising (0..1)
    float loudness = 0.0f;  // dBFS RMS to aim for (music), within the peak; 0: normalise to the peak only
};

// A recipe that breaks the format: the message names the field and what was expected.
class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one clip's recipe. Throws RecipeError.
SoundRecipe ParseSoundRecipe(const std::string& path, const nlohmann::json& recipe,
                             const InstrumentTable& instruments);

// "A4" is 440 Hz, "C#5", "Eb3", or a plain frequency "300hz". Throws RecipeError.
float NoteFrequency(std::string_view pitch);

}  // namespace engine
