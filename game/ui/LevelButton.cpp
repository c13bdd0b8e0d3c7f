#include "game/ui/LevelButton.h"

#include "engine/ui/Button.h"
#include "game/level/LevelManager.h"
#include "game/progress/GameData.h"
#include "game/ui/UiHelpers.h"

LevelButton::LevelButton(engine::Node* h) : holder(h) {
    button = dynamic_cast<engine::Button*>(holder->getChildByName("button"));
    label = holder->getChildByName("label");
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
    const bool open = level <= data->topLevel;
    if (button) {
        button->setVisible(true);
        button->setEnabled(open);
        button->setBright(open);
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
