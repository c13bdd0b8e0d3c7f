#pragma once

#include "engine/sprites/Sprite.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/ExplosionTypes.h"
#include "game/pieces/PieceClass.h"

#include <functional>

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

    CandyAndTargetID type = Empty;
    Board* board = nullptr;
    ExplosionAnimType explosionAnimType = NormalExplosion;
    CandyPath* movePath = nullptr;
    bool moving = false;
    Cell* cell = nullptr;
    int goalSlot = 0;
    bool leaving = false;
    bool reserved = false;
    bool propagating = false;
    int state = Idle;
    bool sourceReserved = false;
    int coverCount = 0;
    CandySprite* cover = nullptr;
    CandySprite* host = nullptr;

    // ---- virtual interface, in slot order ----
    virtual bool initWithType(CandyAndTargetID id, Board* owner);
    virtual void setType(CandyAndTargetID id, bool withBackground);
    // The explosion path (these defaults do nothing until the explosion code
    // lands; the special kinds override them there).
    virtual bool explode(ExplosionReason reason, CandyAndTargetID by);
    virtual void explodeSelf(bool withEffect, bool notify);
    virtual void onNeighborExplosion(CandySprite* neighbor, ExplosionReason reason);
    virtual void explodeByBoosterHV();
    virtual void explodeByHorizontal();
    virtual void explodeByVertical();
    virtual void explodeByBoosterBomb();
    virtual void explodeByBoosterRubic();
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
    virtual void notifyTargetBar(CandySprite* piece);
    virtual void playExplosionAnimation(bool withEffect, std::function<void()> done);
    virtual void onDeath(bool withEffect, bool notify);

    PieceClass pieceClass() const { return class_; }

protected:
    explicit CandySprite(PieceClass kind = PieceClass::Base);
    ~CandySprite() override = default;

    // Shows a frame of the sprite-frame cache; a missing frame is logged, since
    // it means the loaded sheets and the picture table disagree.
    void showFrame(const char* name);

private:
    friend class SpawnManager;

    PieceClass class_;
    const PieceCapabilities* capabilities_;
    bool justGenerated_ = true;
};
