#pragma once

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Scene.h"
#include "game/board/CandyPath.h"
#include "game/board/Grid.h"
#include "game/board/List.h"
#include "game/board/Tracked.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/ExplosionTypes.h"
#include "game/progress/BoosterType.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {
class ClippingNode;
}  // namespace engine

class BearCandySprite;
class BoosterBar;
class CakeSprite;
class CandyList;
class CandySource;
class CandySprite;
class Cell;
class EffectNode;
class Level;
class SpawnManager;

// The drop map of the refill being planned (index row × 9 + column): 1 a piece
// that may fall, 0 a cell that needs one, −1 a hole pieces fall through, −2
// blocked. Rebuilt by every Board::dropCandies that finds a cell to fill.
enum DropMapValue : int {
    kMapBlocked = -2,
    kMapFallThrough = -1,
    kMapEmpty = 0,
    kMapPiece = 1,
};
extern int g_boardMap[kGridCells];

// How a play ended, once the result step has run.
enum class PlayResult {
    None,
    Won,
    Lost,
};

// Z-orders of the board's layers, bottom to top.
enum BoardLayerZ : int {
    kZOutline = 4,
    kZCells = 5,
    kZMarks = 6,
    kZCloth = 9,
    kZBears = 10,
    kZJelly = 11,
    kZEffects = 14,
    kZPieces = 15,
    kZOil = 16,
    kZLocks = 17,
    kZTop = 20,
    kZMask = 21,
    kZScores = 22,
};

// What the board is doing; touches are taken while waiting or with a booster.
enum BoardPhase : int {
    kPhaseSetUp = 1,
    kPhaseOver = 5,
    kPhaseBlocked = 6,
    kPhaseWaiting = 11,
    kPhaseBooster = 12,
    kPhaseMechanics = 14,
};

// The layer on which a level is played: the grid of the level's cells, the
// pieces standing in them, the decoration layers, the match rules, and the
// touch handling that turns drags into swaps. The rules (matching, swap
// legality) read the grid and answer without touching nodes; animations are
// separate steps. One board at a time, reachable through _instance.
class Board : public engine::Layer {
public:
    static Board* _instance;
    static Board* getInstance() { return _instance; }

    static Board* create();

    // ---- geometry ----
    // s = 0.4 × min(by columns, by rows); sizes outside the table give 0.
    static float pieceScaleFor(int rows, int cols);
    static constexpr float kPictureSize = 128;

    // ---- grid and set-up ----
    Level* level = nullptr;
    int rows = 0, cols = 0;
    Cell* cellGrid[kGridCells] = {};
    Tracked<CandySprite*> pieceGrid[kGridCells];  // counted: the frame step reads it
    Cell* columnCells[kMaxRows][kMaxCols] = {};   // [rank from the bottom][column]
    int columnCellCount[kMaxCols] = {};
    List<CandySource*> sources{8};
    List<BearCandySprite*> bears{8};
    List<CakeSprite*> cakes{8};
    float originX = 0, originY = 0;
    engine::Size cellSize;
    float pieceScale = 0;
    SpawnManager* spawnManager = nullptr;
    bool hasTutorial = false;
    bool tutorialShown = false;
    bool setUp = false;

    // Layers (children of contentNode, z-orders above).
    engine::Node* contentNode = nullptr;
    engine::Node* outlineLayer = nullptr;
    engine::Node* cellLayer = nullptr;
    engine::Node* markLayer = nullptr;
    engine::Node* clothLayer = nullptr;
    engine::Node* bearLayer = nullptr;
    engine::Node* jellyLayer = nullptr;
    engine::Node* effectLayer = nullptr;
    engine::Node* pieceHolder = nullptr;
    engine::ClippingNode* candyLayer = nullptr;  // the pieces; clipped by the cell layer
    engine::Node* oilLayer = nullptr;
    engine::Node* lockLayer = nullptr;
    engine::Node* flyLayer = nullptr;  // the top layer: walls, pieces in flight
    // Where showEffect/showRainBow (in flyLayer) and showBright (in
    // effectLayer) put their effects: clipped off the goal bar, which the
    // board is drawn over, so a strike's streak stops at the bar's edge.
    engine::ClippingNode* topEffects = nullptr;
    engine::ClippingNode* brightEffects = nullptr;
    engine::Node* maskLayer = nullptr;
    engine::Node* scoreLayer = nullptr;

