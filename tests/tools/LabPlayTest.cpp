/*
 * Plays short scripted games through playCommand and checks the JSON state it prints. Catalogue
 * turns text boards into a catalogue file in its own folder, play() runs the command in the same
 * process and parses what it wrote to out, and the tests compare moves, goals, grids and the goal
 * bar with values worked out from the board text. Refills depend on the seed, so a score or a
 * remaining count is often given as a bound and not as an exact number. One test calls
 * parsePlayOptions and runPlay separately, to change an option between the two.
 */
#include "tools/lab/PlayCommand.h"

#include "game/board/TextBoard.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <stdlib.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A catalogue file in a fresh folder, made of text boards.
class Catalogue {
public:
    explicit Catalogue(const std::vector<std::pair<std::string, TextBoardOptions>>& levels) {
        char pattern[] = "/tmp/sweetfall-lab-XXXXXX";
        if (const char* made = mkdtemp(pattern)) folder_ = made;
        std::vector<std::string> entries;
        for (const auto& [text, options] : levels) {
            BoardCodes codes;
            std::string error;
            // EXPECT and not ASSERT, because gtest's fatal assertions return from the function and
            // cannot be used in a constructor.
            EXPECT_TRUE(TextBoard::parse(text, codes, &error)) << error;
            entries.push_back(TextBoard::levelJson(codes, options));
        }
        write("levels.json", TextBoard::catalogueJson(entries));
    }
    ~Catalogue() {
        std::error_code ec;
        // With an error code a failed removal does not throw out of the destructor.
        std::filesystem::remove_all(folder_, ec);
    }
    // Only joins the names. The file need not exist, which the tests use for a missing catalogue
    // and for a data folder still to be made.
    std::string path(const std::string& name = "levels.json") const { return folder_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is complete on disk
        // when a command opens the file.
        std::ofstream(path(name), std::ios::binary) << text;
    }

private:
    std::string folder_;
};

// Options with a single goal in the first slot; the other fields keep their defaults. The 20 moves
// are what the tests subtract from, as in 20 - 1 = 19 after one swap.
TextBoardOptions goal(int id, int count, int moves = 20) {
    TextBoardOptions o;
    o.targets[0] = {id, count};
    o.moveCount = moves;
    return o;
}

// The document makes this type movable but not copyable.
struct LabRun {
    int status;
    std::string out, err;
    rapidjson::Document json;
};

LabRun play(const std::vector<std::string>& args) {
    LabRun run;
    std::ostringstream out, err;
    run.status = playCommand(args, out, err);
    run.out = out.str();
    run.err = err.str();
    // A refused command leaves out empty, and json then stays a null value. Parse errors are not
    // reported here: callers look at status and HasParseError before they read members.
    if (!run.out.empty()) run.json.Parse(run.out.c_str());
    return run;
}

int lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// No three alike stand in line at the start. Swapping row 1, column 2 with its right neighbour
// turns "R R G R" into "R R R G", so the action 1,2,right makes exactly one line of three reds.
const char* kBoard = "B Y G P\nR R G R\nY G B Y\nG B Y G\n";

