/*
 * Drives one level spot of the map through the nodes under its holder. The constructor finds or
 * creates the button and the label, and setLevel then shows a level on them, using LevelManager
 * for the valid range and GameData for progress. setLevel can be called again to give the spot
 * another level.
 */
#include "game/ui/LevelButton.h"

#include "engine/sprites/Label.h"
#include "engine/ui/Button.h"
#include "game/level/LevelManager.h"
#include "game/progress/GameData.h"
#include "game/ui/UiHelpers.h"

namespace {

// A spot whose layout could not be read still takes taps and shows its number.
constexpr engine::Size kStandInSize{84, 84};
constexpr const char* kStandInFont = "Font/fnt_common.fnt";
constexpr float kStandInLabelScale = 0.5f;

}  // namespace

LevelButton::LevelButton(engine::Node* h) : holder(h) {
    button = dynamic_cast<engine::Button*>(holder->getChildByName("button"));
    label = holder->getChildByName("label");
    if (!button) {
        button = engine::Button::create();
        button->setContentSize(kStandInSize);
        button->setAnchorPoint({0.5f, 0});
        holder->addChild(button);
    }
    if (!label) {
        engine::Label* text = engine::Label::createWithBMFont(kStandInFont, "");
        text->setScale(kStandInLabelScale);
        text->setPosition(0, kStandInSize.height / 2);
        holder->addChild(text, 1);
        label = text;
    }
    for (int k = 0; k < kStarCount; ++k)
        stars[k] = holder->getChildByName("star_" + std::to_string(k + 1));
}

void LevelButton::setLevel(int level) {
    level_ = level;
    const GameData* data = GameData::getInstance();
    if (level < 1 || level > LevelManager::getInstance()->levelCount) {
        holder->setVisible(false);
        return;
    }
    holder->setVisible(true);
    // With topLevel 7, level 7 is open, while level 8 has a disabled button and neither number nor
    // stars.
    const bool open = level <= data->topLevel;
    if (button) {
        button->setVisible(true);
        button->setEnabled(open);
        button->setBright(open);
        // A click handler receives only the widget, so the tag tells it which level was tapped.
        button->setTag(level);
    }
    if (label) {
        label->setVisible(open);
        if (open) ui::setText(label, ui::format("%d", level));
    }
    const int earned = open ? GameData::getInstance()->getLevelStar(level) : 0;
    for (int k = 0; k < kStarCount; ++k)
        if (stars[k]) stars[k]->setVisible(open && earned > k);
}

void LevelButton::setListener(std::function<void(engine::Widget*)> onClick) {
    // The click sound comes from the map's handler, once it accepts the level.
    if (button) button->addClickEventListener(std::move(onClick));
}
