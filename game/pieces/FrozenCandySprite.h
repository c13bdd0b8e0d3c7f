#pragma once

#include "game/pieces/CandySprite.h"

// Chocolate (122–123): loses layers to hits, neighbour hits included, and
// spreads after a move in which no chocolate was hit (Board::prepareTurn).
class FrozenCandySprite : public CandySprite {
public:
    // Every hit tells the board that chocolate was hit this move.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    // `keepStill`: the still picture of the layers left. Otherwise a two-layer
    // chocolate shows its still picture and a new one-layer chocolate grows in
    // with its animation, played once.
    void updateImage(bool keepStill) override;

protected:
    FrozenCandySprite() : CandySprite(PieceClass::Frozen) {}

private:
    friend class SpawnManager;
};
