#pragma once

// Shared fixtures of the game suites: a temporary asset folder holding a level
// catalogue, the piece frames the sheets would provide, and a board built from
// a text board inside a running scene laid out like the game scene's.

#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"
#include "game/board/Board.h"
#include "game/board/TextBoard.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"

#include <memory>
#include <string>
#include <vector>

namespace game_test {

// A fresh folder under /tmp used as the asset root while it lives; removed
// with its contents afterwards, and the previous asset root restored.
class TempAssets {
public:
    TempAssets();
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    // Writes `text` to <root>/<name>, making folders as needed.
    void write(const std::string& name, const std::string& text) const;
    // Writes the catalogue and has the level manager read it again.
    void loadCatalogue(const std::string& text) const;
    const std::string& root() const { return root_; }

private:
    std::string root_;
    std::string previousRoot_;
};

// Puts a 128 × 128 frame into the sprite-frame cache for every ".png" name of
// the piece picture table (and the piece background), as the sheets would.
void registerPieceFrames();

// Which queued group each piece belongs to, by its index in pendingLists, as a
// text board ("." for none).
std::string groupText(const Board& b);

// A goal no text board can reach (161: no piece counts for it, while a bear
// under no jelly is found at once): a level without goals is won at once, so
// running boards get this one unless the options name goals of their own.
constexpr LevelTarget kOpenGoal{TargetFirefly2, 1};

// A board made from a text board. With `running` the board sits in a running
// scene the way the game scene holds it (in a wrapper at (240, 380)), so its
// touch listener and frame step work; otherwise it is only built. The idle
// hints and the shuffle are off unless `idleHints`: most fixture boards hold
// no move and would be shuffled a second after they settle.
class BoardFixture {
public:
    explicit BoardFixture(const std::string& text, const TextBoardOptions& options = {},
                          bool running = false, bool idleHints = false);
    ~BoardFixture();
    BoardFixture(const BoardFixture&) = delete;
    BoardFixture& operator=(const BoardFixture&) = delete;

    // Runs frames until the goal dialog has gone and the set-up wait is over.
    bool waitForPlay();
    // The design-space point of a cell's centre (where a finger would touch it).
    engine::Vec2 touchPoint(int row, int col) const;
    CandySprite* piece(int row, int col) const { return board->pieceAt(row, col); }
    // The board as text, normalised.
    std::string text() const;

    engine::HeadlessHarness harness;
    std::unique_ptr<Level> level;
    Board* board = nullptr;

private:
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<Board> keep_;
};

// A running board with its goal bar, played through the real touch handlers
// and frame step. The destructor puts the game's global flags back.
class PlayFixture {
public:
    explicit PlayFixture(const std::string& text, const TextBoardOptions& options = {},
                         bool idleHints = false);
    ~PlayFixture();
    PlayFixture(const PlayFixture&) = delete;
    PlayFixture& operator=(const PlayFixture&) = delete;

    Board* board() const { return fixture.board; }
    CandySprite* piece(int row, int col) const { return fixture.piece(row, col); }
    std::string text() const { return fixture.text(); }
    void frames(int n) { fixture.harness.runFrames(n); }
    // A finger drags the piece at (row, col) one cell towards `dir` and lifts.
    void swap(int row, int col, Direction dir);
    // Runs frames until the board waits for the next move or the result step
    // has run; false after `seconds` of game time.
    bool settle(float seconds = 60);
    // The broken board rules, one line each (BoardInvariants).
    std::string problems() const;

    BoardFixture fixture;
    engine::RefPtr<TargetBar> bar;
    bool ready = false;  // the goal dialog has gone and the set-up wait is over
};

}  // namespace game_test