TEST(LabPlayTest, BadInputGivesOneLineAndExitCodeOne) {
    Catalogue cat({{kBoard, goal(TargetBear, 1)}});
    cat.write("broken.json", "{\"levels\": [");
    cat.write("nolevels.json", "{\"stages\": []}");
    // Valid JSON with a levels array, so the file opens and it is the entry itself that is
    // refused.
    cat.write("malformed.json", "{\"levels\": [{\"Height\": 12, \"Width\": 3}]}");
    const std::string file = cat.path();
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Rows and columns count from 0, so on the 4 by 4 board row 4 is the first one outside. An
    // action with a well-formed position outside the board gets a different message from one that
    // cannot be read.
    const Case cases[] = {
        {{"--levels", file}, "needs --levels FILE and --level N"},
        {{"--level", "1"}, "needs --levels FILE and --level N"},
        {{"--levels", file, "--level", "one"}, "--level expects a level number"},
        {{"--levels", file, "--level", "0"}, "--level expects a level number"},
        {{"--levels", file, "--level", "1", "--seed", "-3"}, "--seed expects a number"},
        {{"--levels", file, "--level", "1", "--frames", "3"},
         "does not know the option '--frames'"},
        {{"--levels", file, "--level", "1", "--swap"}, "--swap needs a value"},
        {{"--levels", file, "--level", "1", "--swap", "1,2"}, "--swap expects ROW,COL,DIR"},
        {{"--levels", file, "--level", "1", "--swap", "1,x,up"}, "--swap expects ROW,COL,DIR"},
        {{"--levels", file, "--level", "1", "--swap", "1,2,north"},
         "must be up, down, left or right"},
        {{"--levels", file, "--level", "1", "--tap", "1,2,3"}, "--tap expects ROW,COL"},
        {{"--levels", file, "--level", "1", "--swap", "4,0,up"}, "is outside the board"},
        {{"--levels", file, "--level", "1", "--tap", "0,-1"}, "is outside the board"},
        {{"--levels", cat.path("missing.json"), "--level", "1"}, "cannot read the catalogue"},
        {{"--levels", cat.path("broken.json"), "--level", "1"}, "is not valid JSON"},
        {{"--levels", cat.path("nolevels.json"), "--level", "1"}, "has no \"levels\" array"},
        {{"--levels", file, "--level", "2"}, "level 2 is not in"},
        {{"--levels", cat.path("malformed.json"), "--level", "1"}, "level 1 in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const LabRun run = play(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(lines(run.err), 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // rfind with position 0 can match only at the start, so this tests the prefix of the line.
        EXPECT_EQ(run.err.rfind("sweetfall-lab: ", 0), 0u) << run.err;
    }
}

TEST(LabPlayTest, ASwapPlaysThroughTheRealBoardAndReportsTheState) {
    // Five reds are asked for and the swap takes three, so at most two remain. Refills may go on
    // to match by themselves, which is why the score and the goal are bounds.
    Catalogue cat({{kBoard, goal(NormalRed, 5)}});
    const LabRun run = play(
        {"--levels", cat.path(), "--level", "1", "--seed", "7", "--swap", "1,2,right", "--check"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.json.HasParseError()) << run.out;
    const rapidjson::Value& s = run.json;
    EXPECT_EQ(s["level"].GetInt(), 1);
    EXPECT_EQ(s["seed"].GetInt(), 7);
    EXPECT_STREQ(s["result"].GetString(), "playing");
    EXPECT_EQ(s["movesLeft"].GetInt(), 19);
    EXPECT_GE(s["score"].GetInt(), 180);
    EXPECT_EQ(s["stars"].GetInt(), 0);
    ASSERT_EQ(s["goals"].Size(), 1u);
    EXPECT_EQ(s["goals"][0]["id"].GetInt(), NormalRed);
    EXPECT_LE(s["goals"][0]["remaining"].GetInt(), 2);  // three reds went, maybe more after
    EXPECT_EQ(s["rows"].GetInt(), 4);
    EXPECT_EQ(s["cols"].GetInt(), 4);
    for (const char* grid : {"pieces", "jelly", "lock", "oil", "cover", "cloth"}) {
        SCOPED_TRACE(grid);
        ASSERT_TRUE(s[grid].IsArray());
        ASSERT_EQ(s[grid].Size(), 4u);
        for (const auto& row : s[grid].GetArray()) EXPECT_EQ(row.Size(), 4u);
    }
    // Holes are reported as -1, and this board has none, so a value above 0 in each cell means
    // that the emptied places were filled again.
    for (const auto& row : s["pieces"].GetArray())
        for (const auto& id : row.GetArray()) EXPECT_GT(id.GetInt(), 0);  // refilled
    // The steps array appears only when --trace is given.
    EXPECT_FALSE(s.HasMember("steps"));
}

TEST(LabPlayTest, TheSameSeedAndActionsGiveTheSameStateAndTraceShowsEachStep) {
    Catalogue cat({{kBoard, goal(TargetBear, 1)}});
    const std::vector<std::string> args = {"--levels", cat.path(), "--level", "1",
                                           "--seed",   "11",       "--swap",  "1,2,right",
                                           "--tap",    "0,0",      "--trace"};
    const LabRun a = play(args), b = play(args);
    ASSERT_EQ(a.status, 0) << a.err;
    // The whole text is compared, so nothing that differs from run to run may be printed.
    EXPECT_EQ(a.out, b.out);
    ASSERT_TRUE(a.json["steps"].IsArray());
    ASSERT_EQ(a.json["steps"].Size(), 2u);
    const rapidjson::Value& last = a.json["steps"][1];
    // The last step is taken after the last action, so it must agree with the state reported at
    // the end.
    EXPECT_EQ(last["pieces"], a.json["pieces"]);
    EXPECT_EQ(last["score"], a.json["score"]);
    EXPECT_EQ(a.json["steps"][0]["movesLeft"].GetInt(), 19);
    EXPECT_EQ(last["movesLeft"].GetInt(), 19);  // a single tap is no move
}

// What the goal bar shows after each action: its labels and stars agree with
// the play's numbers, and a goal's count catches up with the level's own once
// the collected pieces have landed on the bar. They fly for 0.5 s: the reds of
// the first move have landed when the second, in rows the first leaves alone,
// is over; its purples are still on their way.
TEST(LabPlayTest, TheTraceShowsWhatTheGoalBarShowsAfterEachAction) {
    // The first swap makes "R R R G" of row 1. The second trades the Y at row 2, column 2 for the
    // P below it, so row 2 becomes "P P P P".
    const char* board =
        "B Y G P\n"
        "R R G R\n"
        "P P Y P\n"
        "B G P G\n";
    struct Case {
        const char* name;
        int reds;
        int scores[3];
        int stars;  // at the end
    };
    // In the first case 5 - 3 leaves up to two reds and no threshold is within reach. In the
    // second 3 - 3 = 0 finishes the goal, and the score passes 100 and 150 but not 100000, which
    // gives two stars.
    const Case cases[] = {
        {"reds left", 5, {100000, 200000, 300000}, 0},
        {"reds reached, two stars", 3, {100, 150, 100000}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBoardOptions options = goal(NormalRed, c.reds);
        // Twenty purples are more than the two moves are expected to collect. This goal stays
        // open, so the play goes on to the second swap even when the reds are finished by the
        // first.
        options.targets[1] = {NormalPurple, 20};
        std::copy(c.scores, c.scores + 3, options.scores);
        Catalogue cat({{board, options}});
        const LabRun run = play({"--levels", cat.path(), "--level", "1", "--seed", "5", "--swap",
                                 "1,2,right", "--swap", "2,2,down", "--trace"});
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_FALSE(run.json.HasParseError()) << run.out;
        ASSERT_EQ(run.json["steps"].Size(), 2u);
        // The state at the end has the same members as a step, so one loop checks the three of
        // them.
        const rapidjson::Value* states[] = {&run.json["steps"][0], &run.json["steps"][1],
                                            &run.json};
        for (const rapidjson::Value* s : states) {
            const rapidjson::Value& bar = (*s)["bar"];
            EXPECT_EQ(bar["moves"].GetInt(), (*s)["movesLeft"].GetInt());
            EXPECT_EQ(bar["score"].GetInt(), (*s)["score"].GetInt());
            EXPECT_EQ(bar["stars"].GetInt(), (*s)["stars"].GetInt());
            ASSERT_EQ(bar["goals"].Size(), 2u);
            for (int g = 0; g < 2; ++g) {
                EXPECT_EQ(bar["goals"][g]["id"].GetInt(), (*s)["goals"][g]["id"].GetInt());
                // The bar lowers its number only when a piece lands, so it may lag behind the
                // level's count but must not run ahead of it.
                EXPECT_GE(bar["goals"][g]["shown"].GetInt(),
                          (*s)["goals"][g]["remaining"].GetInt());
            }
        }
        const rapidjson::Value& last = run.json["bar"];
        EXPECT_EQ(last["moves"].GetInt(), 18);
        EXPECT_EQ(last["stars"].GetInt(), c.stars);
        const int reds = run.json["goals"][0]["remaining"].GetInt();
        EXPECT_LE(reds, c.reds - 3);
        // Equal here and not just a bound, because the reds of the first move have had the second
        // move's time to land.
        EXPECT_EQ(last["goals"][0]["shown"].GetInt(), reds);
        EXPECT_EQ(last["goals"][0]["done"].GetBool(), reds == 0);
        // Four in a row: three go, the fourth becomes a line piece.
        EXPECT_LE(run.json["goals"][1]["remaining"].GetInt(), 20 - 3);
        EXPECT_FALSE(last["goals"][1]["done"].GetBool());
    }
}

TEST(LabPlayTest, TwoTapsInARowOnALinePieceAreADoubleTap) {
    // The piece under test is "R-" at row 1, column 0. The single tap shows that it is read as
    // HLineRed and survives, so its absence in the other run is due to the second tap.
    Catalogue cat({{"h2 h2 h2\nR- Y G\nB G Y\n", goal(TargetBear, 1)}});
    const LabRun once = play({"--levels", cat.path(), "--level", "1", "--tap", "1,0"});
    ASSERT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(once.json["movesLeft"].GetInt(), 20);
    EXPECT_EQ(once.json["pieces"][1][0].GetInt(), HLineRed);
    const LabRun twice =
        play({"--levels", cat.path(), "--level", "1", "--tap", "1,0", "--tap", "1,0"});
    ASSERT_EQ(twice.status, 0) << twice.err;
    EXPECT_EQ(twice.json["movesLeft"].GetInt(), 19);
    EXPECT_NE(twice.json["pieces"][1][0].GetInt(), HLineRed);  // it went off
    EXPECT_GE(twice.json["score"].GetInt(), 50);
}

// Both '#' and 'X' come out as -1 in pieces. In the overlay grids the number after the letter is
// the layer count, as with j2 and o2, while f has no number and is reported as 1 in cloth.
TEST(LabPlayTest, HolesOverlaysAndCoversAreReported) {
    Catalogue cat({{"R:j2 Y # G:f\nB:l1 G:o2 Y:c1 X\nY P R B\n", goal(TargetBear, 1)}});
    const LabRun run = play({"--levels", cat.path(), "--level", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    const rapidjson::Value& s = run.json;
    EXPECT_EQ(s["pieces"][0][2].GetInt(), -1);
    EXPECT_EQ(s["pieces"][1][3].GetInt(), -1);
    EXPECT_EQ(s["pieces"][0][0].GetInt(), NormalRed);
    EXPECT_EQ(s["jelly"][0][0].GetInt(), 2);
    EXPECT_EQ(s["lock"][1][0].GetInt(), 1);
    EXPECT_EQ(s["oil"][1][1].GetInt(), 2);
    EXPECT_EQ(s["cover"][1][2].GetInt(), 1);
    EXPECT_EQ(s["cloth"][0][3].GetInt(), 1);
    // A hole is 0 in the overlay grids; only pieces marks it with -1.
    EXPECT_EQ(s["cover"][0][2].GetInt(), 0);
}

TEST(LabPlayTest, TheResultIsWonOrLostOnceThePlayEnds) {
    struct Case {
        TextBoardOptions options;
        const char* result;
    };
    // The first swap decides each case. With one move, three reds meet the goal, while nine
    // yellows stay at 9 and the moves run out. With 20 moves the same reds win with moves to
    // spare.
    const Case cases[] = {
        {goal(NormalRed, 3, 1), "won"},
        {goal(NormalYellow, 9, 1), "lost"},
        {goal(NormalRed, 3, 20), "won"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        Catalogue cat({{"h2 h2 h2 h2\nB Y G P\nR R G R\nY G B Y\n", c.options}});
        // The second swap comes after the play has ended. It must change neither the result nor
        // the exit status.
        const LabRun run = play(
            {"--levels", cat.path(), "--level", "1", "--swap", "2,2,right", "--swap", "3,0,right"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_STREQ(run.json["result"].GetString(), c.result);
        EXPECT_EQ(run.json["goals"][0]["remaining"].GetInt(),
                  std::string(c.result) == "won" ? 0 : 9);
    }
}

TEST(LabPlayTest, ABoardThatDoesNotSettleInTimeIsReported) {
    // The cap is 300 s of game time; a tiny one shows the error already while
    // the board waits out its set-up.
    Catalogue cat({{kBoard, goal(TargetBear, 1)}});
    PlayOptions options;
    std::string error;
    ASSERT_TRUE(parsePlayOptions({"--levels", cat.path(), "--level", "1", "--swap", "1,2,right"},
                                 options, error));
    EXPECT_EQ(options.settleSeconds, 300);
    // Set between parsing and running, which is why the two steps are called directly here. The
    // value also appears in the message, as "within 0.1 s".
    options.settleSeconds = 0.1f;
    std::ostringstream out, err;
    EXPECT_EQ(runPlay(options, out, err), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("board did not settle"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("within 0.1 s of game time after the goal dialog"), std::string::npos)
        << err.str();
    EXPECT_EQ(lines(err.str()), 1) << err.str();
}

TEST(LabPlayTest, TheDataFolderIsMadeWhenMissing) {
    Catalogue cat({{kBoard, goal(TargetBear, 1)}});
    // Neither data nor nested exists yet, so the parent folder has to be made as well.
    const std::string folder = cat.path("data/nested");
    const LabRun run = play({"--levels", cat.path(), "--level", "1", "--data-dir", folder});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
