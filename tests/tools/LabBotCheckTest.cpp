#include "tools/lab/BotCommand.h"
#include "tools/lab/CheckCommand.h"

#include "engine/platform/KeyValueStore.h"
#include "game/board/TextBoard.h"
#include "game/progress/StoreKeys.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <stdlib.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A catalogue file in a fresh folder, from raw level entries.
class CatalogueFile {
public:
    explicit CatalogueFile(const std::vector<std::string>& entries) {
        char pattern[] = "/tmp/sweetfall-bot-XXXXXX";
        if (const char* made = mkdtemp(pattern)) folder_ = made;
        std::ofstream(path(), std::ios::binary) << TextBoard::catalogueJson(entries);
    }
    ~CatalogueFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string path() const { return folder_ + "/levels.json"; }

private:
    std::string folder_;
};

std::string entry(const std::string& text, const TextBoardOptions& options) {
    BoardCodes codes;
    std::string error;
    EXPECT_TRUE(TextBoard::parse(text, codes, &error)) << error;
    return TextBoard::levelJson(codes, options);
}

std::string entry(const std::string& text, int goalId, int goalCount, int colorMask = 31,
                  int moves = 15) {
    TextBoardOptions o;
    o.targets[0] = {goalId, goalCount};
    o.moveCount = moves;
    o.colorMask = colorMask;
    return entry(text, o);
}

std::string withStars(const std::string& text, int first, int second, int third) {
    TextBoardOptions o;
    o.targets[0] = {NormalRed, 5};
    o.scores[0] = first;
    o.scores[1] = second;
    o.scores[2] = third;
    return entry(text, o);
}

const char* kOpen =
    "? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n";

struct LabRun {
    int status;
    std::string out, err;
};

LabRun run(
    const std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)>& f,
    const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = f(args, out, err);
    return {status, out.str(), err.str()};
}

