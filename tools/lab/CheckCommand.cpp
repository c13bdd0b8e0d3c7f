#include "tools/lab/CheckCommand.h"

#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"
#include "tools/lab/LabSession.h"
#include "tools/lab/MechanicsChecks.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* kTool = "sweetfall-lab: ";
constexpr const char* kColourNames[] = {"", "red", "yellow", "blue", "green", "purple", "orange"};
constexpr int kColours = 6;

// Identifiers below this are every piece the game knows (add-five ends at 206).
constexpr int kIdLimit = 210;

// The refill test: on each seed, up to kRefillMoves random legal swaps through
// the real turn cycle. A turn whose matches come in more than kMaxWaves waves
// has refills that keep matching: the player's move turned into a board that
// plays itself. Ordinary levels stay far below the cap (docs/lab.md).
constexpr unsigned kRefillSeeds[] = {1, 2, 3};
constexpr int kRefillMoves = 10;
constexpr int kMaxWaves = 40;
constexpr float kSettleSeconds = 300;
constexpr float kFrameSeconds = 1.f / 60;

int bitCount(int bits) {
    int n = 0;
    for (; bits != 0; bits &= bits - 1) ++n;
    return n;
}

// What a level's board can give its goals: the identifiers that can die on
// it (placed, spawned, made by matches, laid as overlays) and the shapes of
// its cells that make special pieces.
struct Supply {
    int playable = 0;
    bool spawner = false;
    int colourBits = 0;  // colours a matchable piece can have on the board
    bool run4 = false, run5 = false, crossing = false, square = false;
    bool jelly = false, lock = false, oil = false, cover = false, cloth = false;
    bool dropExit = false;
    bool cake = false;
    bool placed[kIdLimit] = {};
    bool dies[kIdLimit] = {};
};

// The overlay or cover a cell's layer count makes; 0 for none. A blocker of
// two layers dies as its last layer and counts for a goal of either
// identifier (the goal bar's rule for blockers built with several layers).
int layeredId(int layers, int oneLayer) {
    return layers > 0 ? oneLayer + std::min(layers, 2) - 1 : 0;
}

void surveyShapes(Level& level, Supply& s) {
    auto open = [&level](int r, int c) {
        return r >= 0 && c >= 0 && r < level.height && c < level.width &&
               !level.cellAt(r, c)->isHole;
    };
    // The longest run of open cells through (r, c) along (dr, dc).
    auto span = [&open](int r, int c, int dr, int dc) {
        int n = 1;
        for (int k = 1; open(r - k * dr, c - k * dc); ++k) ++n;
        for (int k = 1; open(r + k * dr, c + k * dc); ++k) ++n;
        return n;
    };
    for (int r = 0; r < level.height; ++r) {
        for (int c = 0; c < level.width; ++c) {
            if (!open(r, c)) continue;
            const int across = span(r, c, 0, 1), down = span(r, c, 1, 0);
            s.run4 = s.run4 || across >= 4 || down >= 4;
            s.run5 = s.run5 || across >= 5 || down >= 5;
            // A run of three each way through one cell: an L, T or cross.
            s.crossing = s.crossing || (across >= 3 && down >= 3);
            s.square = s.square || (open(r + 1, c) && open(r, c + 1) && open(r + 1, c + 1));
        }
    }
}

// An egg hatches into a new piece and a scoop never leaves the board: as
// themselves they die only in the ways eggsAndScoops names.
bool hatchesOrShoots(int id) {
    return inRange(id, EggRed, EggOrange) || inRange(id, ScoopRed, ScoopOrange);
}

// Eggs hatch into the mask's colours; an egg that slides into a new special
// piece dies as an egg. A scoop's shot recolours plain pieces to its colour.
void eggsAndScoops(const Level& level, Supply& s) {
    const bool merges = s.run4 || s.crossing || s.square;
    for (int id = EggRed; id <= EggOrange; ++id) {
        if (!s.placed[id]) continue;
        s.colourBits |= level.allowedColorBits();
        if (merges) s.dies[id] = true;
    }
    for (int id = ScoopRed; id <= ScoopOrange; ++id)
        if (s.placed[id] && s.colourBits != 0) s.colourBits |= 1 << (colorOf(id) - 1);
}

