/*
 * Feeds hand-built SDL events to the input mapper and compares the touches and keys that reach a
 * scene with an expected list of strings. The fixture's listeners write every event they get into
 * events_, so one comparison covers kind, touch number, position and order, and an unwanted extra
 * event fails it too. The key table is tested apart, straight through the mapping function.
 */
#include "desktop/InputMapper.h"

#include "engine/Engine.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop {
namespace {

using engine::KeyCode;

struct KeyCase {
    SDL_Keycode sdl;
    int code;
};

// The table in docs/formats.md, "Desktop keys", spot by spot.
const KeyCase kKeys[] = {
    {SDLK_ESCAPE, 6},    {SDLK_BACKSPACE, 6},  {SDLK_AC_BACK, 6}, {SDLK_0, 76},
    {SDLK_1, 77},        {SDLK_9, 85},         {SDLK_a, 86},      {SDLK_z, 111},
    {SDLK_KP_0, 30},     {SDLK_KP_1, 31},      {SDLK_KP_9, 39},   {SDLK_KP_PLUS, 40},
    {SDLK_KP_ENTER, 44}, {SDLK_F1, 46},        {SDLK_F12, 57},    {SDLK_PAUSE, 1},
    {SDLK_TAB, 9},       {SDLK_RETURN, 10},    {SDLK_LSHIFT, 12}, {SDLK_RALT, 17},
    {SDLK_MENU, 18},     {SDLK_PAGEDOWN, 24},  {SDLK_LEFT, 25},   {SDLK_DOWN, 28},
    {SDLK_SPACE, 58},    {SDLK_BACKQUOTE, 69}, {SDLK_F13, 0},     {SDLK_VOLUMEUP, 0},
};

// Several SDL keys may share one code, as Escape, Backspace and AC Back do with 6. A key the game
// has no code for gives 0, as F13 does.
TEST(KeyTableTest, SdlKeysMapToTheGamesCodes) {
    for (const KeyCase& k : kKeys)
        EXPECT_EQ(static_cast<int>(keyCodeForSdlKey(k.sdl)), k.code) << SDL_GetKeyName(k.sdl);
}

class InputMapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director& d = engine::Director::getInstance();
        // Must agree with the 240 x 400 window size that send() passes, or the expected positions
        // no longer hold.
        d.setFrameSize(240, 400);  // half the design size: positions double
        scene_ = engine::Scene::create();
        d.runWithScene(scene_);
        auto* touches = engine::TouchListener::create();
        touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            log("began", t);
            return true;
        };
        touches->onTouchMoved = [this](engine::Touch* t, engine::Event*) { log("moved", t); };
        touches->onTouchEnded = [this](engine::Touch* t, engine::Event*) { log("ended", t); };
        touches->onTouchCancelled = [this](engine::Touch* t, engine::Event*) {
            log("cancelled", t);
        };
        d.getEventDispatcher().addListenerWithSceneGraphPriority(touches, scene_);
        auto* keys = engine::KeyListener::create();
        keys->onKeyPressed = [this](KeyCode c, engine::Event*) {
            events_.push_back("press " + std::to_string(static_cast<int>(c)));
        };
        keys->onKeyReleased = [this](KeyCode c, engine::Event*) {
            events_.push_back("release " + std::to_string(static_cast<int>(c)));
        };
        d.getEventDispatcher().addListenerWithSceneGraphPriority(keys, scene_);
    }

    // Writes "what id x,y", for instance "began 0 20,760". The casts cut off fractions, so the
    // tests use positions that come out whole in the 480 x 800 design area.
    void log(const char* what, engine::Touch* t) {
        const engine::Vec2 p = t->getLocation();
        events_.push_back(std::string(what) + " " + std::to_string(t->getId()) + " " +
                          std::to_string(static_cast<int>(p.x)) + "," +
                          std::to_string(static_cast<int>(p.y)));
    }
    void send(const SDL_Event& e) { mapper_.handle(e, engine::Director::getInstance(), 240, 400); }
    // The event is zeroed first, so its "which" is 0 and it counts as a real mouse unless a test
    // sets SDL_TOUCH_MOUSEID.
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // Unlike mouse events, SDL gives finger positions as fractions of the window, 0 to 1 with y
    // down. So 0.25, 0.75 becomes x 0.25 * 480 = 120 and y 800 - 0.75 * 800 = 200.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }

    engine::HeadlessHarness harness_;
    engine::Scene* scene_ = nullptr;
    InputMapper mapper_;
    std::vector<std::string> events_;
};

