// The dialogs of the game scene, driven by taps: pause, win, out of moves
// and lose, and the goal intro as the board starts.
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Timeline.h"
#include "game/app/SoundManager.h"
#include "game/level/Level.h"
#include "game/progress/GameData.h"
#include "game/ui/DialogTestSupport.h"
#include "game/ui/GameLoseDialog.h"
#include "game/ui/GamePauseDialog.h"
#include "game/ui/GameWinDialog.h"
#include "game/ui/OutOfMoveDialog.h"
#include "game/ui/TargetStartDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// Both conditions matter: a timeline must be attached to the node and some action must be running
// on it. A null node counts as having none.
bool hasTimeline(engine::Node* node) {
    return node && node->getNumberOfRunningActions() > 0 &&
           engine::Timeline::attachedTo(node) != nullptr;
}

// ---- pause ----

class PauseDialogTest : public ::testing::Test {
protected:
    // The call-backs are set before the show, and each test starts with the dialog open and at
    // rest. If it does not settle, the failed assertion here keeps the test body from running.
    void SetUp() override {
        dialog_ = GamePauseDialog::create();
        dialog_->onResume = [this] { events_.push_back("resume"); };
        dialog_->onQuit = [this] { events_.push_back("quit"); };
        dialog_->onRetry = [this] { events_.push_back("retry"); };
        ASSERT_TRUE(stage_.showAndSettle(dialog_.get()));
    }

    game_test::DialogStage stage_;
    engine::RefPtr<GamePauseDialog> dialog_;
    Events events_;
};

TEST_F(PauseDialogTest, EachButtonClosesAndLeadsOnOnce) {
    // Pairs a pointer to a button member with the event it should cause, so one loop can run the
    // same steps for the three buttons.
    const std::pair<engine::Button * GamePauseDialog::*, const char*> buttons[] = {
        {&GamePauseDialog::closeButton, "resume"},
        {&GamePauseDialog::quitButton, "quit"},
        {&GamePauseDialog::retryButton, "retry"}};
    for (const auto& [button, outcome] : buttons) {
        events_.clear();
        engine::Button* b = (*dialog_).*button;
        ASSERT_NE(b, nullptr) << outcome;
        stage_.tap(b);
        EXPECT_EQ(events_, Events{outcome}) << "at once, while it slides out";
        EXPECT_TRUE(dialog_->isClosing());
        stage_.frames(2);
        // The dialog is still sliding out here, so this tap checks that a closing dialog does not
        // report its outcome twice.
        stage_.tap(b);  // a second tap during the slide-out
        ASSERT_TRUE(stage_.runUntilClosed(dialog_.get()));
        EXPECT_EQ(events_, Events{outcome});
        // The game scene shows the same dialog again on the next pause.
        ASSERT_TRUE(stage_.showAndSettle(dialog_.get()));
    }
}

TEST_F(PauseDialogTest, TheSwitchesAreStoredAndSurviveARestart) {
    EXPECT_TRUE(dialog_->musicCheck->isSelected());
    EXPECT_TRUE(dialog_->effectCheck->isSelected());
    stage_.tap(dialog_->musicCheck);
    EXPECT_FALSE(SoundManager::_bgMusicOn);
    EXPECT_FALSE(dialog_->musicCheck->isSelected());
    stage_.tap(dialog_->effectCheck);
    EXPECT_FALSE(SoundManager::_effectsOn);
    EXPECT_TRUE(events_.empty()) << "the switches leave the dialog open";
    stage_.store.restart();
    // Both flags are forced on after the restart, so the false values checked next can only come
    // from what readSettings() finds in the store.
    SoundManager::_bgMusicOn = SoundManager::_effectsOn = true;
    SoundManager::readSettings();
    EXPECT_FALSE(SoundManager::_bgMusicOn);
    EXPECT_FALSE(SoundManager::_effectsOn);
    stage_.tap(dialog_->musicCheck);
    EXPECT_TRUE(SoundManager::_bgMusicOn);
    // Each default is the opposite of the expected value, so a key that was never written fails
    // the check instead of passing by its default.
    EXPECT_TRUE(stage_.store.shared().getBoolForKey("bgMusicOn", false));
    EXPECT_FALSE(stage_.store.shared().getBoolForKey("soundEffectsOn", true));
}

