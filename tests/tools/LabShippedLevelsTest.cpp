// The shipped catalogue through the lab: every level passes `check`, and the
// bot wins each level at least once in a few plays. A level the bot never
// wins is out of reach for most players too (docs/levels.md has the measured
// win rates; this only catches a level that a change has made unwinnable).
#include "tools/lab/BotCommand.h"
#include "tools/lab/CheckCommand.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Few plays keep the test short under the sanitizers; with the hardest levels
// near a quarter of plays won, twenty plays all lost (under 1 % by chance)
// would be a real change.
constexpr const char* kPlays = "20";
constexpr const char* kJobs = "2";

std::string shippedCatalogue() {
    // tests/tools/ → the source tree's root.
    const std::filesystem::path root =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    return (root / "assets" / "files" / "level" / "levels.json").string();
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

}  // namespace
