#pragma once

#include "engine/math/Geometry.h"
#include "game/board/List.h"

class Board;
class CandySprite;
class Cell;
class Level;
class SpawnManager;

// The spawner above one cell: makes the pieces that drop into it, one cell
// height above the cell, and keeps the ones made ahead for the next drops.
// Owned by the board.
class CandySource {
public:
    static constexpr int kReserveRoom = 32;

    List<CandySprite*> reserve{kReserveRoom};
    Board* board = nullptr;
    Cell* cell = nullptr;
    Level* level = nullptr;
    SpawnManager* spawnManager = nullptr;
    engine::Vec2 spawnPosition;

    void initWithCell(Cell* below, Board* owner, Level* playing);
    // A new piece from the level's piece generator, at the spawn position, on
    // the board's piece layer.
    CandySprite* spawnNewCandy();
    // The same, kept in the reserve for a later drop.
    CandySprite* reserveCandy();
    // Forgets the reserve; the pieces themselves stay where they are.
    void resetForMove() { reserve.clear(); }
};
