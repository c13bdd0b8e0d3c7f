/*
 * Brings the engine up in a fixed order, runs one scene and takes everything down again. File
 * locations are set first, then the window opens, then the renderer is made and handed to the
 * Director, which has its sizes before the scene factory is called. A headless run then ticks a
 * fixed number of 1/60 s frames, while a windowed one gives control to FrameLoop, which feeds SDL
 * events to the life-cycle and the input mapper and paces the frames until the user quits.
 * Teardown happens while the window is still open.
 */
#include "desktop/DesktopApp.h"

#include "desktop/InputMapper.h"
#include "desktop/SanitizerExit.h"
#include "desktop/Window.h"
#include "engine/Engine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/audio/sdl/SdlMixerAudioEngine.h"
#include "engine/render/gl/GlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace desktop {
namespace {

using namespace engine;

constexpr double kFrameSeconds = 1.0 / 60;
// A stall (a debugger, a slow disk) is not replayed as one huge step.
constexpr double kLongestStep = 0.1;

// Holds the window and the renderer by reference, so both must outlive it. The loop has two
// states, told apart by Director::isAnimating(): blocked in the event queue, or ticking and
// swapping once per pass.
class FrameLoop {
public:
    FrameLoop(Window& window, GlRenderer& renderer, const AppHooks& hooks)
        : window_(window), renderer_(renderer), lifecycle_(hooks) {}

    void run() {
        Director& director = Director::getInstance();
        double last = monotonicSeconds();
        // `last` measures the step given to tick(); `deadline` is when the next frame is due. The
        // deadline moves on by exact sixtieths, so small errors in the sleep do not add up.
        double deadline = last;
        while (running_) {
            if (!director.isAnimating()) {
                // In the background: sleep in the event queue, no frames.
                SDL_Event e;
                if (SDL_WaitEvent(&e)) handle(e);
                // Time spent asleep is dropped. Otherwise the first step after waking would count
                // the pause, up to the 0.1 s limit.
                last = deadline = monotonicSeconds();
                continue;
            }
            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e);
            // An event just handled may have quit or stopped the animation; no frame is drawn
            // then, and the loop chooses its state anew.
            if (!running_ || !director.isAnimating()) continue;
            const double now = monotonicSeconds();
            // A 0.5 s stall gives a step of 0.1 s, so the scene simply loses the other 0.4 s. The
            // lower bound rules out a negative step.
            const float dt = static_cast<float>(std::clamp(now - last, 0.0, kLongestStep));
            last = now;
            director.tick(dt);
            window_.swap();
            // Pace to 60 a second by sleeping, also when vsync already waits
            // (then there is little left to sleep).
            deadline += kFrameSeconds;
            const double after = monotonicSeconds();
            // Up to one frame of delay is made up by sleeping less. A deadline 10 ms in the past
            // is kept and this pass just does not sleep; one 20 ms in the past is given up and the
            // schedule restarts from now.
            if (deadline < after - kFrameSeconds)
                deadline = after;  // fell behind: no catch-up burst
            // The cast drops the fraction: with 12.7 ms left it sleeps 12, and the next frame's
            // sleep absorbs the rest because the deadline itself is not rounded.
            if (deadline > after) SDL_Delay(static_cast<Uint32>((deadline - after) * 1000));
        }
    }

private:
    void handle(const SDL_Event& e) {
        Director& director = Director::getInstance();
        if (e.type == SDL_QUIT) {
            running_ = false;
            return;
        }
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    resized();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    background();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    foreground();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Without focus the matching release may not reach this window, so touches
                    // still down are cancelled rather than left hanging.
                    input_.cancelAll(director);
                    break;
                default:
                    break;
            }
            return;
        }
        if (e.type == SDL_APP_WILLENTERBACKGROUND) return background();
        if (e.type == SDL_APP_DIDENTERFOREGROUND) return foreground();
        // Input that arrives while frames are stopped is dropped; window and quit events were
        // dealt with above and still get through.
        if (!director.isAnimating()) return;
        int w = 0, h = 0;
        window_.size(w, h);
        input_.handle(e, director, w, h);
    }

    // Two sizes are needed: the Director's frame is in window coordinates, like the mouse, while
    // the renderer works in pixels. On a high-density screen a 480x800 window may have a 960x1600
    // drawable.
    void resized() {
        int w = 0, h = 0, dw = 0, dh = 0;
        window_.size(w, h);
        window_.drawableSize(dw, dh);
        Director::getInstance().setFrameSize(static_cast<float>(w), static_cast<float>(h));
        renderer_.setDrawableSize(dw, dh);
    }

    void background() {
        // Comes first so that the scene learns of the cancelled touches before the animation stops
        // and the game's hook runs. On a repeated call there is nothing left to cancel.
        input_.cancelAll(Director::getInstance());
        lifecycle_.enterBackground();
    }

    void foreground() { lifecycle_.enterForeground(); }

    Window& window_;
    GlRenderer& renderer_;
    AppLifecycle lifecycle_;
    InputMapper input_;
    bool running_ = true;
};

}  // namespace