Supply survey(Level& level) {
    Supply s;
    surveyShapes(level, s);
    bool randomPiece = false;
    for (int r = 0; r < level.height; ++r) {
        for (int c = 0; c < level.width; ++c) {
            const Cell* cell = level.cellAt(r, c);
            if (cell->isHole) continue;
            ++s.playable;
            s.spawner = s.spawner || cell->isSource;
            s.jelly = s.jelly || cell->jellyLayers > 0;
            s.lock = s.lock || cell->lockLayers > 0;
            s.oil = s.oil || cell->oilLayers > 0;
            s.cover = s.cover || cell->coverLayers > 0;
            s.cloth = s.cloth || cell->hasFootCloth;
            for (int layered :
                 {layeredId(cell->jellyLayers, Jelly1), layeredId(cell->lockLayers, Lock1),
                  layeredId(cell->oilLayers, Oil1), layeredId(cell->coverLayers, MoveOil1)})
                if (layered) s.dies[layered] = true;
            s.dropExit = s.dropExit || cell->isDropExit;
            if (cell->bearOrientation >= 1 && cell->bearOrientation <= 4)
                s.dies[Rainbow + cell->bearOrientation] = true;
            const int id = cell->initialId;
            // 0 and 20 take a random allowed colour; 170 leaves the cell empty.
            if (id == 0 || id == 20) randomPiece = true;
            if (id <= 0 || id == kNoPieceCode || id >= kIdLimit) continue;
            s.placed[id] = true;
            if (isMatchableId(id) && colorOf(id) != 0) s.colourBits |= 1 << (colorOf(id) - 1);
            if (id != 20 && !hatchesOrShoots(id)) s.dies[id] = true;
            if (id == Chocolate2) s.dies[Chocolate1] = true;  // its last layer
            if (inRange(id, 140, 151)) s.cake = true;
        }
    }
    if (s.spawner || randomPiece) s.colourBits |= level.allowedColorBits();
    eggsAndScoops(level, s);
    for (int k = 1; k <= kColours; ++k) {
        if ((s.colourBits & (1 << (k - 1))) == 0) continue;
        s.dies[k] = true;
        if (s.placed[20] || s.run4) s.dies[VLineRed - 1 + k] = true;
        if (s.run4) s.dies[HLineRed - 1 + k] = true;
        if (s.crossing) s.dies[BombRed - 1 + k] = true;
        if (s.square) s.dies[FlyRed - 1 + k] = true;
    }
    if (s.colourBits != 0 && s.run5) s.dies[Rainbow] = true;
    if (s.jelly) s.dies[Jelly1] = true;
    if (s.lock) s.dies[Lock1] = true;
    if (s.oil) s.dies[Oil1] = true;
    if (s.cover) s.dies[MoveOil1] = true;
    if (s.spawner && isMoveStoneId(level.candySource)) s.dies[level.candySource] = true;
    // Drop items come from the spawners for a drop goal and count when they
    // leave the board by an exit.
    for (int drop : {Drop1, Drop2}) {
        bool asked = s.placed[drop];
        for (int i = 0; i < level.targetCount; ++i) asked = asked || level.targets[i].id == drop;
        s.dies[drop] = s.dropExit && (s.placed[drop] || (s.spawner && asked));
    }
    return s;
}

// The bears of a level as the board places them: the first cell, row by row,
// of each rectangle not yet given to a bear, with its orientation and size.
struct PlacedBear {
    int row, col, orientation, size, rows, cols;
};

std::vector<PlacedBear> placedBears(Level& level) {
    std::vector<PlacedBear> bears;
    std::vector<bool> marked(static_cast<size_t>(kGridCells), false);
    for (int r = 0; r < level.height; ++r)
        for (int c = 0; c < level.width; ++c) {
            const Cell* cell = level.cellAt(r, c);
            const int o = cell->bearOrientation, n = cell->bearSize;
            if (o == 0 || marked[static_cast<size_t>(gridIndex(r, c))]) continue;
            PlacedBear bear{r, c, o, n, o <= 2 ? n : 2 * n, o <= 2 ? 2 * n : n};
            bears.push_back(bear);
            if (o < 1 || o > 4 || n < 1) continue;
            for (int i = r; i < std::min(level.height, r + bear.rows); ++i)
                for (int j = c; j < std::min(level.width, c + bear.cols); ++j)
                    marked[static_cast<size_t>(gridIndex(i, j))] = true;
        }
    return bears;
}

// The piece the level places at (r, c); 0 off the board or on a hole.
int placedId(Level& level, int r, int c) {
    if (r < 0 || c < 0 || r >= level.height || c >= level.width) return 0;
    const Cell* cell = level.cellAt(r, c);
    return cell->isHole ? 0 : cell->initialId;
}

