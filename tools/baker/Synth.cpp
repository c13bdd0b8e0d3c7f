/*
 * Synthesises sounds as arrays of float samples, interleaved by channel, from oscillators, noise
 * and delay lines. Generators start from silence or a basic tone, shape it with an envelope and
 * return a new sound; effects such as filters, reverb and fades change a sound in place.
 * Instruments and drums are built by layering these with `mix`, which lengthens its target when a
 * layer runs past the end. Order matters: an effect reaches only what has been mixed in before it,
 * and reverb and echo do not lengthen a sound, so room for their tails must exist beforehand.
 * Noise comes from fixed or pitch-derived seeds or from the caller's, so the same arguments give
 * the same samples.
 */
#include "tools/baker/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace synth {

namespace {

constexpr double kTau = 2 * M_PI;

// Rounds to the nearest frame and turns negative times into 0, so the cast to an unsigned type
// never sees a negative number.
size_t frameCount(double seconds) {
    return static_cast<size_t>(std::max(0.0, seconds) * kRate + 0.5);
}

// Exponential sweep from f0 to f1 over `len` seconds, as phase increments.
double sweepFreq(double f0, double f1, double t, double len) {
    // The early return also avoids 0/0 when both ends are 0. The sweep is even in pitch, not in
    // hertz: 400 to 100 passes 200 at the halfway point. Differing ends must both be positive.
    if (f0 == f1 || len <= 0) return f0;
    const double k = std::clamp(t / len, 0.0, 1.0);
    return f0 * std::pow(f1 / f0, k);
}

// Rounds off the jump of a saw or square wave over one sample on each side, which reduces
// aliasing. `t` is the phase in 0..1 and `dt` the phase step per sample. At phase 0 the raw saw is
// -1 and this returns -1; subtracting it gives 0, the middle of the jump.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// An xorshift generator giving values from -1 to 1. A state of 0 would stay 0 for good, so a zero
// seed is replaced by 1.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s / 4294967296.0) * 2 - 1;
    }
};

// Zero-delay-feedback state-variable filter, one channel.
struct Svf {
    // Integrator memory carried from one sample to the next; sharing it between channels would mix
    // their signals.
    double ic1 = 0, ic2 = 0;
    // Returns low, band, high for one sample.
    void step(double v0, double cutoff, double q, double* low, double* band, double* high) {
        // The tangent grows without bound towards half the sample rate, so the cutoff is held at
        // 0.45 of the rate. `q` is a divisor below and must not be 0.
        const double g = std::tan(M_PI * std::clamp(cutoff, 10.0, kRate * 0.45) / kRate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1, a3 = g * a2;
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        *low = v2;
        *band = v1;
        *high = v0 - k * v1 - v2;
    }
};

enum class Pass { Low, Band, High };

// Filters in place, with fresh state for each channel. The cutoff is worked out again for each
// frame; position and length are both in frames here, which suits `sweepFreq` because it uses only
// their ratio.
void filter(Sound& s, Pass pass, double c0, double c1, double q) {
    const size_t n = s.frames();
    for (int ch = 0; ch < s.channels; ++ch) {
        Svf f;
        for (size_t i = 0; i < n; ++i) {
            const double cutoff = sweepFreq(c0, c1, static_cast<double>(i), static_cast<double>(n));
            float& x = s.samples[i * s.channels + ch];
            double lo, bp, hi;
            f.step(x, cutoff, q, &lo, &bp, &hi);
            x = static_cast<float>(pass == Pass::Low ? lo : pass == Pass::Band ? bp : hi);
        }
    }
}

}  // namespace

Sound silence(double seconds, int channels) {
    Sound s;
    s.channels = channels;
    s.samples.assign(frameCount(seconds) * channels, 0.0f);
    return s;
}