TEST_F(PauseDialogTest, AShowingFollowsSwitchesChangedElsewhere) {
    stage_.tap(dialog_->closeButton);
    ASSERT_TRUE(stage_.runUntilClosed(dialog_.get()));
    // The dialog is off the stage when the setting changes, so its check box still has the old
    // state until the next show reads the setting again.
    SoundManager::toggleEffectsOn();  // the settings dialog, say
    ASSERT_TRUE(stage_.showAndSettle(dialog_.get()));
    EXPECT_FALSE(dialog_->effectCheck->isSelected());
    EXPECT_TRUE(dialog_->musicCheck->isSelected());
}

// ---- win ----

class WinDialogTest : public ::testing::Test {
protected:
    // The level number is set before the dialog is created, because the label already carries it
    // before any show. A call replaces the previous dialog but leaves the recorded events, so a
    // test with several rounds clears them itself.
    void build(int levelNumber, GameResult result) {
        level_.number = levelNumber;
        dialog_ = GameWinDialog::createWithLevel(&level_, result);
        dialog_->onNextLevel = [this] { events_.push_back("next"); };
        dialog_->onRetry = [this] { events_.push_back("retry"); };
        dialog_->onEndGame = [this] { events_.push_back("endGame"); };
        dialog_->onButtonsReady = [this] { events_.push_back("ready"); };
    }
    // Stars are counted from 1 in the tests and from 0 in the array.
    bool starShown(int k) const { return dialog_->stars[k - 1]->isVisible(); }

    game_test::DialogStage stage_;
    // The dialog is given this level's address, so the level is declared ahead of the dialog
    // reference and outlives it.
    Level level_;
    engine::RefPtr<GameWinDialog> dialog_;
    Events events_;
};

TEST_F(WinDialogTest, TwoStarsRevealTwoHalfASecondApartAndAnimateRetry) {
    // The result is the score followed by the number of stars: 4321 points and two stars.
    build(7, {4321, 2});
    EXPECT_EQ(dialog_->levelLabel->getString(), "7");
    EXPECT_EQ(dialog_->scoreLabel->getString(), "4321");
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(starShown(k));
    // Shown without waiting for it to settle, since the first star appears within the first frame
    // and would have finished shrinking by then.
    dialog_->show(stage_.scene(), Popup::kZOrder);
    stage_.frames(1);
    EXPECT_TRUE(starShown(1));
    EXPECT_GT(dialog_->stars[0]->getScale(), 1.9f) << "shown large, then shrinks";
    EXPECT_FALSE(starShown(2));
    stage_.seconds(0.4f);
    EXPECT_FLOAT_EQ(dialog_->stars[0]->getScale(), 1);
    EXPECT_FALSE(starShown(2));
    // The steps now add up to a little over 0.55 s, just past the half second that separates the
    // stars. At 0.4 s the second one was still hidden.
    stage_.seconds(0.15f);
    EXPECT_TRUE(starShown(2));
    // This runs to about 2 s, well beyond the 1 s mark at which a third star would have appeared,
    // so its absence is final.
    stage_.seconds(1.5f);
    EXPECT_FALSE(starShown(3));
    // With fewer than three stars the dialog draws attention to playing the level again. Three
    // stars move the animation to the continue button.
    EXPECT_TRUE(hasTimeline(dialog_->retryButton));
    EXPECT_FALSE(hasTimeline(dialog_->continueButton));
    // Each revealed star got its burst.
    int bursts = 0;
    for (engine::Node* child : dialog_->root->getChildren())
        bursts += child->getName() == "efx_gameWin";
    EXPECT_EQ(bursts, 2);
}

TEST_F(WinDialogTest, ThreeStarsAnimateContinue) {
    build(7, {9000, 3});
    dialog_->show(stage_.scene(), Popup::kZOrder);
    // At half a second apart the stars start at about 0, 0.5 and 1 s, so all three are out by 1.4
    // s.
    stage_.seconds(1.4f);
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(starShown(k));
    EXPECT_TRUE(hasTimeline(dialog_->continueButton));
    EXPECT_FALSE(hasTimeline(dialog_->retryButton));
    int bursts = 0;
    for (engine::Node* child : dialog_->root->getChildren())
        bursts += child->getName() == "efx_gameWin";
    EXPECT_EQ(bursts, 3);
}

