/*
 * Opens the pre-level dialog on a test stage, taps its booster slots and its play and close
 * buttons, and checks what the slots show against what GameData holds. A choice is just a mark in
 * GameData until play is tapped; then one of each chosen booster is spent and the scene factory is
 * asked for the level. Closing, or having no factory, spends nothing. Tests that need other
 * booster counts, choices or hooks set them before open(), because the dialog reads its starting
 * state there.
 */
#include "game/ui/OpenLevelDialog.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/TextBMFont.h"
#include "game/progress/GameData.h"
#include "game/ui/BonusBoosterNode.h"
#include "game/ui/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Type = BonusBoosterType;

// The pre-level dialog of level 12 on the stage, with a game scene to start.
class OpenLevelDialogTest : public ::testing::Test {
protected:
    // The factory notes the requested level and keeps a reference to the scene it hands out, so a
    // test can later compare that scene with the running one.
    void SetUp() override {
        OpenLevelDialog::gameSceneFactory = [this](int level) -> engine::Scene* {
            startedLevels_.push_back(level);
            gameScene_ = engine::Scene::create();
            return gameScene_.get();
        };
    }
    // Both hooks are static and may hold references to this fixture or to a test's locals, so they
    // are cleared before those could be called again.
    void TearDown() override {
        OpenLevelDialog::gameSceneFactory = nullptr;
        BonusBoosterNode::purchaseDialogOpener = nullptr;
    }
    // The dialog is for level 12 whatever is passed; topLevel is the player's progress and decides
    // which boosters are unlocked. A failed assertion here returns from open() alone, not from the
    // test that called it.
    void open(int topLevel) {
        data()->setTopLevel(topLevel);
        dialog_ = OpenLevelDialog::createWithLevelNumber(12);
        ASSERT_TRUE(stage_.showAndSettle(dialog_.get()));
    }
    static GameData* data() { return GameData::getInstance(); }
    // The booster types count from 1 and the array from 0, so type 1 is at index 0. Needs a dialog
    // opened before.
    BonusBoosterNode* slot(Type type) const {
        return dialog_->bonusBoosterNodes[static_cast<int>(type) - 1];
    }
    void tapCheckBox(Type type) { stage_.tap(slot(type)->checkBox); }
    // Returns −1 when the key was never written, which tells an untouched count from one that was
    // spent down to 0.
    int storedCount(const char* key) const {
        return stage_.store.shared().getIntegerForKey(key, -1);
    }

    game_test::DialogStage stage_;
    engine::RefPtr<OpenLevelDialog> dialog_;
    engine::RefPtr<engine::Scene> gameScene_;
    std::vector<int> startedLevels_;
};

TEST_F(OpenLevelDialogTest, ShowsTheLevelAndPlacesTheSlotsOnTheirPlaceholders) {
    open(20);
    EXPECT_EQ(OpenLevelDialog::_instance, dialog_.get());
    EXPECT_EQ(dialog_->levelLabel->getString(), "12");
    for (int k = 1; k <= 3; ++k) {
        engine::Node* placeholder =
            dialog_->root->getChildByName("node_bonusBooster" + std::to_string(k));
        ASSERT_NE(placeholder, nullptr);
        EXPECT_FALSE(placeholder->isVisible());
        BonusBoosterNode* node = slot(static_cast<Type>(k));
        EXPECT_EQ(node->getParent(), dialog_->root);
        // Both nodes have the root as their parent, so their positions can be compared directly.
        EXPECT_EQ(node->getPosition(), placeholder->getPosition());
    }
}

TEST_F(OpenLevelDialogTest, BelowTheirLevelsAllThreeAreLocked) {
    // Top level 10 is one short of the first unlock at 11, so all three slots show the level they
    // wait for.
    open(10);
    const char* labels[] = {"Level 11", "Level 21", "Level 41"};
    for (int k = 1; k <= 3; ++k) {
        BonusBoosterNode* node = slot(static_cast<Type>(k));
        EXPECT_TRUE(node->unPreparedNode->isVisible());
        EXPECT_FALSE(node->usableNode->isVisible());
        EXPECT_FALSE(node->unUsableNode->isVisible());
        EXPECT_EQ(node->usableLevelLabel->getString(), labels[k - 1]);
        // The hidden box cannot be chosen.
        tapCheckBox(static_cast<Type>(k));
        EXPECT_FALSE(node->checkBox->isSelected());
        EXPECT_FALSE(data()->isBonusBoosterSelected(static_cast<Type>(k)));
    }
}

