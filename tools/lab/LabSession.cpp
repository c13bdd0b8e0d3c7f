/*
 * Loads levels from a JSON catalogue and plays them without a window, driving the board with
 * touches and reading the outcome back as plain data. A level comes from loadLabLevel() or an
 * opened LabCatalogue and is handed to a LabSession, which builds the scene around it. A caller
 * then sends swap(), tap() or useBooster(), lets frames run with settle() or step(), and takes
 * capture(), whose result stateHash() turns into one comparable number. Game flags, the random
 * seed, the director and the sound switch are process-wide, so sessions must follow one another
 * and not overlap.
 */
#include "tools/lab/LabSession.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/GameState.h"
#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/hud/BoosterBar.h"
#include "game/hud/TargetBar.h"
#include "game/hud/TargetNode.h"
#include "game/level/Level.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/SpawnManager.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// A drag of this share of a cell is taken as a swap by the touch handler.
constexpr float kDragShare = 0.6f;

// The number a label of the goal bar reads; `own` when there is no label.
int shownNumber(const engine::Node* label, int own) {
    // The cast gives null both for a missing label and for a node of another type, and `own`
    // covers both. atoi stops at the first character that is no digit, so "12/30" reads as 12 and
    // a text without a leading number as 0.
    const auto* text = dynamic_cast<const engine::TextBMFont*>(label);
    return text ? std::atoi(text->getString().c_str()) : own;
}

// Reads what the player sees, not what the game counts, so that the two can be compared. Each
// value falls back to the bar's own field where its node is missing.
LabBarView viewOf(const TargetBar& bar) {
    LabBarView view;
    view.moves = shownNumber(bar.lblMoveCount, bar.moves);
    view.score = shownNumber(bar.lblScore, bar.score);
    // A star with a node counts when that node is visible. Without one, starsGained decides: with
    // 2 gained, s = 0 and s = 1 count and s = 2 does not.
    for (int s = 0; s < TargetBar::kStars; ++s)
        view.stars += bar.starDone[s] ? bar.starDone[s]->isVisible() : bar.starsGained > s;
    for (int i = 0; i < bar.targetCount; ++i) {
        const TargetNode* slot = bar.targetNodes[i];
        LabBarView::Goal goal;
        goal.id = bar.targetIds[i];
        const engine::Node* count = slot ? slot->lblCount : nullptr;
        // A count label that exists but is hidden reads as 0, whatever its text still says.
        goal.shown = !count               ? bar.targetCounts[i]
                     : count->isVisible() ? shownNumber(count, bar.targetCounts[i])
                                          : 0;
        const engine::Node* tick = slot ? slot->markDone : nullptr;
        goal.done = tick ? tick->isVisible() : bar.targetCounts[i] == 0;
        view.goals.push_back(goal);
    }
    return view;
}

// While it lives the engine's log lines are counted instead of echoed (a
// headless play has no pictures, and every piece would say so), unless
// SWEETFALL_LOG asks for them.
class QuietEngineLog {
public:
    // previous_ is read in the initialiser, before the level changes, so the destructor can put it
    // back. Setting SWEETFALL_LOG to any value, even an empty one, keeps the echo; errors are
    // counted either way.
    QuietEngineLog() : previous_(engine::Log::minLevel()) {
        quiet_ = std::getenv("SWEETFALL_LOG") == nullptr;
        if (quiet_) engine::Log::setMinLevel(kSilent);
        // Errors only: the lines below them are not even made.
        sink_ = engine::Log::addSink(
            [this](engine::LogLevel level, const std::string&) {
                if (level == engine::LogLevel::Error) ++errors_;
            },
            engine::LogLevel::Error);
    }
    ~QuietEngineLog() {
        engine::Log::removeSink(sink_);
        engine::Log::setMinLevel(previous_);
    }
    // The sink's lambda holds `this` and the destructor removes the sink, so a copy would remove
    // it a second time and count nothing itself.
    QuietEngineLog(const QuietEngineLog&) = delete;
    QuietEngineLog& operator=(const QuietEngineLog&) = delete;

