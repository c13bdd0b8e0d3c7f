#include "game/hud/EffectNode.h"

#include "engine/scene/Director.h"
#include "game/pieces/LayoutCache.h"

namespace {

// The layout of each effect kind that has one written. Kinds not listed are
// shown as empty nodes until their layouts come.
struct KindLayout {
    int kind;
    const char* file;
};
constexpr KindLayout kEffectLayouts[] = {
    {1, "effect/efx_die_normal_candy.csb"},
    {2, "effect/efx_glow.csb"},
    {3, "effect/efx_convert_candy.csb"},
    {4, "effect/efx_specialExplodeBack.csb"},
    {7, "effect/efx_rotor_red_horizontal.csb"},
    {8, "effect/efx_rotor_yellow_horizontal.csb"},
    {9, "effect/efx_rotor_blue_horizontal.csb"},
    {10, "effect/efx_rotor_green_horizontal.csb"},
    {11, "effect/efx_rotor_purple_horizontal.csb"},
    {12, "effect/efx_rotor_orange_horizontal.csb"},
    {13, "effect/efx_rotor_red_vertical.csb"},
    {14, "effect/efx_rotor_yellow_vertical.csb"},
    {15, "effect/efx_rotor_blue_vertical.csb"},
    {16, "effect/efx_rotor_green_vertical.csb"},
    {17, "effect/efx_rotor_purple_vertical.csb"},
    {18, "effect/efx_rotor_orange_vertical.csb"},
    {19, "effect/efx_die_bomb.csb"},
    {21, "effect/efx_lightening2.csb"},
    {22, "effect/efx_lightening2.csb"},
    {23, "effect/efx_die_candy_jelly_1.csb"},
    {24, "effect/efx_die_candy_jelly_2.csb"},
    {26, "effect/efx_die_rubic_rubic_explosing.csb"},
    {27, "effect/efx_die_rubic_rubic_background.csb"},
    {31, "effect/efx_die_fly_red.csb"},
    {32, "effect/efx_die_fly_yellow.csb"},
    {33, "effect/efx_die_fly_blue.csb"},
    {34, "effect/efx_die_fly_green.csb"},
    {35, "effect/efx_die_fly_purple.csb"},
    {36, "effect/efx_die_fly_orange.csb"},
    {37, "effect/efx_die_normal_candy_back.csb"},
    {43, "effect/efx_rubic_candy_explosing.csb"},
    {44, "effect/efx_rubic_explosing.csb"},
    {45, "effect/efx_lightening.csb"},
    {46, "effect/efx_rubic_candy_bombing.csb"},
    {47, "effect/efx_rubic_bombing.csb"},
    {48, "effect/efx_convert_candy.csb"},
    {49, "effect/efx_booster_hammer.csb"},
    {51, "effect/efx_die_cake.csb"},
};

constexpr const char* kParticleChild = "Particle_1";

}  // namespace

EffectNode* EffectNode::create(int kind) {
    if (kind < kFirstKind || kind > kLastKind) return nullptr;
    auto* node = new EffectNode();
    node->init();
    node->autorelease();
    node->initWithKind(kind);
    return node;
}

const char* EffectNode::layoutOf(int kind) {
    for (const KindLayout& entry : kEffectLayouts)
        if (entry.kind == kind) return entry.file;
    return nullptr;
}

void EffectNode::initWithKind(int effectKind) {
    kind = effectKind;
    const char* file = layoutOf(kind);
    // Fast-forward play shows nothing: the effect keeps its kind and its
    // time on the board (Board::showEffect), which is all the game reads.
    if (!file || engine::Director::getInstance().isFastForward()) return;
    engine::Layout layout = layout_cache::build(file);
    content = layout.root.get();
    timeline = layout.timeline;
    // Shown again and again from its pool on the same content; its nodes are
    // found now, while the pool is filled, rather than when it first shows.
    timeline->setKeepsNodesWhenStopped(true);
    timeline->findNodesBelow(content);
    addChild(content);
    particle = content->findDescendantByName(kParticleChild);
    // The emitter waits for the effect to be shown.
    if (particle) particle->pause();
}

void EffectNode::showEffect(bool loop) {
    if (engine::Director::getInstance().isFastForward()) return;
    if (particle) particle->resume();
    if (!content || !timeline) return;
    // Taken off the board, the content lost its actions; the timeline starts
    // again. Set to its first frame before it is put on the content, it shows
    // that frame once, as it arrives, instead of the last play's end and then
    // the first frame.
    content->stopAllActions();
    timeline->gotoFrameAndPlay(0, loop);
    content->runAction(timeline.get());
}
