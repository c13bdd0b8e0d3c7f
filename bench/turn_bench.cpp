// Cost of the turn cycle on the headless engine, as the game in a window runs
// it (every frame ticked): one frame while a 9 × 9 board of six colours plays
// random legal moves, counting only the frames from a swap to the settled
// board, as a whole Director::tick and as the board's frame step with the
// actions alone; a frame of the same board waiting for the player, side by
// side with a cascade frame of it ("x_cascade_frame"); and the wall time of
// `sweetfall-lab play` for 20 moves on the fast clock. Frame figures come
// with their ratio to an empty frame measured in the same run
// ("x_empty_frame").

#include "bench/EmptyFrame.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/testing/HeadlessHarness.h"
#include "game/app/GameState.h"
#include "game/board/Board.h"
#include "game/board/TextBoard.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/pieces/CandySpriteNames.h"
#include "game/pieces/SpawnManager.h"
#include "tools/lab/PlayCommand.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <stdlib.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSize = 9;

std::string plainBoard() {
    std::string text;
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) text += c ? " ?" : "?";
        text += "\n";
    }
    return text;
}

TextBoardOptions longLevel() {
    TextBoardOptions o;
    o.moveCount = 100000;
    o.targets[0] = {TargetBear, 1};  // never reached: the play goes on
    return o;
}

bool endsWith(const char* name, const char* suffix) {
    const size_t n = std::strlen(name), m = std::strlen(suffix);
    return n >= m && std::strcmp(name + n - m, suffix) == 0;
}

// What the baked tree will hold for the pieces: a frame for every picture and
// an (empty) layout for every animated piece, so the frames measured do the
// work of a game with its art, not of failed look-ups.
class PieceArt {
public:
    PieceArt() {
        char pattern[] = "/tmp/sweetfall-turn-art-XXXXXX";
        if (const char* made = mkdtemp(pattern)) folder_ = made;
        auto stub =
            [this](const char* name) {
                if (!name || !endsWith(name, ".csb")) return;
                const std::filesystem::path path = std::filesystem::path(folder_) / name;
                std::filesystem::create_directories(path.parent_path());
                std::ofstream(path)
                    << R"({"format": "sweetfall-layout", "version": 1, "root": {"type": "node"}})";
            };
        for (const char* name : szCandySpriteNames) stub(name);
        for (int type = 1; type <= 19; ++type) stub(SpawnManager::animationSpriteFile(type));
        engine::Files::shared().addSearchPath(folder_);
        auto frame = [](const char* name) {
            if (!endsWith(name, ".png") || engine::SpriteFrameCache::shared().hasSpriteFrame(name))
                return;
            engine::SpriteFrameCache::shared().addSpriteFrame(
                engine::SpriteFrame::create("bench-sheet.png", engine::Rect(0, 0, 128, 128), false,
                                            {}, engine::Size(128, 128)),
                name);
        };
        for (const char* name : szCandySpriteNames) frame(name);
        frame("images/plist/candy/candy_bg_01.png");
    }
    ~PieceArt() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::string folder_;
};

// A board in a running scene with its goal bar, as the lab builds it.
class Play {
public:
    explicit Play(unsigned seed) : random_(seed) {
        static PieceArt art;
        engine::Log::setMinLevel(engine::LogLevel::Error);
        std::srand(seed);
        GameState::_isPaused = GameState::_isEnded = false;
        SpawnManager::getInstance()->preloadResources();
        level_ = TextBoard::buildLevel(plainBoard(), longLevel());
        scene_ = engine::Scene::create();
        board_ = Board::create();
        board_->initWithLevel(level_.get());
        scene_->addChild(board_.get());
        bar_ = TargetBar::create(level_.get());
        scene_->addChild(bar_.get());
        engine::Director::getInstance().runWithScene(scene_.get());
        waitForMove();
    }
    ~Play() {
        engine::Director::getInstance().reset();
        scene_.reset();
        board_.reset();
        bar_.reset();
        engine::AutoreleasePool::current().drain();
    }