    int errors() const { return errors_; }
    bool quiet() const { return quiet_; }

private:
    // Above every level the log has: nothing reaches stderr.
    static constexpr engine::LogLevel kSilent =
        static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1);
    engine::LogLevel previous_;
    bool quiet_ = false;
    int sink_ = 0;
    int errors_ = 0;
};

// The parsed catalogue's "levels" array, or null with one line in `error`.
const rapidjson::Value* catalogueLevels(const std::string& file, rapidjson::Document& doc,
                                        std::string& error) {
    // The returned pointer points into `doc`, so the caller must keep that document alive and
    // unchanged for as long as it uses the array.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // An empty file gets past this check, since only `text` notes that nothing was copied; the
    // parser then reports it.
    if (!in || in.bad()) {
        error = "cannot read the catalogue '" + file + "'";
        return nullptr;
    }
    const std::string json = text.str();
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError()) {
        error = "the catalogue '" + file +
                "' is not valid JSON: " + rapidjson::GetParseError_En(doc.GetParseError()) +
                " at offset " + std::to_string(doc.GetErrorOffset());
        return nullptr;
    }
    auto levels = doc.IsObject() ? doc.FindMember("levels") : doc.MemberEnd();
    if (!doc.IsObject() || levels == doc.MemberEnd() || !levels->value.IsArray()) {
        error = "the catalogue '" + file + "' has no \"levels\" array";
        return nullptr;
    }
    return &levels->value;
}

// These flags are static and outlive a session. They are cleared both before a board is built and
// after it is torn down, so a play that ended paused or won leaves nothing for the next.
void resetGameFlags() {
    GameState::_isPaused = false;
    GameState::_isEnded = false;
    GameState::_isBonusTime = false;
}

}  // namespace

std::vector<LegalSwap> legalSwaps(Board& board) {
    std::vector<LegalSwap> legal;
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c)
            for (Direction dir : {Right, Down}) {
                // Only right and down are tried, so each pair of neighbours is tested once: the
                // swap of (2,3) and (2,4) is listed as (2,3) Right and not again as (2,4) Left.
                // The test value is kept with the move.
                const int test = board.canSwapCandies({r, c}, dir, nullptr, false, false);
                if (test >= 1) legal.push_back({r, c, dir, test});
            }
    return legal;
}

bool parseInt(const std::string& text, long long lo, long long hi, long long& out) {
    // strtoll would read an empty text as 0 with nothing left over, which would pass the check
    // below.
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be used up: "12x" stops at 'x' and fails, and "abc" stops at once. errno
    // catches values too large for long long. `out` is written only on success.
    if (errno != 0 || *end != '\0' || value < lo || value > hi) return false;
    out = value;
    return true;
}

namespace {

// Entry `number` of the catalogue read and checked; false with one line in `error`.
bool entryFrom(const std::string& file, const rapidjson::Value& levels, int number,
               LevelEntry& entry, std::string& error) {
    const int count = static_cast<int>(levels.Size());
    // Level numbers start at 1 and array indices at 0, so this check must come before
    // levels[number - 1].
    if (number < 1 || number > count) {
        error = "level " + std::to_string(number) + " is not in '" + file + "', which has " +
                std::to_string(count) + (count == 1 ? " level" : " levels");
        return false;
    }
    std::string problem;
    if (!Level::readEntry(number, levels[number - 1], entry, &problem)) {
        error = "level " + std::to_string(number) + " in '" + file + "' is malformed: " + problem;
        return false;
    }
    return true;
}

// Builds a new Level on each call, because a play changes the level's remaining targets; the entry
// itself is taken as const and can serve many plays.
std::unique_ptr<Level> levelOf(const LevelEntry& entry) {
    auto level = std::make_unique<Level>();
    level->init(entry);
    return level;
}

}  // namespace

std::unique_ptr<Level> loadLabLevel(const std::string& file, int number, std::string& error) {
    rapidjson::Document doc;
    const rapidjson::Value* levels = catalogueLevels(file, doc, error);
    LevelEntry entry;
    // The entry is read while `doc` is still alive; `levels` must be tested first, since it is
    // null when the catalogue failed to load.
    if (!levels || !entryFrom(file, *levels, number, entry, error)) return nullptr;
    return levelOf(entry);
}

