// The synthesiser behind the sound recipes: band-limited oscillators, coloured noise,
// additive partials, envelopes, swept biquad filters, formant banks and a small
// Schroeder reverb, with a periodic rendering mode for loops.
#include "tools/assetc/Synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace assetkit {

namespace {

constexpr double PI = 3.14159265358979323846;

// Deterministic random numbers, the same on every machine.
class Random {
public:
    // The seed is scrambled before use, so seed 0 still gives a non-zero state; a zero state would
    // stay zero under the shifts. The first output is discarded.
    explicit Random(uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) { next(); }
    uint64_t next() {
        _state ^= _state >> 12;
        _state ^= _state << 25;
        _state ^= _state >> 27;
        return _state * 0x2545F4914F6CDD1Dull;
    }
    // The top 53 bits divided by 2^53 give a double in [0, 1).
    double uniform() { return double(next() >> 11) / double(1ull << 53); }
    double between(double a, double b) { return a + (b - a) * uniform(); }

private:
    uint64_t _state;
};

struct ParamError {
    std::string text;
};

// Typed reads of an event's key=value map. It holds references, so the map and the Random must
// outlive it.
class Params {
public:
    Params(const std::map<std::string, std::string>& values, Random& random) : _values(values), _random(random) {}

    bool has(const std::string& key) const { return _values.count(key) > 0; }
    std::string text(const std::string& key, const std::string& fallback) const {
        auto it = _values.find(key);
        return it == _values.end() ? fallback : it->second;
    }
    double number(const std::string& key, double fallback) const {
        auto it = _values.find(key);
        if (it == _values.end()) return fallback;
        return parse(key, it->second);
    }
    std::vector<double> list(const std::string& key) const {
        std::vector<double> values;
        auto it = _values.find(key);
        if (it == _values.end()) return values;
        std::stringstream in(it->second);
        std::string part;
        while (std::getline(in, part, ',')) values.push_back(parse(key, part));
        return values;
    }

private:
    // "LO~HI" is drawn uniformly between LO and HI at every read, advancing the shared Random, so
    // reading one key twice can give two values. Parse failures become ParamError naming the key.
    double parse(const std::string& key, const std::string& value) const {
        try {
            size_t tilde = value.find('~');
            if (tilde != std::string::npos)
                return _random.between(toDouble(value.substr(0, tilde)), toDouble(value.substr(tilde + 1)));
            return toDouble(value);
        } catch (const std::invalid_argument& e) {
            throw ParamError{key + ": " + e.what()};
        }
    }
    const std::map<std::string, std::string>& _values;
    Random& _random;
};

// RBJ biquad, recomputed as its cutoff moves.
class Biquad {
public:
    enum class Kind { LOW, HIGH, BAND };
    // The cutoff is clamped to between 10 Hz and 0.45 of the rate, which keeps w between 0 and π.
    // All coefficients are then divided by a0.
    void set(Kind kind, double freq, double q, double rate) {
        freq = std::clamp(freq, 10.0, rate * 0.45);
        double w = 2 * PI * freq / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
        double b0, b1, b2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
        if (kind == Kind::LOW) {
            b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2;
        } else if (kind == Kind::HIGH) {
            b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2;
        } else {
            b0 = alpha; b1 = 0; b2 = -alpha;
        }
        _b0 = b0 / a0; _b1 = b1 / a0; _b2 = b2 / a0; _a1 = a1 / a0; _a2 = a2 / a0;
    }
    double run(double x) {
        // The filter history survives set(), so moving the cutoff does not restart the filter.
        double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
        _x2 = _x1; _x1 = x; _y2 = _y1; _y1 = y;
        return y;
    }

private:
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

// The correction is non-zero only within dt (one sample, in cycles) of the phase wrap at 0 and 1.
// Subtracting it from a saw, or adding it at a square's two edges, rounds off the jumps.
double polyBlep(double t, double dt) {
    if (t < dt) { t /= dt; return t + t - t * t - 1; }
    if (t > 1 - dt) { t = (t - 1) / dt; return t * t + t + t + 1; }
    return 0;
}

double noteFrequency(const std::string& note) {
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (note.empty() || note[0] < 'a' || note[0] > 'g') throw ParamError{"bad note '" + note + "'"};
    int semitone = semis[note[0] - 'a'];
    size_t i = 1;
    if (i < note.size() && note[i] == '#') { ++semitone; ++i; }
    else if (i < note.size() && note[i] == 'b') { --semitone; ++i; }
    if (i >= note.size()) throw ParamError{"note without octave '" + note + "'"};
    int octave = 0;
    try {
        octave = toInt(note.substr(i));
    } catch (const std::invalid_argument&) {
        throw ParamError{"bad note '" + note + "'"};
    }
    // MIDI numbering with octave 4 holding 440 Hz: "a4" gives (4+1)*12+9 = 69, which is 440 Hz,
    // and "c#4" gives 61, about 277.2 Hz. "cb4" gives 59, the B below.
    int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// One resolved instance of an event.
struct Instance {
    std::string generator;
    std::map<std::string, std::string> params;
    double at = 0;
    std::vector<double> noteFreq;  // set by a sequence
    double volumeScale = 1;
    // A negative value means none; a sequence sets it to the gated note length.
    double durOverride = -1;
};

class Renderer {
public:
    Renderer(const SoundRecipe& recipe) : _recipe(recipe), _rate(recipe.rate) {
        // Sample count of the whole recipe: 1.5 s at 44100 Hz gives 66150.
        _n = size_t(std::llround(recipe.length * _rate));
    }

    // Rounds a rate in Hz so that a loop holds whole cycles of it.
    double periodic(double hz) const {
        if (!_recipe.loop || hz <= 0) return hz;
        // Rounds to the nearest whole number of cycles per loop, at least one. Length 2 s and 3.3
        // Hz give round(6.6) = 7 cycles, so 3.5 Hz.
        double cycles = std::max(1.0, std::round(hz * _recipe.length));
        return cycles / _recipe.length;
    }

    std::vector<double> render(const Instance& inst, Random& random, bool full) {
        Params p(inst.params, random);
        // Without dur, the event lasts from its start time to the recipe's end.
        double dur = inst.durOverride >= 0 ? inst.durOverride : p.number("dur", _recipe.length - inst.at);
        double a = p.number("a", 0.005), d = p.number("d", 0.0), s = p.number("s", 1.0), r = p.number("r", 0.05);
        double expDecay = p.number("exp", 0.0);
        double vol = p.number("vol", 0.5) * inst.volumeScale;
        // A full loop event covers all n samples. Any other event covers sustain plus release, at
        // least one sample: dur 0.5 and r 0.05 at 44100 Hz give 24255.
        size_t span = full ? _n : size_t(std::max(1.0, (dur + r) * _rate));
        std::vector<double> out(span, 0.0);

        // Source signal.
        const std::string& gen = inst.generator;
        double baseFreq = inst.noteFreq.empty() ? p.number("freq", 220) : inst.noteFreq[0];
        if (gen == "tone") {
            std::string wave = p.text("wave", "sine");
            double toFreq = p.number("to", baseFreq);
            std::vector<double> vib = p.list("vib");
            double detune = p.number("detune", 0);
            int voices = std::max(1, int(p.number("voices", detune != 0 ? 2 : 1)));
            double width = p.number("width", 0.5);
            for (int v = 0; v < voices; ++v) {
                // Voices are spread evenly from -detune to +detune cents, so 3 voices with detune
                // 10 give -10, 0 and +10. A detune with no voices count implies 2 voices.
                double cents = voices > 1 ? detune * (2.0 * v / (voices - 1) - 1.0) : 0.0;
                double ratio = std::pow(2.0, cents / 1200.0);
                // Each voice starts at a random phase.
                double phase = random.uniform();
                double vibRate = vib.size() > 0 ? periodic(vib[0]) : 0, vibDepth = vib.size() > 1 ? vib[1] : 0;
                // In a full loop the pitch is rounded to whole cycles and the glide below is
                // skipped, so the loop's end meets its start.
                double f0 = full ? periodic(baseFreq * ratio) : baseFreq * ratio;
                for (size_t i = 0; i < span; ++i) {
                    double t = double(i) / _rate;
                    double f = f0;
                    if (!full && toFreq != baseFreq && dur > 0)
                        f = f0 * std::pow(toFreq / baseFreq, std::min(1.0, t / dur));
                    // vib is "RATE,DEPTH", where depth is a fraction of the frequency: 0.02 swings
                    // the pitch by ±2%.
                    if (vibRate > 0) f *= 1.0 + vibDepth * std::sin(2 * PI * vibRate * t);
                    double dt = f / _rate;
                    double x;
                    if (wave == "sine") x = std::sin(2 * PI * phase);
                    else if (wave == "triangle") x = 1.0 - 4.0 * std::fabs(phase - 0.5);
                    else if (wave == "saw") x = 2.0 * phase - 1.0 - polyBlep(phase, dt);
                    else if (wave == "square" || wave == "pulse") {
                        double w = wave == "square" ? 0.5 : width;
                        x = (phase < w ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(std::fmod(phase + 1 - w, 1.0), dt);
                    } else throw ParamError{"unknown wave '" + wave + "'"};
                    // Dividing by the voice count keeps the stack near the level of one voice.
                    out[i] += x / voices;
                    phase += dt;
                    // Keeps phase in [0, 1) for the wave formulas and polyBlep.
                    phase -= std::floor(phase);
                }
            }
        } else if (gen == "noise") {
            std::string colour = p.text("color", "white");
            double b0 = 0, b1 = 0, b2 = 0, brown = 0;
            for (size_t i = 0; i < span; ++i) {
                double white = random.uniform() * 2 - 1;
                double x = white;
                if (colour == "pink") {
                    // Three leaky filters of white noise plus a share of the white noise are
                    // summed and scaled by 0.25.
                    b0 = 0.99765 * b0 + white * 0.0990460;
                    b1 = 0.96300 * b1 + white * 0.2965164;
                    b2 = 0.57000 * b2 + white * 1.0526913;
                    x = (b0 + b1 + b2 + white * 0.1848) * 0.25;
                } else if (colour == "brown") {
                    // Leaky integration of white noise; the ×3.5 raises its low level.
                    brown = (brown + 0.02 * white) / 1.02;
                    x = brown * 3.5;
                } else if (colour != "white") throw ParamError{"unknown noise colour '" + colour + "'"};
                out[i] = x;
            }
        } else if (gen == "additive") {
            // Partials are "RATIO[:AMP],...", where AMP defaults to 1.
            std::string spec = p.text("partials", "1:1");
            double decay = p.number("decay", 1.0), damp = p.number("damp", 0.5), inharm = p.number("inharm", 0.0);
            std::stringstream in(spec);
            std::string part;
            while (std::getline(in, part, ',')) {
                size_t colon = part.find(':');
                double ratio = toDouble(part.substr(0, colon));
                double amp = colon == std::string::npos ? 1.0 : toDouble(part.substr(colon + 1));
                // inharm stretches upper partials: ratio 2 with inharm 0.01 gives 2·sqrt(1.04) ≈
                // 2.04 times the base.
                double f = baseFreq * ratio * std::sqrt(1.0 + inharm * ratio * ratio);
                if (full) f = periodic(f);
                // Higher partials fade faster: decay 1, damp 0.5 and ratio 3 give tau = 0.5 s.
                double tau = decay / (1.0 + damp * (ratio - 1.0));
                double phase = random.uniform() * 2 * PI;
                for (size_t i = 0; i < span; ++i) {
                    double t = double(i) / _rate;
                    // Partials of a loop event do not decay, so every pass of the loop sounds the
                    // same.
                    double env = full ? 1.0 : std::exp(-t / tau);
                    out[i] += amp * env * std::sin(2 * PI * f * t + phase);
                }
            }
        } else {
            throw ParamError{"unknown generator '" + gen + "'"};
        }

        // Envelope (events that fill a loop hold still).
        if (!full) {
            for (size_t i = 0; i < span; ++i) {
                double t = double(i) / _rate, env;
                // Linear attack to 1, decay to s, s held until dur, then a linear release from s
                // to 0 over r. An a or d of 0 makes its test never true, so there is no division
                // by zero. A positive exp multiplies in a fade with that time constant.
                if (t < a) env = t / a;
                else if (t < a + d) env = 1.0 - (1.0 - s) * (t - a) / d;
                else if (t < dur) env = s;
                else env = r > 0 ? s * std::max(0.0, 1.0 - (t - dur) / r) : 0.0;
                if (expDecay > 0) env *= std::exp(-t / expDecay);
                out[i] *= env;
            }
        }
        std::vector<double> trem = p.list("trem");
        // trem is "RATE,DEPTH": the gain swings between 1 and 1-DEPTH.
        if (trem.size() == 2) {
            double rate = periodic(trem[0]);
            for (size_t i = 0; i < span; ++i) out[i] *= 1.0 - trem[1] * 0.5 * (1 + std::sin(2 * PI * rate * i / _rate));
        }

        // The filter sweep lasts sustain plus release, so a swept filter reaches its target as the
        // sound ends.
        filter(out, p, full, dur + r);
        for (double& x : out) x *= vol;
        return out;
    }

private:
    // Filters; a full-length loop event is filtered over two periods and the second kept.
    void filter(std::vector<double>& signal, const Params& p, bool full, double sweepTime) {
        const size_t span = signal.size();
        // A loop is filtered twice and only the second pass kept. The filter state captured by
        // reference carries over from the end of the first pass, so the loop's seam stays
        // continuous.
        const int passes = full ? 2 : 1;
        auto runStage = [&](auto&& process) {
            // A copy, because signal is overwritten during the last pass.
            std::vector<double> input = signal;
            for (int pass = 0; pass < passes; ++pass)
                for (size_t i = 0; i < span; ++i) {
                    double y = process(input[i], i);
                    if (pass == passes - 1) signal[i] = y;
                }
        };
        // Loop events never sweep.
        double sweep = full ? 0 : sweepTime;
        auto swept = [&](double from, double to, size_t i) {
            if (sweep <= 0 || from == to) return from;
            // Exponential move from 'from' to 'to': lp 2000, lpto 500 and a sweep of 1 s give
            // 2000·0.25^0.5 = 1000 Hz at 0.5 s.
            return from * std::pow(to / from, std::min(1.0, double(i) / _rate / sweep));
        };
        if (p.has("lp")) {
            double from = p.number("lp", 1000), to = p.number("lpto", from), q = p.number("q", 0.707);
            std::vector<double> mod = p.list("lpmod");
            double modRate = mod.size() > 0 ? periodic(mod[0]) : 0, modOct = mod.size() > 1 ? mod[1] : 0;
            Biquad f;
            runStage([&](double x, size_t i) {
                // Coefficients are recomputed every 16 samples.
                if (i % 16 == 0) {
                    double cutoff = swept(from, to, i);
                    // lpmod is "RATE,OCTAVES": the cutoff swings up and down by up to that many
                    // octaves.
                    if (modRate > 0) cutoff *= std::pow(2.0, modOct * std::sin(2 * PI * modRate * i / _rate));
                    f.set(Biquad::Kind::LOW, cutoff, q, _rate);
                }
                return f.run(x);
            });
        }
        if (p.has("hp")) {
            double cutoff = p.number("hp", 100);
            Biquad f;
            // A fixed cutoff with Q 0.707.
            f.set(Biquad::Kind::HIGH, cutoff, 0.707, _rate);
            runStage([&](double x, size_t) { return f.run(x); });
        }
        if (p.has("bp")) {
            double from = p.number("bp", 1000), to = p.number("bpto", from), q = p.number("bq", 2.0);
            Biquad f;
            runStage([&](double x, size_t i) {
                if (i % 16 == 0) f.set(Biquad::Kind::BAND, swept(from, to, i), q, _rate);
                return f.run(x);
            });
        }
        std::vector<double> formants = p.list("formant");
        if (!formants.empty()) {
            std::vector<double> target = p.list("formantto");
            // A formantto list of a different length is ignored, and the bank stays still.
            if (target.size() != formants.size()) target = formants;
            double q = p.number("formantq", 8);
            std::vector<Biquad> bank(formants.size());
            runStage([&](double x, size_t i) {
                double y = 0, gain = 1;
                for (size_t k = 0; k < bank.size(); ++k) {
                    if (i % 16 == 0) bank[k].set(Biquad::Kind::BAND, swept(formants[k], target[k], i), q, _rate);
                    y += gain * bank[k].run(x);
                    // Each further band is 0.6 times as loud as the one before it: 1, 0.6, 0.36
                    // and so on.
                    gain *= 0.6;
                }
                return y * 2.0;
            });
        }
    }

    const SoundRecipe& _recipe;
    double _rate;
    size_t _n;
};

// Schroeder reverb: four combs in parallel, two all-passes in series.
void reverb(std::vector<double>& signal, const SoundRecipe& recipe) {
    if (recipe.reverbMix <= 0) return;
    // Delay lengths are counted at 44100 Hz and scaled to the recipe's rate.
    const double scale = recipe.rate / 44100.0;
    const int combDelays[] = {1557, 1617, 1491, 1422};
    const int allDelays[] = {556, 341};
    // reverbSize 0 to 1 maps to a comb feedback of 0.7 to 0.98.
    double feedback = 0.7 + 0.28 * std::clamp(recipe.reverbSize, 0.0, 1.0);
    double damp = std::clamp(recipe.reverbDamp, 0.0, 0.95);
    struct Comb { std::vector<double> buf; size_t pos = 0; double low = 0; };
    struct AllPass { std::vector<double> buf; size_t pos = 0; };
    std::vector<Comb> combs;
    for (int d : combDelays) combs.push_back({std::vector<double>(size_t(d * scale), 0.0)});
    std::vector<AllPass> alls;
    for (int d : allDelays) alls.push_back({std::vector<double>(size_t(d * scale), 0.0)});

    const std::vector<double> dry = signal;
    const size_t n = dry.size();
    // A loop runs through its own periodic extension until the tail has wrapped around.
    const int passes = recipe.loop ? 4 : 1;
    std::vector<double> wet(n, 0.0);
    // A loop makes 4 passes and keeps only the last, so the tail from its end has wrapped into its
    // start.
    for (int pass = 0; pass < passes; ++pass)
        for (size_t i = 0; i < n; ++i) {
            double x = dry[i] * 0.25, y = 0;
            for (Comb& c : combs) {
                double out = c.buf[c.pos];
                // One-pole low-pass inside each comb's feedback; a higher damp dulls the tail
                // faster.
                c.low = out * (1 - damp) + c.low * damp;
                c.buf[c.pos] = x + c.low * feedback;
                c.pos = (c.pos + 1) % c.buf.size();
                y += out;
            }
            for (AllPass& ap : alls) {
                double b = ap.buf[ap.pos];
                double out = -y + b;
                ap.buf[ap.pos] = y + b * 0.5;
                ap.pos = (ap.pos + 1) % ap.buf.size();
                y = out;
            }
            if (pass == passes - 1) wet[i] = y;
        }
    // With mix 0.4 the dry signal is kept at 0.8 and the wet signal is added at 0.4.
    for (size_t i = 0; i < n; ++i) signal[i] = dry[i] * (1 - recipe.reverbMix * 0.5) + wet[i] * recipe.reverbMix;
}

Instance instanceAt(const std::string& generator, const std::map<std::string, std::string>& params, double at) {
    Instance inst;
    inst.generator = generator;
    inst.params = params;
    inst.at = at;
    return inst;
}

std::vector<Instance> expand(const SoundEvent& event, Random& random, const SoundRecipe& recipe) {
    std::vector<Instance> out;
    Params p(event.params, random);
    std::map<std::string, std::string> params = event.params;
    // A seq event turns "notes" into one instance per sounding token, placed step seconds apart
    // from 'at'.
    if (event.generator == "seq") {
        double step = p.number("step", 0.25), gate = p.number("gate", 0.9), at = p.number("at", 0);
        std::string gen = p.text("gen", "tone");
        std::stringstream notes(p.text("notes", ""));
        std::vector<std::string> tokens;
        std::string token;
        while (notes >> token) tokens.push_back(token);
        for (size_t i = 0; i < tokens.size(); ++i) {
            std::string t = tokens[i];
            // "." is a rest, and "-" holds the previous note.
            if (t == "." || t == "-") continue;
            Instance inst;
            inst.generator = gen;
            inst.params = params;
            inst.at = at + i * step;
            // A trailing '!' accents the note (×1.3), and a trailing '?' softens it (×0.6).
            if (!t.empty() && t.back() == '!') { inst.volumeScale = 1.3; t.pop_back(); }
            else if (!t.empty() && t.back() == '?') { inst.volumeScale = 0.6; t.pop_back(); }
            // "x" has no pitch, so the instance uses its own freq param.
            if (t != "x") inst.noteFreq.push_back(noteFrequency(t));
            size_t holds = 1;
            while (i + holds < tokens.size() && tokens[i + holds] == "-") ++holds;
            // With step 0.25 and gate 0.9, "c4 - - e4" plays c4 at 0 for 0.675 s and e4 at 0.75 s
            // for 0.225 s.
            inst.durOverride = step * holds * gate;
            out.push_back(inst);
        }
        return out;
    }
    double at = p.number("at", 0);
    if (p.has("scatter")) {
        int count = int(p.number("scatter", 1));
        std::vector<double> span = p.list("span");
        double from = span.size() == 2 ? span[0] : 0, to = span.size() == 2 ? span[1] : recipe.length;
        // scatter places COUNT instances at random times within span FROM,TO, which covers the
        // whole recipe by default.
        for (int i = 0; i < count; ++i) out.push_back(instanceAt(event.generator, params, random.between(from, to)));
    } else {
        int count = std::max(1, int(p.number("repeat", 1)));
        double every = p.number("every", 0);
        // repeat N every S places copies at at, at+S, at+2S and so on.
        for (int i = 0; i < count; ++i) out.push_back(instanceAt(event.generator, params, at + i * every));
    }
    return out;
}

}  // namespace

SoundRecipe parseRecipe(const SourceText& source) {
    SoundRecipe recipe;
    for (const SourceLine& line : source.lines()) {
        if (line.isGridRow) source.fail(line, "a recipe has no grid rows");
        const auto& w = line.words;
        try {
            if (w[0] == "length" && w.size() == 2) recipe.length = toDouble(w[1]);
            else if (w[0] == "loop" && w.size() == 1) recipe.loop = true;
            else if (w[0] == "rate" && w.size() == 2) recipe.rate = toInt(w[1]);
            else if (w[0] == "seed" && w.size() == 2) recipe.seed = uint32_t(toInt(w[1]));
            else if (w[0] == "level") {
                for (const auto& [k, v] : keyValues(w, 1)) {
                    if (k == "rms") recipe.rmsTarget = toDouble(v);
                    else if (k == "peak") recipe.peakCeiling = toDouble(v);
                    else source.fail(line, "unknown level key '" + k + "'");
                }
            } else if (w[0] == "reverb") {
                for (const auto& [k, v] : keyValues(w, 1)) {
                    if (k == "mix") recipe.reverbMix = toDouble(v);
                    else if (k == "size") recipe.reverbSize = toDouble(v);
                    else if (k == "damp") recipe.reverbDamp = toDouble(v);
                    else source.fail(line, "unknown reverb key '" + k + "'");
                }
            } else if (w[0] == "tone" || w[0] == "noise" || w[0] == "additive" || w[0] == "seq") {
                // The line number is kept so that render errors can point back at the event.
                recipe.events.push_back({w[0], keyValues(w, 1), line.number});
            } else {
                source.fail(line, "unknown directive '" + w[0] + "'");
            }
        } catch (const std::invalid_argument& e) {
            source.fail(line, e.what());
        }
    }
    // The length must lie in (0, 60] s and the rate in 8000 to 96000 Hz.
    if (recipe.length <= 0 || recipe.length > 60) throw SourceError(source.path() + ": length must be 0 to 60 s");
    if (recipe.rate < 8000 || recipe.rate > 96000) throw SourceError(source.path() + ": rate out of range");
    return recipe;
}

std::vector<float> renderRecipe(const SoundRecipe& recipe, const std::string& name) {
    Renderer renderer(recipe);
    const size_t n = size_t(std::llround(recipe.length * recipe.rate));
    std::vector<double> mix(n, 0.0);
    Random random(recipe.seed);
    for (const SoundEvent& event : recipe.events) {
        try {
            for (const Instance& inst : expand(event, random, recipe)) {
                Params p(inst.params, random);
                // An instance renders as a full loop only when the recipe loops, it starts at 0,
                // it is not a sequence note and it lasts the whole loop. dur is read again here,
                // so a "~" dur draws separately from the read in render.
                bool full = recipe.loop && inst.at <= 0 && inst.durOverride < 0 &&
                            p.number("dur", recipe.length) >= recipe.length;
                std::vector<double> part = renderer.render(inst, random, full);
                long start = std::lround(inst.at * recipe.rate);
                for (size_t i = 0; i < part.size(); ++i) {
                    long at = start + long(i);
                    // In a loop, samples past the end wrap to the start, and the double modulo
                    // maps negative positions too: with n 1000, at -3 lands at 997. A one-shot
                    // drops samples outside the sound.
                    if (recipe.loop) mix[size_t(((at % long(n)) + long(n)) % long(n))] += part[i];
                    else if (at >= 0 && at < long(n)) mix[size_t(at)] += part[i];
                }
            }
        } catch (const ParamError& e) {
            // Parameter errors are reported on the event's line in the source.
            throw SourceError(name + ":" + std::to_string(event.line) + ": " + e.text);
        } catch (const std::invalid_argument& e) {
            throw SourceError(name + ":" + std::to_string(event.line) + ": " + e.what());
        }
    }
    // Reverb runs once, over the whole mix.
    reverb(mix, recipe);

    // Remove any offset, then soften the very ends of one-shot sounds.
    if (recipe.loop) {
        double mean = 0;
        for (double x : mix) mean += x;
        // Subtracting the mean removes a constant offset from the loop.
        mean /= double(n);
        for (double& x : mix) x -= mean;
    } else {
        // Fades of 2 ms in and 20 ms out, which are 88 and 882 samples at 44100 Hz, each capped at
        // n.
        size_t in = std::min(n, size_t(0.002 * recipe.rate)), out = std::min(n, size_t(0.02 * recipe.rate));
        for (size_t i = 0; i < in; ++i) mix[i] *= double(i) / in;
        for (size_t i = 0; i < out; ++i) mix[n - 1 - i] *= double(i) / out;
    }

    std::vector<float> samples(mix.begin(), mix.end());
    SoundLevels levels = measureLevels(samples, recipe.rate);
    // A peak below -150 dB is treated as silence.
    if (levels.peakDb < -150) throw SourceError(name + ": the recipe renders silence");
    // The smaller gain reaches one target without passing the other. An rms target of -18 against
    // a loudest window of -24 asks +6 dB, and a ceiling of -1 against a peak of -4 asks +3 dB, so
    // +3 dB (×1.41) is applied.
    double gainDb = std::min(recipe.rmsTarget - levels.loudestRmsDb, recipe.peakCeiling - levels.peakDb);
    float gain = float(std::pow(10.0, gainDb / 20.0));
    for (float& s : samples) s *= gain;
    return samples;
}

SoundLevels measureLevels(const std::vector<float>& samples, int rate) {
    SoundLevels levels;
    if (samples.empty()) return levels;
    double peak = 0, sum = 0;
    for (float s : samples) {
        peak = std::max(peak, double(std::fabs(s)));
        sum += double(s) * s;
    }
    // Loudness is measured over the loudest 0.3 s window; a shorter sound is one window of its
    // whole length.
    size_t window = std::min(samples.size(), size_t(0.3 * rate));
    double running = 0, loudest = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        running += double(samples[i]) * samples[i];
        if (i >= window) running -= double(samples[i - window]) * samples[i - window];
        // Only full windows count.
        if (i + 1 >= window) loudest = std::max(loudest, running);
    }
    // Zero maps to -200 dB rather than minus infinity.
    auto db = [](double v) { return v > 0 ? 20 * std::log10(v) : -200.0; };
    levels.peakDb = db(peak);
    levels.rmsDb = db(std::sqrt(sum / samples.size()));
    // The max keeps small negative sums, left by the running subtraction, out of the square root.
    levels.loudestRmsDb = db(std::sqrt(std::max(0.0, loudest) / window));
    return levels;
}

}  // namespace assetkit
