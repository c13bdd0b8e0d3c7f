#pragma once

#include "engine/sprites/Sprite.h"
#include "game/board/Tracked.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/ExplosionTypes.h"
#include "game/pieces/PieceClass.h"

#include <functional>
#include <memory>
#include <optional>

namespace engine {
class Action;
}  // namespace engine

class Board;
class CandyPath;
class Cell;

// A piece on the board: plain, special, blocker, overlay or collectible. Holds
// the piece's identifier, its place (cell, board) and its turn state; the
// subclasses add what their kind needs. Built only by SpawnManager.
class CandySprite : public engine::Sprite {
public:
    // Turn states read by the board and the turn cycle.
    enum State : int {
        Idle = 0,
        Swapping = 1,
        Merging = 2,
        Shaking = 3,
        Exploding = 4,
        Moving = 5,
        ShownAgain = 6,
    };

    // The fields the board's frame step reads are counted (Tracked.h).
    Tracked<CandyAndTargetID> type{Empty};
    Board* board = nullptr;
    ExplosionAnimType explosionAnimType = NormalExplosion;
    Tracked<CandyPath*> movePath;
    Tracked<bool> moving;
    Tracked<Cell*> cell;
    int goalSlot = 0;
    Tracked<bool> leaving;
    Tracked<bool> reserved;
    Tracked<bool> propagating;
    Tracked<int> state{Idle};
    bool sourceReserved = false;
    Tracked<int> coverCount;
    CandySprite* cover = nullptr;
    CandySprite* host = nullptr;
    // The identifier the piece was built with: a blocker of several layers
    // also counts for a goal of that identifier (BlockerLayers.h).
    CandyAndTargetID builtAs = Empty;

    // ---- virtual interface, in slot order ----
    virtual bool initWithType(CandyAndTargetID id, Board* owner);
    virtual void setType(CandyAndTargetID id, bool withBackground);
    // The piece is hit: it scores, dies and answers true, or answers false
    // when it is already exploding. `by` is the identifier of the cell a
    // neighbour hit came from (0 otherwise). Special pieces, blockers and
    // collectibles strike or lose layers in their own versions.
    virtual bool explode(ExplosionReason reason, CandyAndTargetID by);
    // Starts the death: a `detached` piece is no longer in its cell; a `quiet`
    // one shows no effect (and, detached, earns no goal).
    virtual void explodeSelf(bool detached, bool quiet);
    // No piece reacts to this call yet.
    virtual void onNeighborExplosion(CandySprite* neighbor, ExplosionReason reason);
    // Strikes aimed at this piece by boosters and combinations: the cross, the
    // row, the column and the bomb strike (LineStrikes.cpp), and the rainbow
    // strike on every piece of this piece's colour (RainbowStrike.cpp). Line,
    // bomb, rainbow and fly pieces hand the booster strikes on to their
    // combinations.
    virtual void explodeByBoosterHV();
    virtual void explodeByHorizontal();
    virtual void explodeByVertical();
    virtual void explodeByBoosterBomb();
    virtual void explodeByBoosterRubic();
    // Puts a new piece of `id` in this piece's cell, grown in place, and lets
    // this one vanish without effect or goal credit.
    virtual void convert(CandyAndTargetID id);
    // Capabilities (PieceClass.h).
    virtual bool isExplodableByNeighbor() { return capabilities_->explodableByNeighbor; }
    virtual bool isFixed() { return capabilities_->fixed; }
    virtual bool isExplodable() { return capabilities_->explodable; }
    virtual bool isMovable() { return capabilities_->movable; }
    virtual bool isEffectiveToNeighbors() { return capabilities_->effectiveToNeighbors; }
    virtual bool isExplodableBySpecialItem() { return capabilities_->explodableBySpecialItem; }
    virtual void resetForMove();
    virtual void updateImage(bool withBackground);
    virtual bool getPropagating() { return propagating; }
    virtual void setPropagating(bool on) { propagating = on; }
    virtual bool justGenerated() { return justGenerated_; }
    // A collected piece (`piece`, this one when null) has reached the goal bar.
    virtual void notifyTargetBar(CandySprite* piece);
    // Runs `done` at once, then shows the death effects unless `quiet`.
    virtual void playExplosionAnimation(bool quiet, std::function<void()> done);
    // Leaves the cell (unless `detached`), then flies to the goal bar when a
    // goal takes it, or is removed.
    virtual void onDeath(bool detached, bool quiet);

    PieceClass pieceClass() const { return class_; }

    // The ripple around this exploding piece of identifier `id` at (row, col):
    // idle pieces nearby are pushed away and rebound (lines reach 3 steps,
    // bombs 4, the rainbow its four neighbours; other pieces make none).
    void shakeCandies(CandyAndTargetID id, int row, int col);

    // The hit lands on the riding cover: false without one or when the cover
    // does not take it; a cover that takes it loses a layer.
    bool explodeFixtureCandy();
    // The piece the board values most as a flight's target, drawn among the
    // best (FlyTargets.h); null when no piece can be aimed at.
    CandySprite* findMaximumDifficultyCandy();
    // The first cell at or below (row, col), along the way pieces fall, whose
    // piece is idle and can take a hit; null when there is none.
    Cell* getBellowNormalCell(int row, int col);
    // Plays movePath (then endMove); false without a path. `cell` is handed
    // on to the move's end; the flag is not used.
    bool startMove(Cell* cell, bool unused);
    // The end of a played path: a path set meanwhile starts at once; a drop
    // item on a drop exit leaves the board; anything else lands and bounces.
    void endMove(Cell* cell, bool unused);
    // movePath becomes `path` followed by the path still waiting, if any: a
    // later refill extends the way of a piece that has not moved yet.
    void prependMovePath(const CandyPath& path);
    // Runs the landing bounce, which moves the piece from where it landed and back.
    void runLanding(engine::Action* bounce);
    // A piece that sets off again (a fall, a swap, a slide) ends its bounce
    // first, back on the spot it landed on: two moves at once would each set
    // the position from their own start, and the older would win.
    void stopLanding();
    bool isLanding() const;

protected:
    explicit CandySprite(PieceClass kind = PieceClass::Base);
    ~CandySprite() override;

    // Shows a frame of the sprite-frame cache; a missing frame is logged, since
    // it means the loaded sheets and the picture table disagree.
    void showFrame(const char* name);
    // The death effects of playExplosionAnimation: runs `done` at once, then,
    // unless `quiet`, shows the explosion effect of identifier `effectId` and
    // the glow behind it.
    void playDeathEffects(bool quiet, CandyAndTargetID effectId, std::function<void()> done);
    // Marks a special piece exploding before its own strike. Holds what its
    // explode answers at once: false when it was exploding already, true when
    // it stands on no board cell (it simply dies); empty when it may strike.
    std::optional<bool> startOwnStrike();

private:
    friend class SpawnManager;

    PieceClass class_;
    const PieceCapabilities* capabilities_;
    bool justGenerated_ = true;
    std::unique_ptr<CandyPath> pathStorage_;  // movePath points here when set
    engine::Vec2 landedAt_;
};