bool LabCatalogue::open(const std::string& file, std::string& error) {
    auto doc = std::make_shared<rapidjson::Document>();
    const rapidjson::Value* levels = catalogueLevels(file, *doc, error);
    // Nothing is stored until the file has loaded, so a failed open leaves the previous catalogue
    // in use.
    if (!levels) return false;
    file_ = file;
    // Shared ownership of the document keeps levels_ valid, as it points inside it.
    doc_ = doc;
    levels_ = levels;
    // One empty slot per level. This also drops entries cached from an earlier file, which would
    // otherwise answer for the same numbers.
    entries_.assign(levels->Size(), nullptr);
    return true;
}

int LabCatalogue::count() const {
    return levels_ ? static_cast<int>(static_cast<const rapidjson::Value*>(levels_)->Size()) : 0;
}

std::unique_ptr<Level> LabCatalogue::level(int number, std::string& error) const {
    if (!levels_) {
        error = "no catalogue is open";
        return nullptr;
    }
    const bool inRange = number >= 1 && number <= static_cast<int>(entries_.size());
    // An entry is parsed on first use and then reused. A number out of range goes on to
    // entryFrom(), which writes the error, and a malformed entry is not cached.
    if (inRange && entries_[number - 1]) return levelOf(*entries_[number - 1]);
    auto entry = std::make_shared<LevelEntry>();
    if (!entryFrom(file_, *static_cast<const rapidjson::Value*>(levels_), number, *entry, error))
        return nullptr;
    entries_[number - 1] = entry;
    return levelOf(*entry);
}

uint64_t stateHash(const LabState& s) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](int64_t v) {
        // Each value goes in as eight bytes, lowest first. The multiplication after each xor makes
        // the order count, so the fields must always be mixed in the same sequence.
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    auto mixGrid = [&mix](const std::vector<int>& grid) {
        // The size goes in ahead of the cells so that neighbouring grids cannot run together:
        // {1},{2,3} and {1,2},{3} give different input.
        mix(static_cast<int64_t>(grid.size()));
        for (int v : grid) mix(v);
    };
    for (const char* c = s.result; *c; ++c) mix(*c);
    mix(s.movesLeft);
    mix(s.score);
    mix(s.stars);
    mix(static_cast<int64_t>(s.goals.size()));
    for (const auto& [id, remaining] : s.goals) {
        mix(id);
        mix(remaining);
    }
    mix(s.rows);
    mix(s.cols);
    // The view of the goal bar is left out of the hash, so two states that differ only in what the
    // labels show hash alike.
    for (const std::vector<int>* grid : {&s.pieces, &s.jelly, &s.lock, &s.oil, &s.cover, &s.cloth})
        mixGrid(*grid);
    return h;
}

void useBakedAssets() {
#ifdef SWEETFALL_ASSET_DIR
    // An asset root that is already set wins over the baked one, and a baked path that no longer
    // exists is ignored.
    if (std::filesystem::is_directory(SWEETFALL_ASSET_DIR) &&
        engine::Files::shared().assetRoot().empty())
        engine::Files::shared().setAssetRoot(SWEETFALL_ASSET_DIR);
#endif
}

