/*
 * Makes new pieces above a spawner cell and hands each one to the board. initWithCell must run
 * first, because it sets the board, level and manager that spawning uses; reserveCandy goes
 * through spawnNewCandy, then flags the piece and stores it.
 */
#include "game/board/CandySource.h"

#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/level/Level.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/SpawnManager.h"

void CandySource::initWithCell(Cell* below, Board* owner, Level* playing) {
    cell = below;
    board = owner;
    level = playing;
    spawnManager = SpawnManager::getInstance();
    const engine::Size size = owner->cellSize;
    // For row 0 this gives originY plus one cell height.
    spawnPosition = {owner->originX + below->col * size.width,
                     owner->originY - (below->row - 1) * size.height};
}

CandySprite* CandySource::spawnNewCandy() {
    const CandyAndTargetID id = level->generateNewCandy(false, 0, 0);
    CandySprite* piece = spawnManager->spawnCandySprite(id, board, 0);
    piece->setPosition(spawnPosition);
    piece->setScale(board->pieceScale);
    board->addChildCandy(piece);
    board->adoptPiece(piece);
    return piece;
}

CandySprite* CandySource::reserveCandy() {
    CandySprite* piece = spawnNewCandy();
    piece->sourceReserved = true;
    reserve.add(piece);
    return piece;
}
