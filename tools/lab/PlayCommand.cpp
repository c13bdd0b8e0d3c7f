#include "tools/lab/PlayCommand.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"
#include "game/app/GameState.h"
#include "game/board/Board.h"
#include "game/board/BoardInvariants.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/SpawnManager.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

namespace {

constexpr const char* kTool = "sweetfall-lab: ";
// A drag of this share of a cell is taken as a swap by the touch handler.
constexpr float kDragShare = 0.6f;

struct DirectionName {
    const char* name;
    Direction dir;
};
constexpr DirectionName kDirections[] = {
    {"up", Up},
    {"down", Down},
    {"left", Left},
    {"right", Right},
};

bool parseInt(const std::string& text, long lo, long hi, long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < lo || value > hi) return false;
    out = value;
    return true;
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ',')) parts.push_back(part);
    if (!text.empty() && text.back() == ',') parts.push_back("");
    return parts;
}

bool parseCell(const std::string& row, const std::string& col, PlayAction& action) {
    long r = 0, c = 0;
    if (!parseInt(row, INT_MIN, INT_MAX, r) || !parseInt(col, INT_MIN, INT_MAX, c)) return false;
    action.row = static_cast<int>(r);
    action.col = static_cast<int>(c);
    return true;
}

// The state the lab reports: the numbers a level designer reads off a play.
struct LabState {
    const char* result = "playing";
    int movesLeft = 0;
    int score = 0;
    int stars = 0;
    std::vector<std::pair<int, int>> goals;  // id, remaining
    int rows = 0, cols = 0;
    std::vector<int> pieces, jelly, lock, oil, cover, cloth;
};

LabState captureState(const Board& board, const TargetBar& bar, const Level& level) {
    LabState s;
    if (board.result == PlayResult::Won) s.result = "won";
    if (board.result == PlayResult::Lost) s.result = "lost";
    s.movesLeft = bar.moves;
    s.score = bar.score;
    s.stars = bar.starsGained;
    for (int i = 0; i < level.targetCount; ++i)
        s.goals.emplace_back(level.targets[i].id, std::max(0, level.remainingTargets[i].count));
    s.rows = board.rows;
    s.cols = board.cols;
    for (int r = 0; r < board.rows; ++r) {
        for (int c = 0; c < board.cols; ++c) {
            const Cell* cell = board.cellGrid[gridIndex(r, c)];
            const CandySprite* piece = board.pieceGrid[gridIndex(r, c)];
            s.pieces.push_back(cell->isHole ? -1 : piece ? piece->type : 0);
            s.jelly.push_back(cell->jellyLayers);
            s.lock.push_back(cell->lockLayers);
            s.oil.push_back(cell->oilLayers);
            s.cover.push_back(piece ? piece->coverCount : 0);
            s.cloth.push_back(cell->hasFootCloth ? 1 : 0);
        }
    }
    return s;
}

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void writeGrid(JsonWriter& w, const char* key, const std::vector<int>& values, int rows, int cols) {
    w.Key(key);
    w.StartArray();
    for (int r = 0; r < rows; ++r) {
        w.StartArray();
        for (int c = 0; c < cols; ++c) w.Int(values[r * cols + c]);
        w.EndArray();
    }
    w.EndArray();
}

void writeStateFields(JsonWriter& w, const LabState& s, int level, unsigned seed) {
    w.Key("level");
    w.Int(level);
    w.Key("seed");
    w.Uint(seed);
    w.Key("result");
    w.String(s.result);
    w.Key("movesLeft");
    w.Int(s.movesLeft);
    w.Key("score");
    w.Int(s.score);
    w.Key("stars");
    w.Int(s.stars);
    w.Key("goals");
    w.StartArray();
    for (const auto& [id, remaining] : s.goals) {
        w.StartObject();
        w.Key("id");
        w.Int(id);
        w.Key("remaining");
        w.Int(remaining);
        w.EndObject();
    }
    w.EndArray();
    w.Key("rows");
    w.Int(s.rows);
    w.Key("cols");
    w.Int(s.cols);
    writeGrid(w, "pieces", s.pieces, s.rows, s.cols);
    writeGrid(w, "jelly", s.jelly, s.rows, s.cols);
    writeGrid(w, "lock", s.lock, s.rows, s.cols);
    writeGrid(w, "oil", s.oil, s.rows, s.cols);
    writeGrid(w, "cover", s.cover, s.rows, s.cols);
    writeGrid(w, "cloth", s.cloth, s.rows, s.cols);
}

