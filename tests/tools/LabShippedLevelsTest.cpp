// The shipped catalogue through the lab: every level passes `check`, the bot
// wins each level at least once in a few plays, and the levels written from
// sources (61-150) are what their sources make. A level the bot never wins is
// out of reach for most players too (docs/levels.md has the measured win rates; this only catches a level that a
// change has made unwinnable).
#include "game/level/Level.h"
#include "tools/lab/BotCommand.h"
#include "tools/lab/CheckCommand.h"
#include "tools/lab/LabSession.h"
#include "tools/lab/LevelCommand.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Few plays keep the test short under the sanitizers; with the hardest levels
// near a sixth of plays won, thirty plays all lost (under 1 % by chance)
// would be a real change.
constexpr int kPlays = 30;
constexpr unsigned kRunSeed = 1;

std::filesystem::path sourceRoot() {
    return std::filesystem::path(SWEETFALL_SOURCE_DIR);
}

std::string shippedCatalogue() {
    return (sourceRoot() / "assets" / "files" / "level" / "levels.json").string();
}

TEST(LabShippedLevelsTest, EveryLevelPassesTheCheck) {
    std::ostringstream out, err;
    EXPECT_EQ(checkCommand({"--levels", shippedCatalogue()}, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("none malformed"), std::string::npos) << out.str();
}

TEST(LabShippedLevelsTest, TheBotWinsEveryLevelAtLeastOnce) {
    // The bot's own plays of `bot --all --seed 1`, in its order, up to the
    // first win: the verdict of thirty plays, at the cost of the few a level
    // needs before it is won.
    LabCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.open(shippedCatalogue(), error)) << error;
    ASSERT_GT(catalogue.count(), 0);
    for (int n = 1; n <= catalogue.count(); ++n) {
        bool won = false;
        for (int play = 0; play < kPlays && !won; ++play) {
            std::unique_ptr<Level> level = catalogue.level(n, error);
            ASSERT_TRUE(level) << "level " << n << ": " << error;
            const BotPlay result =
                playBot(*level, playSeed(kRunSeed, n, play), LabClock::Fast, nullptr);
            ASSERT_EQ(result.error, "") << "level " << n << ", play " << play;
            won = result.won;
        }
        EXPECT_TRUE(won) << "the bot lost all " << kPlays << " plays of level " << n;
    }
}

// The authored levels are written from their sources: the shipped entries
// of each source are what `level` makes of it on top of the levels before.
struct SourceCase {
    const char* name;
    const char* source;  // under assets/levels
    rapidjson::SizeType first, last;
};

class LabShippedSourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(LabShippedSourceTest, TheShippedLevelsAreWhatTheirSourceMakes) {
    const SourceCase& c = GetParam();
    std::ifstream in(shippedCatalogue());
    const std::string shippedText((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    rapidjson::Document shipped;
    shipped.Parse(shippedText.c_str());
    ASSERT_FALSE(shipped.HasParseError());
    ASSERT_GE(shipped["levels"].Size(), c.last);

    rapidjson::Document before;
    before.CopyFrom(shipped, before.GetAllocator());
    auto& levels = before["levels"];
    while (levels.Size() > c.first - 1) levels.PopBack();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    before.Accept(writer);
    char pattern[] = "/tmp/sweetfall-shipped-XXXXXX";
    const char* folder = mkdtemp(pattern);
    ASSERT_NE(folder, nullptr);
    const std::string onto = std::string(folder) + "/levels-before.json";
    std::ofstream(onto) << buffer.GetString();

    std::ostringstream out, err;
    const std::string source = (sourceRoot() / "assets" / "levels" / c.source).string();
    EXPECT_EQ(levelCommand({"--source", source, "--onto", onto}, out, err), 0) << err.str();
    std::filesystem::remove_all(folder);
    rapidjson::Document made;
    made.Parse(out.str().c_str());
    ASSERT_FALSE(made.HasParseError()) << err.str();
    ASSERT_EQ(made["levels"].Size(), c.last);
    for (rapidjson::SizeType i = c.first - 1; i < c.last; ++i)
        EXPECT_TRUE(made["levels"][i] == shipped["levels"][i]) << "level " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    LabShippedLevels, LabShippedSourceTest,
    ::testing::Values(SourceCase{"SixtyOneToEighty", "levels-61-80.txt", 61, 80},
                      SourceCase{"EightyOneToHundredFifteen", "levels-81-115.txt", 81, 115},
                      SourceCase{"HundredSixteenToHundredFifty", "levels-116-150.txt", 116, 150}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