TEST_F(OpenLevelDialogTest, UnlocksEachBoosterAtItsOwnLevel) {
    // 21 is exactly the second unlock level, so the limit is inclusive: the first two slots open
    // and the third still waits for 41.
    open(21);
    EXPECT_TRUE(slot(Type::Line)->usableNode->isVisible());
    EXPECT_TRUE(slot(Type::Bomb)->usableNode->isVisible());
    EXPECT_TRUE(slot(Type::Color)->unPreparedNode->isVisible());
    // Nothing has been stored for the boosters yet, so this is the starting count of 3.
    EXPECT_EQ(slot(Type::Line)->usableCountLabel->getString(), "3");
    EXPECT_EQ(slot(Type::Line)->centerSprite->getPictureName(),
              "images/plist/tex_symbol/magic_beforelineline.png");
    EXPECT_EQ(slot(Type::Bomb)->centerSprite->getPictureName(),
              "images/plist/tex_symbol/magic_beforebombbomb.png");
}

TEST_F(OpenLevelDialogTest, ChoosingTheLineBoosterAndPlayingSpendsOne) {
    open(50);
    BonusBoosterNode* line = slot(Type::Line);
    EXPECT_FALSE(line->markSprite->isVisible());
    tapCheckBox(Type::Line);
    EXPECT_TRUE(line->checkBox->isSelected());
    EXPECT_TRUE(data()->isBonusBoosterSelected(Type::Line));
    // The mark takes the place of the count while the booster is chosen.
    EXPECT_TRUE(line->markSprite->isVisible());
    EXPECT_FALSE(line->countBack->isVisible());
    stage_.tap(dialog_->playButton);
    EXPECT_FALSE(dialog_->playButton->isEnabled());
    EXPECT_TRUE(dialog_->isClosing());
    EXPECT_EQ(storedCount("BonusBoosterLine"), 2);
    // The raw key was never written, yet the getter below reports 3: the starting count is
    // supplied on reading and stored on the first change.
    EXPECT_EQ(storedCount("bonusBoosterBomb"), -1) << "untouched";
    EXPECT_EQ(data()->getBonusBoosterCount(Type::Bomb), 3);
    EXPECT_TRUE(data()->isBonusBoosterSelected(Type::Line)) << "kept for the board";
    EXPECT_EQ(startedLevels_, std::vector<int>{12});
    // The new scene takes over through a 1 s fade.
    stage_.seconds(1.1f);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), gameScene_.get());
    // The count stays spent after a restart.
    stage_.store.restart();
    EXPECT_EQ(data()->getBonusBoosterCount(Type::Line), 2);
}

TEST_F(OpenLevelDialogTest, ASecondTapOfTheBoxTakesTheChoiceBack) {
    open(50);
    // The first tap chooses and the second one undoes it, so play finds nothing chosen and the
    // count stays at 3.
    tapCheckBox(Type::Bomb);
    tapCheckBox(Type::Bomb);
    EXPECT_FALSE(data()->isBonusBoosterSelected(Type::Bomb));
    EXPECT_FALSE(slot(Type::Bomb)->markSprite->isVisible());
    EXPECT_TRUE(slot(Type::Bomb)->countBack->isVisible());
    stage_.tap(dialog_->playButton);
    EXPECT_EQ(data()->getBonusBoosterCount(Type::Bomb), 3);
}

TEST_F(OpenLevelDialogTest, ClosingInsteadKeepsTheCount) {
    open(50);
    int closes = 0;
    dialog_->onCloseButton = [&] { ++closes; };
    tapCheckBox(Type::Line);
    stage_.tap(dialog_->closeButton);
    // The callback runs on the tap itself, before the dialog has finished closing.
    EXPECT_EQ(closes, 1);
    ASSERT_TRUE(stage_.runUntilClosed(dialog_.get()));
    EXPECT_EQ(data()->getBonusBoosterCount(Type::Line), 3);
    EXPECT_TRUE(startedLevels_.empty());
}

