/*
 * Shows star progress per level group and acts on presses of the reward boxes. readGroups() turns
 * the stored progress into plain Group records, init() makes one list row from each, and
 * buildRow() wires the box of every group not yet opened to onBoxPressed(). A full group's box
 * leads to the reward dialog, whose close callback opens a new overview, so the rows are read
 * again and show the box's new state. Other boxes send the map to the group's first level.
 */
#include "game/ui/MyStarsDialog.h"

#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Timeline.h"
#include "game/progress/GameData.h"
#include "game/ui/MapLinks.h"
#include "game/ui/MoreStarsDialog.h"
#include "game/ui/PopupSupport.h"
#include "game/ui/RewardBoxDialog.h"
#include "game/ui/UiHelpers.h"

#include <algorithm>
#include <string>

namespace {

std::string rangeText(int first, int last) {
    return "Level " + std::to_string(first) + " - " + std::to_string(last);
}

}  // namespace

std::vector<MyStarsDialog::Group> MyStarsDialog::readGroups() {
    GameData* data = GameData::getInstance();
    const int levels = data->getLevelCount();
    const int total = data->starGroupTotal();
    std::vector<Group> result;
    result.reserve(total);
    for (int i = 0; i < total; ++i) {
        Group g;
        // With 15 levels per group and 40 levels, i = 2 gives firstLevel 31, levelCount min(15,
        // 10) = 10 and lastLevel 40.
        g.firstLevel = GameData::kLevelsPerStarGroup * i + 1;
        g.levelCount = std::min(GameData::kLevelsPerStarGroup, levels - g.firstLevel + 1);
        g.lastLevel = g.firstLevel + g.levelCount - 1;
        // A group opens as soon as the top level reaches its first level. While locked its stars
        // stay at 0 without asking the store.
        g.locked = data->topLevel < g.firstLevel;
        if (!g.locked)
            for (int level = g.firstLevel; level <= g.lastLevel; ++level)
                g.stars += data->getLevelStar(level);
        // The target follows the real size of the group, so a shorter last group can be full as
        // well.
        g.full = g.stars == GameData::kMaxStars * g.levelCount;
        // The store numbers groups from 1, while rows count from 0; onBoxPressed() makes the same
        // shift for the reward dialog.
        g.opened = data->isStarGroupBoxOpened(i + 1);
        result.push_back(g);
    }
    return result;
}

MyStarsDialog* MyStarsDialog::create() {
    auto* dialog = new MyStarsDialog();
    return ui::keepIfBuilt(dialog, dialog->init());
}

MyStarsDialog* MyStarsDialog::showMyStarsDialog(engine::Node* parent) {
    engine::Node* host = MapLinks::dialogParent(parent);
    return ui::showIfBuilt(create(), host, kZOrder);
}

bool MyStarsDialog::init() {
    if (!initWithMask(false, kVeilColor)) return false;
    root = addLayout(kLayoutFile);
    if (ui::layoutMissing(root)) return false;

    closeButton = ui::child<engine::Button>(root, "btn_close");
    ui::onClick(closeButton, ui::closeHandler(this));

    list = ui::child<engine::ListView>(root, "lvLevelGroup");
    groups = readGroups();
    if (list) {
        list->setClippingEnabled(true);
        list->setBounceEnabled(true);
        list->setItemsMargin(kItemsMargin);
        for (size_t i = 0; i < groups.size(); ++i)
            list->pushBackCustomItem(buildRow(static_cast<int>(i), groups[i]));
        list->doLayout();
        // The group of the top level ends the view, as the last whole row.
        const int t = (GameData::getInstance()->topLevel + GameData::kLevelsPerStarGroup - 1) /
                      GameData::kLevelsPerStarGroup;
        // `t` is the top level's group counted from 1, so used as a row index it names the row
        // after that group. With 15 per group, topLevel 20 gives 34 / 15 = 2, the third row. When
        // the top level is in the last group no such row exists, and the list goes to its end
        // instead.
        if (t >= static_cast<int>(groups.size()))
            list->jumpToBottom();
        else
            list->jumpToItem(static_cast<size_t>(t), 0.f, 0.5f);
    }

    moreStarsButton = ui::child<engine::Button>(root, "btnClaim");
    ui::onSilentClick(moreStarsButton, [this](engine::Widget*) {
        if (isClosing()) return;
        keepUntilFrameEnd();
        // The parent is looked up and the next dialog shown before this one starts to close.
        MoreStarsDialog::showMoreStarsDialog(MapLinks::dialogParent(getParent()));
        close();
    });
    return true;
}

