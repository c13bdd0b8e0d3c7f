/*
 * Writes small level catalogues as JSON text, loads them through TempAssets into the LevelManager
 * singleton and checks the Level objects it hands out. A board text goes through TextBoard::parse
 * into BoardCodes, levelJson turns those into one entry, and catalogueJson joins entries into a
 * catalogue. The manager is shared between tests, so each test loads the catalogue it needs before
 * asking for levels. Entries are checked when a level is asked for, not at load: a spoiled entry
 * still counts in levelCount but gives no level. A catalogue that cannot be read as a whole leaves
 * levelCount at zero.
 */
#include "game/level/LevelManager.h"

#include "engine/base/Log.h"
#include "game/board/TextBoard.h"
#include "game/level/Level.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <memory>

namespace {

using game_test::TempAssets;

// Two rows of three plain pieces, so an entry built from it has height 2 and width 3.
constexpr const char* kSmallBoard = R"(
    R Y B
    G P O
)";

// Turns a board text into the JSON of one catalogue entry. A board that does not parse is recorded
// as a test failure, but the function carries on, because EXPECT_TRUE does not return.
std::string entry(const TextBoardOptions& options = {}, const char* board = kSmallBoard) {
    BoardCodes codes;
    EXPECT_TRUE(TextBoard::parse(board, codes));
    return TextBoard::levelJson(codes, options);
}

// Takes ownership of the raw pointer getLevel returns, so the level is deleted with the test. The
// index counts from 0, while setCurrentLevel takes a level number counting from 1.
std::unique_ptr<Level> levelAt(int index) {
    return std::unique_ptr<Level>(LevelManager::getInstance()->getLevel(index));
}

TEST(LevelCatalogueTest, ReadsEveryLevelOfTheCatalogue) {
    TempAssets assets;
    TextBoardOptions first;
    first.moveCount = 25;
    // 31 is binary 11111: the five lowest bits, one for each of the colours 1 to 5.
    first.colorMask = 31;
    first.candySource = 113;
    first.scores[0] = 100, first.scores[1] = 200, first.scores[2] = 300;
    first.targets[0] = {3, 12};
    TextBoardOptions second;
    second.moveCount = 9;
    // The third entry keeps the default options; it is there for the count of three.
    assets.loadCatalogue(TextBoard::catalogueJson({entry(first), entry(second), entry()}));

    LevelManager* manager = LevelManager::getInstance();
    EXPECT_EQ(manager->levelCount, 3);
    auto level = levelAt(0);
    ASSERT_TRUE(level);
    // The number is the index plus one, so index 0 gives level 1.
    EXPECT_EQ(level->number, 1);
    EXPECT_EQ(level->height, 2);
    EXPECT_EQ(level->width, 3);
    EXPECT_EQ(level->moveCount, 25);
    // A fresh level starts with its whole move budget: movesLeft equals moveCount until play
    // changes it.
    EXPECT_EQ(level->movesLeft, 25);
    EXPECT_EQ(level->colorMask, 31);
    EXPECT_EQ(level->candySource, 113);
    EXPECT_EQ(level->scoreThresholds[2], 300);
    EXPECT_EQ(level->targetCount, 1);
    EXPECT_EQ(level->targets[0].id, 3);
    // The remaining goals start from the counts in the file; play lowers these while targets keeps
    // the original 12.
    EXPECT_EQ(level->remainingTargets[0].count, 12);
    EXPECT_EQ(level->stars, 0);
    EXPECT_EQ(level->continueOffers, 0);
    // Row 1, column 2 is the O at the end of the second board row, which shows that rows come
    // first in cells.
    EXPECT_EQ(level->cells[1][2].initialId, NormalOrange);

    // Number 2 is the entry at index 1, the one with 9 moves. Going back to 1 afterwards shows
    // that a new choice replaces the current level.
    ASSERT_TRUE(manager->setCurrentLevel(2));
    EXPECT_EQ(manager->currentLevel->number, 2);
    EXPECT_EQ(manager->currentLevel->moveCount, 9);
    ASSERT_TRUE(manager->setCurrentLevel(1));
    EXPECT_EQ(manager->currentLevel->moveCount, 25);
}

// With one entry the valid indexes are just 0 and the valid numbers just 1. Both sides of each
// range are tried, since the two calls count from different starts.
TEST(LevelCatalogueTest, IndexesOutsideTheCatalogueGiveNothing) {
    TempAssets assets;
    assets.loadCatalogue(TextBoard::catalogueJson({entry()}));
    LevelManager* manager = LevelManager::getInstance();
    EXPECT_FALSE(levelAt(-1));
    EXPECT_FALSE(levelAt(1));
    EXPECT_TRUE(levelAt(0));
    // 0 would be a valid index but is below the first level number. A refused number must leave
    // currentLevel null, not pointing at some other level.
    EXPECT_FALSE(manager->setCurrentLevel(0));
    EXPECT_EQ(manager->currentLevel, nullptr);
    EXPECT_FALSE(manager->setCurrentLevel(2));
    EXPECT_EQ(manager->currentLevel, nullptr);
}

