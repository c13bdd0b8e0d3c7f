#pragma once

#include "game/pieces/CandyAndTargetID.h"

// Which class implements an identifier, and the six capability answers of each
// class. The board asks these before it moves, matches or hits a piece.
enum class PieceClass {
    Base,
    Color,
    HV,
    Bomb,
    Egg,
    Fly,
    Timebomb,
    Five,
    AddFive,
    Scoop,
    FlowerPot,
    HardStone,
    MoveStone,
    StoneOil,
    Frozen,
    Drop,
    FootCloth,
    Jelly,
    Wired,
    Oil,
    MoveOil,
    Bear,
    CakePiece,
    Ghost,
    MagicPot,
    MagicPotFly,
};

struct PieceCapabilities {
    bool explodableByNeighbor;
    bool fixed;
    bool explodable;
    bool movable;
    bool effectiveToNeighbors;
    bool explodableBySpecialItem;
};

// Indexed by PieceClass, in the order above. The hard stone's neighbour answer
// depends on its layers and is decided by the class itself.
inline constexpr PieceCapabilities kPieceCapabilities[] = {
    // ByNeighbor, Fixed, Explodable, Movable, EffectiveToNeighbors, BySpecialItem
    {false, false, true, true, false, true},    // Base (CandySprite default)
    {false, false, true, true, true, true},     // Color
    {false, false, true, true, true, true},     // HV
    {false, false, true, true, true, true},     // Bomb
    {false, false, true, true, true, true},     // Egg
    {false, false, true, true, true, true},     // Fly
    {false, false, true, true, true, true},     // Timebomb
    {false, false, true, true, true, true},     // Five
    {false, false, true, true, true, true},     // AddFive
    {true, false, false, false, false, true},   // Scoop
    {true, false, true, false, false, true},    // FlowerPot
    {false, false, false, false, false, true},  // HardStone
    {true, false, true, true, false, true},     // MoveStone
    {true, false, true, false, false, true},    // StoneOil
    {true, false, false, false, false, true},   // Frozen
    {false, false, false, true, false, false},  // Drop
    {false, false, true, true, false, true},    // FootCloth
    {true, false, false, false, false, true},   // Jelly
    {true, false, false, false, false, true},   // Wired
    {true, false, false, false, false, true},   // Oil
    {true, false, false, false, false, true},   // MoveOil
    {false, false, true, true, false, true},    // Bear
    {true, false, false, false, false, true},   // CakePiece
    {false, false, false, true, false, false},  // Ghost
    {true, false, false, false, false, true},   // MagicPot
    {false, false, true, true, false, true},    // MagicPotFly
};

constexpr const PieceCapabilities& capabilitiesOf(PieceClass kind) {
    return kPieceCapabilities[static_cast<int>(kind)];
}

// The class built for an identifier; anything without a class of its own
// (free digits, 81–86, 140–141, the goal-only numbers, …) is a plain piece.
constexpr PieceClass pieceClassOf(int id) {
    if (inRange(id, 11, 16) || inRange(id, 21, 26)) return PieceClass::HV;
    if (inRange(id, 31, 36)) return PieceClass::Bomb;
    if (inRange(id, 41, 46)) return PieceClass::Egg;
    if (inRange(id, 51, 56)) return PieceClass::Fly;
    if (inRange(id, 61, 66)) return PieceClass::Timebomb;
    if (inRange(id, 71, 76)) return PieceClass::Scoop;
    if (inRange(id, 91, 95)) return PieceClass::FlowerPot;
    if (inRange(id, 101, 104)) return PieceClass::HardStone;
    if (inRange(id, 111, 115)) return PieceClass::MoveStone;
    if (id == StoneOil) return PieceClass::StoneOil;
    if (id == Chocolate1 || id == Chocolate2) return PieceClass::Frozen;
    if (id == Drop1 || id == Drop2) return PieceClass::Drop;
    if (id == FootCloth) return PieceClass::FootCloth;
    if (id == Jelly1 || id == Jelly2) return PieceClass::Jelly;
    if (id == Lock1 || id == Lock2) return PieceClass::Wired;
    if (id == Oil1 || id == Oil2) return PieceClass::Oil;
    if (id == MoveOil1 || id == MoveOil2) return PieceClass::MoveOil;
    if (id == Rainbow) return PieceClass::Five;
    if (inRange(id, 136, 139)) return PieceClass::Bear;
    if (inRange(id, 142, 151)) return PieceClass::CakePiece;
    if (id == Ghost) return PieceClass::Ghost;
    if (id == MagicPot) return PieceClass::MagicPot;
    if (id == MagicPotFly) return PieceClass::MagicPotFly;
    if (inRange(id, 201, 206)) return PieceClass::AddFive;
    return PieceClass::Color;
}