// The first three levels point at Next once the dialog has dropped in.
TEST_F(WinDialogTest, TheFirstLevelsPointAtNext) {
    // Levels 3 and 4 sit on either side of the limit: 3 is the last level with the hint and 4 the
    // first without it.
    for (int number : {1, 3, 4}) {
        build(number, {900, 1});
        engine::Node* holder = dialog_->continueButton->getParent();
        ASSERT_NE(holder, nullptr);
        const size_t before = holder->getChildrenCount();
        // The hint is an extra child of the node that holds the button, so it is counted as the
        // growth since the dialog was built.
        auto hands = [holder, before] { return int(holder->getChildrenCount() - before); };
        dialog_->show(stage_.scene(), Popup::kZOrder);
        EXPECT_EQ(hands(), 0) << "level " << number << ": before the drop-in ends";
        stage_.seconds(1.0f);
        EXPECT_EQ(hands(), number <= 3 ? 1 : 0) << "level " << number;
        if (number <= 3) {
            EXPECT_EQ(holder->getChildren().back()->getPosition(), engine::Vec2(10, 0));
        }
        // Takes the dialog off the stage without a slide-out. It would otherwise still be there
        // when the next round shows its own.
        dialog_->removeFromParent();
    }
}

TEST_F(WinDialogTest, TheButtonsDoNothingForHalfASecond) {
    build(7, {100, 1});
    dialog_->show(stage_.scene(), Popup::kZOrder);
    // The taps at 0.3 s fall inside the half second in which the buttons are dead. They must
    // neither report an outcome nor start the closing.
    stage_.seconds(0.3f);
    stage_.tap(dialog_->continueButton);
    stage_.tap(dialog_->closeButton);
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(dialog_->isClosing());
    // At 0.55 s the half second is over, and "ready" is the sign that taps count from now on.
    stage_.seconds(0.25f);
    EXPECT_EQ(events_, Events{"ready"});
    stage_.tap(dialog_->continueButton);
    EXPECT_EQ(events_, (Events{"ready", "next"}));
    // The button is disabled as well as the dialog closing, which leaves two barriers against a
    // second "next".
    EXPECT_FALSE(dialog_->continueButton->isEnabled());
    EXPECT_TRUE(dialog_->isClosing());
}

TEST_F(WinDialogTest, EachButtonLeadsOnOnce) {
    const std::pair<engine::Button * GameWinDialog::*, const char*> buttons[] = {
        {&GameWinDialog::continueButton, "next"},
        {&GameWinDialog::retryButton, "retry"},
        {&GameWinDialog::closeButton, "endGame"}};
    for (const auto& [button, outcome] : buttons) {
        build(7, {100, 2});
        ASSERT_TRUE(stage_.showAndSettle(dialog_.get()));
        // Settling the dialog has already recorded "ready", so the list is emptied to leave the
        // button's outcome alone in it.
        events_.clear();
        stage_.tap((*dialog_).*button);
        stage_.frames(2);
        // A second tap two frames into the slide-out must not lead on again. A new dialog is built
        // for each round, so a used button never carries over.
        stage_.tap((*dialog_).*button);
        ASSERT_TRUE(stage_.runUntilClosed(dialog_.get()));
        EXPECT_EQ(events_, Events{outcome});
    }
}

TEST_F(WinDialogTest, TheFirstLevelsPointAtContinue) {
    for (int levelNumber : {1, 3, 4}) {
        build(levelNumber, {100, 3});
        engine::Node* holder = dialog_->continueButton->getParent();
        const size_t before = holder->getChildrenCount();
        ASSERT_TRUE(stage_.showAndSettle(dialog_.get()));
        // The same limit as in the test above, here with three stars and a settled dialog: one
        // extra child for levels 1 and 3, none for level 4.
        EXPECT_EQ(holder->getChildrenCount(), before + (levelNumber <= 3 ? 1 : 0))
            << "level " << levelNumber;
        dialog_->close();
        ASSERT_TRUE(stage_.runUntilClosed(dialog_.get()));
    }
}

// ---- out of moves ----

class OutOfMoveDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The opener is static and stands in for the shop. It notes which dialog asked for it, so
        // tests can check both that the shop opened and over what.
        OutOfMoveDialog::coinShopOpener = [this](OutOfMoveDialog* over) {
            shopOpenedOver_.push_back(over);
        };
    }
    // The opener holds a pointer to this fixture, so it must be removed before the fixture is
    // destroyed and another test makes a dialog.
    void TearDown() override { OutOfMoveDialog::coinShopOpener = nullptr; }
    void open(int coins, int offer = 1) {
        // The balance is set before the dialog is created, so that the dialog starts from it: with
        // 100 coins its label reads "100".
        GameData::getInstance()->setTotalGold(coins);
        dialog_ = OutOfMoveDialog::create(offer);
        dialog_->onContinue = [this](bool rainbow) {
            events_.push_back(rainbow ? "continueWithRainbow" : "continue");
        };
        dialog_->onGiveUp = [this] { events_.push_back("giveUp"); };
        ASSERT_TRUE(stage_.showAndSettle(dialog_.get()));
    }
    // Reads the shared game data, not the dialog, so a payment is checked where it is kept.
    static int coins() { return GameData::getInstance()->getTotalGold(); }

    game_test::DialogStage stage_;
    engine::RefPtr<OutOfMoveDialog> dialog_;
    Events events_;
    std::vector<OutOfMoveDialog*> shopOpenedOver_;
};

TEST_F(OutOfMoveDialogTest, NinetyCoinsBuyFiveMoves) {
    open(100);
    EXPECT_EQ(dialog_->coinLabel->getString(), "100");
    stage_.tap(dialog_->playOnButton);
    EXPECT_EQ(events_, Events{"continue"});
    EXPECT_EQ(coins(), 10);
    EXPECT_EQ(dialog_->coinLabel->getString(), "10");
    EXPECT_TRUE(dialog_->isClosing());
    stage_.frames(2);
    stage_.tap(dialog_->playOnButton);
    // Only 10 coins are left, so a button that still worked would ask for the shop. The empty shop
    // list at the end shows that neither tap got that far, not merely that nothing was paid.
    stage_.tap(dialog_->playOnRainbowButton);
    ASSERT_TRUE(stage_.runUntilClosed(dialog_.get()));
    EXPECT_EQ(coins(), 10) << "paid once";
    EXPECT_EQ(events_, Events{"continue"});
    EXPECT_TRUE(shopOpenedOver_.empty());
}

TEST_F(OutOfMoveDialogTest, TooFewCoinsOpenTheShopAndSpendNothing) {
    open(100);
    // Playing on with a rainbow costs 120, so 100 coins are too few. The later balance of 130 pays
    // for it and leaves 10.
    stage_.tap(dialog_->playOnRainbowButton);
    EXPECT_EQ(shopOpenedOver_, std::vector<OutOfMoveDialog*>{dialog_.get()});
    EXPECT_EQ(coins(), 100);
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(dialog_->isClosing());
    // With the shop's coins the same button continues.
    GameData::getInstance()->setTotalGold(130);
    stage_.tap(dialog_->playOnRainbowButton);
    EXPECT_EQ(events_, Events{"continueWithRainbow"});
    EXPECT_EQ(coins(), 10);
}

TEST_F(OutOfMoveDialogTest, WithoutAShopAShortBalanceOnlyLogs) {
    // Done after SetUp(), which installs an opener for every test of this fixture.
    OutOfMoveDialog::coinShopOpener = nullptr;
    open(50);
    // Capturing starts once the dialog is open, so a message logged while it was being built does
    // not count.
    engine::LogCapture log;
    stage_.tap(dialog_->playOnButton);
    EXPECT_EQ(log.count("coin shop"), 1u);
    EXPECT_EQ(coins(), 50);
    EXPECT_TRUE(events_.empty());
}

TEST_F(OutOfMoveDialogTest, GivingUpLeadsToTheLoseDialogAtOnce) {
    open(0);
    stage_.tap(dialog_->closeButton);
    EXPECT_EQ(events_, Events{"giveUp"});
    ASSERT_TRUE(stage_.runUntilClosed(dialog_.get()));
    // Giving up is reported at the tap, and the end of the slide-out must not report it again.
    EXPECT_EQ(events_, Events{"giveUp"});
}

TEST_F(OutOfMoveDialogTest, AHostWithoutVideosNeverOffersOne) {
    // Offer 1 is the one that could carry a video, so it shows that the host's lack of videos
    // decides. Offer 2 would hide the button in any case.
    for (int offer : {1, 2}) {
        open(500, offer);
        EXPECT_FALSE(dialog_->videoButton->isVisible());
        EXPECT_TRUE(dialog_->playOnButton->isVisible());
        EXPECT_TRUE(dialog_->playOnRainbowButton->isVisible());
        // The hidden button cannot stand for a real tap, so its handler is called directly.
        dialog_->onClickVideo();  // asks nothing of a host without videos
        EXPECT_TRUE(events_.empty());
        dialog_->close();
        ASSERT_TRUE(stage_.runUntilClosed(dialog_.get()));
    }
}

