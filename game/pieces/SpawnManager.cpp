/*
 * Builds board pieces on demand and keeps idle effect nodes and score labels in pools for reuse.
 * Effects are pooled by kind, and the index into effectPools is the kind itself; a spawn takes the
 * last idle node or builds one when the pool is empty, and a return puts it back. The pool's
 * reference travels with the object: the taker holds it until the return, so neither step retains
 * or releases. Pieces and decoration layouts are not pooled and are built anew for each request.
 * The preparation methods only top pools up, so they may be called repeatedly.
 */
#include "game/pieces/SpawnManager.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Text.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Label.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "game/hud/EffectNode.h"
#include "game/pieces/AddFiveCandySprite.h"
#include "game/pieces/AnimatedLayout.h"
#include "game/pieces/BearCandySprite.h"
#include "game/pieces/BombCandySprite.h"
#include "game/pieces/CakePieceCandySprite.h"
#include "game/pieces/ColorCandySprite.h"
#include "game/pieces/DropCandySprite.h"
#include "game/pieces/EggCandySprite.h"
#include "game/pieces/FiveCandySprite.h"
#include "game/pieces/FlowerPotCandySprite.h"
#include "game/pieces/FlyCandySprite.h"
#include "game/pieces/FootClothCandySprite.h"
#include "game/pieces/FrozenCandySprite.h"
#include "game/pieces/GhostCandySprite.h"
#include "game/pieces/HVCandySprite.h"
#include "game/pieces/HardStoneCandySprite.h"
#include "game/pieces/JellyCandySprite.h"
#include "game/pieces/MagicPotCandySprite.h"
#include "game/pieces/MagicPotFlyCandySprite.h"
#include "game/pieces/MoveOilCandySprite.h"
#include "game/pieces/MoveStoneCandySprite.h"
#include "game/pieces/OilCandySprite.h"
#include "game/pieces/ScoopCandySprite.h"
#include "game/pieces/StoneOilCandySprite.h"
#include "game/pieces/TimebombCandySprite.h"
#include "game/pieces/WiredCandySprite.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Pool sizes reached by preloadResources, in the order they are filled.
struct PoolFill {
    int kind;
    int count;
};
// Kinds missing from this table, such as the conversion effect, are built at their first request
// by spawnEffect unless a node has been returned before.
constexpr PoolFill kPreloadFills[] = {
    {1, 300}, {37, 30}, {2, 30},  {3, 30},  {4, 20},  {44, 50}, {45, 8},  {46, 50},
    {47, 50}, {43, 50}, {7, 15},  {8, 15},  {9, 15},  {10, 15}, {11, 15}, {12, 15},
    {13, 15}, {14, 15}, {15, 15}, {16, 15}, {17, 15}, {18, 15}, {19, 15},
};
constexpr int kPreloadScoreLabels = 8;

// rePrepareResources tops these pools up to at least half their target.
constexpr PoolFill kRefillTargets[] = {{1, 300}, {44, 50}};

// prepareBoardEffects tops these pools up to their sizes: a rainbow with a
// special piece taking 25 pieces draws 300 rays, one ray effect (kind 45) and
// copies of it, and a mark on 24 of them (46); a few such strikes may
// overlap; a whole board struck shows a death back (37) under every piece
// for 2 s, cascades included; specials going off in a row need their glows (4)
// and bomb deaths (19); two rainbows their burst (26) and background (27).
constexpr PoolFill kBoardFills[] = {
    {45, 8}, {46, 50}, {37, 160}, {4, 80}, {19, 30}, {26, 2}, {27, 1},
};

constexpr int kConversionEffectKind = 48;

constexpr const char* kScoreFont = "Font/fnt_commen.fnt";
constexpr float kScoreLabelScale = 0.33f;