engine::Node* MyStarsDialog::buildRow(int index, const Group& g) {
    engine::Node* node = engine::LayoutReader::load(kGroupLayoutFile);
    engine::Widget* item = engine::Widget::create();
    // A row without its background picture keeps the size it is drawn for.
    engine::Size size = kDefaultRowSize;
    if (engine::Node* bg = ui::child(node, "item_bg")) {
        const engine::Size box = bg->getBoundingBox().size;
        if (box.width > 0 && box.height > 0) size = box;
    }
    item->setContentSize(size);
    node->setPosition(size.width / 2, size.height / 2);
    item->addChild(node);

    const int maxStars = GameData::kMaxStars * g.levelCount;
    ui::setText(ui::child(node, "lbl_level"), rangeText(g.firstLevel, g.lastLevel));
    ui::setText(ui::child(node, "lbl_star"),
                std::to_string(g.stars) + " / " + std::to_string(maxStars));
    // Multiplying by 100.f first keeps the division in floating point: 27 of 45 stars give 60. A
    // group without levels gets 0 instead of a division by zero.
    if (auto* bar = ui::child<engine::LoadingBar>(node, "loadingbar_star"))
        bar->setPercent(maxStars > 0 ? 100.f * g.stars / maxStars : 0.f);

    engine::Node* box = ui::child(node, "starbox");
    engine::Timeline* timeline = nullptr;
    if (box) {
        // A timeline already attached to the box is reused; otherwise one is loaded and run on it.
        // Either way it is parked on frame 0, which is where the box of an unopened, unfinished
        // group stays.
        timeline = engine::Timeline::attachedTo(box);
        if (!timeline) {
            timeline = engine::LayoutReader::loadTimeline(kBoxLayoutFile);
            box->runAction(timeline);
        }
        timeline->gotoFrameAndPause(0);
    }
    engine::Node* boxButton = ui::child(box, "btn");
    if (g.locked) {
        for (const char* name : {"img_loadingbar", "loadingbar_star", "icon_star"})
            if (engine::Node* part = ui::child(node, name)) part->setVisible(false);
        ui::setText(ui::child(node, "lbl_star"), "Locked");
    }
    if (g.opened) {
        if (timeline) timeline->play("opened", false);
        // The factor applies to the scale the layout gave the box, so 0.5 becomes 0.4.
        if (box)
            box->setScale(box->getScaleX() * kOpenedBoxScale, box->getScaleY() * kOpenedBoxScale);
    } else {
        if (g.full && timeline) timeline->play("idle", true);
        // The handler copies these values because `g` is only a reference, and the handler runs
        // long after this method has returned. An opened box gets no handler, so its reward cannot
        // be asked for again from here; a locked group's box does get one.
        const bool full = g.full;
        const int first = g.firstLevel;
        ui::onSilentClick(boxButton, [this, full, index, first](engine::Widget*) {
            onBoxPressed(full, index, first);
        });
    }
    return item;
}

// `full` is the state from when the row was built, not a new look at the store.
void MyStarsDialog::onBoxPressed(bool full, int index, int firstLevel) {
    if (isClosing()) return;
    keepUntilFrameEnd();
    engine::Node* host = MapLinks::dialogParent(getParent());
    if (full) {
        // The box marks the group opened when it credits the booster, both in
        // one commit, so a crash between the two cannot lose or repeat it.
        RewardBoxDialog* reward = RewardBoxDialog::createWithGroup(index + 1);
        if (reward) {
            // The box closes off `host`, its parent, which outlives it: a
            // reference held here would keep both alive for good.
            reward->onCloseCallback = [host] { MyStarsDialog::showMyStarsDialog(host); };
            if (host) reward->show(host, kZOrder);
        }
        close();
        return;
    }
    // The map is redrawn before it scrolls, and either step is skipped when its link is unset.
    // Pressing the box of an unfinished group 31 - 40 moves the map to level 31.
    if (MapLinks::refresh) MapLinks::refresh(false);
    if (MapLinks::gotoLevel) MapLinks::gotoLevel(firstLevel);
    close();
}
