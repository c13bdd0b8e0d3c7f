/*
 * Exercises a popup's life on a headless stage: dropping in, delayed showing, closing by call or
 * by key, blocking input beneath it, and being shown again. The fixture hooks three call-backs
 * that append words to one event list, so a test can check both which of them ran and in what
 * order. Time moves when a test steps the stage, which lets checks sit just before and just after
 * the end of an animation. Tests that need an open popup first let the show settle and then clear
 * the list, so the "shown" entry does not mix with what they check.
 */
#include "game/ui/Popup.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "game/ui/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::KeyCode;
using engine::Vec2;

// A popup on the stage that writes its life-cycle into `events`.
class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        popup_ = Popup::create();
        popup_->onShowCallback = [this] { events_.push_back("shown"); };
        popup_->onCloseCallback = [this] { events_.push_back("closed"); };
        popup_->onBackKeyCloseCallback = [this] { events_.push_back("back"); };
    }

    // Members are destroyed in reverse order, so the popup reference is released while the stage
    // still exists.
    game_test::DialogStage stage_;
    // This reference keeps the popup alive after it has left the scene, so tests can still ask a
    // closed popup for its parent and flags.
    engine::RefPtr<Popup> popup_;
    std::vector<std::string> events_;
};

TEST_F(PopupTest, DropsInFromAboveAndReportsTheEndOfTheShow) {
    popup_->show(stage_.scene(), Popup::kZOrder);
    EXPECT_EQ(popup_->getParent(), stage_.scene());
    EXPECT_EQ(popup_->getLocalZOrder(), 24);
    EXPECT_FLOAT_EQ(popup_->getPositionY(), 800) << "starts just above the screen";
    // The two steps bracket the end of the drop: nothing is reported at 0.7 s, and "shown" has
    // arrived by 0.85 s.
    stage_.seconds(0.7f);
    EXPECT_TRUE(events_.empty()) << "still dropping at 0.7 s";
    stage_.seconds(0.15f);
    EXPECT_EQ(events_, std::vector<std::string>{"shown"});
    EXPECT_NEAR(popup_->getPositionY(), 0, 1e-3);
    EXPECT_FLOAT_EQ(popup_->getPositionX(), 0);
}

TEST_F(PopupTest, ADelayedShowWaitsOneSecondFirst) {
    popup_->show(stage_.scene(), Popup::kZOrder, nullptr, true);
    stage_.seconds(0.95f);
    EXPECT_FLOAT_EQ(popup_->getPositionY(), 800) << "not moving during the wait";
    // The total is now 1.65 s, which is 0.65 s into the drop once the one-second wait is taken
    // off. The next step makes it 1.85 s, or 0.85 s of dropping, the same bound as for a show
    // without delay.
    stage_.seconds(0.7f);
    EXPECT_TRUE(events_.empty());
    stage_.seconds(0.2f);
    EXPECT_EQ(events_, std::vector<std::string>{"shown"});
}

TEST_F(PopupTest, CloseSlidesOutThenRemovesAndCallsBack) {
    ASSERT_TRUE(stage_.showAndSettle(popup_.get()));
    events_.clear();
    popup_->close();
    EXPECT_TRUE(popup_->isClosing());
    // The slide-out must last longer than 0.2 s and be over by 0.3 s. Until it ends the popup
    // keeps its parent, and the close call-back has not yet run.
    stage_.seconds(0.2f);
    EXPECT_EQ(popup_->getParent(), stage_.scene()) << "still sliding at 0.2 s";
    EXPECT_GT(popup_->getPositionY(), 0);
    stage_.seconds(0.1f);
    EXPECT_EQ(popup_->getParent(), nullptr);
    EXPECT_EQ(events_, std::vector<std::string>{"closed"}) << "no back-key call-back";
    EXPECT_FALSE(popup_->isClosing());
}

TEST_F(PopupTest, ASecondCloseWhileClosingIsIgnored) {
    ASSERT_TRUE(stage_.showAndSettle(popup_.get()));
    events_.clear();
    popup_->close();
    // Three frames put the second close inside the slide-out, while the popup is still closing.
    stage_.frames(3);
    popup_->close();
    ASSERT_TRUE(stage_.runUntilClosed(popup_.get()));
    // The extra half second gives a wrongly started second slide-out time to finish and add
    // another "closed".
    stage_.seconds(0.5f);
    EXPECT_EQ(events_, std::vector<std::string>{"closed"});
}

TEST_F(PopupTest, ClosingDuringTheDropInNeverReportsTheShow) {
    popup_->show(stage_.scene(), Popup::kZOrder);
    stage_.seconds(0.3f);
    stage_.harness.keyReleased(KeyCode::Back);
    ASSERT_TRUE(stage_.runUntilClosed(popup_.get()));
    // The key came at 0.3 s and the drop would have ended by about 0.85 s, so one more second
    // passes the moment at which a show left running would report itself.
    stage_.seconds(1);
    EXPECT_EQ(events_, (std::vector<std::string>{"closed", "back"}));
}

// Keys while a popup is open: the back keys close it, every key stays with it.
struct KeyCase {
    const char* name;
    KeyCode key;
    bool closes;
};