std::string programCachePath(const LaunchOptions& options) {
    constexpr const char* kFile = "gl-programs.bin";
    if (!options.dataDir.empty()) return options.dataDir + "/" + kFile;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // Testing the first character passes over an empty value as well as a relative one.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/sweetfall/" + kFile;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.cache/sweetfall/" + kFile;
    return "";
}

void configureFiles(const LaunchOptions& options) {
    Files& files = Files::shared();
    // The first non-empty source wins: the option, then the environment variable, then the folder
    // set at compile time. If all are empty, the asset root is not touched.
    std::string assets = options.assetDir;
    if (assets.empty()) {
        if (const char* env = std::getenv("SWEETFALL_ASSETS")) assets = env;
    }
#ifdef SWEETFALL_ASSET_DIR
    if (assets.empty()) assets = SWEETFALL_ASSET_DIR;
#endif
    if (!assets.empty()) files.setAssetRoot(assets);
    if (!options.dataDir.empty()) files.setWritableFolder(options.dataDir);
}

int runDesktopApp(const LaunchOptions& options, const SceneFactory& makeScene,
                  const AppHooks& hooks, std::ostream& out, std::ostream& err) {
    configureFiles(options);
    WindowOptions wo;
    wo.width = options.windowWidth;
    wo.height = options.windowHeight;
    wo.headless = options.headless;
    // Declared before the renderer's owner, so an early return below destroys the renderer first,
    // while the window still exists.
    Window window;
    std::string error;
    if (!window.open(wo, error)) {
        err << "sweetfall: " << error << '\n';
        if (!options.headless) err << "sweetfall: without a display, try --headless\n";
        return 1;
    }
    GlRendererOptions rendererOptions;
    rendererOptions.programCache = programCachePath(options);
    auto rendererOwner = std::make_unique<GlRenderer>(rendererOptions);
    // Ownership moves to the Director further down; this plain pointer stays usable until the
    // renderer is replaced by null at the end.
    GlRenderer* renderer = rendererOwner.get();
    if (!renderer->isReady()) {
        err << "sweetfall: " << renderer->error() << '\n';
        return 1;
    }
    int w = 0, h = 0, dw = 0, dh = 0;
    window.size(w, h);
    window.drawableSize(dw, dh);
    renderer->setDrawableSize(dw, dh);

    Director& director = Director::getInstance();
    director.setDesignResolutionSize(480, 800);
    director.setFrameSize(static_cast<float>(w), static_cast<float>(h));
    director.setHasView(true);
    director.setAnimationInterval(kFrameSeconds);
    director.setRenderer(std::move(rendererOwner));

    // Headless runs stay silent and repeatable: the recording engine.
    if (!options.headless) {
        auto mixer = std::make_unique<SdlMixerAudioEngine>();
        if (mixer->isOpen())
            AudioEngine::setShared(std::move(mixer));
        else
            err << "sweetfall: no sound (the audio device could not be opened)\n";
    }

    Scene* scene = makeScene ? makeScene(options) : nullptr;
    if (!scene) {
        err << "sweetfall: the first scene could not be made\n";
        director.reset();
        director.setRenderer(nullptr);
        return 1;
    }
    director.runWithScene(scene);

    int status = 0;
    if (options.headless) {
        for (int i = 0; i < options.frames; ++i) {
            director.tick(static_cast<float>(kFrameSeconds));
            // The picture is read after the last tick (i = 59 for 60 frames) but before the swap,
            // which may leave the back buffer's contents undefined.
            if (i + 1 == options.frames && !options.screenshot.empty()) {
                Image frame;
                if (!renderer->readPixels(frame) || !frame.savePng(options.screenshot)) {
                    err << "sweetfall: could not write the screenshot " << options.screenshot
                        << '\n';
                    status = 1;
                } else {
                    out << "sweetfall: wrote " << options.screenshot << " (" << frame.width << " x "
                        << frame.height << ", frame " << options.frames << ", "
                        << renderer->lastFrameStats().drawCalls << " draw calls)\n";
                }
            }
            window.swap();
        }
    } else {
        FrameLoop(window, *renderer, hooks).run();
    }
    director.reset();
    // The renderer's GL objects go while the context still exists.
    director.setRenderer(nullptr);
    AudioEngine::setShared(nullptr);
    // The launcher's own exit: the drivers its window loaded stay mapped, so
    // the leak check at exit can still see what they hold.
    keepLoadedLibrariesUntilExit();
    window.close();
    return status;
}

}  // namespace desktop