// Goals with a count of zero or less are dropped and the later ones move up. Here slot 0 has count
// 0, so 129 from slot 1 lands in targets[0] and 124 from slot 2 in targets[1].
TEST(LevelCatalogueTest, GoalsWithoutACountAreSkippedKeepingFileOrder) {
    TempAssets assets;
    TextBoardOptions options;
    options.targets[0] = {2, 0};
    options.targets[1] = {129, 5};
    options.targets[2] = {124, 7};
    TextBoardOptions none;
    none.targets[0] = {1, 0};
    none.targets[1] = {2, -4};
    assets.loadCatalogue(TextBoard::catalogueJson({entry(options), entry(none)}));

    auto level = levelAt(0);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->targetCount, 2);
    EXPECT_EQ(level->targets[0].id, 129);
    EXPECT_EQ(level->targets[0].count, 5);
    EXPECT_EQ(level->targets[1].id, 124);
    EXPECT_EQ(level->targets[1].count, 7);
    EXPECT_FALSE(level->isSuccess());

    auto empty = levelAt(1);
    ASSERT_TRUE(empty);
    // Both goals, with counts 0 and -4, are dropped. A level without goals has nothing left to do,
    // so isSuccess is true from the start.
    EXPECT_EQ(empty->targetCount, 0);
    EXPECT_TRUE(empty->isSuccess());
}

TEST(LevelCatalogueTest, ResetRestoresThePlayCounters) {
    TempAssets assets;
    TextBoardOptions options;
    options.moveCount = 12;
    options.targets[0] = {124, 3};
    options.targets[1] = {4, 10};
    options.targets[2] = {125, 2};
    assets.loadCatalogue(TextBoard::catalogueJson({entry(options)}));
    auto level = levelAt(0);
    ASSERT_TRUE(level);
    // The goals for 124 and 125 fill the drop list with one entry per item, 3 + 2 = 5. The goal of
    // ten for identifier 4 adds nothing to it.
    EXPECT_EQ(level->dropsLeft, 5);
    ASSERT_EQ(level->dropIds.count(), 5);
    // The list follows the order of the goals: three times 124, then twice 125.
    const int expected[] = {124, 124, 124, 125, 125};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(level->dropIds[i], expected[i]);

    // Disturb each counter first, so that reset has something to put back. The -3 stands for a
    // goal that was overshot.
    level->remainingTargets[1].count = -3;
    level->movesLeft = 0;
    level->ended = true;
    level->decDropped(Drop1);
    level->continueOffers = 2;
    level->reset();
    EXPECT_EQ(level->remainingTargets[1].count, 10);
    EXPECT_EQ(level->movesLeft, 12);
    EXPECT_FALSE(level->ended);
    EXPECT_EQ(level->dropsLeft, 5);
    EXPECT_EQ(level->dropIds.count(), 5);
    // Offers already made are not a play counter: reset leaves them at the 2 set above.
    EXPECT_EQ(level->continueOffers, 2);
}

// The grid in the file is always 10 rows by 9 columns, whatever height and width say. Cells
// outside the playing area must still be read, so the last one, row 9 column 8, is given codes and
// checked.
TEST(LevelCatalogueTest, SmallLevelsStillReadAllNinetyCells) {
    // A 7 × 7 level whose file still has codes in row 9, column 8.
    BoardCodes codes;
    ASSERT_TRUE(
        TextBoard::parse("R R R R R R R\n"
                         "R R R R R R R\n"
                         "R R R R R R R\n"
                         "R R R R R R R\n"
                         "R R R R R R R\n"
                         "R R R R R R R\n"
                         "R R R R R R R\n",
                         codes));
    // These three codes read back below as a drop exit, as identifier 33 with two jelly layers,
    // and as a tutorial cell that is both shown and has the pointer.
    codes.cells[9][8] = 4;
    codes.pieces[9][8] = 2033;
    codes.tutorials[9][8] = 11;
    TempAssets assets;
    assets.loadCatalogue(TextBoard::catalogueJson({TextBoard::levelJson(codes)}));
    auto level = levelAt(0);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->height, 7);
    const Cell& far = level->cells[9][8];
    EXPECT_EQ(far.row, 9);
    EXPECT_EQ(far.col, 8);
    EXPECT_TRUE(far.isDropExit);
    EXPECT_EQ(far.initialId, 33);
    EXPECT_EQ(far.jellyLayers, 2);
    EXPECT_TRUE(far.tutorialShown);
    EXPECT_TRUE(far.tutorialPointer);
}