    // ---- turn state ----
    int phase = kPhaseWaiting;
    bool boardActive = false;
    float busyTime = 0;
    float idleTime = 0;
    bool hintChecked = false;
    // The move found last: the pieces of a swap, or one special piece twice
    // (a double tap sets it off). Held so that a piece gone since is no risk.
    engine::RefPtr<CandySprite> hintPieceA, hintPieceB;
    // Shuffles since a move was last found; past a bound, or when no
    // arrangement can differ, noMoveLeft is set and the level ends, lost.
    int fruitlessShuffles = 0;
    bool noMoveLeft = false;
    // Off, a still board neither hints nor shuffles: for fixtures that study
    // one step of a small board that holds no move.
    bool idleHints = true;
    List<CandyList*> pendingLists{16};
    int turnScore = 0;
    int lastGroupSize = 0;
    bool moveMade = false;
    bool mechanicsDue = false;
    bool ghostsDue = false;
    // Time bombs and ghosts whose losing pulse and blast are under way: the
    // end test waits for them, so that moves running out on the same move
    // cannot answer first (with a continue offer over a piece that blew up).
    int losingBlasts = 0;
    bool lowMovesWarned = false;
    bool bonusStarted = false;
    bool chocolateHit = false;
    BoosterBar* boosterBar = nullptr;
    int dropItemsOnBoard = 0;
    // Fly flights under way; while there are any the board is blocked (phase 6).
    int fliesInFlight = 0;
    // Set by the result step of the ending; the result dialogs read it.
    PlayResult result = PlayResult::None;
    // The last frame step went all the way to the idle hints: the board is
    // settled, the post-move step has run and it waits for the player.
    bool waitingForMove = false;

    // ---- input ----
    IntVec2 touchPos{-1, -1};
    engine::Vec2 touchStart;
    CandySprite* selectedPiece = nullptr;
    CandySprite* swapPartner = nullptr;
    bool tapArmed = false;
    Cell* lastTappedCell = nullptr;
    Cell* boosterCell = nullptr;

    // ---- match flags of the configuration being examined ----
    bool isFive[kGridCells] = {};
    bool isBomb[kGridCells] = {};
    bool isHLine[kGridCells] = {};
    bool isVLine[kGridCells] = {};
    bool isFly[kGridCells] = {};
    bool isNormal[kGridCells] = {};
    bool checkPath[kGridCells] = {};  // cells visited by the flood fill

    // ---- set-up ----
    bool initWithLevel(Level* playing);
    void initFill();
    void setBorders();
    Cell* getHolePair(int row, int col);
    CandySprite* addNewCandy(int row, int col, CandyAndTargetID id, int value);
    void addChildCandy(CandySprite* piece);
    // The board keeps the caller's reference of every piece it puts up, until
    // it lets go of the piece or is destroyed itself.
    void adoptPiece(CandySprite* piece);

    // ---- grid queries ----
    bool getInBoardPos(engine::Vec2 point, IntVec2* pos) const;
    Cell* getTouchCell(float x, float y) const;
    bool getNeighborPos(IntVec2 pos, Direction dir, IntVec2* out) const;
    static Direction getDirection(engine::Vec2 drag);
    // Inline: the match rules ask for pieces thousands of times a move.
    Cell* cellAt(int row, int col) const { return cellGrid[gridIndex(row, col)]; }
    CandySprite* pieceAt(int row, int col) const {
        if (row < 0 || col < 0 || row >= rows || col >= cols) return nullptr;
        return pieceGrid[gridIndex(row, col)];
    }
    engine::Vec2 cellCenter(int row, int col) const;
    // The highest state among the pieces of the grid; 0 when all are idle.
    int getWholeCandyState() const;
    // Still (every piece idle) and nothing queued.
    bool isSettled() const;
    // A drop item stands on the board or waits in a spawner's reserve.
    bool bExistDropItem() const;

    // ---- matching ----
    // The colour of the piece at a cell when it is there, idle, not reserved
    // and can match; 0 otherwise.
    int matchColour(int row, int col) const;
    bool isKernelMatching(int row, int col, bool& five, bool& bomb, bool& hLine, bool& vLine,
                          bool& fly, bool& normal);
    bool isKernelMatching(int row, int col);
    void composeMatchingKernel();
    // The kernel only for the pieces connected by colour to the two positions:
    // all that group creation from them reads.
    void composeMatchingKernelAround(IntVec2 first, IntVec2 second);
    void clearMatchFlags();
    void resetCheckPath();
    void findSamePath(int row, int col, CandyList* group);
    void removeUnnessaryItems(CandyList* group);
    int canBeBroken(IntVec2 start, CandyList* group, bool unusedFlag = false,
                    int* unusedOut = nullptr);
    // The board-wide scan on a settled board: every group found is appended to
    // pendingLists. Returns how many were appended.
    int findMatchesOnBoard();
    bool hasMatchFlag(int row, int col) const;
    // Deletes every queued list.
    void clearPendingLists();

