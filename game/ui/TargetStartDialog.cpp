/*
 * Shows a level's goals in a row, plays the layout's animation over them and closes itself without
 * input. initWithLevel() builds the whole row up front, and onShow() then runs a chain of pause,
 * animation, pause and close. The level is read only while building; the later steps depend on the
 * timeline alone.
 */
#include "game/ui/TargetStartDialog.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/ui/Timeline.h"
#include "game/hud/TargetNode.h"
#include "game/level/Level.h"
#include "game/ui/DialogMascot.h"
#include "game/ui/UiHelpers.h"

#include <algorithm>

std::function<engine::Node*(int id, int count)> TargetStartDialog::targetNodeFactory;

TargetStartDialog* TargetStartDialog::createWithLevel(Level* level) {
    auto* dialog = new TargetStartDialog();
    dialog->initWithLevel(level);
    dialog->autorelease();
    return dialog;
}

bool TargetStartDialog::initWithLevel(Level* level) {
    if (!initWithMask(false, kVeilColor)) return false;
    root = addLayout(kLayoutFile, &timeline);
    targetNodeBox = ui::child(root, "targetNodeBox");
    // On the panel, so it shrinks away with it at the end of the intro.
    if (engine::Node* panel = ui::child(root, "panel")) {
        const engine::Size size = panel->getContentSize();
        mascot::addTo(panel, mascot::Mood::StandingBy, {size.width * 0.1f, size.height * 0.2f});
    }
    // The layout's placeholders are only hidden, never filled. The first one found lends its scale
    // to the goal nodes.
    engine::Node* first = nullptr;
    for (int k = 1; k <= 3; ++k) {
        engine::Node* placeholder = ui::child(targetNodeBox, ui::format("target%d", k));
        if (!placeholder) continue;
        placeholder->setVisible(false);
        if (!first) first = placeholder;
    }
    // With no level or no box the row stays empty, but the dialog is still valid and closes by
    // itself, so the level start is not held up.
    if (!level || !targetNodeBox) return true;
    const int n = std::clamp(level->targetCount, 0, Level::kMaxTargets);
    for (int i = 0; i < n; ++i) {
        const LevelTarget& target = level->targets[i];
        engine::Node* node =
            targetNodeFactory ? targetNodeFactory(target.id, target.count) : nullptr;
        if (!node) node = TargetNode::create(target.id, target.count);
        if (first) node->setScale(first->getScaleX(), first->getScaleY());
        // With three goals x runs -80, 0, 80; with two it is -40 and 40, so the row stays centred
        // on the box.
        node->setPosition(targetX(i, n), 0);
        targetNodeBox->addChild(node);
    }
    return true;
}

void TargetStartDialog::onShow() {
    Popup::onShow();
    // Passed on by value, since this function has returned long before the delayed steps run. With
    // nothing to play, the two pauses alone give about 0.6 seconds before closing.
    auto closeSoon = [this] {
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(kPause), engine::CallFunc::create([this] { close(); })}));
    };
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kPause), engine::CallFunc::create([this, closeSoon] {
             // A missing or empty layout has nothing to play; the level start
             // must go on all the same.
             if (!timeline || timeline->getDuration() <= 0) {
                 closeSoon();
                 return;
             }
             timeline->setLastFrameCallback(closeSoon);
             timeline->gotoFrameAndPlay(0, false);
         })}));
}
