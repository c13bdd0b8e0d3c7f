// Touch input and swapping: the swap test (a decision on the grid), the
// animations that show a swap, and the touch handlers that connect the two.
#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/Touch.h"
#include "game/app/GameState.h"
#include "game/app/SoundManager.h"
#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/FiveCandySprite.h"

#include <algorithm>
#include <iterator>

namespace {

// One leg of a swap: an accepted swap takes 0.12 s, a rejected one goes out and back and takes
// 0.24 s.
constexpr float kSwapTime = 0.12f;
constexpr float kShakeStepTime = 0.06f;
constexpr float kShakeDistance = 3;

// Classes of special pieces that pair up when swapped together.
enum SpecialKind { kNotSpecial = -1, kLine = 0, kBomb = 1, kRainbow = 2, kFly = 3 };

// The kinds from 0 to 3 are used as row and column numbers of kPairCodes, so the enum and the
// table must keep the same order. kNotSpecial is -1 and has to be filtered out before the table is
// read.
SpecialKind specialKindOf(int id) {
    if (isLineId(id)) return kLine;
    if (isBombId(id)) return kBomb;
    if (isRainbowId(id)) return kRainbow;
    if (isFlyId(id)) return kFly;
    return kNotSpecial;
}

// Pair codes by [moved piece][neighbour]: line, bomb, rainbow, fly.
constexpr int kPairCodes[4][4] = {
    {2, 3, 4, 13},
    {5, 6, 7, 14},
    {8, 9, 10, 12},
    {15, 16, 17, 11},
};

// What a swap test that is not kept must put back: the match flags, the fill
// marks and the reserved marks of the pieces.
struct MatchState {
    // First index: the table's place in the arrays of take and restore, which must list the six
    // tables in the same order.
    bool flags[6][kGridCells];
    bool visited[kGridCells];
    bool reserved[kGridCells];

    // Reserved marks are recorded by cell, not by piece. So this has to run before the two pieces
    // trade places, and restore after they have traded back; otherwise the marks of the two would
    // end up exchanged.
    void take(Board& board) {
        const bool* tables[] = {board.isFive,  board.isBomb, board.isHLine,
                                board.isVLine, board.isFly,  board.isNormal};
        for (int t = 0; t < 6; ++t) std::copy(tables[t], tables[t] + kGridCells, flags[t]);
        std::copy(std::begin(board.checkPath), std::end(board.checkPath), visited);
        for (int i = 0; i < kGridCells; ++i)
            reserved[i] = board.pieceGrid[i] && board.pieceGrid[i]->reserved;
    }
    void restore(Board& board) const {
        bool* tables[] = {board.isFive,  board.isBomb, board.isHLine,
                          board.isVLine, board.isFly,  board.isNormal};
        for (int t = 0; t < 6; ++t) std::copy(flags[t], flags[t] + kGridCells, tables[t]);
        std::copy(visited, visited + kGridCells, board.checkPath);
        for (int i = 0; i < kGridCells; ++i)
            if (board.pieceGrid[i]) board.pieceGrid[i]->reserved = reserved[i];
    }
};

// A value that is none of the four directions counts as walled, so no swap goes through on it.
bool wallOnSide(const Cell* cell, Direction dir) {
    switch (dir) {
        case Up:
            return cell->wallTop;
        case Left:
            return cell->wallLeft;
        case Down:
            return cell->wallBottom;
        case Right:
            return cell->wallRight;
        default:
            return true;
    }
}

// An empty cell (null), an immovable piece or a covered one fails; both pieces of a swap are put
// to this test.
bool canTakePart(CandySprite* piece) {
    return piece && piece->isMovable() && piece->coverCount <= 0;
}

// Without a TargetBar this does nothing. The bar is only told of the move here; moveMade is set
// separately by the callers' own paths.
void useMove() {
    if (TargetBar* bar = TargetBar::getInstance()) bar->notifyMovesStateChanged();
}

}  // namespace

// The order of the arguments matters: a line moved onto a bomb gives 3, a bomb moved onto a line
// gives 5. The codes begin at 2 because canSwapCandies returns them as they are, beside its own 0
// (no match) and 1 (match). If either piece is ordinary the result is 0.
int Board::specialPairCode(int a, int b) {
    const SpecialKind ka = specialKindOf(a), kb = specialKindOf(b);
    return ka == kNotSpecial || kb == kNotSpecial ? 0 : kPairCodes[ka][kb];
}

