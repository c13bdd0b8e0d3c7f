/*
 * Shows a bomb's remaining moves on its clock and counts them down. updateImage rebuilds the
 * layout and finds the label inside it; setTime and decTime change the count and write it to that
 * label.
 */
#include "game/pieces/TimebombCandySprite.h"

#include "engine/base/Log.h"
#include "engine/sprites/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/TextBMFont.h"
#include "game/pieces/AnimatedLayout.h"
#include "game/pieces/CandySpriteNames.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kClockFrame = "images/plist/tex_symbol/candy_7_%d.png";

}  // namespace

void TimebombCandySprite::updateImage(bool) {
    removeAllChildren();
    // The old label belonged to the layout just removed, and the new layout may have none to
    // replace it.
    timeLabel = nullptr;
    showFrame(szCandySpriteNames[Empty]);
    engine::Node* layout = createAnimatedLayout(candyPictureOf(type), true);
    const engine::Size size = getContentSize();
    layout->setPosition(size.width / 2, size.height / 2);
    addChild(layout);
    if (auto* clock = dynamic_cast<engine::Sprite*>(layout->findDescendantByName("sprite"))) {
        char frame[64];
        std::snprintf(frame, sizeof frame, kClockFrame, colorOf(type));
        if (!clock->setSpriteFrame(frame))
            engine::Log::warning(std::string("TimebombCandySprite: no sprite frame '") + frame +
                                 "'");
    }
    if (auto* text = dynamic_cast<engine::TextBMFont*>(layout->findDescendantByName("lbl")))
        timeLabel = text->getLabel();
    // The new layout has its own text until the current count is written over it.
    showTime();
}

void TimebombCandySprite::setTime(int moves) {
    timeLeft = moves;
    showTime();
}

bool TimebombCandySprite::decTime() {
    // From 2 it goes to 1 and returns true; from 1 to 0 and returns false. Zero or less stays at
    // 0.
    timeLeft = timeLeft >= 2 ? timeLeft - 1 : 0;
    showTime();
    return timeLeft != 0;
}

void TimebombCandySprite::showTime() {
    if (timeLabel) timeLabel->setString(std::to_string(timeLeft));
}
