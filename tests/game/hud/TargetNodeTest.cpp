/*
 * Checks the small goal slot used by the goal bar and by the goal intro: which picture it takes
 * from the goal table, and when it shows a count or a tick. A slot gets its icon once, at
 * creation, either as a still picture on the layout's sprite or as an animated node added beside
 * the layout. Later setCount() calls change just the label and the tick. The cases build slots
 * with TargetNode::create() on a stage whose frames are registered first, and the last one finds
 * them inside a real dialog.
 */
#include "game/hud/TargetNode.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/sprites/Sprite.h"
#include "game/hud/HudTestSupport.h"
#include "game/level/Level.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySpriteNames.h"
#include "game/ui/TargetStartDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* kTransparent = "images/plist/tex_symbol/transparent_candy_sprite.png";
constexpr const char* kBombIcon = "effect/Candy_init_bomb_red.csb";

class TargetNodeTest : public ::testing::Test {
protected:
    void SetUp() override { game_test::registerHudFrames(); }

    game_test::DialogStage stage_;
};

// Walks the goal and piece tables side by side. They must agree except in three identifier ranges,
// where the goal entry is a still .png and differs from the piece's entry.
TEST(GoalIconTable, DiffersFromThePiecePicturesOnlyWhereThePieceIsAnimated) {
    auto stillOnlyForGoals = [](int id) {
        return inRange(id, 61, 66) || inRange(id, 71, 76) || inRange(id, 124, 126);
    };
    for (int id = 0; id < kPictureTableSize; ++id) {
        const std::string goal = gTargetSpriteNames[id], piece = szCandySpriteNames[id];
        if (!stillOnlyForGoals(id)) {
            EXPECT_EQ(goal, piece) << id;
            continue;
        }
        EXPECT_NE(goal, piece) << id;
        // A name of fewer than four characters would make the subtraction wrap round and substr()
        // throw.
        EXPECT_EQ(goal.substr(goal.size() - 4), ".png") << id;
    }
    EXPECT_STREQ(targetPictureOf(TimebombRed), "images/plist/tex_symbol/candy_7_1.png");
    EXPECT_STREQ(targetPictureOf(71), "images/plist/tex_symbol/Candy_init_scope_red_1.png");
    EXPECT_STREQ(targetPictureOf(FootCloth), "images/plist/tex_symbol/footcloth.png");
    EXPECT_STREQ(targetPictureOf(-1), "");
    // kPictureTableSize is the first index past the end. Like -1, it gives an empty name instead
    // of a read outside the table.
    EXPECT_STREQ(targetPictureOf(kPictureTableSize), "");
}

TEST_F(TargetNodeTest, AStillIconShowsItsPictureAndTheCountOrTheTick) {
    struct Case {
        int id;
        const char* picture;
    };
    const Case cases[] = {
        {NormalRed, "images/plist/tex_symbol/candy_1_1.png"},
        {TimebombBlue, "images/plist/tex_symbol/candy_7_3.png"},
        {Drop2, "images/plist/tex_symbol/drop2.png"},
        {TargetBear, "images/plist/tex_symbol/target_bear.png"},
        {7, kTransparent},    // no entry: the icon stays as the layout has it
        {162, kTransparent},  // the same
        {-4, kTransparent},   // outside the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        engine::RefPtr<TargetNode> node = TargetNode::create(c.id, 3);
        ASSERT_NE(node->centerCandy, nullptr);
        // Identifiers without an entry, or outside the table, leave the transparent picture from
        // the layout in place, and the slot still works with its count.
        EXPECT_EQ(node->centerCandy->getPictureName(), c.picture);
        EXPECT_EQ(node->animatedIcon, nullptr);
        EXPECT_EQ(game_test::labelText(node->lblCount), "3");
        EXPECT_TRUE(node->lblCount->isVisible());
        EXPECT_FALSE(node->markDone->isVisible());
        EXPECT_EQ(node->lblCount->getLocalZOrder(), TargetNode::kZCount);
    }
    engine::RefPtr<TargetNode> node = TargetNode::create(NormalRed, 1);
    // Zero and below both mean done. The slot keeps the number it was given, so -2 stays -2 and is
    // not raised to 0.
    for (int n : {0, -2}) {
        node->setCount(n);
        EXPECT_EQ(node->count, n);
        EXPECT_FALSE(node->lblCount->isVisible()) << n;
        EXPECT_TRUE(node->markDone->isVisible()) << n;
    }
}

