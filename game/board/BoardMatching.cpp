// Match detection: the per-cell kernel, the flood fill, pruning, group creation
// and the board-wide scan. Everything here reads the grid and the turn states
// of pieces; nothing touches a node.
#include "game/board/Board.h"

#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/board/KernelRuns.h"
#include "game/pieces/CandySprite.h"

#include <algorithm>
#include <iterator>

namespace {

// Expects a piece, not null. Colour 0 stands for no colour, so such a piece joins no match
// whatever its identifier.
bool matchable(const CandySprite* piece) {
    return isMatchableId(piece->type) && colorOf(piece->type) != 0;
}

}  // namespace

// The run counts and the flood fills step past the board's edges without a test of their own, and
// rely on pieceAt giving null there.
bool Board::pieceAvailable(int row, int col) const {
    const CandySprite* piece = pieceAt(row, col);
    return piece && piece->state == CandySprite::Idle && !piece->reserved;
}

// Reads the tables directly, so the place must lie on the board.
bool Board::hasMatchFlag(int row, int col) const {
    const int i = gridIndex(row, col);
    return isFive[i] || isBomb[i] || isHLine[i] || isVLine[i] || isFly[i] || isNormal[i];
}

// Gives 0 for an empty, busy, reserved or colourless place alike, so each of these ends a run.
int Board::matchColour(int row, int col) const {
    if (!pieceAvailable(row, col)) return 0;
    const CandySprite* piece = pieceAt(row, col);
    return matchable(piece) ? colorOf(piece->type) : 0;
}

namespace {

// The shapes a cell's runs of its colour make (up, down, left and right of
// it, the cell not counted), with whether a 2 × 2 square has it as a corner.
// Flags are only ever set: a caller may gather them over several cells.
bool kernelShape(int up, int down, int left, int right, bool square, bool& five, bool& bomb,
                 bool& hLine, bool& vLine, bool& fly, bool& normal) {
    // The cell itself is not counted, so a sum of 2 means three in a line and 3 means four.
    const int vertical = up + down, horizontal = left + right;
    // Only a cell with two of its colour on both sides raises this. In a line of five that is the
    // middle one; the end cell, with left 0 and right 4, gets vLine and normal instead.
    if ((left >= 2 && right >= 2) || (up >= 2 && down >= 2)) five = true;
    if (horizontal >= 2) {
        // Three each way through this cell: up 2 and right 2, an L, is enough.
        if (vertical >= 2) bomb = true;
        // The flag lies across the run: four side by side raise vLine, four on top of each other
        // hLine.
        if (horizontal >= 3) vLine = true;
        if (vertical >= 3) hLine = true;
        normal = true;
    } else if (vertical >= 3) {
        hLine = true;
        normal = true;
    } else if (vertical >= 2) {
        normal = true;
    }
    if (square) fly = true;
    // Flags already set on entry count too, so for a caller gathering over several cells this
    // answers for all of them so far.
    return five || bomb || hLine || vLine || fly || normal;
}

}  // namespace

// Looks at one cell afresh. Without a colour it returns false and leaves the flags as they were.
bool Board::isKernelMatching(int row, int col, bool& five, bool& bomb, bool& hLine, bool& vLine,
                             bool& fly, bool& normal) {
    const int k = matchColour(row, col);
    if (k == 0) return false;
    auto same = [this, k](int r, int c) { return matchColour(r, c) == k; };
    auto run = [&same, row, col](int dr, int dc) {
        int n = 0;
        while (same(row + dr * (n + 1), col + dc * (n + 1))) ++n;
        return n;
    };
    const int up = run(-1, 0), down = run(1, 0), left = run(0, -1), right = run(0, 1);
    // A 2 × 2 square of one colour with this cell as a corner.
    const bool square = (up >= 1 && left >= 1 && same(row - 1, col - 1)) ||
                        (up >= 1 && right >= 1 && same(row - 1, col + 1)) ||
                        (down >= 1 && left >= 1 && same(row + 1, col - 1)) ||
                        (down >= 1 && right >= 1 && same(row + 1, col + 1));
    return kernelShape(up, down, left, right, square, five, bomb, hLine, vLine, fly, normal);
}

// The yes-or-no form: it hands on a colour lookup and writes none of the flag tables.
bool Board::isKernelMatching(int row, int col) {
    return kernelRunOrSquare([this](int r, int c) { return matchColour(r, c); }, row, col);
}

