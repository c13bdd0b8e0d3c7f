/*
 * Carries a piece through its time on the board: it gets a picture, travels along stored paths, is
 * hit, and then flies to a goal slot or is retired. A hit passes through explode, explodeSelf,
 * playExplosionAnimation and onDeath, all virtual, so a subclass can replace one stage and keep
 * the others. The state field guards that chain, since a piece already Exploding refuses another
 * hit. Travel alternates between startMove and endMove until no path is waiting.
 */
#include "game/pieces/CandySprite.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/board/CandyPath.h"
#include "game/board/Cell.h"
#include "game/hud/EffectNode.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/pieces/AnimatedLayout.h"
#include "game/pieces/BlockerLayers.h"
#include "game/pieces/CandySpriteNames.h"
#include "game/pieces/SpawnManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kPieceBackground = "images/plist/candy/candy_bg_01.png";

constexpr int kHitScore = 50;
constexpr int kConvertScore = 100;

// Effect kinds of a death and of a strike's glow.
constexpr int kSpecialGlowEffect = 4;  // "effect/efx_specialExplodeBack.csb"
constexpr int kRainbowHitEffect = 43;  // "effect/efx_rubic_candy_explosing.csb"
constexpr int kDeathBackEffect = 37;   // "effect/efx_die_normal_candy_back.csb"
constexpr int kConvertEffect = 3;      // "effect/efx_convert_candy.csb"
constexpr int kConvertGlowEffect = 2;  // "effect/efx_glow.csb"

// A new special piece grows in from 1.4 times its size, turned by 30 degrees.
constexpr float kGrowFrom = 1.4f;
constexpr float kGrowTurn = 30;
constexpr float kGrowTime = 0.2f;
constexpr float kConvertBusyTime = 0.23f;

// The landing bounce's actions carry this tag.
constexpr int kLandingTag = 0x5F1A;

// A collected piece jumps to its goal slot.
constexpr float kFlightTime = 0.5f;
constexpr float kFlightHeight = 30;
constexpr float kFlightDrop = 30;  // the landing point sits this far below the slot
constexpr float kFlightScale = 0.4f;

bool isCover(int id) {
    return id == MoveOil1 || id == MoveOil2;
}

// A node's position in the coordinates of `space`.
engine::Vec2 positionIn(const engine::Node* node, const engine::Node* space) {
    // Converts by way of world coordinates; without a parent or a space the node's own position
    // comes back unconverted.
    const engine::Node* parent = node->getParent();
    if (!parent || !space) return node->getPosition();
    return space->convertToNodeSpace(parent->convertToWorldSpace(node->getPosition()));
}

}  // namespace

// host starts as the piece itself, so `host != this` is the test for a piece that rides on
// another.
CandySprite::CandySprite(PieceClass kind)
    : host(this), class_(kind), capabilities_(&capabilitiesOf(kind)) {}

CandySprite::~CandySprite() = default;

bool CandySprite::initWithType(CandyAndTargetID id, Board* owner) {
    board = owner;
    type = id;
    // setType leaves builtAs alone, so the first identifier survives later changes of type and can
    // still count for a goal in onDeath.
    builtAs = id;
    updateImage(false);
    return true;
}

void CandySprite::setType(CandyAndTargetID id, bool withBackground) {
    type = id;
    updateImage(withBackground);
}

// ---- explosion ----

std::optional<bool> CandySprite::startOwnStrike() {
    if (state == Exploding) return false;
    state = Exploding;
    // With no cell the piece counts as detached, so onDeath does not ask the board to leave a cell
    // that is not there.
    if (!board || !cell) {
        onDeath(cell == nullptr, false);
        return true;
    }
    return std::nullopt;
}

bool CandySprite::explode(ExplosionReason reason, CandyAndTargetID) {
    if (state == Exploding) return false;
    state = Exploding;
    if (board) board->addScore(kHitScore);
    SoundManager::playEffectSound(SoundManager::kClearBoxSound);
    // Read before explodeSelf, because onDeath may move the piece to the fly layer or retire it,
    // and the glow belongs where it was hit.
    const engine::Vec2 at = positionIn(this, board);
    explodeSelf(false, false);
    if (board && type != Ghost) {
        SpawnManager* spawner = SpawnManager::getInstance();
        if (reason == BySpecial)
            board->showBright(spawner->spawnEffect(kSpecialGlowEffect), at, 1.0f, 1.0f, true);
        else if (reason == ByRainbow)
            board->showBright(spawner->spawnEffect(kRainbowHitEffect), at, 1.0f, 1.0f, true);
    }
    return true;
}

void CandySprite::explodeSelf(bool detached, bool quiet) {
    playExplosionAnimation(quiet, [this, detached, quiet] { onDeath(detached, quiet); });
}

void CandySprite::playExplosionAnimation(bool quiet, std::function<void()> done) {
    playDeathEffects(quiet, type, std::move(done));
}

