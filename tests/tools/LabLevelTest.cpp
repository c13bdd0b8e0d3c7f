/*
 * Feeds level source text to levelCommand and checks the catalogue JSON it prints. Folder holds
 * the files of a test, level() runs the command in the same process and catches status, out and
 * err, and the printed JSON is saved and read back through LabCatalogue, so the writer and the
 * reader are tested against each other. Sources that must be refused run through a parameterised
 * suite, which expects status 1, an empty out and a single line on err. The file has to be written
 * before the command or the catalogue is given its path.
 */
#include "tools/lab/LevelCommand.h"

#include "game/board/TextBoard.h"
#include "game/level/Level.h"
#include "tools/lab/LabSession.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A fresh folder for the source and catalogue files of one test.
class Folder {
public:
    Folder() {
        char pattern[] = "/tmp/sweetfall-level-XXXXXX";
        // mkdtemp fills in the X's in place, so the pattern must be a writable array and not a
        // pointer to a literal. The name is copied into path_ before the array goes out of scope.
        if (const char* made = mkdtemp(pattern)) path_ = made;
    }
    ~Folder() {
        std::error_code ec;
        // The overload with an error code is used so that a folder that cannot be removed does not
        // throw out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    std::string write(const std::string& name, const std::string& text) const {
        const std::string file = path_ + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the caller gets the path. Binary mode keeps the line ends as given.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    std::string path_;
};

struct LevelRun {
    int status;
    std::string out, err;
};

LevelRun level(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = levelCommand(args, out, err);
    return {status, out.str(), err.str()};
}

// The two levels differ in which keywords they leave out: the second has no colours or scores
// line, and the first has no source line. Tests below rely on the exact numbers and cells, for
// example on 7 moves being found only in level 2.
constexpr const char* kTwoLevels =
    "# two levels\n"
    "level 1\n"
    "moves 12\n"
    "colours 15\n"
    "goals 127:4 1:9\n"
    "scores 100 200 300\n"
    "board\n"
    "R G B\n"
    "G:j1 B R:j1\n"
    "end\n"
    "\n"
    "level 2\n"
    "moves 7\n"
    "source 111\n"
    "goals 91:2\n"
    "board\n"
    "s1 ? s2\n"
    "end\n";

TEST(LabLevelTest, WritesACatalogueTheGameReadsAsWritten) {
    Folder folder;
    const LevelRun run = level({"--source", folder.write("levels.txt", kTwoLevels)});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string file = folder.write("levels.json", run.out);

    LabCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.open(file, error)) << error;
    ASSERT_EQ(catalogue.count(), 2);
    const std::unique_ptr<Level> first = catalogue.level(1, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->height, 2);
    EXPECT_EQ(first->width, 3);
    EXPECT_EQ(first->moveCount, 12);
    EXPECT_EQ(first->colorMask, 15);
    ASSERT_EQ(first->targetCount, 2);
    EXPECT_EQ(first->targets[0].id, 127);
    EXPECT_EQ(first->targets[0].count, 4);
    EXPECT_EQ(first->targets[1].id, 1);
    EXPECT_EQ(first->scoreThresholds[2], 300);
    // Row 1 of the text is "G:j1 B R:j1", so column 0 carries one layer of jelly and its neighbour
    // none. This also shows that rows count from the top, starting at 0.
    EXPECT_EQ(first->cells[1][0].jellyLayers, 1);
    EXPECT_EQ(first->cells[1][1].jellyLayers, 0);

    // The same board as TextBoard writes it for the same text and options.
    BoardCodes codes;
    ASSERT_TRUE(TextBoard::parse("s1 ? s2\n", codes, &error)) << error;
    TextBoardOptions options;
    options.number = 2;
    options.moveCount = 7;
    options.candySource = 111;
    options.targets[0] = {91, 2};
    LabCatalogue expected;
    ASSERT_TRUE(expected.open(
        folder.write("expected.json",
                     TextBoard::catalogueJson({TextBoard::levelJson(codes, options)})),
        error))
        << error;
    // The expected catalogue has a single entry, so it is asked for as level 1 although its
    // options carry the number 2.
    const std::unique_ptr<Level> want = expected.level(1, error);
    const std::unique_ptr<Level> second = catalogue.level(2, error);
    ASSERT_TRUE(want && second) << error;
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(second->cells[0][c].initialId, want->cells[0][c].initialId);
    EXPECT_EQ(second->candySource, 111);
    EXPECT_EQ(second->moveCount, 7);
}

