#pragma once

#include <functional>

namespace desktop {

// The app's background and foreground, for the game to save and pause.
struct AppHooks {
    std::function<void()> didEnterBackground;
    std::function<void()> willEnterForeground;
};

// Going to the background (the window minimised or hidden, the phone's home
// button) stops the frame loop and pauses the sound; coming back resumes
// both, music only if it was playing before. Repeated calls in the same
// direction do nothing, since windows report such changes more than once.
class AppLifecycle {
public:
    explicit AppLifecycle(AppHooks hooks = {}) : hooks_(std::move(hooks)) {}

    void enterBackground();
    void enterForeground();
    bool inBackground() const { return inBackground_; }

private:
    AppHooks hooks_;
    bool inBackground_ = false;
};

}  // namespace desktop
