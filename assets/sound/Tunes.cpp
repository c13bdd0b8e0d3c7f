// The four tunes. Each is written as a small score: tempo, a chord per bar,
// melody phrases in eighth notes and the parts that play along. The render
// folds the reverb tail back onto the start, so the end runs into the
// beginning without a gap or a click when the tune loops.
#include "assets/sound/Sounds.h"

#include <cmath>
#include <sstream>

namespace sound {

using namespace synth;

namespace {

enum class Lead { Marimba, Bell, Soft };

struct Score {
    double bpm;
    std::vector<std::string> chords;   // one per bar
    std::vector<std::string> phrases;  // four bars of eighth notes each
    std::vector<int> form;             // phrase order
    Lead lead;
    double drums;   // 0 none, 1 light, 2 full
    bool arpeggio;  // eighth-note chord tones under the melody
    double padGain;
};

struct Chord {
    int root;  // MIDI note in octave 3
    bool minor;
};

Chord parseChord(const std::string& name) {
    Chord c{static_cast<int>(std::lround(
                12 * std::log2(
                         noteFreq(name.substr(0, name[1] == '#' || name[1] == 'b' ? 2 : 1) + "3") /
                         440.0) +
                69)),
            name.find('m') != std::string::npos};
    return c;
}

struct Note {
    double freq;
    int start;   // in eighths from the phrase start
    int length;  // in eighths
};

std::vector<Note> parsePhrase(const std::string& text) {
    std::vector<std::string> tokens;
    std::istringstream in(text);
    std::string t;
    while (in >> t) {
        if (t != "|") tokens.push_back(t);
    }
    std::vector<Note> notes;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "." || tokens[i] == "-") continue;
        int len = 1;
        while (i + len < tokens.size() && tokens[i + len] == ".") ++len;
        notes.push_back({noteFreq(tokens[i]), static_cast<int>(i), len});
    }
    return notes;
}

Sound render(const Score& sc) {
    const double eighth = 60.0 / sc.bpm / 2;
    const double bar = eighth * 8;
    const int bars = static_cast<int>(sc.form.size()) * 4;
    const double length = bar * bars;
    Sound mixOut = silence(length + 3.0, 2);
    for (int b = 0; b < bars; ++b) {
        const Chord ch = parseChord(sc.chords[static_cast<size_t>(b) % sc.chords.size()]);
        const double t0 = b * bar;
        const int third = ch.minor ? 3 : 4;
        const int tones[3] = {ch.root + 12, ch.root + 12 + third, ch.root + 19};
        // Pad: the chord held through the bar, spread across the stereo field.
        if (sc.padGain > 0) {
            for (int k = 0; k < 3; ++k)
                mix(mixOut, pad(midiFreq(tones[k]), bar * 0.95), t0, sc.padGain, -0.4 + 0.4 * k);
        }
        // Bass: root on beats one and three, the fifth before beat three.
        const double bassGain = 0.42;
        mix(mixOut, bass(midiFreq(ch.root - 12), eighth * 2.6), t0, bassGain, 0);
        mix(mixOut, bass(midiFreq(ch.root - 5), eighth * 0.9), t0 + eighth * 3, bassGain * 0.7, 0);
        mix(mixOut, bass(midiFreq(ch.root - 12), eighth * 2.6), t0 + eighth * 4, bassGain, 0);
        if (sc.arpeggio) {
            static const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
            for (int e = 0; e < 8; ++e) {
                mix(mixOut, marimba(midiFreq(tones[order[e]] + 12), eighth * 1.5), t0 + e * eighth,
                    0.13, e % 2 ? 0.45 : -0.45);
            }
        }
        if (sc.drums > 0) {
            for (int e = 0; e < 8; ++e) {
                const double at = t0 + e * eighth;
                mix(mixOut, hat(0.04, 1.0), at, (e % 2 ? 0.05 : 0.08) * sc.drums, 0.3);
                if (e == 0 || (sc.drums > 1 && e == 4)) mix(mixOut, kick(1.0), at, 0.5, 0);
                if (sc.drums > 1 && (e == 2 || e == 6)) mix(mixOut, clap(1.0), at, 0.26, -0.1);
                if (sc.drums <= 1 && e == 4) mix(mixOut, snare(1.0), at, 0.1, -0.1);
            }
        }
    }
    // Melody, phrase by phrase.
    for (size_t p = 0; p < sc.form.size(); ++p) {
        const double t0 = p * 4 * bar;
        for (const Note& n : parsePhrase(sc.phrases[static_cast<size_t>(sc.form[p])])) {
            if (n.freq <= 0) continue;
            const double at = t0 + n.start * eighth;
            const double len = n.length * eighth;
            switch (sc.lead) {
                case Lead::Marimba:
                    mix(mixOut, marimba(n.freq, len + 0.4), at, 0.42, -0.1);
                    mix(mixOut, bell(n.freq * 2, len + 0.3, 0.5), at, 0.07, 0.2);
                    break;
                case Lead::Bell:
                    mix(mixOut, bell(n.freq, len + 0.6, 0.9), at, 0.3, -0.1);
                    mix(mixOut, softLead(n.freq, len * 0.9), at, 0.18, 0.1);
                    break;
                case Lead::Soft:
                    mix(mixOut, softLead(n.freq, len * 0.95), at, 0.3, 0);
                    mix(mixOut, bell(n.freq * 2, len + 0.3, 0.4), at, 0.05, 0.3);
                    break;
            }
        }
    }
    reverb(mixOut, 0.28, 0.55);
    foldTail(mixOut, length);
    normalise(mixOut, 0.8);
    // The loop point sits at a zero crossing of a few milliseconds' fade, so
    // even a decoder that pads the seam with silence makes no click.
    fade(mixOut, 0.004, 0.004);
    return mixOut;
}

