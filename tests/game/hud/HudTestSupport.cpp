/*
 * Provides what tests of the in-game bars need without the real art: placeholder sprite frames,
 * small levels and ways to read what is shown. Frames go into the shared cache under the names the
 * game asks for, and must be registered before a bar that uses them is created. A level from
 * barLevel can then be put on a stage with showBar, and the last two helpers read a label's text
 * and a node's place in the world.
 */
#include "game/hud/HudTestSupport.h"

#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/TextBMFont.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/CandySpriteNames.h"

#include <algorithm>
#include <cstring>

namespace game_test {

void registerHudFrames() {
    struct Frame {
        const char* name;
        float size;
    };
    const Frame frames[] = {
        {TargetBar::kRingPicture, kRingSize},
        {"images/plist/dialog1/star_undone.png", 26},
        {"images/plist/dialog1/star_big.png", 96},
        {"images/plist/dialog1/mark_done.png", 40},
    };
    for (const Frame& f : frames) {
        // The cache outlives a single test, so a name already present is left as it is and calling
        // this again is harmless.
        if (engine::SpriteFrameCache::shared().hasSpriteFrame(f.name)) continue;
        engine::SpriteFrameCache::shared().addSpriteFrame(
            engine::SpriteFrame::create("test-sheet.png", engine::Rect(0, 0, f.size, f.size), false,
                                        {}, engine::Size(f.size, f.size)),
            f.name);
    }
    registerPieceFrames();
    // The goal icons that are still pictures where the pieces are animated.
    for (const char* name : gTargetSpriteNames) {
        // The length check must come first, since name + n - 4 would point before a shorter
        // string. For "a.png", n is 5 and the comparison starts at index 1.
        const size_t n = std::strlen(name);
        if (n < 4 || std::strcmp(name + n - 4, ".png") != 0 ||
            engine::SpriteFrameCache::shared().hasSpriteFrame(name))
            continue;
        engine::SpriteFrameCache::shared().addSpriteFrame(
            engine::SpriteFrame::create("test-sheet.png", engine::Rect(0, 0, 128, 128), false, {},
                                        engine::Size(128, 128)),
            name);
    }
}

std::unique_ptr<Level> barLevel(const BarLevel& wanted) {
    auto level = std::make_unique<Level>();
    level->number = wanted.number;
    level->moveCount = wanted.moves;
    for (const LevelTarget& goal : wanted.goals) {
        // Goals beyond kMaxTargets are dropped, which keeps the writes inside the targets array.
        if (level->targetCount == Level::kMaxTargets) break;
        level->targets[level->targetCount++] = goal;
    }
    std::copy(wanted.scores, wanted.scores + Level::kStarCount, level->scoreThresholds);
    // Runs last, once the moves, goals and scores are filled in.
    level->reset();
    return level;
}

TargetBar* showBar(DialogStage& stage, Level* level) {
    TargetBar* bar = TargetBar::create(level);
    stage.scene()->addChild(bar);
    return bar;
}

// A null node or one of another type gives a fixed text, so a comparison fails readably instead of
// crashing.
std::string labelText(const engine::Node* label) {
    const auto* text = dynamic_cast<const engine::TextBMFont*>(label);
    return text ? text->getString() : "(not a label)";
}

// A node's position is in its parent's space, so the parent does the conversion; without one it is
// used as it stands.
engine::Vec2 worldOf(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

}  // namespace game_test
