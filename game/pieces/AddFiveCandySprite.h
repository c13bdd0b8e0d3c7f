#pragma once

#include "game/pieces/CandySprite.h"

// A plain coloured piece (201–206) with a badge: however it leaves the board
// through its death sequence — exploding, sliding into a new special piece,
// replaced by a conversion — the player gains five moves.
class AddFiveCandySprite : public CandySprite {
public:
    void explodeSelf(bool detached, bool quiet) override;
    // The death effects of its plain colour.
    void playExplosionAnimation(bool quiet, std::function<void()> done) override;
    // The plain picture of its colour with the five-moves badge at its right
    // edge; nothing with a background.
    void updateImage(bool withBackground) override;
    bool isEffectiveToNeighbors() override { return true; }

    static constexpr const char* kBadgePicture = "images/plist/tex_symbol/add5moves.png";

protected:
    AddFiveCandySprite() : CandySprite(PieceClass::AddFive) {}

private:
    friend class SpawnManager;
};
