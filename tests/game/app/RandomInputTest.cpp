// The random-input player: the whole game from start-up, driven by random
// taps, drags, back keys, background and foreground switches and jumps of
// time, with the game's state checked after every event. A failure names the
// seed and the event that repeat it:
//   SWEETFALL_RANDOM_SEED=S SWEETFALL_RANDOM_EVENTS=N game_tests --gtest_filter='RandomInput.*'
// scripts/random-input.sh runs the long one.

#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/app/AppDelegate.h"
#include "game/app/AppTestSupport.h"
#include "game/app/GamePlayScene.h"
#include "game/board/Board.h"
#include "game/ui/Popup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace game_test {
namespace {

// How long a state may last before it counts as stuck: longer than any of
// the game's own waits (a dialog's 1 s delay and drop-in, the result step).
constexpr double kStuckSeconds = 12;

long envNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

bool shownAllTheWay(const engine::Node* node, const engine::Node* top) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        if (node == top) return true;
    }
    return true;
}

// Buttons a player can press, below `root`.
void pressable(engine::Node* node, engine::Node* root, std::vector<engine::Button*>& out) {
    if (!node->isVisible()) return;
    if (auto* button = dynamic_cast<engine::Button*>(node))
        if (button->isEnabled() && button->isTouchEnabled() && shownAllTheWay(button, root))
            out.push_back(button);
    for (engine::Node* child : node->getChildren()) pressable(child, root, out);
}

std::vector<Popup*> popupsOn(engine::Scene* scene, bool closingToo) {
    std::vector<Popup*> found;
    if (!scene) return found;
    std::function<void(engine::Node*, int)> walk = [&](engine::Node* node, int depth) {
        for (engine::Node* child : node->getChildren()) {
            auto* popup = dynamic_cast<Popup*>(child);
            if (popup && (closingToo || !popup->isClosing())) found.push_back(popup);
            if (depth < 2) walk(child, depth + 1);
        }
    };
    walk(scene, 0);
    return found;
}

// The player: one random event at a time, then the checks.
class RandomPlayer {
public:
    RandomPlayer(AppStage& stage, AppDelegate& app, unsigned seed)
        : stage_(stage), app_(app), random_(seed) {
        stuckDialogSince_ = pausedBoardSince_ = stage.harness.gameSeconds();
    }

    // The first fault, with the last events before it; empty while sound.
    std::string play(long events) {
        for (long n = 1; n <= events; ++n) {
            event_ = n;
            act();
            const std::string fault = check();
            if (engine::Scene* scene = engine::Director::getInstance().getRunningScene()) {
                for (engine::Node* layer : scene->getChildren())
                    seen_.insert(typeid(*layer).name());
                for (Popup* popup : popupsOn(scene, false)) seen_.insert(typeid(*popup).name());
            }
            if (!fault.empty()) return "event " + std::to_string(n) + ": " + fault + recent();
        }
        return "";
    }

    // The checks after an event: a fault in words, or empty.
    std::string check() {
        engine::Director& director = engine::Director::getInstance();
        const double now = stage_.harness.gameSeconds();
        engine::Scene* scene = director.getRunningScene();
        if (!scene) return "no scene is running";
        engine::KeyValueStore& store = engine::KeyValueStore::shared();
        if (!store.isOpen() || !store.isPersistent()) return "the store is not open on its file";
        if (background_ || director.isInTransition()) {
            stuckDialogSince_ = pausedBoardSince_ = now;
            return "";
        }
        // A dialog that stays open must offer a way out: a button, or the
        // back key (tried by the player too, so a dialog that answers it
        // closes before long).
        bool dialogWithoutButton = false;
        for (Popup* popup : popupsOn(scene, false)) {
            std::vector<engine::Button*> buttons;
            pressable(popup, popup, buttons);
            if (buttons.empty()) dialogWithoutButton = true;
        }
        if (!dialogWithoutButton) stuckDialogSince_ = now;
        if (now - stuckDialogSince_ > kStuckSeconds)
            return "a dialog has been open without a button for " +
                   std::to_string(now - stuckDialogSince_) + " s";
        // A paused board needs something on top that will resume it.
        GamePlayScene* game = GamePlayScene::getInstance();
        const bool pausedBare = game && game->getParent() == scene && game->board &&
                                game->board->isPaused() && popupsOn(scene, true).empty();
        if (!pausedBare) pausedBoardSince_ = now;
        if (now - pausedBoardSince_ > kStuckSeconds)
            return "the board has been paused with nothing on top for " +
                   std::to_string(now - pausedBoardSince_) + " s";
        return "";
    }

