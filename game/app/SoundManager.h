#pragma once

// Music and sound effects by number, and the two stored switches (music on,
// effects on) that the pause and settings dialogs toggle. The switches and
// the four tunes are complete; the effects play nothing until their table
// and files are written.
class SoundManager {
public:
    // The tunes, by kind (szMusicFiles below).
    enum MusicKind : int {
        kMusicFail = 0,    // the lose dialog, once
        kMusicGaming = 1,  // the game scene, looping
        kMusicMenu = 2,    // the level map, looping
        kMusicSuccess = 3  // the win dialog, once
    };
    static constexpr int kMusicKindCount = 4;
    static constexpr const char* szMusicFiles[kMusicKindCount] = {
        "music/music_fail.mp3", "music/music_gaming.mp3", "music/music_menu.mp3",
        "music/music_succ.mp3"};

    // Effect numbers used by the board.
    static constexpr int kClearBoxSound = 3;   // "music/sound_clear_box.mp3"
    static constexpr int kComboSound = 13;     // "music/sound_combo1.mp3"
    static constexpr int kCreateSound = 18;    // "music/sound_create.mp3"
    static constexpr int kNoSwapSound = 24;    // "music/sound_no_swap.mp3"
    static constexpr int kWarnMoveSound = 39;  // "music/sound_warn_move.mp3"
    // Effect numbers used by the dialogs.
    static constexpr int kButtonClickSound = 1;  // "music/sound_button_clicked.mp3"
    static constexpr int kDialogOutSound = 21;   // "music/sound_dialog_out.mp3"

    static constexpr float kVolume = 0.7f;

    static void playEffectSound(int effect) {}

    // Preloads the four tunes (the effects join them with their table).
    static void preloadSounds();
    // Starts a tune, replacing the one playing. With music off it is paused at
    // once, so that turning music on later resumes it. Kinds outside 0–3 are
    // ignored.
    static void playBgMusic(MusicKind kind, bool loop);
    static void pauseBgMusic();
    // Resumes the tune, only when music is on.
    static void resumeBgMusic();

    static bool _bgMusicOn;
    static bool _effectsOn;

    // The switches from the store ("bgMusicOn", "soundEffectsOn"; both on when
    // absent) and the volumes that go with them.
    static void readSettings();
    // Both switches into the store, flushed.
    static void saveSettings();
    // Flip a switch: the volume follows (0 when off), the tune pauses or
    // resumes, playing effects stop; then saveSettings().
    static void toggleBgMusicOn();
    static void toggleEffectsOn();
};
