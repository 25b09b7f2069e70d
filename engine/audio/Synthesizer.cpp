#include "engine/audio/Synthesizer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <thread>
#include <tuple>

namespace engine {
namespace {

constexpr double kRate = Synthesizer::kFrequency;
constexpr int kBlock = 32;        // samples between updates of pitch, filter and tremolo
constexpr double kFadeOut = 6.9;  // time constants to fall to -60 dB
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kBatchSeconds = 16.0;  // mono samples of the note runs rendered side by side, at most

// ---------------------------------------------------------------- oscillators

// Softens the jump of a saw or square wave within one sample step (band-limits it enough for melodies).
inline float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

struct Noise {
    std::uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967296.0f) - 1.0f;
    }
};

// A state-variable filter (trapezoidal form: stable while the cutoff moves).
struct Filter {
    float a1 = 0, a2 = 0, a3 = 0, k = 1, ic1 = 0, ic2 = 0;
    void Set(float cutoff, float q) {
        cutoff = std::clamp(cutoff, 20.0f, static_cast<float>(kRate * 0.45));
        const float g = std::tan(static_cast<float>(std::numbers::pi) * cutoff / static_cast<float>(kRate));
        k = 1.0f / q;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    float Run(float x, SynthFilterType type) {
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        switch (type) {
            case SynthFilterType::LowPass:
                return v2;
            case SynthFilterType::BandPass:
                return v1;
            case SynthFilterType::HighPass:
                return x - k * v1 - v2;
            case SynthFilterType::None:
                break;
        }
        return x;
    }
};

// ---------------------------------------------------------------- voices

double VoiceSeconds(const SynthInstrument& in, double gate) {
    const auto& e = in.envelope;
    double natural = HUGE_VAL;
    if (e.sustain <= 0.0f) natural = e.attack + e.decay * kFadeOut;
    double partialsEnd = 0.0;
    bool allFade = true;
    for (const auto& p : in.partials) {
        if (p.decay > 0.0f)
            partialsEnd = std::max(partialsEnd, e.attack + p.decay * kFadeOut);
        else
            allFade = false;
    }
    if (allFade) natural = std::min(natural, partialsEnd);
    return std::min(natural, gate + e.release * kFadeOut);
}

// sin(2 pi p) for p in [0, 1), within 2e-4: folded onto a quarter turn, then an odd polynomial. No
// branches, so that the loops below vectorise.
inline float Sin01(float p) {
    const float x = p - static_cast<float>(static_cast<int>(p + 0.5f));  // [-0.5, 0.5)
    const float a = 0.25f - std::abs(std::abs(x) - 0.25f);               // sin(pi - y) = sin(y)
    const float y = std::copysign(a, x) * static_cast<float>(kTwoPi), y2 = y * y;
    return y * (1.0f + y2 * (-1.0f / 6.0f + y2 * (1.0f / 120.0f + y2 * (-1.0f / 5040.0f))));
}

// One block of one partial added into `out`. Blocks are always kBlock long (the voice buffer has room).
template <SynthWave kWave>
void AddPartial(const SynthPartial& p, float& phase, float& amp, const float* __restrict decay,
                float decayBlock, float inc, Noise& noise, float* __restrict out) {
    float ph[kBlock];
    for (int i = 0; i < kBlock; ++i) {
        const float x = phase + inc * static_cast<float>(i);
        ph[i] = x - static_cast<float>(static_cast<int>(x));
    }
    float v[kBlock];
    if constexpr (kWave == SynthWave::Sine) {
        for (int i = 0; i < kBlock; ++i) v[i] = Sin01(ph[i]);
    } else if constexpr (kWave == SynthWave::Triangle) {
        for (int i = 0; i < kBlock; ++i) v[i] = 1.0f - 4.0f * std::abs(ph[i] - 0.5f);
    } else if constexpr (kWave == SynthWave::Saw) {
        for (int i = 0; i < kBlock; ++i) v[i] = 2.0f * ph[i] - 1.0f - PolyBlep(ph[i], inc);
    } else if constexpr (kWave == SynthWave::Square) {
        for (int i = 0; i < kBlock; ++i) {
            float shifted = ph[i] + 1.0f - p.duty;
            if (shifted >= 1.0f) shifted -= 1.0f;
            v[i] = (ph[i] < p.duty ? 1.0f : -1.0f) + PolyBlep(ph[i], inc) - PolyBlep(shifted, inc);
        }
    } else {
        for (int i = 0; i < kBlock; ++i) v[i] = noise.Next();
    }
    for (int i = 0; i < kBlock; ++i) out[i] += amp * decay[i] * v[i];
    const float next = phase + inc * static_cast<float>(kBlock);
    phase = next - static_cast<float>(static_cast<int>(next));
    amp *= decayBlock;
}

std::vector<float> RenderVoice(const SynthInstrument& in, const SynthNote& note, std::uint32_t seed) {
    const int n = std::max(1, static_cast<int>(std::ceil(VoiceSeconds(in, note.gate) * kRate)));
    std::vector<float> out(static_cast<std::size_t>((n + kBlock - 1) / kBlock * kBlock), 0.0f);
    const auto& e = in.envelope;
    const int gateN = static_cast<int>(note.gate * kRate);
    const int attackN = static_cast<int>(e.attack * kRate);
    const float decayMul = static_cast<float>(std::exp(-1.0 / (e.decay * kRate)));
    const float releaseMul = static_cast<float>(std::exp(-1.0 / (e.release * kRate)));
    const float sustain = e.sustain;
    float level = attackN > 0 ? 0.0f : 1.0f, decayPart = 1.0f;

    struct PartialState {
        float phase, amp, detune, decayBlock;
        float decay[kBlock];  // the partial's own fade across one block
    };
    Noise noise{seed | 1u};
    std::vector<PartialState> ps(in.partials.size());
    for (std::size_t k = 0; k < in.partials.size(); ++k) {
        const SynthPartial& p = in.partials[k];
        PartialState& s = ps[k];
        s.phase = p.wave == SynthWave::Sine ? 0.0f : (noise.Next() + 1.0f) * 0.5f * 0.999f;
        s.amp = p.gain;
        s.detune = static_cast<float>(std::pow(2.0, p.detune / 1200.0));
        const double mul = p.decay > 0.0f ? std::exp(-1.0 / (p.decay * kRate)) : 1.0;
        for (int i = 0; i < kBlock; ++i) s.decay[i] = static_cast<float>(std::pow(mul, i));
        s.decayBlock = static_cast<float>(std::pow(mul, kBlock));
    }
    Filter filter;
    const bool filtered = in.filter.type != SynthFilterType::None;
    const double slide = note.freqTo > 0.0f ? std::log(note.freqTo / note.freq) : 0.0;

    float block[kBlock];
    for (int b = 0; b < n; b += kBlock) {
        const double t = b / kRate;
        double f = note.freq;
        if (slide != 0.0) f *= std::exp(slide * std::min(t / note.gate, 1.0));
        if (in.pitchTime > 0.0f) f *= 1.0 + (in.pitchFrom - 1.0) * std::exp(-t / in.pitchTime);
        if (in.vibratoDepth > 0.0f) {
            const double ramp = in.vibratoDelay > 0.0f ? std::min(1.0, t / in.vibratoDelay) : 1.0;
            f *= std::pow(2.0, in.vibratoDepth / 1200.0 * ramp * std::sin(kTwoPi * in.vibratoRate * t));
        }
        std::fill(block, block + kBlock, 0.0f);
        for (std::size_t k = 0; k < ps.size(); ++k) {
            const SynthPartial& p = in.partials[k];
            auto& st = ps[k];
            if (st.amp < 1e-5f) continue;  // faded out
            const float inc = static_cast<float>(f * p.ratio * st.detune / kRate);
            if (p.wave != SynthWave::Noise && inc >= 0.48f) continue;  // above Nyquist: silent
            switch (p.wave) {
                case SynthWave::Sine:
                    AddPartial<SynthWave::Sine>(p, st.phase, st.amp, st.decay, st.decayBlock, inc, noise,
                                                block);
                    break;
                case SynthWave::Triangle:
                    AddPartial<SynthWave::Triangle>(p, st.phase, st.amp, st.decay, st.decayBlock, inc, noise,
                                                    block);
                    break;
                case SynthWave::Saw:
                    AddPartial<SynthWave::Saw>(p, st.phase, st.amp, st.decay, st.decayBlock, inc, noise,
                                               block);
                    break;
                case SynthWave::Square:
                    AddPartial<SynthWave::Square>(p, st.phase, st.amp, st.decay, st.decayBlock, inc, noise,
                                                  block);
                    break;
                case SynthWave::Noise:
                    AddPartial<SynthWave::Noise>(p, st.phase, st.amp, st.decay, st.decayBlock, inc, noise,
                                                 block);
                    break;
            }
        }
        if (filtered) {
            const double cutoff = in.filter.cutoff + in.filter.keytrack * f +
                                  in.filter.envelope * std::exp(-t / in.filter.envelopeDecay);
            filter.Set(static_cast<float>(cutoff), in.filter.resonance);
            for (int i = 0; i < kBlock; ++i) block[i] = filter.Run(block[i], in.filter.type);
        }
        const float trem = in.tremoloDepth > 0.0f
                               ? static_cast<float>(1.0 - in.tremoloDepth * 0.5 *
                                                              (1.0 - std::cos(kTwoPi * in.tremoloRate * t)))
                               : 1.0f;
        const float gain = trem * in.gain;
        float* dst = out.data() + b;
        for (int i = 0; i < kBlock; ++i) {
            const int at = b + i;
            if (at < gateN) {
                if (at < attackN) {
                    level = static_cast<float>(at + 1) / static_cast<float>(attackN);
                } else {
                    decayPart *= decayMul;
                    level = sustain + (1.0f - sustain) * decayPart;
                }
            } else {
                level *= releaseMul;
            }
            dst[i] = block[i] * level * gain;
        }
    }
    out.resize(static_cast<std::size_t>(n));
    for (int i = std::max(0, n - 64); i < n; ++i)
        out[i] *= static_cast<float>(n - i) / 64.0f;  // no click at the cut
    return out;
}

std::atomic<bool> abandoned{false};

// Runs f(0) .. f(count - 1) on a few threads. Each call writes only its own output, so the result does not
// depend on the order.
std::size_t Workers(std::size_t count) {
    return std::min<std::size_t>({count, std::max(1u, std::thread::hardware_concurrency()), 8});
}

template <class F>
void ParallelFor(std::size_t count, F&& f) {
    const std::size_t workers = Workers(count);
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i; (i = next++) < count && !abandoned;) f(i);
    };
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(run);
    run();
    for (auto& t : threads) t.join();
}

