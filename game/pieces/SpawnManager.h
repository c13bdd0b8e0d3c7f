#pragma once

#include "game/board/List.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/ExplosionTypes.h"

#include <vector>

namespace engine {
class Label;
class Node;
}  // namespace engine

class Board;
class CandySprite;
class EffectNode;

// Decoration nodes made by createAnimationSprite (1–19).
using AnimationSpriteType = int;

// The one factory of pieces, and the pools of effect nodes and score labels
// that are built before play so a big cascade creates no nodes. Every pooled
// object holds one reference owned by the pool.
class SpawnManager {
public:
    static constexpr int kEffectPoolCount = 52;  // index = effect kind; 0 unused
    static constexpr int kPoolRoom = 64;
    static constexpr int kPoolGrowth = 16;

    static SpawnManager* getInstance();
    ~SpawnManager();
    SpawnManager(const SpawnManager&) = delete;
    SpawnManager& operator=(const SpawnManager&) = delete;

    void preloadResources();
    void rePrepareResources();
    // Tops up, at a board's set-up, the pools that one move's combination
    // of special pieces can empty on the largest board (the rays between
    // every two pieces a rainbow takes, the death backs of a struck board),
    // so no effect layout is built while it plays.
    void prepareBoardEffects();

    // A new piece of the identifier's class, holding one reference for the
    // caller; no parent, no cell. The int is not used.
    CandySprite* spawnCandySprite(CandyAndTargetID id, Board* board, int unused = 0);

    EffectNode* spawnEffect(int kind);
    EffectNode* createEffect(int kind, bool keep);
    void returnEffect(EffectNode* node);
    EffectNode* spawnCandyExplosionEffect(ExplosionAnimType animation, CandyAndTargetID id);
    EffectNode* spawnCandyConversionEffect(ConvertTo convertTo, int unused);

    engine::Label* spawnScoreLabel(int points);
    engine::Label* createScoreLabel(int points);
    void returnScoreLabel(engine::Label* label);

    engine::Node* createAnimationSprite(AnimationSpriteType type);

    void clear();

    int effectPoolCount(int kind) const;
    int scoreLabelPoolCount() const { return scoreLabels.count(); }

    // The effect kind of a piece's death effect, 0 for none.
    static int explosionEffectKind(int animation, int id);
    // The file of an animation sprite type, or null for a type without one.
    static const char* animationSpriteFile(AnimationSpriteType type);

    std::vector<List<EffectNode*>> effectPools;
    List<engine::Label*> scoreLabels{kPoolRoom, kPoolGrowth};

private:
    SpawnManager();
    void fillPool(int kind, int count);

    static SpawnManager* instance_;
};
