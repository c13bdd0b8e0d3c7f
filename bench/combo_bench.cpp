// The worst frame of each combination of two special pieces on a full 9 × 9
// board of six colours, as the game in a window runs it: every frame a whole
// Director::tick with the null renderer, the layouts, particle files, sheets
// and sounds of the baked tree. Each family starts from the game just after
// its start-up (sheets loaded, effect pools filled, nothing else read), then
// plays the pair 20 times, each on a new level: the two pieces are dragged
// together in the middle of the board and every frame is timed until the
// board waits for the next move, cascades included.
//
// "worst_frame_us" (the goal is under 500) is the slowest frame of all 20
// plays by the wall clock, the first play included: what a player's first
// such combination after launching the game costs is in it. On a shared
// machine a frame may also lose a whole time slice to other programs, so
// "worst_cpu_us" gives the same worst frame by the time the thread itself
// ran (its CPU clock). Also reported: the slowest frame of the first play
// alone ("first_play_worst_us"), the slowest frame in which the pair went
// off ("combo_frame_us"), the mean frame, and the worst frame's ratio to an
// empty frame measured in the same run ("x_empty_frame").

#include "bench/EmptyFrame.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/testing/HeadlessHarness.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameState.h"
#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/board/TextBoard.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/LayoutCache.h"
#include "game/pieces/SpawnManager.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSize = 9;
constexpr int kPairRow = 4, kPairCol = 4;  // the dragged piece; its partner is to the right

// The combinations timed, one per family and pair of kinds.
struct Combo {
    const char* dragged;
    const char* partner;
};
constexpr Combo kCombos[] = {
    {"R-", "Y|"},  // 0 line and line
    {"R-", "Y*"},  // 1 line and bomb
    {"R*", "Y*"},  // 2 bomb and bomb
    {"Rf", "Y-"},  // 3 fly and line
    {"Rf", "Y*"},  // 4 fly and bomb
    {"@", "Y-"},   // 5 rainbow and line
    {"@", "Y*"},   // 6 rainbow and bomb
    {"@", "Yf"},   // 7 rainbow and fly
    {"@", "@"},    // 8 rainbow and rainbow
};

std::string comboBoard(const Combo& combo) {
    std::string text;
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) {
            text += c ? " " : "";
            if (r == kPairRow && c == kPairCol)
                text += combo.dragged;
            else if (r == kPairRow && c == kPairCol + 1)
                text += combo.partner;
            else
                text += "?";
        }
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

// The game as it stands right after its start-up, from the baked tree: no
// layout parsed, no effect pooled, no frame known; then the start-up's own
// steps (the sprite sheets, the effect pools, the sounds). Each family starts
// from here, so its first play pays every cost a player's first such play
// would pay.
void launchGame() {
    static const bool rooted = [] {
        engine::Files::shared().setAssetRoot(SWEETFALL_ASSET_DIR);
        engine::Files::shared().addSearchPath(AppDelegate::kMusicSearchPath);
        return engine::Files::shared().exists(AppDelegate::kSpriteSheets[0]);
    }();
    if (!rooted) {
        engine::Log::error("combo_bench: no baked asset tree at " SWEETFALL_ASSET_DIR
                           " (build the assets target)");
        std::exit(1);
    }
    SpawnManager::getInstance()->clear();
    layout_cache::clear();
    engine::SpriteFrameCache::shared().removeAll();
    AppDelegate app;
    app.loadPlistFiles();
    SpawnManager::getInstance()->preloadResources();
    SoundManager::preloadSounds();
}

// The time this thread has run, in nanoseconds.
double threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// A board in a running scene with its goal bar, as the lab builds it.
class Play {
public:
    Play(const std::string& text, unsigned seed) {
        std::srand(seed);
        GameState::_isPaused = GameState::_isEnded = false;
        level_ = TextBoard::buildLevel(text, longLevel());
        scene_ = engine::Scene::create();
        board_ = Board::create();
        board_->initWithLevel(level_.get());
        scene_->addChild(board_.get());
        bar_ = TargetBar::create(level_.get());
        scene_->addChild(bar_.get());
        engine::Director::getInstance().runWithScene(scene_.get());
        frame();
        harness_.runUntil([this] { return waiting(); }, 300);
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
    void drag(int r, int c) {
        const engine::Vec2 from = board_->convertToWorldSpace(board_->cellCenter(r, c));
        const engine::Vec2 to = from + engine::Vec2(0.6f * board_->cellSize.width, 0);
        harness_.touchBegan(from);
        harness_.touchMoved(to);
        harness_.touchEnded(to);
    }

private:
    engine::HeadlessHarness harness_;
    std::unique_ptr<Level> level_;
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<Board> board_;
    engine::RefPtr<TargetBar> bar_;
};

void BM_ComboWorstFrame(benchmark::State& state) {
    const Combo& combo = kCombos[state.range(0)];
    const std::string text = comboBoard(combo);
    const double empty = bench::emptyFrameNs();
    engine::Log::setMinLevel(engine::LogLevel::Error);
    launchGame();
    double worst = 0, worstCpu = 0, firstWorst = 0, comboFrame = 0, sum = 0;
    long frames = 0, plays = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto play = std::make_unique<Play>(text, seed++);
        CandySprite* dragged = play->board().pieceAt(kPairRow, kPairCol);
        if (!dragged || play->board().pieceAt(kPairRow, kPairCol + 1) == nullptr) {
            state.SkipWithError("the pair is not on the board");
            break;
        }
        dragged->retain();
        play->drag(kPairRow, kPairCol);
        play->frame();
        state.ResumeTiming();
        double playWorst = 0;
        for (int n = 0; n < 60 * 30 && !play->waiting(); ++n) {
            const bool before =
                dragged->cell != nullptr && dragged->state != CandySprite::Exploding;
            const double cpuStart = threadCpuNs();
            const auto start = Clock::now();
            // Under callgrind (--collect-atstart=no) only the timed frames
            // are counted, each in its own dump, so the worst one can be read
            // alone.
            CALLGRIND_TOGGLE_COLLECT;
            play->frame();
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_DUMP_STATS_AT("frame");
            const double ns =
                std::chrono::duration<double, std::nano>(Clock::now() - start).count();
            worstCpu = std::max(worstCpu, threadCpuNs() - cpuStart);
            if (before && (!dragged->cell || dragged->state == CandySprite::Exploding))
                comboFrame = std::max(comboFrame, ns);
            playWorst = std::max(playWorst, ns);
            sum += ns;
            ++frames;
        }
        worst = std::max(worst, playWorst);
        if (plays == 0) firstWorst = playWorst;
        ++plays;
        state.PauseTiming();
        dragged->release();
        play.reset();
        state.ResumeTiming();
    }
    state.counters["worst_frame_us"] = worst / 1000;
    state.counters["worst_cpu_us"] = worstCpu / 1000;
    state.counters["first_play_worst_us"] = firstWorst / 1000;
    state.counters["combo_frame_us"] = comboFrame / 1000;
    state.counters["mean_frame_us"] = frames ? sum / frames / 1000 : 0;
    state.counters["x_empty_frame"] = empty > 0 ? worst / empty : 0;
    state.counters["frames_per_play"] = plays ? static_cast<double>(frames) / plays : 0;
}

}  // namespace

BENCHMARK(BM_ComboWorstFrame)
    ->ArgName("combo")
    ->DenseRange(0, 8)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
