#pragma once

// Music and sound effects by number. Only the entry points the board calls so
// far exist; they play nothing until the audio side is written.
class SoundManager {
public:
    // Effect numbers used by the board.
    static constexpr int kNoSwapSound = 24;  // "music/sound_no_swap.mp3"

    static void playEffectSound(int effect) {}
};