std::string hashText(uint64_t hash) {
    // Sixteen hex digits and the closing zero. Leading zeros are kept, so 255 becomes
    // "00000000000000ff" and all hashes have the same length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The order of the members matters: they are destroyed in reverse, so the harness goes while the
// log guard still counts errors, and the sound switch is restored last.
struct LabSession::Parts {
    // A headless play has no speakers: the sound effects are not even asked
    // for (the game's course does not depend on them).
    struct Mute {
        bool was = SoundManager::_effectsOn;
        Mute() { SoundManager::_effectsOn = false; }
        ~Mute() { SoundManager::_effectsOn = was; }
    } mute;
    Level* level = nullptr;
    float settleSeconds = 300;
    QuietEngineLog log;
    engine::HeadlessHarness harness;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<Board> board;
    engine::RefPtr<TargetBar> bar;
    engine::RefPtr<BoosterBar> boosterBar;
    bool ready = false;
};

LabSession::LabSession(Level& level, unsigned seed, float settleSeconds, LabClock clock,
                       bool boosterBar)
    : parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    // Fast turns on both fast-forward and the skipping of unchanged steps, Reference turns on
    // neither, and any other clock only skips steps.
    p.harness.setFastForward(clock == LabClock::Fast);
    Board::skipUnchangedSteps = clock != LabClock::Reference;
    // Only the pointer is kept, so the level must outlive the session.
    p.level = &level;
    p.settleSeconds = settleSeconds;
    // Seeding comes before the board is created, so that whatever its set-up draws from rand()
    // repeats with the same seed.
    std::srand(seed);
    resetGameFlags();
    SpawnManager::getInstance()->preloadResources();

    // The game scene's order: the board (its set-up shows the goal dialog),
    // then the goal bar.
    p.scene = engine::Scene::create();
    p.board = Board::create();
    // On failure there is no goal bar and no running scene, and ready() stays false; callers must
    // check it before playing or calling capture().
    if (!p.board->initWithLevel(&level)) return;
    p.scene->addChild(p.board.get());
    p.bar = TargetBar::create(&level);
    p.scene->addChild(p.bar.get());
    if (boosterBar) {
        p.boosterBar = BoosterBar::create(&level);
        p.boosterBar->board = p.board.get();
        p.board->boosterBar = p.boosterBar.get();
        p.scene->addChild(p.boosterBar.get());
    }
    engine::Director::getInstance().runWithScene(p.scene.get());
    p.ready = true;
}

LabSession::~LabSession() {
    Parts& p = *parts_;
    // The director lets go of the scene first, then the session drops its own references, and the
    // pool is drained last. All this happens in the body, while the harness and log guard in Parts
    // still exist.
    engine::Director::getInstance().reset();
    p.scene.reset();
    p.board.reset();
    p.bar.reset();
    p.boosterBar.reset();
    engine::AutoreleasePool::current().drain();
    resetGameFlags();
    Board::skipUnchangedSteps = true;
}

bool LabSession::ready() const {
    return parts_->ready;
}

bool LabSession::settle() {
    Parts& p = *parts_;
    // Without this frame, a board that was waiting before a swap was sent would still look as if
    // it were waiting, and settle() would return at once.
    p.harness.runFrames(1);  // the flag is the last frame's
    return p.harness.runUntil([this] { return waiting(); }, p.settleSeconds);
}

int LabSession::step(int maxFrames) {
    Parts& p = *parts_;
    // One frame runs even when maxFrames is 0 or less. The result is the number of frames that
    // passed, this one included.
    p.harness.runFrames(1);
    // As settle() runs its frames: a board that waits or has its result is
    // left there; otherwise the quiet frames after this one change nothing
    // the caller could see.
    if (maxFrames <= 1 || waiting()) return 1;
    engine::Director& director = engine::Director::getInstance();
    return 1 + director.skipQuietFrames(engine::HeadlessHarness::kFrame, maxFrames - 1,
                                        std::numeric_limits<double>::infinity());
}

// A still board without a move shuffles after a second of stillness.
constexpr float kShuffleWaitSeconds = 5;

bool LabSession::awaitShuffle() {
    Parts& p = *parts_;
    const Board* board = p.board.get();
    // The count is noted before any frame runs, so only a shuffle from now on ends the wait. A
    // play that gets its result meanwhile ends it too.
    const int before = board->fruitlessShuffles;
    if (!p.harness.runUntil(
            [board, before] {
                return board->fruitlessShuffles > before || board->result != PlayResult::None;
            },
            kShuffleWaitSeconds))
        return false;
    return settle();
}

bool LabSession::useBooster(BoosterType type, int row, int col) {
    Parts& p = *parts_;
    BoosterBar* bar = p.boosterBar.get();
    // Booster types count from 1 and the slots from 0: type 1 uses slot 0, and a type of 0 gives
    // -1 and is refused.
    const int i = static_cast<int>(type) - 1;
    if (!bar || i < 0 || i >= kBoosterTypeCount || !bar->boosterNodes[i]) return false;
    BoosterNode* node = bar->boosterNodes[i];
    const int before = node->count;
    if (engine::CheckBox* box = node->checkBox) {
        const engine::Size size = box->getContentSize();
        p.harness.tap(box->convertToWorldSpace({size.width / 2, size.height / 2}));
        p.harness.runFrames(1);
    }
    // The bar has the last word on whether the tap selected the booster; without that, a tap on
    // the board would be an ordinary touch.
    if (bar->selectedBooster != static_cast<int>(type)) return false;
    p.harness.tap(p.board->convertToWorldSpace(p.board->cellCenter(row, col)));
    p.harness.runFrames(1);
    // A drop in the count is the proof that the booster was used. The board may still be moving
    // then, so the caller settles it.
    if (node->count < before) return true;
    // Refused: the selection is put down again, as a player would.
    bar->boosterCanceled();
    return false;
}

