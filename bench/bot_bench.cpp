// What the level lab's bot costs on level 5 of the shipped catalogue: whole
// plays and simulated moves per second in one worker process, as
// `sweetfall-lab bot --jobs 1` runs them on the fast clock (moves_per_second;
// bench/compare-anchors.sh holds it against a plain rules simulator), the
// same on the reference clock that ticks every frame ("EveryFrame"), and one
// move decision of the bot on the boards of a play, with its ratio to the
// bare sweep of the game's swap test over every cell ("x_swap_sweep"),
// measured in the same run.

#include "game/board/Board.h"
#include "game/level/Level.h"
#include "tools/lab/BotCommand.h"
#include "tools/lab/LabSession.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLevel = 5;
constexpr int kPlaysPerRun = 20;
// Decisions timed on one board before the bot's move changes it.
constexpr int kDecisionsPerBoard = 32;

std::string shippedCatalogue() {
    // bench/ → the source tree's root.
    const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path();
    return (root / "assets" / "files" / "level" / "levels.json").string();
}

void runBot(benchmark::State& state, bool everyFrame) {
    std::vector<std::string> args = {"--levels", shippedCatalogue(),
                                     "--level",  std::to_string(kLevel),
                                     "--plays",  std::to_string(kPlaysPerRun),
                                     "--jobs",   "1",
                                     "--seed",   "1",
                                     "--json"};
    if (everyFrame) args.push_back("--every-frame");
    int plays = 0, wins = 0;
    long long moves = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        if (botCommand(args, out, err) != 0) {
            state.SkipWithError(("the bot failed: " + err.str()).c_str());
            return;
        }
        rapidjson::Document doc;
        doc.Parse(out.str().c_str());
        if (doc.HasParseError() || !doc.HasMember("levels")) {
            state.SkipWithError("the bot's report does not parse");
            return;
        }
        plays += doc["levels"][0]["plays"].GetInt();
        wins += doc["levels"][0]["wins"].GetInt();
        moves += doc["levels"][0]["moves"].GetInt64();
    }
    // The plays run in the one worker: wall time is what counts, and the
    // moves are the moves simulated per second on one core.
    state.counters["plays_per_s"] = benchmark::Counter(plays, benchmark::Counter::kIsRate);
    state.counters["moves_per_second"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["moves_per_play"] = plays ? double(moves) / plays : 0;
    state.counters["win_rate"] = plays ? double(wins) / plays : 0;
}

void BM_BotPlaysPerSecond(benchmark::State& state) {
    runBot(state, false);
}
BENCHMARK(BM_BotPlaysPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BotPlaysPerSecondEveryFrame(benchmark::State& state) {
    runBot(state, true);
}
BENCHMARK(BM_BotPlaysPerSecondEveryFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One play of the level as the bot makes it, from its first waiting board.
struct BenchPlay {
    explicit BenchPlay(unsigned seed) : ties(seed) {
        std::string error;
        level = loadLabLevel(shippedCatalogue(), kLevel, error);
        if (!level) return;
        session = std::make_unique<LabSession>(*level, seed, 300.f);
        ok = session->ready() && session->settle();
    }
    bool ended() { return session->board().result != PlayResult::None; }

    std::unique_ptr<Level> level;
    std::unique_ptr<LabSession> session;
    std::mt19937 ties;
    bool ok = false;
};

// The swap test alone over every cell and its right and lower neighbour.
int sweepSwaps(Board& board) {
    int legal = 0;
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c)
            for (Direction dir : {Right, Down})
                legal += board.canSwapCandies({r, c}, dir, nullptr, false, false) >= 1;
    return legal;
}

void BM_BotMoveDecision(benchmark::State& state) {
    unsigned seed = 1;
    auto play = std::make_unique<BenchPlay>(seed);
    if (!play->ok) {
        state.SkipWithError("level 5 of the shipped catalogue cannot be played");
        return;
    }
    double decisionNs = 0, sweepNs = 0;
    long decisions = 0, sweeps = 0;
    int onThisBoard = 0;
    BotMove move;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool found = chooseBotMove(play->session->board(), *play->level, play->ties, move);
        const auto end = Clock::now();
        benchmark::DoNotOptimize(move);
        const double ns = std::chrono::duration<double, std::nano>(end - start).count();
        state.SetIterationTime(ns * 1e-9);
        decisionNs += ns;
        ++decisions;
        if (++onThisBoard < kDecisionsPerBoard && found) continue;

        // The baseline on the same board, then the move, untimed.
        Board& board = play->session->board();
        for (int i = 0; i < kDecisionsPerBoard; ++i) {
            const auto s0 = Clock::now();
            benchmark::DoNotOptimize(sweepSwaps(board));
            sweepNs += std::chrono::duration<double, std::nano>(Clock::now() - s0).count();
            ++sweeps;
        }
        onThisBoard = 0;
        bool over = !found;
        if (found) {
            play->session->swap(move.row, move.col, move.dir);
            over = !play->session->settle() || play->ended();
        }
        if (over) {
            play.reset();
            play = std::make_unique<BenchPlay>(++seed);
            if (!play->ok) {
                state.SkipWithError("a play of level 5 did not start");
                return;
            }
        }
    }
    if (decisions && sweeps)
        state.counters["x_swap_sweep"] = (decisionNs / decisions) / (sweepNs / sweeps);
}
BENCHMARK(BM_BotMoveDecision)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