TEST_F(TargetNodeTest, AnAnimatedIconIsMadeOnceWhateverBecomesOfTheCount) {
    // Written before the slot is created, since the icon is loaded during create(). The one-track
    // timeline is what gives the icon a running action to count.
    stage_.store.assets().write(
        kBombIcon,
        R"({"format": "sweetfall-layout", "root": {"name": "bomb", "children": [
              {"type": "node", "name": "glow"}]},
            "timeline": {"duration": 20, "tracks": [{"node": "glow",
              "property": "rotation", "keys": [{"frame": 0, "value": 0},
                                               {"frame": 20, "value": 90}]}]}})");
    engine::RefPtr<TargetNode> node = TargetNode::create(BombRed, 4);
    ASSERT_NE(node->animatedIcon, nullptr);
    EXPECT_EQ(node->animatedIcon->getName(), "bomb");
    EXPECT_EQ(node->animatedIcon->getNumberOfRunningActions(), 1u) << "its animation";
    EXPECT_EQ(node->animatedIcon->getLocalZOrder(), TargetNode::kZAnimatedIcon);
    EXPECT_FLOAT_EQ(node->animatedIcon->getScale(), 0.9f);
    EXPECT_EQ(node->centerCandy->getPictureName(), kTransparent);
    // Taken after creation, so it already includes the shift for the animated icon. A second shift
    // would show up as a difference further down.
    const float labelX = node->lblCount->getPositionX();

    // A second read of the file would now say it is broken.
    stage_.store.assets().write(kBombIcon, "{");
    engine::LogCapture log;
    // Goes down, through done and back up again, which would expose an icon rebuilt on any of
    // these changes. The broken file would then leave a log line naming it.
    for (int n : {3, 0, 2}) node->setCount(n);
    node->updateState();
    EXPECT_EQ(log.count(kBombIcon), 0u);
    int animated = 0;
    for (engine::Node* child : node->getChildren()) animated += child == node->animatedIcon;
    EXPECT_EQ(animated, 1);
    EXPECT_EQ(node->getChildrenCount(), 2u) << "the layout and one animated icon";
    EXPECT_FLOAT_EQ(node->lblCount->getPositionX(), labelX) << "the count moved aside once";
    EXPECT_EQ(game_test::labelText(node->lblCount), "2");
}

// Both slots have the same count and differ in their icon, so the gap between the labels is the
// shift alone.
TEST_F(TargetNodeTest, TheCountMovesAsideForAnAnimatedIcon) {
    engine::RefPtr<TargetNode> still = TargetNode::create(NormalRed, 4);
    engine::RefPtr<TargetNode> animated = TargetNode::create(BombRed, 4);
    EXPECT_FLOAT_EQ(animated->lblCount->getPositionX() - still->lblCount->getPositionX(),
                    TargetNode::kAnimatedCountShift);
}

TEST_F(TargetNodeTest, TheGoalIntroShowsEachGoalInAGoalSlot) {
    // The factory is a static member shared by all dialogs. Cleared, it lets the dialog build its
    // own slots, which the test then expects to be TargetNodes.
    TargetStartDialog::targetNodeFactory = nullptr;
    Level level;
    level.targetCount = 2;
    level.targets[0] = {NormalBlue, 20};
    level.targets[1] = {Jelly2, 6};
    engine::RefPtr<TargetStartDialog> dialog = TargetStartDialog::createWithLevel(&level);
    ASSERT_NE(dialog->targetNodeBox, nullptr);
    const engine::Node* first = dialog->targetNodeBox->getChildByName("target1");
    ASSERT_NE(first, nullptr);
    std::vector<const TargetNode*> slots;
    // The box also holds the layout's placeholders, such as target1, so the cast picks out the
    // real slots, in child order.
    for (engine::Node* child : dialog->targetNodeBox->getChildren())
        if (auto* slot = dynamic_cast<TargetNode*>(child)) slots.push_back(slot);
    ASSERT_EQ(slots.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(slots[i]->targetId, level.targets[i].id);
        EXPECT_EQ(slots[i]->count, level.targets[i].count);
        EXPECT_EQ(game_test::labelText(slots[i]->lblCount), std::to_string(level.targets[i].count));
        EXPECT_FLOAT_EQ(slots[i]->getPositionX(), TargetStartDialog::targetX(i, 2));
        EXPECT_FLOAT_EQ(slots[i]->getScaleX(), first->getScaleX());
    }
    EXPECT_EQ(slots[0]->centerCandy->getPictureName(), "images/plist/tex_symbol/candy_1_3.png");
}

}  // namespace