    // ---- swapping ----
    int canSwapCandies(IntVec2 pos, Direction dir, CandySprite** partner, bool commit,
                       bool pairFlag, int* unused = nullptr);
    // canSwapCandies not kept is answered from the kernel alone, with the
    // answer of the whole test (testSwapInPlace); off, the whole test runs
    // and is put back, as the tests that hold the two together need.
    static bool quickSwapTest;
    void swapCandiesInternal(CandySprite* a, CandySprite* b);
    void playSwapAnimation(CandySprite* a, CandySprite* b, std::function<void()> done);
    void playNoSwapAnimation(CandySprite* a, CandySprite* b, std::function<void()> done);
    void playNoMoveAnimation(CandySprite* piece);
    void playMergeAnimation(CandySprite* a, CandySprite* b, std::function<void()> done);
    void afterPlaySwap(CandySprite* a, CandySprite* b);
    // The special-pair code 2–17 of moved piece a and neighbour b, or 0.
    static int specialPairCode(int a, int b);

    // ---- touch ----
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch) {}

    // ---- explosions ----
    // Resolves every ready list of pendingLists; true when one was resolved.
    bool explodeCandies();
    // One list: pair dispatch, merge decision, every member's hit, list score.
    void explodeCandyList(CandyList& list);
    // A swapped pair of special pieces goes to its combination; false when the
    // list is not a pair. The int is not used.
    bool explodeSpecialCandies(CandyList& list, int unused);
    // Routes one hit to the cell's lock or oil, the riding cover or the piece,
    // passes a match on to the neighbours and merges the piece when `kind` says so.
    void explodeCandy(CandySprite* piece, ExplosionReason reason, ConvertTo kind, IntVec2 at,
                      bool cloth);
    void explodeCandy(CandySprite* piece, ExplosionReason reason, bool cloth);
    bool explodeCandyByFunction(CandySprite* piece, ExplosionReason reason, ConvertTo kind,
                                IntVec2 at, int unused, bool cloth);
    // One member of a group that merges into a special piece at `at`.
    void convertCandy(CandySprite* member, ConvertTo kind, IntVec2 at);
    // Shows `fresh` taking the place of `old` after `delay`, growing for `duration`.
    void showConvertAction(CandySprite* old, CandySprite* fresh, float delay, float duration);
    // Appends the pieces of the grid that satisfy the predicate, row by row;
    // returns how many. The identifier versions skip leaving pieces.
    int getAliveCandies(const std::function<bool(int)>& accepts, List<CandySprite*>& out);
    int getAliveCandies2(const std::function<bool(CandySprite*)>& accepts, List<CandySprite*>& out);
    int getAliveCandies(CandyAndTargetID id, List<CandySprite*>& out);
    // Points to the goal bar's score and to turnScore.
    void addScore(int points);
    // The piece is no longer in its cell or the grid; its cell is forgotten.
    void leaveCell(CandySprite* piece);
    // The piece leaves the scene now; the board lets go of it 2 s later, when
    // whatever still refers to it this frame is done.
    void retirePiece(CandySprite* piece);
    // Pieces the board still holds (placed, flying or waiting to be let go).
    int heldPieceCount() const { return static_cast<int>(adopted_.size()); }

    // ---- gravity and refill ----
    // Plans a refill on the drop map and starts it; true when a piece got a cell.
    bool dropCandies();
    // The two halves of dropCandies. The plan reads the grid only: the drop
    // map, every moving piece's movePath and each cell's candyBeforeMove (the
    // piece it is to hold); spawners build the pieces they are asked for.
    void planDrop();
    // Puts every planned piece into its cell and starts its move.
    bool applyDropPlan();
    // One sweep, bottom row first, that gives each empty cell the piece `query`
    // finds for it; the number of cells filled.
    int sweepEmptyCells(CandySprite* (Board::*query)(int, int, CandyPath&));
    int simulateVerticalDrop();
    CandySprite* queryVerticalDrop(int row, int col, CandyPath& path);
    int simulateDiagonalDrop();
    CandySprite* queryDiagonalDrop(int row, int col, CandyPath& path);
    void notifyCandyMoveStart(CandySprite* piece, Cell* cell);
    // The landing bounce.
    void notifyCandyMoveEnd(CandySprite* piece, Cell* cell);
    // The first row from the top of the column that exists and is no hole; −1 if none.
    int getTopRow(int col) const;

    // ---- turn cycle ----
    // Some piece of the grid is swapping, merging or shaking.
    bool bSwappingOrShakingOrChangingExist() const;
    // On a still board with nothing queued: removes doubled pieces, queues the
    // cascades and a once-blasted bomb; true when a bomb was queued.
    bool onAfterDrop();
    // On a settled board: the post-move step of the last move, once.
    void prepareTurn();
    // Won or out of moves: the game is over (phase 5).
    bool checkGameEnd();
    // Plays out the last cascades, then starts the bonus time or the result step.
    void playEnding();

    // ---- board effects ----
    // The effect plays once at `at` (board coordinates), scaled by `scale` ×
    // pieceScale, above the pieces (showEffect) or below them (showBright);
    // showRainBow plays it in a loop above the pieces at the scale it has.
    // After `seconds` the call-back runs and the effect goes back to its pool
    // (`pooled`) or is released. Each takes over the caller's reference of
    // the effect; a null effect does nothing (and the call-back never runs).
    void showEffect(EffectNode* effect, engine::Vec2 at, float seconds, float scale, bool pooled,
                    std::function<void()> done = nullptr);
    void showBright(EffectNode* effect, engine::Vec2 at, float seconds, float scale, bool pooled,
                    std::function<void()> done = nullptr);
    void showRainBow(EffectNode* effect, engine::Vec2 at, float seconds, float scale, bool pooled,
                     std::function<void()> done = nullptr);
    // Points the effect clips at the goal bar of the play (none: unclipped).
    void clipEffectsToGoalBar();

    // ---- hooks into the parts of the game built later ----
    // The praise word at the board's centre (BoardPraise.cpp): 0 a random
    // compliment, 4 the reshuffle notice, 5 the bonus-time notice.
    void showPraise(int textType);
    // The booster bar and its charge gauge: a new special piece sends an orb
    // worth `amount` from `from` (board coordinates) to the gauge.
    void setBoosterBarEnabled(bool on);
    // (BoardCharging.cpp.) Only a visible gauge takes charge.
    bool isChargeNodeVisible() const;
    void sendChargeOrb(engine::Vec2 from, int amount);
    // The game scene's charge gauge holds a full charge (100 or more); its
    // reward, when given, empties it.
    bool isChargeGaugeFull() const;
    void emptyChargeGauge();
    // The full gauge's reward: a rainbow piece flown in onto a random plain
    // candy; false when the board has none.
    bool spawnChargingBooster();
    // Bears, cakes, drop items and foot cloth (BoardCollectibles.cpp). (A
    // hook of the frame step that changes any of the step's inputs clears
    // quiet_.untouched.)
    // Sets off every bear whose cells are all clear of jelly, lock and oil.
    void processWithBuddha();
    // The cell hides part of a bear not yet found.
    bool isBearCell(const Cell* cell) const;
    // Finishes the first cake whose four quarters are eaten (one per call).
    void finishCake();
    // On a still board, the drop items standing on exits leave it; true when one did.
    bool checkDropItem();
    // Lays foot cloth on the cell where it may lie, and counts it for its goals.
    void addFootCloth(Cell* cell);
    // Chocolate spread (BoardChocolate.cpp): the cell the board's chocolate
    // grows into after a move that hit none, or null; and the goal that the
    // new chocolate raises. Returns the number of goal slots.
    Cell* getFrozenMakableCell();
    int increaseFrozenCount();
    // ---- belts (BoardConveyors.cpp) ----
    // Each belt holds its cells from head to tail in the order of flow; built
    // once at set-up, never changed.
    std::vector<std::vector<Cell*>> conveyors;
    // The belt mark drawn on each belt cell (mark layer), or null.
    engine::Node* beltMarks[kGridCells] = {};
    // The conveyor code of a cell; 0 for a missing cell or a hole.
    static int getCellCType(const Cell* cell);
    // Links the belt cells into belts (set-up, after the initial fill).
    void composeConveyorList();
    // Every belt that no lock or oil holds carries its pieces one cell on.
    void processWithConveyor();
    // ---- ghosts (BoardGhosts.cpp) ----
    // Once per move on a settled board: a ghost on its column's top row loses
    // the level; otherwise every free ghost trades places with the piece above.
    void processWithGhost();
    // The ghost pulses and vanishes; then the level has ended, lost.
    void showFailedAnimByGhost(CandySprite* ghost);
    // Every scoop holding a full charge shoots (BoardScoops.cpp).
    void processWithScoop();
    // A time bomb ran out: it pulses and blows up; then the level has ended
    // and the board waits again, so the end test finds the play lost
    // (BoardTimeBombs.cpp).
    void showFailedAnimByTimeBomb(CandySprite* bomb);
    // The finale of a level won with moves left (BoardBonusTime.cpp): the
    // special pieces go off, then each move left turns a plain candy into a
    // line piece that goes off; every step uses a move and adds a bonus.
    void startBonusTime();
    // Finale steps planned and not yet run; the result waits for them.
    int bonusStepsLeft = 0;
    // The moves shown when the level was won, before the finale spent them.
    int movesAtWin = 0;
    // Idle hints and the shuffle (BoardHints.cpp). canBeShowHint finds the
    // first legal move in row-major order and remembers it as the hint.
    bool canBeShowHint();
    // The hint pieces wiggle in mirror image; their places do not change.
    void showHints();
    // Shuffles the free plain candies among their cells until a move exists,
    // a bounded number of tries; when none gives one, noMoveLeft is set.
    void shuffling();
    // The settled board's stillness clock: the move check after one second,
    // the hint every three, the shuffle when no move exists.
    void idleHintStep();
    // The end of play: records the result and hands over to the game
    // scene's result step (onResultStep); without a scene it pauses the game.
    void showResultStep();
    std::function<void()> onResultStep;

    // The goal intro on the game scene as the level starts; calls `closed`
    // when it has gone. A board outside a game scene (tests, the lab) has no
    // intro: `closed` runs in the next frame.
    void showGameStartAnimation(std::function<void()> closed);
    // "Ready? Go!" over the board's centre as play begins (BoardStartBurst.cpp).
    void showStartBurst();
    // The tutorial mask (BoardTutorial.cpp): up dims the board but for the
    // level's marked cells and shows the move with a hand; down removes it
    // for good.
    void setTutMask(bool on);
    // Why the level's tutorial marks cannot teach a move on this board (a
    // hole or a cell off the board marked, no pointer, a pointer without a
    // line or bomb piece to tap, a swap that is not legal); empty when they
    // can, or when the level has none.
    std::string tutorialProblem() const;
    // At the end of the intro: the mask of a level with marks, unless their
    // move cannot be made (one log line, and play goes on without it).
    void putTutorialMaskUp();
    // Stops the wiggle and puts the hint pieces back upright on their cells;
    // `forget` drops them too.
    void clearHints(bool forget);
    // The pre-level bonus boosters chosen for this level become special
    // pieces on random plain candies; what finds no candy is given back
    // (BoardBoosters.cpp).
    void addBonusBoosterItem();
    // A random plain, idle, uncovered candy in a cell without lock or oil, or
    // null: the walk starts at a random cell and visits every cell once.
    CandySprite* findRandomColorCandy() const;
    // The 120-coin continue's extra: a random plain candy becomes a rainbow
    // piece; with none on the board nothing happens.
    void addFiveMoveCandy();
    // Groups each top-left cake quarter with its three neighbours into a cake.
    void initCakes();
    // Whether the bar's selected booster may strike the piece in boosterCell,
    // and the strike itself (BoardBoosters.cpp).
    bool canUseBooster();
    // Whether a booster of `type` may strike the piece in `cell`.
    static bool boosterMayStrike(BoosterType type, const Cell* cell);
    bool useBooster();
    // A used booster: the bar's count, the stored count and the bar's selection.
    void consumeSelectedBooster();

    void onEnterTransitionDidFinish() override;
    // The frame step: timers, resolving, refill, cascades, the post-move step,
    // the end test and the idle hints, in that order. A frame step that
    // changed nothing is not repeated while nothing changes: the frames after
    // it only count the board's clocks down (the waiting board, pieces on
    // their way).
    void update(float dt) override;
    // Off: every frame step runs in full, the reference the lab holds the
    // shortcut above against. On by default.
    static bool skipUnchangedSteps;
    int quietUpdates(float dt, int limit) override;
    void skipUpdates(int count, float dt) override;

