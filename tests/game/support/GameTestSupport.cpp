#include "game/support/GameTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "game/app/GameState.h"
#include "game/board/BoardInvariants.h"
#include "game/board/CandyList.h"
#include "game/level/LevelManager.h"
#include "game/pieces/CandySpriteNames.h"
#include "game/pieces/SpawnManager.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace game_test {
namespace {

// The smallest layout these tests use: a root node with no children.
constexpr const char* kStubLayout =
    R"({"format": "sweetfall-layout", "version": 1, "root": {"type": "node"}})";

// The suites run without the baked asset tree. The animated layouts pieces and
// board marks use come from a folder of empty stand-ins on the search path, so
// the loader finds them; board decoration frames are not registered, so their
// sprites warn: those warnings stay off stderr (capture sinks see every line).
class GameTestEnvironment : public ::testing::Environment {
public:
    // Writes one stub for each layout name the pieces and spawn animations use, then adds the
    // folder to the search path. Names that are null or do not end in ".csb" are skipped, because
    // the sprite name table also holds ".png" entries.
    void SetUp() override {
        engine::Log::setMinLevel(engine::LogLevel::Error);
        char pattern[] = "/tmp/sweetfall-layouts-XXXXXX";
        if (const char* made = mkdtemp(pattern)) folder_ = made;
        auto stub = [this](const char* name) {
            const size_t n = name ? std::strlen(name) : 0;
            if (n < 4 || std::strcmp(name + n - 4, ".csb") != 0) return;
            const std::filesystem::path path = std::filesystem::path(folder_) / name;
            // Layout names may contain folders, which must exist before the file can be written.
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << kStubLayout;
        };
        for (const char* name : szCandySpriteNames) stub(name);
        for (int type = 1; type <= 19; ++type) stub(SpawnManager::animationSpriteFile(type));
        engine::Files::shared().addSearchPath(folder_);
    }
    void TearDown() override {
        // Cleared while the engine is still up, before the stub files are removed.
        SpawnManager::getInstance()->clear();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }

private:
    std::string folder_;
};
// Registered during static initialisation, so it is in place before the tests start. gtest takes
// ownership of the environment and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GameTestEnvironment());

}  // namespace

TempAssets::TempAssets() {
    char pattern[] = "/tmp/sweetfall-game-XXXXXX";
    if (const char* made = mkdtemp(pattern)) root_ = made;
    // Remembered so that the destructor can put it back; nested instances must therefore end in
    // reverse order.
    previousRoot_ = engine::Files::shared().assetRoot();
    engine::Files::shared().setAssetRoot(root_);
}

