/*
 * Mirrors the two directions: going back stops frames, then sound, then tells the game; returning
 * runs the same three steps in reverse.
 */
#include "desktop/AppLifecycle.h"

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"

namespace desktop {

void AppLifecycle::enterBackground() {
    if (inBackground_) return;
    // Set before the hook runs, so a nested call from it returns at once.
    inBackground_ = true;
    engine::Director::getInstance().stopAnimation();
    engine::AudioEngine::shared().pauseAll();
    if (hooks_.didEnterBackground) hooks_.didEnterBackground();
}

void AppLifecycle::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    if (hooks_.willEnterForeground) hooks_.willEnterForeground();
    engine::AudioEngine::shared().resumeAll();
    engine::Director::getInstance().startAnimation();
}

}  // namespace desktop
