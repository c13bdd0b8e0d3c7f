#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A small synthesiser for the game's sounds: oscillators, envelopes, noise,
// filters, a few instruments and a reverb. Recipes in assets/sound build
// effects and tunes from these parts.
namespace synth {

inline constexpr int kRate = 44100;

// Mono or stereo float samples in -1..1 (interleaved when stereo).
struct Sound {
    int channels = 1;
    std::vector<float> samples;

    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
    double seconds() const { return static_cast<double>(frames()) / kRate; }
};

Sound silence(double seconds, int channels = 1);
// Adds `src` into `dst` at `at` seconds with a gain and, for a stereo
// destination and mono source, a pan in -1..1. Grows `dst` as needed.
void mix(Sound& dst, const Sound& src, double at, double gain = 1.0, double pan = 0.0);
// Peak-normalises to `peak`, then softly limits anything above it.
void normalise(Sound& s, double peak = 0.89);
// Linear fades of the given lengths at the start and the end.
void fade(Sound& s, double in, double out);
// Trims to `seconds` (or pads with silence).
void setLength(Sound& s, double seconds);
// For loops: folds everything past `seconds` back onto the start, so decays
// that run over the loop point continue seamlessly in the next round.
void foldTail(Sound& s, double seconds);

// Frequency of a note name such as "C4", "F#5", "Bb3"; 0 for a rest.
double noteFreq(const std::string& name);
double midiFreq(double midi);

// Envelope shapes, t in seconds from the note start.
double adsr(double t, double attack, double decay, double sustain, double release, double length);
double expDecay(double t, double attack, double halfLife);

// Generated sounds. `freq` may sweep from f0 to f1 exponentially over the length.
enum class Wave { Sine, Triangle, Square, Saw };
Sound tone(Wave wave, double f0, double f1, double seconds, double attack, double halfLife,
           double gain = 1.0);
Sound noise(double seconds, double attack, double halfLife, uint32_t seed = 1);

// Filters in place (mono or stereo).
void lowpass(Sound& s, double cutoff0, double cutoff1, double resonance = 0.7);
void highpass(Sound& s, double cutoff);
void bandpass(Sound& s, double centre0, double centre1, double q);
// Schroeder reverb mixed in at `wet`; `room` 0..1 sets the decay.
void reverb(Sound& s, double wet, double room);
// Feedback echo of `delay` seconds.
void echo(Sound& s, double delay, double feedback, double wet);
void vibrato(Sound& s, double rate, double depthSeconds);

// Instruments: one note each.
Sound bell(double freq, double seconds, double brightness = 1.0);
Sound marimba(double freq, double seconds);
Sound pluck(double freq, double seconds, double damping = 0.5);
Sound pad(double freq, double seconds);
Sound softLead(double freq, double seconds);
Sound bass(double freq, double seconds);
Sound kick(double gain = 1.0);
Sound snare(double gain = 1.0);
Sound hat(double seconds = 0.05, double gain = 1.0);
Sound clap(double gain = 1.0);
Sound pop(double freq, double seconds = 0.16);
// A sung vowel ("a", "o", "u", "e", "i") gliding between pitches.
Sound voice(const std::string& vowel, double f0, double f1, double seconds);

}  // namespace synth