    Board& board() { return *board_; }
    bool waiting() const { return board_->waitingForMove; }
    void frame() { harness_.runFrames(1); }
    // The same frame without the draw: the actions, then the frame step and
    // the timers, then the autorelease pool, as Director::tick runs them.
    void step() {
        engine::Director& director = engine::Director::getInstance();
        director.getActionManager().update(engine::HeadlessHarness::kFrame);
        director.getScheduler().update(engine::HeadlessHarness::kFrame);
        engine::AutoreleasePool::current().drain();
    }
    void waitForMove() {
        frame();
        harness_.runUntil([this] { return waiting(); }, 300);
    }
    // Drags a random legal swap; false when the board has none.
    bool move() {
        struct Move {
            int r, c;
            Direction dir;
        };
        std::vector<Move> moves;
        for (int r = 0; r < kSize; ++r)
            for (int c = 0; c < kSize; ++c)
                for (Direction dir : {Right, Down}) {
                    board_->resetCheckPath();
                    if (board_->canSwapCandies({r, c}, dir, nullptr, false, true) > 0)
                        moves.push_back({r, c, dir});
                }
        if (moves.empty()) return false;
        const Move m = moves[random_() % moves.size()];
        const engine::Vec2 from = board_->convertToWorldSpace(board_->cellCenter(m.r, m.c));
        const engine::Vec2 step = m.dir == Right ? engine::Vec2(1, 0) : engine::Vec2(0, -1);
        const engine::Vec2 to = from + step * (0.6f * board_->cellSize.width);
        harness_.touchBegan(from);
        harness_.touchMoved(to);
        harness_.touchEnded(to);
        frame();  // the drag's first frame: waitingForMove is the last frame's
        return true;
    }

private:
    engine::HeadlessHarness harness_;
    std::mt19937 random_;
    std::unique_ptr<Level> level_;
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<Board> board_;
    engine::RefPtr<TargetBar> bar_;
};

void BM_EmptyFrame(benchmark::State& state) {
    engine::HeadlessHarness harness;
    engine::Director::getInstance().runWithScene(engine::Scene::create());
    for (auto _ : state) harness.runFrames(1);
}

// Frames from a swap to the settled board, cascades included; the move
// choice between two moves is not timed. With `draw` each frame is a whole
// Director::tick (the null renderer still walks the scene graph: the board's
// cells, outline and pieces); without, only the board's frame step and the
// actions.
void runCascade(benchmark::State& state, bool draw) {
    const double empty = bench::emptyFrameNs();
    auto play = std::make_unique<Play>(static_cast<unsigned>(state.range(0)));
    long frames = 0, moves = 0;
    double ns = 0;
    for (auto _ : state) {
        if (play->waiting()) {
            state.PauseTiming();
            if (!play->move()) {
                play.reset();
                play = std::make_unique<Play>(static_cast<unsigned>(state.range(0) + moves));
                play->move();
            }
            ++moves;
            state.ResumeTiming();
        }
        const auto start = Clock::now();
        if (draw)
            play->frame();
        else
            play->step();
        ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        ++frames;
    }
    state.counters["ns_per_frame"] = ns / frames;
    state.counters["x_empty_frame"] = ns / frames / empty;
    state.counters["frames_per_move"] = moves ? static_cast<double>(frames) / moves : 0;
}

void BM_CascadeFrame(benchmark::State& state) {
    runCascade(state, true);
}

void BM_CascadeStep(benchmark::State& state) {
    runCascade(state, false);
}

// The mean whole tick of the cascade frames of `moves` random moves on the
// board of `seed`: the baseline of a waiting frame, measured in the same run.
double cascadeFrameNs(unsigned seed, int moves) {
    Play play(seed);
    double ns = 0;
    long frames = 0;
    for (int m = 0; m < moves && play.move(); ++m) {
        while (!play.waiting()) {
            const auto start = Clock::now();
            play.frame();
            ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
            ++frames;
        }
    }
    return frames ? ns / frames : 0;
}

