/*
 * Plays one level from the command line and prints how it stands at the end as one line of JSON.
 * parsePlayOptions turns the arguments into a PlayOptions with the actions in the order given;
 * runPlay loads the level, builds a LabSession on it and sends the actions one by one, letting the
 * board settle before the first and after each. The states are copied out before the session ends
 * and the JSON is written from those copies. On any failure the messages go to `err`, the exit
 * code is 1 and `out` stays empty.
 */
#include "tools/lab/PlayCommand.h"

#include "engine/platform/Files.h"
#include "game/board/Board.h"
#include "game/board/BoardInvariants.h"
#include "game/level/Level.h"
#include "tools/lab/LabSession.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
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

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ',')) parts.push_back(part);
    // getline yields no part after a trailing comma, so the empty one is added by hand. `1,2,`
    // thus gives three parts and is refused as a tap, which wants two.
    if (!text.empty() && text.back() == ',') parts.push_back("");
    return parts;
}

// Only the range of int is checked here, since the board's size is not known yet: `-1,0` passes
// and is refused in runPlay once the level is loaded.
bool parseCell(const std::string& row, const std::string& col, PlayAction& action) {
    long long r = 0, c = 0;
    if (!parseInt(row, INT_MIN, INT_MAX, r) || !parseInt(col, INT_MIN, INT_MAX, c)) return false;
    action.row = static_cast<int>(r);
    action.col = static_cast<int>(c);
    return true;
}

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The grid lies row by row in one list that must hold rows * cols values: with 9 columns, row 2,
// column 3 is at 2 * 9 + 3 = 21.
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

// Fills an object that the caller has opened and will close. The final state and each traced step
// go through here, so both carry the same fields.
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
    w.Key("hash");
    w.String(hashText(stateHash(s)).c_str());
    w.Key("bar");
    w.StartObject();
    w.Key("moves");
    w.Int(s.bar.moves);
    w.Key("score");
    w.Int(s.bar.score);
    w.Key("stars");
    w.Int(s.bar.stars);
    w.Key("goals");
    w.StartArray();
    for (const LabBarView::Goal& g : s.bar.goals) {
        w.StartObject();
        w.Key("id");
        w.Int(g.id);
        w.Key("shown");
        w.Int(g.shown);
        w.Key("done");
        w.Bool(g.done);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

}  // namespace

