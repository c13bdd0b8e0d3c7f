// Random play over random boards: every cell feature the board knows, legal
// moves chosen at random and played through the real touch handlers, and the
// board's invariants checked on every settled board.
#include "game/board/Board.h"

#include "game/board/BoardInvariants.h"
#include "game/board/Cell.h"
#include "game/board/TextBoard.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/CandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using game_test::PlayFixture;

constexpr const char* kColours[] = {"R", "Y", "B", "G", "P", "O"};
constexpr int kWallMasks[] = {1, 2, 4, 8, 3, 5, 6, 9, 10, 12};

// A random text board of 4–7 rows and columns with holes of both kinds,
// spawners inside the board, drop exits and drop items, walls, a portal pair,
// jelly, oil, locks, covers, foot cloth, bears, conveyor marks, tutorial
// cells, blockers and special pieces.
class BoardMaker {
public:
    explicit BoardMaker(unsigned seed) : rng_(seed) {}

    std::string make() {
        const int rows = between(4, 7), cols = between(4, 7);
        std::vector<std::vector<std::string>> piece(rows, std::vector<std::string>(cols));
        std::vector<std::vector<std::string>> mods(rows, std::vector<std::string>(cols));
        std::vector<std::vector<bool>> hole(rows, std::vector<bool>(cols, false));
        const bool tutorial = chance(0.05);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const double roll = uniform();
                std::string& p = piece[r][c];
                std::string& m = mods[r][c];
                if (roll < 0.03) {
                    p = "#";
                    hole[r][c] = true;
                    continue;
                }
                if (roll < 0.05) {
                    p = "X";
                    hole[r][c] = true;
                    continue;
                }
                p = pieceToken();
                const bool plain = p == "?" || p.size() == 1;
                if (chance(0.12)) m += "j" + std::to_string(between(1, 2));
                if (chance(0.03))
                    m += "o1";
                else if (chance(0.04))
                    m += "l" + std::to_string(between(1, 2));
                if (plain && chance(0.04)) m += "c" + std::to_string(between(1, 2));
                if (chance(0.03)) m += "f";
                if (r == rows - 1 && chance(0.3))
                    m += "x";
                else if (r > 0 && chance(0.03))
                    m += "s";
                if (chance(0.06)) m += "w" + std::to_string(kWallMasks[between(0, 9)]);
                if (chance(0.02)) m += "k" + std::to_string(between(1, 12));
                if (r + 1 < rows && c + 1 < cols && chance(0.01)) m += "b11";
                if (tutorial && chance(0.5)) m += chance(0.5) ? "tT" : "t";
            }
        }
        // One portal pair at most; its exit lies below its entrance, so pieces
        // only ever travel down and no two portals can feed each other.
        if (rows >= 3 && chance(0.5)) {
            const int r1 = between(0, rows - 2), r2 = between(r1 + 1, rows - 1);
            const int c1 = between(0, cols - 1), c2 = between(0, cols - 1);
            if (!hole[r1][c1] && !hole[r2][c2]) {
                mods[r1][c1] += "d1";
                mods[r2][c2] += "u1";
            }
        }
        std::string text;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                text += piece[r][c];
                if (!mods[r][c].empty() && !hole[r][c]) text += ":" + mods[r][c];
                text += c + 1 < cols ? " " : "\n";
            }
        }
        return text;
    }

    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return uniform() < p; }
    double uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }

private:
    std::string colour() { return kColours[between(0, 5)]; }
    std::string pieceToken() {
        const double roll = uniform();
        if (roll < 0.68) return "?";
        if (roll < 0.74) return colour();
        if (roll < 0.77) return colour() + (chance(0.5) ? "-" : "|");
        if (roll < 0.79) return colour() + "*";
        // Flies, rainbows and add-five pieces are met more often: their
        // flights, delayed lists and staged pieces outlive the move.
        if (roll < 0.81) return colour() + "f";
        if (roll < 0.83) return "@";
        if (roll < 0.84) return colour() + "e";
        if (roll < 0.86) return colour() + "+";
        if (roll < 0.87) return colour() + "t:v9";
        if (roll < 0.89) return "s" + std::to_string(between(1, 3));
        if (roll < 0.90) return "h" + std::to_string(between(1, 2));
        if (roll < 0.92) return "m" + std::to_string(between(1, 2));
        if (roll < 0.93) return "c1";
        if (roll < 0.94) return "d1";
        if (roll < 0.95) return "so";
        return ".";
    }

    std::mt19937 rng_;
};

