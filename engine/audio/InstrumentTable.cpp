/*
 * Builds synth instruments from JSON. Parse stores the raw descriptions and then builds them by
 * name, while Get returns a built one for a name or builds a new one for an object. Both routes
 * pass through Resolve, which merges the chain of bases, before ParseInstrument reads the fields,
 * so defaults and ranges apply to the merged result. Errors carry a path such as
 * "instruments.bass.filter" that grows with the nesting.
 */
#include "engine/audio/InstrumentTable.h"

#include "engine/audio/RecipeReader.h"

namespace engine {
namespace {

SynthWave ParseWave(const RecipeReader& r, const char* key) {
    const std::string wave = r.String(key, "sine");
    if (wave == "sine") return SynthWave::Sine;
    if (wave == "triangle") return SynthWave::Triangle;
    if (wave == "square") return SynthWave::Square;
    if (wave == "saw") return SynthWave::Saw;
    if (wave == "noise") return SynthWave::Noise;
    // Fail has to throw: no value is returned after it.
    r.Fail(key, "one of sine, triangle, square, saw, noise");
}

SynthPartial ParsePartial(const nlohmann::json& desc, const std::string& where) {
    RecipeReader r(desc, where, {"wave", "ratio", "detune", "gain", "decay", "duty"});
    SynthPartial p;
    p.wave = ParseWave(r, "wave");
    p.ratio = r.Number("ratio", 1.0f, 0.01f, 64.0f);
    p.detune = r.Number("detune", 0.0f, -1200.0f, 1200.0f);
    p.gain = r.Number("gain", 1.0f, 0.0f, 4.0f);
    p.decay = r.Number("decay", 0.0f, 0.0f, 30.0f);
    p.duty = r.Number("duty", 0.5f, 0.05f, 0.95f);
    return p;
}

}  // namespace

SynthInstrument ParseInstrument(const std::string& name, const nlohmann::json& desc,
                                const std::string& where) {
    RecipeReader r(desc, where,
                   {"partials", "wave", "duty", "envelope", "filter", "vibrato", "tremolo", "pitch", "gain"});
    SynthInstrument in;
    in.name = name;
    if (const auto* partials = r.Find("partials")) {
        // The short form and the list exclude one another. An instrument whose base has partials
        // must set "partials" to null before it can use "wave".
        if (r.Has("wave")) r.Fail("wave", "either \"wave\" or \"partials\", not both");
        if (!partials->is_array() || partials->empty()) r.Fail("partials", "a list of partials");
        for (std::size_t i = 0; i < partials->size(); ++i)
            in.partials.push_back(
                ParsePartial((*partials)[i], r.Where("partials[" + std::to_string(i) + "]")));
    } else {
        // Short form: one partial that takes wave and duty from the instrument itself; its ratio,
        // detune, gain and decay stay at SynthPartial's own defaults.
        SynthPartial p;
        p.wave = ParseWave(r, "wave");
        p.duty = r.Number("duty", 0.5f, 0.05f, 0.95f);
        in.partials.push_back(p);
    }
    if (const auto* env = r.Find("envelope")) {
        RecipeReader e(*env, r.Where("envelope"), {"attack", "decay", "sustain", "release"});
        // A field left out keeps the value SynthInstrument starts with, so the envelope may be
        // given in part.
        in.envelope.attack = e.Number("attack", in.envelope.attack, 0.0f, 10.0f);
        in.envelope.decay = e.Number("decay", in.envelope.decay, 0.001f, 30.0f);
        in.envelope.sustain = e.Number("sustain", in.envelope.sustain, 0.0f, 1.0f);
        in.envelope.release = e.Number("release", in.envelope.release, 0.001f, 10.0f);
    }
    if (const auto* filter = r.Find("filter")) {
        RecipeReader f(*filter, r.Where("filter"),
                       {"type", "cutoff", "resonance", "keytrack", "envelope", "envelopeDecay"});
        const std::string type = f.String("type", "lowpass");
        if (type == "lowpass")
            in.filter.type = SynthFilterType::LowPass;
        else if (type == "highpass")
            in.filter.type = SynthFilterType::HighPass;
        else if (type == "bandpass")
            in.filter.type = SynthFilterType::BandPass;
        else
            f.Fail("type", "one of lowpass, highpass, bandpass");
        in.filter.cutoff = f.Number("cutoff", 1000.0f, 0.0f, 20000.0f);
        in.filter.resonance = f.Number("resonance", 0.707f, 0.3f, 20.0f);
        in.filter.keytrack = f.Number("keytrack", 0.0f, 0.0f, 32.0f);
        in.filter.envelope = f.Number("envelope", 0.0f, -20000.0f, 20000.0f);
        in.filter.envelopeDecay = f.Number("envelopeDecay", 0.1f, 0.001f, 10.0f);
    }
    // Here an empty object already has an effect: "vibrato": {} gives rate 5 and depth 10, while
    // leaving the key out keeps the struct's values. Tremolo and pitch below work the same way.
    if (const auto* vib = r.Find("vibrato")) {
        RecipeReader v(*vib, r.Where("vibrato"), {"rate", "depth", "delay"});
        in.vibratoRate = v.Number("rate", 5.0f, 0.0f, 40.0f);
        in.vibratoDepth = v.Number("depth", 10.0f, 0.0f, 1200.0f);
        in.vibratoDelay = v.Number("delay", 0.0f, 0.0f, 5.0f);
    }
    if (const auto* trem = r.Find("tremolo")) {
        RecipeReader t(*trem, r.Where("tremolo"), {"rate", "depth"});
        in.tremoloRate = t.Number("rate", 5.0f, 0.0f, 100.0f);
        in.tremoloDepth = t.Number("depth", 0.3f, 0.0f, 1.0f);
    }
    if (const auto* pitch = r.Find("pitch")) {
        RecipeReader p(*pitch, r.Where("pitch"), {"from", "time"});
        in.pitchFrom = p.Number("from", 1.0f, 0.05f, 32.0f);
        in.pitchTime = p.Number("time", 0.05f, 0.0001f, 5.0f);
    }
    in.gain = r.Number("gain", 1.0f, 0.0f, 8.0f);
    return in;
}

void InstrumentTable::Parse(const nlohmann::json& table) {
    // The old table goes first, so after a throw the former instruments are gone, and built_ holds
    // at most those finished before the failing one.
    raw_.clear();
    built_.clear();
    if (!table.is_object() || !table.contains("instruments") || !table["instruments"].is_object())
        throw RecipeError("expected an object with \"instruments\": { name: instrument, ... }");
    // The raw map must be complete before the first build, because an instrument may be based on
    // one that comes later.
    for (const auto& [name, desc] : table["instruments"].items()) raw_[name] = desc;
    // Build every named one now, so a broken instrument is reported even if no clip uses it yet.
    for (const auto& [name, desc] : raw_) {
        const std::string where = "instruments." + name;
        built_[name] =
            std::make_shared<SynthInstrument>(ParseInstrument(name, Resolve(desc, where, 0), where));
    }
}

nlohmann::json InstrumentTable::Resolve(const nlohmann::json& desc, const std::string& where,
                                        int depth) const {
    // Depth starts at 0 and grows by one per base, so eight bases in a row resolve and a ninth
    // throws. A straight chain that long gets the same error as a circle.
    if (depth > 8) throw RecipeError(where + ".base: instruments based on one another in a circle");
    if (!desc.is_object()) throw RecipeError(where + ": expected an instrument object");
    if (!desc.contains("base")) return desc;
    const auto& base = desc["base"];
    // The string test comes first because get<std::string>() throws its own error on another type.
    if (!base.is_string() || !raw_.count(base.get<std::string>()))
        throw RecipeError(where + ".base: expected the name of an instrument, not " + Shown(base));
    // The base is resolved fully before this level's changes go on top, so the description nearest
    // the user wins.
    nlohmann::json merged = Resolve(raw_.at(base.get<std::string>()), where + ".base", depth + 1);
    nlohmann::json changes = desc;
    // ParseInstrument does not list "base" among its keys, so it must not reach the merged result.
    changes.erase("base");
    // A merge patch joins objects field by field: a base filter of cutoff 800 and resonance 2,
    // changed by cutoff 400, keeps resonance 2. Arrays are replaced whole, so a new "partials"
    // list drops the base's, and a null removes the field.
    merged.merge_patch(changes);
    return merged;
}

std::shared_ptr<const SynthInstrument> InstrumentTable::Get(const nlohmann::json& desc,
                                                            const std::string& where) const {
    if (desc.is_string()) {
        auto it = built_.find(desc.get<std::string>());
        // Users of a name share one instrument, and their pointer keeps it alive even if Parse
        // later replaces the table.
        if (it != built_.end()) return it->second;
        std::string list;
        for (const auto& [name, _] : built_) list += (list.empty() ? "" : ", ") + name;
        throw RecipeError(where + ": unknown instrument " + Shown(desc) + " (known: " + list + ")");
    }
    // The name is just a label here: an object based on "bass" is called "bass*", one without a
    // base "inline".
    std::string name = "inline";
    if (desc.is_object() && desc.contains("base") && desc["base"].is_string())
        name = desc["base"].get<std::string>() + "*";
    // Built afresh on each call and not kept in the table.
    return std::make_shared<SynthInstrument>(ParseInstrument(name, Resolve(desc, where, 0), where));
}

std::vector<std::string> InstrumentTable::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, _] : raw_) names.push_back(name);
    return names;
}

}  // namespace engine