void CandySprite::playDeathEffects(bool quiet, CandyAndTargetID effectId,
                                   std::function<void()> done) {
    // Where the piece is now: the completion may take it off the board.
    const engine::Node* from = type == MoveOil1 && host && host != this ? host : this;
    const engine::Vec2 effectAt = positionIn(from, board);
    const engine::Vec2 at = positionIn(this, board);
    if (done) done();
    // Drop items leave without any explosion effect, even when the death is not quiet.
    if (quiet || isDropId(type) || !board) return;
    SpawnManager* spawner = SpawnManager::getInstance();
    if (EffectNode* effect = spawner->spawnCandyExplosionEffect(explosionAnimType, effectId)) {
        effect->particleId = type;
        board->showEffect(effect, effectAt, 2.0f, 1.0f, false);
    }
    if (!isCover(type))
        board->showEffect(spawner->spawnEffect(kDeathBackEffect), at, 2.0f, 1.0f, true);
}

void CandySprite::onDeath(bool detached, bool quiet) {
    if (!board) {
        removeFromParent();
        return;
    }
    // An attached piece gives up its cell and may still earn a goal, quiet or not. A detached one
    // earns a goal only when it is not quiet; convert passes true for both so that the replaced
    // piece is never collected.
    if (!detached) {
        board->leaveCell(this);
    } else if (quiet) {
        board->retirePiece(this);
        return;
    }

    TargetBar* bar = TargetBar::getInstance();
    // Kinds that do not count as built pass their current type twice, so only that identifier can
    // match a goal.
    const int slot = bar ? bar->acceptingSlot(type, countsAsBuilt(builtAs) ? builtAs : type) : -1;
    engine::Node* sky = board->flyLayer;
    if (slot < 0 || !sky) {
        board->retirePiece(this);
        return;
    }
    // The level counts the item at once; the bar when it lands.
    if (board->level && slot < board->level->targetCount)
        --board->level->remainingTargets[slot].count;
    goalSlot = slot;
    const engine::Node* from = type == MoveOil1 && host && host != this ? host : this;
    // Must come before the position is read and the flight scale is set: it puts the piece back on
    // its landing spot and resets the scale to the board's, and a bounce left running would
    // compete with the jump.
    stopLanding();
    const engine::Vec2 start = positionIn(from, sky);
    // Removing the piece from its parent drops the parent's reference; this extra one keeps it
    // alive until the fly layer holds it.
    retain();
    removeFromParent();
    sky->addChild(this);
    release();
    setPosition(start);
    setScale(kFlightScale);
    // The slot's point is in world coordinates, while the jump needs those of the fly layer, the
    // piece's new parent.
    engine::Vec2 end = sky->convertToNodeSpace(bar->slotTarget(slot));
    end.y -= kFlightDrop;
    runAction(engine::Sequence::create({
        engine::JumpTo::create(kFlightTime, end, kFlightHeight, 1),
        engine::CallFunc::create([this] { notifyTargetBar(nullptr); }),
    }));
}

void CandySprite::notifyTargetBar(CandySprite* piece) {
    // The slot comes from this piece even when another one is passed in; the other is then the one
    // removed.
    if (TargetBar* bar = TargetBar::getInstance()) bar->notifyTargetStateChanged(goalSlot);
    CandySprite* arrived = piece ? piece : this;
    if (arrived->board)
        arrived->board->retirePiece(arrived);
    else
        arrived->removeFromParent();
}

bool CandySprite::explodeFixtureCandy() {
    if (!cover || coverCount <= 0) return false;
    if (!cover->explode(ByMatch, Empty)) return false;
    // With coverCount 2 the first hit leaves 1 and keeps the cover; the second reaches 0 and
    // clears the pointer, so a third answers false.
    if (--coverCount == 0) cover = nullptr;  // gone with its last layer
    return true;
}

void CandySprite::onNeighborExplosion(CandySprite*, ExplosionReason) {}
// The row, column, cross and bomb strikes live in LineStrikes.cpp, the
// rainbow strike in RainbowStrike.cpp.

void CandySprite::convert(CandyAndTargetID id) {
    if (!board || !cell) return;
    board->addScore(kConvertScore);
    Cell* here = cell;
    CandySprite* fresh = SpawnManager::getInstance()->spawnCandySprite(id, board, 1);
    fresh->setPosition(here->x, here->y);
    fresh->cell = here;
    here->candy = fresh;
    // The new piece's cell, the cell's candy and the board's grid must all agree on the new piece
    // before the old one dies below.
    board->pieceGrid[gridIndex(here->row, here->col)] = fresh;
    board->addChildCandy(fresh);
    board->adoptPiece(fresh);

    const float s = board->pieceScale;
    fresh->state = Merging;
    // With a board scale of 0.5 the piece starts at 0.7 and shrinks to 0.5 while its turn returns
    // to 0.
    fresh->setScale(s * kGrowFrom);
    fresh->setRotation(kGrowTurn);
    fresh->runAction(engine::Sequence::create({
        engine::Spawn::create(
            {engine::ScaleTo::create(kGrowTime, s), engine::RotateTo::create(kGrowTime, 0)}),
        // A piece struck while it grows stays struck.
        engine::CallFunc::create([fresh] {
            if (fresh->state == Merging) fresh->state = Idle;
        }),
    }));
    SpawnManager* spawner = SpawnManager::getInstance();
    const engine::Vec2 at = fresh->getPosition();
    board->showEffect(spawner->spawnEffect(kConvertEffect), at, 0.33f, 1.0f, true);
    board->showEffect(spawner->spawnEffect(kConvertGlowEffect), at, 0.5f, 1.0f, true);
    // The larger value is kept so that a longer wait already set is not cut short; 0.23 seconds
    // also outlasts the 0.2 of the growth.
    board->busyTime = std::max(board->busyTime, kConvertBusyTime);

    // The cell now belongs to the new piece, so the old one lets go of it and dies as detached,
    // which skips leaveCell.
    cell = nullptr;
    explodeSelf(true, true);
}