// While it lives the engine's log lines are counted instead of echoed (a
// headless play has no pictures, and every piece would say so), unless
// SWEETFALL_LOG asks for them.
class QuietEngineLog {
public:
    QuietEngineLog() : previous_(engine::Log::minLevel()) {
        quiet_ = std::getenv("SWEETFALL_LOG") == nullptr;
        if (quiet_) engine::Log::setMinLevel(kSilent);
        sink_ = engine::Log::addSink([this](engine::LogLevel level, const std::string&) {
            if (level == engine::LogLevel::Error) ++errors_;
        });
    }
    ~QuietEngineLog() {
        engine::Log::removeSink(sink_);
        engine::Log::setMinLevel(previous_);
    }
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

// The level's entry from the catalogue file, read by the same code as the
// game's catalogue; null with one line in `error`.
std::unique_ptr<Level> loadLevel(const std::string& file, int number, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        error = "cannot read the catalogue '" + file + "'";
        return nullptr;
    }
    rapidjson::Document doc;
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
    const int count = static_cast<int>(levels->value.Size());
    if (number < 1 || number > count) {
        error = "level " + std::to_string(number) + " is not in '" + file + "', which has " +
                std::to_string(count) + (count == 1 ? " level" : " levels");
        return nullptr;
    }
    auto level = std::make_unique<Level>();
    std::string problem;
    if (!level->init(number, levels->value[number - 1], &problem)) {
        error = "level " + std::to_string(number) + " in '" + file + "' is malformed: " + problem;
        return nullptr;
    }
    return level;
}

}  // namespace

bool parsePlayOptions(const std::vector<std::string>& args, PlayOptions& out, std::string& error) {
    bool haveLevel = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--levels") {
            if (!value(out.levelsFile)) return false;
        } else if (arg == "--level") {
            long n = 0;
            if (!value(v)) return false;
            if (!parseInt(v, 1, INT_MAX, n)) {
                error = "--level expects a level number from 1, not '" + v + "'";
                return false;
            }
            out.level = static_cast<int>(n);
            haveLevel = true;
        } else if (arg == "--seed") {
            long n = 0;
            if (!value(v)) return false;
            if (!parseInt(v, 0, UINT_MAX, n)) {
                error = "--seed expects a number from 0 to " + std::to_string(UINT_MAX) +
                        ", not '" + v + "'";
                return false;
            }
            out.seed = static_cast<unsigned>(n);
        } else if (arg == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (arg == "--swap" || arg == "--tap") {
            if (!value(v)) return false;
            PlayAction action;
            action.text = arg + " " + v;
            const std::vector<std::string> parts = splitCommas(v);
            const bool swap = arg == "--swap";
            action.kind = swap ? PlayAction::Swap : PlayAction::Tap;
            const size_t want = swap ? 3 : 2;
            if (parts.size() != want || !parseCell(parts[0], parts[1], action)) {
                error = swap ? arg + " expects ROW,COL,DIR (DIR up, down, left or right), not '" +
                                   v + "'"
                             : arg + " expects ROW,COL, not '" + v + "'";
                return false;
            }
            if (swap) {
                for (const DirectionName& d : kDirections)
                    if (parts[2] == d.name) action.dir = d.dir;
                if (action.dir == NoDirection) {
                    error =
                        "--swap direction must be up, down, left or right, not '" + parts[2] + "'";
                    return false;
                }
            }
            out.actions.push_back(action);
        } else if (arg == "--trace") {
            out.trace = true;
        } else if (arg == "--check") {
            out.check = true;
        } else {
            error = "play does not know the option '" + arg + "'";
            return false;
        }
    }
    if (out.levelsFile.empty() || !haveLevel) {
        error = "play needs --levels FILE and --level N";
        return false;
    }
    return true;
}

