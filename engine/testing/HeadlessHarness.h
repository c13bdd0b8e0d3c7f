#pragma once

#include "engine/events/KeyCode.h"
#include "engine/math/Geometry.h"

#include <functional>

namespace engine {

// Boots the director headless (null renderer, simulated clock, 480 × 800
// design area) and drives it: frames of 1/60 s, runs until a condition holds,
// and synthetic touches and keys sent through the real event dispatcher.
// The destructor resets the director, so each test starts from a clean engine.
class HeadlessHarness {
public:
    static constexpr float kFrame = 1.f / 60;

    HeadlessHarness();
    ~HeadlessHarness();
    HeadlessHarness(const HeadlessHarness&) = delete;
    HeadlessHarness& operator=(const HeadlessHarness&) = delete;

    void runFrames(int count, float dt = kFrame);
    // Fast-forward (Director::setFastForward): nothing is drawn, and runUntil
    // skips the quiet frames between the ones where something happens; the
    // game's course is the same frame for frame. Off by default.
    void setFastForward(bool on);
    // Runs frames until `done` holds (checked before each frame) or
    // `maxGameSeconds` of game time have passed. True when `done` held.
    bool runUntil(const std::function<bool()>& done, float maxGameSeconds, float dt = kFrame);
    double gameSeconds() const;

    void touchBegan(Vec2 at, int id = 0);
    void touchMoved(Vec2 to, int id = 0);
    void touchEnded(Vec2 at, int id = 0);
    void touchCancelled(Vec2 at, int id = 0);
    // Began and ended at one point, no frame between.
    void tap(Vec2 at, int id = 0);
    // Began at `from`, `steps` moves toward `to` with a frame after each, ended at `to`.
    void drag(Vec2 from, Vec2 to, int steps = 4, int id = 0);
    void keyReleased(KeyCode code);
    void keyPressed(KeyCode code);
};

}  // namespace engine