// Adds `src` into `dst` from time `at`, growing `dst` if needed but never shortening it. `pan`
// runs from -1 (left) to 1 (right); values outside give the square root of a negative number. It
// acts only when a mono source goes into a stereo target.
void mix(Sound& dst, const Sound& src, double at, double gain, double pan) {
    const size_t start = frameCount(at);
    const size_t need = start + src.frames();
    if (dst.frames() < need) dst.samples.resize(need * dst.channels, 0.0f);
    const double l = dst.channels == 2 ? std::sqrt(0.5 * (1 - pan)) : 1.0;
    const double r = dst.channels == 2 ? std::sqrt(0.5 * (1 + pan)) : 1.0;
    for (size_t i = 0; i < src.frames(); ++i) {
        const size_t o = (start + i) * dst.channels;
        if (dst.channels == 1) {
            double v = src.samples[i * src.channels];
            // Stereo into mono takes the average, so equal channels keep their level.
            if (src.channels == 2) v = 0.5 * (v + src.samples[i * 2 + 1]);
            dst.samples[o] += static_cast<float>(v * gain);
        } else if (src.channels == 1) {
            const double v = src.samples[i] * gain;
            // The factor of root 2 makes a centred sound come out at its own level: sqrt(0.5) *
            // sqrt(2) = 1 on each side. Hard right gives 0 and about 1.41.
            dst.samples[o] += static_cast<float>(v * l * std::sqrt(2.0));
            dst.samples[o + 1] += static_cast<float>(v * r * std::sqrt(2.0));
        } else {
            dst.samples[o] += static_cast<float>(src.samples[i * 2] * gain);
            dst.samples[o + 1] += static_cast<float>(src.samples[i * 2 + 1] * gain);
        }
    }
}

void normalise(Sound& s, double peak) {
    float top = 0;
    for (float v : s.samples) top = std::max(top, std::fabs(v));
    if (top <= 0) return;
    const double g = peak / top;
    for (float& v : s.samples) v = static_cast<float>(v * g);
}

void fade(Sound& s, double in, double out) {
    const size_t n = s.frames();
    // Capping both at n keeps the unsigned n - fo from wrapping. A zero-length fade never enters
    // its branch, so it never divides by 0.
    const size_t fi = std::min(n, frameCount(in)), fo = std::min(n, frameCount(out));
    for (size_t i = 0; i < n; ++i) {
        double g = 1;
        if (i < fi) g = static_cast<double>(i) / fi;
        // Where the two fades overlap, the lower gain wins. The last frame comes to exactly 0.
        if (i >= n - fo) g = std::min(g, static_cast<double>(n - 1 - i) / fo);
        for (int ch = 0; ch < s.channels; ++ch)
            s.samples[i * s.channels + ch] *= static_cast<float>(g);
    }
}

void setLength(Sound& s, double seconds) {
    s.samples.resize(frameCount(seconds) * s.channels, 0.0f);
}

// Makes a loop of the given length: whatever rings past the end is added back at the start, as it
// would sound on the next pass. Tails longer than the loop wrap again: with 100 samples kept,
// sample 230 lands on 30. `seconds` must come to at least one frame, since the length is the
// divisor.
void foldTail(Sound& s, double seconds) {
    const size_t len = frameCount(seconds) * s.channels;
    if (s.samples.size() > len) {
        for (size_t i = len; i < s.samples.size(); ++i) s.samples[(i - len) % len] += s.samples[i];
    }
    s.samples.resize(len, 0.0f);
}