// A run of one part's notes, rendered into a mono buffer that starts at `offset`.
struct NoteRun {
    std::size_t part = 0, first = 0, last = 0;
    std::size_t offset = 0;
    std::vector<float> mono;
};

// The samples a run covers, [begin, end); empty when it has nothing to play.
std::pair<std::size_t, std::size_t> RunSpan(const SoundRecipe& recipe, const NoteRun& run) {
    const SynthPart& part = recipe.parts[run.part];
    if (!part.instrument || run.first >= run.last) return {0, 0};
    std::size_t begin = SIZE_MAX, end = 0;
    for (std::size_t k = run.first; k < run.last; ++k) {
        const SynthNote& note = part.notes[k];
        const std::size_t start = static_cast<std::size_t>(std::llround(note.start * kRate));
        begin = std::min(begin, start);
        end = std::max(
            end, start +
                     static_cast<std::size_t>(std::ceil(VoiceSeconds(*part.instrument, note.gate) * kRate)) +
                     1);
    }
    return {begin, end};
}

void RenderRun(const SoundRecipe& recipe, NoteRun& run) {
    const SynthPart& part = recipe.parts[run.part];
    if (!part.instrument || run.first >= run.last) return;
    const auto [begin, end] = RunSpan(recipe, run);
    run.offset = begin;
    run.mono.assign(end - begin, 0.0f);
    // Notes that repeat (same pitch and length) are rendered once.
    std::map<std::tuple<float, float, int>, std::vector<float>> cache;
    for (std::size_t k = run.first; k < run.last; ++k) {
        const SynthNote& note = part.notes[k];
        const auto key = std::make_tuple(note.freq, note.freqTo, static_cast<int>(note.gate * kRate));
        auto it = cache.find(key);
        if (it == cache.end()) {
            std::uint32_t seed = static_cast<std::uint32_t>(run.part + 1) * 2654435761u;
            seed ^= static_cast<std::uint32_t>(note.freq * 1000.0f) * 40503u + static_cast<std::uint32_t>(k);
            it = cache.emplace(key, RenderVoice(*part.instrument, note, seed)).first;
        }
        const auto& voice = it->second;
        const std::size_t start = static_cast<std::size_t>(std::llround(note.start * kRate)) - begin;
        const std::size_t count = std::min(voice.size(), run.mono.size() - start);
        float* dst = run.mono.data() + start;
        const float velocity = note.velocity;
        for (std::size_t i = 0; i < count; ++i) dst[i] += voice[i] * velocity;
    }
}

