#include "game/hud/EffectNode.h"

EffectNode* EffectNode::create(int kind) {
    if (kind < kFirstKind || kind > kLastKind) return nullptr;
    auto* node = new EffectNode();
    node->init();
    node->kind = kind;
    node->autorelease();
    return node;
}