// Note 69 is 440 Hz and each 12 steps double it, so 81 gives 880. Fractions between notes work
// too.
double midiFreq(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Returns 0 for rests ("-", "." or empty) and for unknown letters. Either case of letter is
// accepted, and a missing octave means 4. "Bb3" is 11 - 1 = 10 in octave 3, so note 12 * 4 + 10 =
// 58, about 233 Hz.
double noteFreq(const std::string& name) {
    if (name.empty() || name[0] == '-' || name[0] == '.') return 0;
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semis = base[letter - 'A'];
    size_t i = 1;
    // The note letter is already consumed, so a "b" here is a flat: "bb" reads as B flat.
    while (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        semis += name[i] == '#' ? 1 : -1;
        ++i;
    }
    const int octave = i < name.size() ? std::atoi(name.c_str() + i) : 4;
    return midiFreq(12 * (octave + 1) + semis);
}

// Level at time t of a note held for `len` seconds: up to 1 over `a`, down to `sustain` over `d`,
// then held. Past `len` it falls to 0 over `r`, so the sound needs `r` more seconds to finish;
// otherwise it is cut off. With len 1 and r 0.5, time 1.25 gives half the sustain level.
double adsr(double t, double a, double d, double sustain, double r, double len) {
    if (t < 0) return 0;
    double v;
    if (t < a)
        v = t / a;
    else if (t < a + d)
        v = 1 - (1 - sustain) * (t - a) / d;
    else
        v = sustain;
    // Release scales the running curve, so a note let go during its attack does not jump to the
    // sustain level.
    if (t > len) v *= std::max(0.0, 1 - (t - len) / r);
    return v;
}

// Halves every `halfLife` seconds, counted from time 0 and not from the end of the attack. Callers
// pass 1e9 for a practically constant level.
double expDecay(double t, double attack, double halfLife) {
    if (t < 0) return 0;
    const double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    return a * std::pow(0.5, t / halfLife);
}

Sound tone(Wave wave, double f0, double f1, double seconds, double attack, double halfLife,
           double gain) {
    Sound s = silence(seconds);
    // Phase is accumulated rather than computed from t, so it stays continuous while the frequency
    // sweeps.
    double phase = 0;
    const size_t n = s.frames();
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = sweepFreq(f0, f1, t, seconds);
        const double dt = f / kRate;
        double v = 0;
        switch (wave) {
            case Wave::Sine:
                v = std::sin(kTau * phase);
                break;
            case Wave::Triangle:
                v = 1 - 4 * std::fabs(phase - 0.5);
                break;
            case Wave::Square:
                // A square wave has two jumps, up at phase 0 and down at 0.5, so the second
                // correction is shifted by half a cycle and subtracted.
                v = (phase < 0.5 ? 1 : -1) + polyBlep(phase, dt) -
                    polyBlep(std::fmod(phase + 0.5, 1.0), dt);
                break;
            case Wave::Saw:
                v = 2 * phase - 1 - polyBlep(phase, dt);
                break;
        }
        s.samples[i] = static_cast<float>(v * gain * expDecay(t, attack, halfLife));
        phase += dt;
        // One subtraction is enough only while a step is under a whole cycle, that is, while the
        // frequency stays below the sample rate.
        if (phase >= 1) phase -= 1;
    }
    return s;
}

Sound noise(double seconds, double attack, double halfLife, uint32_t seed) {
    Sound s = silence(seconds);
    Rng rng(seed);
    for (size_t i = 0; i < s.frames(); ++i) {
        s.samples[i] = static_cast<float>(
            rng.next() * expDecay(static_cast<double>(i) / kRate, attack, halfLife));
    }
    return s;
}

void lowpass(Sound& s, double c0, double c1, double resonance) {
    filter(s, Pass::Low, c0, c1, resonance);
}
void highpass(Sound& s, double cutoff) {
    // A Q of 0.707 gives a flat response with no peak at the cutoff.
    filter(s, Pass::High, cutoff, cutoff, 0.707);
}
void bandpass(Sound& s, double c0, double c1, double q) {
    filter(s, Pass::Band, c0, c1, q);
}

