#pragma once

// Music and sound effects by number, and the two stored switches (music on,
// effects on) that the pause and settings dialogs toggle.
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

    // The effects, by number.
    using SoundEffect = int;
    static constexpr int kEffectCount = 52;
    static constexpr const char* szEffectFiles[kEffectCount] = {
        "music/sound_add_charge.mp3",        // 0
        "music/sound_button_clicked.mp3",    // 1
        "music/sound_clear_bear.mp3",        // 2
        "music/sound_clear_box.mp3",         // 3
        "music/sound_clear_chocolate.mp3",   // 4
        "music/sound_clear_fruit.mp3",       // 5
        "music/sound_clear_lock.mp3",        // 6
        "music/sound_clear_move_stone.mp3",  // 7
        "music/sound_clear_oil.mp3",         // 8
        "music/sound_clear_stone.mp3",       // 9
        "music/sound_clear_stone_oil.mp3",   // 10
        "music/sound_coin_add.mp3",          // 11
        "music/sound_combo.mp3",             // 12
        "music/sound_combo1.mp3",            // 13
        "music/sound_combo2.mp3",            // 14
        "music/sound_combo3.mp3",            // 15
        "music/sound_combo4.mp3",            // 16
        "music/sound_combo5.mp3",            // 17
        "music/sound_create.mp3",            // 18
        "music/sound_create_chocolate.mp3",  // 19
        "music/sound_create_factory.mp3",    // 20
        "music/sound_dialog_out.mp3",        // 21
        "music/sound_gift_boxshow.mp3",      // 22
        "music/sound_gift_get.mp3",          // 23
        "music/sound_no_swap.mp3",           // 24
        "music/sound_power_collect.mp3",     // 25
        "music/sound_progress_star.mp3",     // 26
        "music/sound_readygo.mp3",           // 27
        "music/sound_shuffle.mp3",           // 28
        "music/sound_starshow.mp3",          // 29
        "music/sound_switch.mp3",            // 30
        "music/sound_time_out.mp3",          // 31
        "music/sound_time_over.mp3",         // 32
        "music/sound_tool_bomb.mp3",         // 33
        "music/sound_tool_bomb_line.mp3",    // 34
        "music/sound_tool_line.mp3",         // 35
        "music/sound_tool_same.mp3",         // 36
        "music/sound_tool_samesame.mp3",     // 37
        "music/sound_warning.mp3",           // 38
        "music/sound_warn_move.mp3",         // 39
        "music/word/word_amazing.mp3",       // 40
        "music/word/word_bonus_time.mp3",    // 41
        "music/word/word_cool.mp3",          // 42
        "music/word/word_exciting.mp3",      // 43
        "music/word/word_good.mp3",          // 44
        "music/word/word_incredible.mp3",    // 45
        "music/word/word_mobiliarbus.mp3",   // 46
        "music/word/word_sweet.mp3",         // 47
        "music/word/word_well.mp3",          // 48
        "music/word/word_wonderful.mp3",     // 49
        "music/sound_CoinAdd.wav",           // 50
        "music/sound_CoinPay.wav",           // 51
    };

    // Effect numbers used by the board.
    static constexpr int kClearBoxSound = 3;   // "music/sound_clear_box.mp3"
    static constexpr int kComboSound = 13;     // "music/sound_combo1.mp3"
    static constexpr int kCreateSound = 18;    // "music/sound_create.mp3"
    static constexpr int kHammerSound = 19;    // "music/sound_create_chocolate.mp3"
    static constexpr int kNoSwapSound = 24;    // "music/sound_no_swap.mp3"
    static constexpr int kWarnMoveSound = 39;  // "music/sound_warn_move.mp3"
    // Effect numbers used by the dialogs.
    static constexpr int kButtonClickSound = 1;  // "music/sound_button_clicked.mp3"
    static constexpr int kDialogOutSound = 21;   // "music/sound_dialog_out.mp3"

    static constexpr float kVolume = 0.7f;

    // Plays effect `effect` once when effects are on; numbers outside 0–51
    // are ignored. Within one frame a sound already started is not started
    // again.
    static void playEffectSound(SoundEffect effect);
    // The file of effect `effect`; empty outside 0–51.
    static const char* getEffectFileName(SoundEffect effect);

    // Preloads the four tunes, then the effects in number order.
    static void preloadSounds();
    // Starts a tune, replacing the one playing. With music off it is paused at
    // once, so that turning music on later resumes it. Kinds outside 0–3 are
    // ignored.
    static void playBgMusic(MusicKind kind, bool loop);
    static void pauseBgMusic();
    // Resumes the tune, only when music is on.
    static void resumeBgMusic();

    // The app going to the background pauses the tune; coming back resumes
    // it only when it was playing then (not a tune the pause dialog holds)
    // and music is on.
    static void onEnterBackground();
    static void onEnterForeground();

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
