#pragma once

namespace engine {
class Scene;
}

// What the launcher asks of the start-up.
struct AppOptions {
    // The level whose pre-level dialog opens on the map at once, skipping
    // the loading and start scenes; 0: the app's own way in, the loading scene.
    int level = 0;
};

// The application object: the start-up sequence that readies the engine and
// the game before the first scene (design resolution, frame rate, search
// paths, the host bridge, sound settings, the effect pools, the sprite
// sheets), and the app's background and foreground. Owns nothing of its own:
// everything it prepares lives in the engine's and the game's singletons.
class AppDelegate {
public:
    static constexpr float kDesignWidth = 480;
    static constexpr float kDesignHeight = 800;
    static constexpr double kFrameInterval = 1.0 / 60;
    static constexpr const char* kMusicSearchPath = "music";
    static constexpr int kSpriteSheetCount = 14;
    // Loaded at start-up in this order; every scene draws from them.
    static constexpr const char* kSpriteSheets[kSpriteSheetCount] = {
        "images/plist/img_dialog1.plist",       "images/plist/img_dialog2.plist",
        "images/plist/img_dialog3.plist",       "images/plist/img_help.plist",
        "images/plist/img_loading.plist",       "images/plist/img_tex_effect.plist",
        "images/plist/img_tex_map.plist",       "images/plist/img_tex_map_christmas.plist",
        "images/plist/img_tex_particle.plist",  "images/plist/img_tex_spine.plist",
        "images/plist/img_tex_stage_map.plist", "images/plist/img_tex_symbol.plist",
        "images/plist/img_mapnav.plist",        "images/plist/img_text.plist",
    };

    explicit AppDelegate(AppOptions options = {}) : options_(options) {}

    // The whole start-up: prepare(), then the first scene runs. True, as the
    // engine expects, also when the first scene could not be made (the
    // reason is logged and the screen stays empty).
    bool applicationDidFinishLaunching();
    // Every start-up step before the first scene, in order.
    void prepare();
    // The first scene: the loading scene, or the map with the chosen
    // level's dialog.
    engine::Scene* createFirstScene() const;

    // Settings, pools, sprite sheets and sounds.
    void initialize();
    void loadPlistFiles();

    // The app's background: no frames, the music paused; and back.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    // Links the scenes to each other: the pre-level dialog's play button
    // starts a game scene; the shop dialogs open where coins or boosters
    // run short. prepare() does it; tests that build scenes
    // without a start-up call it themselves.
    static void connectScenes();

private:
    AppOptions options_;
};