// Four feedback delays run side by side and are summed, then two allpass stages in a row smear the
// result into a dense tail. The length stays the same, so a tail running past the end is lost.
void reverb(Sound& s, double wet, double room) {
    const int combs[4] = {1557, 1617, 1491, 1422};
    const int allpasses[2] = {225, 556};
    // The feedback runs from 0.7 at room 0 to 0.98 at room 1. It must stay below 1, or the tail
    // would grow instead of dying away.
    const double fb = 0.7 + 0.28 * room;
    const size_t n = s.frames();
    std::vector<float> out(s.samples.size(), 0.0f);
    for (int ch = 0; ch < s.channels; ++ch) {
        // Longer delays on the second channel make its tail differ from the first, which gives
        // width.
        const int spread = ch * 23;
        std::vector<float> acc(n, 0.0f);
        for (int c : combs) {
            std::vector<float> buf(static_cast<size_t>(c + spread), 0.0f);
            size_t idx = 0;
            float lp = 0;
            for (size_t i = 0; i < n; ++i) {
                // The slot is read before it is overwritten, so the value is exactly one buffer
                // length old.
                const float y = buf[idx];
                lp = y * 0.6f + lp * 0.4f;  // damping keeps the tail soft
                buf[idx] = s.samples[i * s.channels + ch] + static_cast<float>(lp * fb);
                acc[i] += y;
                idx = (idx + 1) % buf.size();
            }
        }
        for (int a : allpasses) {
            std::vector<float> buf(static_cast<size_t>(a + spread), 0.0f);
            size_t idx = 0;
            for (size_t i = 0; i < n; ++i) {
                const float b = buf[idx];
                const float y = -acc[i] + b;
                buf[idx] = acc[i] + b * 0.5f;
                acc[i] = y;
                idx = (idx + 1) % buf.size();
            }
        }
        for (size_t i = 0; i < n; ++i) out[i * s.channels + ch] = acc[i] * 0.25f;
    }
    for (size_t i = 0; i < s.samples.size(); ++i) {
        // `wet` 0 leaves the sound unchanged; `wet` 1 still keeps half of the dry signal.
        s.samples[i] = static_cast<float>(s.samples[i] * (1 - wet * 0.5) + out[i] * wet);
    }
}

void echo(Sound& s, double delay, double feedback, double wet) {
    // Multiplying by the channel count keeps each echo in its own channel.
    const size_t d = frameCount(delay) * s.channels;
    if (d == 0) return;
    std::vector<float> line = s.samples;
    // Running forwards in place lets each repeat feed the next. With feedback 0.5, a click returns
    // at `wet`, then at half and a quarter of that.
    for (size_t i = d; i < line.size(); ++i) line[i] += static_cast<float>(line[i - d] * feedback);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float delayed = i >= d ? line[i - d] : 0.0f;
        s.samples[i] = static_cast<float>(s.samples[i] + delayed * wet);
    }
}

// Bends the pitch by reading from a moving delay between 0 and twice `depth` seconds. The delay is
// never negative, so it does not read ahead. Reading from a copy matters, since the samples are
// overwritten as it goes.
void vibrato(Sound& s, double rate, double depth) {
    const std::vector<float> src = s.samples;
    const size_t n = s.frames();
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double at = (t - depth * (1 + std::sin(kTau * rate * t))) * kRate;
        // Positions before the start have no source; those frames keep their original samples.
        if (at < 0) continue;
        const size_t j = static_cast<size_t>(at);
        const double f = at - j;
        for (int ch = 0; ch < s.channels; ++ch) {
            const float a = src[std::min(j, n - 1) * s.channels + ch];
            const float b = src[std::min(j + 1, n - 1) * s.channels + ch];
            s.samples[i * s.channels + ch] = static_cast<float>(a + (b - a) * f);
        }
    }
}

Sound bell(double freq, double seconds, double brightness) {
    Sound s = silence(seconds);
    double pc = 0, pm = 0, p2 = 0;
    const double half = std::max(0.05, seconds * 0.22);
    for (size_t i = 0; i < s.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double index = 2.6 * brightness * std::pow(0.5, t / (half * 0.6));
        const double m = std::sin(kTau * pm) * index;
        const double v = std::sin(kTau * pc + m) + 0.25 * std::sin(kTau * p2);
        s.samples[i] = static_cast<float>(0.6 * v * expDecay(t, 0.002, half));
        pc += freq / kRate;
        pm += freq * 3.5 / kRate;
        p2 += freq * 2.76 / kRate;
    }
    return s;
}

