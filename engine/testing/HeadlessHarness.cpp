/*
 * Drives the process-wide director from test code. The constructor resets and configures it, the
 * run methods advance it tick by tick, and the touch and key methods pass events straight to its
 * dispatcher. The harness has no state of its own, so two of them alive at once would disturb each
 * other.
 */
#include "engine/testing/HeadlessHarness.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {
EventDispatcher& dispatcher() {
    return Director::getInstance().getEventDispatcher();
}
}  // namespace

HeadlessHarness::HeadlessHarness() {
    Director& d = Director::getInstance();
    d.reset();
    d.setRenderer(nullptr);
    d.setDesignResolutionSize(480, 800);
    d.setFrameSize(480, 800);
    d.setAnimationInterval(1.0 / 60);
}

HeadlessHarness::~HeadlessHarness() {
    Director::getInstance().reset();
}

void HeadlessHarness::runFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) Director::getInstance().tick(dt);
}

void HeadlessHarness::setFastForward(bool on) {
    Director::getInstance().setFastForward(on);
}

bool HeadlessHarness::runUntil(const std::function<bool()>& done, float maxGameSeconds, float dt) {
    // The longest run of frames skipped at once; the test of `done` between
    // two skips costs little.
    constexpr int kSkipLimit = 1 << 20;
    Director& director = Director::getInstance();
    // The limit counts from the clock's present reading: called at 3 s with a maximum of 2, the
    // run ends at 5 s.
    const double end = gameSeconds() + maxGameSeconds;
    while (!done()) {
        // The condition is tested before the limit, so one that is met by the very last frame
        // still counts as success.
        if (gameSeconds() >= end) return false;
        if (!director.tick(dt)) return false;  // animation stopped: no progress
        // `done` is the same in a quiet frame as in the one before it.
        if (!done()) director.skipQuietFrames(dt, kSkipLimit, end);
    }
    return true;
}

double HeadlessHarness::gameSeconds() const {
    return Director::getInstance().getClock().seconds();
}

void HeadlessHarness::touchBegan(Vec2 at, int id) {
    dispatcher().touchBegan(id, at);
}

void HeadlessHarness::touchMoved(Vec2 to, int id) {
    dispatcher().touchMoved(id, to);
}

void HeadlessHarness::touchEnded(Vec2 at, int id) {
    dispatcher().touchEnded(id, at);
}

void HeadlessHarness::touchCancelled(Vec2 at, int id) {
    dispatcher().touchCancelled(id, at);
}

void HeadlessHarness::tap(Vec2 at, int id) {
    touchBegan(at, id);
    touchEnded(at, id);
}

void HeadlessHarness::drag(Vec2 from, Vec2 to, int steps, int id) {
    touchBegan(from, id);
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps the moves land at 1/4, 2/4, 3/4 and the end; the cast prevents whole-number
        // division. With 0 steps there is no move and no frame.
        touchMoved(from + (to - from) * (static_cast<float>(i) / steps), id);
        runFrames(1);
    }
    touchEnded(to, id);
}

void HeadlessHarness::keyReleased(KeyCode code) {
    dispatcher().keyReleased(code);
}

void HeadlessHarness::keyPressed(KeyCode code) {
    dispatcher().keyPressed(code);
}

}  // namespace engine