// ---------------------------------------------------------------- effects

struct Stereo {
    std::vector<float> l, r;
    std::size_t size() const { return l.size(); }
    void resize(std::size_t n) {
        l.resize(n, 0.0f);
        r.resize(n, 0.0f);
    }
};

class Echo {
public:
    explicit Echo(const SynthEffect& e)
        : size_(std::max<std::size_t>(1, static_cast<std::size_t>(e.time * kRate))),
          l_(size_),
          r_(size_),
          feedback_(e.feedback),
          mix_(e.mix) {}
    void Run(float& l, float& r) {
        const float dl = l_[at_], dr = r_[at_];
        l_[at_] = (l + r) * 0.5f + feedback_ * dr;  // ping-pong: each repeat crosses to the other side
        r_[at_] = feedback_ * dl;
        l += mix_ * dl;
        r += mix_ * dr;
        if (++at_ == size_) at_ = 0;
    }
    static double Tail(const SynthEffect& e) {
        if (e.feedback <= 0.01f) return e.time * 2.0;
        return std::min(4.0, e.time * (2.0 + std::log(0.001) / std::log(e.feedback)));
    }

private:
    std::size_t size_, at_ = 0;
    std::vector<float> l_, r_;
    float feedback_, mix_;
};

class Reverb {
public:
    explicit Reverb(const SynthEffect& e) : mix_(e.mix) {
        const float feedback = 0.7f + e.room * 0.28f, damp = e.damping * 0.4f;
        static const int kCombs[] = {1116, 1188, 1277, 1356};
        static const int kAllpasses[] = {556, 441};
        for (int side = 0; side < 2; ++side) {
            for (int c : kCombs)
                combs_[side].push_back(Comb{std::vector<float>(c + side * 23), 0, 0, feedback, damp});
            for (int a : kAllpasses)
                allpasses_[side].push_back(Allpass{std::vector<float>(a + side * 23), 0});
        }
    }
    // Adds the reverb of l + r to both, in place. `keep` false: only listen (to fill the delay lines; l and r
    // are left as they are).
    void Run(float* l, float* r, std::size_t n, bool keep) {
        // The input a section at a time: a long piece does not hold a third copy of itself. Each sample still
        // goes through the delay lines in order, so the sections' length does not change a sample.
        constexpr std::size_t kChunk = 2048;  // the delay lines and the chunk stay in cache together
        constexpr std::size_t kSection = 32 * kChunk;
        std::vector<float> in(std::min(n, kSection));
        for (std::size_t from = 0; from < n && !abandoned; from += kSection) {
            const std::size_t length = std::min(kSection, n - from);
            for (std::size_t i = 0; i < length; ++i) in[i] = (l[from + i] + r[from + i]) * 0.1f;
            // The two sides are independent: one thread each for long sounds.
            auto side = [&](std::size_t s) {
                float wet[kChunk];
                float* out = (s == 0 ? l : r) + from;
                for (std::size_t at = 0; at < length && !abandoned; at += kChunk) {
                    const std::size_t count = std::min(kChunk, length - at);
                    std::fill(wet, wet + count, 0.0f);
                    for (auto& c : combs_[s]) c.Run(in.data() + at, wet, count);
                    for (auto& a : allpasses_[s]) a.Run(wet, count);
                    if (keep)
                        for (std::size_t i = 0; i < count; ++i) out[at + i] += mix_ * wet[i];
                }
            };
            if (n > kSection)
                ParallelFor(2, side);
            else
                side(0), side(1);
        }
    }
    static double Tail(const SynthEffect& e) {
        const double feedback = 0.7 + e.room * 0.28;
        return std::min(3.0, 1356.0 / kRate * std::log(0.001) / std::log(feedback));
    }

private:
    struct Comb {
        std::vector<float> buf;
        std::size_t at;
        float store, feedback, damp;
        void Run(const float* in, float* out, std::size_t n) {
            float* b = buf.data();
            const std::size_t size = buf.size();
            for (std::size_t i = 0; i < n; ++i) {
                const float o = b[at];
                store = o * (1.0f - damp) + store * damp;
                b[at] = in[i] + store * feedback;
                if (++at == size) at = 0;
                out[i] += o;
            }
        }
    };
    struct Allpass {
        std::vector<float> buf;
        std::size_t at;
        void Run(float* io, std::size_t n) {
            float* b = buf.data();
            const std::size_t size = buf.size();
            for (std::size_t i = 0; i < n; ++i) {
                const float delayed = b[at];
                b[at] = io[i] + delayed * 0.5f;
                if (++at == size) at = 0;
                io[i] = delayed - io[i];
            }
        }
    };
    std::vector<Comb> combs_[2];
    std::vector<Allpass> allpasses_[2];
    float mix_;
};