// The higher partials die much sooner than the fundamental, with half-lives of 0.03 and 0.01 s
// against 0.16, leaving a short knock on a soft tone. `seconds` cuts the sound but does not
// stretch its decay.
Sound marimba(double freq, double seconds) {
    Sound s = silence(seconds);
    for (size_t i = 0; i < s.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double v = std::sin(kTau * freq * t) * expDecay(t, 0.002, 0.16) +
                         0.35 * std::sin(kTau * freq * 4 * t) * expDecay(t, 0.001, 0.03) +
                         0.08 * std::sin(kTau * freq * 9.9 * t) * expDecay(t, 0.0, 0.01);
        s.samples[i] = static_cast<float>(0.7 * v);
    }
    return s;
}

// A plucked string: a ring of noise one period long is replayed, and each pass averages
// neighbouring samples, so high partials fade first. `freq` must be above 0. The period is a whole
// number of samples, so high notes are tuned more coarsely.
Sound pluck(double freq, double seconds, double damping) {
    Sound s = silence(seconds);
    const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / freq));
    std::vector<float> ring(period);
    Rng rng(static_cast<uint32_t>(freq * 100));
    for (float& v : ring) v = static_cast<float>(rng.next());
    // The two neighbours are summed, so 0.5 would lose nothing at low frequencies. Damping 1 gives
    // 0.496, a factor of 0.992 per pass.
    const double keep = 0.5 - 0.004 * damping;
    size_t idx = 0;
    for (size_t i = 0; i < s.frames(); ++i) {
        const size_t next = (idx + 1) % period;
        const float out = ring[idx];
        ring[idx] = static_cast<float>((ring[idx] + ring[next]) * keep);
        s.samples[i] = out * 0.6f;
        idx = next;
    }
    lowpass(s, 5000, 2500, 0.6);
    return s;
}

Sound pad(double freq, double seconds) {
    // The extra 0.6 s matches the release time below, so the note fades out fully after `seconds`.
    Sound s = silence(seconds + 0.6);
    // Slightly mistuned copies beat against each other and thicken the sound: 440 Hz becomes about
    // 437.4, 440 and 442.4.
    const double detune[3] = {-0.006, 0.0, 0.0055};
    for (double d : detune) {
        Sound v = tone(Wave::Saw, freq * (1 + d), freq * (1 + d), seconds + 0.6, 0, 1e9, 0.25);
        mix(s, v, 0);
    }
    for (size_t i = 0; i < s.frames(); ++i) {
        s.samples[i] *=
            static_cast<float>(adsr(static_cast<double>(i) / kRate, 0.35, 0.3, 0.8, 0.6, seconds));
    }
    lowpass(s, 1400, 1400, 0.6);
    return s;
}

Sound softLead(double freq, double seconds) {
    // The 0.25 s added is longer than the 0.2 s release, so the note reaches silence before its
    // end.
    Sound s = tone(Wave::Triangle, freq, freq, seconds + 0.25, 0, 1e9, 0.8);
    Sound h = tone(Wave::Sine, freq * 2, freq * 2, seconds + 0.25, 0, 1e9, 0.18);
    mix(s, h, 0);
    for (size_t i = 0; i < s.frames(); ++i) {
        s.samples[i] *= static_cast<float>(
            adsr(static_cast<double>(i) / kRate, 0.012, 0.15, 0.65, 0.2, seconds));
    }
    return s;
}

Sound bass(double freq, double seconds) {
    Sound s = tone(Wave::Sine, freq, freq, seconds + 0.1, 0.004, 0.35, 0.9);
    Sound t = tone(Wave::Triangle, freq, freq, seconds + 0.1, 0.004, 0.2, 0.35);
    mix(s, t, 0);
    for (size_t i = 0; i < s.frames(); ++i) {
        const double t2 = static_cast<double>(i) / kRate;
        // The layers add up to at most 1.25; tanh rounds off such peaks, to about 0.94. The
        // envelope comes after it, so the release fades the level without changing the distortion.
        s.samples[i] = static_cast<float>(std::tanh(s.samples[i] * 1.4) *
                                          adsr(t2, 0.004, 0.1, 0.9, 0.08, seconds));
    }
    return s;
}