// A missing integer member is taken as 0 and does not spoil the entry, unlike a member of the
// wrong type. The members are removed from a valid parsed entry, which is then written back to
// text for the catalogue.
TEST(LevelCatalogueTest, MissingIntegersReadAsZero) {
    TempAssets assets;
    rapidjson::Document doc;
    doc.Parse(entry().c_str());
    doc.RemoveMember("movecount");
    doc.RemoveMember("mLevelCandySource");
    doc["targets"][0].RemoveMember("count");
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    assets.loadCatalogue(TextBoard::catalogueJson({buffer.GetString()}));
    auto level = levelAt(0);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->moveCount, 0);
    EXPECT_EQ(level->candySource, 0);
    // The goal without a count reads as a count of 0, so it is skipped like any other empty goal.
    EXPECT_EQ(level->targetCount, 0);
}

TEST(LevelCatalogueTest, UnreadableCatalogueLeavesNoLevels) {
    TempAssets assets;
    // The singleton reads the catalogue on first use; build it before capturing
    // so this test counts only its own load, whatever ran before it.
    LevelManager::getInstance();
    engine::LogCapture log;
    // No catalogue has been written to the assets yet, so this load finds none and must log the
    // path one time.
    LevelManager::getInstance()->load();
    EXPECT_EQ(LevelManager::getInstance()->levelCount, 0);
    EXPECT_EQ(log.count("level/levels.json"), 1u);
    EXPECT_FALSE(levelAt(0));

    log.clear();
    // The JSON value itself is complete here; the text after it makes the parse fail, and the log
    // line gives the offset.
    assets.loadCatalogue("{\"levels\": [" + entry() + "]} trailing");
    EXPECT_EQ(LevelManager::getInstance()->levelCount, 0);
    EXPECT_EQ(log.count("offset"), 1u);

    log.clear();
    // The array and the object are never closed. One line is enough: a failed parse must not be
    // followed by a second complaint about missing levels.
    assets.loadCatalogue("{\"levels\": [" + entry());
    EXPECT_EQ(LevelManager::getInstance()->levelCount, 0);
    EXPECT_EQ(log.lines().size(), 1u);

    log.clear();
    // Well-formed JSON without the expected member is a separate failure, and the log names the
    // member.
    assets.loadCatalogue("{\"stages\": []}");
    EXPECT_EQ(LevelManager::getInstance()->levelCount, 0);
    EXPECT_EQ(log.count("\"levels\""), 1u);
}

// ---- malformed entries ----

struct MalformedCase {
    // Becomes the last part of the test name, so it must be unique in the suite and hold just
    // letters, digits or underscores.
    const char* name;
    // Changes a parsed, valid entry in place, so that one thing about it is wrong.
    std::function<void(rapidjson::Document&)> spoil;
    const char* problem;  // a fragment of the log line
};

class MalformedLevelTest : public ::testing::TestWithParam<MalformedCase> {};

// Puts the spoiled entry between two good ones to show that its failure stays its own. The middle
// level must be refused with a single log line, and its neighbours must still load.
TEST_P(MalformedLevelTest, GivesNoLevelAndOneLineTheRestStillLoads) {
    const MalformedCase& c = GetParam();
    rapidjson::Document doc;
    doc.Parse(entry().c_str());
    c.spoil(doc);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);

    TempAssets assets;
    assets.loadCatalogue(TextBoard::catalogueJson({entry(), buffer.GetString(), entry()}));
    // Loading counts the entries without judging them, so the bad one is included in the three.
    EXPECT_EQ(LevelManager::getInstance()->levelCount, 3);
    // Capturing starts after the load, so the single line expected below comes from asking for the
    // level.
    engine::LogCapture log;
    EXPECT_FALSE(levelAt(1));
    ASSERT_EQ(log.lines().size(), 1u);
    // The log uses the level number, so index 1 is reported as level 2.
    EXPECT_NE(log.lines()[0].find("level 2"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(c.problem), std::string::npos) << log.lines()[0];
    EXPECT_TRUE(levelAt(0));
    EXPECT_TRUE(levelAt(2));
    // Choosing the level by number goes through the same refusal as reading it by index.
    EXPECT_FALSE(LevelManager::getInstance()->setCurrentLevel(2));
}