void Board::composeMatchingKernel() {
    // The kernel of every cell at once: each cell's colour read once, each
    // run counted from its neighbour's (the cell before it in a run of one
    // colour has a run one shorter), the same answers cell by cell.
    int colour[kGridCells];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) colour[gridIndex(r, c)] = matchColour(r, c);
    // The bounds test also keeps the entries outside rows and cols, which are never filled in,
    // from being read.
    auto sameAs = [&](int k, int r, int c) {
        return r >= 0 && c >= 0 && r < rows && c < cols && colour[gridIndex(r, c)] == k;
    };
    int up[kGridCells], left[kGridCells], down[kGridCells], right[kGridCells];
    // Up and left build on cells already visited, so this sweep must run forwards: three of one
    // colour in a row get left counts 0, 1, 2.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int i = gridIndex(r, c), k = colour[i];
            up[i] = k && sameAs(k, r - 1, c) ? up[gridIndex(r - 1, c)] + 1 : 0;
            left[i] = k && sameAs(k, r, c - 1) ? left[gridIndex(r, c - 1)] + 1 : 0;
        }
    // Down and right build on the later neighbours, so this sweep runs backwards; the same three
    // cells get right counts 2, 1, 0.
    for (int r = rows - 1; r >= 0; --r)
        for (int c = cols - 1; c >= 0; --c) {
            const int i = gridIndex(r, c), k = colour[i];
            down[i] = k && sameAs(k, r + 1, c) ? down[gridIndex(r + 1, c)] + 1 : 0;
            right[i] = k && sameAs(k, r, c + 1) ? right[gridIndex(r, c + 1)] + 1 : 0;
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int i = gridIndex(r, c), k = colour[i];
            if (k == 0) continue;
            const bool square = (up[i] && left[i] && sameAs(k, r - 1, c - 1)) ||
                                (up[i] && right[i] && sameAs(k, r - 1, c + 1)) ||
                                (down[i] && left[i] && sameAs(k, r + 1, c - 1)) ||
                                (down[i] && right[i] && sameAs(k, r + 1, c + 1));
            // Flags are added to the tables, never cleared, so old ones must be wiped by
            // clearMatchFlags before a new scan.
            kernelShape(up[i], down[i], left[i], right[i], square, isFive[i], isBomb[i], isHLine[i],
                        isVLine[i], isFly[i], isNormal[i]);
        }
}

// Flags only the cells connected to the two starts, and adds to whatever the tables already hold.
void Board::composeMatchingKernelAround(IntVec2 first, IntVec2 second) {
    // Breadth first over the pieces each fill could take: same colour,
    // available, matchable, connected through rows and columns.
    bool seen[kGridCells] = {};
    // Each cell is marked as seen when it is queued, so it enters once at most and the queue
    // cannot overflow, even over both starts.
    IntVec2 queue[kGridCells];
    int head = 0, tail = 0;
    for (IntVec2 start : {first, second}) {
        if (!pieceAvailable(start.row, start.col) || !matchable(pieceAt(start.row, start.col)))
            continue;
        const int k = colorOf(pieceAt(start.row, start.col)->type);
        // When both starts lie in one connected patch, the first fill has already covered the
        // second.
        if (seen[gridIndex(start.row, start.col)]) continue;
        seen[gridIndex(start.row, start.col)] = true;
        queue[tail++] = start;
        while (head < tail) {
            const IntVec2 at = queue[head++];
            const int i = gridIndex(at.row, at.col);
            isKernelMatching(at.row, at.col, isFive[i], isBomb[i], isHLine[i], isVLine[i], isFly[i],
                             isNormal[i]);
            const IntVec2 around[] = {{at.row - 1, at.col},
                                      {at.row + 1, at.col},
                                      {at.row, at.col - 1},
                                      {at.row, at.col + 1}};
            for (IntVec2 next : around) {
                if (!pieceAvailable(next.row, next.col)) continue;
                const CandySprite* piece = pieceAt(next.row, next.col);
                const int j = gridIndex(next.row, next.col);
                if (seen[j] || !matchable(piece) || colorOf(piece->type) != k) continue;
                seen[j] = true;
                queue[tail++] = next;
            }
        }
    }
}

void Board::clearMatchFlags() {
    for (bool* table : {isFive, isBomb, isHLine, isVLine, isFly, isNormal})
        std::fill(table, table + kGridCells, false);
}