// The new group is handed over to pendingLists and is not deleted here.
void Board::queueSingle(CandySprite* piece, bool pairFlag) {
    auto* group = new CandyList();
    group->add(piece);
    group->isPair = pairFlag;
    pendingLists.add(group);
}

// Returns -1 for a swap that is not allowed, 0 for one that achieves nothing, 1 for one that
// counts and 2 or more for a pair of special pieces. The grid is the same on return as on entry,
// even with commit: what commit leaves behind is the queued groups and the match flags. The
// partner is written only once both pieces have passed, so after -1 the caller's pointer may be
// untouched.
int Board::canSwapCandies(IntVec2 pos, Direction dir, CandySprite** partner, bool commit,
                          bool pairFlag, int*) {
    if (pos.row < 0 || pos.col < 0 || pos.row >= rows || pos.col >= cols) return -1;
    Cell* here = cellAt(pos.row, pos.col);
    if (!here || here->isHole || here->isPieceHeld()) return -1;
    CandySprite* a = pieceAt(pos.row, pos.col);
    if (!canTakePart(a)) return -1;
    IntVec2 next;
    if (dir != Up && dir != Left && dir != Down && dir != Right) return -1;
    if (!getNeighborPos(pos, dir, &next) || wallOnSide(here, dir)) return -1;
    Cell* there = cellAt(next.row, next.col);
    if (!there || there->isHole || there->isPieceHeld()) return -1;
    // In a tutorial the cell moved into must be marked as well; onTouchBegan has checked the cell
    // touched.
    if (tutorialShown && !there->tutorialPointer) return -1;
    CandySprite* b = pieceAt(next.row, next.col);
    if (!canTakePart(b)) return -1;
    if (partner) *partner = b;

    // Nothing is queued for a pair, even with commit; onSwapCommitted builds that group when the
    // animation has ended.
    if (const int code = specialPairCode(a->type, b->type)) return code;
    if (!commit && quickSwapTest) return testSwapInPlace(pos, next, a, b);

    MatchState before;
    if (!commit) before.take(*this);

    swapCandiesInternal(a, b);
    // The flags describe the grid as it stands, so they are cleared and worked out again after the
    // exchange.
    clearMatchFlags();
    // A kept test leaves the whole board's flags behind; one that is not kept
    // only needs the cells its two fills can reach, which gives the same groups
    // at a fraction of the cost (the hint search runs it for every move).
    if (commit)
        composeMatchingKernel();
    else
        composeMatchingKernelAround(pos, next);

    // Groups through the cell B moved into, then through the cell A moved into.
    auto groupAt = [this, commit, pairFlag](IntVec2 at) {
        // The group passes to pendingLists only when it is committed and not empty; in the other
        // cases it is deleted here, so a mere test leaves no group behind.
        auto* group = new CandyList();
        const int n = canBeBroken(at, group);
        if (commit && n > 0) {
            group->isPair = pairFlag;
            pendingLists.add(group);
        } else {
            delete group;
        }
        return n;
    };

    // The pieces are exchanged at this point: pos holds b and next holds a. That is why the
    // fallbacks for u look at b and those for v look at a.
    int u = groupAt(pos);
    if (u == 0) {
        if (isRainbowId(b->type) && isPlainId(a->type)) {
            if (commit) {
                // The colour is set only for a kept swap, because MatchState does not save
                // chosenColor and a test could not put it back.
                if (auto* rainbow = dynamic_cast<FiveCandySprite*>(b))
                    rainbow->chosenColor = colorOf(a->type);
                queueSingle(b, pairFlag);
            }
            u = 1;
        } else if (isLineId(b->type) || isBombId(b->type)) {
            if (commit) queueSingle(b, pairFlag);
            u = 1;
        }
    }
    // A drop item moved onto an exit by a move that counts leaves at once.
    if (u > 0 && commit && there->isDropExit && isDropId(a->type)) queueSingle(a, false);

    int v = groupAt(next);
    if (v == 0) {
        if (isRainbowId(a->type) && isPlainId(b->type)) {
            if (commit) {
                if (auto* rainbow = dynamic_cast<FiveCandySprite*>(a))
                    rainbow->chosenColor = colorOf(b->type);
                queueSingle(a, false);
            }
            v = 1;
        } else if (isLineId(a->type) || isBombId(a->type)) {
            if (commit) queueSingle(a, pairFlag);
            v = 1;
        }
    }
    // The mirror case: b now lies in the first cell. A drop item there leaves because the group or
    // special piece at the other cell, counted in v, made the move count.
    if (v > 0 && commit && here->isDropExit && isDropId(b->type)) queueSingle(b, false);

    // Exchanged back even when the swap is kept: the animations take their targets from the
    // pieces' cells, which must still be the old ones. onSwapCommitted makes the exchange for
    // good.
    swapCandiesInternal(a, b);
    if (!commit) before.restore(*this);
    // Group sizes are reduced to 1, so that u = 3 cannot be taken for pair code 3.
    return u > 0 || v > 0 ? 1 : 0;
}