// Index = AnimationSpriteType.
constexpr const char* kAnimationSpriteFiles[] = {
    nullptr,
    "effect/efx_dropBox.csb",
    "character/candy_character_init.csb",
    "effect/efx_ani_Raccoon_special.csb",
    "effect/wave_effect.csb",
    "effect/efx_mark_top.csb",
    "effect/Candy_init_hole.csb",
    "effect/efx_particle_targetPot.csb",
    "effect/efx_booster_charge.csb",
    "effect/efx_die_fly_red.csb",
    "effect/efx_die_fly_yellow.csb",
    "effect/efx_die_fly_blue.csb",
    "effect/efx_die_fly_green.csb",
    "effect/efx_die_fly_purple.csb",
    "effect/efx_die_fly_orange.csb",
    "character/candy_character_fail.csb",
    "character/candy_character_get_star_atlas.csb",
    "effect/efx_charging_node_making.csb",
    "effect/efx_tutorial_double_click.csb",
    "effect/efx_clickbutton.csb",
};
// Taken from the table, so a file appended there becomes a valid type without a second edit; index
// 0 stays the empty type.
constexpr int kAnimationSpriteTypes =
    sizeof(kAnimationSpriteFiles) / sizeof(*kAnimationSpriteFiles);

// Types 9–14 carry a fly of colour 1–6 to its target.
constexpr AnimationSpriteType kFirstFlightType = 9;
constexpr AnimationSpriteType kLastFlightType = 14;
// The fly beats its wings through its four frames while it flies.
constexpr int kWingFrames = 4;
constexpr const char* kWingFramePrefix = "images/plist/tex_symbol/candy_6_";
constexpr float kWingBeatTime = 0.05f;

std::string pointsText(int points) {
    // The longest 32-bit value, -2147483648, needs 11 characters and the terminator, which leaves
    // room to spare.
    char text[16];
    std::snprintf(text, sizeof text, "%d", points);
    return text;
}

// The emitter settings some decoration layouts need, on their particle child.
void tuneParticles(engine::Node* layout, const char* child, engine::EmitterMode mode,
                   int maxParticles, float radius, int opacity) {
    auto* emitter = dynamic_cast<engine::ParticleSystem*>(layout->findDescendantByName(child));
    // The cast also gives null when the layout has no child of that name; such a layout keeps the
    // settings it was loaded with.
    if (!emitter) return;
    engine::ParticleConfig config = emitter->getConfig();
    config.mode = mode;
    // Zero for the particle count or radius, and a negative opacity below, mean "keep the layout's
    // own value"; opacity 0 is a real setting.
    if (maxParticles > 0) config.totalParticles = maxParticles;
    if (radius > 0) config.startRadius = radius;
    emitter->setConfig(config);
    if (opacity >= 0) emitter->setOpacity(static_cast<uint8_t>(opacity));
}

// Frame `beat` (0–3) of the fly of colour 1–6: ".../candy_6_<colour>_<beat>.png",
// frames the asset manifest lists.
std::string wingFrame(int colour, int beat) {
    // Colour 2 at beat 3 gives "images/plist/tex_symbol/candy_6_2_3.png".
    return std::string(kWingFramePrefix) + std::to_string(colour) + "_" + std::to_string(beat) +
           ".png";
}

// The fly itself on its flight layout, beating its wings.
void addFlyingFly(engine::Node* layout, int colour) {
    engine::Sprite* fly = engine::Sprite::createWithSpriteFrameName(wingFrame(colour, 0));
    fly->setName("fly");
    layout->addChild(fly);
    // Fast-forward play draws nothing: the wings need not beat.
    if (engine::Director::getInstance().isFastForward()) return;
    std::vector<engine::FiniteTimeAction*> beats;
    // The sprite starts on frame 0, so the loop waits and then shows 1, 2, 3 and, through the
    // remainder, 0 again. One round takes 4 × 0.05 = 0.2 s.
    for (int beat = 1; beat <= kWingFrames; ++beat) {
        beats.push_back(engine::DelayTime::create(kWingBeatTime));
        const std::string frame = wingFrame(colour, beat % kWingFrames);
        // The frame name is captured by value because the local string is gone by the time the
        // action runs.
        beats.push_back(engine::CallFunc::create([fly, frame] { fly->setSpriteFrame(frame); }));
    }
    fly->runAction(engine::RepeatForever::create(engine::Sequence::create(beats)));
}

}  // namespace