void ApplyEffects(const SoundRecipe& recipe, Stereo& mix) {
    for (const SynthEffect& e : recipe.effects) {
        const bool echo = e.kind == SynthEffect::Kind::Echo;
        const double tail = echo ? Echo::Tail(e) : Reverb::Tail(e);
        if (!recipe.loop) mix.resize(mix.size() + static_cast<std::size_t>(tail * kRate));
        const std::size_t n = mix.size();
        // A loop's effect first hears the loop's end (as long as its tail), so that the echo of the end is
        // heard over the start when the loop comes round.
        const std::size_t warm = recipe.loop ? std::min(n, static_cast<std::size_t>(tail * kRate)) : 0;
        if (echo) {
            Echo effect(e);
            for (std::size_t i = n - warm; i < n; ++i) {
                float l = mix.l[i], r = mix.r[i];
                effect.Run(l, r);
            }
            for (std::size_t i = 0; i < n; ++i) effect.Run(mix.l[i], mix.r[i]);
        } else {
            Reverb effect(e);
            if (warm) effect.Run(mix.l.data() + (n - warm), mix.r.data() + (n - warm), warm, false);
            effect.Run(mix.l.data(), mix.r.data(), n, true);
        }
    }
}

}  // namespace

std::size_t Synthesizer::Frames(const SoundRecipe& recipe) {
    if (recipe.loop)
        return std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(recipe.length * kRate)));
    std::size_t frames = 0;
    for (const auto& part : recipe.parts) {
        if (!part.instrument) continue;
        for (const auto& note : part.notes)
            frames = std::max(frames, static_cast<std::size_t>(std::llround(note.start * kRate)) +
                                          static_cast<std::size_t>(
                                              std::ceil(VoiceSeconds(*part.instrument, note.gate) * kRate)) +
                                          1);
    }
    for (const auto& e : recipe.effects)
        frames += static_cast<std::size_t>(
            (e.kind == SynthEffect::Kind::Echo ? Echo::Tail(e) : Reverb::Tail(e)) * kRate);
    return frames;
}

