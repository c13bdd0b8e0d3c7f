/*
 * Shows a strip that slides in from the right with one row for every group of levels, and sends
 * the map to a group when its button is tapped. create() builds all rows at once from the level
 * count and the player's progress, so the rows show the state at opening. A tap goes through
 * jumpToGroup(), which closes the strip, makes the group's first level current and scrolls the map
 * there. onBeforeShow() and the two slide actions belong together, as they must agree on the
 * distance.
 */
#include "game/ui/MapDialog.h"

#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "game/level/LevelManager.h"
#include "game/progress/GameData.h"
#include "game/ui/LevelSelectScene.h"
#include "game/ui/ScaledLayer.h"
#include "game/ui/UiHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kSliceX = 150;
constexpr float kLineX = 150;
constexpr float kLineScaleX = 1.7f;
constexpr float kRowX = 60;
constexpr float kLevelX = 170;
constexpr float kLevelLabelScale = 0.6f;
constexpr float kRoadX[2] = {191, 200};  // even, odd groups

// The format must take exactly one int-sized argument; the road names pass a letter through %c.
// Names over 95 characters are cut.
std::string frameName(const char* format, int number) {
    char name[96];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

float windowWidth() {
    return engine::Director::getInstance().getVisibleSize().width;
}

}  // namespace

MapDialog* MapDialog::create(LevelSelectScene* map) {
    auto* dialog = new MapDialog();
    dialog->initWithMap(map);
    dialog->autorelease();
    return dialog;
}

bool MapDialog::initWithMap(LevelSelectScene* map) {
    if (!initWithMask(true, kVeilColor)) return false;
    map_ = map;
    // A plain child: the strip keeps its own place at the right edge.
    root = engine::LayoutReader::load(kLayoutFile);
    addChild(root);
    closeButton = ui::child<engine::Button>(root, "btn_close");
    if (closeButton) ScaledLayer::adjustNodeScale(closeButton, ScaledLayer::ScaleMode::Fit);
    ui::onClick(closeButton, [this](engine::Widget*) {
        // A second tap during the closing slide is ignored.
        if (isClosing()) return;
        keepUntilFrameEnd();
        close();
    });
    scroll = ui::child<engine::ScrollView>(root, "scroll");
    buildRows();
    return true;
}