TempAssets::~TempAssets() {
    engine::Files::shared().setAssetRoot(previousRoot_);
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

void TempAssets::write(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = std::filesystem::path(root_) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Writes the text to the file the level manager reads and loads it at once, so the catalogue takes
// the same path as in the game.
void TempAssets::loadCatalogue(const std::string& text) const {
    write(LevelManager::kCatalogueFile, text);
    LevelManager::getInstance()->load();
}

// Registers a 128 by 128 placeholder for each ".png" piece name. Frames already in the cache are
// left alone, so every fixture can call this.
void registerPieceFrames() {
    auto add = [](const char* name) {
        const size_t n = std::strlen(name);
        if (n < 4 || std::strcmp(name + n - 4, ".png") != 0) return;
        if (engine::SpriteFrameCache::shared().hasSpriteFrame(name)) return;
        engine::SpriteFrameCache::shared().addSpriteFrame(
            engine::SpriteFrame::create("test-sheet.png", engine::Rect(0, 0, 128, 128), false, {},
                                        engine::Size(128, 128)),
            name);
    };
    for (const char* name : szCandySpriteNames) add(name);
    add("images/plist/candy/candy_bg_01.png");
}

// Builds the level and its board, and stops there unless running is set; otherwise the board goes
// into a scene that the director starts. A text that cannot be parsed is reported as a failure,
// and an empty level takes its place so that the constructor can finish.
BoardFixture::BoardFixture(const std::string& text, const TextBoardOptions& options, bool running,
                           bool idleHints) {
    registerPieceFrames();
    std::string error;
    TextBoardOptions withGoal = options;
    // A running board without a goal gets kOpenGoal; a goal set by the test is kept.
    if (running && withGoal.targets[0].count <= 0) withGoal.targets[0] = kOpenGoal;
    level = TextBoard::buildLevel(text, withGoal, &error);
    if (!level) {
        ADD_FAILURE() << "bad text board: " << error;
        level = std::make_unique<Level>();
    }
    board = Board::create();
    keep_ = board;
    if (!board->initWithLevel(level.get())) ADD_FAILURE() << "board set-up failed";
    board->idleHints = idleHints;
    if (!running) return;
    scene_ = engine::Scene::create();
    engine::Node* wrapper = engine::Node::create();
    wrapper->setPosition(240, 380);
    scene_->addChild(wrapper);
    wrapper->addChild(board);
    board->setPosition(0, 0);
    engine::Director::getInstance().runWithScene(scene_.get());
}

// The director lets go of the scene first, then the fixture drops its own references, and the pool
// is drained last to free what was still waiting in it.
BoardFixture::~BoardFixture() {
    engine::Director::getInstance().reset();
    scene_.reset();
    keep_.reset();
    engine::AutoreleasePool::current().drain();
}

// A waiting phase alone is not enough: busyTime must have run out too. Gives up after 5 seconds.
bool BoardFixture::waitForPlay() {
    return harness.runUntil(
        [this] { return board->phase == kPhaseWaiting && board->busyTime <= 0; }, 5);
}

engine::Vec2 BoardFixture::touchPoint(int row, int col) const {
    return board->convertToWorldSpace(board->cellCenter(row, col));
}

std::string BoardFixture::text() const {
    return TextBoard::normalize(TextBoard::print(*board));
}

PlayFixture::PlayFixture(const std::string& text, const TextBoardOptions& options,
                         bool idleHints)
    : fixture(text, options, true, idleHints) {
    bar = TargetBar::create(fixture.level.get());
    ready = fixture.waitForPlay();
}

// These flags are static and would otherwise carry over, so a test that ended the game would leave
// the next one ended too.
PlayFixture::~PlayFixture() {
    GameState::_isPaused = false;
    GameState::_isEnded = false;
    GameState::_isBonusTime = false;
    bar.reset();
}

// Drags from the centre of the cell by 0.6 of its width. The border is 0.5 away, so the touch ends
// inside the neighbouring cell. Up is positive y.
void PlayFixture::swap(int row, int col, Direction dir) {
    engine::Vec2 step;
    if (dir == Up) step = {0, 1};
    if (dir == Down) step = {0, -1};
    if (dir == Left) step = {-1, 0};
    if (dir == Right) step = {1, 0};
    const engine::Vec2 from = fixture.touchPoint(row, col);
    const engine::Vec2 to = from + step * (0.6f * board()->cellSize.width);
    fixture.harness.touchBegan(from);
    fixture.harness.touchMoved(to);
    fixture.harness.touchEnded(to);
}

bool PlayFixture::settle(float seconds) {
    // The flag is the last frame's: a touch since then needs a frame first.
    frames(1);
    return fixture.harness.runUntil(
        [this] { return board()->waitingForMove || board()->result != PlayResult::None; }, seconds);
}

// One line for each broken board rule, so an empty string means that none was found.
std::string PlayFixture::problems() const {
    std::string all;
    for (const std::string& line : BoardInvariants::check(*board())) all += line + "\n";
    return all;
}

// Draws the pending groups as a grid, with each cell showing the index of its group or "." for
// none, as in "0 0 . 1". The search does not stop at the first match, so a piece found in several
// groups shows the highest index.
std::string groupText(const Board& b) {
    std::string text;
    for (int r = 0; r < b.rows; ++r) {
        for (int c = 0; c < b.cols; ++c) {
            std::string cell = ".";
            for (int g = 0; g < b.pendingLists.count(); ++g)
                if (b.pendingLists[g]->pieces.contains(b.pieceAt(r, c))) cell = std::to_string(g);
            text += (c ? " " : "") + cell;
        }
        text += "\n";
    }
    return text;
}

}  // namespace game_test
