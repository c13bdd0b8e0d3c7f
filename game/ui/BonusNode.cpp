/*
 * Shows one calendar day from plain fields that the owner fills in before calling updateState().
 * Creating the node only loads the layout and finds its parts, so changed fields stay invisible
 * until that call; claim() makes it itself.
 */
#include "game/ui/BonusNode.h"

#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "game/progress/DailyBonus.h"
#include "game/ui/UiHelpers.h"

#include <iterator>

BonusNode* BonusNode::create() {
    auto* node = new BonusNode();
    node->init();
    node->autorelease();
    return node;
}

bool BonusNode::init() {
    if (!Node::init()) return false;
    layout = engine::LayoutReader::load(kLayoutFile);
    addChild(layout);
    icon = ui::child<engine::Sprite>(layout, "icon_daily");
    countLabel = ui::child(layout, "lbl_count");
    dayLabel = ui::child(layout, "lbl_day");
    claimedMark = ui::child(layout, "icon_yes");
    return true;
}

void BonusNode::updateState() {
    // A kind outside the icon table keeps the picture the node already has.
    if (icon && kind >= 0 && kind < static_cast<int>(std::size(daily_bonus::bnSpriteNames)))
        icon->setSpriteFrame(std::string(daily_bonus::bnSpriteNames[kind]));
    if (countLabel) {
        ui::setText(countLabel, ui::format("x %d", amount));
        // A single item needs no number, so "x 1" is hidden and "x 2" is the first amount shown.
        countLabel->setVisible(amount >= 2);
    }
    ui::setText(dayLabel, ui::format("Day %d", day));
    if (claimedMark) claimedMark->setVisible(claimed);
}

void BonusNode::claim() {
    engine::ParticleSystem* sparkle = engine::ParticleSystem::create(kClaimParticleFile);
    // The sparkle removes itself when it ends, so no pointer to it is kept.
    sparkle->setAutoRemoveOnFinish(true);
    addChild(sparkle);
    claimed = true;
    updateState();
}