// `out` must have room for kBoosterTypeCount numbers. Slots without a node, or a session without a
// booster bar, give 0.
void LabSession::boosterCounts(int out[kBoosterTypeCount]) const {
    const BoosterBar* bar = parts_->boosterBar.get();
    for (int i = 0; i < kBoosterTypeCount; ++i)
        out[i] = bar && bar->boosterNodes[i] ? bar->boosterNodes[i]->count : 0;
}

bool LabSession::waiting() const {
    const Board* board = parts_->board.get();
    // A finished play counts as waiting too; otherwise settle() would run until its time limit
    // after the last move.
    return board->waitingForMove || board->result != PlayResult::None;
}

void LabSession::swap(int row, int col, Direction dir) {
    Parts& p = *parts_;
    const engine::Vec2 from = p.board->convertToWorldSpace(p.board->cellCenter(row, col));
    engine::Vec2 step;
    // Scene coordinates grow upwards, so Down is a negative y.
    if (dir == Up) step = {0, 1};
    if (dir == Down) step = {0, -1};
    if (dir == Left) step = {-1, 0};
    if (dir == Right) step = {1, 0};
    // With a cell 100 wide the drag covers 60, which is enough for the touch handler and still
    // ends nearer the neighbour's centre than this cell's.
    const engine::Vec2 to = from + step * (kDragShare * p.board->cellSize.width);
    p.harness.touchBegan(from);
    p.harness.touchMoved(to);
    p.harness.touchEnded(to);
}

void LabSession::tap(int row, int col) {
    Parts& p = *parts_;
    p.harness.tap(p.board->convertToWorldSpace(p.board->cellCenter(row, col)));
}

Board& LabSession::board() {
    return *parts_->board;
}

LabState LabSession::capture() const {
    const Board& board = *parts_->board;
    const TargetBar& bar = *parts_->bar;
    const Level& level = *parts_->level;
    LabState s;
    if (board.result == PlayResult::Won) s.result = "won";
    if (board.result == PlayResult::Lost) s.result = "lost";
    s.movesLeft = bar.moves;
    s.score = bar.score;
    s.stars = bar.starsGained;
    // Goals come from the level's own counters, not from the bar. A counter that went below zero
    // is recorded as 0.
    for (int i = 0; i < level.targetCount; ++i)
        s.goals.emplace_back(level.targets[i].id, std::max(0, level.remainingTargets[i].count));
    s.rows = board.rows;
    s.cols = board.cols;
    // The grids are filled row by row, so cell (r, c) stands at r * cols + c: with 9 columns, (2,
    // 3) is entry 21.
    for (int r = 0; r < board.rows; ++r) {
        for (int c = 0; c < board.cols; ++c) {
            const Cell* cell = board.cellGrid[gridIndex(r, c)];
            const CandySprite* piece = board.pieceGrid[gridIndex(r, c)];
            // -1 marks a hole and 0 a cell without a piece, which keeps the two apart in the hash.
            s.pieces.push_back(cell->isHole ? -1 : piece ? piece->type : 0);
            s.jelly.push_back(cell->jellyLayers);
            s.lock.push_back(cell->lockLayers);
            s.oil.push_back(cell->oilLayers);
            s.cover.push_back(piece ? piece->coverCount : 0);
            s.cloth.push_back(cell->hasFootCloth ? 1 : 0);
        }
    }
    s.bar = viewOf(bar);
    return s;
}

int LabSession::engineErrors() const {
    return parts_->log.errors();
}

bool LabSession::logQuiet() const {
    return parts_->log.quiet();
}