std::vector<std::string> errorLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The bot's JSON without the one figure that is a measurement.
std::string withoutSpeed(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    EXPECT_FALSE(doc.HasParseError()) << json;
    if (doc.HasParseError() || !doc.HasMember("levels")) return {};
    for (auto& level : doc["levels"].GetArray()) {
        EXPECT_TRUE(level.HasMember("playsPerSecond"));
        level.RemoveMember("playsPerSecond");
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    doc.Accept(w);
    return buffer.GetString();
}

TEST(LabBotTest, TheReportIsTheSameWhateverTheNumberOfWorkers) {
    CatalogueFile cat({entry(kOpen, NormalRed, 12), entry(kOpen, NormalBlue, 40, 31, 6)});
    const std::vector<std::string> common = {"--levels", cat.path(), "--all", "--plays",
                                             "7",        "--seed",   "11",    "--json"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = common;
        args.insert(args.end(), extra.begin(), extra.end());
        return run(botCommand, args);
    };
    const LabRun one = with({"--jobs", "1"});
    const LabRun three = with({"--jobs", "3"});
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(three.status, 0) << three.err;
    EXPECT_EQ(withoutSpeed(one.out), withoutSpeed(three.out));

    rapidjson::Document doc;
    doc.Parse(one.out.c_str());
    ASSERT_EQ(doc["levels"].Size(), 2u);
    for (const auto& level : doc["levels"].GetArray()) {
        SCOPED_TRACE(level["level"].GetInt());
        EXPECT_EQ(level["plays"].GetInt(), 7);
        int starred = 0;
        for (const auto& n : level["stars"].GetArray()) starred += n.GetInt();
        EXPECT_EQ(starred, 7);
        const double rate = level["winRate"].GetDouble();
        EXPECT_DOUBLE_EQ(rate, level["wins"].GetInt() / 7.0);
        EXPECT_LE(level["winRate95"][0].GetDouble(), rate);
        EXPECT_GE(level["winRate95"][1].GetDouble(), rate);
        EXPECT_GT(level["meanScore"].GetDouble(), 0);
    }
    // Twelve reds in fifteen moves on an open board: a greedy bot gets there,
    // with moves to spare, counted before the finale spends them.
    EXPECT_GT(doc["levels"][0]["wins"].GetInt(), 0);
    EXPECT_GE(doc["levels"][0]["movesLeftOnWins"].GetDouble(), 1);
    // Forty blues in six moves: out of reach.
    EXPECT_EQ(doc["levels"][1]["wins"].GetInt(), 0);

    // Another seed is another set of plays.
    std::vector<std::string> other = common;
    other[6] = "12";
    const LabRun reseeded = run(botCommand, other);
    ASSERT_EQ(reseeded.status, 0) << reseeded.err;
    EXPECT_NE(withoutSpeed(reseeded.out), withoutSpeed(one.out));

    // The table has a row per level.
    const LabRun table = run(botCommand, {"--levels", cat.path(), "--all", "--plays", "2"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(errorLines(table.out).size(), 3u) << table.out;
}

TEST(LabBotTest, BoostersAreSpentOnlyWhenAskedAndNeverFromThePlayersStore) {
    // Thirty reds in five moves: more than swaps alone make.
    CatalogueFile cat({entry(kOpen, NormalRed, 30, 31, 5)});
    // The player's store, holding boosters of their own.
    char pattern[] = "/tmp/sweetfall-player-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    const std::string folder = made;
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    const std::string previous = store.path();
    engine::StoreOptions options;
    options.path = folder + "/store.sqlite";
    ASSERT_TRUE(store.open(options));
    for (const char* key : store_keys::kBoosterCount) store.setIntegerForKey(key, 5);
    ASSERT_TRUE(store.flush());

    const std::vector<std::string> common = {"--levels", cat.path(), "--level", "1",
                                             "--plays",  "6",        "--seed",  "3", "--json"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = common;
        args.insert(args.end(), extra.begin(), extra.end());
        return run(botCommand, args);
    };
    const LabRun plain = with({});
    const LabRun one = with({"--boosters", "--jobs", "1"});
    const LabRun three = with({"--boosters", "--jobs", "3"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(three.status, 0) << three.err;
    EXPECT_EQ(withoutSpeed(one.out), withoutSpeed(three.out));

    rapidjson::Document without, with4;
    without.Parse(plain.out.c_str());
    with4.Parse(one.out.c_str());
    const auto& a = without["levels"][0];
    const auto& b = with4["levels"][0];
    EXPECT_FALSE(a.HasMember("boostersUsed"));
    ASSERT_TRUE(b.HasMember("boostersUsed"));
    // One of each of the four a play; the strikes clear far more than swaps.
    EXPECT_GT(b["boostersUsed"].GetDouble(), 0);
    EXPECT_LE(b["boostersUsed"].GetDouble(), 4);
    EXPECT_GT(b["meanScore"].GetDouble(), a["meanScore"].GetDouble());

    for (const char* key : store_keys::kBoosterCount) EXPECT_EQ(store.getIntegerForKey(key), 5) << key;
    store.close();
    if (!previous.empty()) {
        options.path = previous;
        store.open(options);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

TEST(LabBotTest, BadArgumentsGiveOneLineAndExitCodeOne) {
    CatalogueFile cat({entry(kOpen, NormalRed, 12)});
    const std::string file = cat.path();
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--levels", file, "--plays", "3"}, "one of --level N or --all"},
        {{"--levels", file, "--level", "1", "--all", "--plays", "3"}, "one of --level N or --all"},
        {{"--levels", file, "--level", "1"}, "--plays K"},
        {{"--levels", file, "--level", "1", "--plays", "0"}, "--plays expects"},
        {{"--levels", file, "--level", "1", "--plays", "2", "--jobs", "0"}, "--jobs expects"},
        {{"--levels", file, "--level", "1", "--plays", "2", "--fast"}, "'--fast'"},
        {{"--levels", file, "--level", "2", "--plays", "2"}, "level 2 is not in"},
        {{"--levels", file + ".missing", "--all", "--plays", "2"}, "cannot read the catalogue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const LabRun r = run(botCommand, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        ASSERT_EQ(errorLines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(LabCheckTest, EveryMalformedLevelIsOneLine) {
    const char* holes = "# # #\n# # #\n";
    const char* plain = "? ? ? ?\n? ? ? ?\n? ? ? ?\n? ? ? ?\n";
    struct Bad {
        std::string entry;
        const char* says;
    };
    // Three rows and columns: an L or T fits, a run of four does not.
    const char* small = "? ? ?\n? ? ?\n? ? ?\n";
    // Two rows: runs of four and five across, no run of three down.
    const char* flat = "? ? ? ? ? ?\n? ? ? ? ? ?\n";
    // Every 2 x 2 block has a hole.
    const char* lattice = "? ? ? ? ?\n? # ? # ?\n? ? ? ? ?\n? # ? # ?\n? ? ? ? ?\n";
    std::string tall;
    for (int r = 0; r < 10; ++r) tall += "? ? ? ? ? ? ? ? ?\n";
    const Bad bad[] = {
        {"{\"Height\": 12, \"Width\": 3}", "level 2 in"},
        {entry(plain, NormalRed, 5, 3), "allows 2 colours"},
        {entry(holes, NormalRed, 5), "no playable cell"},
        {entry(plain, NormalOrange, 5, 15), "does not allow orange"},
        {entry(plain, Jelly1, 5), "has no jelly"},
        {entry(plain, Lock1, 5), "has no lock"},
        {entry("? ? ? ?\n? B B B\n? ? ? ?\n", NormalRed, 5), "ready-made match at row 1, column 1"},
        // Score: a level without goals, star scores the goal bar cannot use.
        {entry(plain, NormalRed, 0), "no goal, so it is won before the first move"},
        {withStars(plain, 0, 0, 0), "star scores 0, 0, 0 are not"},
        {withStars(plain, 3000, 2000, 1000), "not three positive scores in ascending order"},
        // Special pieces: the board's shapes or the pieces it places.
        {entry(small, TargetLine, 2), "no run of four cells to make a line piece"},
        {entry(flat, TargetBomb, 2), "no L or T of cells to make a bomb"},
        {entry(plain, TargetRainbow, 1), "no run of five cells to make a rainbow"},
        {entry(plain, Rainbow, 1), "no run of five cells to make a rainbow"},
        {entry(lattice, FlyRed, 2), "no 2 x 2 block of cells to make a fly piece"},
        {entry(plain, HLineOrange, 3, 15), "does not allow orange"},
        {entry(plain, BombPurple, 3, 15), "does not allow purple"},
        // Pieces the level neither places nor spawns.
        {entry(plain, Stone1, 3), "neither places nor can spawn"},
        {entry(plain, Ghost, 1), "neither places nor can spawn"},
        {entry(plain, TargetFirefly, 1), "neither places nor can spawn"},
        {entry(plain, MoveStone2, 1), "places no moving stone"},
        {entry(plain, TargetBear, 1), "places no bear"},
        {entry(plain, TargetCake, 1), "places no cake"},
        {entry(plain, Drop1, 2), "no drop exit"},
        // A goal naming two layers needs a blocker built with two.
        {entry("? ?:j1 ? ?\n? ? ? ?\n? ? ? ?\n", Jelly2, 1), "no jelly of two layers"},
        {entry("? c1 ? ?\n? ? ? ?\n? ? ? ?\n", Chocolate2, 1), "no chocolate of two layers"},
        // More blockers asked for than the board places: gone ones never come back.
        {entry("? s1 ? ?\n? s2 ? ?\n? ? ? ?\n", Stone1, 3),
         "asks for 3 but the board holds only 2"},
        {entry("? ?:j2 ?:j1 ?\n? ? ? ?\n? ? ? ?\n", Jelly2, 2),
         "asks for 2 but the board holds only 1"},
        {entry("? ?:l1 ? ?\n? ? ? ?\n? ? ? ?\n", Lock1, 2),
         "asks for 2 but the board holds only 1"},
        // Collectibles placed where they can never be collected.
        {entry("? d1 ? ?\n? ? ? ?\n? ? ? ?\n", NormalRed, 5),
         "places a drop item at row 0, column 1 but its board has no drop exit"},
        {entry("? ?:j1b51 ? ?\n? ? ? ?\n? ? ? ?\n", NormalRed, 5),
         "the bear at row 0, column 1 has orientation 5 and size 1"},
        {entry("? ?:j1b30 ? ?\n? ? ? ?\n? ? ? ?\n", NormalRed, 5),
         "the bear at row 0, column 1 has orientation 3 and size 0"},
        {entry("? ? ? ?\n? ? ?:j1b12 ?:j1\n? ? ? ?\n", NormalRed, 5),
         "the bear at row 1, column 2 covers 2 x 4 cells and runs off the board"},
        {entry("? ? ? ?\n? ? ? ?\n? ?:j1b41 ? ?\n", NormalRed, 5),
         "the bear at row 2, column 1 covers 2 x 1 cells and runs off the board"},
        // A cake without each of its other three quarters in turn.
        {entry("=145 ? ? ?\n=142 =148 ? ?\n? ? ? ?\n", NormalRed, 5),
         "the cake at row 0, column 0 runs off the board or lacks a quarter"},
        {entry("? ? ? ?\n? =145 =151 ?\n? ? =148 ?\n", NormalRed, 5),
         "the cake at row 1, column 1 runs off the board or lacks a quarter"},
        {entry("? =145 =151 ?\n? =142 ? ?\n? ? ? ?\n", NormalRed, 5),
         "the cake at row 0, column 1 runs off the board or lacks a quarter"},
        {entry("? ? ? =145\n? ? ? =142\n? ? ? ?\n", NormalRed, 5),
         "the cake at row 0, column 3 runs off the board or lacks a quarter"},
        {entry("? ? =151 ?\n? ? ? ?\n? ? ? ?\n", NormalRed, 5),
         "the cake quarter at row 0, column 2 belongs to no cake"},
        // Next to a whole cake, but a quarter of none.
        {entry("=145 =151 ? ?\n=142 =148 ? ?\n? =142 ? ?\n", NormalRed, 5),
         "the cake quarter at row 2, column 1 belongs to no cake"},
        {entry("=145 =151 ? ?\n=142 =148 =148 ?\n? ? ? ?\n", NormalRed, 5),
         "the cake quarter at row 1, column 2 belongs to no cake"},
        {entry("? =140 ? ?\n? ? ? ?\n? ? ? ?\n", NormalRed, 5),
         "the cake quarter 140 at row 0, column 1 is a half-eaten picture"},
        {entry("? ? ? ?\n? ? =150 ?\n? ? ? ?\n", NormalRed, 5),
         "the cake quarter 150 at row 1, column 2 is a half-eaten picture"},
        {entry("? mp ? ?\n? ? ? ?\n? ? ? ?\n", NormalRed, 5),
         "the magic pot at row 0, column 1 holds no fly"},
        // Belts and ghosts that cannot work as placed.
        {entry("? ? ? ?\n? ?:k13 ? ?\n? ? ? ?\n", NormalRed, 5),
         "the conveyor code 13 at row 1, column 1 is outside 1-12"},
        {entry("? gh ? ?\n? ? ? ?\n? ? ? ?\n", NormalRed, 5),
         "the ghost at row 0, column 1 starts on the top row of its column"},
        {entry("? # ? ?\n? gh ? ?\n? ? ? ?\n", NormalRed, 5),
         "the ghost at row 1, column 1 starts on the top row of its column"},
        // More collectibles asked for than the level places: none come back.
        {entry("?:j1b11 ?:j1 ? ?\n? ? ? ?\n? ? ? ?\n", TargetBear, 2),
         "asks for 2 but the board holds only 1"},
        // A bear's own goal counts only the bears of its orientation.
        {entry("?:j1b11 ?:j1 ?:j1b21 ?:j1\n?:j1b11 ?:j1 ? ?\n? ? ? ?\n", Bear1, 3),
         "asks for 3 but the board holds only 2"},
        {entry("=145 =151 ? ?\n=142 =148 ? ?\n? ? ? ?\n", TargetCake, 2),
         "asks for 2 but the board holds only 1"},
        {entry("? mp:v2 ? ?\n? ? ? ?\n? ? mp:v1 ?\n", MagicPotFly, 4),
         "asks for 4 but the board holds only 3"},
        {entry("? mp:v2 ? ?\n? ? ? ?\n? ? mp:v1 ?\n", MagicPot, 4),
         "asks for 4 but the board holds only 3"},
        // Tutorial marks that teach no move the player could make.
        {entry("R:tT #:tT Y ?\nG R G ?\nY R G ?\n", NormalRed, 5),
         "its tutorial marks the hole at row 0, column 1"},
        {entry("R:tT B:tT Y ?\nG Y G ?\nY R G ?\n", NormalRed, 5),
         "its tutorial's move from row 0, column 0 to row 0, column 1 is not a legal swap"},
        {entry("R:tT B Y:tT ?\nG R G ?\nY R G ?\n", NormalRed, 5),
         "is not a swap of two neighbours"},
        {entry("? ? ? ?\n? R:tT ? ?\n? ? ? ?\n", NormalRed, 5),
         "its tutorial points at row 1, column 1 alone, which holds no line or bomb piece"},
        {entry("R:t ? ? ?\n? ? ? ?\n? ? ? ?\n", NormalRed, 5), "shows cells but points at none"},
        // Three colours on a big board: a move sets off matches without end.
        {entry(tall, NormalRed, 500, 7, 40), "refills can match forever"},
    };
    std::vector<std::string> entries = {entry(plain, NormalRed, 5)};
    for (const Bad& b : bad) entries.push_back(b.entry);
    // A lesson whose swap makes a run, and one that taps a line piece twice.
    entries.push_back(entry("R:tT B:tT Y ?\nG R:t G ?\nY R G ?\n", NormalRed, 5));
    entries.push_back(entry("? ? ? ?\n? R-:tT ? ?\n? ? ? ?\n", NormalRed, 5));
    // Reachable: placed pieces stand in for shapes the board lacks, and the
    // pieces a goal names may be placed rather than made.
    entries.push_back(entry("? ?:j1 ? ?\n? ? ? ?\n? ? ? ?\n", Jelly1, 1));
    // A ghost below its top row, a ring and a straight belt are fine.
    entries.push_back(entry("? ? ? ?\n? gh ? ?\n? ? ? ?\n", Ghost, 1));
    entries.push_back(entry("?:k1 ?:k2 ? ?\n?:k4 ?:k3 ? ?\n?:k12 ?:k12 ?:k12 ?\n", NormalRed, 5));
    // Multi-layer blockers count for goals of their own identifier, and their
    // last layer for the one-layer goal.
    entries.push_back(entry("? ?:j2 ? ?\n? ? ? ?\n? ? ? ?\n", Jelly2, 1));
    entries.push_back(entry("? ?:j2 ? ?\n? ? ? ?\n? ? ? ?\n", Jelly1, 1));
    entries.push_back(entry("? ?:l2 ? ?\n? ? ? ?\n? ? ? ?\n", Lock2, 1));
    entries.push_back(entry("? ?:o2 ? ?\n? ? ? ?\n? ? ? ?\n", Oil2, 1));
    entries.push_back(entry("? ?:c2 ? ?\n? ? ? ?\n? ? ? ?\n", MoveOil2, 1));
    entries.push_back(entry("? c2 ? ?\n? ? ? ?\n? ? ? ?\n", Chocolate2, 1));
    entries.push_back(entry("? c2 ? ?\n? ? ? ?\n? ? ? ?\n", Chocolate1, 1));
    entries.push_back(entry("? ? ?\n? R- ?\n? ? ?\n", TargetLine, 1));
    entries.push_back(entry(small, TargetBomb, 1));
    entries.push_back(entry(flat, TargetLine, 1));
    entries.push_back(entry("? ? ? ?\n? @ ? ?\n? ? ? ?\n", TargetRainbow, 1));
    entries.push_back(entry(flat, TargetRainbow, 1));
    entries.push_back(entry("? ? ? ?\n? s2 ? ?\n? ? ? ?\n", Stone1, 1));
    entries.push_back(entry("? ? ? ?\n? ? ? ?\n? ?:x ? ?\n", Drop1, 1));
    entries.push_back(entry(plain, VLineRed, 3));
    // Collectibles that can be collected, as many as their goals ask for: a
    // drop item above an exit, bears and a cake that just fit the board, and
    // every fly of every pot.
    entries.push_back(entry("? d1 ? ?\n? ? ? ?\n? ?:x ? ?\n", Drop1, 1));
    entries.push_back(entry("? ? ?:j1b11 ?:j1\n? ? ? ?\n? ? ? ?\n", TargetBear, 1));
    entries.push_back(entry("? ? ? ?\n? ?:j1b41 ? ?\n? ?:j1 ? ?\n", Bear4, 1));
    entries.push_back(
        entry("?:j1b11 ?:j1 ?:j1b21 ?:j1\n?:j1b11 ?:j1 ? ?\n? ? ? ?\n", TargetBear, 3));
    entries.push_back(entry("? ? =145 =151\n? ? =142 =148\n? ? ? ?\n", TargetCake, 1));
    entries.push_back(entry("? mp:v2 ? ?\n? ? ? ?\n? ? mp:v1 ?\n", MagicPotFly, 3));
    entries.push_back(entry("? mp:v2 ? ?\n? ? ? ?\n? ? mp:v1 ?\n", MagicPot, 3));
    // Enough blockers: one-layer goals count the thick ones too, and
    // chocolate grows.
    entries.push_back(entry("? ?:j2 ?:j1 ?\n? ? ? ?\n? ? ? ?\n", Jelly1, 2));
    entries.push_back(entry("? c1 ? ?\n? ? ? ?\n? ? ? ?\n", Chocolate1, 6));
    CatalogueFile cat(entries);

    const LabRun r = run(checkCommand, {"--levels", cat.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> lines = errorLines(r.err);
    ASSERT_EQ(lines.size(), std::size(bad)) << r.err;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(bad[i].says);
        EXPECT_NE(lines[i].find("level " + std::to_string(i + 2) + " in"), std::string::npos)
            << lines[i];
        EXPECT_NE(lines[i].find(bad[i].says), std::string::npos) << lines[i];
    }
    // The reference clock finds the same, word for word: the endless refills
    // name the seed, the move and the swap where they show.
    const LabRun reference = run(checkCommand, {"--levels", cat.path(), "--every-frame"});
    EXPECT_EQ(reference.status, r.status);
    EXPECT_EQ(reference.err, r.err);

    CatalogueFile good({entry(plain, NormalRed, 5), entry(kOpen, NormalBlue, 9)});
    const LabRun ok = run(checkCommand, {"--levels", good.path()});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.err, "");
    EXPECT_NE(ok.out.find("2 levels"), std::string::npos) << ok.out;

    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"--levels"},
                                                 {"--levels", good.path(), "--all"},
                                                 {"--levels", good.path() + ".missing"}}) {
        const LabRun r2 = run(checkCommand, args);
        EXPECT_EQ(r2.status, 1);
        EXPECT_EQ(errorLines(r2.err).size(), 1u) << r2.err;
    }
}

}  // namespace

namespace {

TEST(LabCheckTest, GoalsOfEggsScoopsAndTimeBombs) {
    const char* plain = "? ? ? ?\n? ? ? ?\n? ? ? ?\n";
    struct Bad {
        std::string entry;
        const char* says;
    };
    const Bad bad[] = {
        {entry("? Rs ? ?\n? ? ? ?\n? ? ? ?\n", ScoopRed, 1), "a scoop never leaves the board"},
        // No run of four, no L or T, no 2 x 2 block: the egg hatches, never dies.
        {entry("? Re ?\n# ? #\n", EggRed, 1), "no room to make"},
        {entry(plain, EggRed, 1), "places no egg of its colour"},
        {entry(plain, TimebombBlue, 1), "places no time bomb of its colour"},
        {entry("? Rt:v5 ? ?\n? ? ? ?\n? ? ? ?\n", TimebombRed, 2),
         "asks for 2 but the board holds only 1"},
    };
    std::vector<std::string> entries = {entry(plain, NormalRed, 5)};
    for (const Bad& b : bad) entries.push_back(b.entry);
    // An egg in a group that merges dies as an egg; a matched time bomb
    // counts; green comes only from the green scoop's shots.
    entries.push_back(entry("? Re ? ?\n? ? ? ?\n? ? ? ?\n", EggRed, 1));
    entries.push_back(entry("? Rt:v5 ? ?\n? ? ? ?\n? ? ? ?\n", TimebombRed, 1));
    entries.push_back(entry("R Y B R\nY B R Gs\nB R Y B\n", NormalGreen, 4, 7));
    CatalogueFile cat(entries);

    const LabRun r = run(checkCommand, {"--levels", cat.path()});
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = errorLines(r.err);
    ASSERT_EQ(lines.size(), std::size(bad)) << r.err;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(bad[i].says);
        EXPECT_NE(lines[i].find("level " + std::to_string(i + 2) + " in"), std::string::npos)
            << lines[i];
        EXPECT_NE(lines[i].find(bad[i].says), std::string::npos) << lines[i];
    }
}

}  // namespace