bool parsePlayOptions(const std::vector<std::string>& args, PlayOptions& out, std::string& error) {
    // Tracked apart from out.level, so the test at the end does not depend on that field's
    // default.
    bool haveLevel = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument, whatever it looks like, and moves `i` onto it, so the loop does
        // not read the value as an option.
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
            long long n = 0;
            if (!value(v)) return false;
            if (!parseInt(v, 1, INT_MAX, n)) {
                error = "--level expects a level number from 1, not '" + v + "'";
                return false;
            }
            out.level = static_cast<int>(n);
            haveLevel = true;
        } else if (arg == "--seed") {
            long long n = 0;
            if (!value(v)) return false;
            // Read as a long long because the upper half of the unsigned range does not fit an
            // int; after the range check the cast loses nothing.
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
            // Kept as typed, for instance `--swap 3,4,up`, so that runPlay can name the action in
            // its messages.
            action.text = arg + " " + v;
            const std::vector<std::string> parts = splitCommas(v);
            const bool swap = arg == "--swap";
            action.kind = swap ? PlayAction::Swap : PlayAction::Tap;
            const size_t want = swap ? 3 : 2;
            // The count is tested first: parts[0] and parts[1] are read only when they exist.
            if (parts.size() != want || !parseCell(parts[0], parts[1], action)) {
                error = swap ? arg + " expects ROW,COL,DIR (DIR up, down, left or right), not '" +
                                   v + "'"
                             : arg + " expects ROW,COL, not '" + v + "'";
                return false;
            }
            if (swap) {
                // Names match exactly, in lower case. An unknown one leaves `dir` as PlayAction
                // starts it, and the test below counts on that being NoDirection.
                for (const DirectionName& d : kDirections)
                    if (parts[2] == d.name) action.dir = d.dir;
                if (action.dir == NoDirection) {
                    error =
                        "--swap direction must be up, down, left or right, not '" + parts[2] + "'";
                    return false;
                }
            }
            out.actions.push_back(action);
        } else if (arg == "--every-frame") {
            out.clock = LabClock::Reference;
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
    std::unique_ptr<Level> level = loadLabLevel(options.levelsFile, options.level, error);
    if (!level) return fail(error);
    // Every action is checked before the play starts, so one cell off the board refuses the whole
    // run before a folder is made or a touch is sent.
    for (const PlayAction& a : options.actions)
        if (a.row < 0 || a.row >= level->height || a.col < 0 || a.col >= level->width)
            return fail(a.text + " is outside the board of level " + std::to_string(options.level) +
                        " (" + std::to_string(level->height) + " rows, " +
                        std::to_string(level->width) + " columns)");
    if (!options.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        // This test decides, not the result of the call above: a folder that already exists will
        // do, while a file of that name is refused.
        if (!std::filesystem::is_directory(options.dataDir, ec))
            return fail("--data-dir '" + options.dataDir + "' is not a folder that can be made");
        engine::Files::shared().setWritableFolder(options.dataDir);
    }

    // Has to come before the session, whose goal bar is built from these layouts.
    useBakedAssets();
    std::vector<LabState> steps;
    LabState final;
    int status = 0;
    int engineErrors = 0;
    bool logQuiet = false;
    {
        // The session lives only in this block, while `level`, which it plays on, outlives it.
        // Whatever is needed later is copied to the variables declared above before the block
        // ends.
        LabSession session(*level, options.seed, options.settleSeconds, options.clock);
        if (!session.ready())
            return fail("level " + std::to_string(options.level) + " cannot be set up");
        // Without --check this passes at once. Otherwise every broken rule is written to `err`,
        // each with the moment it was found, before the play is stopped.
        auto checked = [&](const std::string& after) {
            if (!options.check) return true;
            const std::vector<std::string> problems = BoardInvariants::check(session.board());
            for (const std::string& p : problems) err << kTool << after << ": " << p << '\n';
            return problems.empty();
        };

        char cap[32];
        std::snprintf(cap, sizeof cap, "%g", options.settleSeconds);
        if (!session.settle()) {
            status = fail(std::string("board did not settle within ") + cap +
                          " s of game time after the goal dialog");
        } else if (!checked("at the start")) {
            status = 1;
        }
        // A start that failed leaves `status` at 1, and no action is sent. settle() also succeeds
        // once the level has its result, so a finished level does not end the loop.
        for (size_t i = 0; status == 0 && i < options.actions.size(); ++i) {
            const PlayAction& a = options.actions[i];
            if (a.kind == PlayAction::Tap)
                session.tap(a.row, a.col);
            else
                session.swap(a.row, a.col, a.dir);
            if (!session.settle()) {
                status = fail(std::string("board did not settle within ") + cap +
                              " s of game time after " + a.text);
                break;
            }
            if (!checked("after " + a.text)) {
                status = 1;
                break;
            }
            // Taken after the board has settled and passed its check, so a completed trace has one
            // step per action, the last showing the same moment as `final`.
            if (options.trace) steps.push_back(session.capture());
        }
        final = session.capture();
        engineErrors = session.engineErrors();
        logQuiet = session.logQuiet();
    }
    // The reasons are already on `err`; the state captured above is dropped.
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
    // With the log on, the errors have already been shown there, so they are counted here only
    // when it was quiet. They do not change the exit code.
    if (logQuiet && engineErrors > 0)
        err << kTool << "engine errors during the play: " << engineErrors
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