protected:
    Board();
    ~Board() override;

private:
    // The frame step proper; update() decides whether it needs to run.
    void frameStep(float dt);
    void noteInputsRead();
    // Everything the frame step reads but its clocks, as words: the grid,
    // the pieces' states, places and scales, the queued lists, the flags of
    // the turn, the goals. Equal inputs, equal frame steps. Drawing nothing,
    // the grid is the count of its changes (Tracked.h): a field of a cell or
    // a piece that the step reads is a Tracked one.
    struct StepInputs {
        std::vector<uint64_t> words;  // grown, never shrunk: `size` of them count
        size_t size = 0;
        bool operator==(const StepInputs& o) const;
    };
    void readFrameStepInputs(StepInputs& out) const;
    // The word of the inputs that holds the adopted and retired counts.
    static constexpr size_t kPieceCountsWord = 4;
    uint64_t pieceCountsWord() const;
    // Frames from now, up to `limit`, in which no clock of a frame step that
    // changed nothing would cross a limit (a list's delay, busyTime, the idle
    // hints, a retired piece's release).
    int quietFrames(float dt, int limit) const;
    bool pieceAvailable(int row, int col) const;
    int testSwapInPlace(IntVec2 pos, IntVec2 next, CandySprite* a, CandySprite* b);
    void placeBear(Cell* cell);
    void decorateCell(Cell* cell);
    void takeTutorialMaskDown();
    // `scale` 0 keeps the effect's own scale.
    void placeEffect(engine::Node* layer, EffectNode* effect, engine::Vec2 at, float scale,
                     float seconds, bool loop, bool pooled, std::function<void()> done);
    static engine::ClippingNode* newEffectClip(engine::Node* layer);
    void queueSingle(CandySprite* piece, bool pairFlag);
    void onSwapCommitted(CandySprite* a, CandySprite* b, bool pair);

    // One step of the straight walk of queryVerticalDrop.
    CandySprite* takePlannedPiece(Cell* cell);
    // A plan that never ends is dropped: nothing moves, spawned pieces go.
    void giveUpPlan();
    void releaseRetiredPieces();
    // Some queued list names the piece.
    bool isQueued(const CandySprite* piece) const;
    void removeDoubledPieces();
    void playFiveMovesWarning();

    static constexpr double kRetireDelay = 2;

    struct DrawnPiece {
        CandySprite* piece;
        engine::Vec2 at;
    };
    std::vector<DrawnPiece> drawnPieces_;
    std::vector<engine::Vec2> closeByX_;  // removeDoubledPieces' places, by x

    struct Retired {
        CandySprite* piece;
        double releaseAt;
    };
    std::vector<CandySprite*> adopted_;
    std::vector<Retired> retired_;
    double nextRelease_ = std::numeric_limits<double>::infinity();  // the earliest releaseAt
    double clock_ = 0;     // seconds of frames the board has seen
    CandyPath sweepPath_;  // the path being built by a query of a sweep
    // Diagonal queries known to fail on the map as it is (by epoch).
    unsigned diagonalFail_[kGridCells] = {};
    unsigned mapEpoch_ = 1;
    // The last map whose sweeps filled nothing, while emptyPlanKnown_.
    int emptyPlanMap_[kGridCells] = {};
    bool emptyPlanKnown_ = false;
    // The last planDrop left applyDropPlan something to do (see dropCandies).
    bool dropApplyDue_ = true;
    // Cells walked by the current straight query (by epoch).
    unsigned visited_[kGridCells] = {};
    unsigned visitEpoch_ = 0;
    bool sweepLimitLogged_ = false;
    // What the last frame step left and which clocks it advanced.
    StepInputs stepInputs_;
    struct QuietStep {
        bool valid = false;      // it changed none of its inputs
        bool worked = false;     // it resolved lists or started a refill: not quiet
        bool untouched = false;  // it wrote none of its inputs: they are as they were
        StepInputs inputs;       // those it left
        // The tick and the scheduler's call count when they were read: the
        // same at the quiet-frame question, nothing has run since.
        uint64_t tick = 0, calls = 0;
        bool active = false;     // it counted the lists' delays and busyTime down
        bool idleReset = false;  // the tutorial held idleTime at 0
        bool idleCounted = false;
        bool hints = false;  // it reached the idle hints
    } quiet_;
    bool bearMarks_[kGridCells] = {};
    engine::RefPtr<engine::TouchListener> touchListener_;
};