// A cake's top-left quarter with the other three right, below and below-right.
bool wholeCake(Level& level, int r, int c) {
    return placedId(level, r, c) == CakeLeftTop3 && placedId(level, r, c + 1) == CakeRightTop3 &&
           placedId(level, r + 1, c) == CakeLeftBottom3 &&
           placedId(level, r + 1, c + 1) == CakeRightBottom3;
}

std::string at(int r, int c) {
    return "row " + std::to_string(r) + ", column " + std::to_string(c);
}

// Collectibles placed where they can never be collected, one line each.
std::vector<std::string> collectibleProblems(Level& level, const Supply& s) {
    std::vector<std::string> problems;
    for (const PlacedBear& b : placedBears(level)) {
        if (b.orientation < 1 || b.orientation > 4 || b.size < 1) {
            problems.push_back("the bear at " + at(b.row, b.col) + " has orientation " +
                               std::to_string(b.orientation) + " and size " +
                               std::to_string(b.size) +
                               "; a bear has orientation 1-4 and size 1 or more");
        } else if (b.row + b.rows > level.height || b.col + b.cols > level.width) {
            problems.push_back("the bear at " + at(b.row, b.col) + " covers " +
                               std::to_string(b.rows) + " x " + std::to_string(b.cols) +
                               " cells and runs off the board");
        }
    }
    for (int r = 0; r < level.height; ++r)
        for (int c = 0; c < level.width; ++c) {
            const int id = placedId(level, r, c);
            if (isDropId(id) && !s.dropExit)
                problems.push_back("it places a drop item at " + at(r, c) +
                                   " but its board has no drop exit for it to leave by");
            if (id == CakeLeftTop3 && !wholeCake(level, r, c))
                problems.push_back("the cake at " + at(r, c) +
                                   " runs off the board or lacks a quarter (145 at the top "
                                   "left, 151 right of it, 142 below, 148 below right)");
            const bool otherQuarter =
                id == CakeRightTop3 || id == CakeLeftBottom3 || id == CakeRightBottom3;
            const bool inCake = (id == CakeRightTop3 && wholeCake(level, r, c - 1)) ||
                                (id == CakeLeftBottom3 && wholeCake(level, r - 1, c)) ||
                                (id == CakeRightBottom3 && wholeCake(level, r - 1, c - 1));
            if (otherQuarter && !inCake)
                problems.push_back("the cake quarter at " + at(r, c) + " belongs to no cake");
            if (inRange(id, 140, 151) && id != CakeLeftTop3 && !otherQuarter)
                problems.push_back(
                    "the cake quarter " + std::to_string(id) + " at " + at(r, c) +
                    " is a half-eaten picture; a level places 145, 151, 142 and 148");
            if (id == MagicPot && level.cellAt(r, c)->pieceValue < 1)
                problems.push_back("the magic pot at " + at(r, c) + " holds no fly");
        }
    return problems;
}

// How many collectibles the board holds that a goal can count, for goals met
// only by what the level places: -1 for other goals.
int placedCollectibles(int goal, Level& level) {
    int n = 0;
    if (goal == TargetBear || inRange(goal, Bear1, Bear4)) {
        for (const PlacedBear& b : placedBears(level))
            n += b.orientation >= 1 && b.orientation <= 4 && b.size >= 1 &&
                 TargetBar::goalAccepts(goal, Rainbow + b.orientation);
        return n;
    }
    if (goal != TargetCake && goal != MagicPot && goal != MagicPotFly) return -1;
    for (int r = 0; r < level.height; ++r)
        for (int c = 0; c < level.width; ++c) {
            if (goal == TargetCake) n += wholeCake(level, r, c);
            if (goal != TargetCake && placedId(level, r, c) == MagicPot)
                n += std::clamp(level.cellAt(r, c)->pieceValue, 0, 4);
        }
    return n;
}

