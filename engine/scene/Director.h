#pragma once

#include "engine/actions/ActionManager.h"
#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/scheduler/Scheduler.h"

#include <memory>

namespace engine {

class Renderer;
class Scene;

// Runs the game: owns the scheduler, the action manager, the event dispatcher,
// the clock and the renderer, holds the running scene and performs scene
// changes. One tick(dt) is one frame, in this order:
//   1. the clock advances by dt;
//   2. actions step (so their call-backs run inside the frame);
//   3. per-frame node updates, then interval timers, then work posted to the
//      game thread (the scheduler);
//   4. a pending scene change or fade advances;
//   5. the running scene is drawn through the renderer;
//   6. the autorelease pool is drained.
// The design area is fixed (480 × 800 for the game); the frame, in pixels, is
// mapped onto it with the exact-fit policy: each axis scaled on its own.
class Director {
public:
    static Director& getInstance();

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    EventDispatcher& getEventDispatcher() { return *eventDispatcher_; }
    const Clock& getClock() const { return clock_; }

    // ---- frame ----
    // Runs one frame; does nothing and returns false while the animation is stopped.
    bool tick(float dt);
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    // The app's background/foreground: no frames run while stopped.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    uint64_t getTotalFrames() const { return clock_.frames(); }
    // The frames that ran as ticks; the rest of getTotalFrames() were skipped.
    uint64_t getTickedFrames() const { return ticked_; }
    // Inside a tick, a number that no other tick of the process shares (a
    // reset does not start it again); 0 between ticks. What happens at one
    // moment of the game can be told apart from what happens at the next.
    uint64_t currentTick() const { return inTick_ ? tickSerial_ : 0; }

    // ---- fast-forward (headless play) ----
    // For tools and tests that only need the game's course: frames are not
    // drawn, particles are not simulated, and skipQuietFrames may run many
    // frames at once.
    void setFastForward(bool on) { fastForward_ = on; }
    bool isFastForward() const { return fastForward_; }
    // After a tick: runs at once the frames of `dt` that follow in which
    // nothing could happen but the continuous motion of actions and the
    // advance of clocks (no action ends, no call-back, no timer, no update
    // that would change anything), up to `limit` and while the clock is below
    // `untilSeconds`. Every clock ends where that many ticks would leave it,
    // so the next tick is the same frame as without the skip. Returns how
    // many frames were skipped (0 unless fast-forward is on).
    int skipQuietFrames(float dt, int limit, double untilSeconds);

    // ---- screen ----
    void setDesignResolutionSize(float width, float height);
    Size getDesignSize() const { return designSize_; }
    // With exact fit the whole design area is visible.
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    // A window pixel (origin top-left, y down) to design coordinates (y up).
    Vec2 frameToDesign(Vec2 pixel) const;
    bool hasView() const { return hasView_; }
    void setHasView(bool hasView) { hasView_ = hasView; }

    // ---- scenes ----
    // The first scene: enters at once.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the next scene step. With a fade, the screen
    // fades to `color` for half the time; then the old scene exits and the new
    // one enters; it fades back in, and the new scene's entrance-finished
    // call-back fires when the fade ends. Touches and keys are off meanwhile.
    void replaceScene(Scene* scene, float fadeSeconds = 0.f, Color3B color = Color3B::black());
    Scene* getRunningScene() const { return runningScene_.get(); }
    bool isInTransition() const { return fade_.active || pendingScene_; }
    // The overlay colour of the fade now (alpha 0 when there is none).
    Color4B getFadeOverlay() const;

    // ---- drawing ----
    // Takes ownership; null restores the null renderer.
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer& getRenderer() { return *renderer_; }

    // Ends the running scene and clears every action, timer, listener and
    // pending scene: the state of a new process, for tests and tools.
    void reset();

private:
    Director();
    void stepScene(float dt);
    void swapScenes(Scene* next);

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<Renderer> renderer_;
    Clock clock_;

    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    bool fastForward_ = false;
    uint64_t ticked_ = 0;
    uint64_t tickSerial_ = 0;
    bool inTick_ = false;
    bool hasView_ = false;
    Size designSize_{480, 800};
    Size frameSize_{480, 800};

    RefPtr<Scene> runningScene_;
    RefPtr<Scene> pendingScene_;
    float pendingFade_ = 0;
    Color3B pendingColor_;
    struct Fade {
        bool active = false;
        bool fresh = false;    // started this tick: time starts with the next one
        bool swapped = false;  // past the middle: the new scene is running
        double duration = 0, elapsed = 0;
        Color3B color;
        RefPtr<Scene> next;
    } fade_;
};

}  // namespace engine