SpawnManager* SpawnManager::instance_ = nullptr;

SpawnManager* SpawnManager::getInstance() {
    // Lives for the whole process; never destroyed at exit, when the engine
    // its pooled nodes belong to may already be gone.
    if (!instance_) instance_ = new SpawnManager();
    return instance_;
}

SpawnManager::SpawnManager() {
    // One pool per kind, the unused kind 0 included, so a kind indexes the vector without an
    // offset.
    effectPools.reserve(kEffectPoolCount);
    for (int kind = 0; kind < kEffectPoolCount; ++kind)
        effectPools.emplace_back(kPoolRoom, kPoolGrowth);
}

SpawnManager::~SpawnManager() {
    clear();
    // Otherwise getInstance would go on handing out the deleted object; with null it builds a new
    // one.
    if (instance_ == this) instance_ = nullptr;
}

// The identifier picks the class, then the piece is initialised as a sprite before initWithType
// gives it its type and board. The caller owns one reference and has to release it or pass it on.
CandySprite* SpawnManager::spawnCandySprite(CandyAndTargetID id, Board* board, int) {
    CandySprite* piece = nullptr;
    // There is no default and piece is used right after the switch, so a new PieceClass needs its
    // own case here. Base and Color share one class.
    switch (pieceClassOf(id)) {
        case PieceClass::Base:
        case PieceClass::Color:
            piece = new ColorCandySprite();
            break;
        case PieceClass::HV:
            piece = new HVCandySprite();
            break;
        case PieceClass::Bomb:
            piece = new BombCandySprite();
            break;
        case PieceClass::Egg:
            piece = new EggCandySprite();
            break;
        case PieceClass::Fly:
            piece = new FlyCandySprite();
            break;
        case PieceClass::Timebomb:
            piece = new TimebombCandySprite();
            break;
        case PieceClass::Five:
            piece = new FiveCandySprite();
            break;
        case PieceClass::AddFive:
            piece = new AddFiveCandySprite();
            break;
        case PieceClass::Scoop:
            piece = new ScoopCandySprite();
            break;
        case PieceClass::FlowerPot:
            piece = new FlowerPotCandySprite();
            break;
        case PieceClass::HardStone:
            piece = new HardStoneCandySprite();
            break;
        case PieceClass::MoveStone:
            piece = new MoveStoneCandySprite();
            break;
        case PieceClass::StoneOil:
            piece = new StoneOilCandySprite();
            break;
        case PieceClass::Frozen:
            piece = new FrozenCandySprite();
            break;
        case PieceClass::Drop:
            piece = new DropCandySprite();
            break;
        case PieceClass::FootCloth:
            piece = new FootClothCandySprite();
            break;
        case PieceClass::Jelly:
            piece = new JellyCandySprite();
            break;
        case PieceClass::Wired:
            piece = new WiredCandySprite();
            break;
        case PieceClass::Oil:
            piece = new OilCandySprite();
            break;
        case PieceClass::MoveOil:
            piece = new MoveOilCandySprite();
            break;
        case PieceClass::Bear:
            piece = new BearCandySprite();
            break;
        case PieceClass::CakePiece:
            piece = new CakePieceCandySprite();
            break;
        case PieceClass::Ghost:
            piece = new GhostCandySprite();
            break;
        case PieceClass::MagicPot:
            piece = new MagicPotCandySprite();
            break;
        case PieceClass::MagicPotFly:
            piece = new MagicPotFlyCandySprite();
            break;
    }
    // The qualified name calls the sprite's own init directly, bypassing any override in the piece
    // classes.
    piece->engine::Sprite::init();
    piece->autorelease();
    // autorelease gives up the reference that came with new; this one replaces it and belongs to
    // the caller.
    piece->retain();
    piece->initWithType(id, board);
    piece->setRotation(0);
    piece->setVisible(true);
    return piece;
}

