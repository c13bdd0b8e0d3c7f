#pragma once

#include "engine/ui/Widget.h"

#include <functional>

namespace engine {
class Button;
}

// One level spot of the map artwork: the holder node of the layout with its
// "button", "label" and "star_1".."star_3". Shows a level as hidden (no such
// level), locked, or open with its stars; the level number is the button's
// tag. The holder belongs to the map's scene graph; this only points at it.
class LevelButton {
public:
    static constexpr int kStarCount = 3;

    // `holder` must stay alive as long as this object (the map owns both).
    explicit LevelButton(engine::Node* holder);

    void setLevel(int level);
    int getLevel() const { return level_; }
    void setListener(std::function<void(engine::Widget*)> onClick);

    engine::Node* holder = nullptr;
    engine::Button* button = nullptr;
    engine::Node* label = nullptr;
    engine::Node* stars[kStarCount] = {};

private:
    int level_ = 0;
};