void MapDialog::buildRows() {
    // Without the scroll view no rows are made, and both per-group lists stay empty.
    if (!scroll) return;
    const int count = std::max(0, LevelManager::getInstance()->levelCount);
    // Rounds up, so a started group gets its own row: 31 levels make 3 groups.
    const int groups = (count + kLevelsPerGroup - 1) / kLevelsPerGroup;
    // One row more than there are groups, which leaves room above the last group's line and badge.
    const float height = (groups + 1) * kRowHeight;
    scroll->setContentSize({kScrollWidth, kViewHeight});
    scroll->setInnerContainerSize({kScrollWidth, height});
    engine::Node* rows = engine::Node::create();
    rows->setContentSize({kScrollWidth, height});
    scroll->getInnerContainer()->addChild(rows);

    const int slices = static_cast<int>(static_cast<float>(groups) * kSliceRatio);
    for (int i = 0; i < slices + 5; ++i) {
        if (engine::Sprite* slice = engine::Sprite::createWithSpriteFrameName(kSliceFrame)) {
            slice->setPosition(kSliceX, i * kSliceHeight);
            rows->addChild(slice);
        }
    }
    GameData* data = GameData::getInstance();
    for (int m = 0; m < groups; ++m) {
        // With 40 levels, group 2 runs from 31 to 40: size is 10, the badge reads 40 and the stars
        // are counted out of 30.
        const int first = kLevelsPerGroup * m + 1;
        const int size = std::min(kLevelsPerGroup, count - first + 1);
        const int last = std::min(count, first + kLevelsPerGroup - 1);
        if (engine::Sprite* line = engine::Sprite::createWithSpriteFrameName(kLineFrame)) {
            line->setScaleX(kLineScaleX);
            line->setPosition(kLineX, (m + 1) * kRowHeight);
            rows->addChild(line);
        }
        engine::Node* row = engine::LayoutReader::load(kRowFile);
        row->setPosition(kRowX, kRowHeight * m + kRowHeight / 2);
        rows->addChild(row, 1);
        if (engine::Sprite* badge = engine::Sprite::createWithSpriteFrameName(kLevelFrame)) {
            badge->setPosition(kLevelX, (m + 1) * kRowHeight);
            rows->addChild(badge, 1);
            engine::Label* label = engine::Label::createWithBMFont(kFont, ui::format("%d", last));
            label->setScale(kLevelLabelScale);
            const engine::Size box = badge->getContentSize();
            label->setPosition(box.width / 2, box.height / 2);
            badge->addChild(label);
        }
        auto* button = ui::child<engine::Button>(row, "btn_mapnav");
        // The landmark pictures are numbered from 1 and start over after kLandmarks groups.
        if (button) button->loadTextureNormal(frameName(kLandmarkFormat, m % kLandmarks + 1));
        // A group opens when its first level is reached, so top level 31 opens group 2 while 30
        // does not.
        const bool open = data->topLevel >= first;
        const std::string road = frameName(
            open ? "images/plist/mapnav/map_road_1%c.png" : "images/plist/mapnav/map_road_0%c.png",
            m % 2 == 0 ? 'a' : 'b');
        if (engine::Sprite* path = engine::Sprite::createWithSpriteFrameName(road)) {
            // Anchored at its bottom middle, so the road rises from the row's lower edge.
            path->setAnchorPoint({0.5f, 0});
            path->setPosition(kRoadX[m % 2], kRowHeight * m);
            rows->addChild(path);
        }
        int stars = 0;
        if (open)
            for (int level = first; level <= last; ++level) stars += data->getLevelStar(level);
        engine::Node* starLabel = ui::child(row, "label_star/lbl_starnumber");
        char text[32];
        std::snprintf(text, sizeof text, "%d / %d", stars, 3 * size);
        ui::setText(starLabel, text);
        // Both lists get an entry for every group, even a null one, so that a list index is the
        // group number. The skip for a missing button therefore has to come after them.
        starLabels.push_back(starLabel);
        groupButtons.push_back(button);
        if (!button) continue;
        button->setEnabled(open);
        button->setBright(open);
        if (open) ui::onClick(button, [this, m](engine::Widget*) { jumpToGroup(m); });
    }
    // The group of the top level in view.
    const int topGroup = (data->topLevel + kLevelsPerGroup - 1) / kLevelsPerGroup;
    // Rows rise from the bottom, so group 1 gives 100 percent. With top level 17 and 4 groups,
    // topGroup is 2 and the result is 100 - 100 / 5 = 80.
    scroll->jumpToPercentVertical(100.f - 100.f * (topGroup - 1) / (groups + 1));
}

// Groups count from 0 here, so group 2 leads to level 31.
void MapDialog::jumpToGroup(int group) {
    if (isClosing()) return;
    // Has to precede close(), because map_ is still read afterwards and the dialog must live that
    // long.
    keepUntilFrameEnd();
    close();
    const int first = kLevelsPerGroup * group + 1;
    if (!map_ || !LevelManager::getInstance()->setCurrentLevel(first)) return;
    // The level was made current first because refresh() scrolls to the current level; in the
    // other order it would go to the previous one.
    map_->refresh(false);
    map_->gotoLevel(first);
}

void MapDialog::onBeforeShow() {
    // Starts one window width to the right, the distance the show action moves back, so the strip
    // comes to rest at x = 0.
    setPosition(windowWidth(), 0);
}

engine::FiniteTimeAction* MapDialog::getDefaultShowAction() {
    return engine::EaseAction::create(engine::MoveBy::create(kSlideSeconds, {-windowWidth(), 0}),
                                      engine::Easing::bounceIn());
}

engine::FiniteTimeAction* MapDialog::getDefaultCloseAction() {
    // The reverse of the show action: a relative move by the same width takes the strip out of
    // view again.
    return engine::EaseAction::create(engine::MoveBy::create(kSlideSeconds, {windowWidth(), 0}),
                                      engine::Easing::bounceOut());
}