TEST_F(OpenLevelDialogTest, ATapOnPlayDuringTheSlideOutSpendsNothingMore) {
    open(50);
    // Two different boosters are chosen so that a repeated spend would show in either count: each
    // must go from 3 to 2 and no further.
    tapCheckBox(Type::Line);
    tapCheckBox(Type::Color);
    stage_.tap(dialog_->playButton);
    stage_.frames(2);
    stage_.tap(dialog_->playButton);
    // Calls the handler directly, past the disabled button, so the handler's own check is tested
    // as well.
    dialog_->onClickPlay(dialog_->playButton);  // even if a handler gets through
    EXPECT_EQ(data()->getBonusBoosterCount(Type::Line), 2);
    EXPECT_EQ(data()->getBonusBoosterCount(Type::Color), 2);
    EXPECT_EQ(startedLevels_.size(), 1u);
}

TEST_F(OpenLevelDialogTest, WithoutAGameSceneNothingIsSpent) {
    // Without a factory no level can start. Play then has to log the problem and give up before it
    // takes a booster from the player.
    OpenLevelDialog::gameSceneFactory = nullptr;
    open(50);
    tapCheckBox(Type::Line);
    engine::LogCapture log;
    stage_.tap(dialog_->playButton);
    EXPECT_EQ(log.count("no game scene"), 1u);
    EXPECT_EQ(data()->getBonusBoosterCount(Type::Line), 3);
}

TEST_F(OpenLevelDialogTest, OpeningClearsAnEarlierChoice) {
    // A choice can outlast the dialog, since it is kept for the board, so opening has to reset it
    // or the booster would be spent without being picked again.
    data()->setBonusBoosterSelected(Type::Bomb, true);
    open(50);
    EXPECT_FALSE(data()->isBonusBoosterSelected(Type::Bomb));
    EXPECT_FALSE(slot(Type::Bomb)->checkBox->isSelected());
}

TEST_F(OpenLevelDialogTest, ABoosterBoughtWhileOpenBecomesSelectable) {
    // Takes the whole starting count, 3 − 3 = 0. An unlocked booster with none left shows its
    // unusable node, whose button asks for a purchase.
    data()->decreaseBonusBooster(Type::Color, 3);
    std::vector<Type> asked;
    BonusBoosterNode::purchaseDialogOpener = [&](Type type) { asked.push_back(type); };
    open(50);
    BonusBoosterNode* color = slot(Type::Color);
    EXPECT_TRUE(color->unUsableNode->isVisible());
    EXPECT_FALSE(color->usableNode->isVisible());
    EXPECT_EQ(color->centerCandy->getPictureName(), "images/plist/tex_symbol/same.png");
    stage_.tap(color->unusableButton);
    EXPECT_EQ(asked, std::vector<Type>{Type::Color});
    // The purchase dialog adds the booster and refreshes the slots.
    data()->addBonusBooster(Type::Color, 1);
    // The slots don't follow GameData by themselves; the new count shows up after this call.
    OpenLevelDialog::_instance->updateBonusBooster();
    EXPECT_TRUE(color->usableNode->isVisible());
    EXPECT_FALSE(color->unUsableNode->isVisible());
    EXPECT_EQ(color->usableCountLabel->getString(), "1");
    tapCheckBox(Type::Color);
    EXPECT_TRUE(data()->isBonusBoosterSelected(Type::Color));
}

TEST_F(OpenLevelDialogTest, TheInstanceGoesWithTheDialog) {
    open(50);
    stage_.tap(dialog_->closeButton);
    ASSERT_TRUE(stage_.runUntilClosed(dialog_.get()));
    // Closing takes the dialog out of the scene but does not destroy it while dialog_ still holds
    // a reference, so the instance pointer remains set until the last reference goes.
    EXPECT_EQ(OpenLevelDialog::_instance, dialog_.get());
    dialog_.reset();
    stage_.frames(1);  // the frame's pool lets go of it
    EXPECT_EQ(OpenLevelDialog::_instance, nullptr);
}

}  // namespace