// Chooses how a test without commit is answered: true reads the kernel in place, false takes the
// longer way with a MatchState to put back. Kept swaps ignore it.
bool Board::quickSwapTest = true;

// Expects pairs of special pieces to have been dealt with by the caller. Only pieceGrid is
// written, and it is put back before returning, so no MatchState is needed.
int Board::testSwapInPlace(IntVec2 pos, IntVec2 next, CandySprite* a, CandySprite* b) {
    // What the kept test's groups would find, read off the kernel alone: a
    // group starts at a cell only when the kernel matches it there and the
    // flood has not been there (checkPath, as the caller left it). The pieces
    // are exchanged in the grid as swapCandiesInternal does, and back.
    Cell* ca = a->cell;
    Cell* cb = b->cell;
    // If either piece has no cell the grid stays as it is, just as swapCandiesInternal would leave
    // it.
    const bool exchanged = ca && cb;
    if (exchanged) {
        pieceGrid[gridIndex(ca->row, ca->col)] = b;
        pieceGrid[gridIndex(cb->row, cb->col)] = a;
    }
    // A group at the first cell already answers yes; the second's is asked
    // only without one, when the first's flood has marked nothing.
    const bool yes =
        (isKernelMatching(pos.row, pos.col) && !checkPath[gridIndex(pos.row, pos.col)]) ||
        (isKernelMatching(next.row, next.col) && !checkPath[gridIndex(next.row, next.col)]);
    // ca and cb still name the old homes, since the pieces' own cell pointers were not exchanged.
    if (exchanged) {
        pieceGrid[gridIndex(ca->row, ca->col)] = a;
        pieceGrid[gridIndex(cb->row, cb->col)] = b;
    }
    // Without a group, a rainbow swapped with a plain piece, or a line or
    // bomb piece, is set off.
    auto setsOff = [](const CandySprite* moved, const CandySprite* other) {
        return (isRainbowId(moved->type) && isPlainId(other->type)) || isLineId(moved->type) ||
               isBombId(moved->type);
    };
    return yes || setsOff(b, a) || setsOff(a, b) ? 1 : 0;
}

// Keeps three records in step: the piece's cell, the cell's candy and the grid entry. A second
// call with the same pieces undoes the first, which canSwapCandies relies on. The sprites do not
// move and their states do not change; that is left to the caller.
void Board::swapCandiesInternal(CandySprite* a, CandySprite* b) {
    if (!a || !b || !a->cell || !b->cell) return;
    Cell* ca = a->cell;
    Cell* cb = b->cell;
    a->cell = cb;
    b->cell = ca;
    ca->candy = b;
    cb->candy = a;
    pieceGrid[gridIndex(ca->row, ca->col)] = b;
    pieceGrid[gridIndex(cb->row, cb->col)] = a;
}

// ---- animations ----

void Board::playSwapAnimation(CandySprite* a, CandySprite* b, std::function<void()> done) {
    // A landing bounce also moves the piece, so it would pull against the swap's own move.
    a->stopLanding();
    b->stopLanding();
    a->state = b->state = CandySprite::Swapping;
    const engine::Vec2 toB{b->cell->x, b->cell->y}, toA{a->cell->x, a->cell->y};
    // Only a's sequence carries the call-back, so it runs once; b's move is equally long.
    a->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kSwapTime, toB), engine::CallFunc::create(std::move(done))}));
    b->runAction(engine::MoveTo::create(kSwapTime, toA));
}