// ---- moving ----

void CandySprite::prependMovePath(const CandyPath& path) {
    if (!pathStorage_) pathStorage_ = std::make_unique<CandyPath>();
    if (movePath) {
        // Travelled after the waiting path: stored first, since paths run backwards.
        static CandyPath joined;
        // Joined in a separate path because movePath normally points at pathStorage_: copying the
        // new path straight there would overwrite the waiting one before it was read.
        path.copyTo(joined);
        joined.addPath(*movePath);
        joined.copyTo(*pathStorage_);
    } else {
        path.copyTo(*pathStorage_);
    }
    movePath = pathStorage_.get();
}

void CandySprite::runLanding(engine::Action* bounce) {
    stopLanding();
    // Recorded after stopLanding, which undoes an earlier bounce; otherwise a point in mid-bounce
    // would become the resting place.
    landedAt_ = getPosition();
    bounce->setTag(kLandingTag);
    runAction(bounce);
}

void CandySprite::stopLanding() {
    // Without a running bounce landedAt_ may be out of date, so the position is left alone.
    if (!getActionByTag(kLandingTag)) return;
    stopAllActionsByTag(kLandingTag);
    setPosition(landedAt_);
    if (board) setScale(board->pieceScale);
}

bool CandySprite::isLanding() const {
    return getActionByTag(kLandingTag) != nullptr;
}

bool CandySprite::startMove(Cell* target, bool) {
    if (!movePath) return false;
    stopLanding();
    state = Moving;
    if (board) board->notifyCandyMoveStart(this, target);
    moving = true;
    static std::vector<engine::FiniteTimeAction*> actions;
    // The list is shared by all pieces, so steps from the previous move must go first.
    actions.clear();
    if (board) movePath->makeAction(actions, board, isDropId(type) ? type : Empty);
    actions.push_back(engine::CallFunc::create([this, target] { endMove(target, false); }));
    runAction(engine::Sequence::create(actions));
    // Cleared once the actions are built, so that a path found by endMove is one set during this
    // move and not the one just played.
    movePath = nullptr;
    return true;
}

void CandySprite::endMove(Cell* target, bool) {
    // A waiting path is played before anything else, so a drop item passing over an exit is not
    // collected until its travel ends.
    if (movePath) {
        startMove(target, false);
        return;
    }
    if (isDropId(type) && cell && cell->isDropExit) {
        state = Idle;
        // Going straight to explodeSelf skips the hit score and sound of explode, while the piece
        // still leaves its cell and can earn its goal.
        explodeSelf(false, false);
        moving = false;
        return;
    }
    // Both fields are settled before the board is told, so it sees a resting piece during the
    // call.
    moving = false;
    state = Idle;
    if (board) board->notifyCandyMoveEnd(this, target);
}

// ---- pictures ----

void CandySprite::resetForMove() {
    movePath = nullptr;
}

void CandySprite::updateImage(bool withBackground) {
    const char* name = candyPictureOf(type);
    // Identifiers without a picture keep whatever is shown now. Four is the length of the
    // extension alone, so a longer name has something before it.
    if (type == Empty || std::strlen(name) <= 4) return;
    if (engine::endsWith(name, ".png")) {
        removeAllChildren();
        if (!withBackground) {
            showFrame(name);
            return;
        }
        // The background becomes the piece's own frame and the picture a child centred on it, so
        // the size is read only after the frame is set.
        showFrame(kPieceBackground);
        engine::Sprite* front = engine::Sprite::createWithSpriteFrameName(name);
        const engine::Size size = getContentSize();
        front->setPosition(size.width / 2, size.height / 2);
        addChild(front);
    } else if (engine::endsWith(name, ".csb")) {
        // The layout is a child, so the piece itself takes the Empty frame, whose size then serves
        // to centre the layout. Scoop prefixes end in neither extension and change nothing here.
        showFrame(szCandySpriteNames[Empty]);
        engine::Node* layout = createAnimatedLayout(name);
        const engine::Size size = getContentSize();
        layout->setPosition(size.width / 2, size.height / 2);
        addChild(layout);
    }
}

void CandySprite::showFrame(const char* name) {
    // Headless plays load no sheets: the line is only made for a reader.
    if (!setSpriteFrame(name) && engine::Log::wants(engine::LogLevel::Warning))
        engine::Log::warning(std::string("CandySprite: no sprite frame '") + name + "'");
}