TEST_F(OutOfMoveDialogTest, TheCoinBarsPlusIsHiddenAndTheInstanceIsThisDialog) {
    open(5);
    ASSERT_GT(dialog_->plusGoldButton->getChildrenCount(), 0u);
    EXPECT_FALSE(dialog_->plusGoldButton->getChildren().front()->isVisible());
    stage_.tap(dialog_->plusGoldButton);
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(shopOpenedOver_.empty());
    EXPECT_EQ(OutOfMoveDialog::_instance, dialog_.get());
    dialog_->close();
    ASSERT_TRUE(stage_.runUntilClosed(dialog_.get()));
    // Drops the fixture's own reference after the dialog has left the scene, so that the dialog
    // can be destroyed. _instance must not go on pointing at it, and one frame is run before that
    // is checked.
    dialog_.reset();
    stage_.frames(1);
    EXPECT_EQ(OutOfMoveDialog::_instance, nullptr);
}

struct VideoCase {
    int offer;
    bool available;
    int draw;
    bool offered;
};

TEST(OutOfMoveVideoOfferTest, OnlyTheFirstOfferWithAVideoAndAnEvenDraw) {
    // Each refused row breaks a single condition. Draw 7 is odd, offers 2 and 3 come with a video
    // and an even draw, and the last row lacks the video. A draw of 0 counts as even.
    const VideoCase cases[] = {
        {1, true, 0, true},  {1, true, 1000, true}, {1, true, 7, false},
        {2, true, 4, false}, {3, true, 0, false},   {1, false, 2, false},
    };
    for (const VideoCase& c : cases) {
        EXPECT_EQ(OutOfMoveDialog::offersVideo(c.offer, c.available, c.draw), c.offered)
            << "offer " << c.offer << ", video " << c.available << ", draw " << c.draw;
    }
}

// ---- lose ----

class LoseDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog_ = GameLoseDialog::create(7);
        dialog_->onEndGame = [this] { events_.push_back("endGame"); };
        dialog_->onRetry = [this] { events_.push_back("retry"); };
        ASSERT_TRUE(stage_.showAndSettle(dialog_.get()));
    }

    game_test::DialogStage stage_;
    engine::RefPtr<GameLoseDialog> dialog_;
    Events events_;
};

TEST_F(LoseDialogTest, ShowsTheLevelWithoutStarsAndAnimatesRetry) {
    // The number passed to create() shows up in the score label, since a lost level has no result
    // to display there.
    EXPECT_EQ(dialog_->scoreLabel->getString(), "Level 7");
    for (int k = 1; k <= 3; ++k)
        EXPECT_FALSE(dialog_->root->getChildByName("star_done" + std::to_string(k))->isVisible());
    EXPECT_TRUE(hasTimeline(dialog_->retryButton));
}

TEST_F(LoseDialogTest, RetryLeavesAtOnce) {
    stage_.tap(dialog_->retryButton);
    // Retry takes the dialog off the scene within the tap itself, unlike the close button, which
    // starts a slide-out. The fixture's reference keeps the dialog valid for this check.
    EXPECT_EQ(dialog_->getParent(), nullptr) << "no slide-out";
    EXPECT_EQ(events_, Events{"retry"});
    // Thirty more frames give a delayed second report time to appear.
    stage_.frames(30);
    EXPECT_EQ(events_, Events{"retry"});
}

TEST_F(LoseDialogTest, CloseGoesBackToTheMap) {
    stage_.tap(dialog_->closeButton);
    EXPECT_EQ(events_, Events{"endGame"});
    EXPECT_TRUE(dialog_->isClosing());
    // Tapped again while the dialog is closing: "endGame" must still be reported once.
    stage_.tap(dialog_->closeButton);
    ASSERT_TRUE(stage_.runUntilClosed(dialog_.get()));
    EXPECT_EQ(events_, Events{"endGame"});
}

// ---- the goal intro ----