// Shows a rejected swap. The cells are not exchanged, so each piece ends where its own cell is,
// and the call-back has only states to clear up.
void Board::playNoSwapAnimation(CandySprite* a, CandySprite* b, std::function<void()> done) {
    a->stopLanding();
    b->stopLanding();
    a->state = b->state = CandySprite::Swapping;
    const engine::Vec2 atA{a->cell->x, a->cell->y}, atB{b->cell->x, b->cell->y};
    a->runAction(engine::Sequence::create({engine::MoveTo::create(kSwapTime, atB),
                                           engine::MoveTo::create(kSwapTime, atA),
                                           engine::CallFunc::create(std::move(done))}));
    b->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kSwapTime, atA), engine::MoveTo::create(kSwapTime, atB)}));
}

void Board::playNoMoveAnimation(CandySprite* piece) {
    piece->stopLanding();
    piece->state = CandySprite::Swapping;
    const float d = kShakeDistance;
    // The four steps add up to zero, so the piece ends where it began: (3, 3), (0, 0), (-3, 3),
    // (0, 0), in 0.24 s.
    piece->runAction(engine::Sequence::create({
        engine::MoveBy::create(kShakeStepTime, {d, d}),
        engine::MoveBy::create(kShakeStepTime, {-d, -d}),
        engine::MoveBy::create(kShakeStepTime, {-d, d}),
        engine::MoveBy::create(kShakeStepTime, {d, -d}),
        engine::CallFunc::create([piece] { piece->state = CandySprite::Idle; }),
    }));
}

// Only a travels; b waits in its cell, marked as Swapping too, until the call-back.
void Board::playMergeAnimation(CandySprite* a, CandySprite* b, std::function<void()> done) {
    a->stopLanding();
    b->stopLanding();
    a->state = b->state = CandySprite::Swapping;
    a->runAction(
        engine::Sequence::create({engine::MoveTo::create(kSwapTime, {b->cell->x, b->cell->y}),
                                  engine::CallFunc::create(std::move(done))}));
}

void Board::afterPlaySwap(CandySprite* a, CandySprite* b) {
    a->state = b->state = CandySprite::Idle;
}

// ---- touches ----

void Board::takeTutorialMaskDown() {
    // Outside a tutorial this returns before clearHints, so the hints stay as the caller left
    // them.
    if (!tutorialShown) return;
    setTutMask(false);
    tutorialShown = false;
    clearHints(true);
}

// Returns true only when a piece has been picked up and a drag may follow. Taps that are dealt
// with on the spot, such as a booster or a second tap, return false.
bool Board::onTouchBegan(engine::Touch* touch) {
    if (GameState::_isPaused || GameState::_isEnded || !isSettled()) return false;
    if ((phase != kPhaseWaiting && phase != kPhaseBooster) || busyTime > 0) return false;
    clearHints(true);
    idleTime = 0;
    hintChecked = false;
    lastGroupSize = 0;
    const engine::Vec2 at = convertToNodeSpace(touch->getLocation());

    if (phase == kPhaseBooster) {
        tapArmed = false;
        lastTappedCell = nullptr;
        if (tutorialShown) return false;
        boosterCell = getTouchCell(at.x, at.y);
        // The order of the conditions matters: useBooster acts on the board, so it is asked last.
        // If any of them fails, the booster is not consumed and the phase stays, so the player can
        // tap another cell.
        if (boosterCell && boosterCell->candy && canUseBooster() && useBooster()) {
            consumeSelectedBooster();
            phase = kPhaseWaiting;
        }
        return false;
    }

    IntVec2 pos;
    if (!getInBoardPos(at, &pos)) {
        tapArmed = false;
        lastTappedCell = nullptr;
        return false;
    }
    touchPos = pos;
    // Drags are measured from the centre of the cell, not from the point touched. With cells 80
    // wide, a finger put down 30 right of the centre needs only 10 more to the right to reach the
    // threshold of 40.
    touchStart = cellCenter(pos.row, pos.col);
    Cell* cell = cellAt(pos.row, pos.col);
    if (!cell || cell->isHole) return false;
    if (tutorialShown && !cell->tutorialPointer) return false;

    selectedPiece = pieceAt(pos.row, pos.col);
    if (!selectedPiece) return false;
    if (!selectedPiece->isMovable() || selectedPiece->coverCount > 0 || cell->isPieceHeld()) {
        playNoMoveAnimation(selectedPiece);
        selectedPiece = nullptr;
        tapArmed = false;
        lastTappedCell = nullptr;
        return false;
    }

    const int type = selectedPiece->type;
    // The second tap on the same line or bomb piece fires it. There is no time limit between the
    // taps, but a tap elsewhere or a drag long enough to try a swap starts the count again.
    if (tapArmed && cell == lastTappedCell && (isLineId(type) || isBombId(type))) {
        CandySprite* piece = selectedPiece;
        selectedPiece = nullptr;
        // A third tap starts over rather than firing again.
        tapArmed = false;
        lastTappedCell = nullptr;
        useMove();
        piece->explode(BySpecial, Empty);
        // Firing counts as a move, so the same marks are set as in onSwapCommitted; ghostsDue lets
        // the ghosts rise once the board has settled.
        moveMade = true;
        ghostsDue = true;
        mechanicsDue = false;
        cell->propagateToNeighbors();
        takeTutorialMaskDown();
        return false;
    }

    lastTappedCell = cell;
    tapArmed = true;
    return true;
}