class PopupKeyTest : public PopupTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PopupKeyTest, BackKeysCloseAndNoKeyReachesTheScene) {
    ASSERT_TRUE(stage_.showAndSettle(popup_.get()));
    events_.clear();
    stage_.harness.keyReleased(GetParam().key);
    EXPECT_EQ(stage_.keysBeneath, 0);
    // The flag is checked before time is stepped on: it is set when the key is handled, not when
    // the slide-out ends.
    EXPECT_EQ(popup_->closedByBackKey, GetParam().closes);
    stage_.seconds(0.5f);
    if (GetParam().closes) {
        EXPECT_EQ(popup_->getParent(), nullptr);
        EXPECT_EQ(events_, (std::vector<std::string>{"closed", "back"}))
            << "the back-key call-back runs after the close call-back";
    } else {
        // A key that does not close is still swallowed: the popup stays, no call-back runs, and
        // the count of keys beneath was already checked to be zero.
        EXPECT_EQ(popup_->getParent(), stage_.scene());
        EXPECT_TRUE(events_.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, PopupKeyTest,
                         ::testing::Values(KeyCase{"Back", KeyCode::Back, true},
                                           KeyCase{"Escape", KeyCode::Escape, true},
                                           KeyCase{"Backspace", KeyCode::Backspace, true},
                                           KeyCase{"Return", KeyCode::Return, false},
                                           KeyCase{"Menu", KeyCode::Menu, false}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             // The name becomes part of the test's name, so it must be unique
                             // within the table and hold only letters, digits or underscores.
                             return info.param.name;
                         });

TEST_F(PopupTest, TouchesStopAtTheVeilButReachItsButtons) {
    engine::Button* button = engine::Button::create();
    button->setContentSize({100, 60});
    button->setPosition(240, 400);
    int clicks = 0;
    button->addClickEventListener([&](engine::Widget*) { ++clicks; });
    popup_->addChild(button);
    ASSERT_TRUE(stage_.showAndSettle(popup_.get()));
    // The two taps land near opposite corners of the 480 by 800 screen, well away from the button
    // in the middle, so the veil alone has to stop them.
    stage_.harness.tap({20, 20});
    stage_.harness.tap({460, 780});
    EXPECT_EQ(stage_.touchesBeneath, 0);
    stage_.tap(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(stage_.touchesBeneath, 0);
    popup_->close();
    ASSERT_TRUE(stage_.runUntilClosed(popup_.get()));
    stage_.harness.tap({20, 20});
    EXPECT_EQ(stage_.touchesBeneath, 1) << "the scene gets its touches back";
}

TEST_F(PopupTest, AKeptPopupShownAgainListensAnew) {
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
    // Counted before the first show, so the popup's own listeners are the difference: two while it
    // is open and none after it has closed.
    const size_t before = dispatcher.listenerCount();
    for (int round = 0; round < 3; ++round) {
        events_.clear();
        ASSERT_TRUE(stage_.showAndSettle(popup_.get()));
        EXPECT_FALSE(popup_->closedByBackKey) << "cleared by every show";
        EXPECT_EQ(dispatcher.listenerCount(), before + 2) << "one touch and one key listener";
        stage_.harness.keyReleased(KeyCode::Back);
        ASSERT_TRUE(stage_.runUntilClosed(popup_.get()));
        EXPECT_EQ(events_, (std::vector<std::string>{"shown", "closed", "back"}));
        EXPECT_EQ(dispatcher.listenerCount(), before);
        stage_.harness.tap({20, 20});
    }
    // The count runs over all rounds: one tap after each of the three closings reaches the scene.
    // A listener left behind by a closed popup would swallow some of them.
    EXPECT_EQ(stage_.touchesBeneath, 3);
    EXPECT_EQ(stage_.keysBeneath, 0);
}

TEST_F(PopupTest, TheVeilCoversTheScreenWhereverThePopupIs) {
    EXPECT_FALSE(popup_->mask->isVisible()) << "create() makes an invisible veil";
    engine::RefPtr<Popup> veiled = Popup::createWithMask(true, Popup::kVeilColor);
    engine::LayerColor* mask = veiled->mask;
    EXPECT_TRUE(mask->isVisible());
    EXPECT_EQ(mask->getLocalZOrder(), -10000);
    EXPECT_EQ(mask->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(mask->getOpacity(), 120);
    veiled->show(stage_.scene(), Popup::kZOrder);
    // The steps add up, so the veil is measured at 0, 0.1, 0.4 and 1.3 s, from the top of the drop
    // to rest. At the start the popup is at y 800, so the veil must reach at least 800 below the
    // popup's origin to cover the bottom of the screen.
    for (float t : {0.f, 0.1f, 0.3f, 0.9f}) {
        stage_.seconds(t);
        const engine::Size size = mask->getContentSize();
        const Vec2 low = mask->convertToWorldSpace({0, 0});
        const Vec2 high = mask->convertToWorldSpace({size.width, size.height});
        EXPECT_LE(low.x, 0);
        EXPECT_LE(low.y, 0);
        EXPECT_GE(high.x, 480);
        EXPECT_GE(high.y, 800) << "at popup y " << veiled->getPositionY();
    }
}

}  // namespace