// The marks outlast a call of findSamePath, so a new scan must reset them or its fills would skip
// cells collected before.
void Board::resetCheckPath() {
    std::fill(std::begin(checkPath), std::end(checkPath), false);
}

// Collects the connected pieces of the start's colour, whether or not they are part of a shape;
// removeUnnessaryItems prunes them afterwards. The start is added first, which that pruning relies
// on.
void Board::findSamePath(int row, int col, CandyList* group) {
    if (!pieceAvailable(row, col) || !matchable(pieceAt(row, col))) return;
    const int k = colorOf(pieceAt(row, col)->type);
    // Depth first: up, down and left, then right.
    auto visit = [this, group, k](auto&& self, int r, int c) -> void {
        if (!pieceAvailable(r, c) || checkPath[gridIndex(r, c)]) return;
        CandySprite* piece = pieceAt(r, c);
        if (!matchable(piece) || colorOf(piece->type) != k) return;
        // Marked before going on, or two neighbours would call each other without end.
        checkPath[gridIndex(r, c)] = true;
        group->add(piece);
        self(self, r - 1, c);
        self(self, r + 1, c);
        self(self, r, c - 1);
        self(self, r, c + 1);
    };
    visit(visit, row, col);
}

// Keeps the first member whatever its flags, and any other that has a flag or no cell. Kept pieces
// move forward in order: of A, B, C, D with C unflagged, D takes C's place and the tail is cut to
// three.
void Board::removeUnnessaryItems(CandyList* group) {
    List<CandySprite*>& members = group->pieces;
    int kept = members.empty() ? 0 : 1;
    for (int i = 1; i < members.count(); ++i) {
        CandySprite* piece = members[i];
        const Cell* cell = piece ? piece->cell.get() : nullptr;
        if (!cell || hasMatchFlag(cell->row, cell->col)) members[kept++] = piece;
    }
    while (members.count() > kept) members.removeLast();
}

// Fills the group from the start cell, reserves its pieces and picks the special piece. Returns
// the group's size, or 0 with the group untouched if the start cannot begin a match.
int Board::canBeBroken(IntVec2 start, CandyList* group, bool, int*) {
    CandySprite* piece = pieceAt(start.row, start.col);
    if (!piece || piece->reserved || !matchable(piece) || !hasMatchFlag(start.row, start.col))
        return 0;
    findSamePath(start.row, start.col, group);
    removeUnnessaryItems(group);
    // Must follow the fill, which skips reserved pieces, and the pruning, so that pieces dropped
    // from the group stay free.
    for (CandySprite* member : group->pieces)
        if (member) member->reserved = true;

    // The start's own flags decide, not those of the other members, and the first that is set
    // wins: a cell in both a four and a square gives a line, not a fly.
    const int i = gridIndex(start.row, start.col);
    if (isFive[i])
        group->convertTo = ToRainbow;
    else if (isBomb[i])
        group->convertTo = ToBomb;
    else if (isHLine[i])
        group->convertTo = ToHorizontalLine;
    else if (isVLine[i])
        group->convertTo = ToVerticalLine;
    else if (isFly[i])
        group->convertTo = ToFly;
    else
        group->convertTo = NoConversion;
    return group->pieces.count();
}

// Queues a group for every match and returns how many were added; lists already pending stay.
// Flags and reservations are cleared before the kernel is composed, as it only adds flags and sees
// a reserved piece as colourless.
int Board::findMatchesOnBoard() {
    clearMatchFlags();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (CandySprite* piece = pieceAt(r, c)) piece->reserved = false;
    resetCheckPath();
    composeMatchingKernel();

    // Higher-ranked shapes start their groups first, so the special piece is
    // made where the best shape is.
    const bool* passes[][2] = {
        {isFive, nullptr}, {isBomb, nullptr},   {isHLine, isVLine},
        {isFly, nullptr},  {isNormal, nullptr},
    };
    int found = 0;
    for (const auto& pass : passes) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const int i = gridIndex(r, c);
                const CandySprite* piece = pieceAt(r, c);
                // A piece taken by a group in an earlier pass, or earlier in this one, starts no
                // second group.
                if (!piece || piece->reserved) continue;
                if (!pass[0][i] && !(pass[1] && pass[1][i])) continue;
                auto* group = new CandyList();
                // The count can be ignored: a flagged piece that is not reserved passes the entry
                // tests.
                canBeBroken({r, c}, group);
                pendingLists.add(group);
                ++found;
            }
        }
    }
    return found;
}