Sound kick(double gain) {
    // The fast drop from 160 to 42 Hz makes the thump; the short noise burst adds the beater's
    // click.
    Sound s = tone(Wave::Sine, 160, 42, 0.32, 0.001, 0.09, gain);
    Sound click = noise(0.01, 0, 0.002, 7);
    mix(s, click, 0, 0.3 * gain);
    return s;
}

Sound snare(double gain) {
    Sound n = noise(0.22, 0.001, 0.045, 11);
    // Filtered before the drum tone is mixed in, since the tone at 200 Hz and below would be
    // mostly removed.
    highpass(n, 1400);
    Sound t = tone(Wave::Triangle, 200, 170, 0.12, 0.001, 0.03, 0.6);
    mix(n, t, 0);
    for (float& v : n.samples) v *= static_cast<float>(gain);
    return n;
}

Sound hat(double seconds, double gain) {
    // The decay scales with `seconds`: 0.1 gives a half-life of 0.035 s, and the added 0.03 s
    // leaves room for it to ring on.
    Sound n = noise(seconds + 0.03, 0.0005, seconds * 0.35, 23);
    highpass(n, 7500);
    for (float& v : n.samples) v *= static_cast<float>(gain);
    return n;
}

Sound clap(double gain) {
    Sound s = silence(0.25);
    for (int k = 0; k < 3; ++k) {
        // Three bursts 11 ms apart imitate hands that do not meet at once; the last rings longer.
        // Separate seeds keep them from being copies of one another.
        Sound b = noise(0.2, 0.001, k == 2 ? 0.05 : 0.008, 31 + k);
        mix(s, b, k * 0.011, gain);
    }
    bandpass(s, 1300, 1100, 1.2);
    return s;
}

Sound pop(double freq, double seconds) {
    Sound s = tone(Wave::Sine, freq * 1.9, freq, 0.035, 0.001, 1e9, 1.0);
    Sound body = tone(Wave::Sine, freq, freq * 0.92, seconds, 0.0, seconds * 0.3, 0.9);
    Sound out = silence(seconds);
    mix(out, s, 0, 0.8);
    // The body starts 5 ms before the chirp ends, so they overlap. It is `seconds` long itself, so
    // the result grows by 0.03 s, and the fade below works on that longer sound.
    mix(out, body, 0.03);
    Sound air = noise(0.03, 0.0, 0.006, 5);
    bandpass(air, freq * 3, freq * 3, 2);
    mix(out, air, 0, 0.5);
    fade(out, 0.001, 0.01);
    return out;
}

// A buzzing saw wave passes through three bandpass filters at the vowel's resonances, and their
// weighted sum gives the vowel. An unlisted vowel gets the first set of values.
Sound voice(const std::string& vowel, double f0, double f1, double seconds) {
    struct Formants {
        double f[3];
        double g[3];
    };
    Formants fm{{800, 1150, 2900}, {1, 0.5, 0.25}};
    if (vowel == "o") fm = {{450, 800, 2830}, {1, 0.45, 0.2}};
    if (vowel == "u") fm = {{325, 700, 2530}, {1, 0.35, 0.15}};
    if (vowel == "e") fm = {{530, 1840, 2480}, {1, 0.5, 0.3}};
    if (vowel == "i") fm = {{300, 2200, 3000}, {1, 0.4, 0.3}};
    Sound src = tone(Wave::Saw, f0, f1, seconds, 0, 1e9, 1.0);
    vibrato(src, 5.5, 0.00025);
    Sound out = silence(seconds);
    for (int k = 0; k < 3; ++k) {
        // The filter works in place, so each band needs its own copy of the source.
        Sound band = src;
        bandpass(band, fm.f[k], fm.f[k], 9);
        mix(out, band, 0, fm.g[k]);
    }
    for (size_t i = 0; i < out.frames(); ++i) {
        out.samples[i] *= static_cast<float>(
            adsr(static_cast<double>(i) / kRate, 0.04, 0.1, 0.85, 0.12, seconds - 0.12));
    }
    return out;
}

}  // namespace synth
