#include "game/ui/DialogMascot.h"

#include "engine/scene/Node.h"
#include "game/pieces/SpawnManager.h"

namespace mascot {

namespace {

struct MoodLook {
    AnimationSpriteType animation;
    float scale;
};

// By Mood: the layouts stand about 180 units tall, too big beside a dialog's
// buttons at full size.
constexpr MoodLook kLooks[] = {
    {2, 0.5f},   // StandingBy: "character/candy_character_init.csb"
    {16, 0.5f},  // Cheering: "character/candy_character_get_star_atlas.csb"
    {3, 0.5f},   // Spinning: "effect/efx_ani_Raccoon_special.csb"
    {15, 0.5f},  // Sad: "character/candy_character_fail.csb"
};

}  // namespace

engine::Node* addTo(engine::Node* parent, Mood mood, engine::Vec2 at) {
    if (!parent) return nullptr;
    const MoodLook& look = kLooks[static_cast<int>(mood)];
    engine::Node* node = SpawnManager::getInstance()->createAnimationSprite(look.animation);
    if (!node) return nullptr;
    node->setPosition(at);
    node->setScale(look.scale);
    parent->addChild(node);
    return node;
}

}  // namespace mascot