// How many blockers the board holds that a goal can count, for goals that
// only placed blockers can meet (they never come back once gone); -1 when
// more can come: colours and specials, moving stones a spawner drops, and
// chocolate, which grows. Each blocker counts as built and as its last layer.
int placedSupply(int goal, Level& level) {
    const bool growing =
        goal == Chocolate1 || (isMoveStoneId(goal) && isMoveStoneId(level.candySource));
    const bool finite = inRange(goal, Stone1, Stone5) || inRange(goal, HardStone1, HardStone4) ||
                        isMoveStoneId(goal) || goal == StoneOil ||
                        inRange(goal, Chocolate1, Chocolate2) || inRange(goal, Jelly1, MoveOil2) ||
                        isTimebombId(goal) || inRange(goal, EggRed, EggOrange);
    if (!finite || growing) return -1;
    auto counts = [goal](int builtAs, int lastLayer) {
        return builtAs > 0 &&
               (TargetBar::goalAccepts(goal, builtAs) || TargetBar::goalAccepts(goal, lastLayer));
    };
    int n = 0;
    for (int r = 0; r < level.height; ++r)
        for (int c = 0; c < level.width; ++c) {
            const Cell* cell = level.cellAt(r, c);
            if (cell->isHole) continue;
            const int id = cell->initialId;
            if (inRange(id, Stone1, Stone5)) n += counts(id, Stone1);
            if (inRange(id, HardStone1, HardStone4)) n += counts(id, HardStone1);
            if (isMoveStoneId(id)) n += counts(id, MoveStone1);
            if (id == StoneOil) n += counts(id, StoneOil);
            if (inRange(id, Chocolate1, Chocolate2)) n += counts(id, Chocolate1);
            if (isTimebombId(id) || inRange(id, EggRed, EggOrange)) n += counts(id, id);
            n += counts(layeredId(cell->jellyLayers, Jelly1), Jelly1);
            n += counts(layeredId(cell->lockLayers, Lock1), Lock1);
            n += counts(layeredId(cell->oilLayers, Oil1), Oil1);
            n += counts(layeredId(cell->coverLayers, MoveOil1), MoveOil1);
        }
    return n;
}

bool producible(int goal, const Supply& s) {
    if (goal == TargetCake) return s.cake;
    if (goal == FootCloth) return s.cloth;
    for (int id = 0; id < kIdLimit; ++id)
        if (s.dies[id] && TargetBar::goalAccepts(goal, id)) return true;
    return false;
}

std::string noColour(int colour, const Level& level) {
    const std::string name = kColourNames[colour];
    if (level.allowedColorBits() & (1 << (colour - 1)))
        return "nothing spawns on its board and the level places no " + name + " piece";
    return "its colour mask does not allow " + name + " and the level places no " + name + " piece";
}

// Why nothing on the level's board counts for the goal, in words.
std::string whyUnreachable(int goal, const Supply& s, const Level& level) {
    const bool colourGoal = inRange(goal, 1, 36) || inRange(goal, 201, 206);
    if (colourGoal && colorOf(goal) >= 1 && colorOf(goal) <= kColours)
        return noColour(colorOf(goal), level);
    switch (goal) {
        case TargetLine:
            return "its board has no run of four cells to make a line piece and places none";
        case TargetBomb:
            return "its board has no L or T of cells to make a bomb and places none";
        case TargetRainbow:
        case Rainbow:
            return "its board has no run of five cells to make a rainbow piece and places none";
        case Jelly1:
            return "its board has no jelly";
        case Lock1:
            return "its board has no lock";
        case Oil1:
            return "its board has no oil";
        case MoveOil1:
            return "its board has no moving oil";
        case Jelly2:
            return "its board has no jelly of two layers";
        case Lock2:
            return "its board has no lock of two layers";
        case Oil2:
            return "its board has no oil of two layers";
        case MoveOil2:
            return "its board has no moving oil of two layers";
        case Chocolate2:
            return "the level places no chocolate of two layers";
        case Drop1:
        case Drop2:
            return "its board has no drop exit for drop items to leave by";
        case TargetCake:
            return "the level places no cake";
        case TargetBear:
            return "the level places no bear";
        case FootCloth:
            return "its board has no foot cloth";
        case MagicPotFly:
            return "the level places no magic pot";
        case ScoopRed:
        case ScoopYellow:
        case ScoopBlue:
        case ScoopGreen:
        case ScoopPurple:
        case ScoopOrange:
            return "a scoop never leaves the board: hits only charge it";
        case EggRed:
        case EggYellow:
        case EggBlue:
        case EggGreen:
        case EggPurple:
        case EggOrange:
            return s.placed[goal] ? "an egg hatches when hit and counts only when it slides into "
                                    "a new special piece, which its board has no room to make"
                                  : "the level places no egg of its colour";
        case TimebombRed:
        case TimebombYellow:
        case TimebombBlue:
        case TimebombGreen:
        case TimebombPurple:
        case TimebombOrange:
            return "the level places no time bomb of its colour";
        default:
            break;
    }
    if (isFlyId(goal) && !s.square)
        return "its board has no 2 x 2 block of cells to make a fly piece and places none";
    if (isFlyId(goal)) return noColour(colorOf(goal), level);
    if (isMoveStoneId(goal)) return "the level places no moving stone and its spawners drop none";
    return "the level neither places nor can spawn a piece that counts for it";
}