using Doc = rapidjson::Document;
// The cases follow the shape an entry must have: 10 rows of 9 codes, 3 scores, 3 targets, a height
// of 1 to 10 and a width of 1 to 9. PopBack therefore leaves 9 rows, 8 codes or 2 scores, as the
// fragments say. A missing width reads as 0 and fails the range test. A written 3.0 is no integer
// although its value is whole, and 1 shifted left by 40 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Entries, MalformedLevelTest,
    ::testing::Values(
        MalformedCase{"CellsMissing", [](Doc& d) { d.RemoveMember("cells"); },
                      "\"cells\" is missing"},
        MalformedCase{"CellsShort", [](Doc& d) { d["cells"].PopBack(); }, "\"cells\" has 9"},
        MalformedCase{"CellsRowShort", [](Doc& d) { d["cells"][4].PopBack(); },
                      "\"cells\" row 4 has 8"},
        MalformedCase{"CellsRowNotArray", [](Doc& d) { d["cells"][2].SetInt(3); },
                      "\"cells\" row 2 is not an array"},
        MalformedCase{"CellsEntryString", [](Doc& d) { d["cells"][9][8].SetString("0"); },
                      "\"cells\" row 9 entry 8 is not an integer"},
        MalformedCase{"CellsEntryFloat", [](Doc& d) { d["cells"][0][0].SetDouble(1.5); },
                      "row 0 entry 0"},
        MalformedCase{"CandiesNotArray", [](Doc& d) { d["candies"].SetObject(); },
                      "\"candies\" is not an array"},
        MalformedCase{"CandiesEmpty", [](Doc& d) { d["candies"].Clear(); }, "\"candies\" has 0"},
        MalformedCase{"TutorialsMissing", [](Doc& d) { d.RemoveMember("tutorials"); },
                      "\"tutorials\" is missing"},
        MalformedCase{"ScoresShort", [](Doc& d) { d["scores"].PopBack(); }, "\"scores\" has 2"},
        MalformedCase{"ScoresString", [](Doc& d) { d["scores"][1].SetString("x"); },
                      "\"scores\" entry 1"},
        MalformedCase{"ScoresMissing", [](Doc& d) { d.RemoveMember("scores"); },
                      "\"scores\" is missing"},
        MalformedCase{"TargetsShort", [](Doc& d) { d["targets"].PopBack(); }, "\"targets\" has 2"},
        MalformedCase{"TargetNotObject", [](Doc& d) { d["targets"][2].SetInt(5); },
                      "\"targets\" entry 2 is not an object"},
        MalformedCase{"TargetCountString", [](Doc& d) { d["targets"][0]["count"].SetString("3"); },
                      "\"count\" is not an integer"},
        MalformedCase{"HeightString", [](Doc& d) { d["Height"].SetString("7"); },
                      "\"Height\" is not an integer"},
        MalformedCase{"HeightZero", [](Doc& d) { d["Height"].SetInt(0); }, "\"Height\" 0"},
        MalformedCase{"HeightEleven", [](Doc& d) { d["Height"].SetInt(11); }, "\"Height\" 11"},
        MalformedCase{"WidthMissing", [](Doc& d) { d.RemoveMember("Width"); }, "\"Width\" 0"},
        MalformedCase{"WidthTen", [](Doc& d) { d["Width"].SetInt(10); }, "\"Width\" 10"},
        MalformedCase{"MovesFloat", [](Doc& d) { d["movecount"].SetDouble(3.0); },
                      "\"movecount\" is not an integer"},
        MalformedCase{"ColorHuge", [](Doc& d) { d["color"].SetInt64(1ll << 40); },
                      "\"color\" is not an integer"},
        MalformedCase{"NotAnObject", [](Doc& d) { d.SetArray(); }, "not an object"},
        // Blockers the board has no layers for, named by their cell (the
        // board is 2 x 3).
        MalformedCase{"StoneOfSixLayers", [](Doc& d) { d["candies"][1][2].SetInt(96); },
                      "\"candies\" row 1 entry 2: identifier 96 is outside the stone range 91-95"},
        MalformedCase{"HardStoneOfFiveLayers", [](Doc& d) { d["candies"][0][0].SetInt(105); },
                      "row 0 entry 0: identifier 105 is outside the hard stone range 101-104"},
        MalformedCase{"MovingStoneOfSixLayers", [](Doc& d) { d["candies"][0][1].SetInt(116); },
                      "row 0 entry 1: identifier 116 is outside the moving stone range"},
        MalformedCase{"JellyAsAPiece", [](Doc& d) { d["candies"][1][1].SetInt(128); },
                      "row 1 entry 1: identifier 128 is an overlay"},
        MalformedCase{"ThreeLocks", [](Doc& d) { d["candies"][0][2].SetInt(81000); },
                      "row 0 entry 2: 3 lock layers is outside 0-2"},
        MalformedCase{"NegativePieceCode", [](Doc& d) { d["candies"][1][0].SetInt(-4); },
                      "row 1 entry 0: piece code -4 is negative"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