// ---- effect pools ----

int SpawnManager::effectPoolCount(int kind) const {
    // An unknown kind counts as an empty pool and does not index outside the vector.
    return kind >= 0 && kind < kEffectPoolCount ? effectPools[kind].count() : 0;
}

EffectNode* SpawnManager::createEffect(int kind, bool keep) {
    EffectNode* node = EffectNode::create(kind);
    // With keep the caller or a pool owns an extra reference; without it the node has just what
    // create gave it. A failed create passes through as null.
    if (node && keep) node->retain();
    return node;
}

EffectNode* SpawnManager::spawnEffect(int kind) {
    // Kinds outside the known range give null, so callers have to expect it.
    if (kind < EffectNode::kFirstKind || kind > EffectNode::kLastKind) return nullptr;
    List<EffectNode*>& pool = effectPools[kind];
    if (!pool.empty()) {
        // An entry can be null if creating it failed while the pool was being filled; it is
        // dropped and a new node is tried instead.
        if (EffectNode* node = pool.removeLast()) return node;
    }
    return createEffect(kind, true);
}

void SpawnManager::returnEffect(EffectNode* node) {
    if (!node || node->kind < EffectNode::kFirstKind || node->kind > EffectNode::kLastKind) return;
    // Actions left over from the last use must not run on into the next one.
    node->stopAllActions();
    // The reference the taker held becomes the pool's again, hence no retain. Return a node once
    // per spawn: added twice, it could be handed to two users.
    effectPools[node->kind].add(node);
}

// Only idle nodes are counted; those in use are not. A pool already at its size gets nothing: kind
// 37, filled to 30 by preloadResources, grows by 130 for a board, while kind 45 with its 8 idle
// nodes stays as it is. The kind is not checked, so it must come from the tables above.
void SpawnManager::fillPool(int kind, int count) {
    List<EffectNode*>& pool = effectPools[kind];
    while (pool.count() < count) pool.add(createEffect(kind, true));
}

void SpawnManager::preloadResources() {
    for (const PoolFill& fill : kPreloadFills) fillPool(fill.kind, fill.count);
    while (scoreLabels.count() < kPreloadScoreLabels) scoreLabels.add(createScoreLabel(0));
}

// For a target of 300 the loop still runs at 149, as 149 < 151, and stops at 150; for 50 it stops
// at 25. Fuller pools are left alone.
void SpawnManager::rePrepareResources() {
    for (const PoolFill& fill : kRefillTargets) {
        List<EffectNode*>& pool = effectPools[fill.kind];
        // Below "target minus count": the pool ends at least half full.
        while (pool.count() < fill.count - pool.count()) pool.add(createEffect(fill.kind, true));
    }
}

void SpawnManager::prepareBoardEffects() {
    for (const PoolFill& fill : kBoardFills) fillPool(fill.kind, fill.count);
}

// The animation is looked at first and only a normal explosion goes on to the identifier.
// Animation 17 gives 25 whatever the piece is, and an animation not listed gives 0 even for a
// plain candy.
int SpawnManager::explosionEffectKind(int animation, int id) {
    switch (animation) {
        case NormalExplosion:
            break;
        case 12:
        case 13:
        case 14:
        case 16:
        case 18:
            return 1;
        case 17:
            return 25;
        default:
            return 0;
    }
    if (inRange(id, 1, 6)) return 1;
    // The six colours have consecutive kinds: identifier 13 gives 7 + 2 = 9, and in the next range
    // 24 gives 13 + 3 = 16.
    if (inRange(id, 11, 16)) return 7 + (id - 11);
    if (inRange(id, 21, 26)) return 13 + (id - 21);
    if (inRange(id, 31, 36) || inRange(id, 61, 66) || id == Ghost) return 19;
    // Here the colour number itself serves as the effect kind.
    if (inRange(id, 41, 46) || inRange(id, 51, 56) || inRange(id, 71, 76)) return colorOf(id);
    if (inRange(id, 91, 95) || inRange(id, 101, 105) || inRange(id, 111, 115) ||
        inRange(id, 121, 123) || inRange(id, 127, 134))
        return 1;
    if (id == Rainbow) return 21;
    if (inRange(id, 140, 151)) return 45;
    return 0;
}

