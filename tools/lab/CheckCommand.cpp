#include "tools/lab/CheckCommand.h"

#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/level/Level.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"
#include "tools/lab/LabSession.h"

#include <memory>
#include <ostream>

namespace {

constexpr const char* kTool = "sweetfall-lab: ";
constexpr const char* kColourNames[] = {"", "red", "yellow", "blue", "green", "purple", "orange"};

int allowedColourCount(const Level& level) {
    int n = 0;
    for (int bits = level.allowedColorBits(); bits != 0; bits &= bits - 1) ++n;
    return n;
}

// What the level's board holds that a goal can be collected from.
struct BoardHas {
    int playable = 0;
    bool jelly = false, lock = false, oil = false;
};

BoardHas survey(Level& level) {
    BoardHas has;
    for (int r = 0; r < level.height; ++r) {
        for (int c = 0; c < level.width; ++c) {
            const Cell* cell = level.cellAt(r, c);
            if (cell->isHole) continue;
            ++has.playable;
            has.jelly = has.jelly || cell->jellyLayers > 0;
            has.lock = has.lock || cell->lockLayers > 0;
            has.oil = has.oil || cell->oilLayers > 0;
        }
    }
    return has;
}

// The first cell of a run of three or more pieces of one colour on the board
// as set up, before anything has moved: a fill that should have avoided one.
bool readyMadeMatch(const Board& board, int& row, int& col) {
    auto colour = [&board](int r, int c) {
        if (r < 0 || c < 0 || r >= board.rows || c >= board.cols) return 0;
        const Cell* cell = board.cellGrid[gridIndex(r, c)];
        const CandySprite* piece = board.pieceGrid[gridIndex(r, c)];
        if (!cell || cell->isHole || !piece || !isMatchableId(piece->type)) return 0;
        return colorOf(piece->type);
    };
    for (int r = 0; r < board.rows; ++r) {
        for (int c = 0; c < board.cols; ++c) {
            const int k = colour(r, c);
            if (k == 0) continue;
            if ((colour(r, c + 1) == k && colour(r, c + 2) == k) ||
                (colour(r + 1, c) == k && colour(r + 2, c) == k)) {
                row = r;
                col = c;
                return true;
            }
        }
    }
    return false;
}

// The problems of a level that Level::init accepted, in words; empty when
// there is none. The initial fill is tried only on a board that can hold one.
std::vector<std::string> problemsOf(Level& level) {
    std::vector<std::string> problems;
    const int colours = allowedColourCount(level);
    if (colours < 3)
        problems.push_back("its colour mask " + std::to_string(level.colorMask) + " allows " +
                           std::to_string(colours) + (colours == 1 ? " colour" : " colours") +
                           ", fewer than the three a board needs");
    const BoardHas has = survey(level);
    if (has.playable == 0) problems.push_back("its board has no playable cell");
    for (int i = 0; i < level.targetCount; ++i) {
        const int id = level.targets[i].id;
        std::string lacks;
        if (isPlainId(id) && (level.allowedColorBits() & (1 << (id - 1))) == 0)
            lacks = std::string("its colour mask does not allow ") + kColourNames[id];
        if ((id == Jelly1 || id == Jelly2) && !has.jelly) lacks = "its board has no jelly";
        if ((id == Lock1 || id == Lock2) && !has.lock) lacks = "its board has no lock";
        if ((id == Oil1 || id == Oil2) && !has.oil) lacks = "its board has no oil";
        if (!lacks.empty())
            problems.push_back("goal " + std::to_string(i + 1) + " (id " + std::to_string(id) +
                               ") cannot be reached: " + lacks);
    }
    if (problems.empty()) {
        LabSession session(level, 1, 300);
        int row = 0, col = 0;
        if (!session.ready())
            problems.push_back("its initial fill fails (the board cannot be set up)");
        else if (readyMadeMatch(session.board(), row, col))
            problems.push_back("its initial fill fails: a ready-made match at row " +
                               std::to_string(row) + ", column " + std::to_string(col));
        else if (!session.settle())
            problems.push_back(
                "its board does not settle within 300 s of game time after the "
                "initial fill");
        level.reset();
    }
    return problems;
}

}  // namespace

int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto fail = [&err](const std::string& line) {
        err << kTool << line << '\n';
        return 1;
    };
    std::string file;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--levels" && i + 1 < args.size()) {
            file = args[++i];
        } else if (args[i] == "--levels") {
            return fail("--levels needs a value");
        } else {
            return fail("check does not know the option '" + args[i] + "'");
        }
    }
    if (file.empty()) return fail("check needs --levels FILE");
    std::string error;
    const int count = countLabLevels(file, error);
    if (count < 0) return fail(error);

    int bad = 0;
    for (int n = 1; n <= count; ++n) {
        // Level::init makes the loader's own checks; its refusal is one line.
        std::unique_ptr<Level> level = loadLabLevel(file, n, error);
        if (!level) {
            ++bad;
            err << kTool << error << '\n';
            continue;
        }
        const std::vector<std::string> problems = problemsOf(*level);
        if (problems.empty()) continue;
        ++bad;
        std::string line = "level " + std::to_string(n) + " in '" + file + "' is malformed: ";
        for (size_t i = 0; i < problems.size(); ++i) line += (i ? "; " : "") + problems[i];
        err << kTool << line << '\n';
    }
    if (bad > 0) return 1;
    out << file << ": " << count << (count == 1 ? " level" : " levels") << ", none malformed\n";
    return 0;
}