// A "t:v9" token is a piece and its value; fold it into the cell's modifiers.
std::string tidy(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 4, "t:v9") == 0) {
            const size_t end = text.find_first_of(" \n", i);
            std::string rest = text.substr(i + 4, end - (i + 4));
            if (!rest.empty() && rest[0] == ':') rest = rest.substr(1);
            out += "t:v9" + rest;
            i = end - 1;
            continue;
        }
        out += text[i];
    }
    return out;
}

struct Move {
    int row, col;
    Direction dir;
};

// Every swap the board would take now.
std::vector<Move> legalMoves(Board& board) {
    std::vector<Move> moves;
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c)
            for (Direction dir : {Right, Down}) {
                board.resetCheckPath();
                if (board.canSwapCandies({r, c}, dir, nullptr, false, true) > 0)
                    moves.push_back({r, c, dir});
            }
    return moves;
}

struct PlayReport {
    int moves = 0;
    int boards = 0;
    int won = 0, lost = 0, stuck = 0;
    std::string trail;  // every board's text after every move, for the determinism check
};

// How the clock runs: skipping quiet frames as headless tools do, or every
// frame with every frame step of the board in full (the reference).
enum class Clock { Fast, Reference };

// Plays `totalMoves` random legal moves over as many random boards as it
// takes, checking the invariants after each settled move; the first broken
// rule fails the test with the board that broke it.
PlayReport randomPlay(unsigned seed, int totalMoves, bool keepTrail, Clock clock = Clock::Fast,
                      const std::function<void(Board&)>& onSettled = nullptr) {
    struct StepsInFull {
        explicit StepsInFull(bool on) { Board::skipUnchangedSteps = !on; }
        ~StepsInFull() { Board::skipUnchangedSteps = true; }
    } inFull(clock == Clock::Reference);
    PlayReport report;
    BoardMaker maker(seed);
    std::srand(seed);
    while (report.moves < totalMoves) {
        const std::string text = tidy(maker.make());
        TextBoardOptions options;
        options.moveCount = maker.between(10, 40);
        options.colorMask = maker.chance(0.5) ? Level::kAllColors : 1 | 2 | 4 | 8 | 16;
        if (maker.chance(0.3)) options.targets[0] = {NormalRed, maker.between(5, 30)};
        if (maker.chance(0.2)) options.targets[1] = {Jelly1, maker.between(1, 5)};
        ++report.boards;
        PlayFixture play(text, options);
        play.fixture.harness.setFastForward(clock == Clock::Fast);
        if (!play.ready || !play.settle()) {
            ADD_FAILURE() << "board did not start:\n" << text;
            return report;
        }
        const std::string atStart = play.problems();
        EXPECT_EQ(atStart, "") << "at the start of\n" << text;
        if (!atStart.empty()) return report;
        Board* board = play.board();
        while (report.moves < totalMoves && board->result == PlayResult::None) {
            if (onSettled) onSettled(*board);
            const std::vector<Move> moves = legalMoves(*board);
            if (moves.empty()) {
                ++report.stuck;  // no shuffle yet: a new board
                break;
            }
            const Move m = moves[maker.between(0, static_cast<int>(moves.size()) - 1)];
            play.swap(m.row, m.col, m.dir);
            ++report.moves;
            if (!play.settle()) {
                ADD_FAILURE() << "board did not settle after move " << report.moves << " on\n"
                              << text << "now\n"
                              << play.text();
                return report;
            }
            const std::string problems = play.problems();
            if (!problems.empty()) {
                ADD_FAILURE() << problems << "after move " << report.moves << " (" << m.row << ", "
                              << m.col << ", " << m.dir << ") on\n"
                              << text << "now\n"
                              << play.text();
                return report;
            }
            if (keepTrail) report.trail += play.text() + "\n";
        }
        if (board->result == PlayResult::Won) ++report.won;
        if (board->result == PlayResult::Lost) ++report.lost;
    }
    return report;
}

