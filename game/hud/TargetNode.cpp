/*
 * Draws one goal as an icon with a count, and swaps the count for a tick when nothing is left.
 * updateState() carries the data to the screen, so writing targetId or count directly shows
 * nothing until it runs. A still picture goes into the layout's own sprite, while an animated one
 * becomes a further child.
 */
#include "game/hud/TargetNode.h"

#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "game/hud/HudLayout.h"
#include "game/pieces/AnimatedLayout.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySpriteNames.h"
#include "game/ui/UiHelpers.h"

#include <string_view>

namespace {

// Entries shorter than this are no picture at all.
constexpr size_t kShortestPicture = 5;

}  // namespace

TargetNode* TargetNode::create() {
    auto* node = new TargetNode();
    node->init();
    node->autorelease();
    return node;
}

TargetNode* TargetNode::create(int id, int n) {
    TargetNode* node = create();
    node->targetId = id;
    node->count = n;
    node->updateState();
    return node;
}

bool TargetNode::init() {
    if (!engine::Node::init()) return false;
    engine::Node* root = engine::LayoutReader::load(kLayoutFile);
    HudLayout parts(root, kLayoutFile);
    centerCandy = parts.find<engine::Sprite>("centerCandy");
    lblCount = parts.find("lbl_count");
    markDone = parts.find("mark_done");
    parts.reportMissing("TargetNode");
    if (lblCount) lblCount->setLocalZOrder(kZCount);
    addChild(root, kZLayout);
    return true;
}

void TargetNode::setCount(int n) {
    count = n;
    updateState();
}

void TargetNode::updateState() {
    showIcon();
    const bool left = count >= 1;
    if (lblCount) {
        // The text is set only while it will be seen; at 0 or below the label is hidden with its
        // old number.
        if (left) ui::setText(lblCount, ui::format("%d", count));
        lblCount->setVisible(left);
    }
    if (markDone) markDone->setVisible(!left);
}

void TargetNode::showIcon() {
    const char* name = targetPictureOf(targetId);
    // The repeat test compares pointers, not text, so it relies on targetPictureOf() giving the
    // same pointer for the same goal.
    if (std::string_view(name).size() < kShortestPicture || name == shownIcon_) return;
    if (engine::endsWith(name, ".csb")) {
        // The animated icon is made once; later calls only change the count.
        if (animatedIcon) return;
        if (centerCandy) centerCandy->setSpriteFrame(szCandySpriteNames[Empty]);
        animatedIcon = createAnimatedLayout(name);
        const engine::Size size = getContentSize();
        animatedIcon->setPosition(size.width / 2, size.height / 2);
        // Multiplies the layout's own scale, so one made at 0.5 ends at 0.45.
        animatedIcon->setScale(animatedIcon->getScaleX() * kAnimatedIconScale,
                               animatedIcon->getScaleY() * kAnimatedIconScale);
        addChild(animatedIcon, kZAnimatedIcon);
        // The shift adds to the current position, so it must happen once; the early return above
        // sees to that.
        if (lblCount) lblCount->setPositionX(lblCount->getPositionX() + kAnimatedCountShift);
        shownIcon_ = name;
        return;
    }
    if (!engine::endsWith(name, ".png")) return;
    // Stored before the frame is tried, so a missing picture is not tried again at every count
    // change.
    shownIcon_ = name;
    if (centerCandy && !centerCandy->setSpriteFrame(name))
        engine::Log::warning(std::string("TargetNode: no sprite frame '") + name + "'");
}