// The board waiting for the player. Its frame step found nothing to do in
// the frame before and its inputs have not changed since, so it only counts
// its clocks; the rest is the tick's own (the draw walk of the null
// renderer). Held against a cascade frame of the same board
// ("x_cascade_frame", at most 1 is the goal: phones spend most frames
// waiting) and against an empty frame.
void BM_WaitingFrame(benchmark::State& state) {
    const unsigned seed = static_cast<unsigned>(state.range(0));
    const double empty = bench::emptyFrameNs();
    const double cascade = cascadeFrameNs(seed, 30);
    Play play(seed);
    const auto start = Clock::now();
    for (auto _ : state) play.frame();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    state.counters["ns_per_frame"] = ns;
    state.counters["x_empty_frame"] = ns / empty;
    state.counters["x_cascade_frame"] = cascade > 0 ? ns / cascade : 0;
}

// ---- the lab ----

// A catalogue of the benchmark board in a fresh folder.
class Catalogue {
public:
    Catalogue() {
        char pattern[] = "/tmp/sweetfall-turn-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern)) folder_ = made;
        BoardCodes codes;
        TextBoard::parse(plainBoard(), codes);
        std::ofstream(path()) << TextBoard::catalogueJson(
            {TextBoard::levelJson(codes, longLevel())});
    }
    ~Catalogue() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string path() const { return folder_ + "/levels.json"; }

private:
    std::string folder_;
};

// A swap that lines up three plain pieces on the board the lab reported, or
// the first swap when there is none (the game refuses it).
std::string swapFor(const rapidjson::Value& pieces) {
    auto at = [&](int r, int c) {
        if (r < 0 || c < 0 || r >= kSize || c >= kSize) return -1;
        const int id = pieces[r][c].GetInt();
        return id >= 1 && id <= 6 ? id : -1;
    };
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            for (int d = 0; d < 2; ++d) {
                const int r2 = r + (d == 1), c2 = c + (d == 0);
                if (at(r, c) < 0 || at(r2, c2) < 0) continue;
                auto grid = [&](int rr, int cc) {
                    if (rr == r && cc == c) return at(r2, c2);
                    if (rr == r2 && cc == c2) return at(r, c);
                    return at(rr, cc);
                };
                for (const auto& [pr, pc] : {std::pair{r, c}, std::pair{r2, c2}}) {
                    const int k = grid(pr, pc);
                    int h = 1, v = 1;
                    for (int x = pc - 1; grid(pr, x) == k; --x) ++h;
                    for (int x = pc + 1; grid(pr, x) == k; ++x) ++h;
                    for (int y = pr - 1; grid(y, pc) == k; --y) ++v;
                    for (int y = pr + 1; grid(y, pc) == k; ++y) ++v;
                    if (h >= 3 || v >= 3)
                        return std::to_string(r) + "," + std::to_string(c) + "," +
                               (d == 0 ? "right" : "down");
                }
            }
    return "0,0,right";
}

void BM_LabPlay20Moves(benchmark::State& state) {
    Catalogue catalogue;
    std::vector<std::string> args = {"--levels", catalogue.path(), "--level", "1", "--seed", "5"};
    // The moves, found one by one from the states the lab itself reports.
    for (int i = 0; i < 20; ++i) {
        std::ostringstream out, err;
        playCommand(args, out, err);
        rapidjson::Document json;
        json.Parse(out.str().c_str());
        if (json.HasParseError()) {
            state.SkipWithError(("the lab failed: " + err.str()).c_str());
            return;
        }
        args.push_back("--swap");
        args.push_back(swapFor(json["pieces"]));
    }
    PlayOptions options;
    std::string error;
    parsePlayOptions(args, options, error);
    int score = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        benchmark::DoNotOptimize(runPlay(options, out, err));
        rapidjson::Document json;
        json.Parse(out.str().c_str());
        score = json.HasParseError() ? -1 : json["score"].GetInt();
    }
    state.counters["score"] = score;
}

}  // namespace

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_CascadeFrame)->Arg(1)->Arg(2)->Arg(3)->Iterations(20000);
BENCHMARK(BM_CascadeStep)->Arg(1)->Arg(2)->Arg(3)->Iterations(20000);
BENCHMARK(BM_WaitingFrame)->Arg(1)->Arg(2);
BENCHMARK(BM_LabPlay20Moves)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