// The first cell of a run of three or more pieces of one colour on the board
// as set up, before anything has moved: a fill that should have avoided one.
bool readyMadeMatch(const Board& board, int& row, int& col) {
    auto colour = [&board](int r, int c) {
        if (r < 0 || c < 0 || r >= board.rows || c >= board.cols) return 0;
        const Cell* cell = board.cellGrid[gridIndex(r, c)];
        const CandySprite* piece = board.pieceGrid[gridIndex(r, c)];
        if (!cell || cell->isHole || !piece || !isMatchableId(piece->type)) return 0;
        return colorOf(piece->type);
    };
    for (int r = 0; r < board.rows; ++r) {
        for (int c = 0; c < board.cols; ++c) {
            const int k = colour(r, c);
            if (k == 0) continue;
            if ((colour(r, c + 1) == k && colour(r, c + 2) == k) ||
                (colour(r + 1, c) == k && colour(r + 2, c) == k)) {
                row = r;
                col = c;
                return true;
            }
        }
    }
    return false;
}

// How one turn ended: settled (the board waits or has its result), still
// cascading past the wave cap, or not settled within the settle time.
enum class TurnEnd { Settled, EndlessWaves, Unsettled };

// The frames of the settle time, counted as the time is summed.
int settleFrames() {
    int frames = 0;
    for (float t = 0; t < kSettleSeconds; t += kFrameSeconds) ++frames;
    return frames;
}

// Runs a session frame by frame, so that each wave of matches is seen: a
// wave starts when groups are queued on a board that had none queued. The
// quiet frames a step skips queue nothing.
TurnEnd runTurn(LabSession& session, int& waves) {
    static const int kSettleFrames = settleFrames();
    const Board& board = session.board();
    waves = 0;
    bool queued = false;
    for (int frames = 0; frames < kSettleFrames;) {
        frames += session.step(kSettleFrames - frames);
        if (session.waiting()) return TurnEnd::Settled;
        const bool now = !board.pendingLists.empty();
        if (now && !queued && ++waves > kMaxWaves) return TurnEnd::EndlessWaves;
        queued = now;
    }
    return TurnEnd::Unsettled;
}

// The refill test on one seed, on a level fresh from the catalogue (a play
// changes its cells): empty when every turn ended.
std::string refillProblem(Level& level, unsigned seed, LabClock clock) {
    LabSession session(level, seed, 0, clock);
    std::string problem;
    if (!session.ready()) return problem;  // reported by the initial fill check
    Board& board = session.board();
    std::mt19937 pick(seed);
    int waves = 0;
    if (runTurn(session, waves) != TurnEnd::Settled) return problem;
    for (int move = 1; move <= kRefillMoves && board.result == PlayResult::None; ++move) {
        const std::vector<LegalSwap> legal = legalSwaps(board);
        if (legal.empty()) break;
        const LegalSwap& s =
            legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(pick)];
        session.swap(s.row, s.col, s.dir);
        const TurnEnd end = runTurn(session, waves);
        const std::string where = "on seed " + std::to_string(seed) + ", move " +
                                  std::to_string(move) + " (" + std::to_string(s.row) + "," +
                                  std::to_string(s.col) + "," +
                                  (s.dir == Right ? "right" : "down") + ")";
        if (end == TurnEnd::EndlessWaves)
            problem = "its refills can match forever: " + where + " was still cascading after " +
                      std::to_string(kMaxWaves) + " waves of matches";
        if (end == TurnEnd::Unsettled)
            problem = "its board does not settle within 300 s of game time " + where;
        if (!problem.empty()) break;
    }
    return problem;
}