TEST(RandomPlayTest, TwoThousandMovesKeepTheBoardWhole) {
    const PlayReport report = randomPlay(20261223, 2000, false);
    EXPECT_EQ(report.moves, 2000);
    // The mix reached endings of both kinds and boards without a move.
    EXPECT_GT(report.won, 0);
    EXPECT_GT(report.lost, 0);
    RecordProperty("boards", report.boards);
    RecordProperty("boardsWithoutAMove", report.stuck);
}

TEST(RandomPlayTest, TheSameSeedPlaysTheSameGame) {
    const PlayReport a = randomPlay(77, 60, true);
    const PlayReport b = randomPlay(77, 60, true);
    EXPECT_EQ(a.moves, 60);
    EXPECT_EQ(a.trail, b.trail);
    const PlayReport c = randomPlay(78, 60, true);
    EXPECT_NE(a.trail, c.trail);
}

// What a test of a swap may touch: the grid, the pieces' cells and marks,
// the kernel's flags and the flood's marks, as text.
std::string swapState(const Board& board) {
    std::string state = TextBoard::print(board) + "\n";
    for (int i = 0; i < kGridCells; ++i) {
        const CandySprite* p = board.pieceGrid[i];
        state += p ? (p->reserved ? 'R' : 'p') : '.';
        state += board.checkPath[i] ? 'c' : '-';
        for (const bool* flags : {board.isFive, board.isBomb, board.isHLine, board.isVLine,
                                  board.isFly, board.isNormal})
            state += flags[i] ? '1' : '0';
        state += p && p->cell ? 'k' : '_';
    }
    return state;
}

// The swap test that is not kept answers from the kernel alone; on every
// settled board of random play, for every cell and direction, it must give
// the answer of the whole test (swap, kernel, groups, put back), with the
// flood's marks as play left them, and leave the board as the whole test does.
TEST(RandomPlayTest, TheQuickSwapTestAnswersAsTheWholeOne) {
    int asked = 0, legal = 0;
    std::mt19937 marks(5);
    randomPlay(99, 2000, false, Clock::Fast, [&](Board& board) {
        board.resetCheckPath();
        for (int round = 0; round < 2; ++round) {
            const std::string before = swapState(board);
            for (int r = 0; r < board.rows; ++r)
                for (int c = 0; c < board.cols; ++c)
                    for (Direction dir : {Up, Down, Left, Right}) {
                        Board::quickSwapTest = false;
                        const int whole = board.canSwapCandies({r, c}, dir, nullptr, false, false);
                        Board::quickSwapTest = true;
                        const int quick = board.canSwapCandies({r, c}, dir, nullptr, false, false);
                        ASSERT_EQ(quick, whole)
                            << "at " << r << "," << c << " towards " << dir << " on\n"
                            << TextBoard::print(board);
                        ++asked;
                        legal += whole > 0;
                    }
            ASSERT_EQ(swapState(board), before);
            // Marks a flood may have left, for the second round.
            for (bool& mark : board.checkPath) mark = marks() % 4 == 0;
        }
    });
    Board::quickSwapTest = true;
    EXPECT_GT(legal, 0);
    EXPECT_GT(asked - legal, 0);
    RecordProperty("asked", asked);
    RecordProperty("legal", legal);
}

// Every cell feature the random boards have, on the fast clock and on the
// reference: the boards after every move must read the same.
TEST(RandomPlayTest, TheFastClockPlaysTheSameGamesAsEveryFrame) {
    const PlayReport fast = randomPlay(4242, 2000, true, Clock::Fast);
    const PlayReport reference = randomPlay(4242, 2000, true, Clock::Reference);
    EXPECT_EQ(fast.moves, 2000);
    EXPECT_EQ(fast.boards, reference.boards);
    EXPECT_EQ(fast.trail, reference.trail);
}

}  // namespace
