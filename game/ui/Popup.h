#pragma once

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/math/Color.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/LayerColor.h"

#include <functional>

#include <string>

namespace engine {
class FiniteTimeAction;
class Timeline;
}  // namespace engine

// The base of every modal window: a full-screen layer that darkens what lies
// behind it, swallows every touch and key while it is open, drops in and
// slides out with fixed animations, and reports its life-cycle through three
// optional call-backs. Dialogs load their layout as a child, look up named
// children and wire the buttons; input reaches those buttons first because
// they are the popup's own children. Owns its veil (`mask`).
class Popup : public engine::Layer {
public:
    static constexpr int kZOrder = 24;  // where the game shows its dialogs
    static constexpr int kMaskZOrder = -10000;
    static constexpr float kShowDelay = 1.0f;
    static constexpr float kShowDuration = 0.8f;
    static constexpr float kShowElasticPeriod = 0.5f;
    static constexpr float kCloseDuration = 0.25f;
    static constexpr float kCloseEaseRate = 0.3f;
    static constexpr engine::Color4B kVeilColor{0, 0, 0, 120};

    // A popup whose veil is present but invisible.
    static Popup* create();
    static Popup* createWithMask(bool visible, engine::Color4B color);
    bool init() override;
    bool initWithMask(bool visible, engine::Color4B color);

    // Adds the popup to `parent` at `z` and runs `action` (null: the default
    // show action; none there: an instant show), after a 1 s wait when
    // `delayed`, then onShow().
    void show(engine::Node* parent, int z, engine::FiniteTimeAction* action = nullptr,
              bool delayed = false);
    // Runs `action` (null: the default close action; none there: an instant
    // hide), then removes the popup, calls onClose() and, when the back key
    // closed it, onBackKeyCloseCallback. A second close while one runs does
    // nothing.
    void close(engine::FiniteTimeAction* action = nullptr);
    // Between close() and the end of its sequence; handlers that would act
    // twice (a second tap during the slide-out) check it.
    bool isClosing() const { return closing_; }
    // Hands one more reference to the frame's autorelease pool: a handler
    // whose outcome may remove or release the popup (and the very button
    // running the handler) keeps them alive until the frame ends.
    void keepUntilFrameEnd() {
        retain();
        autorelease();
    }

    engine::LayerColor* mask = nullptr;
    std::function<void()> onShowCallback;
    std::function<void()> onCloseCallback;
    bool closedByBackKey = false;
    std::function<void()> onBackKeyCloseCallback;

    // ---- the steps of showing and closing, for dialogs to adjust ----
    virtual void onShow();
    virtual void onClose();
    // After onClose() when the back key closed the popup: calls
    // onBackKeyCloseCallback. Dialogs whose back key leads somewhere extend it.
    virtual void onBackKeyClose();
    // Puts the popup just above the visible area, where the drop-in starts.
    virtual void onBeforeShow();
    // Null for none.
    virtual engine::FiniteTimeAction* getDefaultShowAction();
    virtual engine::FiniteTimeAction* getDefaultCloseAction();

    void onEnter() override;

protected:
    Popup() = default;
    ~Popup() override;

    // Claims every touch, so nothing under the popup receives one.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // Marks every key handled; the back key (and Escape, Backspace) closes.
    virtual void onKeyReleased(engine::KeyCode code, engine::Event* event);
    static bool isBackKey(engine::KeyCode code);
    // The standard dialog body: reads the layout file, runs its timeline (not
    // playing) on the root, fits the root to the screen as a child of this
    // popup and returns it. `timeline` receives the timeline when asked for.
    engine::Node* addLayout(const std::string& file, engine::Timeline** timeline = nullptr);

private:
    void registerListeners();
    void unregisterListeners();
    void finishClose();

    bool closing_ = false;
    engine::RefPtr<engine::TouchListener> touchListener_;
    engine::RefPtr<engine::KeyListener> keyListener_;
};
