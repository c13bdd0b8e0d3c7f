// The shipped catalogue through the lab: every level passes `check`, the bot
// wins each level at least once in a few plays, and the levels written from
// sources (61-150) are what their sources make. A level the bot never wins is
// out of reach for most players too (docs/levels.md has the measured win rates; this only catches a level that a
// change has made unwinnable).
#include "tools/lab/BotCommand.h"
#include "tools/lab/CheckCommand.h"
#include "tools/lab/LevelCommand.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Few plays keep the test short under the sanitizers; with the hardest levels
// near a sixth of plays won, thirty plays all lost (under 1 % by chance)
// would be a real change.
constexpr const char* kPlays = "30";
constexpr const char* kJobs = "2";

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
    std::ostringstream out, err;
    const std::vector<std::string> args = {
        "--levels", shippedCatalogue(), "--all", "--plays", kPlays, "--jobs",
        kJobs,      "--seed",           "1",     "--json"};
    ASSERT_EQ(botCommand(args, out, err), 0) << err.str();
    rapidjson::Document doc;
    doc.Parse(out.str().c_str());
    ASSERT_FALSE(doc.HasParseError()) << out.str();
    ASSERT_TRUE(doc.HasMember("levels") && doc["levels"].IsArray()) << out.str();
    const auto& levels = doc["levels"].GetArray();
    ASSERT_GT(levels.Size(), 0u);
    for (const auto& level : levels) {
        EXPECT_GT(level["wins"].GetInt(), 0)
            << "the bot lost all " << kPlays << " plays of level " << level["level"].GetInt();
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