int runPlay(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    auto fail = [&err](const std::string& line) {
        err << kTool << line << '\n';
        return 1;
    };
    std::string error;
    std::unique_ptr<Level> level = loadLevel(options.levelsFile, options.level, error);
    if (!level) return fail(error);
    for (const PlayAction& a : options.actions)
        if (a.row < 0 || a.row >= level->height || a.col < 0 || a.col >= level->width)
            return fail(a.text + " is outside the board of level " + std::to_string(options.level) +
                        " (" + std::to_string(level->height) + " rows, " +
                        std::to_string(level->width) + " columns)");
    if (!options.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        if (!std::filesystem::is_directory(options.dataDir, ec))
            return fail("--data-dir '" + options.dataDir + "' is not a folder that can be made");
        engine::Files::shared().setWritableFolder(options.dataDir);
    }

#ifdef SWEETFALL_ASSET_DIR
    if (std::filesystem::is_directory(SWEETFALL_ASSET_DIR) &&
        engine::Files::shared().assetRoot().empty())
        engine::Files::shared().setAssetRoot(SWEETFALL_ASSET_DIR);
#endif
    QuietEngineLog log;
    std::vector<LabState> steps;
    LabState final;
    int status = 0;
    {
        engine::HeadlessHarness harness;
        std::srand(options.seed);
        GameState::_isPaused = false;
        GameState::_isEnded = false;
        GameState::_isBonusTime = false;
        SpawnManager::getInstance()->preloadResources();

        // The game scene's order: the board (its set-up shows the goal dialog),
        // then the goal bar.
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        engine::RefPtr<Board> board = Board::create();
        if (!board->initWithLevel(level.get()))
            return fail("level " + std::to_string(options.level) + " cannot be set up");
        scene->addChild(board.get());
        engine::RefPtr<TargetBar> bar = TargetBar::create(level.get());
        scene->addChild(bar.get());
        engine::Director::getInstance().runWithScene(scene.get());

        auto settle = [&] {
            harness.runFrames(1);  // the flag is the last frame's
            return harness.runUntil(
                [&] { return board->waitingForMove || board->result != PlayResult::None; },
                options.settleSeconds);
        };
        auto checked = [&](const std::string& after) {
            if (!options.check) return true;
            const std::vector<std::string> problems = BoardInvariants::check(*board);
            for (const std::string& p : problems) err << kTool << after << ": " << p << '\n';
            return problems.empty();
        };

        char cap[32];
        std::snprintf(cap, sizeof cap, "%g", options.settleSeconds);
        if (!settle()) {
            status = fail(std::string("board did not settle within ") + cap +
                          " s of game time after the goal dialog");
        } else if (!checked("at the start")) {
            status = 1;
        }
        for (size_t i = 0; status == 0 && i < options.actions.size(); ++i) {
            const PlayAction& a = options.actions[i];
            const engine::Vec2 from = board->convertToWorldSpace(board->cellCenter(a.row, a.col));
            if (a.kind == PlayAction::Tap) {
                harness.tap(from);
            } else {
                engine::Vec2 step;
                if (a.dir == Up) step = {0, 1};
                if (a.dir == Down) step = {0, -1};
                if (a.dir == Left) step = {-1, 0};
                if (a.dir == Right) step = {1, 0};
                const engine::Vec2 to = from + step * (kDragShare * board->cellSize.width);
                harness.touchBegan(from);
                harness.touchMoved(to);
                harness.touchEnded(to);
            }
            if (!settle()) {
                status = fail(std::string("board did not settle within ") + cap +
                              " s of game time after " + a.text);
                break;
            }
            if (!checked("after " + a.text)) {
                status = 1;
                break;
            }
            if (options.trace) steps.push_back(captureState(*board, *bar, *level));
        }
        final = captureState(*board, *bar, *level);

        engine::Director::getInstance().reset();
        scene.reset();
        board.reset();
        bar.reset();
        engine::AutoreleasePool::current().drain();
    }
    GameState::_isPaused = false;
    GameState::_isEnded = false;
    GameState::_isBonusTime = false;
    if (status != 0) return status;

    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    writeStateFields(w, final, options.level, options.seed);
    if (options.trace) {
        w.Key("steps");
        w.StartArray();
        for (const LabState& s : steps) {
            w.StartObject();
            writeStateFields(w, s, options.level, options.seed);
            w.EndObject();
        }
        w.EndArray();
    }
    w.EndObject();
    out << buffer.GetString() << '\n';
    if (log.quiet() && log.errors() > 0)
        err << kTool << "engine errors during the play: " << log.errors()
            << " (missing assets?); SWEETFALL_LOG=error shows them\n";
    return 0;
}

int playCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PlayOptions options;
    std::string error;
    if (!parsePlayOptions(args, options, error)) {
        err << kTool << error << '\n';
        return 1;
    }
    return runPlay(options, out, err);
}
