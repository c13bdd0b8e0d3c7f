// The short sound effects, in the order of the game's effect table.
#include "assets/sound/Sounds.h"

#include <cmath>

namespace sound {

using namespace synth;

namespace {

// Common ending of every effect: level, a short fade so nothing clicks, and
// a length cap.
Sound finish(Sound s, double peak = 0.85, double maxLen = 1.35) {
    // The cut comes first so that the peak is measured on what is kept, and the fade comes last so
    // that it smooths the cut end. No effect here passes its own maxLen, so all stop at 1.35 s,
    // just under the 1.4 s that Recipe allows by default.
    if (s.seconds() > maxLen) setLength(s, maxLen);
    normalise(s, peak);
    fade(s, 0.002, 0.03);
    return s;
}

// Notes of C major pentatonic from C5 upwards, for rising sequences.
double scaleNote(int step) {
    // Semitone offsets of the five notes within an octave. Step 7 gives octave 1 and index 2, so
    // 72 + 12 + 4 = 88, which is E6. The step must not be negative: -1 % 5 is -1 in C++ and would
    // index before the table.
    static const int kSteps[5] = {0, 2, 4, 7, 9};
    const int octave = step / 5;
    return midiFreq(72 + 12 * octave + kSteps[step % 5]);
}

// Notes start `gap` apart and may ring over each other. The last one ends at gap * (n - 1) +
// noteLen, so the buffer has one gap to spare. Three notes with 0.08 and 0.4 take 0.64 s. The
// result is left unfinished because callers mix it into a larger effect.
Sound arpeggio(const std::vector<double>& freqs, double gap, double noteLen, double bright) {
    Sound s = silence(gap * freqs.size() + noteLen);
    for (size_t i = 0; i < freqs.size(); ++i) mix(s, bell(freqs[i], noteLen, bright), gap * i, 0.6);
    return s;
}

// Scatters ten quiet bells by arithmetic on the seed instead of a random generator, so the same
// seed and length give the same pattern on every bake.
Sound sparkle(double seconds, uint32_t seed, double centre = 6000) {
    Sound s = silence(seconds);
    for (int i = 0; i < 10; ++i) {
        // 37 shares no factor with 100, so the ten bells land in ten different slots, all within
        // the first 80% of the length. With seed 7 and 1.3 s, bell 0 gets slot 49 and starts at
        // about 0.51 s.
        const double at = seconds * 0.8 * ((seed * 7 + i * 37) % 100) / 100.0;
        // The factor runs from 1 to 1 + 8/12, so a centre of 6000 gives 6000 to 10000 Hz. The
        // first nine bells all differ in pitch and the tenth repeats the first.
        Sound b = bell(centre * (1 + ((i * 13 + seed) % 9) / 12.0), 0.15, 0.4);
        mix(s, b, at, 0.2);
    }
    return s;
}

Sound click() {
    Sound s = tone(Wave::Sine, 1500, 900, 0.06, 0.0005, 0.012, 1.0);
    Sound t = noise(0.02, 0, 0.003, 3);
    // The noise is filtered before it is mixed in; filtering `s` afterwards would also remove the
    // 1500 to 900 Hz body of the click.
    highpass(t, 3000);
    mix(s, t, 0, 0.35);
    return finish(s, 0.7);
}

Sound swap() {
    Sound s = noise(0.2, 0.03, 0.06, 9);
    bandpass(s, 700, 2600, 1.6);
    Sound t = tone(Wave::Sine, 380, 620, 0.15, 0.01, 0.06, 0.5);
    mix(s, t, 0.02);
    return finish(s, 0.6);
}

Sound refusedSwap() {
    // The second, lower buzz starts at 0.13 s, just as the first one ends, and is over by 0.33 s.
    Sound s = silence(0.4);
    Sound a = tone(Wave::Square, 330, 320, 0.13, 0.003, 0.07, 0.6);
    Sound b = tone(Wave::Square, 220, 200, 0.2, 0.003, 0.09, 0.6);
    lowpass(a, 1400, 1400);
    lowpass(b, 1100, 900);
    mix(s, a, 0);
    mix(s, b, 0.13);
    return finish(s, 0.65);
}

// A piece pops; `step` lifts the pitch for combos.
Sound comboPop(int step) {
    // Each step climbs one note of the scale: step 0 sounds E5 and step 5 sounds E6, an octave
    // higher. The pop below sits an octave under this note and the second bell a fifth above it.
    const double f = scaleNote(step + 2);
    Sound s = silence(0.7);
    mix(s, pop(f * 0.5, 0.18), 0, 0.9);
    mix(s, bell(f, 0.5 + 0.05 * step, 0.7), 0.01, 0.45);
    // This upper bell also gets louder with the combo, from a gain of 0.2 at step 0 to 0.4 at step
    // 5.
    mix(s, bell(f * 1.5, 0.35, 0.5), 0.05, 0.2 + 0.04 * step);
    // Reverb is added before finish, so the level and the closing fade apply to the sound with its
    // reverb. The other effects with reverb keep the same order.
    reverb(s, 0.2, 0.3);
    return finish(s, 0.8);
}

Sound pieceHit() {
    Sound s = silence(0.3);
    mix(s, pop(520, 0.2), 0, 1.0);
    Sound fizz = noise(0.15, 0.002, 0.03, 19);
    bandpass(fizz, 4000, 2000, 1.5);
    mix(s, fizz, 0.01, 0.3);
    return finish(s, 0.75);
}

// Builds a brittle texture from six short noise bursts, each with its own seed so that they don't
// sound alike. It returns without finish, because callers layer it with other sounds and level the
// whole once.
Sound crunch(uint32_t seed, double centre, double len) {
    Sound s = silence(len);
    for (int i = 0; i < 6; ++i) {
        Sound b = noise(0.06, 0.001, 0.012 + 0.004 * (i % 3), seed + i);
        // The bursts start at 1, 1.15, 1.3 or 1.45 times the centre and end on it, which varies
        // their colour.
        bandpass(b, centre * (1 + 0.15 * (i % 4)), centre, 2.5);
        // Onsets are len / 9 apart, so a length of 0.45 puts them every 0.05 s, with the last at
        // 0.25 s. Gains fall from 1.0 to 0.5.
        mix(s, b, i * len / 9, 1.0 - i * 0.1);
    }
    return s;
}

Sound stoneBreak() {
    Sound s = crunch(40, 1800, 0.45);
    mix(s, tone(Wave::Sine, 120, 60, 0.25, 0.002, 0.06, 1.0), 0, 0.9);
    return finish(s, 0.85);
}

Sound moveStone() {
    Sound s = tone(Wave::Sine, 90, 50, 0.35, 0.002, 0.1, 1.0);
    Sound r = noise(0.4, 0.01, 0.08, 61);
    lowpass(r, 900, 300);
    mix(s, r, 0.02, 0.7);
    // The grit enters 0.05 s after the low thud, at half gain, so the thud leads.
    mix(s, crunch(70, 1200, 0.3), 0.05, 0.5);
    return finish(s, 0.85);
}

Sound chocolateSnap() {
    Sound s = crunch(80, 2600, 0.35);
    mix(s, tone(Wave::Sine, 300, 180, 0.08, 0.001, 0.02, 0.6), 0, 1.0);
    return finish(s, 0.8);
}

Sound squish() {
    Sound s = noise(0.3, 0.005, 0.06, 71);
    lowpass(s, 2400, 400, 2.5);
    mix(s, tone(Wave::Sine, 420, 180, 0.25, 0.004, 0.07, 0.7), 0);
    return finish(s, 0.8);
}

Sound jellyWobble() {
    Sound s = tone(Wave::Sine, 330, 260, 0.4, 0.005, 0.12, 1.0);
    // Vibrato is applied before the second tone is mixed in, so only the lower tone wobbles. The
    // second runs exactly an octave above it, 660 to 520 against 330 to 260.
    vibrato(s, 14, 0.0009);
    Sound b = tone(Wave::Triangle, 660, 520, 0.3, 0.005, 0.08, 0.3);
    mix(s, b, 0);
    return finish(s, 0.75);
}

Sound gloop() {
    Sound s = silence(0.45);
    for (int i = 0; i < 3; ++i) {
        // Three rising blips, 260 to 520, 350 to 640 and 440 to 760 Hz. Each lasts 0.1 s and they
        // start 0.09 s apart, so they overlap slightly.
        Sound b = tone(Wave::Sine, 260 + i * 90, 520 + i * 120, 0.1, 0.003, 0.03, 1.0);
        mix(s, b, i * 0.09, 0.8);
    }
    Sound n = noise(0.3, 0.01, 0.05, 83);
    lowpass(n, 800, 300, 3);
    mix(s, n, 0, 0.6);
    return finish(s, 0.8);
}

Sound lockClink() {
    Sound s = silence(0.6);
    mix(s, bell(1800, 0.35, 2.2), 0, 0.7);
    mix(s, bell(2450, 0.3, 2.0), 0.07, 0.6);
    Sound c = noise(0.05, 0, 0.008, 91);
    highpass(c, 4000);
    mix(s, c, 0.07, 0.5);
    return finish(s, 0.75);
}

Sound bearFound() {
    Sound s = silence(0.9);
    Sound boing = tone(Wave::Sine, 180, 560, 0.35, 0.005, 0.15, 1.0);
    vibrato(boing, 9, 0.0006);
    mix(s, boing, 0, 0.8);
    // Steps 5, 7 and 10 are C6, E6 and C7. The run takes 0.64 s from 0.2 s on, so it ends at 0.84
    // s, inside the 0.9 s buffer.
    mix(s, arpeggio({scaleNote(5), scaleNote(7), scaleNote(10)}, 0.08, 0.4, 0.8), 0.2, 0.7);
    reverb(s, 0.2, 0.4);
    return finish(s);
}

Sound coinDing() {
    Sound s = silence(0.6);
    // Two notes a fifth apart, E6 then B6; the second overlaps the first and rings longer.
    mix(s, bell(midiFreq(88), 0.35, 1.4), 0, 0.6);
    mix(s, bell(midiFreq(95), 0.45, 1.4), 0.07, 0.7);
    return finish(s, 0.8);
}

Sound created() {
    Sound s = silence(0.8);
    Sound sweep = noise(0.5, 0.15, 0.2, 101);
    bandpass(sweep, 800, 6000, 3);
    mix(s, sweep, 0, 0.5);
    // The rising notes are G5, C6, E6 and A6, laid over a noise sweep that climbs with them.
    mix(s, arpeggio({scaleNote(3), scaleNote(5), scaleNote(7), scaleNote(9)}, 0.06, 0.35, 1), 0.05,
        0.8);
    reverb(s, 0.25, 0.4);
    return finish(s);
}

Sound hammerKnock() {
    Sound s = tone(Wave::Sine, 220, 90, 0.25, 0.001, 0.05, 1.0);
    mix(s, crunch(120, 2000, 0.3), 0.01, 0.6);
    Sound knock = noise(0.04, 0, 0.006, 121);
    bandpass(knock, 1200, 1200, 2);
    mix(s, knock, 0, 1.0);
    return finish(s, 0.85);
}

Sound factory() {
    Sound s = silence(0.6);
    // Steps 4, 6 and 8 are A5, D6 and G6, so the three strokes rise by equal fourths.
    for (int i = 0; i < 3; ++i) mix(s, marimba(scaleNote(4 + i * 2), 0.25), i * 0.11, 0.8);
    Sound m = noise(0.4, 0.01, 0.1, 131);
    bandpass(m, 500, 500, 4);
    mix(s, m, 0, 0.25);
    return finish(s, 0.8);
}

Sound whooshUp() {
    Sound s = noise(0.4, 0.05, 0.12, 141);
    bandpass(s, 400, 3500, 2.2);
    mix(s, tone(Wave::Sine, 300, 900, 0.3, 0.05, 0.1, 0.3), 0);
    return finish(s, 0.65);
}

Sound shimmer(double len, uint32_t seed) {
    Sound s = silence(len);
    // Spacing the onsets over len - 0.45 lets the last 0.4 s bell finish inside the buffer: for
    // 1.1 s they are about 0.054 s apart and the last ends near 1.0 s. A length under 0.45 would
    // make the start times negative.
    for (int i = 0; i < 12; ++i)
        mix(s, bell(scaleNote(5 + i), 0.4, 0.6), i * (len - 0.45) / 12, 0.4);
    mix(s, sparkle(len, seed), 0, 1);
    reverb(s, 0.35, 0.6);
    return finish(s);
}

Sound fanfare(double len) {
    Sound s = silence(len);
    const double notes[4] = {noteFreq("G4"), noteFreq("C5"), noteFreq("E5"), noteFreq("G5")};
    for (int i = 0; i < 4; ++i) {
        // The first three notes are short pickups and the fourth is held; the bell line below
        // doubles each an octave up.
        mix(s, softLead(notes[i], i == 3 ? 0.5 : 0.1), i * 0.11, 0.6);
        mix(s, bell(notes[i] * 2, 0.5, 0.8), i * 0.11, 0.3);
    }
    // The chord pad enters at 0.33 s, the start of the held fourth note (3 * 0.11).
    mix(s, pad(noteFreq("C4"), 0.6), 0.33, 0.3);
    mix(s, sparkle(len, 7), 0.3, 0.8);
    reverb(s, 0.3, 0.5);
    return finish(s);
}

Sound powerUp() {
    Sound s = tone(Wave::Square, 200, 1600, 0.6, 0.01, 1e9, 0.3);
    lowpass(s, 800, 5000, 1.5);
    // The sine stays an octave above the square wave throughout, as both climb three octaves.
    Sound t = tone(Wave::Sine, 400, 3200, 0.6, 0.01, 0.4, 0.5);
    mix(s, t, 0);
    echo(s, 0.09, 0.3, 0.4);
    return finish(s, 0.7);
}

Sound starDing(double len, int top) {
    Sound s = silence(len);
    // Ring times scale with `len`, so both bells end before the buffer does: for 0.6 s, at 0.48 s
    // and 0.47 s. The second bell is two scale steps higher.
    mix(s, bell(scaleNote(top), len * 0.8, 1.3), 0, 0.8);
    mix(s, bell(scaleNote(top + 2), len * 0.7, 1.0), 0.05, 0.4);
    mix(s, sparkle(len, 13, 7000), 0.05, 0.7);
    reverb(s, 0.3, 0.5);
    return finish(s);
}

Sound readyGo() {
    Sound s = silence(1.25);
    mix(s, softLead(noteFreq("E5"), 0.16), 0, 0.7);
    mix(s, softLead(noteFreq("E5"), 0.16), 0.35, 0.7);
    // The third note is a fourth higher and held longer than the two before it, with a bell an
    // octave above. That bell ends at 1.2 s, within the 1.25 s buffer.
    mix(s, softLead(noteFreq("A5"), 0.4), 0.7, 0.8);
    mix(s, bell(noteFreq("A6"), 0.5, 1.0), 0.7, 0.4);
    reverb(s, 0.2, 0.4);
    return finish(s);
}

Sound shuffle() {
    Sound s = silence(1.0);
    for (int i = 0; i < 9; ++i) {
        // Each flick has its own noise seed, and its band moves up 150 Hz a time, from 2000 to
        // 3200 Hz.
        Sound f = noise(0.05, 0.002, 0.012, 150 + i);
        bandpass(f, 2000 + 150 * i, 2000 + 150 * i, 2);
        mix(s, f, 0.08 * i, 0.8);
    }
    Sound w = noise(0.8, 0.2, 0.3, 160);
    bandpass(w, 500, 2500, 2);
    mix(s, w, 0, 0.4);
    return finish(s, 0.75);
}

Sound ticking(int ticks, double gap, bool alarm) {
    // Eight ticks at 0.14 s give a 1.42 s buffer, which finish cuts to 1.35 s. Nothing audible is
    // lost, since the last tick starts at 0.98 s and its alarm bell ends at 1.10 s.
    Sound s = silence(gap * ticks + 0.3);
    for (int i = 0; i < ticks; ++i) {
        Sound t = noise(0.03, 0, 0.004, 170 + i);
        // Odd and even ticks start from different bands, which gives the tick-tock alternation.
        bandpass(t, i % 2 ? 3000 : 2400, 2600, 4);
        mix(s, t, gap * i, 1.0);
        if (alarm) mix(s, bell(1760, 0.12, 1.5), gap * i, 0.35);
    }
    return finish(s, 0.75);
}

Sound timeOver() {
    Sound s = tone(Wave::Saw, 440, 110, 1.1, 0.01, 1e9, 0.5);
    lowpass(s, 2500, 400, 1.2);
    vibrato(s, 7, 0.0008);
    // This long fade-out shapes the ending; the one in finish lasts only 0.03 s. The 1.1 s tone is
    // under the length cap, so the faded tail is kept whole.
    fade(s, 0.01, 0.4);
    return finish(s, 0.75);
}

// `body` stretches the decay of the noise and the rumble together, while `zap` sets the level of
// an added falling saw tone. A zap of 0 leaves that layer out.
Sound blast(double len, double body, double zap) {
    Sound s = silence(len);
    mix(s, kick(1.0), 0, 1.0);
    Sound n = noise(len, 0.002, 0.18 * body, 181);
    lowpass(n, 6000, 300, 0.8);
    mix(s, n, 0, 0.9);
    Sound rumble = tone(Wave::Sine, 70, 35, len, 0.005, 0.25 * body, 0.9);
    mix(s, rumble, 0, 0.8);
    if (zap > 0) {
        Sound z = tone(Wave::Saw, 1800, 120, 0.5, 0.002, 0.15, 0.5 * zap);
        lowpass(z, 5000, 800);
        mix(s, z, 0.02, 1.0);
    }
    reverb(s, 0.2, 0.5);
    return finish(s, 0.9);
}

Sound laser() {
    Sound s = tone(Wave::Saw, 2400, 200, 0.45, 0.002, 0.18, 0.6);
    lowpass(s, 6000, 900, 1.4);
    Sound n = noise(0.5, 0.005, 0.1, 191);
    bandpass(n, 5000, 900, 1.2);
    mix(s, n, 0, 0.5);
    echo(s, 0.06, 0.3, 0.35);
    return finish(s, 0.85);
}

Sound rainbowSweep(bool twice) {
    const double len = twice ? 1.35 : 1.25;
    Sound s = silence(len);
    const int n = twice ? 20 : 14;
    for (int i = 0; i < n; ++i) {
        // For the double sweep the steps go 0 to 9 and then back 9 to 0, so i = 10 repeats the top
        // note and i = 19 returns to the start. The single sweep just climbs from 0 to 13.
        const int step = twice ? (i < 10 ? i : 19 - i) : i;
        // Onsets share len - 0.4, leaving room for the last 0.35 s bell. In the double sweep they
        // are 0.0475 s apart and the last ends at about 1.25 s.
        mix(s, bell(scaleNote(step), 0.35, 0.9), i * (len - 0.4) / n, 0.45);
    }
    Sound w = noise(len, 0.2, 0.4, 201);
    bandpass(w, 1000, 8000, 4);
    mix(s, w, 0, 0.3);
    reverb(s, 0.35, 0.6);
    return finish(s);
}

Sound warningBeeps(int beeps, double f) {
    // Beeps of 0.14 s start every 0.25 s, leaving 0.11 s of quiet between them; three take 0.95 s
    // in all.
    Sound s = silence(0.25 * beeps + 0.2);
    for (int i = 0; i < beeps; ++i) {
        Sound b = tone(Wave::Square, f, f, 0.14, 0.005, 0.2, 0.4);
        lowpass(b, 2500, 2500);
        mix(s, b, 0.25 * i);
    }
    return finish(s, 0.7);
}

// Praise words: a short sung phrase over a chime flourish, each word its own
// vowel, contour and harmony.
Sound praise(const char* vowels, std::vector<int> steps, double beat, double glide) {
    // Neither `steps` nor `vowels` may be empty, because the first step is read below and the
    // vowel index is taken modulo the string's length. The longest phrase here, four beats of 0.15
    // s, makes 1.2 s and so stays under the cap.
    Sound s = silence(0.2 + beat * steps.size() + 0.4);
    for (size_t i = 0; i < steps.size(); ++i) {
        // The voice sings an octave below the scale note: step 5 is C6, sung as C5.
        const double f = scaleNote(steps[i]) / 2;
        // Only the last note glides. With a glide of 0.8, a final step of 4 slides from 440 Hz
        // down to 352 Hz.
        const double f1 = i + 1 < steps.size() ? f : f * glide;
        // Vowels repeat when there are fewer than notes, so "u" with two steps sings the same
        // vowel twice.
        const std::string v(1, vowels[i % std::char_traits<char>::length(vowels)]);
        // Each note lasts 15% longer than its beat so that it runs into the next, and the last is
        // held 0.25 s more.
        mix(s, voice(v, f, f1, beat * 1.15 + (i + 1 == steps.size() ? 0.25 : 0)), 0.05 + beat * i,
            0.55);
        // Five steps up the scale is exactly one octave, so the chime rings two octaves above the
        // voice.
        mix(s, bell(scaleNote(steps[i] + 5), 0.4, 0.8), 0.05 + beat * i, 0.3);
    }
    mix(s, sparkle(s.seconds(), static_cast<uint32_t>(steps[0] * 3 + 1)), 0, 0.6);
    reverb(s, 0.3, 0.55);
    return finish(s);
}

Sound coinsCollect() {
    Sound s = silence(1.1);
    // The pitch cycles through notes 86, 89 and 92, so the seven bells jingle instead of climbing.
    for (int i = 0; i < 7; ++i) mix(s, bell(midiFreq(86 + (i % 3) * 3), 0.25, 1.5), i * 0.1, 0.45);
    return finish(s, 0.8);
}

Sound cashRegister() {
    Sound s = silence(0.8);
    Sound k = noise(0.06, 0, 0.01, 211);
    bandpass(k, 2500, 2500, 2);
    mix(s, k, 0, 0.8);
    // Both bells strike together 0.08 s after the click starts, a fifth apart.
    mix(s, bell(midiFreq(93), 0.6, 1.6), 0.08, 0.7);
    mix(s, bell(midiFreq(100), 0.6, 1.6), 0.08, 0.5);
    return finish(s, 0.8);
}

// Fills in only the path and the maker, leaving Recipe's defaults for bit rate, length limits and
// the tune flag. The maker is stored, not run, so no sound is synthesised until it is called.
Recipe effect(std::string path, std::function<Sound()> make) {
    Recipe r;
    r.path = std::move(path);
    r.make = std::move(make);
    return r;
}

}  // namespace

// recipes() puts this list ahead of the tunes, so an entry has the same index in both lists.
// Makers without parameters are passed directly; the others are wrapped in lambdas that fix their
// arguments.
std::vector<Recipe> effectRecipes() {
    std::vector<Recipe> r = {
        effect("music/sound_add_charge.mp3", [] { return starDing(0.6, 8); }),
        effect("music/sound_button_clicked.mp3", click),
        effect("music/sound_clear_bear.mp3", bearFound),
        effect("music/sound_clear_box.mp3", pieceHit),
        effect("music/sound_clear_chocolate.mp3", chocolateSnap),
        effect("music/sound_clear_fruit.mp3", squish),
        effect("music/sound_clear_lock.mp3", lockClink),
        effect("music/sound_clear_move_stone.mp3", moveStone),
        effect("music/sound_clear_oil.mp3", gloop),
        effect("music/sound_clear_stone.mp3", stoneBreak),
        effect("music/sound_clear_stone_oil.mp3", jellyWobble),
        effect("music/sound_coin_add.mp3", coinDing),
        effect("music/sound_combo.mp3", [] { return comboPop(0); }),
        effect("music/sound_combo1.mp3", [] { return comboPop(1); }),
        effect("music/sound_combo2.mp3", [] { return comboPop(2); }),
        effect("music/sound_combo3.mp3", [] { return comboPop(3); }),
        effect("music/sound_combo4.mp3", [] { return comboPop(4); }),
        effect("music/sound_combo5.mp3", [] { return comboPop(5); }),
        effect("music/sound_create.mp3", created),
        effect("music/sound_create_chocolate.mp3", hammerKnock),
        effect("music/sound_create_factory.mp3", factory),
        effect("music/sound_dialog_out.mp3", whooshUp),
        effect("music/sound_gift_boxshow.mp3", [] { return shimmer(1.1, 3); }),
        effect("music/sound_gift_get.mp3", [] { return fanfare(1.3); }),
        effect("music/sound_no_swap.mp3", refusedSwap),
        effect("music/sound_power_collect.mp3", powerUp),
        effect("music/sound_progress_star.mp3", [] { return starDing(0.7, 10); }),
        effect("music/sound_readygo.mp3", readyGo),
        effect("music/sound_shuffle.mp3", shuffle),
        effect("music/sound_starshow.mp3", [] { return starDing(1.1, 12); }),
        effect("music/sound_switch.mp3", swap),
        effect("music/sound_time_out.mp3", [] { return ticking(8, 0.14, true); }),
        effect("music/sound_time_over.mp3", timeOver),
        effect("music/sound_tool_bomb.mp3", [] { return blast(1.2, 1.0, 0); }),
        effect("music/sound_tool_bomb_line.mp3", [] { return blast(1.3, 1.3, 1.0); }),
        effect("music/sound_tool_line.mp3", laser),
        effect("music/sound_tool_same.mp3", [] { return rainbowSweep(false); }),
        effect("music/sound_tool_samesame.mp3", [] { return rainbowSweep(true); }),
        effect("music/sound_warning.mp3", [] { return warningBeeps(3, 880); }),
        effect("music/sound_warn_move.mp3", [] { return warningBeeps(2, 660); }),
        effect("music/word/word_amazing.mp3",
               [] {
                   return praise("aai", {5, 7, 9}, 0.18, 1.0);
               }),
        effect("music/word/word_bonus_time.mp3",
               [] {
                   return praise("ouai", {5, 7, 5, 10}, 0.15, 1.0);
               }),
        effect("music/word/word_cool.mp3",
               [] {
                   // The one vowel covers both notes, and the glide of 0.8 lets the second droop.
                   return praise("u", {7, 4}, 0.28, 0.8);
               }),
        effect("music/word/word_exciting.mp3",
               [] {
                   // A glide above 1 bends the last note upwards, by 6% here.
                   return praise("eii", {6, 8, 11}, 0.16, 1.06);
               }),
        effect("music/word/word_good.mp3",
               [] {
                   return praise("u", {4, 6}, 0.24, 1.0);
               }),
        effect("music/word/word_incredible.mp3",
               [] {
                   return praise("ieeo", {5, 8, 10, 12}, 0.14, 1.0);
               }),
        effect("music/word/word_mobiliarbus.mp3",
               [] {
                   return praise("oiau", {9, 7, 8, 10}, 0.13, 0.9);
               }),
        effect("music/word/word_sweet.mp3",
               [] {
                   return praise("i", {8, 10}, 0.26, 1.0);
               }),
        effect("music/word/word_well.mp3",
               [] {
                   return praise("e", {6, 5}, 0.25, 0.95);
               }),
        effect("music/word/word_wonderful.mp3",
               [] {
                   return praise("uau", {7, 9, 11}, 0.17, 1.0);
               }),
        effect("music/sound_CoinAdd.wav", coinsCollect),
        effect("music/sound_CoinPay.wav", cashRegister),
    };
    return r;
}

}  // namespace sound
