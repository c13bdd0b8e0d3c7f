#include "game/hud/EffectNode.h"

#include "engine/scene/Director.h"
#include "engine/sprites/ParticleSystem.h"
#include "game/pieces/LayoutCache.h"

namespace {

// The layout of each effect kind, by kind; null for the kinds that show
// nothing. The colour order of 7–12, 13–18 and 31–36 is the pieces' 1–6.
constexpr const char* kEffectLayouts[EffectNode::kLastKind + 1] = {
    nullptr,
    "effect/efx_die_normal_candy.csb",
    "effect/efx_glow.csb",
    "effect/efx_convert_candy.csb",
    "effect/efx_specialExplodeBack.csb",
    "effect/particle_praise_glow.csb",
    nullptr,
    "effect/efx_rotor_red_horizontal.csb",
    "effect/efx_rotor_yellow_horizontal.csb",
    "effect/efx_rotor_blue_horizontal.csb",
    "effect/efx_rotor_green_horizontal.csb",
    "effect/efx_rotor_purple_horizontal.csb",
    "effect/efx_rotor_orange_horizontal.csb",
    "effect/efx_rotor_red_vertical.csb",
    "effect/efx_rotor_yellow_vertical.csb",
    "effect/efx_rotor_blue_vertical.csb",
    "effect/efx_rotor_green_vertical.csb",
    "effect/efx_rotor_purple_vertical.csb",
    "effect/efx_rotor_orange_vertical.csb",
    "effect/efx_die_bomb.csb",
    "effect/efx_lightening.csb",
    "effect/efx_lightening2.csb",
    "effect/efx_lightening2.csb",
    "effect/efx_die_candy_jelly_1.csb",
    "effect/efx_die_candy_jelly_2.csb",
    "effect/efx_remain_five_move.csb",
    "effect/efx_die_rubic_rubic_explosing.csb",
    "effect/efx_die_rubic_rubic_background.csb",
    nullptr,
    nullptr,
    nullptr,
    "effect/efx_die_fly_red.csb",
    "effect/efx_die_fly_yellow.csb",
    "effect/efx_die_fly_blue.csb",
    "effect/efx_die_fly_green.csb",
    "effect/efx_die_fly_purple.csb",
    "effect/efx_die_fly_orange.csb",
    "effect/efx_die_normal_candy_back.csb",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "effect/efx_rubic_candy_explosing.csb",
    "effect/efx_rubic_explosing.csb",
    "effect/efx_lightening.csb",
    "effect/efx_rubic_candy_bombing.csb",
    "effect/efx_rubic_bombing.csb",
    "effect/efx_convert_candy.csb",
    "effect/efx_booster_hammer.csb",
    "effect/efx_game_start.csb",
    "effect/efx_die_cake.csb",
};

// The fragment pictures a burst's emitter can show, by texture index: the
// six colours (note the order of the files), then the layers of the
// blockers.
constexpr const char* szParticleTextureNames[] = {
    nullptr,
    "images/particlePieces/particle_f0.png",
    "images/particlePieces/particle_f3.png",
    "images/particlePieces/particle_f2.png",
    "images/particlePieces/particle_f1.png",
    "images/particlePieces/particle_f4.png",
    "images/particlePieces/particle_f5.png",
    "images/particlePieces/particle_stone1.png",
    "images/particlePieces/particle_stone2.png",
    "images/particlePieces/particle_stone3.png",
    "images/particlePieces/particle_stone4.png",
    "images/particlePieces/particle_stone5.png",
    "images/particlePieces/particle_move_stone1.png",
    "images/particlePieces/particle_move_stone2.png",
    "images/particlePieces/particle_move_stone3.png",
    "images/particlePieces/particle_move_stone4.png",
    "images/particlePieces/particle_move_stone5.png",
    "images/particlePieces/particle_hardstone1.png",
    "images/particlePieces/particle_hardstone2.png",
    "images/particlePieces/particle_hardstone3.png",
    "images/particlePieces/particle_hardstone4.png",
    "images/particlePieces/particle_hardstone5.png",
    "images/particlePieces/particle_stone_oil.png",
    "images/particlePieces/particle_chocolate1.png",
    "images/particlePieces/particle_chocolate2.png",
    "images/particlePieces/particle_lock1.png",
    "images/particlePieces/particle_lock2.png",
    "images/particlePieces/particle_moveoil1.png",
    "images/particlePieces/particle_moveoil2.png",
    "images/particlePieces/particle_oil1.png",
    "images/particlePieces/particle_oil2.png",
    "images/particlePieces/particle_jelly1.png",
    "images/particlePieces/particle_jelly2.png",
};
constexpr int kParticleTextures = sizeof(szParticleTextureNames) / sizeof(*szParticleTextureNames);

// A run of identifiers and the texture index of its first one.
struct FragmentRun {
    int first, last;
    int firstIndex;
};
constexpr FragmentRun kFragmentRuns[] = {
    {1, 6, 1},       // plain candies
    {61, 66, 1},     // time bombs: their colour
    {91, 95, 7},     // stones
    {101, 104, 17},  // hard stones
    {111, 115, 12},  // moving stones
    {121, 121, 22},  // stone oil
    {122, 123, 23},  // chocolate
    {127, 128, 31},  // jelly
    {129, 130, 25},  // locks
    {131, 132, 29},  // oil
    {133, 134, 27},  // moving-oil covers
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
    return kind >= kFirstKind && kind <= kLastKind ? kEffectLayouts[kind] : nullptr;
}

int EffectNode::particleTextureIndex(int particleId) {
    for (const FragmentRun& run : kFragmentRuns)
        if (particleId >= run.first && particleId <= run.last)
            return run.firstIndex + particleId - run.first;
    return 0;
}

const char* EffectNode::particleTextureName(int index) {
    return index > 0 && index < kParticleTextures ? szParticleTextureNames[index] : nullptr;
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
    if (auto* emitter = dynamic_cast<engine::ParticleSystem*>(particle)) {
        if (const char* picture = particleTextureName(particleTextureIndex(particleId))) {
            if (emitter->getConfig().texture != picture) {
                engine::ParticleConfig config = emitter->getConfig();
                config.texture = picture;
                emitter->setConfig(config);
            }
        }
        // A node back from its pool starts its burst afresh, not where the
        // last use left it (its emission long over).
        emitter->resetSystem();
    }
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
