// Cost of the board's two grid decisions on 9 × 9 boards of 6 colours: the
// board-wide match scan run after every drop, and the swap test run over every
// cell and direction, as the hint search does. Each figure comes with its
// ratio to a plain pass over the grid measured in the same run
// ("x_grid_pass"), so they compare across machines.

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/testing/HeadlessHarness.h"
#include "game/board/Board.h"
#include "game/board/TextBoard.h"
#include "game/level/Level.h"
#include "game/pieces/CandySprite.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kSize = 9;

// A settled board: the initial fill of random pieces, which has no match.
std::string settledBoard() {
    std::string text;
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) text += c ? " ?" : "?";
        text += "\n";
    }
    return text;
}

// Plain pieces drawn without avoiding anything: a board full of matches, as
// after a big cascade.
std::string busyBoard(uint32_t seed) {
    std::mt19937 random(seed);
    std::string text;
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) text += std::string(c ? " " : "") + "RYBGPO"[random() % 6];
        text += "\n";
    }
    return text;
}

struct BenchBoard {
    explicit BenchBoard(const std::string& text, unsigned seed) {
        engine::Log::setMinLevel(engine::LogLevel::Error);
        std::srand(seed);
        level = TextBoard::buildLevel(text);
        board = Board::create();
        board->initWithLevel(level.get());
        engine::AutoreleasePool::current().drain();
    }
    engine::HeadlessHarness harness;
    std::unique_ptr<Level> level;
    engine::RefPtr<Board> board;
};

// The floor any scan pays: one look at each piece of the grid.
int gridPass(const Board& board) {
    int sum = 0;
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c)
            if (const CandySprite* piece = board.pieceAt(r, c)) sum += piece->type + piece->state;
    return sum;
}

double gridPassNs(const Board& board) {
    constexpr int kReps = 200000;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < kReps; ++i) benchmark::DoNotOptimize(gridPass(board));
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kReps;
}

template <typename Work>
void measure(benchmark::State& state, const Board& board, const char* name, Work work) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) work();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    state.counters[name] = ns;
    state.counters["x_grid_pass"] = ns / gridPassNs(board);
}

void BM_GridPass(benchmark::State& state) {
    BenchBoard b(settledBoard(), 1);
    measure(state, *b.board, "ns_per_pass", [&] { benchmark::DoNotOptimize(gridPass(*b.board)); });
}

void BM_BoardScanSettled(benchmark::State& state) {
    BenchBoard b(settledBoard(), static_cast<unsigned>(state.range(0)));
    measure(state, *b.board, "ns_per_scan", [&] {
        benchmark::DoNotOptimize(b.board->findMatchesOnBoard());
        b.board->clearPendingLists();
    });
}

void BM_BoardScanWithMatches(benchmark::State& state) {
    BenchBoard b(busyBoard(static_cast<uint32_t>(state.range(0))), 1);
    state.counters["groups"] = b.board->findMatchesOnBoard();
    b.board->clearPendingLists();
    measure(state, *b.board, "ns_per_scan", [&] {
        benchmark::DoNotOptimize(b.board->findMatchesOnBoard());
        b.board->clearPendingLists();
    });
}

// Every cell and direction with a test that is not kept, as the hint search runs it.
void BM_SwapSweep(benchmark::State& state) {
    BenchBoard b(settledBoard(), static_cast<unsigned>(state.range(0)));
    int legal = 0;
    auto sweep = [&] {
        legal = 0;
        for (int r = 0; r < kSize; ++r)
            for (int c = 0; c < kSize; ++c)
                for (Direction dir : {Up, Left, Down, Right})
                    legal += b.board->canSwapCandies({r, c}, dir, nullptr, false, true) > 0;
    };
    sweep();
    state.counters["moves_found"] = legal;
    measure(state, *b.board, "ns_per_sweep", sweep);
    state.counters["ns_per_test"] = state.counters["ns_per_sweep"] / (kSize * kSize * 4);
}

}  // namespace

BENCHMARK(BM_GridPass);
BENCHMARK(BM_BoardScanSettled)->Arg(1)->Arg(2)->Arg(3);
BENCHMARK(BM_BoardScanWithMatches)->Arg(1)->Arg(2)->Arg(3);
BENCHMARK(BM_SwapSweep)->Arg(1)->Arg(2)->Arg(3);

BENCHMARK_MAIN();
