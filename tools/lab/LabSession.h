#pragma once

#include "game/board/Grid.h"
#include "game/progress/BoosterType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Board;
class Level;
struct LevelEntry;
class TargetBar;

// What the goal bar shows: the numbers its labels read (the bar's own where
// its layout has no such label), the earned stars on show and, per goal slot,
// the count on it (0 once hidden) and whether its tick shows.
struct LabBarView {
    struct Goal {
        int id = 0;
        int shown = 0;
        bool done = false;
    };
    int moves = 0;
    int score = 0;
    int stars = 0;
    std::vector<Goal> goals;
};

// The numbers a level designer reads off a play.
struct LabState {
    const char* result = "playing";
    int movesLeft = 0;
    int score = 0;
    int stars = 0;
    std::vector<std::pair<int, int>> goals;  // id, remaining
    int rows = 0, cols = 0;
    std::vector<int> pieces, jelly, lock, oil, cover, cloth;
    LabBarView bar;
};

// The digest of a state that two ways of running one play must agree on:
// the result, moves left, score, stars, goals and the board (its size, the
// pieces and every layer grid), not what the goal bar shows. FNV-1a, 64 bits.
uint64_t stateHash(const LabState& state);
// As 16 lower-case hexadecimal digits.
std::string hashText(uint64_t hash);

// A whole decimal number within [lo, hi] from a command-line value; false for
// anything else (empty, trailing text, out of range).
bool parseInt(const std::string& text, long long lo, long long hi, long long& out);

// A swap the game's own swap test allows on a waiting board, with its
// answer (1 for a match or an activation, 2–17 for a pair of special pieces).
struct LegalSwap {
    int row, col;
    Direction dir;
    int test;
};
// Every legal swap, row by row, rightwards before downwards. The test is not
// kept: the board is left as it was.
std::vector<LegalSwap> legalSwaps(Board& board);

// The build's baked asset tree as the asset root, unless one is set: the
// layouts the bars and dialogs are built from.
void useBakedAssets();

// The level's entry from the catalogue file, read by the same code as the
// game's catalogue; null with one line in `error`.
std::unique_ptr<Level> loadLabLevel(const std::string& file, int number, std::string& error);

// A catalogue file read and parsed once, from which any number of fresh
// levels are made (a play changes its level's cells). Each entry is read
// and checked once, the first time it is asked for; later levels of it are
// decoded from that copy.
class LabCatalogue {
public:
    // False with one line in `error` when the file cannot be read or is not
    // a catalogue.
    bool open(const std::string& file, std::string& error);
    int count() const;
    // A new level from entry `number` (from 1); null with one line in `error`.
    std::unique_ptr<Level> level(int number, std::string& error) const;

private:
    std::string file_;
    std::shared_ptr<void> doc_;  // the parsed JSON (rapidjson stays out of this header)
    const void* levels_ = nullptr;
    // The entries read so far, by number − 1 (null: not yet, or malformed).
    mutable std::vector<std::shared_ptr<const LevelEntry>> entries_;
};

// One level's real board in a game scene on the headless engine, driven by
// synthetic touches: what `play` and `bot` share. Owns the harness, the scene,
// the board and the goal bar; quiets the engine's log while it lives.
// How the clock runs: skipping the frames in which nothing can happen (the
// default, see Director::skipQuietFrames); one tick of 1/60 s after the
// other with every frame drawn by the null renderer, as the game in a window
// runs; or that with every frame step of the board run in full, none taken
// as unchanged (Board::skipUnchangedSteps): the reference. All three give the
// same game.
enum class LabClock { Fast, EveryFrame, Reference };

class LabSession {
public:
    // Seeds rand() with `seed` and builds the scene; ready() tells whether the
    // board could be set up.
    // With `boosterBar` the scene also holds the game's booster bar, linked
    // to the board as the game scene links them, with the stored counts.
    LabSession(Level& level, unsigned seed, float settleSeconds, LabClock clock = LabClock::Fast,
               bool boosterBar = false);
    ~LabSession();
    LabSession(const LabSession&) = delete;
    LabSession& operator=(const LabSession&) = delete;

    bool ready() const;
    // Runs the clock until the board waits for a move or has a result; false
    // when it does not within the settle time.
    bool settle();
    // The board waits for a move or has its result.
    bool waiting() const;
    // A board that waits without a move shuffles itself after a second of
    // stillness: runs the clock until it has and waits again, or the level
    // has ended; false when neither comes (the board holds a move the
    // caller did not see) or the board then does not settle.
    bool awaitShuffle();
    // One frame, then (unless the board now waits) the quiet frames after
    // it, up to `maxFrames` in all; how many frames that was.
    int step(int maxFrames);
    // A booster of the bar used on a cell through taps: its check box, then
    // the cell; true when a unit was spent. False without a bar.
    bool useBooster(BoosterType type, int row, int col);
    // The bar's counts by BoosterType − 1; all 0 without a bar.
    void boosterCounts(int out[kBoosterTypeCount]) const;
    // One drag of a cell towards `dir`, or one tap, through the touch handlers.
    void swap(int row, int col, Direction dir);
    void tap(int row, int col);

    Board& board();
    LabState capture() const;
    // Engine errors logged so far (counted while the log is quiet).
    int engineErrors() const;
    bool logQuiet() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
