#include "game/hud/EffectNode.h"

#include "game/pieces/LayoutCache.h"

namespace {

// The layout of each effect kind that has one written. Kinds not listed are
// shown as empty nodes until their layouts come.
struct KindLayout {
    int kind;
    const char* file;
};
constexpr KindLayout kEffectLayouts[] = {
    {44, "effect/efx_rubic_explosing.csb"},
    {45, "effect/efx_lightening.csb"},
    {46, "effect/efx_rubic_candy_bombing.csb"},
    {47, "effect/efx_rubic_bombing.csb"},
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
    if (!file) return;
    engine::Layout layout = layout_cache::build(file);
    content = layout.root.get();
    timeline = layout.timeline;
    addChild(content);
    particle = content->findDescendantByName(kParticleChild);
    // The emitter waits for the effect to be shown.
    if (particle) particle->pause();
}

void EffectNode::showEffect(bool loop) {
    if (particle) particle->resume();
    if (!content || !timeline) return;
    // Taken off the board, the content lost its actions; the timeline starts again.
    content->stopAllActions();
    content->runAction(timeline.get());
    timeline->gotoFrameAndPlay(0, loop);
}