    // The scene layers and dialogs the events reached, by type.
    const std::set<std::string>& seen() const { return seen_; }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    float coordinate(float side) { return std::uniform_real_distribution<float>(0, side)(random_); }
    engine::Vec2 anywhere() { return {coordinate(480), coordinate(800)}; }

    void note(const std::string& what) {
        recent_.push_back(std::to_string(event_) + " " + what);
        if (recent_.size() > 12) recent_.pop_front();
    }
    std::string recent() const {
        std::string text = "\n  last events:";
        for (const std::string& e : recent_) text += "\n    " + e;
        return text;
    }

    void act() {
        engine::Director& director = engine::Director::getInstance();
        const int roll = pick(0, 99);
        if (background_) {
            // While in the background only the way back does anything a
            // phone would deliver; a time jump passes meanwhile.
            note("foreground");
            app_.applicationWillEnterForeground();
            background_ = false;
        } else if (roll < 35) {
            std::vector<engine::Button*> buttons;
            if (engine::Scene* scene = director.getRunningScene()) pressable(scene, scene, buttons);
            if (!buttons.empty()) {
                engine::Button* button = buttons[pick(0, static_cast<int>(buttons.size()) - 1)];
                note("tap button '" + button->getName() + "'");
                stage_.tap(button);
            } else {
                note("tap (no button)");
                stage_.harness.tap(anywhere());
            }
        } else if (roll < 60) {
            const engine::Vec2 at = anywhere();
            note("tap " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
            stage_.harness.tap(at);
        } else if (roll < 78) {
            const engine::Vec2 from = anywhere(), to = anywhere();
            note("drag " + std::to_string(int(from.x)) + "," + std::to_string(int(from.y)) +
                 " to " + std::to_string(int(to.x)) + "," + std::to_string(int(to.y)));
            stage_.harness.drag(from, to, pick(1, 6));
        } else if (roll < 86) {
            note("back key");
            stage_.key(engine::KeyCode::Back);
        } else if (roll < 90) {
            note("background");
            app_.applicationDidEnterBackground();
            background_ = true;
        } else if (roll < 95) {
            const int frames = pick(30, 900);
            note("time " + std::to_string(frames) + " frames");
            stage_.harness.runFrames(frames);
            return;
        } else {
            // A late frame, as after a stall: one step of up to half a second.
            const float dt = 0.05f + 0.45f * coordinate(1);
            note("late frame " + std::to_string(dt) + " s");
            stage_.harness.runFrames(1, dt);
        }
        stage_.harness.runFrames(pick(1, 40));
    }

    AppStage& stage_;
    AppDelegate& app_;
    std::mt19937 random_;
    long event_ = 0;
    bool background_ = false;
    double stuckDialogSince_ = 0, pausedBoardSince_ = 0;
    std::deque<std::string> recent_;
    std::set<std::string> seen_;
};

// A few thousand events from start-up in ./test.sh; scripts/random-input.sh
// raises the count.
TEST(RandomInput, GameStaysSoundUnderRandomEvents) {
    const unsigned seed = static_cast<unsigned>(envNumber("SWEETFALL_RANDOM_SEED", 1));
    const long events = envNumber("SWEETFALL_RANDOM_EVENTS", 3000);
    AppStage stage;
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    RandomPlayer player(stage, app, seed);
    const std::string fault = player.play(events);
    EXPECT_EQ(fault, "") << "seed " << seed << ", " << fault;
    std::string reached;
    for (const std::string& name : player.seen()) reached += " " + name;
    RecordProperty("reached", reached);
    std::printf("seed %u, %ld events, reached:%s\n", seed, events, reached.c_str());
}

// The checks see a fault when there is one: a board paused by hand, with
// no dialog over it, is reported once it has stayed so past the limit.
TEST(RandomInput, ReportsABoardLeftPausedWithNothingOnTop) {
    AppStage stage;
    ASSERT_TRUE(stage.start(1));
    ASSERT_TRUE(stage.pressPlay());
    AppDelegate app;
    RandomPlayer player(stage, app, 1);
    EXPECT_EQ(player.check(), "");
    stage.game()->board->pause();
    stage.seconds(static_cast<float>(kStuckSeconds) / 2);
    EXPECT_EQ(player.check(), "");
    stage.seconds(static_cast<float>(kStuckSeconds));
    EXPECT_NE(player.check().find("the board has been paused with nothing on top"),
              std::string::npos);
}

}  // namespace
}  // namespace game_test
