// The worst frame of each combination of two special pieces on a full 9 × 9
// board of six colours, as the game in a window runs it (every frame a whole
// Director::tick with the null renderer, effects built from their real
// layouts): the two pieces are dragged together in the middle of the board
// and every frame is timed until the board waits for the next move, cascades
// included. Reported per family: the worst frame ("worst_frame_us", the goal
// is under 500), the frame in which the pair went off ("combo_frame_us") and
// the mean frame, with the worst frame's ratio to an empty frame measured in
// the same run ("x_empty_frame").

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
#include "game/pieces/CandySprite.h"
#include "game/pieces/CandySpriteNames.h"
#include "game/pieces/SpawnManager.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

bool endsWith(const char* name, const char* suffix) {
    const size_t n = std::strlen(name), m = std::strlen(suffix);
    return n >= m && std::strcmp(name + n - m, suffix) == 0;
}

// The art a baked tree gives the board: the real effect layouts from the
// source tree, an empty layout for every animated piece and a frame for
// every piece picture and every picture the effect layouts name.
class ComboArt {
public:
    ComboArt() {
        char pattern[] = "/tmp/sweetfall-combo-art-XXXXXX";
        if (const char* made = mkdtemp(pattern)) folder_ = made;
        auto stub =
            [this](const char* name) {
                if (!name || !endsWith(name, ".csb")) return;
                const std::filesystem::path path = std::filesystem::path(folder_) / name;
                if (std::filesystem::exists(std::filesystem::path(SWEETFALL_ASSET_FILES) / name))
                    return;
                std::filesystem::create_directories(path.parent_path());
                std::ofstream(path)
                    << R"({"format": "sweetfall-layout", "version": 1, "root": {"type": "node"}})";
            };
        for (const char* name : szCandySpriteNames) stub(name);
        for (int type = 1; type <= 19; ++type) stub(SpawnManager::animationSpriteFile(type));
        engine::Files::shared().addSearchPath(SWEETFALL_ASSET_FILES);
        engine::Files::shared().addSearchPath(folder_);
        auto frame = [](const std::string& name) {
            if (engine::SpriteFrameCache::shared().hasSpriteFrame(name)) return;
            engine::SpriteFrameCache::shared().addSpriteFrame(
                engine::SpriteFrame::create("bench-sheet.png", engine::Rect(0, 0, 128, 128), false,
                                            {}, engine::Size(128, 128)),
                name);
        };
        for (const char* name : szCandySpriteNames)
            if (endsWith(name, ".png")) frame(name);
        frame("images/plist/candy/candy_bg_01.png");
        // Every picture named by an effect layout.
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(SWEETFALL_ASSET_FILES) / "effect")) {
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            for (size_t at = text.find("\"frame\": \""); at != std::string::npos;
                 at = text.find("\"frame\": \"", at + 1)) {
                const size_t from = at + 10, to = text.find('"', from);
                if (to != std::string::npos) frame(text.substr(from, to - from));
            }
        }
    }
    ~ComboArt() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::string folder_;
};

double emptyFrameNs() {
    engine::HeadlessHarness harness;
    engine::Director::getInstance().runWithScene(engine::Scene::create());
    constexpr int kFrames = 20000;
    const auto start = Clock::now();
    harness.runFrames(kFrames);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kFrames;
}

// A board in a running scene with its goal bar, as the lab builds it.
class Play {
public:
    Play(const std::string& text, unsigned seed) {
        static ComboArt art;
        engine::Log::setMinLevel(engine::LogLevel::Error);
        std::srand(seed);
        GameState::_isPaused = GameState::_isEnded = false;
        SpawnManager::getInstance()->preloadResources();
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
    const double empty = emptyFrameNs();
    double worst = 0, comboFrame = 0, sum = 0;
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
            const auto start = Clock::now();
            play->frame();
            const double ns =
                std::chrono::duration<double, std::nano>(Clock::now() - start).count();
            if (before && (!dragged->cell || dragged->state == CandySprite::Exploding))
                comboFrame = std::max(comboFrame, ns);
            playWorst = std::max(playWorst, ns);
            sum += ns;
            ++frames;
        }
        worst = std::max(worst, playWorst);
        ++plays;
        state.PauseTiming();
        dragged->release();
        play.reset();
        state.ResumeTiming();
    }
    state.counters["worst_frame_us"] = worst / 1000;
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