// The problems of a level that Level::init accepted, in words; empty when
// there is none. The board is set up and played only when it can hold one.
std::vector<std::string> problemsOf(const LabCatalogue& catalogue, Level& level, LabClock clock) {
    std::vector<std::string> problems;
    const int colours = bitCount(level.allowedColorBits());
    if (colours < 3)
        problems.push_back("its colour mask " + std::to_string(level.colorMask) + " allows " +
                           std::to_string(colours) + (colours == 1 ? " colour" : " colours") +
                           ", fewer than the three a board needs");
    const Supply supply = survey(level);
    if (supply.playable == 0) problems.push_back("its board has no playable cell");
    const int* stars = level.scoreThresholds;
    if (!(stars[0] > 0 && stars[1] > stars[0] && stars[2] > stars[1]))
        problems.push_back("its star scores " + std::to_string(stars[0]) + ", " +
                           std::to_string(stars[1]) + ", " + std::to_string(stars[2]) +
                           " are not three positive scores in ascending order");
    for (const std::string& line : collectibleProblems(level, supply)) problems.push_back(line);
    for (const std::string& line : mechanicsProblems(level)) problems.push_back(line);
    // The success test holds at once for a level without goals.
    if (level.targetCount == 0)
        problems.push_back("it has no goal, so it is won before the first move");
    // On a board without cells every goal is out of reach; one line says why.
    for (int i = 0; i < level.targetCount && supply.playable > 0; ++i) {
        const int id = level.targets[i].id;
        if (producible(id, supply)) continue;
        problems.push_back("goal " + std::to_string(i + 1) + " (id " + std::to_string(id) +
                           ") cannot be reached: " + whyUnreachable(id, supply, level));
    }
    for (int i = 0; i < level.targetCount && supply.playable > 0; ++i) {
        const int id = level.targets[i].id, wanted = level.targets[i].count;
        const int collectibles = placedCollectibles(id, level);
        const int held = collectibles >= 0 ? collectibles : placedSupply(id, level);
        if (held < 0 || held >= wanted || !producible(id, supply)) continue;
        problems.push_back("goal " + std::to_string(i + 1) + " (id " + std::to_string(id) +
                           ") asks for " + std::to_string(wanted) + " but the board holds only " +
                           std::to_string(held) + " that count for it, and none come back");
    }
    if (!problems.empty()) return problems;

    {
        LabSession session(level, 1, kSettleSeconds, clock);
        int row = 0, col = 0;
        if (!session.ready())
            problems.push_back("its initial fill fails (the board cannot be set up)");
        else if (readyMadeMatch(session.board(), row, col))
            problems.push_back("its initial fill fails: a ready-made match at row " +
                               std::to_string(row) + ", column " + std::to_string(col));
        else if (const std::string tutorial = session.board().tutorialProblem(); !tutorial.empty())
            problems.push_back(tutorial);
        else if (!session.settle())
            problems.push_back(
                "its board does not settle within 300 s of game time after the "
                "initial fill");
        level.reset();
    }
    if (!problems.empty()) return problems;
    for (unsigned seed : kRefillSeeds) {
        std::string error;
        std::unique_ptr<Level> fresh = catalogue.level(level.number, error);
        if (!fresh) break;  // it was read a moment ago
        const std::string problem = refillProblem(*fresh, seed, clock);
        if (problem.empty()) continue;
        problems.push_back(problem);
        break;
    }
    return problems;
}

}  // namespace

bool parseCheckOptions(const std::vector<std::string>& args, CheckOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--levels") {
            // An empty value is most likely an unset shell variable.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "--levels needs a value";
                return false;
            }
            o.levelsFile = args[++i];
        } else if (args[i] == "--every-frame") {
            o.clock = LabClock::Reference;
        } else {
            error = "check does not know the option '" + args[i] + "'";
            return false;
        }
    }
    if (o.levelsFile.empty()) {
        error = "check needs --levels FILE";
        return false;
    }
    return true;
}

int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto fail = [&err](const std::string& line) {
        err << kTool << line << '\n';
        return 1;
    };
    CheckOptions options;
    std::string error;
    if (!parseCheckOptions(args, options, error)) return fail(error);
    const std::string& file = options.levelsFile;
    const LabClock clock = options.clock;
    LabCatalogue catalogue;
    if (!catalogue.open(file, error)) return fail(error);
    const int count = catalogue.count();

    int bad = 0;
    for (int n = 1; n <= count; ++n) {
        // Level::init makes the loader's own checks; its refusal is one line.
        std::unique_ptr<Level> level = catalogue.level(n, error);
        if (!level) {
            ++bad;
            err << kTool << error << '\n';
            continue;
        }
        const std::vector<std::string> problems = problemsOf(catalogue, *level, clock);
        if (problems.empty()) continue;
        ++bad;
        std::string line = "level " + std::to_string(n) + " in '" + file + "' is malformed: ";
        for (size_t i = 0; i < problems.size(); ++i) line += (i ? "; " : "") + problems[i];
        err << kTool << line << '\n';
    }
    if (bad > 0) return 1;
    out << file << ": " << count << (count == 1 ? " level" : " levels") << ", none malformed\n";
    return 0;
}