class TargetStartDialogTest : public ::testing::Test {
protected:
    // The factory is static, and one test gives it a lambda that refers to that test's local
    // variables. Clearing it keeps later dialogs from calling it.
    void TearDown() override { TargetStartDialog::targetNodeFactory = nullptr; }
    // Starts the level's goals over from zero. Entries beyond the new count keep their old
    // contents, so targetCount is what marks the valid ones. The list must fit into the level's
    // targets.
    static void goals(Level& level, std::initializer_list<LevelTarget> targets) {
        level.targetCount = 0;
        for (const LevelTarget& t : targets) level.targets[level.targetCount++] = t;
    }

    game_test::DialogStage stage_;
    Level level_;
};

TEST_F(TargetStartDialogTest, PutsTheGoalsInACentredRow) {
    std::vector<std::pair<int, int>> made;
    TargetStartDialog::targetNodeFactory = [&](int id, int count) {
        made.emplace_back(id, count);
        engine::Node* node = engine::Node::create();
        // The name tells the nodes made here from the placeholders that share the same box.
        node->setName("goal");
        return node;
    };
    // Goals stand 80 apart and are centred on 0, so goal i of n, counted from 0, is at (i - (n -
    // 1) / 2) * 80. For two goals that gives -40 and 40, for three -80, 0 and 80.
    const std::vector<std::vector<float>> rows = {{0}, {-40, 40}, {-80, 0, 80}};
    for (int n = 1; n <= 3; ++n) {
        made.clear();
        if (n == 1) goals(level_, {{3, 20}});
        if (n == 2) goals(level_, {{3, 20}, {101, 4}});
        if (n == 3) goals(level_, {{3, 20}, {101, 4}, {55, 9}});
        engine::RefPtr<TargetStartDialog> dialog = TargetStartDialog::createWithLevel(&level_);
        engine::Node* box = dialog->targetNodeBox;
        ASSERT_NE(box, nullptr);
        std::vector<float> xs;
        for (engine::Node* child : box->getChildren()) {
            if (child->getName() != "goal") {
                EXPECT_FALSE(child->isVisible()) << child->getName() << " is a placeholder";
                continue;
            }
            xs.push_back(child->getPositionX());
            EXPECT_FLOAT_EQ(child->getPositionY(), 0);
            // Goals take over the scale of the "target1" placeholder, so the size set in the
            // layout applies to them.
            EXPECT_FLOAT_EQ(child->getScaleX(), box->getChildByName("target1")->getScaleX());
        }
        EXPECT_EQ(xs, rows[n - 1]);
        EXPECT_EQ(made.size(), static_cast<size_t>(n));
        EXPECT_EQ(made.front(), std::make_pair(3, 20));
        if (n == 3) {
            EXPECT_EQ(made.back(), std::make_pair(55, 9));
        }
    }
}

// No factory is set here, yet a node is still added for each goal, so the box holds 3 + 2 = 5
// children.
TEST_F(TargetStartDialogTest, WithoutTheGoalBarsSlotsEachGoalGetsAnEmptyNode) {
    goals(level_, {{3, 20}, {101, 4}});
    engine::RefPtr<TargetStartDialog> dialog = TargetStartDialog::createWithLevel(&level_);
    EXPECT_EQ(dialog->targetNodeBox->getChildrenCount(), 5u) << "three placeholders, two goals";
}

TEST_F(TargetStartDialogTest, ClosesItselfAfterItsAnimation) {
    goals(level_, {{3, 20}});
    engine::RefPtr<TargetStartDialog> dialog = TargetStartDialog::createWithLevel(&level_);
    int closed = 0;
    dialog->onCloseCallback = [&] { ++closed; };
    ASSERT_TRUE(stage_.showAndSettle(dialog.get()));  // 0.8 s
    // 0.3 s, then the 100-frame animation, then 0.3 s, then the 0.25 s slide-out.
    stage_.seconds(0.25f);
    // Settling stops at the end of the drop-in, so this is 0.25 s into the first 0.3 s pause. The
    // next step, to 0.35 s, lands just inside the animation.
    EXPECT_FALSE(dialog->timeline->isPlaying());
    stage_.seconds(0.1f);
    EXPECT_TRUE(dialog->timeline->isPlaying());
    // The total since settling is now 2.25 s. At 60 frames a second the animation takes about 1.67
    // s, so the second pause ends at about 0.3 + 1.67 + 0.3 = 2.27 s, just after this point.
    stage_.seconds(1.9f);
    EXPECT_FALSE(dialog->isClosing()) << "the pause after the animation";
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(stage_.runUntilClosed(dialog.get(), 1));
    EXPECT_EQ(closed, 1);
}

}  // namespace
