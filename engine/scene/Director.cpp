/*
 * Steps the engine's subsystems once a frame and carries out scene changes. replaceScene() only
 * records a request in the pending fields; stepScene(), called from tick(), either swaps at once
 * or moves the request into fade_, whose elapsed time then decides the swap, the overlay's alpha
 * and the end. Events are disabled when a fade starts, so each path that ends one enables them
 * again.
 */
#include "engine/scene/Director.h"

#include "engine/actions/Action.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

Director& Director::getInstance() {
    // Never destroyed: nodes released by static destructors still reach it.
    static Director* instance = new Director();
    return *instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()),
      renderer_(std::make_unique<NullRenderer>()) {}

bool Director::tick(float dt) {
    if (!animating_) return false;
    dt = std::max(0.f, dt);
    clock_.advance(dt);
    ++ticked_;
    ++tickSerial_;
    inTick_ = true;
    // Actions and the fade get dt times the time scale, while the scheduler gets it unscaled.
    // skipQuietFrames() passes the same pair, so the two must change together.
    actionManager_->update(dt * scheduler_->getTimeScale());
    scheduler_->update(dt);
    stepScene(dt * scheduler_->getTimeScale());
    if (!fastForward_) {
        renderer_->beginFrame(designSize_, frameSize_);
        if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::identity());
        Color4B overlay = getFadeOverlay();
        if (overlay.a > 0) renderer_->drawFullScreenColor(overlay);
        renderer_->endFrame();
    }
    inTick_ = false;
    AutoreleasePool::current().drain();
    return true;
}

int Director::skipQuietFrames(float dt, int limit, double untilSeconds) {
    // A pending change or a running fade needs stepScene() on each tick, so nothing is skipped
    // then.
    if (!fastForward_ || !animating_ || pendingScene_ || fade_.active || limit <= 0) return 0;
    dt = std::max(0.f, dt);
    const float actionDt = dt * scheduler_->getTimeScale();
    int quiet = actionManager_->quietFrames(actionDt, limit);
    // The actions' count becomes the scheduler's limit, so the result suits both.
    if (quiet > 0) quiet = scheduler_->quietFrames(dt, quiet);
    int count = 0;
    // The clock is tested before each advance, so the last skipped frame may pass untilSeconds:
    // from 0.9 with dt 0.25 and a bound of 1.0, one frame is skipped and the clock reads 1.15.
    while (count < quiet && clock_.seconds() < untilSeconds) {
        clock_.advance(dt);
        ++count;
    }
    actionManager_->skipFrames(count, actionDt);
    scheduler_->skipFrames(count, dt);
    return count;
}

void Director::setDesignResolutionSize(float width, float height) {
    if (width > 0 && height > 0) designSize_ = {width, height};
}

void Director::setFrameSize(float width, float height) {
    if (width > 0 && height > 0) frameSize_ = {width, height};
}

Vec2 Director::frameToDesign(Vec2 pixel) const {
    const float sx = frameSize_.width / designSize_.width;
    const float sy = frameSize_.height / designSize_.height;
    // Y is flipped after scaling: with a 960 × 1600 frame over 480 × 800, pixel (100, 200) becomes
    // (50, 700).
    return {pixel.x / sx, designSize_.height - pixel.y / sy};
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    runningScene_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene, float fadeSeconds, Color3B color) {
    if (!scene) return;
    if (fade_.active) {
        // A new change while a fade runs: finish that fade at once.
        if (!fade_.swapped) swapScenes(fade_.next.get());
        fade_ = Fade{};
        eventDispatcher_->setEnabled(true);
        runningScene_->onEnterTransitionDidFinish();
    }
    // A second call before the next stepScene() overwrites this request, and the earlier scene is
    // dropped without entering.
    pendingScene_ = scene;
    pendingFade_ = fadeSeconds;
    pendingColor_ = color;
}

void Director::swapScenes(Scene* next) {
    // Keeps `next` alive through the call-backs below, whatever they do to other references.
    RefPtr<Scene> keep(next);
    if (runningScene_) {
        runningScene_->onExit();
        runningScene_->cleanup();
    }
    runningScene_ = next;
    next->onEnter();
}

void Director::stepScene(float dt) {
    if (pendingScene_) {
        // Taken out first, so that a replaceScene() made from the call-backs below stays pending
        // for the next step.
        RefPtr<Scene> next = std::move(pendingScene_);
        if (!runningScene_ || pendingFade_ <= 0) {
            if (runningScene_) runningScene_->onExitTransitionDidStart();
            swapScenes(next.get());
            next->onEnterTransitionDidFinish();
        } else {
            fade_ = Fade{};
            fade_.active = true;
            fade_.fresh = true;
            fade_.duration = pendingFade_;
            fade_.color = pendingColor_;
            fade_.next = next;
            eventDispatcher_->setEnabled(false);
            runningScene_->onExitTransitionDidStart();
        }
    }
    if (!fade_.active) return;
    // With a duration of 1 and dt 0.25, elapsed is 0 on the first tick, the swap comes on the
    // third (0.5) and the end on the fifth (1.0).
    if (fade_.fresh)
        fade_.fresh = false;
    else
        fade_.elapsed += dt;
    if (!fade_.swapped && fade_.elapsed >= fade_.duration / 2 - kTimeEpsilon) {
        swapScenes(fade_.next.get());
        fade_.swapped = true;
    }
    // Tested after the swap in the same step, so one long dt can both swap and finish.
    if (fade_.swapped && fade_.elapsed >= fade_.duration - kTimeEpsilon) {
        fade_ = Fade{};
        eventDispatcher_->setEnabled(true);
        runningScene_->onEnterTransitionDidFinish();
    }
}

Color4B Director::getFadeOverlay() const {
    if (!fade_.active || fade_.duration <= 0) return {0, 0, 0, 0};
    const double half = fade_.duration / 2;
    // Cover rises to 1 at the middle and falls back: for a duration of 1, elapsed 0.25 and 0.75
    // both give 0.5, which rounds to alpha 128.
    double cover = fade_.elapsed < half ? fade_.elapsed / half : 1 - (fade_.elapsed - half) / half;
    cover = std::clamp(cover, 0.0, 1.0);
    return Color4B(fade_.color, static_cast<uint8_t>(cover * 255 + 0.5f));
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    // renderer_ is never left null, so tick() uses it without a check.
    renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

void Director::reset() {
    fade_ = Fade{};
    pendingScene_.reset();
    if (runningScene_) {
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        runningScene_->cleanup();
        runningScene_.reset();
    }
    // Emptied after the scene has left, so actions and timers its exit call-backs start are
    // removed too.
    actionManager_->removeAll();
    scheduler_->unscheduleAll();
    eventDispatcher_->removeAllListeners();
    eventDispatcher_->setEnabled(true);
    scheduler_->setTimeScale(1.f);
    AutoreleasePool::current().drain();
    clock_.reset();
    ticked_ = 0;
    animating_ = true;
    fastForward_ = false;
}

}  // namespace engine