// Runs when the swap animation ends and makes the exchange that canSwapCandies had taken back. For
// an ordinary match the groups are already waiting in pendingLists; only a pair still needs its
// group.
void Board::onSwapCommitted(CandySprite* a, CandySprite* b, bool pair) {
    swapCandiesInternal(a, b);
    moveMade = true;
    mechanicsDue = false;
    ghostsDue = true;
    a->state = b->state = CandySprite::Idle;
    boosterCell = nullptr;
    selectedPiece = nullptr;
    swapPartner = nullptr;
    if (pair) {
        auto* group = new CandyList();
        // The moved piece goes in first and its neighbour second, the same order in which the pair
        // code was looked up.
        group->add(a);
        group->add(b);
        group->isPair = true;
        group->reason = ByMatch;
        pendingLists.add(group);
    }
}

void Board::onTouchMoved(engine::Touch* touch) {
    if (GameState::_isPaused || GameState::_isEnded || !isSettled() || !selectedPiece) return;
    turnScore = 0;
    const engine::Vec2 drag = convertToNodeSpace(touch->getLocation()) - touchStart;
    const Direction dir = getDirection(drag);
    if (dir == NoDirection || drag.length() < cellSize.width / 2) return;

    tapArmed = false;
    lastTappedCell = nullptr;
    // A group does not start at a cell the fill has already marked, so marks from an earlier
    // search would hide matches.
    resetCheckPath();
    CandySprite* partner = nullptr;
    const int result = canSwapCandies(touchPos, dir, &partner, true, true);
    swapPartner = partner;
    CandySprite* a = selectedPiece;
    CandySprite* b = swapPartner;

    // The partner may be null here, for instance at a wall, so only the touched piece shakes.
    // Clearing selectedPiece makes the rest of this drag do nothing.
    if (result < 0) {
        playNoMoveAnimation(a);
        selectedPiece = swapPartner = nullptr;
        return;
    }
    if (result == 0) {
        clearHints(false);
        takeTutorialMaskDown();
        // The board is inactive until the pieces are back; the call-back must switch it on again.
        boardActive = false;
        SoundManager::playEffectSound(SoundManager::kNoSwapSound);
        playNoSwapAnimation(a, b, [this, a, b] {
            a->state = b->state = CandySprite::Idle;
            boosterCell = nullptr;
            boardActive = true;
            selectedPiece = swapPartner = nullptr;
        });
        return;
    }
    const bool pair = result >= 2;
    if (pair) clearHints(true);
    takeTutorialMaskDown();
    // The pieces are captured by value, so the call-back does not depend on selectedPiece and
    // swapPartner still being set.
    playSwapAnimation(a, b, [this, a, b, pair] { onSwapCommitted(a, b, pair); });
    // Reached only by a swap that counts; refused and rejected ones have returned above without
    // telling the bar.
    useMove();
}