// A play changes its level's cells and counters; the next level made from the
// same entry starts as the file says, and a malformed entry is refused every
// time it is asked for.
TEST(LabLevelTest, EachLevelOfAnEntryStartsAsTheFileSays) {
    Folder folder;
    const LevelRun run = level({"--source", folder.write("levels.txt", kTwoLevels)});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string json = run.out;
    LabCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.open(folder.write("levels.json", json), error)) << error;

    std::unique_ptr<Level> played = catalogue.level(1, error);
    ASSERT_TRUE(played) << error;
    // This cell is the G in the board's first row. It must not be 0 to begin with, because 0 is
    // what the test writes over it, and the later comparison would then prove nothing.
    const int blue = played->cells[0][1].initialId;
    ASSERT_NE(blue, 0);
    played->cells[1][0].jellyLayers = 0;
    played->cells[0][1].initialId = 0;
    played->movesLeft = 1;
    played->remainingTargets[0].count = 0;
    played->colorMask = Level::kAllColors;
    const std::unique_ptr<Level> again = catalogue.level(1, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->cells[1][0].jellyLayers, 1);
    EXPECT_EQ(again->cells[0][1].initialId, blue);
    EXPECT_EQ(again->movesLeft, 12);
    EXPECT_EQ(again->remainingTargets[0].count, 4);
    EXPECT_EQ(again->colorMask, 15);

    // The second entry's move count as text: a malformed entry.
    const std::string seven = "\"movecount\": 7";
    // The first match is the right one: level 1 has 12 moves, so only the second entry reads 7.
    const size_t moves = json.find(seven);
    ASSERT_NE(moves, std::string::npos);
    json.replace(moves, seven.size(), "\"movecount\": \"7\"");
    LabCatalogue broken;
    // Opening succeeds despite the bad entry; the refusal comes only when that level is asked for.
    ASSERT_TRUE(broken.open(folder.write("broken.json", json), error)) << error;
    for (int ask = 0; ask < 2; ++ask) {
        // Cleared before each ask, so the text found below must come from this call and not from
        // the one before.
        error.clear();
        EXPECT_FALSE(broken.level(2, error));
        EXPECT_NE(error.find("level 2"), std::string::npos) << error;
        EXPECT_NE(error.find("is malformed"), std::string::npos) << error;
    }
    EXPECT_TRUE(broken.level(1, error)) << error;
}

TEST(LabLevelTest, OntoACatalogueTheLevelsFollowItsLast) {
    Folder folder;
    const LevelRun base = level({"--source", folder.write("base.txt", kTwoLevels)});
    ASSERT_EQ(base.status, 0) << base.err;
    const std::string catalogueFile = folder.write("levels.json", base.out);
    const std::string more =
        folder.write("more.txt", "level 3\nmoves 5\ngoals 2:3\nboard\nY Y B\nend\n");

    const LevelRun run = level({"--source", more, "--onto", catalogueFile});
    ASSERT_EQ(run.status, 0) << run.err;
    LabCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.open(folder.write("all.json", run.out), error)) << error;
    ASSERT_EQ(catalogue.count(), 3);
    const std::unique_ptr<Level> third = catalogue.level(3, error);
    ASSERT_TRUE(third) << error;
    EXPECT_EQ(third->moveCount, 5);
    EXPECT_EQ(third->targets[0].id, 2);
    // The levels that were there are kept as they were.
    const size_t baseEnd = base.out.rfind("\n]}");
    ASSERT_NE(baseEnd, std::string::npos);
    EXPECT_EQ(run.out.substr(0, baseEnd), base.out.substr(0, baseEnd));

    // The source begins with level 1, but the catalogue already ends at 2, so 3 is the only number
    // accepted next.
    const LevelRun wrong =
        level({"--source", folder.write("two.txt", kTwoLevels), "--onto", catalogueFile});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("expected level 3"), std::string::npos) << wrong.err;
}

// The name becomes part of the test's name, so gtest needs it to be unique and made of letters and
// digits.
struct BadSource {
    const char* name;
    const char* text;
    const char* message;  // a part of the one line on err
};

class LabLevelBadSource : public ::testing::TestWithParam<BadSource> {};

TEST_P(LabLevelBadSource, OneLineNamingTheFileAndLine) {
    const BadSource& c = GetParam();
    Folder folder;
    const LevelRun run = level({"--source", folder.write("bad.txt", c.text)});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabLevelBadSource,
    ::testing::Values(
        BadSource{"UnknownKeyword", "level 1\nmovez 3\n", "bad.txt:2: there is no keyword 'movez'"},
        BadSource{"GoalWithoutCount", "level 1\ngoals 127\n", "a goal is IDENTIFIER:COUNT"},
        BadSource{"BoardWithoutEnd", "level 1\nboard\nR G B\n", "has no 'end' line"},
        BadSource{"KeywordBeforeLevel", "moves 3\n", "before the first 'level' line"},
        BadSource{"NumbersSkip", "level 1\nboard\nR\nend\nlevel 3\nboard\nR\nend\n",
                  "expected level 2"},
        BadSource{"BadToken", "level 1\nboard\nR Q\nend\n", "bad.txt:1: level 1"},
        BadSource{"NoLevels", "# nothing\n", "no 'level' line"},
        BadSource{"ColoursOutOfRange", "level 1\ncolours 64\n", "colour mask from 1 to 63"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LabLevelTest, MissingFilesAndArguments) {
    EXPECT_NE(level({}).err.find("--source FILE is required"), std::string::npos);
    EXPECT_NE(level({"--source", "/nonexistent/levels.txt"}).err.find("cannot read the source"),
              std::string::npos);
    EXPECT_NE(level({"--frobnicate"}).err.find("does not know the option '--frobnicate'"),
              std::string::npos);
}

}  // namespace
