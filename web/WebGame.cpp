/*
 * Ties the engine to the browser: start() builds context, renderer, audio and first scene in that
 * order, then installs the event callbacks and the main loop. From there the browser calls
 * frame(), which ticks the Director unless animation is stopped or the context is lost. The
 * callbacks share one PageState with the loop, and they change its flags and the Director to halt
 * and restart the frames.
 */
#include "web/WebGame.h"

#include "engine/Engine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/app/AppDelegate.h"
#include "web/PageMessage.h"
#include "web/PageStorage.h"
#include "web/WebAudioEngine.h"
#include "web/WebInput.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <algorithm>
#include <memory>

namespace web {
namespace {

using namespace engine;

constexpr const char* kCanvas = "#canvas";
// A stall (a slow tab, a debugger) is not replayed as one huge step.
constexpr double kLongestStepSeconds = 0.1;

// Lives for the whole page, as the browser callbacks and the input object's registered handlers
// outlast start().
struct PageState {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    WebInput input;
    double lastMs = 0;
    bool firstFrameDone = false;
    bool background = false;
    bool contextLost = false;
};

PageState& page() {
    static PageState state;
    return state;
}

// clang-format off
EM_JS(void, jsFirstFrame, (), {
    if (Module.firstFrame) Module.firstFrame();
});
// clang-format on

// The canvas's drawing buffer follows its CSS size and the screen's density.
void fitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    // A hidden or collapsed canvas has no usable size, so the last one stays.
    if (cssW < 1 || cssH < 1) return;
    // The ratio is held to 1 to 3 to bound the pixel count: a 400 by 300 canvas gets 600 by 450
    // pixels at ratio 1.5, and 1200 by 900 at ratio 4.
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, 3.0);
    const int w = static_cast<int>(cssW * ratio + 0.5), h = static_cast<int>(cssH * ratio + 0.5);
    emscripten_set_canvas_element_size(kCanvas, w, h);
    Director& director = Director::getInstance();
    // The Director gets CSS pixels, the unit of the input positions, while the renderer gets the
    // real buffer size.
    director.setFrameSize(static_cast<float>(cssW), static_cast<float>(cssH));
    if (auto* gl = dynamic_cast<GlRenderer*>(&director.getRenderer())) gl->setDrawableSize(w, h);
}

// Needs the WebGL context to be current. Returns null after a page message when the renderer is
// not ready.
std::unique_ptr<GlRenderer> makeRenderer() {
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->isReady()) {
        showPageMessage("webgl", "The game cannot draw here: " + renderer->error());
        return nullptr;
    }
    return renderer;
}

void frame() {
    PageState& s = page();
    Director& director = Director::getInstance();
    const double now = emscripten_get_now();
    if (!director.isAnimating() || s.contextLost) {
        // The clock keeps up while nothing is drawn, so the pause is not counted in the next step.
        s.lastMs = now;
        return;
    }
    // A 16 ms gap gives a step of 0.016 s; a 2500 ms gap gives 0.1 s.
    const double dt = std::clamp((now - s.lastMs) / 1000.0, 0.0, kLongestStepSeconds);
    s.lastMs = now;
    director.tick(static_cast<float>(dt));
    if (!s.firstFrameDone) {
        s.firstFrameDone = true;
        jsFirstFrame();
    }
}

void enterBackground() {
    PageState& s = page();
    if (s.background) return;
    s.background = true;
    // Touches are cancelled while the scene still runs. Their releases would be dropped once
    // animation is stopped, leaving them held down.
    s.input.cancelAll();
    Director::getInstance().stopAnimation();
    AudioEngine::shared().pauseAll();
    AppDelegate().applicationDidEnterBackground();
}

// Undoes enterBackground() in reverse: the app first, then sound, then frames. The flag lets
// through only a return from a real background.
void enterForeground() {
    PageState& s = page();
    if (!s.background) return;
    s.background = false;
    AppDelegate().applicationWillEnterForeground();
    AudioEngine::shared().resumeAll();
    Director::getInstance().startAnimation();
    // Browsers hold back frames on a hidden page, so the clock is set anew to leave the hidden
    // time out of the first step.
    s.lastMs = emscripten_get_now();
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden)
        enterBackground();
    else
        enterForeground();
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    fitCanvas();
    return EM_FALSE;
}

// Sets the flag that makes frame() skip its ticks, and ends touches the player can no longer
// follow on the screen.
EM_BOOL onContextLost(int, const void*, void*) {
    page().contextLost = true;
    page().input.cancelAll();
    showPageMessage("webgl",
                    "The browser took the game's picture away (WebGL context lost); it comes "
                    "back when the browser allows, or reload the page. Progress is kept.");
    // Saying the loss was handled lets the browser give the context back.
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void*) {
    PageState& s = page();
    // The handle stays the same after a restore, but it must be current before the new renderer is
    // made.
    emscripten_webgl_make_context_current(s.context);
    Director& director = Director::getInstance();
    // The old renderer's objects died with the context; a new one uploads
    // every texture again as it is drawn.
    director.setRenderer(nullptr);
    auto renderer = makeRenderer();
    // On failure contextLost stays set, so no frame is drawn and makeRenderer()'s message remains
    // on the page.
    if (!renderer) return EM_TRUE;
    director.setRenderer(std::move(renderer));
    // The new renderer does not know the drawing buffer's size yet.
    fitCanvas();
    s.contextLost = false;
    clearPageMessage("webgl");
    return EM_TRUE;
}

}  // namespace

bool WebGame::start(int level) {
    PageState& s = page();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_TRUE;  // clipping nodes
    attrs.antialias = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    attrs.enableExtensionsByDefault = EM_TRUE;
    s.context = emscripten_webgl_create_context(kCanvas, &attrs);
    // Emscripten reports failure as zero or a negative code, never as a usable handle.
    if (s.context <= 0) {
        showPageMessage("webgl",
                        "This browser gives the game no WebGL, so it cannot draw. Try another "
                        "browser, or turn on graphics acceleration.");
        return false;
    }
    emscripten_webgl_make_context_current(s.context);
    auto renderer = makeRenderer();
    if (!renderer) return false;

    Director& director = Director::getInstance();
    director.setDesignResolutionSize(AppDelegate::kDesignWidth, AppDelegate::kDesignHeight);
    director.setHasView(true);
    director.setAnimationInterval(AppDelegate::kFrameInterval);
    director.setRenderer(std::move(renderer));
    // Comes after setRenderer(), because it also passes the buffer size to the Director's
    // renderer.
    fitCanvas();
    // In place before prepare() and the first scene, so that sounds they ask for reach this
    // engine.
    AudioEngine::setShared(std::make_unique<WebAudioEngine>());
    // Each committed flush goes on to IndexedDB, so a reload finds it.
    KeyValueStore::shared().setFlushListener(&PageStorage::persist);

    AppOptions app;
    app.level = level;
    AppDelegate delegate(app);
    delegate.prepare();
    Scene* scene = delegate.createFirstScene();
    if (!scene) {
        showPageMessage("game", "The game's first scene could not be made (see the console).");
        return false;
    }
    director.runWithScene(scene);

    // Input and the loop come last, so a failed start leaves no callback behind that would act on
    // a half-built game.
    s.input.install(kCanvas);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, onContextRestored);
    // Leaves the time spent loading out of the first step.
    s.lastMs = emscripten_get_now();
    // A rate of 0 follows the browser's own frames, and the last argument makes the call return
    // instead of never coming back to start().
    emscripten_set_main_loop(frame, 0, EM_FALSE);
    return true;
}

}  // namespace web