Recipe tune(std::string path, Score score) {
    Recipe r;
    r.path = std::move(path);
    r.make = [score] { return render(score); };
    r.kbps = 96;
    r.minSeconds = 30;
    r.maxSeconds = 60;
    r.tune = true;
    return r;
}

}  // namespace

std::vector<Recipe> tuneRecipes() {
    // Menu: an easy-going marimba tune in C major, 96 bpm, 16 bars (40 s).
    Score menu{
        96,
        {"C", "Am", "F", "G"},
        {"E5 . G5 . A5 . G5 E5 | C5 . . . D5 . E5 . | F5 . A5 . G5 . F5 E5 | D5 . . . - - G4 .",
         "E5 . G5 . C6 . B5 A5 | A5 . . . G5 . E5 . | F5 . E5 . D5 . C5 D5 | B4 . . . D5 . G4 ."},
        {0, 1, 0, 1},
        Lead::Marimba,
        1,
        false,
        0.07};
    // Game: bouncier, F major, 120 bpm, 24 bars (48 s).
    Score game{
        120,
        {"F", "C", "Dm", "Bb"},
        {"A5 . C6 . A5 G5 F5 . | G5 . E5 . C5 . - . | A5 . F5 . D5 . F5 . | D5 . . . F5 . G5 .",
         "C6 . . A5 Bb5 . A5 . | G5 . . E5 G5 . C5 . | D5 . F5 . A5 . C6 . | Bb5 . A5 . G5 . F5 .",
         "F5 . - - - - - - | E5 . - - - - - - | D5 . - - F5 . - - | D5 . - - - - - -"},
        {0, 1, 0, 1, 2, 1},
        Lead::Soft,
        2,
        true,
        0.05};
    // Win: a bright bell tune in C, 126 bpm, 16 bars (30.5 s).
    Score win{
        126,
        {"C", "F", "Am", "G"},
        {"G5 . C6 . G5 . E5 . | F5 . A5 . C6 . A5 . | E5 . G5 . C6 . E6 . | D6 . . . B5 . G5 .",
         "C6 . B5 . A5 . G5 . | A5 . G5 . F5 . E5 . | E5 . C5 . E5 . A5 . | G5 . . . D5 . G5 ."},
        {0, 1, 0, 1},
        Lead::Bell,
        2,
        true,
        0.06};
    // Lose: a gentle A-minor lullaby, 80 bpm, 12 bars (36 s).
    Score lose{
        80,
        {"Am", "F", "C", "E"},
        {"E5 . . . D5 C5 B4 . | A4 . . . C5 . . . | G4 . . . E4 . G4 . | G#4 . . . . . - -",
         "A4 . C5 . E5 . . . | F5 . E5 . D5 . C5 . | E5 . D5 . C5 . B4 . | B4 . . . . . - -"},
        {0, 1, 0},
        Lead::Soft,
        0,
        false,
        0.09};
    return {tune("music/music_menu.mp3", menu), tune("music/music_gaming.mp3", game),
            tune("music/music_succ.mp3", win), tune("music/music_fail.mp3", lose)};
}

}  // namespace sound