void Synthesizer::Abandon() { abandoned = true; }

std::vector<std::int16_t> Synthesizer::Render(const SoundRecipe& recipe) {
    // Parts are cut into runs of notes, rendered side by side, then panned into the mix in a fixed order.
    constexpr std::size_t kNotesPerRun = 24;
    std::vector<NoteRun> runs;
    for (std::size_t p = 0; p < recipe.parts.size(); ++p)
        for (std::size_t first = 0; first < recipe.parts[p].notes.size(); first += kNotesPerRun) {
            NoteRun run;
            run.part = p;
            run.first = first;
            run.last = std::min(first + kNotesPerRun, recipe.parts[p].notes.size());
            runs.push_back(std::move(run));
        }
    std::size_t length = recipe.loop ? static_cast<std::size_t>(std::llround(recipe.length * kRate)) : 0;
    for (const NoteRun& run : runs) {
        const auto [begin, end] = RunSpan(recipe, run);
        if (end > begin) length = std::max(length, end);
    }
    Stereo mix;
    mix.resize(length);
    // A few runs at a time, each panned into the mix and let go as soon as its batch is done: a long piece
    // holds the mix and a batch of runs, not every run at once. A batch holds at most kBatchSeconds of
    // samples (but always one run), since one run of long notes can span most of a piece. Runs go into the
    // mix in order, so the sums are the same whatever the batch.
    const std::size_t batch = Workers(runs.size());
    const std::size_t budget = static_cast<std::size_t>(kBatchSeconds * kRate);
    for (std::size_t from = 0, count = 0; from < runs.size(); from += count) {
        std::size_t samples = 0;
        for (count = 0; count < batch && from + count < runs.size(); ++count) {
            const auto [begin, end] = RunSpan(recipe, runs[from + count]);
            if (count > 0 && samples + (end - begin) > budget) break;
            samples += end - begin;
        }
        ParallelFor(count, [&](std::size_t i) { RenderRun(recipe, runs[from + i]); });
        if (abandoned) return {};
        for (std::size_t i = from; i < from + count; ++i) {
            NoteRun& run = runs[i];
            const auto& part = recipe.parts[run.part];
            const double angle = (part.pan + 1.0) * std::numbers::pi / 4.0;
            const float gl = static_cast<float>(std::cos(angle) * std::numbers::sqrt2 * part.volume);
            const float gr = static_cast<float>(std::sin(angle) * std::numbers::sqrt2 * part.volume);
            float* l = mix.l.data() + run.offset;
            float* r = mix.r.data() + run.offset;
            for (std::size_t k = 0; k < run.mono.size(); ++k) {
                l[k] += run.mono[k] * gl;
                r[k] += run.mono[k] * gr;
            }
            std::vector<float>().swap(run.mono);  // = {} would keep the capacity
        }
    }

    if (recipe.loop) {
        // Fold what rings past the end onto the start, so the loop joins without a seam.
        const std::size_t length =
            std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(recipe.length * kRate)));
        if (mix.size() < length) mix.resize(length);
        for (std::size_t i = length; i < mix.size(); ++i) {
            mix.l[i % length] += mix.l[i];
            mix.r[i % length] += mix.r[i];
        }
        mix.l.resize(length);
        mix.r.resize(length);
    }
    ApplyEffects(recipe, mix);

    float peak = 0.0f;
    double energy = 0.0;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        peak = std::max({peak, std::abs(mix.l[i]), std::abs(mix.r[i])});
        energy += double(mix.l[i]) * mix.l[i] + double(mix.r[i]) * mix.r[i];
    }
    if (!recipe.loop && peak > 0.0f) {
        // End where the last tail has died away (-66 dB under the peak), with a short fade.
        const float floor = peak * 0.0005f;
        std::size_t end = mix.size();
        while (end > 0 && std::abs(mix.l[end - 1]) < floor && std::abs(mix.r[end - 1]) < floor) --end;
        end = std::min(mix.size(), end + 441);
        mix.l.resize(end);
        mix.r.resize(end);
        for (std::size_t i = 0; i < 441 && i < end; ++i) {
            const float g = static_cast<float>(i) / 441.0f;
            mix.l[end - 1 - i] *= g;
            mix.r[end - 1 - i] *= g;
        }
    }

    float gain = peak > 0.0f ? recipe.peak / peak : 0.0f;
    if (recipe.loudness < 0.0f && energy > 0.0) {
        const double rms = std::sqrt(energy / (2.0 * static_cast<double>(mix.size())));
        gain = std::min(gain, static_cast<float>(std::pow(10.0, recipe.loudness / 20.0) / rms));
    }
    static_assert(sizeof(float) == 2 * sizeof(std::int16_t));
    // Each frame's two samples go over its left float (the same four bytes, already read), so the clip is made
    // while holding the mix and not the mix and the clip.
    const std::size_t frames = mix.size();
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int16_t frame[2] = {
            static_cast<std::int16_t>(std::lround(std::clamp(mix.l[i] * gain, -1.0f, 1.0f) * 32767.0f)),
            static_cast<std::int16_t>(std::lround(std::clamp(mix.r[i] * gain, -1.0f, 1.0f) * 32767.0f))};
        std::memcpy(&mix.l[i], frame, sizeof frame);
    }
    std::vector<float>().swap(mix.r);
    std::vector<std::int16_t> pcm(frames * 2);
    if (frames) std::memcpy(pcm.data(), mix.l.data(), frames * sizeof(float));
    return pcm;
}

}  // namespace engine