EffectNode* SpawnManager::spawnCandyExplosionEffect(ExplosionAnimType animation,
                                                    CandyAndTargetID id) {
    const int kind = explosionEffectKind(animation, id);
    // Kind 0 means the piece dies without an effect; the caller gets null for it.
    return kind ? spawnEffect(kind) : nullptr;
}

EffectNode* SpawnManager::spawnCandyConversionEffect(ConvertTo, int) {
    // One effect serves every conversion, so neither argument is read.
    return spawnEffect(kConversionEffectKind);
}

// ---- score labels ----

engine::Label* SpawnManager::createScoreLabel(int points) {
    engine::Label* label = engine::Label::createWithBMFont(kScoreFont, pointsText(points));
    label->setAlignment(engine::TextAlign::Center);
    label->setScale(kScoreLabelScale);
    // This reference is the pool's when preloading and the caller's when a label is spawned from
    // an empty pool.
    label->retain();
    return label;
}

engine::Label* SpawnManager::spawnScoreLabel(int points) {
    if (!scoreLabels.empty()) {
        if (engine::Label* label = scoreLabels.removeLast()) {
            // A reused label still has its last text and perhaps a faded opacity, so both are set
            // again. Alignment and scale are set only at creation; a user that changes them has to
            // restore them before the return.
            label->setString(pointsText(points));
            label->setOpacity(255);
            return label;
        }
    }
    return createScoreLabel(points);
}

void SpawnManager::returnScoreLabel(engine::Label* label) {
    // Takes over the caller's reference; the label must not be released as well.
    if (label) scoreLabels.add(label);
}

// ---- decoration ----

const char* SpawnManager::animationSpriteFile(AnimationSpriteType type) {
    // Type 0, negative types and types past the table all give null.
    return type > 0 && type < kAnimationSpriteTypes ? kAnimationSpriteFiles[type] : nullptr;
}

// The file's extension decides how the node is made, and some layouts then get emitter settings or
// a flying fly. Unlike pooled objects, the result is not retained here, so the caller must attach
// or retain it. A type without a file gives null.
engine::Node* SpawnManager::createAnimationSprite(AnimationSpriteType type) {
    const char* file = animationSpriteFile(type);
    if (!file || engine::endsWith(file, ".ccbi")) return nullptr;
    if (!engine::endsWith(file, ".csb")) return engine::Sprite::createWithSpriteFrameName(file);
    engine::Node* layout = createAnimatedLayout(file);
    if (type == 8) {
        // The zeros and -1 leave count, radius and opacity alone; only the emitter mode changes.
        tuneParticles(layout, "Particle_1", engine::EmitterMode::Gravity, 0, 0, -1);
    } else if (type >= kFirstFlightType && type <= kLastFlightType) {
        tuneParticles(layout, "Particle_1", engine::EmitterMode::Gravity, 50, 0, -1);
        // Type 9 is colour 1, so type 12 carries a fly of colour 4.
        addFlyingFly(layout, type - kFirstFlightType + 1);
    } else if (type == 17) {
        tuneParticles(layout, "glow", engine::EmitterMode::Radius, 20, 30, 130);
    }
    return layout;
}

// Reaches only what lies idle in the pools; nodes and labels still in use belong to their takers.
void SpawnManager::clear() {
    for (List<EffectNode*>& pool : effectPools) {
        while (!pool.empty()) {
            EffectNode* node = pool.removeLast();
            if (!node) break;
            // Taking the node out of the list does not drop the pool's reference, so it is
            // released by hand.
            node->release();
        }
    }
    while (!scoreLabels.empty()) {
        engine::Label* label = scoreLabels.removeLast();
        if (!label) break;
        label->release();
    }
}