TEST_F(InputMapperTest, MouseDragIsTouchZeroInDesignCoordinates) {
    // 10, 20 doubles to 20, 40, and turning y over gives 800 - 40 = 760.
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    send(mouseMotion(30, 40));
    send(mouseButton(SDL_MOUSEBUTTONUP, 50, 60));
    send(mouseMotion(70, 80));  // not pressed: no touch
    // Window pixels (y down) scaled by 2 into the design area (y up).
    EXPECT_EQ(events_,
              (std::vector<std::string>{"began 0 20,760", "moved 0 60,720", "ended 0 100,680"}));
}

TEST_F(InputMapperTest, OtherButtonsAndMouseEventsMadeFromTouchesAreIgnored) {
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT));
    SDL_Event fromTouch = mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    // SDL can also report a finger as a mouse event marked with this id. Taking both would make
    // one finger two touches.
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    send(fromTouch);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(mapper_.activeTouches(), 0u);
}

TEST_F(InputMapperTest, FingersAreTouchesOfTheirOwnNumberedFromOne) {
    // SDL's finger ids are arbitrary, so the mapper hands out its own small numbers; 0 stays with
    // the mouse, which leaves 1 as the first for a finger.
    send(finger(SDL_FINGERDOWN, 501, 0.5f, 0.5f));
    send(finger(SDL_FINGERDOWN, 502, 0.25f, 0.75f));
    send(finger(SDL_FINGERMOTION, 502, 0.5f, 0.75f));
    send(finger(SDL_FINGERUP, 501, 0.5f, 0.25f));
    send(finger(SDL_FINGERDOWN, 503, 0.f, 0.f));  // reuses the freed number
    EXPECT_EQ(events_,
              (std::vector<std::string>{"began 1 240,400", "began 2 120,200", "moved 2 240,200",
                                        "ended 1 240,600", "began 1 0,800"}));
    // Fingers 502 and 503 are still down; 501 was lifted and gave its number 1 to 503.
    EXPECT_EQ(mapper_.activeTouches(), 2u);
}

TEST_F(InputMapperTest, LostFocusCancelsTouchesStillDown) {
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    send(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    // Each touch is cancelled at its last known position, and the mapper forgets it, so the late
    // button release finds nothing to end.
    mapper_.cancelAll(engine::Director::getInstance());
    send(mouseButton(SDL_MOUSEBUTTONUP, 10, 20));  // the release after: nothing
    EXPECT_EQ(events_, (std::vector<std::string>{"began 0 20,760", "began 1 240,400",
                                                 "cancelled 0 20,760", "cancelled 1 240,400"}));
}

TEST_F(InputMapperTest, KeysPressAndReleaseWithoutRepeats) {
    send(key(SDL_KEYDOWN, SDLK_ESCAPE));
    // A held key makes SDL send further key-down events with repeat set; only the first may count
    // as a press.
    send(key(SDL_KEYDOWN, SDLK_ESCAPE, 1));
    send(key(SDL_KEYUP, SDLK_ESCAPE));
    // A release is passed on even when no press came before it, here as code 77.
    send(key(SDL_KEYUP, SDLK_1));
    // This key maps to 0, so it must not reach the listeners at all.
    send(key(SDL_KEYUP, SDLK_VOLUMEUP));
    EXPECT_EQ(events_, (std::vector<std::string>{"press 6", "release 6", "release 77"}));
}

}  // namespace
}  // namespace desktop
